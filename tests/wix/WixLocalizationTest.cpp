/*
 * Tests, with GoogleTest, how WiX localization strings are resolved and loaded.
 * ResolveLocReference and SplitStyledText are checked against a CWixLocalizationList filled by
 * hand. The fixture builds a CSetupConfigData whose language settings point at .wxl files in a
 * scratch folder, then drives a CWixLocalizationReader, whose loaded list is read back from the
 * same record. Warnings and errors are checked by counting lines caught by modeltest::LogCapture.
 * Tests that read the shared WiX UI library first pass through SKIP_WITHOUT_WIXUI_LIBRARY.
 */
#include <gtest/gtest.h>

#include <optional>

#include <memory>
#include <string>

#include "config/ConfigTestSupport.h"
#include "config/LocalizationSettingData.h"
#include "config/SetupConfigData.h"
#include "config/XmlTestFiles.h"
#include "support/TestPaths.h"
#include "wix/LocReference.h"
#include "config/WixLocalizationList.h"
#include "wix/WixLocalizationReader.h"
#include "support/WixSetBundle.h"

namespace {

// No separator is added before "wixui", so this relies on SharedFolder returning a path that
// already ends in a backslash.
std::wstring SharedWixUi(const wchar_t* file) { return testsupport::SharedFolder() + L"wixui\\" + file; }

// One row of the parameterized resolve test: label names both the generated test and the printed
// case, text is the input and expected is the resolved result.
struct ResolveCase {
  const char* label;
  const wchar_t* text;
  const wchar_t* expected;
};
// Lets GoogleTest print a failing case by its label rather than as the raw bytes of the struct.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << c.label; }

class WixLocReferenceResolve : public ::testing::TestWithParam<ResolveCase> {};

// Each case gets a fresh table holding two ids, so the cases cannot affect one another.
TEST_P(WixLocReferenceResolve, ResolvesThroughTheTable) {
  CWixLocalizationList table;
  ASSERT_TRUE(table.AddLocalization(L"WixUINext", L"&Next"));
  ASSERT_TRUE(table.AddLocalization(L"Product", L"Halvorsk Studio"));
  EXPECT_EQ(ResolveLocReference(&table, GetParam().text), GetParam().expected);
}

// The name generator turns each label into a test name, so labels must stay unique and be valid
// identifiers. Together the cases pin down that both !(loc.X) and $(loc.X) resolve, every
// reference in a string is replaced, an unknown id yields the bare id, and an unclosed reference
// is left as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixLocReferenceResolve,
    ::testing::Values(ResolveCase{"BindPrefix", L"!(loc.WixUINext)", L"&Next"},
                      ResolveCase{"PreprocessorPrefix", L"$(loc.WixUINext)", L"&Next"},
                      ResolveCase{"PlainText", L"Next >", L"Next >"},
                      ResolveCase{"Empty", L"", L""},
                      ResolveCase{"InsideOtherText", L"Welcome to !(loc.Product) Setup", L"Welcome to Halvorsk Studio Setup"},
                      ResolveCase{"TwoReferences", L"!(loc.Product): $(loc.WixUINext)", L"Halvorsk Studio: &Next"},
                      ResolveCase{"UnknownIdGivesTheId", L"!(loc.NoSuchString)", L"NoSuchString"},
                      ResolveCase{"UnclosedStaysAsWritten", L"!(loc.WixUINext", L"!(loc.WixUINext"}),
    [](const ::testing::TestParamInfo<ResolveCase>& info) { return std::string(info.param.label); });

// A null table behaves like an empty one: the bare id comes back and one warning naming that id is
// logged per call.
TEST(WixLocReference, UnknownIdLogsTheWarningWithTheId) {
  CWixLocalizationList table;
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_EQ(ResolveLocReference(&table, L"$(loc.Missing_Id)"), L"Missing_Id");
  EXPECT_EQ(ResolveLocReference(nullptr, L"!(loc.Other_Id)"), L"Other_Id");
  EXPECT_EQ(log.Count(L"WARNING:\tThe localization for the id, Missing_Id does not exist."), 1u);
  EXPECT_EQ(log.Count(L"WARNING:\tThe localization for the id, Other_Id does not exist."), 1u);
}

// The style argument is overwritten on every call, so it starts as "stale" to show that a call
// without a style clears it. The first call resolves the reference before looking for the style,
// which is why the style stored inside the localized string is found.
TEST(WixLocReference, SplitStyledTextSeparatesTheTextStyle) {
  CWixLocalizationList table;
  ASSERT_TRUE(table.AddLocalization(L"Title", L"{\\WixUI_Font_Title}Ready to install"));
  std::wstring style = L"stale";
  EXPECT_EQ(SplitStyledText(&table, L"!(loc.Title)", style), L"Ready to install");
  EXPECT_EQ(style, L"WixUI_Font_Title");
  EXPECT_EQ(SplitStyledText(&table, L"{\\Bold}Caption", style), L"Caption");
  EXPECT_EQ(style, L"Bold");
  EXPECT_EQ(SplitStyledText(&table, L"No style here", style), L"No style here");
  EXPECT_EQ(style, L"");
  // Rich text keeps its braces, and only a leading style is one.
  const std::wstring rtf = L"{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 Text\\par}";
  EXPECT_EQ(SplitStyledText(&table, rtf, style), rtf);
  EXPECT_TRUE(style.empty());
  // A style group that is not at the very start stays part of the text.
  EXPECT_EQ(SplitStyledText(&table, L"Folder {\\x}", style), L"Folder {\\x}");
  EXPECT_TRUE(style.empty());
  // Both the {\Name} and {&Name} prefixes give the same bare style name.
  EXPECT_EQ(SplitStyledText(&table, L"{&Bold}Caption", style), L"Caption");
  EXPECT_EQ(style, L"Bold");
}

// Each test gets its own scratch folder, set as the record's setup folder and removed in TearDown,
// so files written by one test never reach another.
class WixLocalizationReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::MakeScratchFolder(L"WixLocalization");
    record_.SetSetupFolder(folder_);
  }
  void TearDown() override { testsupport::RemoveFolder(folder_); }

  // Each setting has only a language id and file names; the names are relative, and the logged
  // paths show them joined to the setup folder. An ASSERT failing here leaves only this helper,
  // not the calling test.
  void AddLanguage(LANGID id, std::initializer_list<const wchar_t*> files) {
    auto setting = std::make_unique<CLocalizationSettingData>(id, L"", L"", L"");
    for (const wchar_t* file : files) setting->AddLocalizationFile(file);
    ASSERT_TRUE(record_.GetOrCreateLocalizationSettings()->AddLanguageSetting(std::move(setting)));
  }

  // Dereferences the list with no null check, so it may only be called after something has created
  // the record's localization list.
  [[nodiscard]] std::wstring Text(const wchar_t* id) { return record_.GetWixLocalizationList()->GetLocalizedText(id); }

  std::wstring folder_;
  CSetupConfigData record_;
  // The record is passed as both constructor arguments. reader_ must stay declared after record_:
  // members are built in declaration order, so moving it up would hand the reader an unbuilt
  // record.
  CWixLocalizationReader reader_{record_, record_};
};

// Exact equality with the library texts shows that nothing else inside a String element, such as
// an XML comment, ends up in the stored value.
TEST_F(WixLocalizationReaderTest, ReadsTheLibraryStringsWithoutTheirComments) {
  SKIP_WITHOUT_WIXUI_LIBRARY();
  ASSERT_TRUE(reader_.ReadWixLocalizationFile(SharedWixUi(L"WixUI_en-us.wxl")));
  ASSERT_NE(record_.GetWixLocalizationList(), nullptr);
  EXPECT_GT(record_.GetWixLocalizationList()->GetCount(), 200);
  EXPECT_EQ(Text(L"WixUINext"), L"&Next");
  EXPECT_EQ(Text(L"WelcomeDlg_Title"), L"[ProductName] Setup");
  EXPECT_EQ(Text(L"VerifyReadyDlgInstallTitle"), L"{\\WixUI_Font_Title}Ready to install [ProductName]");
}

// The library marks its strings Overridable: the bundle's own file replaces
// them whichever is read first, while of two ordinary strings the first wins.
TEST_F(WixLocalizationReaderTest, FilesOfTheLanguageAreReadInOrderAndOverridableStringsGiveWay) {
  SKIP_WITHOUT_WIXUI_LIBRARY();
  // This file uses the element-text form. It checks that &gt; is decoded to '>' and that
  // [CurrentDir] expands to the setup folder (see the ReadmePath expectation).
  configtest::WriteXml(folder_, L"Studio.de-de.wxl",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?><WixLocalization Culture=\"de-de\">"
                       "<String Id=\"WixUINext\">Weiter &gt;</String>"
                       "<String Id=\"Edition\">Studio</String>"
                       "<String Id=\"ReadmePath\">[CurrentDir]Liesmich.txt</String></WixLocalization>");
  // This file uses the Value attribute and a namespace. Its Edition repeats a plain string, so the
  // earlier value stays and a duplicate is logged. Its overridable WixUIBack comes after the
  // library's own, and the library text remains.
  configtest::WriteXml(folder_, L"Late.de-de.wxl",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                       "<WixLocalization Culture=\"de-de\" xmlns=\"http://wixtoolset.org/schemas/v4/wxl\">"
                       "<String Id=\"Edition\" Value=\"Nicht diese\"/>"
                       "<String Id=\"WixUIBack\" Value=\"Nicht diese\" Overridable=\"yes\"/></WixLocalization>");
  // English is configured but never read, because only 1031 is loaded; en.wxl is not even written.
  AddLanguage(1033, {L"en.wxl"});
  std::wstring library = SharedWixUi(L"WixUI_de-de.wxl");
  // The library is copied into the scratch folder because language file names are resolved against
  // the setup folder.
  ASSERT_TRUE(testsupport::WriteFileBytes(folder_ + L"WixUI_de-de.wxl", testsupport::ReadFileBytes(library)));
  AddLanguage(1031, {L"WixUI_de-de.wxl", L"Studio.de-de.wxl", L"Late.de-de.wxl"});
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_TRUE(reader_.LoadWixLocalization(1031));
  EXPECT_EQ(Text(L"WixUINext"), L"Weiter >");
  EXPECT_EQ(Text(L"WixUIBack"), L"&Zur\u00fcck");
  EXPECT_EQ(Text(L"Edition"), L"Studio");
  EXPECT_EQ(Text(L"ReadmePath"), folder_ + L"Liesmich.txt");
  EXPECT_EQ(log.Count(L"The key Edition is already available with an associated value of Studio"), 1u);
  // The bundle string replacing an overridable library string is not reported as a duplicate.
  EXPECT_EQ(log.Count(L"The key WixUINext is already available"), 0u);
}

// The current schema keeps a string's text in its Value attribute.
TEST_F(WixLocalizationReaderTest, TheCurrentLibraryGivesTheSameTextsAsTheV3One) {
  SKIP_WITHOUT_WIXUI_LIBRARY();
  const std::wstring current = testsupport::SharedFolder() + L"wixui4\\WixUI_en-us.wxl";
  if (::GetFileAttributesW(current.c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "the current WiX UI library is not there: looked for " << std::string(current.begin(), current.end());
  }
  ASSERT_TRUE(reader_.ReadWixLocalizationFile(current));
  EXPECT_GT(record_.GetWixLocalizationList()->GetCount(), 200);
  EXPECT_EQ(Text(L"WixUINext"), L"&Next");
  EXPECT_EQ(Text(L"WelcomeDlg_Title"), L"[ProductName] Setup");
  EXPECT_EQ(Text(L"VerifyReadyDlgInstallTitle"), L"{\\WixUI_Font_Title}Ready to install [ProductName]");
}

// A file of another kind would load as a table without strings: every page
// would show raw ids. It is refused by name instead.
TEST_F(WixLocalizationReaderTest, AFileOfAnotherKindIsRefusedWithItsNamespace) {
  // The root element has the wrong name.
  configtest::WriteXml(folder_, L"source.wxl",
                       "<Wix xmlns=\"http://wixtoolset.org/schemas/v4/wxs\"><Fragment/></Wix>");
  // The root name is right but the namespace is wrong. Both files are refused, and the log names
  // the root element and its namespace.
  configtest::WriteXml(folder_, L"other.wxl",
                       "<WixLocalization xmlns=\"http://example.com/strings\"><String Id=\"A\">a</String>"
                       "</WixLocalization>");
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_FALSE(reader_.ReadWixLocalizationFile(folder_ + L"source.wxl"));
  EXPECT_FALSE(reader_.ReadWixLocalizationFile(folder_ + L"other.wxl"));
  EXPECT_EQ(log.Count(L"ERROR:\t\tThe localization file " + folder_ +
                      L"source.wxl is not a WiX localization: its root element is Wix in the namespace "
                      L"\"http://wixtoolset.org/schemas/v4/wxs\""),
            1u);
  EXPECT_EQ(log.Count(L"ERROR:\t\tThe localization file " + folder_ +
                      L"other.wxl is not a WiX localization: its root element is WixLocalization in the namespace "
                      L"\"http://example.com/strings\""),
            1u);
  // After both files are refused the list may not exist at all, so null is counted as zero
  // strings.
  EXPECT_EQ(record_.GetWixLocalizationList() == nullptr ? 0 : record_.GetWixLocalizationList()->GetCount(), 0);
}

// A language may move, resize or retitle single controls (the WiX library's
// Finnish and French files do): every "UI" element is kept per dialog and control.
TEST_F(WixLocalizationReaderTest, ControlSizesAndTextsOfTheLanguageAreKept) {
  // Retry appears twice. The first entry's X and Width are kept, the second entry's X is ignored
  // and logged once, and attributes that are never given stay empty optionals. The text of a UI
  // element becomes the override's text.
  configtest::WriteXml(folder_, L"ui.wxl",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?><WixLocalization Culture=\"fi-fi\">"
                       "<UI Dialog=\"FilesInUse\" Control=\"Retry\" X=\"296\" Width=\"64\" />"
                       "<UI Dialog=\"InstallDirDlg\" Control=\"Description\" Y=\"20\" Height=\"30\">Kuvaus</UI>"
                       "<UI Dialog=\"FilesInUse\" Control=\"Retry\" X=\"1\" />"
                       "<String Id=\"A\">a</String></WixLocalization>");
  modeltest::LogCapture log;
  ASSERT_TRUE(reader_.ReadWixLocalizationFile(folder_ + L"ui.wxl"));
  const IWixLocalizationList* list = record_.GetWixLocalizationList();
  ASSERT_NE(list, nullptr);
  WixControlOverride retry;
  ASSERT_TRUE(list->FindControlOverride(L"FilesInUse", L"Retry", retry));
  EXPECT_EQ(retry.x, std::optional<int>(296));  // the first entry wins
  EXPECT_EQ(retry.width, std::optional<int>(64));
  EXPECT_FALSE(retry.y.has_value());
  EXPECT_FALSE(retry.text.has_value());
  WixControlOverride description;
  ASSERT_TRUE(list->FindControlOverride(L"InstallDirDlg", L"Description", description));
  EXPECT_EQ(description.y, std::optional<int>(20));
  EXPECT_EQ(description.height, std::optional<int>(30));
  EXPECT_EQ(description.text, std::optional<std::wstring>(L"Kuvaus"));
  WixControlOverride none;
  EXPECT_FALSE(list->FindControlOverride(L"FilesInUse", L"Exit", none));
  EXPECT_EQ(log.Count(L"The control Retry of the dialog FilesInUse already has localized values"), 1u);
}

// A missing file is logged but does not fail the load while a later file still gives strings.
TEST_F(WixLocalizationReaderTest, MissingFileIsLoggedAndTheOtherFilesStillCount) {
  configtest::WriteXml(folder_, L"b.wxl", "<WixLocalization><String Id=\"B\">second</String></WixLocalization>");
  AddLanguage(1036, {L"missing.wxl", L"b.wxl"});
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_TRUE(reader_.LoadWixLocalization(1036));
  EXPECT_FALSE(reader_.ReadWixLocalizationFile(folder_ + L"missing.wxl"));
  // Two lines are expected: one from LoadWixLocalization and one from the direct
  // ReadWixLocalizationFile call.
  EXPECT_EQ(log.Count(L"ERROR:\t\tError in loading the xml file," + folder_ + L"missing.wxl."), 2u);
  EXPECT_EQ(Text(L"B"), L"second");
}

TEST_F(WixLocalizationReaderTest, MalformedFileFailsWithTheLoadError) {
  // The closing tag does not match, so loading fails before any string is read.
  configtest::WriteXml(folder_, L"bad.wxl", "<WixLocalization><String Id=\"A\">a</Strin></WixLocalization>");
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_FALSE(reader_.ReadWixLocalizationFile(folder_ + L"bad.wxl"));
  EXPECT_EQ(log.Count(L"Error in loading the xml file," + folder_ + L"bad.wxl."), 1u);
}

// Asking for a language that is not configured still returns true; it logs an information line and
// reads no file.
TEST_F(WixLocalizationReaderTest, UnknownLanguageReadsNothingAndSaysSo) {
  AddLanguage(1033, {L"en.wxl"});
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_TRUE(reader_.LoadWixLocalization(1049));
  EXPECT_EQ(log.Count(L"INFORMATION:\tThe specified language, 1049, could not be found. Kindly check the setupconfig "
                      L"file."),
            1u);
  EXPECT_EQ(log.Count(L"Error in loading the xml file"), 0u);
}

// A language whose files give no string would show every page's ids: the
// next configured language that has strings is read instead, English first.
TEST_F(WixLocalizationReaderTest, ALanguageWithoutReadableStringsFallsBackToEnglish) {
  // German has one malformed file and one missing file, so it has no strings. English is chosen
  // over French even though French is configured first.
  configtest::WriteXml(folder_, L"en.wxl", "<WixLocalization><String Id=\"Next\">Next</String></WixLocalization>");
  configtest::WriteXml(folder_, L"fr.wxl", "<WixLocalization><String Id=\"Next\">Suivant</String></WixLocalization>");
  configtest::WriteXml(folder_, L"de.wxl", "<WixLocalization><String Id=\"Next\">Weit</Strin></WixLocalization>");
  AddLanguage(1036, {L"fr.wxl"});
  AddLanguage(1031, {L"de.wxl", L"missing.wxl"});
  AddLanguage(1033, {L"en.wxl"});
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_TRUE(reader_.LoadWixLocalization(1031));
  EXPECT_EQ(Text(L"Next"), L"Next");
  // The source files name only the fallback's files, not those of the language that failed.
  EXPECT_EQ(record_.GetWixLocalizationList()->GetSourceFiles(), L"en.wxl");
  EXPECT_EQ(log.Count(L"ERROR:\t\tThe localization files de.wxl, missing.wxl of language 1031 hold no readable "
                      L"strings."),
            1u);
  EXPECT_EQ(log.Count(L"ERROR:\t\tThe localization files of language 1031 have no readable strings; the texts of "
                      L"language 1033 are shown instead."),
            1u);
}

// With no English configured, French, the other configured language, is read. An empty
// WixLocalization counts as having no strings.
TEST_F(WixLocalizationReaderTest, WithoutEnglishTheNextConfiguredLanguageIsRead) {
  configtest::WriteXml(folder_, L"fr.wxl", "<WixLocalization><String Id=\"Next\">Suivant</String></WixLocalization>");
  configtest::WriteXml(folder_, L"de.wxl", "<WixLocalization Culture=\"de-de\"></WixLocalization>");
  AddLanguage(1031, {L"de.wxl"});
  AddLanguage(1036, {L"fr.wxl"});
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_TRUE(reader_.LoadWixLocalization(1031));
  EXPECT_EQ(Text(L"Next"), L"Suivant");
  EXPECT_EQ(log.Count(L"the texts of language 1036"), 1u);
}

// When no language has strings the load still returns true and pages show raw ids.
TEST_F(WixLocalizationReaderTest, WhenNoLanguageHasStringsTheIdsAreShownWithAnError) {
  configtest::WriteXml(folder_, L"en.wxl", "<WixLocalization Culture=\"en-us\"></WixLocalization>");
  AddLanguage(1033, {L"en.wxl"});
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  EXPECT_TRUE(reader_.LoadWixLocalization(1033));
  // A text asking for an id the strings lack names it and the files once.
  EXPECT_EQ(ResolveLocReference(record_.GetWixLocalizationList(), L"!(loc.WelcomeTitle)"), L"WelcomeTitle");
  // The second lookup of the same id logs nothing new, so the error naming the files appears once.
  // With a loaded but empty list this is an ERROR naming the files, where a hand-built empty table
  // only gives a WARNING.
  EXPECT_EQ(ResolveLocReference(record_.GetWixLocalizationList(), L"!(loc.WelcomeTitle) again"), L"WelcomeTitle again");
  EXPECT_EQ(log.Count(L"ERROR:\t\tNo language of the bundle has readable localization strings"), 1u);
  EXPECT_EQ(log.Count(L"ERROR:\t\tThe localization files en.wxl have no string WelcomeTitle; the text shows its id."),
            1u);
}

}  // namespace
