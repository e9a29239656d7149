// The exit pages a package names in its WiX sources (Show with OnExit in the
// InstallUISequence), where the schemas let authors put them, read into the
// model and forgotten with it; and through the source reader, as a bundle's
// files are read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/ConfigTestSupport.h"
#include "config/SetupConfigData.h"
#include "config/XmlTestFiles.h"
#include "support/TestPaths.h"
#include "ui/style/DialogUnitConverter.h"
#include "wix/WixDataManager.h"
#include "wix/WixSequenceReader.h"
#include "wix/WixSourceReader.h"
#include "xml/Parser.h"

namespace {

// Namespace of the older WiX schema; the place cases and the other tests write their sources in
// it, and Write puts it on the Wix root.
constexpr char kV3[] = "http://schemas.microsoft.com/wix/2006/wi";
// The current schema's namespace; its cases put the sequence under Package, under UI in Package,
// or under UI in Fragment.
constexpr char kV4[] = "http://wixtoolset.org/schemas/v4/wxs";

// The three page names the model holds after a read, gathered so a test compares them together; an
// end with no page named for it is an empty string.
struct ExitNames {
  std::wstring success;
  std::wstring userExit;
  std::wstring error;
};

class WixSequenceReaderTest : public ::testing::Test {
 protected:
  // Each test writes into its own scratch folder, removed again in TearDown, so the files do not
  // outlive the test.
  void SetUp() override { folder_ = testsupport::MakeScratchFolder(L"WixSequenceReader"); }
  void TearDown() override { testsupport::RemoveFolder(folder_); }

  // Numbers the files Sequence1.wxs, Sequence2.wxs and so on, so a test that reads twice keeps
  // both files, and wraps body in an XML declaration and a Wix root in the given namespace.
  std::wstring Write(const std::string& ns, const std::string& body) {
    return configtest::WriteXml(folder_, L"Sequence" + std::to_wstring(++files_) + L".wxs",
                                "<?xml version=\"1.0\" encoding=\"utf-8\"?><Wix xmlns=\"" + ns + "\">" + body +
                                    "</Wix>");
  }

  // Reads the document with the sequence reader alone; -1 when it cannot be loaded.
  int Read(const std::string& ns, const std::string& body) {
    CXmlNode root;
    std::wstring error;
    // A load failure gives -1, which no test expects, so a body that does not parse fails the
    // assertion instead of reading as zero ends.
    if (!CParser::LoadXmlFile(Write(ns, body), root, error)) return -1;
    // Reads into the fixture's model, so successive calls in one test add to the same exit names;
    // the returned count is what the tests compare.
    return ReadExitDialogs(root, model_);
  }

  // Asks the model for each outcome separately; an outcome that no page was named for comes back
  // empty.
  ExitNames Names() const {
    return ExitNames{model_.GetExitDialog(WixExitOutcome::kSuccess), model_.GetExitDialog(WixExitOutcome::kUserExit),
                     model_.GetExitDialog(WixExitOutcome::kError)};
  }

  std::wstring folder_;
  int files_ = 0;
  CSetupConfigData record_;
  // Declared after record_, so the record already exists when the model is built on it.
  CWixDataManager model_{record_};
};

struct PlaceCase {
  const char* name;
  const char* ns;
  const char* body;
};
// Lets gtest print a case by its name rather than by its raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class WixSequencePlaces : public WixSequenceReaderTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(WixSequencePlaces, FindsTheThreeEnds) {
  ASSERT_EQ(Read(GetParam().ns, GetParam().body), 3);
  const ExitNames names = Names();
  EXPECT_EQ(names.success, L"MyDoneDlg");
  EXPECT_EQ(names.userExit, L"MyCancelledDlg");
  EXPECT_EQ(names.error, L"MyFailedDlg");
}

// The same sequence in every place: WelcomeDlg has no OnExit and is no end, and the other three
// use the OnExit values success, cancel and error, hence the count of 3.
#define THREE_ENDS                                                                                  \
  "<InstallUISequence><Show Dialog=\"WelcomeDlg\" After=\"CostFinalize\">NOT Installed</Show>"     \
  "<Show Dialog=\"MyDoneDlg\" OnExit=\"success\"/><Show Dialog=\"MyCancelledDlg\" OnExit=\"cancel\"/>" \
  "<Show Dialog=\"MyFailedDlg\" OnExit=\"error\"/></InstallUISequence>"

// Seven places, four in the older schema and three in the current one; the name lambda makes each
// case's label its test name.
INSTANTIATE_TEST_SUITE_P(
    Places, WixSequencePlaces,
    ::testing::Values(PlaceCase{"V3Fragment", kV3, "<Fragment>" THREE_ENDS "</Fragment>"},
                      PlaceCase{"V3Product", kV3, "<Product Id=\"*\" Name=\"P\">" THREE_ENDS "</Product>"},
                      PlaceCase{"V3FragmentUI", kV3, "<Fragment><UI Id=\"Set\">" THREE_ENDS "</UI></Fragment>"},
                      PlaceCase{"V3ProductUI", kV3, "<Product Id=\"*\"><UI>" THREE_ENDS "</UI></Product>"},
                      PlaceCase{"V4Package", kV4, "<Package Name=\"P\">" THREE_ENDS "</Package>"},
                      PlaceCase{"V4PackageUI", kV4, "<Package Name=\"P\"><UI Id=\"Set\">" THREE_ENDS "</UI></Package>"},
                      PlaceCase{"V4Fragment", kV4, "<Fragment><UI>" THREE_ENDS "</UI></Fragment>"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(WixSequenceReaderTest, RowsWithoutAUsableExitAreLeftAndLogged) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // Zero because no row counts: two rows lack OnExit, suspend has no outcome, one Show names no
  // dialog, and the AdminUISequence row is not read.
  EXPECT_EQ(Read(kV3, "<Fragment><InstallUISequence>"
                      "<Show Dialog=\"WelcomeDlg\" After=\"CostFinalize\">NOT Installed</Show>"
                      "<Show Dialog=\"ResumeDlg\" After=\"WelcomeDlg\">Installed AND (RESUME OR Preselected)</Show>"
                      "<Show Dialog=\"SuspendedDlg\" OnExit=\"suspend\"/>"
                      "<Show OnExit=\"success\"/>"
                      "</InstallUISequence>"
                      // Another sequence's ends are not the wizard's.
                      "<AdminUISequence><Show Dialog=\"AdminDoneDlg\" OnExit=\"success\"/></AdminUISequence>"
                      "</Fragment>"),
            0);
  const ExitNames names = Names();
  EXPECT_EQ(names.success, L"");
  EXPECT_EQ(names.userExit, L"");
  EXPECT_EQ(names.error, L"");
  const std::wstring text = log.Text();
  EXPECT_NE(text.find(L"DEBUG:\t\tThe exit page SuspendedDlg is shown OnExit=\"suspend\""), std::wstring::npos) << text;
  EXPECT_NE(text.find(L"DEBUG:\t\tA Show element with OnExit=\"success\" names no dialog"), std::wstring::npos) << text;
}

TEST_F(WixSequenceReaderTest, TheFirstPageNamedForAnEndStaysAcrossFiles) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_EQ(Read(kV3, "<Fragment><InstallUISequence><Show Dialog=\"FirstDoneDlg\" OnExit=\"success\"/>"
                      "</InstallUISequence></Fragment>"),
            1);
  // The second file repeats FirstDoneDlg and names a different success page before it; the count
  // is 2 of its three rows.
  EXPECT_EQ(Read(kV3, "<Fragment><InstallUISequence><Show Dialog=\"SecondDoneDlg\" OnExit=\"success\"/>"
                      "<Show Dialog=\"FirstDoneDlg\" OnExit=\"success\"/>"
                      "<Show Dialog=\"OwnErrorDlg\" OnExit=\"error\"/></InstallUISequence></Fragment>"),
            2);
  // The success page from the earlier file stays, while the error end from the second file is
  // still taken.
  EXPECT_EQ(Names().success, L"FirstDoneDlg");
  EXPECT_EQ(Names().error, L"OwnErrorDlg");
  // Exactly one line: the conflicting SecondDoneDlg is logged, the repeat of the same name is not.
  EXPECT_EQ(log.Count(L"The sources name the exit page SecondDoneDlg where they already named FirstDoneDlg"), 1u);
}

TEST_F(WixSequenceReaderTest, TheSourceReaderReadsThemAndClearingTheModelForgetsThem) {
  CDialogUnitConverter converter;
  converter.SetFactors(1.0, 1.0, 1.0);
  // The reader is given the fixture's record, in both of its roles, and the fixture's model, so
  // dialogs and exit pages land where GetDialog and GetExitDialog look.
  CWixSourceReader reader(record_, record_, model_, converter);
  const std::wstring path =
      Write(kV3, "<Fragment><UI Id=\"Set\"><Dialog Id=\"ProjectFinishedDlg\" Width=\"370\" Height=\"270\"/></UI>"
                 "<InstallUISequence><Show Dialog=\"ProjectFinishedDlg\" OnExit=\"success\"/></InstallUISequence>"
                 "</Fragment>");
  // One file holds both the dialog and the sequence naming it; 1 is the reader's count for a file
  // read without failure.
  ASSERT_EQ(reader.ParseWixFile(path), 1);
  EXPECT_NE(model_.GetDialog(L"ProjectFinishedDlg"), nullptr);
  EXPECT_EQ(model_.GetExitDialog(WixExitOutcome::kSuccess), L"ProjectFinishedDlg");
  // Clear empties the exit names as well as the dialogs.
  model_.Clear();
  EXPECT_EQ(model_.GetExitDialog(WixExitOutcome::kSuccess), L"");
  // Read again after a clear (a language change), the name is there once more.
  ASSERT_EQ(reader.ParseWixFile(path), 1);
  EXPECT_EQ(model_.GetExitDialog(WixExitOutcome::kSuccess), L"ProjectFinishedDlg");
}

TEST(WixExitOutcomes, FollowWindowsInstallersNumbersAndWixsNames) {
  WixExitOutcome outcome = WixExitOutcome::kError;
  // -1, -2 and -3 are Windows Installer's sequence numbers for the success, user-exit and error
  // pages.
  ASSERT_TRUE(WixExitOutcomeFromSequence(-1, outcome));
  EXPECT_EQ(outcome, WixExitOutcome::kSuccess);
  ASSERT_TRUE(WixExitOutcomeFromSequence(-2, outcome));
  EXPECT_EQ(outcome, WixExitOutcome::kUserExit);
  ASSERT_TRUE(WixExitOutcomeFromSequence(-3, outcome));
  EXPECT_EQ(outcome, WixExitOutcome::kError);
  // Every other number tried, 0 and positive ones included, gives false.
  for (int other : {-4, 0, 1, 1230}) EXPECT_FALSE(WixExitOutcomeFromSequence(other, outcome)) << other;
  ASSERT_TRUE(WixExitOutcomeFromOnExit(L"cancel", outcome));
  EXPECT_EQ(outcome, WixExitOutcome::kUserExit);
  // WiX writes the values in small letters only.
  EXPECT_FALSE(WixExitOutcomeFromOnExit(L"Success", outcome));
  EXPECT_FALSE(WixExitOutcomeFromOnExit(L"suspend", outcome));
}

}  // namespace
