// The table of standard WiX UI sets the end-to-end tests run over (both forms
// of the library, support/WixSetBundle.h): each library is looked for in its
// own folder and a missing one is named in the reason its tests skip with;
// each current-schema row brings the project source a real repository would
// have, whose ui:WixUI reference chooses the row's set.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/StringUtil.h"
#include "support/TestPaths.h"
#include "support/WixSetBundle.h"
#include "support/WixSetTable.h"
#include "xml/Parser.h"
#include "xml/XmlNode.h"

namespace {

using testsupport::WixUiLibrary;
using testsupport::WixUiSet;

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// SETUP_TEST_SHARED_DIR set to another folder while it lives.
class SharedFolderOverride {
 public:
  explicit SharedFolderOverride(const wchar_t* folder) {
    wchar_t buffer[4096] = {};
    const DWORD length = ::GetEnvironmentVariableW(kName, buffer, 4096);
    had_ = length > 0 && length < 4096;
    if (had_) previous_.assign(buffer, length);
    ::SetEnvironmentVariableW(kName, folder);
  }
  ~SharedFolderOverride() { ::SetEnvironmentVariableW(kName, had_ ? previous_.c_str() : nullptr); }
  SharedFolderOverride(const SharedFolderOverride&) = delete;
  SharedFolderOverride& operator=(const SharedFolderOverride&) = delete;

 private:
  static constexpr const wchar_t* kName = L"SETUP_TEST_SHARED_DIR";
  bool had_ = false;
  std::wstring previous_;
};

TEST(WixSetTable, EachLibraryIsLookedForInItsOwnFolderAndAMissingOneIsNamed) {
  const std::wstring shared = testsupport::MakeScratchFolder(L"wixset_table_shared");
  ASSERT_FALSE(shared.empty());
  ASSERT_TRUE(::CreateDirectoryW((shared + L"wixui").c_str(), nullptr));
  {
    SharedFolderOverride override(shared.c_str());
    EXPECT_EQ(testsupport::WixUiLibraryFolder(WixUiLibrary::Wix3), shared + L"wixui\\");
    EXPECT_EQ(testsupport::WixUiLibraryFolder(WixUiLibrary::Wix4), shared + L"wixui4\\");
    EXPECT_EQ(testsupport::WixUiLibraryMissingReason(WixUiLibrary::Wix3), L"");
    const std::wstring reason = testsupport::WixUiLibraryMissingReason(WixUiLibrary::Wix4);
    EXPECT_NE(reason.find(L"looked for " + shared + L"wixui4\\"), std::wstring::npos) << Utf8(reason);

    // A bundle of the missing library is not laid out; it says why.
    const WixUiSet* set = testsupport::FindWixUiSet(WixUiLibrary::Wix4, "InstallDir");
    ASSERT_NE(set, nullptr);
    testsupport::WixSetBundle bundle(*set, L"table_missing");
    EXPECT_EQ(bundle.Problem(), reason);
    EXPECT_EQ(bundle.Folder(), L"");
  }
  {
    SharedFolderOverride override(nullptr);
    for (WixUiLibrary library : testsupport::WixUiLibraries()) {
      const std::wstring reason = testsupport::WixUiLibraryMissingReason(library);
      EXPECT_NE(reason.find(std::wstring(L"../shared/") + testsupport::WixUiLibraryFolderName(library) + L")"),
                std::wstring::npos)
          << Utf8(reason);
    }
  }
  EXPECT_TRUE(testsupport::RemoveFolder(shared));
}

TEST(WixSetTable, RowsAreTheFiveSetsOfEachLibraryAndTheCurrentOnesPathCheckingSet) {
  std::set<std::string> names;
  for (const WixUiSet& set : testsupport::AllWixUiSets()) {
    EXPECT_TRUE(names.insert(testsupport::WixUiSetRowName(set)).second) << testsupport::WixUiSetRowName(set);
  }
  EXPECT_EQ(names, (std::set<std::string>{"v3_Minimal", "v3_InstallDir", "v3_FeatureTree", "v3_Mondo", "v3_Advanced",
                                          "v4_Minimal", "v4_InstallDir", "v4_FeatureTree", "v4_Mondo", "v4_Advanced",
                                          "v4_InstallDir_ExtendedPathValidation"}));
  EXPECT_EQ(testsupport::WixUiSets().size(), 5u);
  for (const WixUiSet& set : testsupport::WixUiSets()) EXPECT_EQ(set.library, WixUiLibrary::Wix3);
  EXPECT_EQ(testsupport::FindWixUiSet(WixUiLibrary::Wix3, "InstallDir_ExtendedPathValidation"), nullptr);

  // A case table over both libraries: a row per library that has the case's set.
  // (or v3 only, when the case says so).
  struct Case {
    const char* label;
    const char* set;
    testsupport::InLibraries in = testsupport::InLibraries::Both;
  };
  const auto rows = testsupport::AcrossLibraries(std::vector<Case>{
      {"A", "Mondo"}, {"B", "InstallDir_ExtendedPathValidation"}, {"C", "Minimal", testsupport::InLibraries::V3Only}});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].set, testsupport::FindWixUiSet(WixUiLibrary::Wix3, "Mondo"));
  EXPECT_EQ(rows[1].set, testsupport::FindWixUiSet(WixUiLibrary::Wix3, "Minimal"));
  EXPECT_EQ(std::string(rows[1].c.label), "C");
  EXPECT_EQ(rows[2].set, testsupport::FindWixUiSet(WixUiLibrary::Wix4, "Mondo"));
  EXPECT_EQ(rows[3].set, testsupport::FindWixUiSet(WixUiLibrary::Wix4, "InstallDir_ExtendedPathValidation"));
}

class WixSetTableRow : public ::testing::TestWithParam<WixUiSet> {};

// The package and the package's own sources are there, in the library's
// schema; a current-schema row's project source chooses the row's set with
// ui:WixUI as a real project does.
TEST_P(WixSetTableRow, OwnSourcesAreInTheLibrarysSchemaAndChooseTheSet) {
  const WixUiSet& set = GetParam();
  EXPECT_TRUE(Exists(testsupport::WixSetPackagePath(set))) << Utf8(testsupport::WixSetPackagePath(set));
  // Wine's MSXML shows no namespace declarations as attributes: the text tells.
  const std::string schema = set.library == WixUiLibrary::Wix4 ? "<Wix xmlns=\"http://wixtoolset.org/schemas/v4/wxs\""
                                                               : "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\"";
  const std::wstring sources = testsupport::SourceFolder() + L"tests\\packages\\wixsets\\";
  for (const wchar_t* own : {set.featureSource, set.projectSource}) {
    if (own == nullptr) continue;
    const std::string text = testsupport::ReadFileBytes(sources + own);
    EXPECT_NE(text.find(schema), std::string::npos) << Utf8(own);
  }
  if (set.library == WixUiLibrary::Wix3) {
    EXPECT_EQ(set.projectSource, nullptr);
    return;
  }
  ASSERT_NE(set.projectSource, nullptr);
  CXmlNode root;
  std::wstring error;
  ASSERT_TRUE(CParser::LoadXmlFile(sources + set.projectSource, root, error)) << Utf8(error);
  EXPECT_NE(testsupport::ReadFileBytes(sources + set.projectSource)
                .find("xmlns:ui=\"http://wixtoolset.org/schemas/v4/wxs/ui\""),
            std::string::npos);
  const CXmlNode package = root.SelectSingleNode(L"Package");
  ASSERT_TRUE(package.IsValid());
  EXPECT_EQ(package.GetAttribute(L"Name"), testsupport::WixSetProductName(set));
  EXPECT_EQ(package.GetAttribute(L"ProductCode"), set.productCode);
  std::vector<CXmlNode> references;
  if (auto children = package.SelectNodes(L"*")) {
    for (const CXmlNode& child : *children) {
      if (child.GetName() == L"ui:WixUI") references.push_back(child);
    }
  }
  ASSERT_EQ(references.size(), 1u);
  std::string name = set.name;
  const std::string extended = "_ExtendedPathValidation";
  const bool checksPaths = name.size() > extended.size() && name.substr(name.size() - extended.size()) == extended;
  if (checksPaths) name.resize(name.size() - extended.size());
  EXPECT_EQ(references[0].GetAttribute(L"Id"), L"WixUI_" + platform::Utf8ToWide(name));
  EXPECT_EQ(references[0].GetAttribute(L"ExtendedPathValidation"), checksPaths ? L"yes" : L"");
  EXPECT_EQ(L"WixUI_" + platform::Utf8ToWide(name) + L".wxs", set.setFile);
}

// With the library there: the set's files are the library's, found from the set's file.
TEST_P(WixSetTableRow, TheSetsFilesAreFoundInItsLibrary) {
  const WixUiSet& set = GetParam();
  SKIP_WITHOUT_WIXUI_LIBRARY(set.library);
  const std::vector<std::wstring> files = testsupport::WixSetSourceFiles(set.setFile, set.library);
  ASSERT_FALSE(files.empty());
  EXPECT_EQ(files.front(), set.setFile);
  for (const std::wstring& file : files) {
    EXPECT_TRUE(Exists(testsupport::WixUiLibraryFolder(set.library) + file)) << Utf8(file);
  }
  for (const wchar_t* dialog : {set.firstDialog, L"ExitDialog", L"UserExit", L"CancelDlg", L"MaintenanceTypeDlg"}) {
    const std::wstring file = std::wstring(dialog) + L".wxs";
    EXPECT_NE(std::find(files.begin(), files.end(), file), files.end()) << Utf8(file);
  }
}

INSTANTIATE_TEST_SUITE_P(WixSet, WixSetTableRow, ::testing::ValuesIn(testsupport::AllWixUiSets()),
                         [](const ::testing::TestParamInfo<WixUiSet>& info) {
                           return testsupport::WixUiSetRowName(info.param);
                         });

}  // namespace
