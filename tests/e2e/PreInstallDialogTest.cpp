// The dialogs before the wizard's frame, shown by the real Setup.exe under
// Xvfb and answered through the window driver: the language choice that
// re-texts the wizard, the brand choice that renames the product, the
// running-programs warning, the notice of a restart still due, the command
// line options that hide them, and the ways out. The dialogs are
// tests/packages/wizardmain/PreInstallUI.wxs.

#include <gtest/gtest.h>

#include <string>

#include "SilentBundle.h"
#include "WizardBundle.h"
#include "platform/StringUtil.h"
#include "registry/RegistryUtil.h"
#include "support/TestPaths.h"
#include "support/WindowDriver.h"

using e2etest::HasLogLine;
using e2etest::WizardBundle;
using e2etest::WizardExtras;
using e2etest::WizardRun;
using testsupport::DialogWindow;

namespace {

// Builds one entry of the pre-install list, all pointing at the same WiX source; for example
// Entry(1, "Language_Dlg") gives <Dialog Sequence="1" Id="Language_Dlg"
// WixPath="SetupData\Wix\PreInstallUI.wxs"/>. The id is pasted in unescaped, so callers pass plain
// identifiers.
std::string Entry(int sequence, const char* id) {
  return "<Dialog Sequence=\"" + std::to_string(sequence) + "\" Id=\"" + id +
         "\" WixPath=\"SetupData\\Wix\\PreInstallUI.wxs\"/>";
}

// Wraps the entries in the section that goes into WizardExtras::extraSections; the order in which
// the dialogs show comes from each entry's Sequence, not from its place in the string.
std::string Dialogs(const std::string& entries) { return "<PreInstallDialogs>" + entries + "</PreInstallDialogs>"; }

// A second brand beside the bundle's default. Its Value "Pro" is what the brand dialog's
// Professional choice and the /B Pro option select, and its Name is what the frame title then
// carries ("Wizard Test Pro Setup").
const char kProBrand[] =
    "<Brand Name=\"Wizard Test Pro\" Value=\"Pro\"><ImageFiles>"
    "<Image Name=\"Banner\" FilePath=\"SetupData\\Images\\Banner.bmp\"/></ImageFiles></Brand>";

// Language and brand questions, both before the wizard.
WizardExtras LanguageAndBrand() {
  // German is offered beside English so the language dialog has two items. Language_Dlg has
  // sequence 1 and PreInstallDlg sequence 2, so the language is asked first and the brand dialog
  // already shows in the chosen language.
  WizardExtras extras;
  extras.german = true;
  extras.extraBrands = kProBrand;
  extras.extraSections = Dialogs(Entry(1, "Language_Dlg") + Entry(2, "PreInstallDlg"));
  return extras;
}

// The run ends through the wizard's own way out from its first page.
void LeaveFromWelcome(WizardRun& run, const DialogWindow& welcome) {
  // Cancel opens CancelDlg, Yes leads to the UserExitDlg page, and Finish ends the process. A
  // failed ASSERT here returns only from this helper, so the calling test still goes on to read
  // the log.
  DialogWindow cancel;
  DialogWindow userExit;
  ASSERT_TRUE(run.Click(welcome.window, L"Cancel"));
  ASSERT_TRUE(run.WaitForDialog(L"CancelDlg", cancel)) << run.Describe();
  ASSERT_TRUE(run.Click(cancel.window, L"Yes"));
  ASSERT_TRUE(run.WaitForPage(L"UserExitDlg", userExit)) << run.Describe();
  ASSERT_TRUE(run.Click(userExit.window, L"Finish"));
  // Only the ending of the process within kStepTimeoutMs is checked here, not its exit code.
  EXPECT_FALSE(run.Process().Wait(WizardRun::kStepTimeoutMs).timedOut);
}

// A click whose handling opens no modal loop, sent so that it is done when the call returns.
bool ClickAndWait(HWND dialog, const std::wstring& control) {
  // SendMessageTimeoutW returns only once the button's window procedure has handled BM_CLICK, or
  // after kStepTimeoutMs, or at once if the target hangs (SMTO_ABORTIFHUNG); a non-zero result
  // means it was handled. A click that opened a modal loop would hold the call until the timeout,
  // which is why run.Click is used for those. A control that is not found gives false without
  // sending anything.
  HWND button = WizardRun::Control(dialog, control).window;
  DWORD_PTR unused = 0;
  return button != nullptr &&
         ::SendMessageTimeoutW(button, BM_CLICK, 0, 0, SMTO_ABORTIFHUNG, WizardRun::kStepTimeoutMs, &unused) != 0;
}

// Each test lays out its own WizardBundle under a name of its own and keeps it in bundle_, so the
// WizardRun built on *bundle_ and the later LogText read from the same folder. Make has to be
// called before the WizardRun is built.
class PreInstallDialogTest : public ::testing::Test {
 protected:
  void Make(const std::wstring& name, const WizardExtras& extras) {
    bundle_ = std::make_unique<WizardBundle>(name, e2etest::WizardSources{}, extras);
    ASSERT_TRUE(bundle_->Complete()) << "the pre-install test bundle could not be laid out";
  }
  std::unique_ptr<WizardBundle> bundle_;
};

// The whole path through both questions: while the language question shows there is no frame yet;
// the combo lists English, then Deutsch; choosing Deutsch re-parses the localisation, and choosing
// Professional sets the Pro brand. Both choices must show on the first page and in the log.
TEST_F(PreInstallDialogTest, ChosenLanguageReTextsTheWizardAndBrandRenamesTheProduct) {
  Make(L"preinstall-language", LanguageAndBrand());
  WizardRun run(*bundle_);
  DialogWindow language;
  ASSERT_TRUE(run.WaitForDialog(L"Language_Dlg", language)) << run.Describe();
  EXPECT_EQ(run.Driver().MainFrame(), nullptr) << "the questions come before the frame";
  HWND combo = WizardRun::Control(language.window, L"LanguageCombo").window;
  EXPECT_EQ(testsupport::ListItems(combo), (std::vector<std::wstring>{L"English", L"Deutsch"}));
  ASSERT_TRUE(testsupport::SelectItem(combo, L"Deutsch"));
  ASSERT_TRUE(run.Click(language.window, L"OK"));

  // The brand dialog, read after the change, is German already.
  DialogWindow brand;
  ASSERT_TRUE(run.WaitForDialog(L"PreInstallDlg", brand)) << run.Describe();
  // The brand dialog is created after the language choice, so its text comes from the re-parsed
  // German strings.
  EXPECT_EQ(WizardRun::Control(brand.window, L"Text").text, L"Wählen Sie die Ausgabe:");
  ASSERT_TRUE(run.Click(brand.window, L"Professional"));
  ASSERT_TRUE(run.Click(brand.window, L"OK"));

  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();
  // The frame title is built from the chosen brand's Name, here "Wizard Test Pro".
  EXPECT_EQ(testsupport::ReadWindowText(run.Driver().MainFrame()), L"Wizard Test Pro Setup");
  EXPECT_EQ(WizardRun::Control(welcome.window, L"Next").text, L"&Weiter");
  EXPECT_EQ(WizardRun::Control(welcome.window, L"Title").text,
            L"Willkommen beim Setup-Assistenten von Wizard Test Pro");
  LeaveFromWelcome(run, welcome);

  const std::wstring log = bundle_->LogText();
  EXPECT_TRUE(HasLogLine(log, L"DEBUG:", L"The user has changed the default language")) << log;
  EXPECT_TRUE(HasLogLine(log, L"INFORMATION:", L"The language is reset by the user to 1031.")) << log;
  EXPECT_TRUE(HasLogLine(log, L"INFORMATION:", L"Re-Parsing the Localization File.")) << log;
  EXPECT_TRUE(HasLogLine(log, L"INFORMATION:", L"Brand is set to Pro ")) << log;
}

// One way of hiding the dialogs. arguments go to Setup.exe; logLine is the INFORMATION line
// expected in place of the hidden dialog; nextLabel shows the language in effect (&Next for
// English, &Weiter for German), and frameTitle shows the brand in effect.
struct HiddenCase {
  const char* name;
  const wchar_t* arguments;
  const wchar_t* logLine;       // logged instead of the dialog
  const wchar_t* nextLabel;     // the first page's Next button
  const wchar_t* frameTitle;
};

// Parameterised over HiddenCase; it reuses Make and bundle_ from the fixture.
class PreInstallHiddenTest : public PreInstallDialogTest, public ::testing::WithParamInterface<HiddenCase> {};

TEST_P(PreInstallHiddenTest, CommandLineHidesTheDialogs) {
  const HiddenCase& c = GetParam();
  // The case name goes into the bundle name, so each case lays out a separate folder.
  Make(L"preinstall-" + platform::Utf8ToWide(c.name), LanguageAndBrand());
  WizardRun run(*bundle_, c.arguments);
  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();
  EXPECT_EQ(WizardRun::Control(welcome.window, L"Next").text, c.nextLabel);
  EXPECT_EQ(testsupport::ReadWindowText(run.Driver().MainFrame()), c.frameTitle);
  LeaveFromWelcome(run, welcome);
  const std::wstring log = bundle_->LogText();
  EXPECT_TRUE(HasLogLine(log, L"INFORMATION:", c.logLine)) << log;
  // The language must not count as changed by the user, since the command line set it.
  EXPECT_FALSE(HasLogLine(log, L"", L"The user has changed the default language")) << log;
}

// With /L 1031 the brand dialog still asks (answered by the run below only when it shows).
INSTANTIATE_TEST_SUITE_P(
    Options, PreInstallHiddenTest,
    ::testing::Values(HiddenCase{"AllByP", L"/P", L"Pre-Install Dialogs are Hidden as /P is passed in the command Line.",
                                 L"&Next", L"Wizard Test Product Setup"},
                      HiddenCase{"LanguageAndBrand", L"/L 1031 /B Pro",
                                 L"Brand Dialog is hidden as Brand is set via command Line.", L"&Weiter",
                                 L"Wizard Test Product Setup"}),
    [](const ::testing::TestParamInfo<HiddenCase>& info) { return std::string(info.param.name); });

// /L 1031 only sets the language, so the brand dialog still asks, already in German. Choosing
// Standard keeps the default brand, which the frame title "Wizard Test Setup" shows.
TEST_F(PreInstallDialogTest, LanguageGivenOnTheCommandLineSkipsOnlyTheLanguageDialog) {
  Make(L"preinstall-bylanguage", LanguageAndBrand());
  WizardRun run(*bundle_, L"/L 1031");
  DialogWindow brand;
  ASSERT_TRUE(run.WaitForDialog(L"PreInstallDlg", brand)) << run.Describe();
  EXPECT_EQ(WizardRun::Control(brand.window, L"Text").text, L"Wählen Sie die Ausgabe:");
  ASSERT_TRUE(run.Click(brand.window, L"Standard"));
  ASSERT_TRUE(run.Click(brand.window, L"OK"));
  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();
  EXPECT_EQ(testsupport::ReadWindowText(run.Driver().MainFrame()), L"Wizard Test Setup");
  LeaveFromWelcome(run, welcome);
  const std::wstring log = bundle_->LogText();
  EXPECT_TRUE(HasLogLine(log, L"INFORMATION:", L"Language Dialog is hidden as Language is set via command Line."))
      << log;
}

// Cancel in the first pre-install dialog must end the process with exit code 0 before any WiX file
// is parsed, and must leave the product uninstalled.
TEST_F(PreInstallDialogTest, ExitInAPreInstallDialogEndsTheRunBeforeTheWizard) {
  Make(L"preinstall-exit", LanguageAndBrand());
  WizardRun run(*bundle_);
  DialogWindow language;
  ASSERT_TRUE(run.WaitForDialog(L"Language_Dlg", language)) << run.Describe();
  ASSERT_TRUE(run.Click(language.window, L"Cancel"));
  const testsupport::ProcessResult result = run.Process().Wait(WizardRun::kStepTimeoutMs);
  ASSERT_FALSE(result.timedOut) << run.Describe();
  EXPECT_EQ(result.exitCode, 0u);
  const std::wstring log = bundle_->LogText();
  EXPECT_TRUE(HasLogLine(log, L"DEBUG:", L"User has exited from the preinstall dialog")) << log;
  EXPECT_FALSE(HasLogLine(log, L"", L"Parsing of the Wix Files initiated...")) << log;
  EXPECT_TRUE(e2etest::InstalledProductName(WizardBundle::kProductCode).empty());
}

// The only entry names a WiX file that is not in the bundle. The run must show exactly one message
// box naming that file, exit with ERROR_INSTALL_FAILURE, and log both the read error and the exit
// from the pre-install dialogs.
TEST_F(PreInstallDialogTest, MissingWixSourceOfAnEntryEndsTheRunWithoutACrash) {
  WizardExtras extras;
  extras.german = true;
  extras.extraSections =
      Dialogs("<Dialog Sequence=\"1\" Id=\"Language_Dlg\" WixPath=\"SetupData\\Wix\\NoSuchFile.wxs\"/>");
  Make(L"preinstall-nosource", extras);
  WizardRun run(*bundle_);
  // The wizard could not start: a message names the file, and the exit code says so.
  const std::vector<testsupport::WindowInfo> boxes =
      run.Driver().AnswerMessageBoxesUntilExit(run.Process().Handle(), WizardRun::kFirstPageTimeoutMs);
  // The message boxes have been answered and the process should be ending; this wait bounds it to
  // kStepTimeoutMs.
  const testsupport::ProcessResult result = run.Process().Wait(WizardRun::kStepTimeoutMs);
  ASSERT_FALSE(result.timedOut) << run.Describe();
  ASSERT_EQ(boxes.size(), 1u) << run.Describe();
  EXPECT_NE(boxes.front().StaticText().find(L"NoSuchFile.wxs"), std::wstring::npos)
      << platform::WideToUtf8(boxes.front().StaticText());
  EXPECT_EQ(result.exitCode, static_cast<DWORD>(ERROR_INSTALL_FAILURE));
  const std::wstring log = bundle_->LogText();
  EXPECT_TRUE(HasLogLine(log, L"ERROR:", L"The WiX source SetupData\\Wix\\NoSuchFile.wxs of the pre-install dialog "
                                         L"Language_Dlg could not be read."))
      << log;
  EXPECT_TRUE(HasLogLine(log, L"DEBUG:", L"User has exited from the preinstall dialog")) << log;
}

// Only English is offered (german is left false), so the Language_Dlg entry is skipped entirely
// and its id appears on no log line.
TEST_F(PreInstallDialogTest, OneLanguageNeedsNoLanguageDialog) {
  WizardExtras extras;
  extras.extraSections = Dialogs(Entry(1, "Language_Dlg"));
  Make(L"preinstall-onelanguage", extras);
  WizardRun run(*bundle_);
  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();
  LeaveFromWelcome(run, welcome);
  EXPECT_FALSE(HasLogLine(bundle_->LogText(), L"", L"Language_Dlg"));
}

// The precondition names two programs but only PreInstallBlocker.exe runs, so the warning lists
// just that name, followed by CRLF. The blocker is exe_product.exe copied under that name so that
// its image name matches the list, and /sleep:600000 keeps it alive well past the test.
TEST_F(PreInstallDialogTest, RunningProgramIsListedUntilItEnds) {
  WizardExtras extras;
  extras.extraSections = "<PreCondition><Process List=\"NotRunning.exe;PreInstallBlocker.exe\"/></PreCondition>" +
                         Dialogs(Entry(1, "CheckProcessDlg"));
  Make(L"preinstall-process", extras);
  const std::wstring blockerPath = bundle_->Bundle().Folder() + L"PreInstallBlocker.exe";
  ASSERT_TRUE(::CopyFileW((testsupport::BinFolder() + L"exe_product.exe").c_str(), blockerPath.c_str(), FALSE));
  testsupport::RunningProcess blocker = testsupport::StartProcess(testsupport::Quote(blockerPath) + L" /sleep:600000");
  ASSERT_TRUE(blocker.IsValid());

  WizardRun run(*bundle_);
  DialogWindow check;
  ASSERT_TRUE(run.WaitForDialog(L"CheckProcessDlg", check)) << run.Describe();
  EXPECT_EQ(WizardRun::Control(check.window, L"RUNNING_PROCESSES").text, L"PreInstallBlocker.exe\r\n");
  // While the program runs, Retry must leave the warning up and create no frame; ClickAndWait
  // makes both checks see the state after Retry was handled.
  ASSERT_TRUE(ClickAndWait(check.window, L"Retry"));
  EXPECT_TRUE(::IsWindowVisible(check.window)) << "the program still runs: the warning stays";
  EXPECT_EQ(run.Driver().MainFrame(), nullptr);

  (void)blocker.Wait(0);  // ends the program
  // With the blocker gone, a second Retry lets the run go on to the wizard's first page.
  ASSERT_TRUE(ClickAndWait(check.window, L"Retry"));
  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();
  LeaveFromWelcome(run, welcome);
  const std::wstring log = bundle_->LogText();
  // The warning puts the names on lines of their own.
  const size_t warning = log.find(L"The following processes");
  ASSERT_NE(warning, std::wstring::npos) << log;
  EXPECT_NE(log.find(L"PreInstallBlocker.exe", warning), std::wstring::npos) << log;
  EXPECT_NE(log.find(L"are still running, which may not enable you to proceed", warning), std::wstring::npos) << log;
}

// A RunOnce value named RestartFor plus the bundle key marks a restart as still due. Writing the
// value inside its own block closes the key handle before Setup.exe starts.
TEST_F(PreInstallDialogTest, RestartStillDueShowsTheNotice) {
  WizardExtras extras;
  extras.extraSections = Dialogs(Entry(1, "Restart_Dlg"));
  Make(L"preinstall-restart", extras);
  const std::wstring value = std::wstring(L"RestartFor") + WizardBundle::kBundleKey;
  {
    platform::UniqueHKey runOnce;
    ASSERT_EQ(registry::CreateKey(registry::kRunOnceKey, KEY_SET_VALUE, registry::View::Default, runOnce), ERROR_SUCCESS);
    ASSERT_EQ(registry::WriteStringValue(runOnce.Get(), value, L"shutdown -r"), ERROR_SUCCESS);
  }
  WizardRun run(*bundle_);
  DialogWindow notice;
  // The result is kept rather than asserted at once, so that the RunOnce value is deleted even
  // when the notice never shows and does not leak into later tests.
  const bool shown = run.WaitForDialog(L"Restart_Dlg", notice);
  if (shown) {
    EXPECT_TRUE(run.Click(notice.window, L"Cancel"));
    EXPECT_FALSE(run.Process().Wait(WizardRun::kStepTimeoutMs).timedOut);
  }
  (void)registry::DeleteValue(registry::kRunOnceKey, value);
  // This is checked only after the cleanup above.
  ASSERT_TRUE(shown) << run.Describe();
  const std::wstring log = bundle_->LogText();
  EXPECT_TRUE(HasLogLine(log, L"INFORMATION:", L"Setup is triggered without restarting the system.")) << log;
  EXPECT_TRUE(HasLogLine(log, L"INFORMATION:", L"You must restart your system before running this setup.")) << log;
  EXPECT_TRUE(HasLogLine(log, L"DEBUG:", L"User has exited from the preinstall dialog")) << log;
}

}  // namespace
