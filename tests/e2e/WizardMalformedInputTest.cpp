// The wizard's road under malformed input: for each case of a seeded
// generator (tests/e2e/MalformedWizardInputs.h) the real Setup.exe is started
// on a damaged copy of the wizard test bundle, as a user's double-click
// would. Whatever the damage, the run must not crash, no window may stop
// answering, and it must come either to its first page (the log naming what
// was wrong) or to a message box naming the problem with exit code 1603 -
// never to nothing at all, and never to exit code 0 without a page.

#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MalformedWizardInputs.h"
#include "SilentBundle.h"
#include "WizardBundle.h"
#include "platform/StringUtil.h"
#include "support/TestPaths.h"
#include "support/WindowDriver.h"

using e2etest::Drive;
using e2etest::MalformedInput;
using e2etest::Outcome;
using e2etest::WizardBundle;
using e2etest::WizardRun;
using testsupport::DialogWindow;
using testsupport::WindowInfo;

namespace {

// Fixed, so every run of the suite sees the same inputs.
constexpr std::uint32_t kSeed = 0x5E7B0034;
constexpr DWORD kCaseTimeoutMs = 60000;
// A window that takes longer than this to answer a message has stopped answering.
constexpr DWORD kHungMs = 5000;
// While a long licence loads, no message waits longer than this.
constexpr DWORD kLicenceAnswerMs = 100;

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

std::wstring CrashDumpPath() {
  wchar_t common[MAX_PATH] = {};
  (void)::SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, common);
  return std::wstring(common) + L"\\HalvorskSetup.dmp";
}

// A message box of the process: a dialog that is no wizard dialog, says
// something and has a standard button, and holds no page.
bool IsMessageBox(const WindowInfo& window) {
  if (window.className != L"#32770" || !testsupport::DialogIdOf(window.window).empty()) return false;
  if (window.StaticText().empty()) return false;
  bool button = false;
  for (const testsupport::ControlInfo& control : window.controls) {
    if (!control.dialogId.empty()) return false;
    if (_wcsicmp(control.className.c_str(), L"Button") == 0 && control.id >= IDOK && control.id <= IDCONTINUE) {
      button = true;
    }
  }
  return button;
}

bool HasButton(const WindowInfo& box, int id) {
  for (const testsupport::ControlInfo& control : box.controls) {
    if (control.id == id && _wcsicmp(control.className.c_str(), L"Button") == 0) return true;
  }
  return false;
}

// How long the window takes to answer; kHungMs or more when it does not.
DWORD AnswerTime(HWND window) {
  const ULONGLONG start = ::GetTickCount64();
  DWORD_PTR result = 0;
  if (::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, kHungMs, &result) == 0) {
    return ::IsWindow(window) ? kHungMs : 0;
  }
  return static_cast<DWORD>(::GetTickCount64() - start);
}

// What a run showed, gathered while it is watched.
struct Seen {
  std::vector<std::wstring> boxes;
  std::set<std::wstring> dialogs;
  std::vector<std::wstring> hung;
  bool crashed = false;
  // The longest a window of the process took to answer, and which.
  DWORD slowest = 0;
  std::wstring slowestWindow;

  std::string Describe() const {
    std::string text = "message boxes:";
    for (const std::wstring& box : boxes) text += "\n  [" + Utf8(box) + "]";
    return text;
  }
  bool BoxNames(const std::wstring& fragment) const {
    for (const std::wstring& box : boxes) {
      if (box.find(fragment) != std::wstring::npos) return true;
    }
    return false;
  }
};

class Watcher {
 public:
  Watcher(WizardRun& run, Seen& seen) : run_(run), seen_(seen) {}

  // Every top-level window answers; message boxes are recorded and answered
  // with `answer` (IDYES where the box has it, else OK). False when one was answered.
  bool Look(int answer = IDOK) {
    bool answered = false;
    for (const WindowInfo& window : run_.Driver().TopLevelWindows()) {
      const DWORD answerTime = AnswerTime(window.window);
      if (answerTime > seen_.slowest) {
        seen_.slowest = answerTime;
        seen_.slowestWindow = window.className + L" \"" + window.title + L"\"";
      }
      if (answerTime >= kHungMs) {
        seen_.hung.push_back(window.className + L" \"" + window.title + L"\"");
        continue;
      }
      const std::wstring id = testsupport::DialogIdOf(window.window);
      if (!id.empty()) seen_.dialogs.insert(id);
      if (!IsMessageBox(window)) continue;
      seen_.boxes.push_back(window.title + L": " + window.StaticText());
      if (window.StaticText().find(L"crashed") != std::wstring::npos) seen_.crashed = true;
      int button = HasButton(window, answer) ? answer : HasButton(window, IDOK) ? IDOK : IDCANCEL;
      (void)testsupport::WindowDriver::PressButton(window, button);
      (void)testsupport::WaitUntilGone(window.window, WizardRun::kStepTimeoutMs);
      answered = true;
    }
    const DialogWindow page = run_.Driver().CurrentPage();
    if (page.IsValid()) seen_.dialogs.insert(page.id);
    return answered;
  }

  // Watches until the page shows (true) or the process ends or time runs out.
  bool UntilPage(const std::wstring& id, DialogWindow& page, DWORD timeoutMs = kCaseTimeoutMs) {
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (run_.Process().IsRunning() && ::GetTickCount64() < deadline) {
      (void)Look();
      page = run_.Driver().CurrentPage();
      if (page.IsValid() && page.id == id && ::IsWindowVisible(page.window)) return true;
      ::Sleep(40);
    }
    return false;
  }

  // Waits for a message box and answers it with `answer`; its text, empty when none came.
  std::wstring NextBox(int answer) {
    const ULONGLONG deadline = ::GetTickCount64() + WizardRun::kStepTimeoutMs;
    const size_t before = seen_.boxes.size();
    while (run_.Process().IsRunning() && ::GetTickCount64() < deadline) {
      if (Look(answer) && seen_.boxes.size() > before) return seen_.boxes[before];
      ::Sleep(40);
    }
    return std::wstring();
  }

  // Leaves the wizard as a user would: Escape, Yes, Finish.
  void Leave() {
    const ULONGLONG deadline = ::GetTickCount64() + kCaseTimeoutMs;
    HWND escaped = nullptr;
    ULONGLONG escapedAt = 0;
    while (run_.Process().IsRunning() && ::GetTickCount64() < deadline) {
      if (Look(IDYES)) continue;
      std::vector<DialogWindow> spawned = run_.Driver().SpawnedDialogs();
      if (!spawned.empty()) {
        if (spawned.front().id == L"CancelDlg") (void)run_.Click(spawned.front().window, L"Yes");
        ::Sleep(100);
        continue;
      }
      const DialogWindow page = run_.Driver().CurrentPage();
      if (page.IsValid() && (page.id == L"UserExitDlg" || page.id == L"FatalErrorDlg" || page.id == L"ExitDlg")) {
        (void)run_.Click(page.window, L"Finish");
      } else if (page.IsValid() && (page.window != escaped || ::GetTickCount64() - escapedAt > 3000)) {
        (void)testsupport::PressEscape(page.window);
        escaped = page.window;
        escapedAt = ::GetTickCount64();
      }
      ::Sleep(100);
    }
  }

 private:
  WizardRun& run_;
  Seen& seen_;
};

// The visible pages inside the frame.
std::vector<std::wstring> PagesInFrame(HWND frame) {
  std::vector<std::wstring> pages;
  for (const testsupport::ControlInfo& child : testsupport::DescribeChildren(frame)) {
    if (child.parent == frame && !child.dialogId.empty() && child.visible) pages.push_back(child.dialogId);
  }
  return pages;
}

bool LogNames(const std::wstring& log, const std::wstring& fragment) {
  for (const wchar_t* level : {L"ERROR:", L"WARNING:"}) {
    if (e2etest::HasLogLine(log, level, fragment)) return true;
  }
  return false;
}

const std::vector<MalformedInput>& Inputs() {
  static const std::vector<MalformedInput> inputs = e2etest::GenerateMalformedInputs(kSeed);
  return inputs;
}

class WizardMalformedInput : public ::testing::TestWithParam<size_t> {
 protected:
  const MalformedInput& Input() const { return Inputs()[GetParam()]; }

  // Lays out the bundle and damages its file.
  std::unique_ptr<WizardBundle> MakeBundle() const {
    const MalformedInput& input = Input();
    e2etest::WizardSources sources;
    sources.omittedDialogs = input.omittedDialogs;
    if (input.licencePage) {
      sources.omittedDialogs.push_back(L"WelcomeDlg");
      sources.extraFiles.push_back(L"LicenceUI.wxs");
    }
    e2etest::WizardExtras extras;
    extras.german = input.german;
    auto bundle = std::make_unique<WizardBundle>(L"malformed_" + platform::Utf8ToWide(input.name), sources, extras);
    EXPECT_TRUE(bundle->Complete()) << "the bundle could not be laid out";
    EXPECT_TRUE(testsupport::WriteFileBytes(bundle->Bundle().Folder() + L"SetupData\\Wix\\Licence.rtf",
                                            e2etest::GoodLicence()));
    const std::wstring path = bundle->Bundle().Folder() + input.file;
    const std::string original = testsupport::ReadFileBytes(path);
    EXPECT_FALSE(original.empty()) << Utf8(input.file) << " is not in the bundle";
    const std::optional<std::string> damaged = input.damage(original);
    if (damaged.has_value()) {
      EXPECT_TRUE(testsupport::WriteFileBytes(path, *damaged));
    } else {
      EXPECT_TRUE(::DeleteFileW(path.c_str()));
    }
    return bundle;
  }
};

TEST_P(WizardMalformedInput, EndsOnTheFirstPageOrAMessageNamingTheProblem) {
  const MalformedInput& input = Input();
  std::unique_ptr<WizardBundle> bundle = MakeBundle();
  ASSERT_FALSE(HasFailure());
  const std::wstring dump = CrashDumpPath();
  (void)::DeleteFileW(dump.c_str());

  WizardRun run(*bundle, input.german ? L"/L 1031" : L"");
  ASSERT_TRUE(run.Started());
  Seen seen;
  Watcher watcher(run, seen);
  DialogWindow page;
  const bool pageShown = watcher.UntilPage(L"WelcomeDlg", page);
  bool checkExitCode = true;

  if (input.outcome == Outcome::kRefused) {
    EXPECT_FALSE(pageShown) << "the first page shows although the input is refused\n" << run.Describe();
    EXPECT_FALSE(seen.boxes.empty()) << "refused without a message\n" << run.Describe();
    EXPECT_TRUE(seen.BoxNames(input.named)) << "no message names " << Utf8(input.named) << "\n" << seen.Describe();
  } else {
    ASSERT_TRUE(pageShown) << seen.Describe() << "\n" << run.Describe();
    const HWND frame = run.Driver().MainFrame();
    RECT area = {};
    ASSERT_TRUE(::GetWindowRect(frame, &area));
    EXPECT_GE(area.right - area.left, 300) << "the frame is too narrow to show a page";
    EXPECT_GE(area.bottom - area.top, 200) << "the frame is too low to show a page";
    EXPECT_EQ(PagesInFrame(frame), std::vector<std::wstring>{L"WelcomeDlg"});
    const std::wstring title = WizardRun::Control(page.window, L"Title").text;
    EXPECT_FALSE(title.empty());
    if (input.inputClass == e2etest::InputClass::kLocalization && input.german) {
      // The German strings are unreadable: English (or German where the
      // damage left them readable), never the string's id.
      const std::wstring english = std::wstring(L"Welcome to the ") + WizardBundle::kProductName + L" Setup Wizard";
      const std::wstring german = std::wstring(L"Willkommen beim Setup-Assistenten von ") + WizardBundle::kProductName;
      EXPECT_TRUE(title == english || title == german) << Utf8(title);
    }
    if (input.inputClass == e2etest::InputClass::kLicence && input.drive == Drive::kLeave) {
      const testsupport::ControlInfo licence = WizardRun::Control(page.window, L"LicenceText");
      EXPECT_TRUE(licence.visible);
      EXPECT_EQ(licence.text.find(L"{\\rtf"), std::wstring::npos) << "rich text shown as source";
    }

    switch (input.drive) {
      case Drive::kLeave:
        break;
      case Drive::kLicenceStreams: {
        // The licence goes in piece by piece: the frame answers all the
        // while, from before the page showed until the text is in.
        const testsupport::ControlInfo licence = WizardRun::Control(page.window, L"LicenceText");
        ASSERT_NE(licence.window, nullptr);
        DWORD slowest = seen.slowest;
        const ULONGLONG deadline = ::GetTickCount64() + 30000;
        LRESULT length = 0;
        while (::GetTickCount64() < deadline) {
          slowest = std::max(slowest, AnswerTime(frame));
          slowest = std::max(slowest, AnswerTime(page.window));
          length = ::SendMessageW(licence.window, WM_GETTEXTLENGTH, 0, 0);
          if (length > 900000) break;
          ::Sleep(20);
        }
        EXPECT_GT(length, 900000) << "the licence did not load in full";
        EXPECT_LE(slowest, kLicenceAnswerMs) << "a message waited " << slowest << " ms while the licence loaded ("
                                             << Utf8(seen.slowestWindow) << " before the page showed: "
                                             << seen.slowest << " ms)";
        break;
      }
      case Drive::kCancelAsksInABox: {
        // Escape on the page, then the frame's close: each asks; No keeps the page.
        ASSERT_TRUE(testsupport::PressEscape(page.window));
        const std::wstring question = watcher.NextBox(IDNO);
        EXPECT_NE(question.find(L"cancel"), std::wstring::npos) << Utf8(question);
        DialogWindow still;
        EXPECT_TRUE(watcher.UntilPage(L"WelcomeDlg", still, WizardRun::kStepTimeoutMs));
        ASSERT_TRUE(testsupport::PressEscape(frame));
        EXPECT_EQ(watcher.NextBox(IDYES), question);
        break;
      }
      case Drive::kNextEndsOnUserExit: {
        ASSERT_TRUE(run.Click(page.window, L"Next"));
        DialogWindow userExit;
        EXPECT_TRUE(watcher.UntilPage(L"UserExitDlg", userExit, WizardRun::kStepTimeoutMs)) << run.Describe();
        EXPECT_EQ(PagesInFrame(frame), std::vector<std::wstring>{L"UserExitDlg"});
        break;
      }
      case Drive::kNextAsksToCancel: {
        ASSERT_TRUE(run.Click(page.window, L"Next"));
        DialogWindow cancel;
        ASSERT_TRUE(run.WaitForDialog(L"CancelDlg", cancel)) << run.Describe();
        EXPECT_TRUE(cancel.spawned);
        EXPECT_EQ(PagesInFrame(frame), std::vector<std::wstring>{L"WelcomeDlg"});
        ASSERT_TRUE(run.Click(cancel.window, L"No"));
        EXPECT_TRUE(testsupport::WaitUntilGone(cancel.window, WizardRun::kStepTimeoutMs));
        EXPECT_TRUE(run.Eventually([&] { return PagesInFrame(frame) == std::vector<std::wstring>{L"WelcomeDlg"}; }));
        break;
      }
      case Drive::kCancelYesOnePage: {
        for (int round = 0; round < 3; ++round) {
          const DialogWindow current = run.Driver().CurrentPage();
          ASSERT_TRUE(testsupport::PressEscape(current.window));
          DialogWindow cancel;
          ASSERT_TRUE(run.WaitForDialog(L"CancelDlg", cancel)) << run.Describe();
          ASSERT_TRUE(run.Click(cancel.window, L"Yes"));
          EXPECT_TRUE(testsupport::WaitUntilGone(cancel.window, WizardRun::kStepTimeoutMs)) << "CancelDlg stays";
          EXPECT_TRUE(run.Eventually([&] { return PagesInFrame(frame) == std::vector<std::wstring>{L"OptionsDlg"}; }))
              << "round " << round << ": " << run.Describe();
        }
        // The sources lead nowhere but on: this run is not left by the user.
        checkExitCode = false;
        break;
      }
    }
    if (checkExitCode) watcher.Leave();
  }

  const std::string shown = run.Describe();
  const testsupport::ProcessResult result = run.Process().Wait(checkExitCode ? WizardRun::kStepTimeoutMs : 0);
  if (checkExitCode) {
    ASSERT_FALSE(result.timedOut) << "Setup.exe did not end (killed)\n" << shown;
    EXPECT_EQ(result.exitCode, input.outcome == Outcome::kRefused ? static_cast<DWORD>(ERROR_INSTALL_FAILURE) : 0u)
        << seen.Describe() << "\n" << shown;
  }
  EXPECT_FALSE(seen.crashed) << seen.Describe();
  EXPECT_EQ(::GetFileAttributesW(dump.c_str()), INVALID_FILE_ATTRIBUTES) << "a crash dump was written";
  std::wstring hung;
  for (const std::wstring& window : seen.hung) hung += window + L"\n";
  EXPECT_TRUE(seen.hung.empty()) << "windows that stopped answering:\n" << Utf8(hung);
  const std::wstring log = bundle->LogText();
  if (input.outcome == Outcome::kFirstPage && !input.named.empty()) {
    EXPECT_TRUE(LogNames(log, input.named)) << "no ERROR or WARNING names " << Utf8(input.named) << "\n" << shown;
  }
  if (input.outcome == Outcome::kRefused && input.inputClass != e2etest::InputClass::kStart) {
    // The log has the reason too, also when it was found before the log opened.
    EXPECT_TRUE(e2etest::HasLogLine(log, L"ERROR:", input.named)) << Utf8(log.substr(log.size() > 4000 ? log.size() - 4000 : 0));
  }
  EXPECT_TRUE(e2etest::InstalledProductName(WizardBundle::kProductCode).empty());
}

INSTANTIATE_TEST_SUITE_P(Generated, WizardMalformedInput, ::testing::Range<size_t>(0, Inputs().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) { return Inputs()[info.param].name; });

TEST(MalformedWizardInputs, TheSameSeedGivesTheSameInputs) {
  const auto first = e2etest::GenerateMalformedInputs(kSeed);
  const auto second = e2etest::GenerateMalformedInputs(kSeed);
  ASSERT_EQ(first.size(), second.size());
  const std::string licence = e2etest::GoodLicence();
  std::set<std::string> names;
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(first[i].name, second[i].name);
    EXPECT_TRUE(names.insert(first[i].name).second) << "two inputs named " << first[i].name;
    EXPECT_EQ(first[i].damage(licence), second[i].damage(licence)) << first[i].name;
  }
  // Every class of input is there.
  std::set<e2etest::InputClass> classes;
  for (const MalformedInput& input : first) classes.insert(input.inputClass);
  EXPECT_EQ(classes.size(), 6u);
}

}  // namespace
