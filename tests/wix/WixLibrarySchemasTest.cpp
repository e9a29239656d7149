#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "WixLibrarySupport.h"
#include "support/WixSetBundle.h"
#include "wix/WixDialog.h"

// The WiX UI library in both schemas read whole: the current schema's copy
// gives the pages the v3 one gives, dialog by dialog and control by control,
// with the same texts and lists. Its events and conditions were revised by
// its authors (CheckTargetPath, MsiPrint, the Burn properties), so those are
// checked where they matter: the path through the pages.

namespace {

std::wstring Describe(const CWixControl& control) {
  std::wstring text = L"type " + std::to_wstring(control.GetType()) + L" text \"" + control.GetText() + L"\" style \"" +
                      control.GetTextStyle() + L"\" property " + control.GetProperty();
  for (const WixListItem& item : control.GetItems()) text += L" | item " + item.value + L" " + item.text;
  for (const WixRadioButton& radio : control.GetRadioButtons()) text += L" | radio " + radio.value + L" " + radio.text;
  return text;
}

// Every line on which the two models differ: "dialog/control: v3 ... / current ...".
std::vector<std::wstring> Differences(const wixtest::WixLibrary& v3, const wixtest::WixLibrary& current) {
  std::vector<std::wstring> differences;
  const std::vector<std::wstring> ids = v3.model.GetDialogIds();
  const std::vector<std::wstring> currentIds = current.model.GetDialogIds();
  std::set<std::wstring> all(ids.begin(), ids.end());
  all.insert(currentIds.begin(), currentIds.end());
  for (const std::wstring& id : all) {
    const CWixDialog* a = v3.model.GetDialog(id);
    const CWixDialog* b = current.model.GetDialog(id);
    if (a == nullptr || b == nullptr) {
      differences.push_back(id + (a == nullptr ? L": only in the current library" : L": only in the v3 library"));
      continue;
    }
    if (a->GetTitle() != b->GetTitle()) differences.push_back(id + L": title " + a->GetTitle() + L" / " + b->GetTitle());
    std::set<std::wstring> controls;
    for (const auto& control : a->GetControls()) controls.insert(control->GetId());
    for (const auto& control : b->GetControls()) controls.insert(control->GetId());
    for (const std::wstring& controlId : controls) {
      const CWixControl* x = a->FindControl(controlId);
      const CWixControl* y = b->FindControl(controlId);
      const std::wstring left = x == nullptr ? L"(none)" : Describe(*x);
      const std::wstring right = y == nullptr ? L"(none)" : Describe(*y);
      if (left != right) differences.push_back(id + L"/" + controlId + L": " + left + L" / " + right);
    }
  }
  return differences;
}

bool HasLibrary(const wchar_t* name) {
  const DWORD attributes = ::GetFileAttributesW(wixtest::WixUiFolder(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

class WixLibrarySchemas : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(WixLibrarySchemas, TheCurrentLibraryReadsIntoTheModelOfTheV3One) {
  SKIP_WITHOUT_WIXUI_LIBRARY();
  if (!HasLibrary(L"wixui4")) {
    const std::wstring folder = wixtest::WixUiFolder(L"wixui4");
    GTEST_SKIP() << "the current WiX UI library is not there: looked for " << std::string(folder.begin(), folder.end());
  }
  const std::wstring wxl = GetParam();
  auto v3 = wixtest::ReadLibrary(wixtest::WixUiFolder(L"wixui"), wxl, wixtest::LibraryFiles(wixtest::WixUiFolder(L"wixui"), true));
  auto current = wixtest::ReadLibrary(wixtest::WixUiFolder(L"wixui4"), wxl,
                                      wixtest::LibraryFiles(wixtest::WixUiFolder(L"wixui4"), true));
  EXPECT_TRUE(v3->failedFiles.empty());
  EXPECT_TRUE(current->failedFiles.empty());
  ASSERT_GT(current->model.GetDialogCount(), 20);
  EXPECT_EQ(current->model.GetDialogCount(), v3->model.GetDialogCount());
  const std::vector<std::wstring> differences = Differences(*v3, *current);
  std::wstring report;
  for (const std::wstring& line : differences) report += line + L"\n";
  EXPECT_TRUE(differences.empty()) << std::string(report.begin(), report.end());
}

// "event value if condition" of each event of a control, in the order they run.
std::vector<std::wstring> Events(const wixtest::WixLibrary& library, const wchar_t* dialog, const wchar_t* control) {
  std::vector<std::wstring> events;
  const CWixDialog* page = library.model.GetDialog(dialog);
  const CWixControl* found = page == nullptr ? nullptr : page->FindControl(control);
  if (found == nullptr) return {L"(no control)"};
  for (const WixPublish& publish : found->GetPublishes()) {
    events.push_back(publish.event + L" " + publish.argument + L" if " + publish.condition);
  }
  return events;
}

// WixUI_InstallDir of the current library, as a bundle of an x64 package
// lists it: the set's file and its pages. The set's per-platform events are
// those of x64, and the path-validating variant stays out unless referenced.
TEST(WixLibraryCurrentSchema, InstallDirSetTakesItsX64EventsAndTheLicenseGate) {
  SKIP_WITHOUT_WIXUI_LIBRARY();
  const std::wstring folder = wixtest::WixUiFolder(L"wixui4");
  if (!HasLibrary(L"wixui4")) GTEST_SKIP() << "the current WiX UI library is not there: looked for "
                                           << std::string(folder.begin(), folder.end());
  auto library = wixtest::ReadLibrary(folder, L"WixUI_en-us.wxl", wixtest::LibraryFiles(folder, false), true);
  auto set = wixtest::ReadLibrary(folder, L"WixUI_en-us.wxl",
                                  [&] {
                                    std::vector<std::wstring> files = wixtest::LibraryFiles(folder, false);
                                    files.push_back(L"WixUI_InstallDir.wxs");
                                    return files;
                                  }(),
                                  true);
  EXPECT_TRUE(set->failedFiles.empty());
  EXPECT_EQ(Events(*set, L"InstallDirDlg", L"Next"),
            (std::vector<std::wstring>{L"CheckTargetPath [WIXUI_INSTALLDIR] if ",
                                       L"SetTargetPath [WIXUI_INSTALLDIR] if ",
                                       L"NewDialog VerifyReadyDlg if "}));
  EXPECT_EQ(Events(*set, L"WelcomeDlg", L"Next"),
            (std::vector<std::wstring>{L"[WixUI_InstallMode] Update if Installed AND PATCH",
                                       L"NewDialog LicenseAgreementDlg if NOT Installed",
                                       L"NewDialog VerifyReadyDlg if Installed AND PATCH"}));
  const CWixControl* next = set->model.GetDialog(L"LicenseAgreementDlg")->FindControl(L"Next");
  ASSERT_NE(next, nullptr);
  std::vector<std::pair<int, std::wstring>> gate;
  for (const WixCondition& condition : next->GetConditions()) gate.emplace_back(condition.action, condition.condition);
  EXPECT_EQ(gate, (std::vector<std::pair<int, std::wstring>>{{kConditionDisable, L"LicenseAccepted <> \"1\""},
                                                             {kConditionEnable, L"LicenseAccepted = \"1\""}}));
  // The library's own WixVariable (virtual WixUICostingPopupOptOut = 1) is bound in the condition.
  EXPECT_EQ(Events(*set, L"LicenseAgreementDlg", L"Next").front(),
            L"SpawnWaitDialog WaitForCostingDlg if 1 OR CostingComplete = 1");
  // Without the set's file, the dialogs alone publish nothing for InstallDirDlg's Next.
  EXPECT_TRUE(Events(*library, L"InstallDirDlg", L"Next").empty());
}

INSTANTIATE_TEST_SUITE_P(Languages, WixLibrarySchemas, ::testing::Values(L"WixUI_en-us.wxl", L"WixUI_de-de.wxl"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           return std::wstring(info.param) == L"WixUI_en-us.wxl" ? std::string("English")
                                                                                  : std::string("German");
                         });

}  // namespace
