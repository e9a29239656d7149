/*
 * Reads the demo bundle's SetupConfig.xml into a config record, then loads one language's WiX
 * localization and parses the listed WiX sources plus the pre-install dialogs file into one model.
 * It then checks the result: nothing in the captured log reports a missing file or an error, the
 * named pages exist, and button texts, publishes, radio and list items, the feature tree and an
 * icon path are as expected. Each parameter pairs a LANGID with the two texts that change with it,
 * so the same checks run once per language. The record is parsed before the readers are built and
 * set up, and every parse comes before CompleteParse.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigTestSupport.h"
#include "config/IIconList.h"
#include "config/SetupConfigData.h"
#include "config/SetupConfigParser.h"
#include "support/TestPaths.h"
#include "ui/style/DialogUnitConverter.h"
#include "wix/WixDataManager.h"
#include "config/WixFileContainer.h"
#include "wix/WixLocalizationReader.h"
#include "wix/WixSourceReader.h"

// The demo bundle's wizard: its WiX sources and localization files, as the
// bundle's SetupConfig.xml lists them, read in each of its three languages.

namespace {

// One test parameter: the language to load and the localized texts expected for the Welcome page's
// Next button and for the plug-ins feature title.
struct DemoLanguage {
  LANGID id;
  const wchar_t* next;
  const wchar_t* pluginsFeature;
};
// Lets gtest name a failing parameter by its LANGID instead of printing the struct's raw bytes.
void PrintTo(const DemoLanguage& language, std::ostream* os) { *os << language.id; }

class WixDemoSources : public ::testing::TestWithParam<DemoLanguage> {};

TEST_P(WixDemoSources, ReadWholeWithEveryTextLocalized) {
  const std::wstring bundle = testsupport::SourceFolder() + L"examples\\demo\\";
  CSetupConfigData record;
  record.SetExecutionType(0);
  CSetupConfigParser config(record, record);
  // The config must parse before the readers are built; the record it fills gives the localization
  // reader its files and the container its list of sources.
  ASSERT_TRUE(config.StartParse(bundle + L"SetupData\\Configuration\\SetupConfig.xml"));
  record.SetSetupFolder(bundle);

  // The capture must be active before any reader runs, so that what they log ends up in the text
  // searched after parsing.
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  CWixLocalizationReader strings(record, record);
  // The language decides the texts checked later: Next's caption and the plug-ins feature title.
  ASSERT_TRUE(strings.LoadWixLocalization(GetParam().id));
  CDialogUnitConverter converter;
  CWixDataManager model(record);
  CWixSourceReader reader(record, record, model, converter);
  // The container gives the source paths from SetupConfig.xml relative to the bundle folder, so
  // each one is joined to the bundle path before parsing.
  CWixFileContainer* files = record.GetWixFileContainer();
  ASSERT_NE(files, nullptr);
  // The v3 pages, the current-schema user page, the features.
  ASSERT_EQ(files->Rewind(), 3);
  // An empty path ends the walk, so each listed file is parsed once after Rewind resets the
  // cursor.
  for (std::wstring file = files->GetNextPath(); !file.empty(); file = files->GetNextPath()) {
    // ParseWixFile reports success as 1.
    EXPECT_EQ(reader.ParseWixFile(bundle + file), 1);
  }
  // This file is read in addition to the listed ones, through the same reader, so its pages land
  // in the same model.
  EXPECT_EQ(reader.ParseWixFile(bundle + L"SetupData\\Wix\\PreInstallDialogs.wxs"), 1);
  // CompleteParse runs once, after the last file, so the work it finishes sees the dialogs of
  // every file.
  EXPECT_EQ(reader.CompleteParse(), 1);
  std::wstring text = log.Text();
  // The log is checked as well as the return codes: a parse can return 1 and still log a missing
  // file or an error.
  EXPECT_EQ(text.find(L"does not exist"), std::wstring::npos);
  EXPECT_EQ(text.find(L"ERROR"), std::wstring::npos);

  // The pages and pop-ups the wizard looks for by name.
  for (const wchar_t* id : {L"WelcomeDlg", L"LicenseAgreementDlg", L"CustomizeDlg", L"BrowseDlg", L"VerifyReadyDlg",
                            L"PrepareDlg", L"ProgressDlg", L"MaintenanceTypeDlg", L"ExitDlg", L"UserExitDlg",
                            L"FatalErrorDlg", L"CancelDlg", L"ErrorDlg", L"OutOfDiskDlg", L"CheckProcessDlg",
                            L"Language_Dlg", L"PreInstallDlg", L"Restart_Dlg", L"Restart_Main_Dlg",
                            L"Restart_Intermediate_Dlg", L"UserInfoDlg", L"MaintenanceWelcomeDlg"}) {
    // GetDialog returns null for an id the model lacks, so each name must resolve.
    EXPECT_NE(model.GetDialog(id), nullptr);
  }
  // Next's text comes from the loaded wxl, so it is compared with the parameter's value.
  EXPECT_EQ(model.GetDialog(L"WelcomeDlg")->FindControl(L"Next")->GetText(), GetParam().next);
  EXPECT_EQ(model.GetDialog(L"WelcomeDlg")->FindControl(L"Title")->GetTextStyle(), L"Studio_Font_Bigger");
  // The repair button's two publishes are checked in order: the first sets the install-mode
  // property, the second names the page that follows.
  const std::vector<WixPublish>& repair = model.GetDialog(L"MaintenanceTypeDlg")->FindControl(L"RepairButton")->GetPublishes();
  ASSERT_EQ(repair.size(), 2u);
  EXPECT_EQ(repair[0].event, L"[WixUI_InstallMode]");
  EXPECT_EQ(repair[1].argument, L"VerifyReadyDlg");
  EXPECT_EQ(model.GetDialog(L"PreInstallDlg")->FindControl(L"BrandGroup")->GetRadioButtons().size(), 2u);
  // The page that shows every control kind of the wizard walk.
  const CWixDialog* userInfo = model.GetDialog(L"UserInfoDlg");
  // Covers one control of each list-like kind: a radio group, a combo box's items and a list box's
  // items.
  EXPECT_EQ(userInfo->FindControl(L"SamplesGroup")->GetRadioButtons().size(), 2u);
  EXPECT_EQ(userInfo->FindControl(L"UnitsCombo")->GetItems().size(), 2u);
  EXPECT_EQ(userInfo->FindControl(L"TemplateList")->GetItems().size(), 3u);

  const auto& features = model.GetFeatures();
  ASSERT_EQ(features.size(), 3u);
  // at(1) throws if the first feature has fewer than two children, and that happens before the
  // size assertion on the next line can run.
  EXPECT_EQ(features[0]->GetChildren().at(1)->GetTitle(), GetParam().pluginsFeature);
  ASSERT_EQ(features[0]->GetChildren().size(), 3u);
  EXPECT_EQ(features[0]->GetChildren()[1]->GetChildren().size(), 2u);
  EXPECT_EQ(features[1]->GetNonFeatureProductName(), L"Halvorsk Studio Sample Projects");
  // Icon paths are kept relative to the bundle folder.
  EXPECT_EQ(record.GetIconList()->GetIconPath(L"Studio_Bmp_Banner"), L"SetupData\\Wix\\Binary\\Banner.bmp");
  // rfind from position 0 tests for a prefix: the localized page path must start with the bundle
  // folder.
  EXPECT_EQ(model.GetLocalizedText(L"HTMLPAGEPATHClickHere").rfind(bundle, 0), 0u);
}

// Three languages, each with its own Next caption and plug-ins title. The other texts checked
// above are the same in every language.
INSTANTIATE_TEST_SUITE_P(Languages, WixDemoSources,
                         ::testing::Values(DemoLanguage{1033, L"&Next", L"Plug-ins"},
                                           DemoLanguage{1031, L"&Weiter", L"Plug-Ins"},
                                           DemoLanguage{1036, L"&Suivant", L"Modules"}));

}  // namespace
