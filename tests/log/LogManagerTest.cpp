/*
 * Exercises the process-wide CLogManager singleton through the logging functions. The level text
 * in a file sink's details decides whether debug lines are written. The message-box sink shows
 * only errors. Errors and warnings logged before a file opens are held and written once it does.
 * Error collectors record the errors of their lifetime, and a log without a path goes to a
 * per-bundle file under the common application data folder. Each test sets up the singleton, logs,
 * calls ResetManager, then reads the file back or checks the captured boxes_.
 */
#include <gtest/gtest.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "LogTestSupport.h"
#include "log/ErrorCollector.h"
#include "log/Log.h"
#include "log/LogManager.h"
#include "platform/StringUtil.h"

namespace logtest {
namespace {

using setuplog::CLogManager;

// One row of the level table: the level set before the sink opens, the level text the fake file
// details supply, and the level the manager must report afterwards.
struct LevelCase {
  const char* name;
  int initialLevel;
  const wchar_t* levelText;
  int expectedLevel;
};

class LogManagerLevel : public LogTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LogManagerLevel, LevelTextDecidesWhetherDebugLinesAreWritten) {
  const LevelCase& c = GetParam();
  auto& manager = CLogManager::GetInstance();
  // Setting a level first shows that unrecognised text keeps whatever level was there rather than
  // forcing one value: Debug keeps 4 in one row and 3 in another.
  manager.SetLevel(c.initialLevel);
  std::wstring path = scratch_ + L"level.log";
  FakeLogFileDetails details(path, c.levelText, 1, 0);
  ASSERT_EQ(OpenFileSink(&details), 1);
  EXPECT_EQ(manager.GetLevel(), c.expectedLevel);
  LogDebug(L"probe debug");
  LogUserLine(L"probe user");
  ResetManager();

  LogFileContent content = ReadLogFile(path);
  // Debug lines appear only at a level above 3. DEVELOPERINFO in any case gives 4 and one debug
  // line, USERINFO gives 3 and none, and the user line is written at both levels.
  EXPECT_EQ(LinesContaining(content, L"DEBUG:\t\tprobe debug").size(), c.expectedLevel > 3 ? 1u : 0u);
  EXPECT_EQ(LinesContaining(content, L"probe user").size(), 1u);
}

// The level text is matched without regard to case, and empty or unknown text leaves the level
// unchanged. Each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(LevelTexts, LogManagerLevel,
                         ::testing::Values(LevelCase{"DeveloperInfo", 3, L"DEVELOPERINFO", 4},
                                           LevelCase{"DeveloperInfoLowerCase", 3, L"developerinfo", 4},
                                           LevelCase{"UserInfo", 4, L"USERINFO", 3},
                                           LevelCase{"UserInfoMixedCase", 4, L"UserInfo", 3},
                                           LevelCase{"OtherTextKeepsDefault", 4, L"Debug", 4},
                                           LevelCase{"OtherTextKeepsUserLevel", 3, L"Debug", 3},
                                           LevelCase{"EmptyKeepsDefault", 4, L"", 4}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return info.param.name; });

using LogManager = LogTest;

TEST_F(LogManager, UserInfoDropsOnlyDebugLines) {
  std::wstring path = scratch_ + L"userinfo.log";
  FakeLogFileDetails details(path, L"USERINFO", 1, 0);
  ASSERT_EQ(OpenFileSink(&details), 1);
  LogError(L"e %d", 1);
  LogWarning(L"w %d", 2);
  LogInformation(L"i %d", 3);
  LogDebug(L"d %d", 4);
  LogUserLine(L"user line");
  ResetManager();

  LogFileContent content = ReadLogFile(path);
  // lines[i + 1] skips the first banner, and each tail is compared without regard to case, so
  // whatever precedes ']:' is not checked.
  ASSERT_EQ(content.lines.size(), 6u);  // banners around four lines
  const wchar_t* expected[] = {L"]:\t ERROR:\t\te 1", L"]:\t WARNING:\tw 2", L"]:\t INFORMATION:\ti 3",
                               L"]:\t user line"};
  for (size_t i = 0; i < 4; ++i) {
    const std::wstring& line = content.lines[i + 1];
    EXPECT_TRUE(platform::EndsWithNoCase(line, expected[i])) << platform::WideToUtf8(line);
  }
  EXPECT_TRUE(LinesContaining(content, L"DEBUG").empty());
  // With the file sink open, even an error produces no message box.
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(LogManager, MessageBoxSinkShowsOnlyErrors) {
  auto& manager = CLogManager::GetInstance();
  ASSERT_EQ(manager.SetSinkType(CLogManager::kSinkMessageBox), 1);
  // SetSinkType returns 1 when the sink changes and 0 when the requested sink is already in use.
  EXPECT_EQ(manager.SetSinkType(CLogManager::kSinkMessageBox), 0);
  LogWarning(L"not shown");
  LogInformation(L"not shown");
  LogUserLine(L"not shown");
  LogError(L"Failed %s", L"here");
  ASSERT_EQ(boxes_.size(), 1u);
  // The box text is the level tag followed by the formatted message, with the %s filled in.
  EXPECT_EQ(boxes_[0].text, L"ERROR:\t\tFailed here");
  EXPECT_EQ(boxes_[0].caption, L"Setup");
  EXPECT_EQ(boxes_[0].flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
}

TEST_F(LogManager, ClosedSinkDropsLines) {
  auto& manager = CLogManager::GetInstance();
  ASSERT_EQ(manager.SetSinkType(CLogManager::kSinkMessageBox), 1);
  manager.CloseSink();
  // After CloseSink even an error, which the message-box sink would show, produces nothing.
  LogError(L"after close");
  EXPECT_TRUE(boxes_.empty());
}

// What the message boxes showed before the log file was known, and the
// warnings they could not show, are in the log once it opens.
TEST_F(LogManager, LinesBeforeTheFileOpensAreWrittenOnceItOpens) {
  auto& manager = CLogManager::GetInstance();
  ASSERT_EQ(manager.SetSinkType(CLogManager::kSinkMessageBox), 1);
  LogError(L"look file broken");
  LogWarning(L"frame too small");
  LogInformation(L"not kept");
  // Only the error and the warning are held; information is dropped while no file is open.
  EXPECT_EQ(manager.GetHeldLines().size(), 2u);
  std::wstring path = scratch_ + L"held.log";
  FakeLogFileDetails details(path, L"USERINFO", 1, 0);
  ASSERT_EQ(OpenFileSink(&details), 1);
  // Opening the file sink writes the held lines under a heading line and empties the hold.
  EXPECT_TRUE(manager.GetHeldLines().empty());
  LogError(L"after opening");
  ResetManager();

  LogFileContent content = ReadLogFile(path);
  EXPECT_EQ(LinesContaining(content, L"ERROR:\t\tlook file broken").size(), 1u);
  EXPECT_EQ(LinesContaining(content, L"WARNING:\tframe too small").size(), 1u);
  EXPECT_TRUE(LinesContaining(content, L"not kept").empty());
  EXPECT_EQ(LinesContaining(content, L"What was found before the log file was opened").size(), 1u);
  // In the order they happened, before what came after the opening.
  const auto& lines = content.lines;
  // Returns the index of the first line containing part, or lines.size() when none does, so a
  // missing line counts as past the end.
  auto at = [&lines](const wchar_t* part) {
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(part) != std::wstring::npos) return i;
    }
    return lines.size();
  };
  EXPECT_LT(at(L"look file broken"), at(L"frame too small"));
  EXPECT_LT(at(L"frame too small"), at(L"after opening"));
  // Only the error became a box; the held warning reached the file alone.
  EXPECT_EQ(boxes_.size(), 1u);
}

TEST_F(LogManager, DiscardingSinkKeepsNothingForLater) {
  auto& manager = CLogManager::GetInstance();
  ASSERT_EQ(manager.SetSinkType(CLogManager::kSinkMessageBox), 1);
  LogError(L"shown");
  // Switching to kSinkNone discards what was held, and later errors are not held either.
  ASSERT_EQ(manager.SetSinkType(CLogManager::kSinkNone), 1);
  EXPECT_TRUE(manager.GetHeldLines().empty());
  LogError(L"dropped");
  EXPECT_TRUE(manager.GetHeldLines().empty());
}

TEST_F(LogManager, ErrorCollectorsSeeTheErrorsOfTheirLifetimeWithoutTheLevel) {
  std::wstring path = scratch_ + L"collect.log";
  FakeLogFileDetails details(path, L"USERINFO", 1, 0);
  ASSERT_EQ(OpenFileSink(&details), 1);
  LogError(L"before");
  std::vector<std::wstring> outer;
  std::vector<std::wstring> inner;
  {
    // The outer collector sees every error from its construction to its Texts call, including
    // those logged while the nested one lived.
    setuplog::CErrorCollector collector;
    LogError(L"first %d", 1);
    {
      setuplog::CErrorCollector nested;
      LogWarning(L"only a warning");
      LogError(L"second");
      inner = nested.Texts();
    }
    LogError(L"third");
    outer = collector.Texts();
  }
  LogError(L"after");
  // Texts holds the formatted messages without the ERROR tag; the warning and the errors outside
  // each lifetime are absent.
  EXPECT_EQ(outer, (std::vector<std::wstring>{L"first 1", L"second", L"third"}));
  EXPECT_EQ(inner, (std::vector<std::wstring>{L"second"}));
}

// notWritten names a file, relative to the common application data folder, that must not exist
// after the run; empty means no such check.
struct DefaultPathCase {
  const char* name;
  const wchar_t* bundleKey;
  const wchar_t* fileName;
  const wchar_t* notWritten = L"";  // under the common application data folder
};

class LogManagerDefaultPath : public LogTest, public ::testing::WithParamInterface<DefaultPathCase> {};

TEST_P(LogManagerDefaultPath, UnnamedLogGoesToCommonAppDataUnderBundleKey) {
  wchar_t common[MAX_PATH] = {};
  ASSERT_TRUE(::SHGetSpecialFolderPathW(nullptr, common, CSIDL_COMMON_APPDATA, FALSE));
  // The expected file is a fixed folder path under the common application data folder plus the
  // case's file name.
  std::wstring path = std::wstring(common) + L"\\Halvorsk\\Logs\\Setup\\" + GetParam().fileName;
  ::DeleteFileW(path.c_str());
  const std::wstring outside = std::wstring(common) + L"\\" + GetParam().notWritten;

  CLogManager::GetInstance().SetBundleKey(GetParam().bundleKey);
  // An empty path makes the manager build the default path from the bundle key.
  FakeLogFileDetails details(L"", L"", 1, 0);
  ASSERT_EQ(OpenFileSink(&details), 1);
  LogInformation(L"default path probe");
  ResetManager();

  LogFileContent content = ReadLogFile(path);
  EXPECT_TRUE(content.exists);
  EXPECT_EQ(LinesContaining(content, L"default path probe").size(), 1u);
  ::DeleteFileW(path.c_str());
  // Only the climbing key names a file outside the log folder to look for.
  if (*GetParam().notWritten != L'\0') {
    EXPECT_EQ(::GetFileAttributesW(outside.c_str()), INVALID_FILE_ATTRIBUTES) << platform::WideToUtf8(outside);
    ::DeleteFileW(outside.c_str());
  }
}

// Separators in the key become underscores: ..\\..\\LogTestClimb gives
// .._.._LogTestClimb_SetupBundle.log and LogTest/Suite gives LogTest_Suite_SetupBundle.log, while
// an empty key uses Bootstrapper.
INSTANTIATE_TEST_SUITE_P(Keys, LogManagerDefaultPath,
                         ::testing::Values(DefaultPathCase{"BundleKey", L"LogTestBundle", L"LogTestBundle_SetupBundle.log"},
                                           DefaultPathCase{"NoKey", L"", L"Bootstrapper_SetupBundle.log"},
                                           // The key is a file name here, never a path out of the folder.
                                           DefaultPathCase{"ClimbingKey", L"..\\..\\LogTestClimb",
                                                           L".._.._LogTestClimb_SetupBundle.log",
                                                           L"Halvorsk\\LogTestClimb_SetupBundle.log"},
                                           DefaultPathCase{"VendorSlashSuite", L"LogTest/Suite",
                                                           L"LogTest_Suite_SetupBundle.log", L""}),
                         [](const ::testing::TestParamInfo<DefaultPathCase>& info) { return info.param.name; });

}  // namespace
}  // namespace logtest
