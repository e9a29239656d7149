/*
 * Tests the WiX source reader that fills the dialog model and the setup record from .wxs files.
 * Each test writes a body under a Wix root in the older schema to a scratch folder and calls
 * ParseWixFile, which returns 1 when the file is read and 0 when it fails. Values that a later
 * file may still supply, such as !(wix.X) variables, binary and text file paths, combo lists and
 * stand-alone Publish rows, settle in CompleteParse after the last file. The record carries
 * localizations, the binary path, the icon list and the setup folder; the model keeps dialogs,
 * features and localized texts; the converter scales control rectangles.
 */
#include <gtest/gtest.h>

#include <tuple>

#include <memory>
#include <string>

#include "config/ConfigTestSupport.h"
#include "config/IIconList.h"
#include "config/SetupConfigData.h"
#include "config/XmlTestFiles.h"
#include "platform/StringUtil.h"
#include "support/TestPaths.h"
#include "ui/style/DialogUnitConverter.h"
#include "wix/WixDataManager.h"
#include "config/WixLocalizationList.h"
#include "wix/WixLocalizationReader.h"
#include "wix/WixSourceReader.h"
#include "support/WixSetBundle.h"

namespace {

// Every source that Read writes opens with this declaration and a root in the older schema's
// namespace, and closes with kTail.
constexpr char kHead[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">";
constexpr char kTail[] = "</Wix>";

class WixSourceReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder(L"WixSourceReader");
    // The factors differ from axis to axis; the rectangle test compares against
    // converter_.ScaleRect, so it does not rest on fixed pixel values.
    converter_.SetFactors(4.0 / 6.0 * 4.0 / 3.0, 8.0 / 13.0 * 4.0 / 3.0, 4.0 / 3.0);
    // Sources write $(var.RC_BinaryPath); with this path, Banner.bmp under it becomes
    // SetupData\Wix\Binary\Banner.bmp.
    record_.SetRCBinaryPath(L"SetupData\\Wix\\Binary");
    // Two localizations the tests share: Title's {\Big} prefix is read as the text style Big with
    // the text Welcome, and Feature_Title reads as Core files.
    IWixLocalizationListForParser* strings = record_.GetOrCreateWixLocalizationList();
    (void)strings->AddLocalization(L"Title", L"{\\Big}Welcome");
    (void)strings->AddLocalization(L"Feature_Title", L"Core files");
    // The reader takes the binary path when it is made.
    reader_ = std::make_unique<CWixSourceReader>(record_, record_, model_, converter_);
  }
  void TearDown() override { testsupport::RemoveFolder(folder_); }

  // Writes a WiX source whose root holds `body` and reads it.
  int Read(const wchar_t* name, const std::string& body) {
    // Each call writes the file under the given name; reusing a name, as the variable test does
    // with Page.wxs, writes that file again.
    std::wstring path = configtest::WriteXml(folder_, name, std::string(kHead) + body + kTail);
    // Returns the reader's count for this one file, 1 or 0 in these tests.
    return reader_->ParseWixFile(path);
  }

  std::wstring folder_;
  CSetupConfigData record_;
  CDialogUnitConverter converter_;
  CWixDataManager model_{record_};
  // Built in SetUp once the record is set up; declared last, so it is destroyed before the model,
  // converter and record it was given.
  std::unique_ptr<CWixSourceReader> reader_;
};

TEST_F(WixSourceReaderTest, MissingOrMalformedFileFailsWithTheLoadError) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // A path that does not exist returns 0 with an opening error.
  EXPECT_EQ(reader_->ParseWixFile(folder_ + L"Missing.wxs"), 0);
  // The UI element is never closed, so loading fails and the parser's error names the file.
  std::wstring path = configtest::WriteXml(folder_, L"Broken.wxs", "<Wix><Fragment><UI></Fragment></Wix>");
  EXPECT_EQ(reader_->ParseWixFile(path), 0);
  EXPECT_EQ(log.Count(L"ERROR:\t\tThe WiX source " + folder_ + L"Missing.wxs could not be opened"), 1u);
  EXPECT_EQ(log.Count(L"Xml Parse Error information : File name: " + path), 1u);
  // Neither failure leaves a dialog behind.
  EXPECT_EQ(model_.GetDialogCount(), 0);
}

TEST_F(WixSourceReaderTest, AControlWithoutIdFailsTheFileAndLeavesNoHalfDialog) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // The second control of Bad has no Id, and that fails the whole file with 0.
  EXPECT_EQ(Read(L"Bad.wxs", "<Fragment><UI>"
                             "<Dialog Id=\"Good\" Width=\"370\" Height=\"270\"><Control Id=\"A\" "
                             "Type=\"Text\" X=\"1\" Y=\"1\" Width=\"9\" Height=\"9\"/></Dialog>"
                             "<Dialog Id=\"Bad\" Width=\"370\" Height=\"270\"><Control Id=\"Ok\" "
                             "Type=\"PushButton\" X=\"1\" Y=\"1\" Width=\"9\" Height=\"9\"/>"
                             "<Control Type=\"Text\" X=\"1\" Y=\"1\"/></Dialog></UI></Fragment>"),
            0);
  // Good, read before the failure, stays in the model; Bad is not added at all.
  EXPECT_NE(model_.GetDialog(L"Good"), nullptr);
  EXPECT_EQ(model_.GetDialog(L"Bad"), nullptr);
  EXPECT_EQ(log.Count(L"ERROR:\t\tParseControls method failed for the dialog Bad."), 1u);
  EXPECT_EQ(log.Count(L"A control of the dialog Bad has no Id."), 1u);
}

// One unknown control: its markup, and the type text that the warning quotes for it.
struct UnknownControlCase {
  const char* label;
  const char* control;
  const wchar_t* type;
};
void PrintTo(const UnknownControlCase& c, std::ostream* os) { *os << c.label; }

class WixSourceReaderUnknownControl : public WixSourceReaderTest,
                                      public ::testing::WithParamInterface<UnknownControlCase> {};

// A control this setup cannot show costs the page that control, never the wizard.
TEST_P(WixSourceReaderUnknownControl, IsLeftOutAndThePageKeepsTheRest) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // The unknown control sits between two known ones; the file still counts as read.
  EXPECT_EQ(Read(L"Page.wxs", std::string("<Fragment><UI><Dialog Id=\"Page\" Width=\"370\" Height=\"270\">"
                                           "<Control Id=\"Before\" Type=\"Text\" X=\"1\" Y=\"1\" Width=\"9\" "
                                           "Height=\"9\"/>") +
                                   GetParam().control +
                                   "<Control Id=\"After\" Type=\"PushButton\" X=\"1\" Y=\"1\" Width=\"9\" "
                                   "Height=\"9\"/></Dialog></UI></Fragment>"),
            1);
  const CWixDialog* page = model_.GetDialog(L"Page");
  ASSERT_NE(page, nullptr);
  // Only Before and After remain, in their authored order.
  ASSERT_EQ(page->GetControls().size(), 2u);
  EXPECT_EQ(page->GetControls()[0]->GetId(), L"Before");
  EXPECT_EQ(page->GetControls()[1]->GetId(), L"After");
  // The warning names the control Link, its dialog and its type, which is empty for the row with
  // no Type.
  EXPECT_EQ(log.Count(std::wstring(L"WARNING:\tCWixControlReader::ReadControl() - The control Link of the dialog Page "
                                   L"has the type \"") +
                      GetParam().type + L"\", which this setup cannot show; the page is shown without it."),
            1u);
  // Leaving the control out writes a warning and no ERROR line.
  EXPECT_EQ(log.Count(L"ERROR:"), 0u);
}

// Three ways to be unknown: a Hyperlink, a control with no Type at all, and a made-up type
// carrying a Publish child, whose event does not keep the control.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixSourceReaderUnknownControl,
    ::testing::Values(
        UnknownControlCase{"Hyperlink",
                           "<Control Id=\"Link\" Type=\"Hyperlink\" X=\"1\" Y=\"1\" Width=\"90\" Height=\"9\" "
                           "Text=\"&lt;a href=&quot;https://example.com&quot;&gt;Site&lt;/a&gt;\"/>",
                           L"Hyperlink"},
        UnknownControlCase{"NoType", "<Control Id=\"Link\" X=\"1\" Y=\"1\"/>", L""},
        UnknownControlCase{"WithEvents",
                           "<Control Id=\"Link\" Type=\"FutureControl\" X=\"1\" Y=\"1\">"
                           "<Publish Event=\"NewDialog\" Value=\"X\">1</Publish></Control>",
                           L"FutureControl"}),
    [](const ::testing::TestParamInfo<UnknownControlCase>& info) { return std::string(info.param.label); });

TEST_F(WixSourceReaderTest, DialogWithoutIdFailsTheFile) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // A Dialog without an Id fails the file with 0, and the log names the file.
  EXPECT_EQ(Read(L"NoId.wxs", "<Fragment><UI><Dialog Width=\"370\" Height=\"270\"/></UI></Fragment>"), 0);
  EXPECT_EQ(log.Count(L"A dialog without an Id in the Wix file " + folder_ + L"NoId.wxs"), 1u);
}

TEST_F(WixSourceReaderTest, TheFirstDefinitionOfADialogWinsAcrossFiles) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // Same is first read from a Product, titled First.
  EXPECT_EQ(Read(L"One.wxs", "<Product><UI><Dialog Id=\"Same\" Width=\"370\" Height=\"270\" Title=\"First\"/></UI></Product>"), 1);
  // The second Same is skipped with a debug line, yet its file still reads as 1.
  EXPECT_EQ(Read(L"Two.wxs",
                 "<Fragment><UI><Dialog Id=\"Same\" Width=\"100\" Height=\"100\" Title=\"Second\">"
                 "<Control Id=\"X\" Type=\"Nonsense\"/></Dialog></UI></Fragment>"),
            1);
  ASSERT_NE(model_.GetDialog(L"Same"), nullptr);
  EXPECT_EQ(model_.GetDialog(L"Same")->GetTitle(), L"First");
  // The duplicate adds no second dialog.
  EXPECT_EQ(model_.GetDialogCount(), 1);
  EXPECT_EQ(log.Count(L"DEBUG:\t\tDialog id Same already parsed and it is in the dialog list"), 1u);
  // The success message is matched exactly as the reader writes it.
  EXPECT_EQ(log.Count(L"Parsing of the  Wix File " + folder_ + L"Two.wxs completed Successfully."), 1u);
}

TEST_F(WixSourceReaderTest, BinariesGoToTheIconListWithTheBinaryPath) {
  // Three binaries: one through $(var.RC_BinaryPath), one with no SourceFile, and one with a plain
  // relative path that is kept as written.
  EXPECT_EQ(Read(L"Binaries.wxs",
                 "<Fragment><UI><Binary Id=\"Banner\" SourceFile=\"$(var.RC_BinaryPath)\\Banner.bmp\"/>"
                 "<Binary Id=\"NoSource\"/><Binary Id=\"Plain\" SourceFile=\"Images\\Plain.ico\"/></UI></Fragment>"),
            1);
  IIconList* icons = record_.GetIconList();
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->GetIconPath(L"Banner"), L"SetupData\\Wix\\Binary\\Banner.bmp");
  EXPECT_EQ(icons->GetIconPath(L"Plain"), L"Images\\Plain.ico");
  // A Binary without a SourceFile gets an empty path.
  EXPECT_EQ(icons->GetIconPath(L"NoSource"), L"");
}

// The library's Common.wxs keeps its binaries straight under Fragment.
TEST_F(WixSourceReaderTest, BinariesOutsideUiAreReadToo) {
  // Binaries directly under Fragment and under Product are read without a UI parent; the Product
  // one still takes the binary path.
  EXPECT_EQ(Read(L"Direct.wxs",
                 "<Fragment><Binary Id=\"Direct\" SourceFile=\"Images\\Direct.bmp\"/></Fragment>"
                 "<Product><Binary Id=\"Owned\" SourceFile=\"$(var.RC_BinaryPath)\\Owned.ico\"/></Product>"),
            1);
  IIconList* icons = record_.GetIconList();
  ASSERT_NE(icons, nullptr);
  EXPECT_EQ(icons->GetIconPath(L"Direct"), L"Images\\Direct.bmp");
  EXPECT_EQ(icons->GetIconPath(L"Owned"), L"SetupData\\Wix\\Binary\\Owned.ico");
}

// "<folder>" in a row stands for the scratch folder the sources are written to.
std::wstring InFolder(const wchar_t* text, const std::wstring& folder) {
  // Replaces each <folder> with the scratch folder, which already ends in a separator:
  // <folder>Texts\Abs.rtf becomes folder_ followed by Texts\Abs.rtf.
  std::wstring result = text;
  (void)platform::ReplaceAll(result, L"<folder>", folder);
  return result;
}
// The narrow overload widens the UTF-8 text, replaces, and narrows it back, so markup rows and
// path rows share one replacement.
std::string InFolder(const char* text, const std::wstring& folder) {
  return platform::WideToUtf8(InFolder(platform::Utf8ToWide(text).c_str(), folder));
}

struct BinaryRow {
  const char* label;
  const char* sourceFile;
  const char* laterFile;  // read after the binary's own file
  const wchar_t* path;    // in the icon list after the last file; "" when not added
};
void PrintTo(const BinaryRow& row, std::ostream* os) { *os << row.label; }

class WixSourceReaderBinaryPath : public WixSourceReaderTest, public ::testing::WithParamInterface<BinaryRow> {};

// Common.wxs holds the binary, Later.wxs may declare its variable, and CompleteParse binds the
// path only after both have been read.
TEST_P(WixSourceReaderBinaryPath, BoundOnceEveryFileIsRead) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_EQ(Read(L"Common.wxs", std::string("<Fragment><Binary Id=\"Pic\" SourceFile=\"") + GetParam().sourceFile +
                                    "\"/></Fragment>"),
            1);
  ASSERT_EQ(Read(L"Later.wxs", GetParam().laterFile), 1);
  (void)reader_->CompleteParse();
  IIconList* icons = record_.GetIconList();
  ASSERT_NE(icons, nullptr);
  const std::wstring expected = InFolder(GetParam().path, folder_);
  EXPECT_EQ(icons->GetIconPath(L"Pic"), expected);
  // A path that cannot be bound leaves the binary without a path and writes one warning; a bound
  // path writes none.
  EXPECT_EQ(log.Count(L"WARNING:\tThe binary Pic names"), expected.empty() ? 1u : 0u);
}

// Library defaults resolve beside the source, to Bitmaps\bannrbmp.bmp and Bitmaps\Up.ico under the
// scratch folder; a WixVariable in a later file replaces the default, a declared variable without
// a default is taken as written, and an unknown preprocessor variable or a bindpath leaves no
// path.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixSourceReaderBinaryPath,
    ::testing::Values(
        BinaryRow{"LibraryDefaultBesideTheSource", "!(wix.WixUIBannerBmp=$(var.bannerBmp))", "<Fragment/>",
                  L"<folder>Bitmaps\\bannrbmp.bmp"},
        BinaryRow{"LibraryIcon", "!(wix.WixUIUpIco=$(var.upIco))", "<Fragment/>", L"<folder>Bitmaps\\Up.ico"},
        BinaryRow{"DeclaredInALaterFile", "!(wix.WixUIBannerBmp=$(var.bannerBmp))",
                  "<Fragment><WixVariable Id=\"WixUIBannerBmp\" Value=\"Art\\Mine.bmp\"/></Fragment>",
                  L"Art\\Mine.bmp"},
        BinaryRow{"DeclaredWithoutDefault", "!(wix.Pic)",
                  "<Product><WixVariable Id=\"Pic\" Value=\"C:\\Pics\\p.bmp\" Overridable=\"yes\"/></Product>",
                  L"C:\\Pics\\p.bmp"},
        BinaryRow{"UnknownPreprocessorVariable", "$(var.mystery)\\p.bmp", "<Fragment/>", L""},
        BinaryRow{"DefaultWithAnUnknownVariable", "!(wix.Missing=$(var.mystery))", "<Fragment/>", L""},
        BinaryRow{"BindPath", "!(bindpath.x86)uica.dll", "<Fragment/>", L""}),
    [](const ::testing::TestParamInfo<BinaryRow>& info) { return std::string(info.param.label); });

// One page uses wix variables in a title, a text, a tooltip, an inline and a stand-alone Publish,
// a Condition and a radio button, with and without defaults.
TEST_F(WixSourceReaderTest, WixVariablesAreBoundInTextsEventsAndConditions) {
  const std::string page =
      "<Fragment><UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\" Title=\"!(wix.Product) Setup\">"
      "<Control Id=\"T\" Type=\"Text\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" Text=\"Mode !(wix.Mode=basic)\" "
      "ToolTip=\"!(wix.Product)\"/>"
      "<Control Id=\"Next\" Type=\"PushButton\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" Text=\"Next\">"
      "<Publish Event=\"NewDialog\" Value=\"!(wix.NextPage=VerifyReadyDlg)\">!(wix.PerUser) AND NOT Privileged</Publish>"
      "<Condition Action=\"show\">NOT !(wix.PerUser)</Condition></Control>"
      "<Control Id=\"Scope\" Type=\"RadioButtonGroup\" Property=\"SCOPE\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\"/>"
      "</Dialog>"
      "<RadioButtonGroup Property=\"SCOPE\"><RadioButton Value=\"!(wix.Folder=PerMachine)\" Text=\"!(wix.Product)\" "
      "X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\"/></RadioButtonGroup>"
      "<Publish Dialog=\"D\" Control=\"Next\" Property=\"WixAppFolder\" Value=\"!(wix.Folder=WixPerMachineFolder)\">"
      "!(wix.Unset)</Publish></UI></Fragment>";
  ASSERT_EQ(Read(L"Page.wxs", page), 1);
  // Vars.wxs declares PerUser as overridable with 1, and Product as Halvorsk.
  ASSERT_EQ(Read(L"Vars.wxs",
                 "<Fragment><WixVariable Id=\"PerUser\" Value=\"1\" Overridable=\"yes\"/>"
                 "<WixVariable Id=\"Product\" Value=\"Halvorsk\"/></Fragment>"),
            1);
  // Author.wxs sets PerUser to 0 without Overridable, and that is the value bound below.
  ASSERT_EQ(Read(L"Author.wxs", "<Product><WixVariable Id=\"PerUser\" Value=\"0\"/></Product>"), 1);
  // Nothing is bound before the last file: a later file may declare the value.
  EXPECT_EQ(model_.GetDialog(L"D")->GetTitle(), L"!(wix.Product) Setup");
  // It returns 1, for the one stand-alone Publish that joins the Next control here.
  EXPECT_EQ(reader_->CompleteParse(), 1);

  const CWixDialog& dialog = *model_.GetDialog(L"D");
  EXPECT_EQ(dialog.GetTitle(), L"Halvorsk Setup");
  // Mode is never declared, so its default, basic, is used.
  EXPECT_EQ(dialog.FindControl(L"T")->GetText(), L"Mode basic");
  EXPECT_EQ(dialog.FindControl(L"T")->GetToolTip(), L"Halvorsk");
  const CWixControl& next = *dialog.FindControl(L"Next");
  ASSERT_EQ(next.GetPublishes().size(), 2u);
  EXPECT_EQ(next.GetPublishes()[0].argument, L"VerifyReadyDlg");
  // The inline Publish gets its value's default, and the author's PerUser of 0 in its condition.
  EXPECT_EQ(next.GetPublishes()[0].condition, L"0 AND NOT Privileged");
  // The stand-alone row sets a property, so its event is the property name in brackets;
  // !(wix.Unset) has neither a value nor a default, so it binds to an empty condition.
  EXPECT_EQ(next.GetPublishes()[1].event, L"[WixAppFolder]");
  EXPECT_EQ(next.GetPublishes()[1].argument, L"WixPerMachineFolder");
  EXPECT_EQ(next.GetPublishes()[1].condition, L"");
  ASSERT_EQ(next.GetConditions().size(), 1u);
  EXPECT_EQ(next.GetConditions()[0].condition, L"NOT 0");
  const std::vector<WixRadioButton>& radios = dialog.FindControl(L"Scope")->GetRadioButtons();
  ASSERT_EQ(radios.size(), 1u);
  EXPECT_EQ(radios[0].value, L"PerMachine");
  EXPECT_EQ(radios[0].text, L"Halvorsk");

  // The values belong to one reading: read again without the declaring files,
  // the page falls back to its defaults.
  model_.Clear();
  // Only Page.wxs is read after the clear, so the declarations from Vars.wxs and Author.wxs are
  // gone and the variables without a default bind to nothing.
  ASSERT_EQ(Read(L"Page.wxs", page), 1);
  (void)reader_->CompleteParse();
  // !(wix.Product) is now empty, so the title keeps only its leading space and Setup.
  EXPECT_EQ(model_.GetDialog(L"D")->GetTitle(), L" Setup");
  EXPECT_EQ(model_.GetDialog(L"D")->FindControl(L"Next")->GetConditions()[0].condition, L"NOT ");
}

struct SourceTextRow {
  const char* label;
  const char* sourceFile;
  const char* laterFile;
  const wchar_t* writtenTo;  // where the test puts the text file; "" for none
  bool read;                 // whether the control shows that file
};
void PrintTo(const SourceTextRow& row, std::ostream* os) { *os << row.label; }

class WixSourceReaderSourceText : public WixSourceReaderTest, public ::testing::WithParamInterface<SourceTextRow> {};

TEST_P(WixSourceReaderSourceText, ScrollableTextReadsItsFileAsEightBitRichText) {
  // Relative SourceFile paths are looked up under this folder.
  record_.SetSetupFolder(folder_);
  const std::wstring file = InFolder(GetParam().writtenTo, folder_);
  // Rich text with bytes above 127, as a license in code page 1252 has them.
  const std::string content = std::string("{\\rtf1\\ansi ") + GetParam().label + " caf\xE9 \x93quoted\x94}\r\n";
  // The MissingFile row writes nothing, so its text cannot be read.
  if (!file.empty()) {
    ::CreateDirectoryW((folder_ + L"Texts").c_str(), nullptr);
    ASSERT_TRUE(testsupport::WriteFileBytes(file, content));
  }
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_EQ(Read(L"License.wxs",
                 std::string("<Fragment><UI><Dialog Id=\"L\" Width=\"370\" Height=\"270\">"
                             "<Control Id=\"LicenseText\" Type=\"ScrollableText\" X=\"20\" Y=\"60\" Width=\"330\" "
                             "Height=\"140\" Sunken=\"yes\"><Text SourceFile=\"") +
                     InFolder(GetParam().sourceFile, folder_) + "\"/></Control></Dialog></UI></Fragment>"),
            1);
  // Later.wxs may declare WixUILicenseRtf before CompleteParse reads the file.
  ASSERT_EQ(Read(L"Later.wxs", InFolder(GetParam().laterFile, folder_)), 1);
  (void)reader_->CompleteParse();
  const CWixControl& control = *model_.GetDialog(L"L")->FindControl(L"LicenseText");
  std::wstring expected;
  // Each byte is widened as it stands, 0xE9 to L'\xE9', so the text is expected as eight-bit
  // characters and not decoded from UTF-8.
  for (char c : content) expected.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  EXPECT_EQ(control.GetText(), GetParam().read ? expected : std::wstring());
  // Text taken from a file gets no style.
  EXPECT_EQ(control.GetTextStyle(), L"");
  // A file that cannot be read leaves the text empty and writes one warning.
  EXPECT_EQ(log.Count(L"WARNING:\tThe text of the control LicenseText could not be read"), GetParam().read ? 0u : 1u);
}

// Cases: a path relative to the setup folder, an absolute path, a library default beside the
// source, a variable set in a later file, and a file that is not there.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixSourceReaderSourceText,
    ::testing::Values(
        SourceTextRow{"RelativeToTheSetupFolder", "Texts\\License.rtf", "<Fragment/>", L"<folder>Texts\\License.rtf",
                      true},
        SourceTextRow{"Absolute", "<folder>Texts\\Abs.rtf", "<Fragment/>", L"<folder>Texts\\Abs.rtf", true},
        SourceTextRow{"LibraryDefaultBesideTheSource", "!(wix.WixUILicenseRtf=$(var.licenseRtf))", "<Fragment/>",
                      L"<folder>License.rtf", true},
        SourceTextRow{"DeclaredInALaterFile", "!(wix.WixUILicenseRtf=$(var.licenseRtf))",
                      "<Product><WixVariable Id=\"WixUILicenseRtf\" Value=\"Texts\\Mine.rtf\"/></Product>",
                      L"<folder>Texts\\Mine.rtf", true},
        SourceTextRow{"MissingFile", "Texts\\Gone.rtf", "<Fragment/>", L"", false}),
    [](const ::testing::TestParamInfo<SourceTextRow>& info) { return std::string(info.param.label); });

TEST_F(WixSourceReaderTest, ATextChildHoldsTheTextInline) {
  ASSERT_EQ(Read(L"Inline.wxs",
                 "<Fragment><UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\">"
                 "<Control Id=\"Rich\" Type=\"ScrollableText\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\">"
                 "<Text>{\\rtf1\\ansi inline}</Text></Control>"
                 "<Control Id=\"Plain\" Type=\"Text\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\"><Text>!(loc.Title)</Text>"
                 "</Control>"
                 "<Control Id=\"Both\" Type=\"Text\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" Text=\"Attribute\">"
                 "<Text>Child</Text></Control></Dialog></UI></Fragment>"),
            1);
  const CWixDialog& dialog = *model_.GetDialog(L"D");
  // Rich text in a Text child is kept whole and gets no style, as file text does.
  EXPECT_EQ(dialog.FindControl(L"Rich")->GetText(), L"{\\rtf1\\ansi inline}");
  EXPECT_EQ(dialog.FindControl(L"Rich")->GetTextStyle(), L"");
  // A Text child's loc reference resolves, and gives its style, as the attribute form does.
  EXPECT_EQ(dialog.FindControl(L"Plain")->GetText(), L"Welcome");
  EXPECT_EQ(dialog.FindControl(L"Plain")->GetTextStyle(), L"Big");
  // When both forms are given, the Text attribute wins over the child.
  EXPECT_EQ(dialog.FindControl(L"Both")->GetText(), L"Attribute");
}

TEST_F(WixSourceReaderTest, TheLanguageMovesResizesAndRetitlesItsControls) {
  // The language moves Next to x 50, widens it to 80 and gives it the Title text; Back has no
  // override.
  WixControlOverride localized;
  localized.x = 50;
  localized.width = 80;
  localized.text = L"!(loc.Title)";
  ASSERT_TRUE(record_.GetOrCreateWixLocalizationList()->AddControlOverride(L"D", L"Next", localized));
  modeltest::LogCapture log;
  ASSERT_EQ(Read(L"Localized.wxs",
                 "<Fragment><UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\">"
                 "<Control Id=\"Next\" Type=\"PushButton\" X=\"10\" Y=\"20\" Width=\"56\" Height=\"17\" Text=\"Next\"/>"
                 "<Control Id=\"Back\" Type=\"PushButton\" X=\"10\" Y=\"20\" Width=\"56\" Height=\"17\" Text=\"Back\"/>"
                 "</Dialog></UI></Fragment>"),
            1);
  const CWixDialog& dialog = *model_.GetDialog(L"D");
  // Next keeps y 20 and height 17 but spans 50 to 50 + 80 = 130; Back spans 10 to 10 + 56 = 66;
  // both expectations go through the reader's own converter.
  const RECT moved = converter_.ScaleRect(RECT{50, 20, 130, 37});
  const RECT kept = converter_.ScaleRect(RECT{10, 20, 66, 37});
  const RECT next = dialog.FindControl(L"Next")->GetRect();
  const RECT back = dialog.FindControl(L"Back")->GetRect();
  EXPECT_EQ(std::make_tuple(next.left, next.top, next.right, next.bottom),
            std::make_tuple(moved.left, moved.top, moved.right, moved.bottom));
  EXPECT_EQ(std::make_tuple(back.left, back.top, back.right, back.bottom),
            std::make_tuple(kept.left, kept.top, kept.right, kept.bottom));
  // The override's text resolves like any !(loc.) text, style included.
  EXPECT_EQ(dialog.FindControl(L"Next")->GetText(), L"Welcome");
  EXPECT_EQ(dialog.FindControl(L"Next")->GetTextStyle(), L"Big");
  EXPECT_EQ(dialog.FindControl(L"Back")->GetText(), L"Back");
  // The debug line appears once, and Back is the one control without an override.
  EXPECT_EQ(log.Count(L"DEBUG:\t\tCould not find the Wix control language attributes"), 1u) << log.Text();
}

struct PictureRow {
  const char* label;
  const char* type;
  const char* attribute;  // set to "yes"; "" for none
  bool picture;           // the text names a Binary entry
  int bit;                // the attribute's bit in the word
};
void PrintTo(const PictureRow& row, std::ostream* os) { *os << row.label; }

class WixSourceReaderPicture : public WixSourceReaderTest, public ::testing::WithParamInterface<PictureRow> {};

// Bitmap and Icon have the numbers of Remote and CDROM (volume lists) and of
// NoWrap and FormatSize (Text): the bit stays, the picture only where it is one.
TEST_P(WixSourceReaderPicture, OnlyPictureKindsNameAnImage) {
  // An empty attribute name adds nothing; otherwise the control gets that attribute set to yes,
  // for example Remote="yes".
  const std::string attribute = *GetParam().attribute ? std::string(" ") + GetParam().attribute + "=\"yes\"" : "";
  ASSERT_EQ(Read(L"Pictures.wxs", std::string("<Fragment><UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\">"
                                              "<Control Id=\"C\" Type=\"") +
                                      GetParam().type +
                                      "\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\" Text=\"WixUI_Bmp_Up\"" + attribute +
                                      "/></Dialog></UI></Fragment>"),
            1);
  const CWixControl& control = *model_.GetDialog(L"D")->FindControl(L"C");
  // The text WixUI_Bmp_Up becomes the image id only for picture kinds; the text itself stays in
  // every row.
  EXPECT_EQ(control.GetImageId(), GetParam().picture ? L"WixUI_Bmp_Up" : L"");
  // The word is visible and enabled plus the row's bit, which is 0 when the attribute is no style
  // of that control type.
  EXPECT_EQ(control.GetAttributes(), wixbits::kVisible | wixbits::kEnabled | GetParam().bit);
  EXPECT_EQ(control.GetText(), L"WixUI_Bmp_Up");
}

// Volume lists keep Remote and CDROM as plain bits, and Text keeps NoWrap and FormatSize; Bitmap
// on Text and Icon on VolumeCostList add nothing; buttons, check boxes and radio groups with
// Bitmap or Icon gain both the bit and the picture; Bitmap and Icon controls are pictures without
// a bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixSourceReaderPicture,
    ::testing::Values(PictureRow{"VolumeCostListRemote", "VolumeCostList", "Remote", false, wixbits::kRemoteVolume},
                      PictureRow{"VolumeCostListCDROM", "VolumeCostList", "CDROM", false, wixbits::kCDROMVolume},
                      PictureRow{"VolumeSelectComboRemote", "VolumeSelectCombo", "Remote", false,
                                 wixbits::kRemoteVolume},
                      PictureRow{"VolumeSelectComboCDROM", "VolumeSelectCombo", "CDROM", false, wixbits::kCDROMVolume},
                      PictureRow{"DirectoryComboRemote", "DirectoryCombo", "Remote", false, wixbits::kRemoteVolume},
                      PictureRow{"TextNoWrap", "Text", "NoWrap", false, wixbits::kNoWrap},
                      PictureRow{"TextFormatSize", "Text", "FormatSize", false, wixbits::kFormatSize},
                      PictureRow{"TextBitmapIsNoStyleOfText", "Text", "Bitmap", false, 0},
                      PictureRow{"VolumeCostListIconIsNoStyleOfLists", "VolumeCostList", "Icon", false, 0},
                      PictureRow{"PushButtonBitmap", "PushButton", "Bitmap", true, wixbits::kBitmap},
                      PictureRow{"PushButtonIcon", "PushButton", "Icon", true, wixbits::kIcon},
                      PictureRow{"PushButtonText", "PushButton", "", false, 0},
                      PictureRow{"CheckBoxIcon", "CheckBox", "Icon", true, wixbits::kIcon},
                      PictureRow{"RadioButtonGroupBitmap", "RadioButtonGroup", "Bitmap", true, wixbits::kBitmap},
                      PictureRow{"Bitmap", "Bitmap", "", true, 0},
                      PictureRow{"Icon", "Icon", "", true, 0}),
    [](const ::testing::TestParamInfo<PictureRow>& info) { return std::string(info.param.label); });

TEST_F(WixSourceReaderTest, MissingLocalizationShowsTheIdAndWarns) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // The title and the tooltip name missing localizations, in the !(loc.) and $(loc.) forms; the
  // text between them names one that exists.
  EXPECT_EQ(Read(L"Texts.wxs",
                 "<Fragment><UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\" Title=\"!(loc.No_Title)\">"
                 "<Control Id=\"T\" Type=\"Text\" X=\"0\" Y=\"0\" Width=\"10\" Height=\"10\" Text=\"!(loc.Title)\" "
                 "ToolTip=\"$(loc.No_Tip)\"/></Dialog></UI></Fragment>"),
            1);
  CWixDialog* dialog = model_.GetDialog(L"D");
  ASSERT_NE(dialog, nullptr);
  // A missing id is shown as the id itself.
  EXPECT_EQ(dialog->GetTitle(), L"No_Title");
  EXPECT_EQ(dialog->FindControl(L"T")->GetText(), L"Welcome");
  EXPECT_EQ(dialog->FindControl(L"T")->GetTextStyle(), L"Big");
  EXPECT_EQ(dialog->FindControl(L"T")->GetToolTip(), L"No_Tip");
  // Each missing id is warned about once.
  EXPECT_EQ(log.Count(L"WARNING:\tThe localization for the id, No_Title does not exist."), 1u);
  EXPECT_EQ(log.Count(L"WARNING:\tThe localization for the id, No_Tip does not exist."), 1u);
}

TEST_F(WixSourceReaderTest, ComboBoxItemsComeFromTheListOfItsProperty) {
  // The EDITION list is authored before the dialog and the OTHER list is not used by any control;
  // Bare has no Property, and Secret sets Edit styles, Transparent among them.
  EXPECT_EQ(Read(L"Combo.wxs",
                 "<Fragment><UI><ComboBox Property=\"EDITION\"><ListItem Value=\"pro\" Text=\"!(loc.Feature_Title)\"/>"
                 "<ListItem Value=\"lite\" Text=\"Lite\"/></ComboBox><ComboBox Property=\"OTHER\"><ListItem Value=\"x\"/></ComboBox>"
                 "<Dialog Id=\"D\" Width=\"370\" Height=\"270\">"
                 "<Control Id=\"Edition\" Type=\"ComboBox\" Property=\"EDITION\" Sorted=\"yes\" ComboList=\"yes\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\"/>"
                 "<Control Id=\"Bare\" Type=\"ComboBox\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\"/>"
                 "<Control Id=\"Secret\" Type=\"Edit\" Property=\"PIN\" Password=\"yes\" Multiline=\"yes\" Transparent=\"yes\" X=\"0\" Y=\"0\" Width=\"9\" Height=\"9\"/>"
                 "</Dialog></UI></Fragment>"),
            1);
  // Lists may be authored in any file: they reach their controls once the last one is read.
  (void)reader_->CompleteParse();
  CWixDialog* dialog = model_.GetDialog(L"D");
  ASSERT_NE(dialog, nullptr);
  // Items keep their order, and their texts pass through localization, so !(loc.Feature_Title)
  // reads as Core files.
  const std::vector<WixListItem>& items = dialog->FindControl(L"Edition")->GetItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].value, L"pro");
  EXPECT_EQ(items[0].text, L"Core files");
  EXPECT_EQ(items[1].text, L"Lite");
  // Sorted and ComboList add their bits to visible and enabled.
  EXPECT_EQ(dialog->FindControl(L"Edition")->GetAttributes(),
            wixbits::kVisible | wixbits::kEnabled | wixbits::kSorted | wixbits::kComboList);
  // A combo with no Property gets no items.
  EXPECT_TRUE(dialog->FindControl(L"Bare")->GetItems().empty());
  // Transparent is a Text style: an Edit does not take its bit.
  const CWixControl& secret = *dialog->FindControl(L"Secret");
  EXPECT_EQ(secret.GetAttributes(), wixbits::kVisible | wixbits::kEnabled | wixbits::kPassword | wixbits::kMultiline);
  EXPECT_TRUE(secret.IsPassword());
}

TEST_F(WixSourceReaderTest, FeaturesWithTheirConditionsAndChildren) {
  // Absent and InstallDefault are written as words and checked as numbers, and Level may be left
  // out; the FeatureGroup holds a feature whose Id carries the NonFeature_ prefix.
  EXPECT_EQ(Read(L"Features.wxs",
                 "<Fragment><Feature Id=\"Core\" Title=\"!(loc.Feature_Title)\" Description=\"Needed\" Level=\"1\" "
                 "Display=\"expand\" ConfigurableDirectory=\"INSTALLDIR\" Absent=\"disallow\" InstallDefault=\"source\">"
                 "<Condition Level=\"0\">VersionNT &lt; 601</Condition>"
                 "<Feature Id=\"Docs\" Title=\"Docs\" InstallDefault=\"followParent\" Absent=\"allow\">"
                 "<Feature Id=\"Samples\" InstallDefault=\"everywhere\" Absent=\"maybe\" Level=\"3\"/></Feature>"
                 "</Feature></Fragment>"
                 "<Fragment><FeatureGroup Id=\"G\"><Feature Id=\"NonFeature_Halvorsk Runtime 4\" Display=\"hidden\"/>"
                 "</FeatureGroup></Fragment>"),
            1);
  const auto& features = model_.GetFeatures();
  ASSERT_EQ(features.size(), 2u);
  const CWixFeature& core = *features[0];
  EXPECT_EQ(core.GetId(), L"Core");
  EXPECT_EQ(core.GetTitle(), L"Core files");
  EXPECT_EQ(core.GetDescription(), L"Needed");
  EXPECT_EQ(core.GetLevel(), 1);
  EXPECT_EQ(core.GetDisplay(), L"expand");
  EXPECT_EQ(core.GetConfigurableDirectory(), L"INSTALLDIR");
  // disallow reads as 1, and allow as 0.
  EXPECT_EQ(core.GetAbsent(), 1);
  // source reads as 2, followParent as 0, and everywhere as 1.
  EXPECT_EQ(core.GetInstallDefault(), 2);
  ASSERT_EQ(core.GetConditions().size(), 1u);
  EXPECT_EQ(core.GetConditions()[0].level, 0);
  // The &lt; escape arrives as < in the condition.
  EXPECT_EQ(core.GetConditions()[0].condition, L"VersionNT < 601");
  ASSERT_EQ(core.GetChildren().size(), 1u);
  const CWixFeature& docs = *core.GetChildren()[0];
  EXPECT_EQ(docs.GetInstallDefault(), 0);
  EXPECT_EQ(docs.GetAbsent(), 0);
  // Docs sets no Level and gets -1.
  EXPECT_EQ(docs.GetLevel(), -1);
  ASSERT_EQ(docs.GetChildren().size(), 1u);
  const CWixFeature& samples = *docs.GetChildren()[0];
  EXPECT_EQ(samples.GetInstallDefault(), 1);
  // maybe also reads as 0.
  EXPECT_EQ(samples.GetAbsent(), 0);
  EXPECT_EQ(samples.GetLevel(), 3);
  // The feature inside the FeatureGroup is kept at the top level, after Core.
  EXPECT_TRUE(features[1]->IsNonFeature());
  // The product name is the Id after the NonFeature_ prefix, spaces included.
  EXPECT_EQ(features[1]->GetNonFeatureProductName(), L"Halvorsk Runtime 4");
  EXPECT_FALSE(core.IsNonFeature());
}

// A feature added under a reference joins its parent; one whose parent is not
// defined anywhere is kept at the top level, with a warning, never dropped.
TEST_F(WixSourceReaderTest, FeaturesUnderAReferenceJoinTheirParentOrTheTopLevel) {
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // Plugin is added under a reference to Core, which is defined; Orphan is added under Gone, which
  // is not.
  EXPECT_EQ(Read(L"Refs.wxs",
                 "<Fragment><Feature Id=\"Core\" Level=\"1\"/></Fragment>"
                 "<Fragment><FeatureRef Id=\"Core\"><Feature Id=\"Plugin\" Level=\"1\"/></FeatureRef></Fragment>"
                 "<Fragment><FeatureRef Id=\"Gone\"><Feature Id=\"Orphan\" Level=\"1\"/></FeatureRef></Fragment>"),
            1);
  const auto& features = model_.GetFeatures();
  // Two top-level features: Core with Plugin as its child, then Orphan.
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(features[0]->GetId(), L"Core");
  ASSERT_EQ(features[0]->GetChildren().size(), 1u);
  EXPECT_EQ(features[0]->GetChildren()[0]->GetId(), L"Plugin");
  EXPECT_EQ(features[1]->GetId(), L"Orphan");
  EXPECT_EQ(log.Count(L"The feature Orphan names the parent feature Gone, which is not defined"), 1u);
}

TEST_F(WixSourceReaderTest, EventsForAMissingControlAreDroppedWithAWarning) {
  // The stand-alone Publish rows are read before the page they target: two for Next of D, one for
  // a control that D lacks, and one for a dialog that does not exist.
  EXPECT_EQ(Read(L"Wiring.wxs",
                 "<Fragment><UI><Publish Dialog=\"D\" Control=\"Next\" Event=\"NewDialog\" Value=\"E\" Order=\"2\">1</Publish>"
                 "<Publish Dialog=\"D\" Control=\"Next\" Property=\"MODE\" Value=\"x\">NOT Installed</Publish>"
                 "<Publish Dialog=\"D\" Control=\"Gone\" Event=\"NewDialog\" Value=\"E\">1</Publish>"
                 "<Publish Dialog=\"Nowhere\" Control=\"Next\" Event=\"EndDialog\" Value=\"Exit\">1</Publish></UI></Fragment>"),
            1);
  EXPECT_EQ(Read(L"Page.wxs",
                 "<Fragment><UI><Dialog Id=\"D\" Width=\"370\" Height=\"270\"><Control Id=\"Next\" Type=\"PushButton\" "
                 "X=\"1\" Y=\"1\" Width=\"9\" Height=\"9\"><Publish Event=\"DoAction\" Value=\"Check\">1</Publish>"
                 "</Control></Dialog></UI></Fragment>"),
            1);
  // Capture starts after both reads, so only the warnings from CompleteParse are counted.
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // Two rows find their control and are attached; the two without one are dropped.
  EXPECT_EQ(reader_->CompleteParse(), 2);
  const std::vector<WixPublish>& events = model_.GetDialog(L"D")->FindControl(L"Next")->GetPublishes();
  // The control's own DoAction comes first, then the attached rows: the property assignment, then
  // the NewDialog that has Order 2.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].event, L"DoAction");
  EXPECT_EQ(events[1].event, L"[MODE]");
  // A Publish with a Property is marked as an assignment, with the property name in brackets as
  // its event.
  EXPECT_TRUE(events[1].isPropertyAssignment);
  EXPECT_EQ(events[1].condition, L"NOT Installed");
  EXPECT_EQ(events[2].event, L"NewDialog");
  EXPECT_EQ(log.Count(L"WARNING:\tThe event NewDialog published for the control Gone of the dialog D has no such control"), 1u);
  EXPECT_EQ(log.Count(L"for the control Next of the dialog Nowhere has no such control"), 1u);
  // Attached once: another call finds nothing left to attach.
  EXPECT_EQ(reader_->CompleteParse(), 0);
}

TEST_F(WixSourceReaderTest, ClearingAndReadingAgainGivesTheOtherLanguage) {
  // Needs the WixUI library in the shared folder; without it the test is skipped.
  SKIP_WITHOUT_WIXUI_LIBRARY();
  std::wstring shared = testsupport::SharedFolder() + L"wixui\\";
  CWixLocalizationReader strings(record_, record_);
  // The strings are cleared before each load so that the two languages do not mix.
  record_.GetOrCreateWixLocalizationList()->Clear();
  ASSERT_TRUE(strings.ReadWixLocalizationFile(shared + L"WixUI_en-us.wxl"));
  ASSERT_EQ(reader_->ParseWixFile(shared + L"WelcomeDlg.wxs"), 1);
  EXPECT_EQ(model_.GetDialog(L"WelcomeDlg")->FindControl(L"Next")->GetText(), L"&Next");

  record_.GetOrCreateWixLocalizationList()->Clear();
  ASSERT_TRUE(strings.ReadWixLocalizationFile(shared + L"WixUI_de-de.wxl"));
  // The model has to be cleared as well: a dialog already read keeps its first definition, so
  // reading the file again without a clear would keep the English page.
  model_.Clear();
  EXPECT_EQ(model_.GetDialogCount(), 0);
  ASSERT_EQ(reader_->ParseWixFile(shared + L"WelcomeDlg.wxs"), 1);
  EXPECT_EQ(model_.GetDialogCount(), 1);
  // After the second read, the German strings fill the button, the title and the model's localized
  // texts.
  EXPECT_EQ(model_.GetDialog(L"WelcomeDlg")->FindControl(L"Next")->GetText(), L"&Weiter");
  EXPECT_EQ(model_.GetDialog(L"WelcomeDlg")->GetTitle(), L"[ProductName]-Setup");
  EXPECT_EQ(model_.GetLocalizedText(L"WixUICancel"), L"Abbrechen");
}

TEST(WixFeatureState, FlagsAndTreeStateFollowEachOther) {
  // A new feature starts absent in the tree.
  CWixFeature feature(L"F");
  EXPECT_EQ(feature.GetTreeState(), CWixFeature::kTreeAbsent);
  feature.SetFlags(CWixFeature::kFlagSelected | CWixFeature::kFlagExpanded);
  // Selected makes the tree state local; expanded has no part in it.
  EXPECT_EQ(feature.GetTreeState(), CWixFeature::kTreeLocal);
  feature.SetTreeState(CWixFeature::kTreeAbsent);
  // Setting absent clears the selected flag and leaves expanded as it was.
  EXPECT_EQ(feature.GetFlags(), CWixFeature::kFlagExpanded);
  feature.SetTreeState(CWixFeature::kTreePartial);
  // Setting partial sets selected again.
  EXPECT_EQ(feature.GetFlags(), CWixFeature::kFlagExpanded | CWixFeature::kFlagSelected);
}

}  // namespace
