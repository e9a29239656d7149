// Which page ends the wizard for a run's result: the known names first, then
// the page the sources name for that end, then the one the package's own
// sequence names; only a page the sources hold counts. And which pages are
// exit pages (where Cancel and the page's buttons end the wizard).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/SetupConfigData.h"
#include "features/ScriptedMsiManager.h"
#include "ui/host/ExitPages.h"
#include "wix/WixDataManager.h"
#include "wix/WixDialog.h"

namespace {

class ExitPagesTest : public ::testing::Test {
 protected:
  void Hold(std::initializer_list<const wchar_t*> ids) {
    for (const wchar_t* id : ids) ASSERT_TRUE(model_.AddDialog(std::make_unique<CWixDialog>(id)));
  }
  [[nodiscard]] ui::CExitPages Pages() const { return ui::CExitPages(model_, &msi_); }

  CSetupConfigData record_;
  CWixDataManager model_{record_};
  featuretest::ScriptedMsiManager msi_;
};

struct StatusCase {
  int status;
  const wchar_t* page;
};

TEST_F(ExitPagesTest, KnownNamesComeFirstThenTheSourcesThenThePackage) {
  Hold({L"ProjectDoneDlg", L"PackageDoneDlg", L"ProjectCancelledDlg", L"PackageFailedDlg"});
  ASSERT_TRUE(model_.SetExitDialog(WixExitOutcome::kSuccess, L"ProjectDoneDlg"));
  ASSERT_TRUE(model_.SetExitDialog(WixExitOutcome::kUserExit, L"ProjectCancelledDlg"));
  msi_.exitDialogs[WixExitOutcome::kSuccess] = L"PackageDoneDlg";
  msi_.exitDialogs[WixExitOutcome::kUserExit] = L"PackageCancelledDlg";  // not in the sources
  msi_.exitDialogs[WixExitOutcome::kError] = L"PackageFailedDlg";
  // 3: a run that went on past a failed product ends where a success ends.
  for (const StatusCase& c : {StatusCase{0, L"ProjectDoneDlg"}, StatusCase{3, L"ProjectDoneDlg"},
                              StatusCase{1, L"ProjectCancelledDlg"}, StatusCase{4, L"ProjectCancelledDlg"},
                              StatusCase{2, L"PackageFailedDlg"}}) {
    EXPECT_EQ(Pages().PageFor(c.status), c.page) << c.status;
  }
  Hold({L"ExitDialog", L"UserExitDlg", L"FatalError"});
  for (const StatusCase& c : {StatusCase{0, L"ExitDialog"}, StatusCase{3, L"ExitDialog"},
                              StatusCase{1, L"UserExitDlg"}, StatusCase{2, L"FatalError"}}) {
    EXPECT_EQ(Pages().PageFor(c.status), c.page) << c.status;
  }
}

TEST_F(ExitPagesTest, APageNamedButNotHeldIsNoPage) {
  Hold({L"WelcomeDlg"});
  ASSERT_TRUE(model_.SetExitDialog(WixExitOutcome::kSuccess, L"MissingDoneDlg"));
  msi_.exitDialogs[WixExitOutcome::kSuccess] = L"AlsoMissingDlg";
  EXPECT_EQ(Pages().PageFor(0), L"");
  EXPECT_EQ(Pages().PageFor(1), L"");
  // Without a session only the sources count.
  Hold({L"MissingDoneDlg"});
  EXPECT_EQ(ui::CExitPages(model_, nullptr).PageFor(0), L"MissingDoneDlg");
}

TEST_F(ExitPagesTest, ExitPagesAreTheKnownNamesInAnyCaseAndTheNamedOnes) {
  ASSERT_TRUE(model_.SetExitDialog(WixExitOutcome::kError, L"ProjectFailedDlg"));
  msi_.exitDialogs[WixExitOutcome::kSuccess] = L"PackageDoneDlg";
  for (const wchar_t* id : {L"ExitDlg", L"exitdialog", L"USEREXIT", L"UserExitDlg", L"FatalErrorDlg", L"FatalError",
                            L"ExitFailedDlg", L"ProjectFailedDlg", L"PackageDoneDlg"}) {
    EXPECT_TRUE(Pages().IsExitPage(id)) << id;
  }
  for (const wchar_t* id : {L"WelcomeDlg", L"CancelDlg", L"projectfaileddlg", L""}) {
    EXPECT_FALSE(Pages().IsExitPage(id)) << id;
  }
  model_.Clear();
  EXPECT_FALSE(Pages().IsExitPage(L"ProjectFailedDlg"));
}

}  // namespace
