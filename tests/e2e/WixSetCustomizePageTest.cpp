// The customize page of the standard WiX UI sets that show a feature tree
// (WixUI_FeatureTree and WixUI_Mondo, of both libraries), reached by clicks in
// the real Setup.exe: the package's features in the tree with the icons of
// their states, the selected feature's description and size beside it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FeatureWizardWalk.h"
#include "platform/StringUtil.h"
#include "support/WixSetBundle.h"
#include "support/WixSetTable.h"

namespace {

using featurewalk::Utf8;
using testsupport::TreeItemInfo;

struct CustomizeCase {
  const char* label;
  const char* set;
  std::vector<std::pair<const wchar_t*, std::vector<std::wstring>>> steps;  // up to the customize page
  testsupport::InLibraries in = testsupport::InLibraries::Both;
};

using CustomizePage = testsupport::WixSetTest<CustomizeCase>;

TEST_P(CustomizePage, ShowsThePackagesFeaturesWithTheIconsOfTheirStates) {
  const testsupport::WixUiSet& set = Set();
  const std::string shotName =
      std::string("customize_") + testsupport::WixUiLibraryLabel(set.library) + "_" + set.name;
  testsupport::WixSetBundle bundle(set, L"customize_" + platform::Utf8ToWide(set.name));
  ASSERT_EQ(Utf8(bundle.Problem()), "");

  featurewalk::WizardWalk walk(bundle.SetupExe(), bundle.Folder(), bundle.LogPath());
  DWORD timeout = featurewalk::kFirstPageTimeoutMs;
  for (const auto& [page, clicks] : Row().steps) {
    ASSERT_TRUE(walk.Page(page, clicks, timeout)) << walk.Trouble();
    timeout = featurewalk::kStepTimeoutMs;
  }
  testsupport::DialogWindow customize;
  ASSERT_TRUE(walk.Dialog(L"CustomizeDlg", customize)) << walk.Trouble();
  HWND tree = featurewalk::WizardWalk::Control(customize.window, L"Tree");
  ASSERT_NE(tree, nullptr) << walk.Describe();
  const std::vector<TreeItemInfo> items = featurewalk::WaitForTreeItems(tree);
  walk.Screenshot(platform::Utf8ToWide(shotName));

  // Program (expanded) with Documentation (installed by default) and Extras
  // (level 1000: left out): partly installed, local, not available.
  ASSERT_EQ(items.size(), 3u) << walk.Describe();
  const struct {
    const wchar_t* text;
    int level;
    int image;
  } expected[] = {{L"Program", 0, 0}, {L"Documentation", 1, 2}, {L"Extras", 1, 1}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(items[i].text, expected[i].text);
    EXPECT_EQ(items[i].level, expected[i].level) << Utf8(items[i].text);
    EXPECT_EQ(items[i].image, expected[i].image) << Utf8(items[i].text);
    EXPECT_EQ(items[i].selectedImage, expected[i].image) << Utf8(items[i].text);
  }
  EXPECT_TRUE(items[0].expanded);
  EXPECT_TRUE(items[0].selected);
  EXPECT_EQ(featurewalk::WizardWalk::Text(customize.window, L"ItemDescription"), L"The program files.");
  // The selected feature has a folder: its path and label show.
  HWND location = featurewalk::WizardWalk::Control(customize.window, L"Location");
  ASSERT_NE(location, nullptr);
  EXPECT_TRUE(::IsWindowVisible(location));
  EXPECT_NE(testsupport::ReadWindowText(location).find(L"SetupTestWixUI"), std::wstring::npos);

  // Another feature: its description replaces the first.
  ASSERT_TRUE(testsupport::SelectTreeItem(tree, items[1].item));
  EXPECT_TRUE(featurewalk::WaitFor(10000, [&]() {
    return featurewalk::WizardWalk::Text(customize.window, L"ItemDescription") == L"The user guide.";
  })) << Utf8(featurewalk::WizardWalk::Text(customize.window, L"ItemDescription"));
  walk.Screenshot(platform::Utf8ToWide(shotName) + L"_docs");

  ASSERT_TRUE(walk.Click(customize.window, L"Cancel"));
  testsupport::DialogWindow cancel;
  ASSERT_TRUE(walk.Dialog(L"CancelDlg", cancel)) << walk.Trouble();
  ASSERT_TRUE(walk.Click(cancel.window, L"Yes"));
  ASSERT_TRUE(walk.Page(L"UserExit", {L"Finish"})) << walk.Trouble();
  const testsupport::ProcessResult result = walk.Process().Wait(featurewalk::kStepTimeoutMs);
  EXPECT_FALSE(result.timedOut) << walk.Describe();
  EXPECT_FALSE(testsupport::IsWixSetProductInstalled(set.productCode));
}

INSTANTIATE_TEST_SUITE_P(
    WixSet, CustomizePage,
    ::testing::ValuesIn(testsupport::AcrossLibraries(std::vector<CustomizeCase>{
        // The current library's page is Mondo's, reached by its Custom button.
        {"FeatureTree", "FeatureTree",
         {{L"WelcomeDlg", {L"Next"}}, {L"LicenseAgreementDlg", {L"LicenseAcceptedCheckBox", L"Next"}}},
         testsupport::InLibraries::V3Only},
        {"Mondo", "Mondo",
         {{L"WelcomeDlg", {L"Next"}},
          {L"LicenseAgreementDlg", {L"LicenseAcceptedCheckBox", L"Next"}},
          {L"SetupTypeDlg", {L"CustomButton"}}}}})),
    testsupport::WixSetRowName<CustomizeCase>);

}  // namespace
