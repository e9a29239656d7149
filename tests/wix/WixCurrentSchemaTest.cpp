/*
 * Writes WiX source documents into a scratch folder, reads each with CWixSourceReader into a
 * CWixDataManager, and checks the dialogs, controls, conditions, publish events, lists and
 * features that land in the model. Each test calls Read once per file, in the order the files are
 * meant to be met, and then usually CompleteParse. Only after CompleteParse are Publish elements
 * written outside their dialog, lists authored in another file, overridden WiX variables and the
 * order of events across files checked. The parameterised suites feed one layout in several
 * spellings (two schemas, several roots, three foreign kinds, several platforms) and expect the
 * same model or the same refusal from each.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ConfigTestSupport.h"
#include "config/SetupConfigData.h"
#include "config/XmlTestFiles.h"
#include "support/TestPaths.h"
#include "ui/style/DialogUnitConverter.h"
#include "wix/WixDataManager.h"
#include "wix/WixSourceReader.h"

// The current WiX schema read beside the v3 one: the same model from either,
// and files of any other kind refused by name.

namespace {

// The two root namespaces that are read as WiX; the foreign cases show that a root in any other
// namespace, or in none, is refused.
constexpr char kV3[] = "http://schemas.microsoft.com/wix/2006/wi";
constexpr char kCurrent[] = "http://wixtoolset.org/schemas/v4/wxs";

// Wraps body in an XML declaration and a root element whose default namespace is ns. It also
// declares the ui prefix, so package sources can carry a ui:WixUI reference. The root is Wix
// unless a case asks for another, such as Include.
std::string Document(const char* ns, const std::string& body, const char* root = "Wix") {
  return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><") + root + " xmlns=\"" + ns +
         "\" xmlns:ui=\"http://wixtoolset.org/schemas/v4/wxs/ui\">" + body + "</" + root + ">";
}

// A push button at 1,1, 56 by 17, with extra written inside the start tag. With no children the
// element closes itself; otherwise the children go between the tags, so a test can nest Text,
// Publish or Condition elements inside the button.
std::string Button(const char* id, const std::string& extra, const std::string& children = "") {
  return std::string("<Control Id=\"") + id + "\" Type=\"PushButton\" X=\"1\" Y=\"1\" Width=\"56\" Height=\"17\" " +
         extra + (children.empty() ? "/>" : ">" + children + "</Control>");
}

class WixCurrentSchemaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder(L"WixCurrentSchema");
    converter_.SetFactors(1.0, 1.0, 1.0);
    reader_ = std::make_unique<CWixSourceReader>(record_, record_, model_, converter_);
  }
  void TearDown() override { testsupport::RemoveFolder(folder_); }

  // Returns ParseWixFile's result for the file just written. The tests expect 1 for a WiX source
  // and 0 for a refused one.
  int Read(const wchar_t* name, const std::string& document) {
    return reader_->ParseWixFile(configtest::WriteXml(folder_, name, document));
  }
  // Gives nullptr when either the dialog or the control is missing, so callers can ASSERT_NE
  // before dereferencing.
  const CWixControl* Control(const wchar_t* dialog, const wchar_t* control) const {
    const CWixDialog* found = model_.GetDialog(dialog);
    return found == nullptr ? nullptr : found->FindControl(control);
  }
  // "event value if condition", one per publish, in the order they run.
  std::vector<std::wstring> Events(const wchar_t* dialog, const wchar_t* control) const {
    // A missing control gives an empty list rather than a failure, so an EXPECT_EQ against the
    // expected events reports the gap. A publish with no condition still ends in "if ", and a
    // property publish has the event "[WixUI_Seen]" with the value as its argument.
    std::vector<std::wstring> events;
    if (const CWixControl* found = Control(dialog, control)) {
      for (const WixPublish& publish : found->GetPublishes()) {
        events.push_back(publish.event + L" " + publish.argument + L" if " + publish.condition);
      }
    }
    return events;
  }

  std::wstring folder_;
  CSetupConfigData record_;
  CDialogUnitConverter converter_;
  // model_ is built from record_, so it has to be declared after record_. Members are initialised
  // in the order they are declared.
  CWixDataManager model_{record_};
  std::unique_ptr<CWixSourceReader> reader_;
};

// The licence page as each schema writes it: the same events and conditions.
struct SchemaCase {
  const char* label;
  const char* ns;
  std::string next;     // the Next button with its conditions and events
  std::string outside;  // Publish elements under UI
};
void PrintTo(const SchemaCase& c, std::ostream* os) { *os << c.label; }

class WixSchemaPage : public WixCurrentSchemaTest, public ::testing::WithParamInterface<SchemaCase> {};

// One file holds the page. The Next button's own publish is written inside the Control, and the
// NewDialog and property publishes are written under UI. CompleteParse has to join them to the
// button. The expected order is the button's own SpawnWaitDialog, then the NewDialog with no
// Order, then the property publish with Order 2.
TEST_P(WixSchemaPage, ReadsConditionsAndEventsIntoTheSameModel) {
  const SchemaCase& c = GetParam();
  ASSERT_EQ(Read(L"License.wxs",
                 Document(c.ns, "<Fragment><UI><Dialog Id=\"LicenseAgreementDlg\" Width=\"370\" Height=\"270\">" +
                                    c.next + "</Dialog>" + c.outside + "</UI></Fragment>")),
            1);
  EXPECT_EQ(reader_->CompleteParse(), 2);
  const CWixControl* next = Control(L"LicenseAgreementDlg", L"Next");
  ASSERT_NE(next, nullptr);
  // Both schemas have to give the conditions in the same order, disable before enable. In the v3
  // case that is the order of the Condition elements, and in the current case the order of the
  // attributes.
  ASSERT_EQ(next->GetConditions().size(), 2u);
  EXPECT_EQ(next->GetConditions()[0].action, kConditionDisable);
  EXPECT_EQ(next->GetConditions()[0].condition, L"LicenseAccepted <> \"1\"");
  EXPECT_EQ(next->GetConditions()[1].action, kConditionEnable);
  EXPECT_EQ(next->GetConditions()[1].condition, L"LicenseAccepted = \"1\"");
  EXPECT_EQ(Events(L"LicenseAgreementDlg", L"Next"),
            (std::vector<std::wstring>{L"SpawnWaitDialog WaitForCostingDlg if CostingComplete = 1",
                                       L"NewDialog InstallDirDlg if LicenseAccepted = \"1\"",
                                       L"[WixUI_Seen] 1 if "}));
  // v3 takes the label from the Text element's content and the current schema from its Value
  // attribute; both decode &amp; to the single & of the access key.
  EXPECT_EQ(next->GetText(), L"&Next");
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, WixSchemaPage,
    ::testing::Values(
        SchemaCase{"V3", kV3,
                   Button("Next", "Default=\"yes\"",
                          "<Text>&amp;Next</Text>"
                          "<Publish Event=\"SpawnWaitDialog\" Value=\"WaitForCostingDlg\">CostingComplete = 1</Publish>"
                          "<Condition Action=\"disable\">LicenseAccepted &lt;&gt; \"1\"</Condition>"
                          "<Condition Action=\"enable\">LicenseAccepted = \"1\"</Condition>"),
                   "<Publish Dialog=\"LicenseAgreementDlg\" Control=\"Next\" Event=\"NewDialog\" Value=\"InstallDirDlg\">"
                   "LicenseAccepted = \"1\"</Publish>"
                   "<Publish Dialog=\"LicenseAgreementDlg\" Control=\"Next\" Property=\"WixUI_Seen\" Value=\"1\" "
                   "Order=\"2\"/>"},
        SchemaCase{"Current", kCurrent,
                   Button("Next",
                          "Default=\"yes\" DisableCondition=\"LicenseAccepted &lt;&gt; &quot;1&quot;\" "
                          "EnableCondition=\"LicenseAccepted = &quot;1&quot;\"",
                          "<Text Value=\"&amp;Next\"/>"
                          "<Publish Event=\"SpawnWaitDialog\" Value=\"WaitForCostingDlg\" "
                          "Condition=\"CostingComplete = 1\"/>"),
                   "<Publish Dialog=\"LicenseAgreementDlg\" Control=\"Next\" Event=\"NewDialog\" Value=\"InstallDirDlg\" "
                   "Condition=\"LicenseAccepted = &quot;1&quot;\"/>"
                   "<Publish Dialog=\"LicenseAgreementDlg\" Control=\"Next\" Property=\"WixUI_Seen\" Value=\"1\" "
                   "Order=\"2\"/>"}),
    [](const ::testing::TestParamInfo<SchemaCase>& info) { return std::string(info.param.label); });

// The five condition attributes of the current schema become five conditions, kept in attribute
// order, each with its own action.
TEST_F(WixCurrentSchemaTest, EveryControlConditionAttributeIsRead) {
  ASSERT_EQ(Read(L"Page.wxs", Document(kCurrent, "<Fragment><UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\">" +
                                                     Button("B", "ShowCondition=\"A\" HideCondition=\"B\" "
                                                                 "EnableCondition=\"C\" DisableCondition=\"D\" "
                                                                 "DefaultCondition=\"E\"") +
                                                     "</Dialog></UI></Fragment>")),
            1);
  const CWixControl* button = Control(L"D", L"B");
  ASSERT_NE(button, nullptr);
  std::vector<std::pair<int, std::wstring>> conditions;
  for (const WixCondition& condition : button->GetConditions()) conditions.emplace_back(condition.action, condition.condition);
  EXPECT_EQ(conditions, (std::vector<std::pair<int, std::wstring>>{{kConditionShow, L"A"},
                                                                    {kConditionHide, L"B"},
                                                                    {kConditionEnable, L"C"},
                                                                    {kConditionDisable, L"D"},
                                                                    {kConditionDefault, L"E"}}));
  // None of them is a style bit.
  EXPECT_EQ(button->GetAttributes(), wixbits::kVisible | wixbits::kEnabled);
}

// Where a page may be authored: under any of the roots the current schema has.
struct RootCase {
  const char* label;
  const char* root;
  const char* body;  // %s is the UI element
};
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.label; }

class WixSchemaRoot : public WixCurrentSchemaTest, public ::testing::WithParamInterface<RootCase> {};

TEST_P(WixSchemaRoot, FindsTheDialogsAndFeatures) {
  // The UI and Dialog Ids carry the access prefixes "file" and "public". The Publish names plain
  // MyDlg, and Control and Events look up MyDlg, so the reader has to strip the prefix for the
  // publish to reach the button.
  const std::string ui =
      "<UI Id=\"file MyUI\"><Dialog Id=\"public MyDlg\" Width=\"370\" Height=\"270\">" + Button("Next", "") +
      "</Dialog><Publish Dialog=\"MyDlg\" Control=\"Next\" Event=\"EndDialog\" Value=\"Return\"/></UI>"
      "<Feature Id=\"Main\" Title=\"Main\" Level=\"1\"/>";
  std::string body = GetParam().body;
  // Replaces the one %s in the case's body with the UI and Feature elements.
  body.replace(body.find("%s"), 2, ui);
  ASSERT_EQ(Read(L"Root.wxs", Document(kCurrent, body, GetParam().root)), 1);
  EXPECT_EQ(reader_->CompleteParse(), 1);
  // The Publish is written outside the dialog, so its event appears on the button only after
  // CompleteParse. It runs unconditionally, hence the empty "if ".
  EXPECT_EQ(Events(L"MyDlg", L"Next"), (std::vector<std::wstring>{L"EndDialog Return if "}));
  ASSERT_EQ(model_.GetFeatures().size(), 1u);
  EXPECT_EQ(model_.GetFeatures()[0]->GetId(), L"Main");
}

// Wix holds Package, Fragment or Product; Include holds a Fragment, or the UI and Feature elements
// directly. Every root has to give the same dialog, event and feature.
INSTANTIATE_TEST_SUITE_P(
    Roots, WixSchemaRoot,
    ::testing::Values(RootCase{"Package", "Wix", "<Package Name=\"P\" Version=\"1.0\" Manufacturer=\"M\">%s</Package>"},
                      RootCase{"Fragment", "Wix", "<Fragment>%s</Fragment>"},
                      RootCase{"Product", "Wix", "<Product Id=\"*\" Name=\"P\">%s</Product>"},
                      RootCase{"IncludeOfFragments", "Include", "<Fragment>%s</Fragment>"},
                      RootCase{"IncludeOfUi", "Include", "%s"}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.label); });

// A file of another kind is never read as if it were WiX.
struct ForeignCase {
  const char* label;
  std::string document;
  const wchar_t* root;
  const wchar_t* ns;
};
void PrintTo(const ForeignCase& c, std::ostream* os) { *os << c.label; }

class WixSchemaForeign : public WixCurrentSchemaTest, public ::testing::WithParamInterface<ForeignCase> {};

// A refused file returns 0, adds no dialog, and logs one error. The error gives the file's full
// path, its root element and its namespace, which is empty when the root has none.
TEST_P(WixSchemaForeign, IsRefusedNamingTheFileAndItsNamespace) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_EQ(Read(L"Foreign.wxs", GetParam().document), 0);
  EXPECT_EQ(model_.GetDialogCount(), 0);
  EXPECT_EQ(log.Count(std::wstring(L"ERROR:\t\tCWixSourceReader::ParseWixFile() - The Wix file ") + folder_ +
                      L"Foreign.wxs is not a WiX source: its root element " + GetParam().root + L" is in the namespace \"" +
                      GetParam().ns + L"\""),
            1u);
}

// A third namespace, a root without any namespace, and a localization document that is well formed
// but has a different root and namespace.
INSTANTIATE_TEST_SUITE_P(
    Kinds, WixSchemaForeign,
    ::testing::Values(
        ForeignCase{"ThirdNamespace",
                    Document("http://example.com/not-wix", "<Fragment><UI><Dialog Id=\"D\"/></UI></Fragment>"), L"Wix",
                    L"http://example.com/not-wix"},
        ForeignCase{"NoNamespace", "<Wix><Fragment><UI><Dialog Id=\"D\"/></UI></Fragment></Wix>", L"Wix", L""},
        ForeignCase{"Localization",
                    "<WixLocalization Culture=\"en-us\" xmlns=\"http://wixtoolset.org/schemas/v4/wxl\">"
                    "<String Id=\"A\" Value=\"a\"/></WixLocalization>",
                    L"WixLocalization", L"http://wixtoolset.org/schemas/v4/wxl"}),
    [](const ::testing::TestParamInfo<ForeignCase>& info) { return std::string(info.param.label); });

// The set's per-platform fragments (as <?foreach WIXUIARCH?> writes them):
// the package's platform and the <ui:WixUI> reference decide which count.
std::string PlatformFragments() {
  // For each of X86, X64 and A64 there are two fragments. The first adds NewDialog VerifyReadyDlg
  // (Order 4) to InstallDirDlg's Next. The second adds DoAction WixUIValidatePath_<arch> (Order
  // 1). The dialog itself is in one shared fragment at the end.
  std::string fragments;
  for (const char* arch : {"X86", "X64", "A64"}) {
    fragments += std::string("<Fragment><UI Id=\"WixUI_InstallDir_") + arch +
                 "\"><Publish Dialog=\"InstallDirDlg\" Control=\"Next\" Event=\"NewDialog\" Value=\"VerifyReadyDlg\" "
                 "Order=\"4\"/></UI></Fragment>";
    fragments += std::string("<Fragment><UI Id=\"WixUI_InstallDir_ExtendedPathValidation_") + arch +
                 "\"><Publish Dialog=\"InstallDirDlg\" Control=\"Next\" Event=\"DoAction\" Value=\"WixUIValidatePath_" +
                 arch + "\" Order=\"1\"/></UI></Fragment>";
  }
  return fragments +
         "<Fragment><UI Id=\"file WixUI_InstallDir\"><Dialog Id=\"InstallDirDlg\" Width=\"370\" Height=\"270\">" +
         Button("Next", "") + "</Dialog></UI></Fragment>";
}

struct PlatformCase {
  const char* label;
  bool x64;
  const char* reference;  // a package source's reference to the set, or none
  std::vector<std::wstring> events;
};
void PrintTo(const PlatformCase& c, std::ostream* os) { *os << c.label; }

class WixSchemaPlatform : public WixCurrentSchemaTest, public ::testing::WithParamInterface<PlatformCase> {};

// The platform is set before any file is read. The package file is added only when the case has a
// reference. Every case expects exactly one event, so only one of the six fragments counts each
// time. Without ExtendedPathValidation that is NewDialog VerifyReadyDlg, whatever the platform or
// reference. With it, only the DoAction for the package's platform counts, X64 when x64 is set and
// X86 otherwise, and the NewDialog fragment drops out.
TEST_P(WixSchemaPlatform, PicksTheFragmentOfThePackagesPlatformAndSet) {
  record_.SetPlatform(GetParam().x64);
  ASSERT_EQ(Read(L"Set.wxs", Document(kCurrent, PlatformFragments())), 1);
  if (*GetParam().reference != '\0') {
    ASSERT_EQ(Read(L"Package.wxs", Document(kCurrent, std::string("<Package Name=\"P\">") + GetParam().reference +
                                                          "</Package>")),
              1);
  }
  (void)reader_->CompleteParse();
  EXPECT_EQ(Events(L"InstallDirDlg", L"Next"), GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WixSchemaPlatform,
    ::testing::Values(
        PlatformCase{"X64WithoutReference", true, "", {L"NewDialog VerifyReadyDlg if "}},
        PlatformCase{"X86WithoutReference", false, "", {L"NewDialog VerifyReadyDlg if "}},
        PlatformCase{"X64Referenced", true, "<ui:WixUI Id=\"WixUI_InstallDir\" InstallDirectory=\"INSTALLFOLDER\"/>",
                     {L"NewDialog VerifyReadyDlg if "}},
        PlatformCase{"X64ExtendedPathValidation", true,
                     "<ui:WixUI Id=\"WixUI_InstallDir\" ExtendedPathValidation=\"yes\"/>",
                     {L"DoAction WixUIValidatePath_X64 if "}},
        PlatformCase{"X86ExtendedPathValidation", false,
                     "<ui:WixUI Id=\"WixUI_InstallDir\" ExtendedPathValidation=\"yes\"/>",
                     {L"DoAction WixUIValidatePath_X86 if "}}),
    [](const ::testing::TestParamInfo<PlatformCase>& info) { return std::string(info.param.label); });

TEST_F(WixCurrentSchemaTest, VirtualWixVariablesAreOverriddenAndBoundInConditions) {
  // The library declares the variable as virtual with the value 1, and the author's package
  // overrides it with 0. After CompleteParse the condition carries the override, so
  // !(wix.WixUICostingPopupOptOut) becomes 0 and the rest of the condition is left as written.
  ASSERT_EQ(Read(L"Library.wxs",
                 Document(kCurrent,
                          "<Fragment><WixVariable Id=\"virtual WixUICostingPopupOptOut\" Value=\"1\"/>"
                          "<UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\">" +
                              Button("Next", "",
                                     "<Publish Event=\"SpawnWaitDialog\" Value=\"WaitForCostingDlg\" "
                                     "Condition=\"!(wix.WixUICostingPopupOptOut) OR CostingComplete = 1\"/>") +
                              "</Dialog></UI></Fragment>")),
            1);
  ASSERT_EQ(Read(L"Author.wxs",
                 Document(kCurrent, "<Package Name=\"P\"><WixVariable Id=\"override WixUICostingPopupOptOut\" "
                                    "Value=\"0\"/></Package>")),
            1);
  (void)reader_->CompleteParse();
  EXPECT_EQ(Events(L"D", L"Next"),
            (std::vector<std::wstring>{L"SpawnWaitDialog WaitForCostingDlg if 0 OR CostingComplete = 1"}));
}

// Lists and radio buttons authored away from their dialog, even in another file.
TEST_F(WixCurrentSchemaTest, ListsReachTheirControlsFromAnyFile) {
  // Units, Mode and Pick name only a property; their items come from the second file and are
  // matched by Property. Inline carries its own RadioButtonGroup inside the control.
  ASSERT_EQ(Read(L"Page.wxs",
                 Document(kCurrent,
                          "<Fragment><UI><Dialog Id=\"Settings\" Width=\"370\" Height=\"270\">"
                          "<Control Id=\"Units\" Type=\"ComboBox\" Property=\"UNITS\" X=\"1\" Y=\"1\" Width=\"9\" "
                          "Height=\"9\"/>"
                          "<Control Id=\"Mode\" Type=\"RadioButtonGroup\" Property=\"MODE\" X=\"1\" Y=\"1\" Width=\"9\" "
                          "Height=\"9\"/>"
                          "<Control Id=\"Inline\" Type=\"RadioButtonGroup\" Property=\"INLINE\" X=\"1\" Y=\"1\" "
                          "Width=\"9\" Height=\"9\"><RadioButtonGroup Property=\"INLINE\"><RadioButton Value=\"a\" "
                          "Text=\"A\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\"/></RadioButtonGroup></Control>"
                          "<Control Id=\"Pick\" Type=\"ListBox\" Property=\"PICK\" X=\"1\" Y=\"1\" Width=\"9\" "
                          "Height=\"9\"/>"
                          "</Dialog></UI></Fragment>")),
            1);
  // The ComboBox, RadioButtonGroup and ListBox are written under a UI in another file, and the
  // lines below expect them on the controls that share their Property.
  ASSERT_EQ(Read(L"Lists.wxs",
                 Document(kCurrent,
                          "<Fragment><UI Id=\"Lists\"><ComboBox Property=\"UNITS\"><ListItem Value=\"m\" Text=\"Metric\"/>"
                          "<ListItem Value=\"i\" Text=\"Imperial\"/></ComboBox>"
                          "<RadioButtonGroup Property=\"MODE\"><RadioButton Value=\"1\" Text=\"Fast\" X=\"0\" Y=\"0\" "
                          "Width=\"9\" Height=\"9\"/><RadioButton Value=\"2\" Text=\"Safe\" X=\"0\" Y=\"10\" Width=\"9\" "
                          "Height=\"9\"/></RadioButtonGroup>"
                          "<ListBox Property=\"PICK\"><ListItem Value=\"x\" Text=\"X\"/></ListBox></UI></Fragment>")),
            1);
  (void)reader_->CompleteParse();
  const CWixControl* units = Control(L"Settings", L"Units");
  const CWixControl* mode = Control(L"Settings", L"Mode");
  const CWixControl* inlined = Control(L"Settings", L"Inline");
  const CWixControl* pick = Control(L"Settings", L"Pick");
  // All four controls have to exist before their items are read. Otherwise the dereferences below
  // would run on a null pointer.
  ASSERT_TRUE(units && mode && inlined && pick);
  ASSERT_EQ(units->GetItems().size(), 2u);
  EXPECT_EQ(units->GetItems()[1].text, L"Imperial");
  ASSERT_EQ(mode->GetRadioButtons().size(), 2u);
  EXPECT_EQ(mode->GetRadioButtons()[1].value, L"2");
  // The second radio button keeps its authored Y of 10 as its top, because the fixture's factors
  // are 1.0.
  EXPECT_EQ(mode->GetRadioButtons()[1].rect.top, 10);
  ASSERT_EQ(inlined->GetRadioButtons().size(), 1u);
  ASSERT_EQ(pick->GetItems().size(), 1u);
  EXPECT_EQ(pick->GetItems()[0].value, L"x");
}

// Several NewDialog events on one button run in Order, whoever authored them:
// a project's own page goes before the set's licence page.
TEST_F(WixCurrentSchemaTest, EventsOfOneButtonRunInOrderAcrossFiles) {
  // The set's Publish on WelcomeDlg's Next has no Order. The project's Publish, in a later file,
  // has Order 2.
  ASSERT_EQ(Read(L"Set.wxs",
                 Document(kCurrent, "<Fragment><UI Id=\"file WixUI_Set\"><Dialog Id=\"WelcomeDlg\" Width=\"370\" "
                                    "Height=\"270\">" +
                                        Button("Next", "") +
                                        "</Dialog><Publish Dialog=\"WelcomeDlg\" Control=\"Next\" Event=\"NewDialog\" "
                                        "Value=\"LicenseAgreementDlg\" Condition=\"NOT Installed\"/></UI></Fragment>")),
            1);
  ASSERT_EQ(Read(L"Project.wxs",
                 Document(kCurrent, "<Fragment><UI><Publish Dialog=\"WelcomeDlg\" Control=\"Next\" Event=\"NewDialog\" "
                                    "Value=\"SettingsDlg\" Condition=\"NOT Installed\" Order=\"2\"/></UI></Fragment>")),
            1);
  EXPECT_EQ(reader_->CompleteParse(), 2);
  // After CompleteParse the set's NewDialog LicenseAgreementDlg comes first and the project's
  // NewDialog SettingsDlg comes second, both keeping their NOT Installed condition.
  EXPECT_EQ(Events(L"WelcomeDlg", L"Next"),
            (std::vector<std::wstring>{L"NewDialog LicenseAgreementDlg if NOT Installed",
                                       L"NewDialog SettingsDlg if NOT Installed"}));
}

}  // namespace
