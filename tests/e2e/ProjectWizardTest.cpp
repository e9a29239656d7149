// The real Setup.exe on bundles whose wizard pages are a project's own WiX
// UI authoring, written in the styles public projects use
// (tests/packages/projectui): the standard current-schema WixUI_InstallDir
// set with the project's own settings page put in place of the licence
// page, installed by clicks; sets in the project styles met in the wild,
// each followed to the project's own page behind its first; and current-
// schema authoring with mistakes in it.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ProjectBundle.h"
#include "platform/StringUtil.h"
#include "support/BundleFixture.h"
#include "support/TestPaths.h"
#include "support/WindowDriver.h"
#include "support/WixSetBundle.h"

using e2etest::ProjectBundle;
using e2etest::ProjectControl;
using e2etest::ProjectLayout;
using e2etest::ProjectRun;
using testsupport::ControlInfo;

namespace {

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

std::wstring Formatted(std::wstring text) {
  text = testsupport::WithoutTextStyle(text);
  (void)platform::ReplaceAll(text, L"[ProductName]", ProjectBundle::kProductName);
  return text;
}

// A line of the log at a level a reader looks at (not DEBUG) that names
// every fragment.
bool Reported(const std::wstring& log, const std::vector<std::wstring>& fragments) {
  for (const std::wstring& line : platform::Split(log, L"\n")) {
    const bool level = line.find(L"ERROR:") != std::wstring::npos || line.find(L"WARNING:") != std::wstring::npos ||
                       line.find(L"INFORMATION:") != std::wstring::npos;
    if (!level) continue;
    bool all = true;
    for (const std::wstring& fragment : fragments) all = all && line.find(fragment) != std::wstring::npos;
    if (all) return true;
  }
  return false;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// --- The mixed bundle --------------------------------------------------------

// WixUI_InstallDir of the current library, read in place, with the project's
// SettingsDlg (tests/packages/projectui/mixed) between WelcomeDlg and
// InstallDirDlg: the project's overrides skip the licence page.
class ProjectMixedSet : public ::testing::Test {
 protected:
  void SetUp() override { e2etest::RemoveProjectProduct(); }
  void TearDown() override { e2etest::RemoveProjectProduct(); }

  static ProjectLayout Layout() {
    ProjectLayout layout;
    layout.folders = {L"mixed"};
    layout.wixFiles = {L"mixed\\Product.wxs", L"mixed\\SettingsDlg.wxs"};
    layout.localizationFiles = {L"mixed\\Project.en-us.wxl"};
    layout.withInstallDirSet = true;
    return layout;
  }
  static std::wstring LibraryText(const std::wstring& id) {
    return Formatted(e2etest::CurrentWxlString(e2etest::CurrentWixUiLibraryFolder() + L"WixUI_en-us.wxl", id));
  }
  static std::wstring ProjectText(const std::wstring& id) {
    return Formatted(e2etest::CurrentWxlString(
        testsupport::SourceFolder() + L"tests\\packages\\projectui\\mixed\\Project.en-us.wxl", id));
  }
};

TEST_F(ProjectMixedSet, SettingsTypedOnTheProjectsPageReachTheInstalledProductAndTheLicencePageIsSkipped) {
  const std::wstring missing = e2etest::CurrentWixUiLibraryMissingReason();
  if (!missing.empty()) GTEST_SKIP() << Utf8(missing);
  ProjectBundle bundle(L"mixed", Layout());
  ASSERT_EQ(Utf8(bundle.Problem()), "");
  const std::wstring server = L"db01.example.test";
  const std::wstring port = L"5432";

  ProjectRun run(bundle);
  ASSERT_TRUE(run.Follow({{L"WelcomeDlg", {}}})) << run.Trouble();
  HWND page = run.LastPage().window;
  EXPECT_EQ(ProjectControl(page, L"Title").text, LibraryText(L"WelcomeDlgTitle"));
  // The project's own string in place of the library's overridable one.
  EXPECT_EQ(ProjectControl(page, L"Description").text, ProjectText(L"WelcomeDlgDescription"));
  EXPECT_EQ(testsupport::PlainText(ProjectControl(page, L"Next").text), L"Next");
  EXPECT_EQ(Joined(e2etest::RawTextsOnPage(page)), "");
  ASSERT_TRUE(run.Click(page, L"Next"));

  ASSERT_TRUE(run.Follow({{L"SettingsDlg", {}}})) << run.Trouble();
  page = run.LastPage().window;
  EXPECT_EQ(ProjectControl(page, L"Title").text, L"Server settings");
  EXPECT_EQ(ProjectControl(page, L"Description").text, ProjectText(L"SettingsDlgDescription"));
  EXPECT_EQ(testsupport::PlainText(ProjectControl(page, L"ServerLabel").text), L"Server name:");
  EXPECT_EQ(testsupport::PlainText(ProjectControl(page, L"SslCheckBox").text), L"Connect with SSL");
  EXPECT_EQ(Joined(e2etest::RawTextsOnPage(page)), "");
  // The edits show their properties' values; "{80}" only limits the length.
  EXPECT_EQ(ProjectControl(page, L"ServerEdit").text, L"localhost");
  EXPECT_EQ(ProjectControl(page, L"PortEdit").text, L"8080");
  ControlInfo verify = ProjectControl(page, L"VerifyCheckBox");
  ASSERT_NE(verify.window, nullptr) << run.Describe();
  EXPECT_FALSE(verify.visible) << "shown before SSL was chosen";

  ASSERT_TRUE(testsupport::TypeText(ProjectControl(page, L"ServerEdit").window, server));
  ASSERT_TRUE(testsupport::TypeText(ProjectControl(page, L"PortEdit").window, port));
  ASSERT_TRUE(run.Eventually([&] {
    return ProjectControl(page, L"ServerEdit").text == server && ProjectControl(page, L"PortEdit").text == port;
  })) << run.Describe();
  ASSERT_TRUE(run.Click(page, L"SslCheckBox"));
  ASSERT_TRUE(run.Eventually([&] { return ProjectControl(page, L"VerifyCheckBox").visible; }))
      << "checking SSL did not show VerifyCheckBox\n" << run.Describe();
  ASSERT_TRUE(run.Click(page, L"VerifyCheckBox"));
  ASSERT_TRUE(run.Eventually([&] { return ProjectControl(page, L"VerifyCheckBox").checked == BST_CHECKED; }))
      << run.Describe();
  ASSERT_TRUE(run.Click(page, L"Next"));

  // InstallDirDlg's Back returns to the project's page, as it was left.
  ASSERT_TRUE(run.Follow({{L"InstallDirDlg", {L"Back"}}, {L"SettingsDlg", {}}})) << run.Trouble();
  page = run.LastPage().window;
  EXPECT_EQ(ProjectControl(page, L"ServerEdit").text, server);
  EXPECT_EQ(ProjectControl(page, L"PortEdit").text, port);
  EXPECT_EQ(ProjectControl(page, L"SslCheckBox").checked, BST_CHECKED);
  verify = ProjectControl(page, L"VerifyCheckBox");
  EXPECT_TRUE(verify.visible);
  EXPECT_EQ(verify.checked, BST_CHECKED);
  ASSERT_TRUE(run.Click(page, L"Next"));

  ASSERT_TRUE(run.Follow({{L"InstallDirDlg", {}}})) << run.Trouble();
  page = run.LastPage().window;
  EXPECT_EQ(ProjectControl(page, L"Title").text, LibraryText(L"InstallDirDlgTitle"));
  EXPECT_EQ(Joined(e2etest::RawTextsOnPage(page)), "");
  ASSERT_TRUE(run.Click(page, L"Next"));
  ASSERT_TRUE(run.Follow({{L"VerifyReadyDlg", {}}})) << run.Trouble();
  page = run.LastPage().window;
  EXPECT_EQ(Joined(e2etest::RawTextsOnPage(page)), "");
  ASSERT_TRUE(run.Click(page, L"Install|InstallNoShield"));
  ASSERT_TRUE(run.Follow({{L"ExitDialog", {L"Finish"}}})) << run.Trouble();
  const testsupport::ProcessResult result = run.Process().Wait(ProjectRun::kStepTimeoutMs);
  ASSERT_FALSE(result.timedOut) << "Finish did not end Setup.exe\n" << run.Describe();
  EXPECT_EQ(result.exitCode, 0u) << run.Describe();

  const std::vector<std::wstring> expected = {L"WelcomeDlg",    L"SettingsDlg",    L"InstallDirDlg", L"SettingsDlg",
                                              L"InstallDirDlg", L"VerifyReadyDlg", L"ExitDialog"};
  EXPECT_EQ(run.Seen(), expected);
  ASSERT_TRUE(testsupport::IsWixSetProductInstalled(ProjectBundle::kProductCode)) << run.Describe();
  const std::wstring key = ProjectBundle::kSettingsKey;
  EXPECT_EQ(e2etest::MachineRegistryString(key, L"Server"), server);
  EXPECT_EQ(e2etest::MachineRegistryString(key, L"Port"), port);
  EXPECT_EQ(e2etest::MachineRegistryString(key, L"UseSsl"), L"1");
  EXPECT_EQ(e2etest::MachineRegistryString(key, L"VerifyCertificate"), L"1");
  const std::wstring folder = e2etest::MachineRegistryString(key, L"InstallFolder");
  EXPECT_TRUE(platform::EndsWithNoCase(folder, L"\\SetupTestProject\\")) << Utf8(folder);
  EXPECT_NE(bundle.LogText().find(L"Setup ended with (0) Errors"), std::wstring::npos) << run.Describe();
}

// --- Project-style sets, each to its second page ------------------------------

struct ShownText {
  const wchar_t* control;
  std::wstring text;  // the window's text, "&" markers kept
};

struct ProjectSetCase {
  const char* label;
  ProjectLayout layout;
  std::vector<ShownText> welcome;  // WelcomeDlg, the package's first page
  const wchar_t* ownPage;          // the project's page behind WelcomeDlg's Next
  std::vector<ShownText> own;
  // Choices the own page shows as buttons (radio buttons), by visible text.
  std::vector<std::wstring> choices;
  // A combo box of the own page and its items, in order.
  const wchar_t* combo = nullptr;
  std::vector<std::wstring> comboItems;
  // Controls neither page may build.
  std::vector<std::wstring> leftOut;
  // What the log must report: each entry's fragments on one line.
  std::vector<std::vector<std::wstring>> reported;
};
void PrintTo(const ProjectSetCase& c, std::ostream* os) { *os << c.label; }

ProjectLayout Files(const std::wstring& folder, std::vector<std::wstring> wixFiles,
                    std::vector<std::wstring> localizationFiles = {},
                    std::vector<std::pair<std::wstring, std::wstring>> defines = {}) {
  ProjectLayout layout;
  layout.folders = {folder};
  for (std::wstring& file : wixFiles) layout.wixFiles.push_back(folder + L"\\" + file);
  for (std::wstring& file : localizationFiles) layout.localizationFiles.push_back(folder + L"\\" + file);
  layout.defines = std::move(defines);
  return layout;
}

class ProjectSets : public ::testing::TestWithParam<ProjectSetCase> {
 protected:
  void SetUp() override { e2etest::RemoveProjectProduct(); }
};

void ExpectTexts(HWND page, const std::vector<ShownText>& texts, const ProjectRun& run) {
  for (const ShownText& text : texts) {
    const ControlInfo control = e2etest::ProjectControl(page, text.control);
    EXPECT_NE(control.window, nullptr) << "no control " << Utf8(text.control) << "\n" << run.Describe();
    EXPECT_TRUE(control.visible) << Utf8(text.control);
    EXPECT_EQ(control.text, text.text) << Utf8(text.control);
  }
  EXPECT_EQ(Joined(e2etest::RawTextsOnPage(page)), "");
}

void ExpectLeftOut(HWND page, const std::vector<std::wstring>& leftOut) {
  for (const std::wstring& id : leftOut) {
    EXPECT_EQ(e2etest::ProjectControl(page, id).window, nullptr) << Utf8(id) << " was built";
  }
}

TEST_P(ProjectSets, TheFirstPageAndTheProjectsOwnPageBehindItShowWithTheirTexts) {
  const ProjectSetCase& c = GetParam();
  ProjectBundle bundle(L"set_" + platform::Utf8ToWide(c.label), c.layout);
  ASSERT_EQ(Utf8(bundle.Problem()), "");
  ProjectRun run(bundle);
  ASSERT_TRUE(run.Follow({{L"WelcomeDlg", {}}})) << run.Trouble();
  HWND page = run.LastPage().window;
  ExpectTexts(page, c.welcome, run);
  ExpectLeftOut(page, c.leftOut);
  ASSERT_TRUE(run.Click(page, L"Next")) << run.Describe();

  ASSERT_TRUE(run.Follow({{c.ownPage, {}}})) << run.Trouble();
  page = run.LastPage().window;
  ExpectTexts(page, c.own, run);
  ExpectLeftOut(page, c.leftOut);
  for (const std::wstring& choice : c.choices) {
    ControlInfo button;
    EXPECT_TRUE(testsupport::FindControl(page, choice, button) && button.visible)
        << "no choice \"" << Utf8(choice) << "\"\n" << run.Describe();
  }
  if (c.combo != nullptr) {
    const ControlInfo combo = e2etest::ProjectControl(page, c.combo);
    ASSERT_NE(combo.window, nullptr) << run.Describe();
    EXPECT_EQ(testsupport::ListItems(combo.window), c.comboItems);
  }
  const std::wstring log = bundle.LogText();
  for (const std::vector<std::wstring>& fragments : c.reported) {
    std::string named;
    for (const std::wstring& fragment : fragments) named += " \"" + Utf8(fragment) + "\"";
    EXPECT_TRUE(Reported(log, fragments)) << "no reported log line names" << named << "\n" << run.Describe();
  }
}

const std::wstring kProduct = ProjectBundle::kProductName;

INSTANTIATE_TEST_SUITE_P(
    Styles, ProjectSets,
    ::testing::Values(
        // WiX v3: the dialogs come through <?include Dialogs.wxi?>, their
        // texts are <?define?>d, the edition is the build's -d value, and an
        // <?if?> leaves the licence key out of this edition.
        ProjectSetCase{"V3IncludedDialogsAndDefinedTexts",
                       Files(L"v3include", {L"SetupUI.wxs"}, {}, {{L"Edition", L"Community Edition"}}),
                       {{L"Title", L"Welcome to Orbit Desk"},
                        {L"Description", L"This wizard installs Orbit Desk Community Edition on your computer."}},
                       L"EditionDlg",
                       {{L"Title", L"Community Edition"},
                        {L"Description", kProduct + L" installs as the Community Edition."}},
                       {},
                       nullptr,
                       {},
                       {L"LicenseKeyLabel", L"LicenseKeyEdit"},
                       {}},
        // Current schema, .wxl strings in Value attributes, a <Text Value>
        // child, and a Hyperlink the wizard has no control for.
        ProjectSetCase{"CurrentSchemaWithAHyperlink",
                       Files(L"hyperlink", {L"ProjectUI.wxs"}, {L"ProjectUI.en-us.wxl"}),
                       {{L"Title", L"Welcome to " + kProduct},
                        {L"Description", L"Release notes and help are on the project's web site."}},
                       L"ReadyDlg",
                       {{L"Title", L"Ready to install"}, {L"Description", kProduct + L" is ready to be installed."}},
                       {},
                       nullptr,
                       {},
                       {L"ProjectLink"},
                       {{L"ProjectLink", L"Hyperlink"}}},
        // The radio buttons and combo items live under a UI element of
        // another file, named before the dialog's.
        ProjectSetCase{"ListItemsInAnotherFile",
                       Files(L"splitlists", {L"Lists.wxs", L"Dialogs.wxs"}),
                       {{L"Title", L"Welcome to " + kProduct},
                        {L"Description", L"You choose how much to install on the next page."}},
                       L"SetupTypeDlg",
                       {{L"Title", L"Setup type"}, {L"EngineLabel", L"&Database engine:"}},
                       {L"Typical: the program and its help", L"Complete: everything, samples included",
                        L"Minimal: the program only"},
                       L"EngineCombo",
                       {L"SQLite (built in)", L"PostgreSQL server", L"Microsoft SQL Server"},
                       {},
                       {}},
        // A byte-order mark and no XML declaration; {&Style} tags; [\[] and
        // [\]] escapes; letters beyond ASCII.
        ProjectSetCase{"ByteOrderMarkStyleTagsAndEscapes",
                       Files(L"bom", {L"CafeUI.wxs"}),
                       {{L"Title", L"Welcome to Caf\u00e9 Menu"},
                        {L"Description", L"Press [Next] to choose where the menus are kept."}},
                       L"MenusDlg",
                       {{L"Title", L"Menus"},
                        {L"Description", L"Menus are kept in [AppData]\\Caf\u00e9 Menu \u2013 one file per day."}},
                       {},
                       nullptr,
                       {},
                       {},
                       {}},
        // The title's style arrives through a property: "[DlgTitleFont]Title".
        ProjectSetCase{"TextStyleThroughAProperty",
                       Files(L"fontproperty", {L"ClassicUI.wxs"}),
                       {{L"Title", L"Welcome to the " + kProduct + L" Installation Wizard"},
                        {L"Description", L"The Installation Wizard will install " + kProduct +
                                             L" on your computer. To continue, click Next."}},
                       L"SetupTypeDlg",
                       {{L"Title", L"Choose setup type."},
                        {L"Description", L"Choose the setup type that best suits your needs."}},
                       {},
                       nullptr,
                       {},
                       {},
                       {}},
        // Current schema with mistakes: a show condition that does not
        // parse, an unknown element inside a control, an unknown control
        // type. The page shows without what could not be read; the log says
        // what that was.
        ProjectSetCase{"CurrentSchemaMistakes",
                       Files(L"badinput", {L"ServiceUI.wxs"}),
                       {{L"Title", L"Welcome to " + kProduct},
                        {L"Description", L"This wizard sets up the " + kProduct + L" service."},
                        {L"PortLabel", L"Service port:"}},
                       L"AccountDlg",
                       {{L"Title", L"Service account"}, {L"Description", L"The service runs as Local Service."}},
                       {},
                       nullptr,
                       {},
                       {L"StartMode"},
                       {{L"StartMode", L"SplitButton"}, {L"Tooltip"}, {L"((("}}}),
    [](const ::testing::TestParamInfo<ProjectSetCase>& info) { return std::string(info.param.label); });


// --- A file of a third namespace ----------------------------------------------

// A WiX 2.0 page (tests/packages/projectui/wix2) named among the sound files
// of a current-schema project is not read as WiX: the log names it, and the
// run ends (every message box it shows answered) with nothing installed.
TEST(ProjectThirdNamespace, AFileInNeitherWixNamespaceIsRefusedByNameAndNothingIsInstalled) {
  e2etest::RemoveProjectProduct();
  ProjectLayout layout = Files(L"splitlists", {L"Lists.wxs", L"Dialogs.wxs"});
  layout.folders.push_back(L"wix2");
  layout.wixFiles.push_back(L"wix2\\LegacyUI.wxs");
  ProjectBundle bundle(L"thirdnamespace", layout);
  ASSERT_EQ(Utf8(bundle.Problem()), "");
  ProjectRun run(bundle);
  const std::vector<testsupport::WindowInfo> boxes =
      run.Driver().AnswerMessageBoxesUntilExit(run.Process().Handle(), ProjectRun::kFirstPageTimeoutMs);
  const testsupport::ProcessResult result = run.Process().Wait(ProjectRun::kStepTimeoutMs);
  std::string shown;
  for (const testsupport::WindowInfo& box : boxes) shown += "\"" + Utf8(box.title) + "\": " + Utf8(box.StaticText()) + "\n";
  ASSERT_FALSE(result.timedOut) << "Setup.exe did not end\n" << run.Describe();
  EXPECT_NE(result.exitCode, 0u) << shown << run.Describe();
  EXPECT_TRUE(Reported(bundle.LogText(), {L"ERROR:", L"LegacyUI.wxs", L"http://schemas.microsoft.com/wix/2003/01/wi"}))
      << run.Describe();
  EXPECT_FALSE(testsupport::IsWixSetProductInstalled(ProjectBundle::kProductCode));
  ::testing::Test::RecordProperty("MessageBoxes", shown.empty() ? "none" : shown);
  ::testing::Test::RecordProperty("ExitCode", std::to_string(result.exitCode));
}

}  // namespace
