// The MSI manager on real main packages opened by the launchers: the captured
// first dialog, the property string and cache, texts with property
// references, the Feature and Control tables and feature costs.

#include <gtest/gtest.h>

#include <memory>

#include "PackageCodes.h"
#include "SetupManagerFixture.h"
#include "config/ExecutionType.h"
#include "msi/MSIManager.h"
#include "wix/WixDataManager.h"
#include "wix/WixFeature.h"

namespace enginetest {
namespace {

TEST_F(SetupManagerTest, WizardLaunchCapturesTheFirstDialogWithoutInstalling) {
  ASSERT_TRUE(LoadMainBundle("SetupMainUI", kMainUICode, SETUPEXECTYPE_INSTALLATION));
  // The first argument is the silent flag, as the CostingRoad cases show: false gives a wizard run
  // whose initializer pass shows dialogs until it reaches the first real page, then stops there.
  auto manager = MakeManager(false);
  // LaunchInitializer answers 1 when the pass succeeds and 0 when it fails.
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  EXPECT_EQ(manager->GetMSIManager()->GetFirstDialogName(), L"WelcomeDlg");
  // Close is disabled while PrepareDlg shows and enabled again before WelcomeDlg, after the
  // preparation page has ended.
  const std::vector<std::wstring> expected = {L"EnableCloseCommand(0)", L"ShowDialog(PrepareDlg)", L"EndCurrentDialog",
                                              L"EnableCloseCommand(1)", L"ShowDialog(WelcomeDlg)"};
  std::vector<std::wstring> calls;
  for (const std::wstring& line : dispatcher_.Log().Lines()) {
    // rfind(prefix, 0) == 0 is a starts-with test: only close, show and end calls are kept, so
    // other dispatcher calls cannot disturb the order compared below.
    if (line.rfind(L"EnableClose", 0) == 0 || line.rfind(L"ShowDialog", 0) == 0 || line == L"EndCurrentDialog") {
      calls.push_back(line);
    }
  }
  EXPECT_EQ(calls, expected);
  // The pass registers no product: an empty installed name means nothing was installed.
  EXPECT_TRUE(InstalledProductName(kMainUICode).empty());
  // The package's Control table answers the wizard's text question; the last match wins.
  EXPECT_EQ(manager->GetMSIManager()->GetControlText(L"next"), L"Next from the package");
  // A control the table lacks gives an empty text rather than a failure.
  EXPECT_EQ(manager->GetMSIManager()->GetControlText(L"NoSuchControl"), L"");
}

TEST_F(SetupManagerTest, TheExitPagesOfThePackagesSequenceAreReadAsItOpensAndOutliveItsHandles) {
  ASSERT_TRUE(LoadMainBundle("SetupMainUI", kMainUICode, SETUPEXECTYPE_INSTALLATION));
  auto manager = MakeManager(false);
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  CMSIManager& session = *manager->GetMSIManager();
  // Closing the handles first shows that the exit pages were read while the package was open and
  // kept in the manager.
  session.CloseHandles();
  EXPECT_EQ(session.GetPackageExitDialog(WixExitOutcome::kSuccess), L"SetupDoneDlg");
  EXPECT_EQ(session.GetPackageExitDialog(WixExitOutcome::kUserExit), L"SetupCancelledDlg");
  EXPECT_EQ(session.GetPackageExitDialog(WixExitOutcome::kError), L"SetupFailedDlg");
  // The initializer pass ended at the first page: none of them was shown then.
  for (const std::wstring& line : dispatcher_.Log().Lines()) {
    // Every logged line is checked against all three page names.
    for (const wchar_t* page : {L"SetupDoneDlg", L"SetupCancelledDlg", L"SetupFailedDlg"}) {
      EXPECT_EQ(line.find(page), std::wstring::npos) << line;
    }
  }
}

// A silent run (true) of a package without dialogs still succeeds, and each of the three outcomes
// gives an empty page name.
TEST_F(SetupManagerTest, APackageWhoseSequenceNamesNoExitPagesGivesNone) {
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION));
  auto manager = MakeManager(true);
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  for (WixExitOutcome outcome : {WixExitOutcome::kSuccess, WixExitOutcome::kUserExit, WixExitOutcome::kError}) {
    EXPECT_EQ(manager->GetMSIManager()->GetPackageExitDialog(outcome), L"");
  }
}

// The same package in a wizard run fails because no first dialog can be captured; both log lines
// record that, and nothing gets installed.
TEST_F(SetupManagerTest, WizardLaunchOfAPackageWithoutDialogsFailsWithoutInstalling) {
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION));
  auto manager = MakeManager(false);
  EXPECT_EQ(manager->LaunchInitializer(&dispatcher_), 0);
  EXPECT_TRUE(InstalledProductName(kMainCode).empty());
  const std::wstring log = log_->Text();
  EXPECT_NE(log.find(L"Unable to get the first dialog name from the initializer setup"), std::wstring::npos);
  EXPECT_NE(log.find(L"Failed to show the dialog sequence"), std::wstring::npos);
}

TEST_F(SetupManagerTest, PropertyStringCollectsPublicNamesAndTheCacheOutlivesTheHandles) {
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION));
  SetupStartData start;
  start.commandLineProperties[L"INSTALLDIR"] = InstallFolder();
  // A value with embedded quotes checks the quoting of the property string.
  start.commandLineProperties[L"GREETING"] = L"say \"hi\" now";
  auto manager = MakeManager(true, start);
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  CMSIManager& session = *manager->GetMSIManager();
  const std::wstring text = session.GetPropertyString();
  // Windows Installer's command-line syntax: a quote inside a value is doubled.
  EXPECT_NE(text.find(L"GREETING=\"say \"\"hi\"\" now\""), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"PUBLICPROP=\"public value\""), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"INSTALLDIR=\"" + InstallFolder() + L"\""), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"FOUNDVALUE=\"\""), std::wstring::npos) << text;  // from AppSearch
  // Names with lowercase letters are left out of the string, even when their values were read.
  EXPECT_EQ(text.find(L"privateProp"), std::wstring::npos) << text;
  EXPECT_EQ(text.find(L"lowerDir"), std::wstring::npos) << text;

  session.CloseHandles();
  // CloseHandles resets the package handle to 0, so later reads below can only come from the
  // cache.
  EXPECT_EQ(session.GetPackageHandle(), 0u);
  EXPECT_EQ(session.GetProperty(L"PUBLICPROP", false), L"public value");
  // privateProp is answered from the cache after the close, although the property string left it
  // out.
  EXPECT_EQ(session.GetProperty(L"privateProp", false), L"private value");  // read, not in the string
  EXPECT_EQ(session.GetProperty(L"lowerDir", false), L"");
  // A name never read before the close is not cached and gives an empty value.
  EXPECT_EQ(session.GetProperty(L"NEVERREAD", false), L"");
}

// One FormatText case: name becomes the gtest suffix, text is the input and expected is the text
// after formatting.
struct FormatCase {
  const char* name;
  const wchar_t* text;
  const wchar_t* expected;
};

class FormatTextTest : public SetupManagerTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTextTest, ReplacesReferencesAndEnds) {
  ::SetEnvironmentVariableW(L"SETUP_FORMAT_TEST", L"from the environment");
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION));
  auto manager = MakeManager(true);
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  // LOOP refers to itself; none of the listed texts names it, so it only has to leave them
  // unchanged.
  manager->GetMSIManager()->SetProperty(L"LOOP", L"again [LOOP]", false);
  std::wstring text = GetParam().text;
  // FormatText rewrites the string in place.
  manager->GetMSIManager()->FormatText(text);
  EXPECT_EQ(text, GetParam().expected);
}

// [\[] and [\]] give literal brackets that are not read again as a reference; a lone ] or an
// unclosed [ passes through unchanged; [%NAME] reads the environment, and an unknown name of
// either kind gives an empty text.
INSTANTIATE_TEST_SUITE_P(Texts, FormatTextTest,
                         ::testing::Values(FormatCase{"PublicAndPrivateProperty", L"[ProductName] uses [PUBLICPROP].",
                                                      L"Setup Test Bundle uses public value."},
                                           FormatCase{"NamesAreCaseSensitive", L"[productname] and [PRODUCTNAME]",
                                                      L"Setup Test Bundle and Setup Test Bundle"},
                                           FormatCase{"UnknownPropertyIsEmpty", L"gone:[NOSUCHPROPERTY].", L"gone:."},
                                           FormatCase{"LoneClosingBracket", L"a]b [PUBLICPROP]", L"a]b public value"},
                                           FormatCase{"UnclosedReference", L"open [PUBLICPROP", L"open [PUBLICPROP"},
                                           FormatCase{"EscapedBrackets", L"Press [\\[]Next[\\]] for [PUBLICPROP]",
                                                      L"Press [Next] for public value"},
                                           FormatCase{"EscapesNeverFormReferences", L"[\\[]PUBLICPROP[\\]]",
                                                      L"[PUBLICPROP]"},
                                           FormatCase{"EnvironmentVariable", L"[%SETUP_FORMAT_TEST] and [%NO_SUCH_VAR_X]",
                                                      L"from the environment and "}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// [LOOP] expands to a text that again contains [LOOP], so the call must end on its own; the result
// only has to keep "again".
TEST_F(FormatTextTest, SelfReferenceEnds) {
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION));
  auto manager = MakeManager(true);
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  manager->GetMSIManager()->SetProperty(L"LOOP", L"again [LOOP]", false);
  std::wstring text = L"[LOOP]";
  manager->GetMSIManager()->FormatText(text);
  EXPECT_NE(text.find(L"again"), std::wstring::npos);
}

// Each pass doubles the text: the passes alone would not stop it in time.
TEST_F(FormatTextTest, DoublingSelfReferenceIsCutAtTheLengthBound) {
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION));
  auto manager = MakeManager(true);
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  // Each pass turns every [TWICE] into two, so after n passes the text holds 2^n references and
  // grows past the length bound before any pass limit is reached.
  manager->GetMSIManager()->SetProperty(L"TWICE", L"[TWICE][TWICE]", false);
  std::wstring text = L"[TWICE]";
  manager->GetMSIManager()->FormatText(text);
  // The result is cut to exactly kMaxFormattedTextLength, and the warning, which states 65536
  // characters, is logged exactly once.
  EXPECT_EQ(text.size(), CMSIManager::kMaxFormattedTextLength);
  EXPECT_EQ(log_->Count(L"WARNING:\tThe text grew beyond 65536 characters while its property references were "
                        L"resolved; it is cut there."),
            1u);
}

TEST_F(SetupManagerTest, FeatureDisplayAndCostsComeFromThePackageAndTheBundle) {
  // Two EXE products with SpaceRequired 5 and 7 whose names differ only in case.
  const std::string tools = "<Product Sequence=\"2\" Type=\"EXE\" ProductName=\"Tool\" SpaceRequired=\"5\"/>"
                            "<Product Sequence=\"3\" Type=\"EXE\" ProductName=\"tool\" SpaceRequired=\"7\"/>";
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION, tools));
  CWixDataManager model(*record_);
  auto main = std::make_unique<CWixFeature>(L"Main");
  main->AddChild(std::make_unique<CWixFeature>(L"Extra"));
  CWixFeature* mainFeature = main.get();
  CWixFeature* extraFeature = main->GetChildren()[0].get();
  model.AddFeature(std::move(main));
  model.AddFeature(std::make_unique<CWixFeature>(L"NonFeature_Tool"));
  auto unknown = std::make_unique<CWixFeature>(L"NoSuchFeature");
  // A cost of -1 marks a feature as not yet costed; NoSuchFeature is absent from the package.
  unknown->SetCost(-1);
  CWixFeature* unknownFeature = unknown.get();
  model.AddFeature(std::move(unknown));
  mainFeature->SetCost(-1);
  extraFeature->SetCost(-1);
  auto manager = MakeManager(true);
  manager->GetMSIManager()->SetWixDataManager(&model);

  // No initializer pass has run yet, so the costing opens a package session of its own.
  ASSERT_TRUE(manager->GetMSIManager()->SetFeaturesCost());
  // Index 1 is NonFeature_Tool; 12582912 equals (5 + 7) × 1048576, the two tool products'
  // SpaceRequired values summed and scaled.
  EXPECT_EQ(model.GetFeatures()[1]->GetCost(), 12582912);
  // Windows Installer answered for the package's features (Wine reports 0
  // bytes for them); a feature the package lacks keeps no cost.
  EXPECT_GE(mainFeature->GetCost(), 0);
  EXPECT_GE(extraFeature->GetCost(), 0);
  // Package feature costs come back in whole multiples of 512.
  EXPECT_EQ(mainFeature->GetCost() % 512, 0);
  EXPECT_EQ(unknownFeature->GetCost(), -1);
  // The costing closed its package again.
  EXPECT_EQ(manager->GetMSIManager()->GetPackageHandle(), 0u);

  // Display modes and feature states are read from the session that the initializer pass opens.
  ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  ASSERT_TRUE(manager->GetMSIManager()->LoadFeatureDisplay(mainFeature));
  ASSERT_TRUE(manager->GetMSIManager()->LoadFeatureDisplay(extraFeature));
  EXPECT_EQ(mainFeature->GetDisplay(), L"expand");
  EXPECT_EQ(extraFeature->GetDisplay(), L"hidden");
  // -9 is outside the install states, so it shows that both outputs were written.
  int installed = -9, action = -9;
  ASSERT_TRUE(manager->GetMSIManager()->GetFeatureState(L"Main", installed, action));
  EXPECT_EQ(installed, INSTALLSTATE_ABSENT);
  EXPECT_EQ(action, INSTALLSTATE_LOCAL);
  // A feature the package lacks fails GetFeatureState.
  EXPECT_FALSE(manager->GetMSIManager()->GetFeatureState(L"NoSuchFeature", installed, action));
  EXPECT_TRUE(manager->GetMSIManager()->EvaluateCondition(L"PUBLICPROP = \"public value\""));
  const std::wstring log = log_->Text();
  // Only the feature missing from the package logs a failed cost call.
  EXPECT_NE(log.find(L"MsiGetFeatureCostStub API failed for feature, NoSuchFeature"), std::wstring::npos);
  EXPECT_EQ(log.find(L"MsiGetFeatureCostStub API failed for feature, Main"), std::wstring::npos);
  EXPECT_NE(log.find(L"Costing of features completed successfully."), std::wstring::npos);
  EXPECT_FALSE(manager->GetMSIManager()->EvaluateCondition(L"PUBLICPROP = \"other\""));
}

// Where the initializer pass's session is the run's only one, the costing
// waits for it: nothing is costed while the WiX sources are read, and the
// pass's package is costed right after the pass. Elsewhere it is costed at once.
struct CostingRoad {
  // name is the gtest suffix; costedAfterThePass marks the road where costing waits until the pass
  // has run.
  const char* name;
  bool silent;
  bool costedAfterThePass;
};

class CostingRoadTest : public SetupManagerTest, public ::testing::WithParamInterface<CostingRoad> {};

TEST_P(CostingRoadTest, CostsWhenTheRoadOpensThePackage) {
  ASSERT_TRUE(LoadMainBundle("SetupMainV1", kMainCode, SETUPEXECTYPE_INSTALLATION));
  CWixDataManager model(*record_);
  auto main = std::make_unique<CWixFeature>(L"Main");
  CWixFeature* mainFeature = main.get();
  mainFeature->SetCost(-1);
  model.AddFeature(std::move(main));
  SetupStartData start;
  start.commandLineProperties[L"INSTALLDIR"] = InstallFolder();
  auto manager = MakeManager(GetParam().silent, start);
  CMSIManager& session = *manager->GetMSIManager();
  session.SetWixDataManager(&model);

  // The package is opened ahead and waited for, and only then is costing asked for.
  session.OpenInitializerPackageAhead();
  session.WaitForInitializerPackage();
  ASSERT_TRUE(session.SetFeaturesCost());
  // On the silent road the cost stays -1 and nothing is logged as initiated; in the wizard road
  // the feature is costed at once.
  EXPECT_EQ(mainFeature->GetCost() == -1, GetParam().costedAfterThePass);
  EXPECT_EQ(log_->Text().find(L"Costing of features initiated.") == std::wstring::npos, GetParam().costedAfterThePass);

  if (GetParam().silent) {
    // Only the silent road costs during the pass, so only that road needs the pass run here.
    ASSERT_EQ(manager->LaunchInitializer(&dispatcher_), 1);
  }
  EXPECT_GE(mainFeature->GetCost(), 0);
  EXPECT_EQ(mainFeature->GetCost() % 512, 0);
  // The pass's session stays open for the run; a costing session of its own is closed again.
  EXPECT_EQ(session.GetPackageHandle() != 0, GetParam().costedAfterThePass);
  EXPECT_TRUE(InstalledProductName(kMainCode).empty());
}

INSTANTIATE_TEST_SUITE_P(Roads, CostingRoadTest,
                         ::testing::Values(CostingRoad{"SilentFirstInstallation", true, true},
                                           CostingRoad{"Wizard", false, false}),
                         [](const ::testing::TestParamInfo<CostingRoad>& info) {
                           // The case name becomes the test-name suffix.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace enginetest
