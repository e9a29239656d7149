// A set that names its exit pages itself, on the real Setup.exe with the
// wizard test bundle (tests/packages/wizardmain, OwnExitPages.wxs): after an
// installation by clicks the wizard ends on the success page the sources name
// (Show OnExit="success"), or without one on the page the package's own
// user-interface sequence names (its row -1); a page of a name the wizard
// knows (ExitDlg) still comes first. The page's own button ends the run.
// And a set without CancelDlg: Escape and the frame's close button press the
// page's Cancel button, whose EndDialog Exit ends on the user-exit page.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SilentBundle.h"
#include "WizardBundle.h"
#include "platform/StringUtil.h"
#include "registry/RegistryUtil.h"
#include "support/WindowDriver.h"

using e2etest::WizardBundle;
using e2etest::WizardRun;
using e2etest::WizardSources;
using testsupport::DialogWindow;

namespace {

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

bool BundleEntryExists() {
  platform::UniqueHKey entry;
  return registry::OpenKey(std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") +
                               WizardBundle::kBundleKey,
                           KEY_READ, registry::View::Default, entry) == ERROR_SUCCESS;
}

struct ExitPageCase {
  const char* name;
  std::vector<std::wstring> omittedDialogs;  // of WizardUI.wxs
  std::vector<std::wstring> extraFiles;
  const wchar_t* exitPage;
  const wchar_t* title;       // the text of its Title control
  const wchar_t* endControl;  // what the user clicks to leave
};
void PrintTo(const ExitPageCase& c, std::ostream* os) { *os << c.name; }

const ExitPageCase kExitPageCases[] = {
    {"NamedBySourcesShow", {L"WelcomeDlg", L"ExitDlg"}, {L"OwnExitPages.wxs", L"OwnExitShow.wxs"},
     L"ProjectFinishedDlg", L"The project's own finish page", L"Done"},
    // Without a Show in the sources, the package's row -1 names the page.
    {"NamedByThePackageSequence", {L"WelcomeDlg", L"ExitDlg"}, {L"OwnExitPages.wxs"}, L"PackageFinishedDlg",
     L"The package's own finish page", L"Finish"},
    {"AKnownNameComesFirst", {L"WelcomeDlg"}, {L"OwnExitPages.wxs", L"OwnExitShow.wxs"}, L"ExitDlg",
     L"Completed the Wizard Test Product Setup Wizard", L"Finish"},
};

class WizardOwnExitPage : public ::testing::TestWithParam<ExitPageCase> {};

TEST_P(WizardOwnExitPage, AnInstallationEndsOnThatPageAndItsButtonEndsTheRun) {
  const ExitPageCase& c = GetParam();
  WizardBundle bundle(L"ownexit_" + platform::Utf8ToWide(c.name), WizardSources{c.omittedDialogs, c.extraFiles});
  ASSERT_TRUE(bundle.Complete()) << "the bundle could not be laid out";
  WizardRun run(bundle);
  ASSERT_TRUE(run.Started());
  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();
  ASSERT_TRUE(run.Click(welcome.window, L"Install")) << run.Describe();

  DialogWindow exitPage;
  ASSERT_TRUE(run.Driver().WaitForPage(c.exitPage, WizardRun::kFirstPageTimeoutMs, exitPage)) << run.Describe();
  EXPECT_FALSE(exitPage.spawned);
  EXPECT_EQ(::GetAncestor(exitPage.window, GA_PARENT), run.Driver().MainFrame());
  EXPECT_EQ(WizardRun::Control(exitPage.window, L"Title").text, c.title);
  EXPECT_TRUE(run.Driver().SpawnedDialogs().empty());
  EXPECT_EQ(e2etest::InstalledProductName(WizardBundle::kProductCode), WizardBundle::kProductName);

  // The exit page is known as one: its button ends the wizard, with no cancel question.
  ASSERT_TRUE(run.Click(exitPage.window, c.endControl)) << run.Describe();
  const std::string shown = run.Describe();
  const testsupport::ProcessResult result = run.Process().Wait(WizardRun::kStepTimeoutMs);
  ASSERT_FALSE(result.timedOut) << "the exit page's " << Utf8(c.endControl) << " did not end Setup.exe (killed)\n"
                                << shown;
  EXPECT_EQ(result.exitCode, 0u) << shown;
  EXPECT_EQ(e2etest::InstalledProductName(WizardBundle::kProductCode), WizardBundle::kProductName);
  EXPECT_TRUE(BundleEntryExists());
  const std::wstring log = bundle.LogText();
  EXPECT_FALSE(e2etest::HasLogLine(log, L"", L"The user has canceled the Setup!")) << Utf8(log);
  EXPECT_FALSE(e2etest::HasLogLine(log, L"ERROR:", L"could not be found in the dialog list")) << Utf8(log);
}

INSTANTIATE_TEST_SUITE_P(Sets, WizardOwnExitPage, ::testing::ValuesIn(kExitPageCases),
                         [](const ::testing::TestParamInfo<ExitPageCase>& info) {
                           return std::string(info.param.name);
                         });

// How the user asks to leave the first page.
enum class LeaveBy { kEscape, kFrameCloseButton };

struct CancelCase {
  const char* name;
  LeaveBy leaveBy;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

// The drawn close button of the frame's title bar (IDCANCEL).
HWND FrameCloseButton(HWND frame) {
  for (const testsupport::ControlInfo& control : testsupport::DialogControls(frame)) {
    if (control.id == IDCANCEL && _wcsicmp(control.className.c_str(), L"Button") == 0 && control.visible) {
      return control.window;
    }
  }
  return nullptr;
}

class WizardCancelWithoutCancelDlg : public ::testing::TestWithParam<CancelCase> {};

TEST_P(WizardCancelWithoutCancelDlg, PressesThePagesCancelWhoseExitEndsOnTheUserExitPage) {
  const CancelCase& c = GetParam();
  WizardBundle bundle(L"nocanceldlg_" + platform::Utf8ToWide(c.name),
                      WizardSources{{L"WelcomeDlg", L"CancelDlg"}, {L"OwnExitPages.wxs"}});
  ASSERT_TRUE(bundle.Complete()) << "the bundle could not be laid out";
  WizardRun run(bundle);
  ASSERT_TRUE(run.Started());
  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();
  if (c.leaveBy == LeaveBy::kEscape) {
    ASSERT_TRUE(testsupport::PressEscape(welcome.window));
  } else {
    HWND close = nullptr;
    ASSERT_TRUE(run.Eventually([&] { return (close = FrameCloseButton(run.Driver().MainFrame())) != nullptr; }))
        << run.Describe();
    ASSERT_TRUE(testsupport::Click(close));
  }

  DialogWindow userExit;
  ASSERT_TRUE(run.WaitForPage(L"UserExitDlg", userExit)) << run.Describe();
  EXPECT_FALSE(userExit.spawned);
  EXPECT_TRUE(testsupport::WaitUntilGone(welcome.window, WizardRun::kStepTimeoutMs));
  EXPECT_TRUE(run.Driver().SpawnedDialogs().empty());
  ASSERT_TRUE(run.Click(userExit.window, L"Finish")) << run.Describe();
  const std::string shown = run.Describe();
  const testsupport::ProcessResult result = run.Process().Wait(WizardRun::kStepTimeoutMs);
  ASSERT_FALSE(result.timedOut) << "Finish did not end Setup.exe (killed)\n" << shown;
  // As when CancelDlg's Yes leads there (WizardTest): nothing installed, no entry.
  EXPECT_EQ(result.exitCode, 0u);
  EXPECT_TRUE(e2etest::InstalledProductName(WizardBundle::kProductCode).empty());
  EXPECT_FALSE(BundleEntryExists());
  const std::wstring log = bundle.LogText();
  const size_t cancelled = e2etest::FindLogLine(log, L"INFORMATION:", L"The user has canceled the Setup!");
  EXPECT_NE(cancelled, std::wstring::npos) << Utf8(log);
  EXPECT_NE(e2etest::FindLogLine(log, L"", L"Main dialog exit", cancelled), std::wstring::npos) << Utf8(log);
  EXPECT_FALSE(e2etest::HasLogLine(log, L"ERROR:", L"CancelDlg")) << Utf8(log);
}

INSTANTIATE_TEST_SUITE_P(Ways, WizardCancelWithoutCancelDlg,
                         ::testing::Values(CancelCase{"Escape", LeaveBy::kEscape},
                                           CancelCase{"FrameCloseButton", LeaveBy::kFrameCloseButton}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
