/*
 * Tests CWixPreprocessor by running it over fixture files or text and comparing what it returns
 * and what it logs with the rows of parameterized tables. Each construct or encoding row writes
 * its files into a fresh scratch folder owned by WixPreprocessorFiles and preprocesses the first
 * one. A LogCapture then counts the expected log lines and the total number of ERROR lines.
 * Expected texts write the scratch folder as {DIR} and the current folder as {CWD}, and Placed
 * fills both in before comparing. The WixPreprocessorEnvironment fixture sets one environment
 * variable around each construct and condition test, and the library tests skip themselves when
 * the shared WiX UI sources are absent.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "config/ConfigTestSupport.h"
#include "platform/StringUtil.h"
#include "support/TestPaths.h"
#include "wix/WixPreprocessor.h"
#include "xml/Parser.h"

namespace {

using modeltest::LogCapture;

// The rows read this variable as $(env.WIXPRE_TEST_VALUE) and ifdef env.WIXPRE_TEST_VALUE, so its
// name must match those literal strings exactly.
constexpr wchar_t kEnvName[] = L"WIXPRE_TEST_VALUE";

// A fixture file: a path below the scratch folder and its bytes.
struct FixtureFile {
  // The name is relative to the scratch folder and may hold one backslash subfolder, such as
  // L"inc\\Vars.wxi". Write creates only the last folder level, so deeper names need their parent
  // folder written first.
  const wchar_t* name;
  // The bytes are written unchanged, so rows can hold byte-order marks, 8-bit code pages or UTF-16
  // with embedded zero bytes.
  std::string bytes;
};

// gtest failure messages are narrow, so wide log text is converted to UTF-8 before it is streamed.
std::string Narrow(const std::wstring& text) { return platform::WideToUtf8(text); }

// Texts below name the scratch folder "{DIR}" and the current folder "{CWD}".
std::wstring Placed(const std::wstring& text, const std::wstring& folder) {
  // The row's literal is copied so it stays unchanged. The folder already ends in a backslash,
  // because Write and the rows join it directly to names; for example "{DIR}main.wxs" becomes the
  // folder followed by main.wxs.
  std::wstring result = text;
  (void)platform::ReplaceAll(result, L"{DIR}", folder);
  wchar_t current[MAX_PATH] = {};
  // The current folder is read each time Placed runs, so it matches what the preprocessor sees
  // during the same test.
  const DWORD length = ::GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring currentFolder(current, length);
  // The backslash is added so "{CWD}" compares equal to $(sys.CURRENTDIR), which the
  // SystemAndEnvironmentVariables row expects with a trailing separator. A drive root that already
  // ends in a backslash is not given a second one.
  if (currentFolder.empty() || currentFolder.back() != L'\\') currentFolder += L'\\';
  (void)platform::ReplaceAll(result, L"{CWD}", currentFolder);
  return result;
}

// Each instance owns one scratch folder for the life of a test, and the destructor removes it. An
// ASSERT that leaves the test body early still runs the destructor, so the files are cleaned up.
// Copying is deleted so two objects never remove the same folder.
class WixPreprocessorFiles {
 public:
  WixPreprocessorFiles() {
    // The static counter gives each instance in one process run its own folder name, such as
    // wixpre1 and then wixpre2.
    static int serial = 0;
    folder_ = testsupport::MakeScratchFolder(L"wixpre" + std::to_wstring(++serial));
  }
  ~WixPreprocessorFiles() { testsupport::RemoveFolder(folder_); }
  WixPreprocessorFiles(const WixPreprocessorFiles&) = delete;
  WixPreprocessorFiles& operator=(const WixPreprocessorFiles&) = delete;

  // The CreateDirectoryW result is ignored because the folder often exists already. Only the file
  // write decides the result, and nodiscard makes callers assert it.
  [[nodiscard]] bool Write(const FixtureFile& file) const {
    const std::wstring path = folder_ + file.name;
    // For a plain name such as main.wxs, the last backslash is the folder's own trailing one. The
    // substring is then the scratch folder itself, and CreateDirectoryW fails without effect.
    const size_t slash = path.find_last_of(L'\\');
    ::CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
    return testsupport::WriteFileBytes(path, file.bytes);
  }
  // The returned path ends in a backslash, so callers append file names directly.
  [[nodiscard]] const std::wstring& Folder() const { return folder_; }

 private:
  std::wstring folder_;
};

// SetUp sets the variable before each test and TearDown deletes it by passing nullptr, so the
// value does not carry into suites that do not derive from this fixture.
class WixPreprocessorEnvironment : public ::testing::Test {
 protected:
  // ASSERT_TRUE here stops the test if the variable cannot be set, so a rows' env results never
  // come from a stale value.
  void SetUp() override { ASSERT_TRUE(::SetEnvironmentVariableW(kEnvName, L"env value")); }
  void TearDown() override { ::SetEnvironmentVariableW(kEnvName, nullptr); }
};

// ---------------------------------------------------------------------------
// The directives and variables, each row a small set of files.

struct ConstructRow {
  const char* label;
  // The remaining files are only reachable through include directives, which the preprocessor
  // resolves on disk. Every file is therefore written before the first one is preprocessed.
  std::vector<FixtureFile> files;  // the first one is preprocessed
  // These pairs reach the preprocessor through its settings and are defined before the source is
  // read. A later define in the source replaces them with a WARNING, as the
  // SettingsDefineThenARedefinitionWarnsAndWins row shows.
  std::vector<std::pair<std::wstring, std::wstring>> defines;
  // An empty value lets the preprocessor choose the platform. The
  // VersionThreeSchemaAndTheDefaultPlatform row expects x86 and X86 for it, while L"ARM64" yields
  // arm64 and A64.
  const wchar_t* buildArch;
  bool succeeds;
  // The text may contain {DIR} and {CWD}, which Placed replaces before the comparison.
  const wchar_t* output;  // exact, when it succeeds
  // Each entry passes through Placed, so it can name the scratch folder.
  std::vector<const wchar_t*> logged;  // lines the log holds, each once
  // This counts every occurrence of "ERROR:" in the log, including lines not listed in logged. For
  // example, the self-include row lists two lines but expects 17.
  size_t errors;                       // ERROR lines in all
};
// gtest prints this label for a failing parameter instead of a byte dump of the struct.
void PrintTo(const ConstructRow& row, std::ostream* os) { *os << row.label; }

class WixPreprocessorConstructs : public WixPreprocessorEnvironment,
                                  public ::testing::WithParamInterface<ConstructRow> {};

// Only the first file is passed to the preprocessor; the others must be found through its include
// directives.
TEST_P(WixPreprocessorConstructs, ProduceTheTextTheWixCompilerWouldRead) {
  const ConstructRow& row = GetParam();
  WixPreprocessorFiles files;
  for (const FixtureFile& file : row.files) ASSERT_TRUE(files.Write(file)) << row.label;
  CWixPreprocessor preprocessor(WixPreprocessorSettings{row.defines, row.buildArch});
  std::wstring text;
  // The capture starts after the files are written and the preprocessor is built, so it holds only
  // what PreprocessFile logs. IsActive is asserted so that expected counts of zero are not met
  // just because nothing was recorded.
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // Passing the full path makes $(sys.SOURCEFILEPATH) and the file names in messages begin with
  // the scratch folder, which matches {DIR} in the rows.
  const bool done = preprocessor.PreprocessFile(files.Folder() + row.files.front().name, text);
  EXPECT_EQ(done, row.succeeds);
  if (row.succeeds) {
    EXPECT_EQ(text, Placed(row.output, files.Folder()));
  } else {
    // A failed run must leave the output empty rather than a partial text.
    EXPECT_EQ(text, L"");
  }
  for (const wchar_t* line : row.logged) {
    // The expected line is streamed on failure so the missing message can be identified.
    EXPECT_EQ(log.Count(Placed(line, files.Folder())), 1u) << std::string(line, line + wcslen(line));
  }
  // The whole log is printed when the count differs, so extra or missing errors are visible.
  EXPECT_EQ(log.Count(L"ERROR:"), row.errors) << Narrow(log.Text());
}

// Each row is one case, named by its label. In the NestedIfsWithElseifAndElseKeepTheLines row,
// directives disappear but their newlines stay, so later line numbers in messages still match the
// source. Arch is x64, so "x64 = x86" is false and "x64 ~= X64" is true without regard to case.
// Inside that branch, "x64 != x64" is false and "2 < 10" is true, so only <C/> survives. The
// output is therefore four newlines, <C/>, four newlines and <E/>.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixPreprocessorConstructs,
    ::testing::Values(
        ConstructRow{"DefinesInBothFormsAndTheShorthand",
                     {{L"main.wxs", "<?define A = \"one two\"?>\n<?define B=two?>\n<W a=\"$(var.A)\" b=\"$(B)\"/>"}},
                     {},
                     L"",
                     true,
                     L"\n\n<W a=\"one two\" b=\"two\"/>",
                     {},
                     0},
        ConstructRow{"SettingsDefineThenARedefinitionWarnsAndWins",
                     {{L"main.wxs", "<W a=\"$(var.A)\"/>\n<?define A=src?>\n<W a=\"$(var.A)\"/>"}},
                     {{L"A", L"cmd"}},
                     L"",
                     true,
                     L"<W a=\"cmd\"/>\n\n<W a=\"src\"/>",
                     {L"WARNING:\t{DIR}main.wxs(2): the preprocessor variable A is defined again; \"src\" replaces "
                      L"\"cmd\"."},
                     0},
        ConstructRow{"ValuesAreEscapedExceptInCharacterData",
                     {{L"main.wxs", "<?define V = a<b & 'c' \"d\"?><W v=\"$(var.V)\"><![CDATA[$(var.V)]]></W>"}},
                     {},
                     L"",
                     true,
                     L"<W v=\"a&lt;b &amp; &apos;c&apos; &quot;d&quot;\"><![CDATA[a<b & 'c' \"d\"]]></W>",
                     {},
                     0},
        ConstructRow{"NestedIfsWithElseifAndElseKeepTheLines",
                     {{L"main.wxs",
                       "<?define Arch = x64?>\n"
                       "<?if $(var.Arch) = x86?>\n"
                       "<A/>\n"
                       "<?elseif $(var.Arch) ~= X64?>\n"
                       "<?if $(var.Arch) != x64?><B/><?elseif 2 < 10?><C/><?else?><D/><?endif?>\n"
                       "<?else?>\n"
                       "<F/>\n"
                       "<?endif?>\n"
                       "<E/>"}},
                     {},
                     L"",
                     true,
                     L"\n\n\n\n<C/>\n\n\n\n<E/>",
                     {},
                     0},
        ConstructRow{"IfdefAndIfndefOverEveryKindOfName",
                     {{L"main.wxs",
                       "<?ifndef Nope?><a/><?endif?><?ifdef env.WIXPRE_TEST_VALUE?><b/><?endif?>"
                       "<?ifdef sys.BUILDARCH?><c/><?endif?><?ifdef var.Set?><d/><?else?><e/><?endif?>"
                       "<?ifdef Nope?><f/><?endif?><?ifndef Set?><g/><?endif?>"}},
                     {{L"Set", L""}},
                     L"",
                     true,
                     L"<a/><b/><c/><d/>",
                     {},
                     0},
        ConstructRow{"ForeachOverThreeArchitecturesThenTheNameIsFree",
                     {{L"main.wxs",
                       "<?foreach ARCH in X86;X64;A64 ?>\n<UI Id=\"U_$(ARCH)\" v=\"$(var.ARCH)\"/>\n<?endforeach?>\n"
                       "<?ifndef ARCH?><gone/><?endif?>"}},
                     {},
                     L"",
                     true,
                     L"\n<UI Id=\"U_X86\" v=\"X86\"/>\n\n<UI Id=\"U_X64\" v=\"X64\"/>\n\n<UI Id=\"U_A64\" v=\"A64\"/>\n"
                     L"\n<gone/>",
                     {},
                     0},
        ConstructRow{"NestedForeachAndAListFromAVariable",
                     {{L"main.wxs",
                       "<?foreach A in 1;2?><?foreach B in x;y?>$(A)$(B) <?endforeach?><?endforeach?>"
                       "<?define L = a; b ;c?><?foreach V in $(var.L)?>[$(V)]<?endforeach?>"
                       "<?if 1 = 2?><?foreach X in p;q?>$(X)<?endforeach?><?endif?>."}},
                     {},
                     L"",
                     true,
                     L"1x 1y 2x 2y [a][b][c].",
                     {},
                     0},
        ConstructRow{"IncludesRelativeToTheIncludingFileAlsoBeforeTheRoot",
                     {{L"main.wxs",
                       "<?include inc\\Vars.wxi?>\n<Wix>\n<?include \"$(var.Sub)\\Body.wxi\"?>\n"
                       "<end v=\"$(var.FromBody)\"/>\n</Wix>"},
                      {L"inc\\Vars.wxi",
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n<?define Product = \"P1\"?>\n</Include>"},
                      {L"inc\\Body.wxi",
                       "<!-- body -->\n<Include xmlns=\"x\">\n<Item dir=\"$(sys.SOURCEFILEDIR)\" p=\"$(var.Product)\"/>"
                       "<?include ..\\Deeper.wxi?>\n<?define FromBody = yes?></Include>\n"},
                      {L"Deeper.wxi", "<Include><Deep at=\"$(sys.SOURCEFILEPATH)\"/></Include>"}},
                     {{L"Sub", L"inc"}},
                     L"",
                     true,
                     L"\n\n\n<Wix>\n\n<Item dir=\"{DIR}inc\\\" p=\"P1\"/><Deep at=\"{DIR}Deeper.wxi\"/>\n\n"
                     L"<end v=\"yes\"/>\n</Wix>",
                     {},
                     0},
        ConstructRow{"MissingIncludeIsSkippedNamingTheIncludingFileAndLine",
                     {{L"main.wxs", "<W>\n<?include nothere.wxi?>\n</W>"}},
                     {},
                     L"",
                     true,
                     L"<W>\n\n</W>",
                     {L"ERROR:\t\t{DIR}main.wxs(2): the included file nothere.wxi is not there (looked for "
                      L"{DIR}nothere.wxi); the instruction is skipped."},
                     1},
        ConstructRow{"AFileIncludingItselfStopsAtSixteenLevels",
                     {{L"main.wxs", "<W><?include self.wxi?></W>"},
                      {L"self.wxi", "<Include>\n<?include self.wxi?></Include>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"{DIR}self.wxi(2): including {DIR}self.wxi nests includes deeper than 16 files",
                      L"ERROR:\t\t{DIR}main.wxs(1): the included file {DIR}self.wxi could not be preprocessed."},
                     17},
        ConstructRow{"AnIncludedFileWithoutIncludeRootFails",
                     {{L"main.wxs", "<W><?include other.wxs?></W>"}, {L"other.wxs", "<Wix><X/></Wix>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\tThe included file {DIR}other.wxs has <Wix> as its root element, not <Include>"},
                     1},
        ConstructRow{"ErrorDirectiveFailsWithItsText",
                     {{L"main.wxs", "<W>\n<?error Stop $(var.A)?>\n</W>"}},
                     {{L"A", L"here"}},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\t{DIR}main.wxs(2): <?error?> Stop here"},
                     1},
        ConstructRow{"WarningDirectiveIsLoggedAndTheFileLoads",
                     {{L"main.wxs", "<W>\n\n<?warning Old $(var.A)?></W>"}},
                     {{L"A", L"style"}},
                     L"",
                     true,
                     L"<W>\n\n</W>",
                     {L"WARNING:\t{DIR}main.wxs(3): <?warning?> Old style"},
                     0},
        ConstructRow{"ErrorDirectiveInASkippedBranchDoesNothing",
                     {{L"main.wxs", "<?if a = b?><?error never?><?include nothere.wxi?><?endif?><W/>"}},
                     {},
                     L"",
                     true,
                     L"<W/>",
                     {},
                     0},
        ConstructRow{"IfWithoutEndif",
                     {{L"main.wxs", "<?if 1 = 1?>\n<W/>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\t{DIR}main.wxs(1): <?if?> has no closing <?endif?>."},
                     1},
        ConstructRow{"EndifWithoutIf",
                     {{L"main.wxs", "<W/>\n<?endif?>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\t{DIR}main.wxs(2): <?endif?> has no <?if?> before it."},
                     1},
        ConstructRow{"ElseAfterElse",
                     {{L"main.wxs", "<?if 1 = 1?><?else?>\n<?else?><?endif?>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\t{DIR}main.wxs(2): <?else?> follows the <?else?> of its <?if?>."},
                     1},
        ConstructRow{"ForeachWithoutEndforeach",
                     {{L"main.wxs", "<W>\n<?foreach X in a;b?>$(X)</W>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\t{DIR}main.wxs(2): <?foreach?> has no closing <?endforeach?>."},
                     1},
        ConstructRow{"EndforeachWithoutForeach",
                     {{L"main.wxs", "<W/><?endforeach?>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\t{DIR}main.wxs(1): <?endforeach?> has no <?foreach?> before it."},
                     1},
        ConstructRow{"EndifInsideAForeachBodyDoesNotCloseAnOuterIf",
                     {{L"main.wxs", "<?if 1 = 1?><?foreach X in a?>\n<?endif?><?endforeach?>"}},
                     {},
                     L"",
                     false,
                     L"",
                     {L"ERROR:\t\t{DIR}main.wxs(2): <?endif?> has no <?if?> before it."},
                     1},
        ConstructRow{"UndefinedVariableIsAnErrorButStaysVisibleAndLaterStagesKeepTheirs",
                     {{L"main.wxs", "<W>\n  <C Text=\"$(var.Nope) $(loc.Keep) !(wix.W) !(loc.L) [Prop]\"/>\n</W>"}},
                     {},
                     L"",
                     true,
                     L"<W>\n  <C Text=\"$(var.Nope) $(loc.Keep) !(wix.W) !(loc.L) [Prop]\"/>\n</W>",
                     {L"ERROR:\t\t{DIR}main.wxs(2): the preprocessor variable $(var.Nope) is not defined; it stays as "
                      L"written."},
                     1},
        ConstructRow{"UndefinedVariableInAConditionCountsAsFalse",
                     {{L"main.wxs", "<W>\n<?if $(var.Nope) = 1?><a/><?else?><b/><?endif?></W>"}},
                     {},
                     L"",
                     true,
                     L"<W>\n<b/></W>",
                     {L"ERROR:\t\t{DIR}main.wxs(2): the condition \"$(var.Nope) = 1\" cannot be evaluated (the "
                      L"preprocessor variable $(var.Nope) is not defined); it counts as false."},
                     1},
        ConstructRow{"CommentsAndOtherInstructionsAreCopiedAsWritten",
                     {{L"main.wxs", "<!-- <?error no?> $(var.Nope) -->\n<?pi keep $(var.Nope)?>\n<W/>"}},
                     {},
                     L"",
                     true,
                     L"<!-- <?error no?> $(var.Nope) -->\n<?pi keep $(var.Nope)?>\n<W/>",
                     {},
                     0},
        ConstructRow{"LibraryFileVariablesNameTheFilesBesideTheSource",
                     {{L"main.wxs",
                       "<Binary SourceFile=\"!(wix.WixUIBannerBmp=$(var.bannerBmp))\" L=\"$(licenseRtf)\"/>"}},
                     {},
                     L"",
                     true,
                     L"<Binary SourceFile=\"!(wix.WixUIBannerBmp={DIR}Bitmaps\\bannrbmp.bmp)\" L=\"{DIR}License.rtf\"/>",
                     {},
                     0},
        ConstructRow{"SystemAndEnvironmentVariables",
                     {{L"main.wxs",
                       "<W p=\"$(sys.SOURCEFILEPATH)\" d=\"$(sys.CURRENTDIR)\" a=\"$(sys.BUILDARCH)|$(sys.PLATFORM)|"
                       "$(sys.BUILDARCHSHORT)|$(sys.WIXMAJORVERSION)\" e=\"$(env.WIXPRE_TEST_VALUE)\" $$(var.Lit)/>"}},
                     {},
                     L"ARM64",
                     true,
                     L"<W p=\"{DIR}main.wxs\" d=\"{CWD}\" a=\"arm64|arm64|A64|4\" e=\"env value\" $(var.Lit)/>",
                     {},
                     0},
        ConstructRow{"VersionThreeSchemaAndTheDefaultPlatform",
                     {{L"main.wxs",
                       "<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">$(sys.WIXMAJORVERSION) "
                       "$(sys.BUILDARCH) $(sys.BUILDARCHSHORT) $(sys.NOSUCH)</Wix>"}},
                     {},
                     L"",
                     true,
                     L"<Wix xmlns=\"http://schemas.microsoft.com/wix/2006/wi\">3 x86 X86 $(sys.NOSUCH)</Wix>",
                     {L"main.wxs(1): the preprocessor variable $(sys.NOSUCH) is not defined"},
                     1}),
    [](const ::testing::TestParamInfo<ConstructRow>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// The condition language, one <?if?> per row.

struct ConditionRow {
  // This label also becomes the gtest case name.
  const char* label;
  // The condition is placed verbatim between <?if and ?>.
  const wchar_t* condition;
  bool value;
  // The value is nullptr when no ERROR is expected. Otherwise it is the start of the explanation
  // logged inside the parentheses.
  const wchar_t* problem;  // part of the ERROR when the condition cannot be evaluated
};
// gtest prints the label for a failing parameter instead of the raw struct.
void PrintTo(const ConditionRow& row, std::ostream* os) { *os << row.label; }

class WixPreprocessorConditions : public WixPreprocessorEnvironment,
                                  public ::testing::WithParamInterface<ConditionRow> {};

TEST_P(WixPreprocessorConditions, DecideTheBranch) {
  const ConditionRow& row = GetParam();
  // Every row shares these fixed defines, including an empty value, a zero and the text False.
  // Platform x64 makes $(sys.BUILDARCH) equal x64 for the SystemVariable row.
  CWixPreprocessor preprocessor(WixPreprocessorSettings{
      {{L"One", L"1"}, {L"Ten", L"10"}, {L"Name", L"Acme Corp"}, {L"Empty", L""}, {L"Zero", L"0"}, {L"Flag", L"yes"},
       {L"Off", L"False"}},
      L"x64"});
  std::wstring text;
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // The condition is wrapped as <?if c?>T<?else?>F<?endif?>, so the output is exactly "T" or "F".
  // The call must succeed even when the condition cannot be evaluated, because such a condition
  // counts as false. The path need not exist; it appears only in messages, as C:\cond\c.wxs(1).
  EXPECT_TRUE(preprocessor.PreprocessText(L"C:\\cond\\c.wxs",
                                          std::wstring(L"<?if ") + row.condition + L"?>T<?else?>F<?endif?>", text));
  EXPECT_EQ(text, row.value ? L"T" : L"F");
  // A true or false result by itself must not log any error.
  if (row.problem == nullptr) {
    EXPECT_EQ(log.Count(L"ERROR:"), 0u) << Narrow(log.Text());
  } else {
    EXPECT_EQ(log.Count(L"ERROR:"), 1u);
    EXPECT_EQ(log.Count(std::wstring(L"C:\\cond\\c.wxs(1): the condition \"") + row.condition +
                        L"\" cannot be evaluated (" + row.problem),
              1u)
        << Narrow(log.Text());
  }
}

// In NumbersCompareAsNumbers, "10 > 9" is true only because both sides are compared as numbers; as
// text, "10" sorts before "9". In ReferencesInsideQuotes, the quoted "$(var.One)$(var.Ten)"
// becomes "110" and equals 110. In OrDoesNotReadItsDecidedRightSide, the left side is already
// true, so the undefined variable is never looked up and no ERROR appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixPreprocessorConditions,
    ::testing::Values(
        ConditionRow{"EqualNumberText", L"$(var.One) = 1", true, nullptr},
        ConditionRow{"ShorthandAgainstQuoted", L"$(One) = \"1\"", true, nullptr},
        ConditionRow{"QuotedWithBlank", L"$(var.Name) = \"Acme Corp\"", true, nullptr},
        ConditionRow{"EqualIsCaseSensitive", L"$(var.Name) = \"acme corp\"", false, nullptr},
        ConditionRow{"TildeEqualIgnoresCase", L"$(var.Name) ~= \"acme corp\"", true, nullptr},
        ConditionRow{"NotEqual", L"$(var.Name) != Acme", true, nullptr},
        ConditionRow{"NumbersCompareAsNumbers", L"$(var.Ten) > 9", true, nullptr},
        ConditionRow{"TextsCompareAsTexts", L"abc < abd", true, nullptr},
        ConditionRow{"LessOrEqualAndGreaterOrEqual", L"$(var.Ten) >= 10 AND $(var.One) <= 1", true, nullptr},
        ConditionRow{"NotBindsToTheComparison", L"NOT $(var.One) = 1", false, nullptr},
        ConditionRow{"KeywordsInAnyCaseAndParentheses", L"not ($(var.One) = 2 or $(var.Ten) = 10)", false, nullptr},
        ConditionRow{"AndBindsTighterThanOr", L"$(var.One) = 2 OR $(var.Ten) = 10 AND $(var.Name) = x", false,
                     nullptr},
        ConditionRow{"ParenthesesRegroup", L"($(var.One) = 2 OR $(var.Ten) = 10) AND $(var.One) = 1", true, nullptr},
        ConditionRow{"LoneYesIsTrue", L"$(var.Flag)", true, nullptr},
        ConditionRow{"LoneEmptyIsFalse", L"$(var.Empty)", false, nullptr},
        ConditionRow{"LoneZeroIsFalse", L"$(var.Zero)", false, nullptr},
        ConditionRow{"LoneFalseIsFalse", L"$(var.Off)", false, nullptr},
        ConditionRow{"NotOfLoneEmpty", L"NOT $(var.Empty)", true, nullptr},
        ConditionRow{"OrDoesNotReadItsDecidedRightSide", L"$(var.One) = 1 OR $(var.Undefined) = 1", true, nullptr},
        ConditionRow{"ReferencesInsideQuotes", L"\"$(var.One)$(var.Ten)\" = 110", true, nullptr},
        ConditionRow{"SystemVariable", L"$(sys.BUILDARCH) = x64", true, nullptr},
        ConditionRow{"EnvironmentVariable", L"$(env.WIXPRE_TEST_VALUE) = \"env value\"", true, nullptr},
        ConditionRow{"UndefinedVariable", L"$(var.Undefined) = 1", false,
                     L"the preprocessor variable $(var.Undefined) is not defined"},
        ConditionRow{"UndefinedEnvironmentVariable", L"$(env.WIXPRE_NOT_SET) = 1", false,
                     L"the preprocessor variable $(env.WIXPRE_NOT_SET) is not defined"},
        ConditionRow{"UnclosedParenthesis", L"($(var.One) = 1", false, L"a parenthesis is not closed"},
        ConditionRow{"ComparisonWithoutRightSide", L"$(var.One) =", false, L"a comparison has no right side"},
        ConditionRow{"NotAnOperator", L"$(var.One) ! 1", false, L"\"!\" is not an operator"}),
    [](const ::testing::TestParamInfo<ConditionRow>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------
// Encodings: the bytes of one file.

struct EncodingRow {
  const char* label;
  std::string bytes;
  // A non-null value is the exact expected text; this file has no {DIR} placeholders to replace.
  const wchar_t* output;  // nullptr: the file fails
  // This is the end of the ERROR message after the file path, used only for failing rows.
  const wchar_t* problem;
};
void PrintTo(const EncodingRow& row, std::ostream* os) { *os << row.label; }

// This suite has no environment fixture because none of its rows read environment variables.
class WixPreprocessorEncodings : public ::testing::TestWithParam<EncodingRow> {};

TEST_P(WixPreprocessorEncodings, DecodeOrFailNamingTheFile) {
  const EncodingRow& row = GetParam();
  WixPreprocessorFiles files;
  ASSERT_TRUE(files.Write(FixtureFile{L"enc.wxs", row.bytes}));
  // V is defined as a non-ASCII character, so the rows that use $(var.V) check that a defined
  // value keeps its character whatever the file's encoding.
  CWixPreprocessor preprocessor(WixPreprocessorSettings{{{L"V", L"\u00e9"}}, L""});
  std::wstring text;
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  const bool done = preprocessor.PreprocessFile(files.Folder() + L"enc.wxs", text);
  // A readable file must decode to the expected text with no ERROR lines at all.
  if (row.output != nullptr) {
    EXPECT_TRUE(done);
    EXPECT_EQ(text, row.output);
    EXPECT_EQ(log.Count(L"ERROR:"), 0u);
  } else {
    EXPECT_FALSE(done);
    // The failure message joins "The WiX source ", the full path, a space and the row's problem
    // text.
    EXPECT_EQ(log.Count(L"ERROR:\t\tThe WiX source " + files.Folder() + L"enc.wxs " + row.problem), 1u)
        << Narrow(log.Text());
  }
}

// Each wchar_t is written as two bytes in the chosen order, with an optional byte-order mark in
// front. For example, L'<' becomes 3C 00 little-endian or 00 3C big-endian. Only the low 16 bits
// of each character are kept.
std::string Utf16(const std::wstring& text, bool bigEndian, bool mark) {
  // The mark is written high byte first for big-endian text and low byte first otherwise.
  std::string bytes = mark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
  for (wchar_t c : text) {
    const char low = static_cast<char>(c & 0xFF);
    const char high = static_cast<char>((c >> 8) & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return bytes;
}

// In Utf16WithOddByteCount, the length 11 is given explicitly because the literal contains zero
// bytes, at which a plain char pointer would stop. That is two mark bytes, eight bytes for four
// characters, and one extra byte. In Windows1252Declared and Utf8ByDefault, the XML declaration is
// dropped but the line break after it stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, WixPreprocessorEncodings,
    ::testing::Values(
        EncodingRow{"Utf8WithMarkAndNoDeclaration", "\xEF\xBB\xBF<W t=\"\xC3\xA9$(var.V)\"/>", L"<W t=\"\u00e9\u00e9\"/>",
                    nullptr},
        EncodingRow{"Utf8ByDefault", "<?xml version=\"1.0\"?>\n<W t=\"\xE2\x82\xAC\"/>", L"\n<W t=\"\u20ac\"/>",
                    nullptr},
        EncodingRow{"Utf16LittleEndianWithMark",
                    Utf16(L"<?xml version=\"1.0\" encoding=\"utf-16\"?><W t=\"\u0416$(var.V)\"/>", false, true),
                    L"<W t=\"\u0416\u00e9\"/>", nullptr},
        EncodingRow{"Utf16BigEndianWithMark", Utf16(L"<W t=\"\u0416\"/>", true, true), L"<W t=\"\u0416\"/>", nullptr},
        EncodingRow{"Utf16WithoutMark", Utf16(L"<W t=\"\u0416\"/>", false, false), L"<W t=\"\u0416\"/>", nullptr},
        EncodingRow{"Windows1252Declared",
                    "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\r\n<W t=\"\x80\xE9\"/>",
                    L"\r\n<W t=\"\u20ac\u00e9\"/>", nullptr},
        EncodingRow{"Latin1Declared", "<?xml version='1.0' encoding='iso-8859-1' ?><W t=\"\xE9\"/>",
                    L"<W t=\"\u00e9\"/>", nullptr},
        EncodingRow{"ShiftJisDeclared", "<?xml version=\"1.0\" encoding=\"shift_jis\"?><W t=\"\x82\xA0\"/>",
                    L"<W t=\"\u3042\"/>", nullptr},
        EncodingRow{"InvalidUtf8Sequence", "<?xml version=\"1.0\" encoding=\"utf-8\"?><W t=\"\xC3\x28\"/>", nullptr,
                    L"holds byte sequences that are not valid utf-8 text"},
        EncodingRow{"UnknownEncoding", "<?xml version=\"1.0\" encoding=\"x-unheard-of\"?><W/>", nullptr,
                    L"declares the encoding x-unheard-of, which the wizard cannot read"},
        EncodingRow{"Utf16DeclaredOnEightBitText", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><W/>", nullptr,
                    L"declares the encoding utf-16 but its bytes are not UTF-16"},
        EncodingRow{"Utf16WithOddByteCount", std::string("\xFF\xFE<\0W\0/\0>\0!", 11), nullptr,
                    L"is UTF-16 text with an odd number of bytes"}),
    [](const ::testing::TestParamInfo<EncodingRow>& info) { return std::string(info.param.label); });

TEST(WixPreprocessorFile, AMissingFileFailsNamingIt) {
  CWixPreprocessor preprocessor(WixPreprocessorSettings{});
  WixPreprocessorFiles files;
  const std::wstring path = files.Folder() + L"absent.wxs";
  // The output starts with stale text to show that a failed open clears it rather than leaving it
  // in place.
  std::wstring text = L"stale";
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // The file is never written, so opening it fails and the call returns false.
  EXPECT_FALSE(preprocessor.PreprocessFile(path, text));
  EXPECT_EQ(text, L"");
  EXPECT_EQ(log.Count(L"ERROR:\t\tThe WiX source " + path + L" could not be opened"), 1u);
}

// Both calls go through one preprocessor object. The first redefines A and defines B; the second
// must see A as "given" again and B undefined. Each call therefore rebuilds its variables from the
// settings alone.
TEST(WixPreprocessorFile, EveryCallStartsFromTheSettingsDefines) {
  CWixPreprocessor preprocessor(WixPreprocessorSettings{{{L"A", L"given"}}, L""});
  std::wstring first;
  std::wstring second;
  ASSERT_TRUE(preprocessor.PreprocessText(L"C:\\a.wxs", L"<?define A = changed?><?define B = new?>$(A)", first));
  ASSERT_TRUE(preprocessor.PreprocessText(L"C:\\b.wxs", L"$(A)<?ifdef B?>leaked<?endif?>", second));
  EXPECT_EQ(first, L"changed");
  EXPECT_EQ(second, L"given");
}

// ---------------------------------------------------------------------------
// The standard library's current-schema sources.

std::wstring CurrentLibraryFolder() {
  // An empty shared folder means it is not configured, and the skip message names
  // SETUP_TEST_SHARED_DIR for that case. The shared folder is joined directly to wixui4, so it is
  // taken to end with a backslash.
  const std::wstring shared = testsupport::SharedFolder();
  return shared.empty() ? std::wstring() : shared + L"wixui4\\";
}

// This is a macro rather than a function because GTEST_SKIP returns from the calling test body.
// The do-while(0) wrapper makes it behave as one statement. The test is skipped when the folder is
// unset, missing, or exists but is a file.
#define SKIP_WITHOUT_CURRENT_LIBRARY()                                                                       \
  do {                                                                                                     \
    const std::wstring folder = CurrentLibraryFolder();                                                    \
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(folder.c_str()); \
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {           \
      const std::wstring shown = folder.empty() ? L"../shared/wixui4 (SETUP_TEST_SHARED_DIR is not set)" : folder; \
      GTEST_SKIP() << "the current-schema WiX UI library is not there: looked for "                        \
                   << std::string(shown.begin(), shown.end());                                           \
    }                                                                                                      \
  } while (0)

TEST(WixPreprocessorLibrary, InstallDirSetExpandsItsLoopsForThreeArchitecturesAndLoads) {
  SKIP_WITHOUT_CURRENT_LIBRARY();
  // The x64 platform is given, but the checks below still expect all three architectures, because
  // the foreach loops in the source list them explicitly.
  CWixPreprocessor preprocessor(WixPreprocessorSettings{{}, L"x64"});
  std::wstring text;
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_TRUE(preprocessor.PreprocessFile(CurrentLibraryFolder() + L"WixUI_InstallDir.wxs", text));
  EXPECT_EQ(log.Count(L"ERROR:"), 0u) << Narrow(log.Text());
  // No foreach directive and no $(WIXUIARCH) reference may remain, which shows every loop was
  // expanded and its variable substituted.
  EXPECT_EQ(text.find(L"<?foreach"), std::wstring::npos);
  EXPECT_EQ(text.find(L"$(WIXUIARCH)"), std::wstring::npos);
  // For each architecture, the plain and validated UI sets must both appear. The plain Id must
  // appear exactly once, checked by searching again from just past its first match.
  for (const wchar_t* arch : {L"X86", L"X64", L"A64"}) {
    const std::wstring plain = std::wstring(L"Id=\"WixUI_InstallDir_") + arch + L"\"";
    const std::wstring validated = std::wstring(L"Id=\"WixUI_InstallDir_ExtendedPathValidation_") + arch + L"\"";
    const std::wstring action = std::wstring(L"Value=\"WixUIValidatePath_") + arch + L"\"";
    EXPECT_NE(text.find(plain), std::wstring::npos) << arch;
    EXPECT_NE(text.find(validated), std::wstring::npos) << arch;
    EXPECT_EQ(text.find(plain, text.find(plain) + 1), std::wstring::npos) << arch;
    size_t actions = 0;
    // Each match is counted by restarting the search one character past it; each architecture
    // needs exactly two matches.
    for (size_t at = text.find(action); at != std::wstring::npos; at = text.find(action, at + 1)) ++actions;
    EXPECT_EQ(actions, 2u) << arch;
  }

  CXmlNode root;
  std::wstring errorText;
  // The expanded text must also parse as XML, which shows the preprocessor's output is well
  // formed.
  ASSERT_TRUE(CParser::LoadXmlText(text, root, errorText)) << std::string(errorText.begin(), errorText.end());
  auto fragments = root.SelectNodes(L"Fragment");
  ASSERT_TRUE(fragments.has_value());
  // Seven fragments and seven UI sets are expected. Index 0 is the plain X86 set, index 2 the
  // plain A64 set and index 5 the validated A64 set, which fixes the loop order as X86, X64, A64.
  EXPECT_EQ(fragments->size(), 7u);
  auto sets = root.SelectNodes(L"Fragment/UI");
  ASSERT_TRUE(sets.has_value());
  ASSERT_EQ(sets->size(), 7u);
  EXPECT_EQ((*sets)[0].GetAttribute(L"Id"), L"WixUI_InstallDir_X86");
  EXPECT_EQ((*sets)[2].GetAttribute(L"Id"), L"WixUI_InstallDir_A64");
  EXPECT_EQ((*sets)[5].GetAttribute(L"Id"), L"WixUI_InstallDir_ExtendedPathValidation_A64");
}

TEST(WixPreprocessorLibrary, CommonSourceNamesTheLibraryPicturesBesideIt) {
  SKIP_WITHOUT_CURRENT_LIBRARY();
  // Default settings are used: no defines and no platform.
  CWixPreprocessor preprocessor(WixPreprocessorSettings{});
  std::wstring text;
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_TRUE(preprocessor.PreprocessFile(CurrentLibraryFolder() + L"Common.wxs", text));
  EXPECT_EQ(log.Count(L"ERROR:"), 0u) << Narrow(log.Text());
  CXmlNode root;
  std::wstring errorText;
  ASSERT_TRUE(CParser::LoadXmlText(text, root, errorText)) << std::string(errorText.begin(), errorText.end());
  // The banner Binary is selected by its Id attribute inside a Fragment.
  CXmlNode banner = root.SelectSingleNode(L"Fragment/Binary[@Id=\"WixUI_Bmp_Banner\"]");
  ASSERT_TRUE(banner.IsValid());
  const std::wstring expectedPath = CurrentLibraryFolder() + L"Bitmaps\\bannrbmp.bmp";
  // The binder syntax !(wix.…=…) is kept as written, and only the preprocessor variable inside it
  // becomes the bitmap path beside the library source.
  EXPECT_EQ(banner.GetAttribute(L"SourceFile"), L"!(wix.WixUIBannerBmp=" + expectedPath + L")");
  // The resolved path must name a file that really exists.
  EXPECT_NE(::GetFileAttributesW(expectedPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Common_x64.wxs (a byte-order mark, no declaration) defines the platform and
// includes Common_Platform.wxi, which includes the toolset's own
// ..\..\caDecor.wxi: not part of the library. The rest is still read.
TEST(WixPreprocessorLibrary, PlatformSourceSkipsTheIncludeTheLibraryDoesNotShip) {
  SKIP_WITHOUT_CURRENT_LIBRARY();
  CWixPreprocessor preprocessor(WixPreprocessorSettings{});
  std::wstring text;
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  // The missing include is logged as an ERROR but does not fail the file, so the call still
  // returns true.
  EXPECT_TRUE(preprocessor.PreprocessFile(CurrentLibraryFolder() + L"Common_x64.wxs", text));
  EXPECT_EQ(log.Count(CurrentLibraryFolder() + L"Common_Platform.wxi(5): the included file ..\\..\\caDecor.wxi is "
                                                L"not there"),
            1u)
      << Narrow(log.Text());
  // $(Suffix) came from the missing file: its references stay, each an ERROR.
  EXPECT_NE(text.find(L"WixUIValidatePath$(Suffix)"), std::wstring::npos);
  // Binder references such as !(bindpath…) are later-stage syntax and pass through unchanged.
  EXPECT_NE(text.find(L"!(bindpath.uica.x64)uica.dll"), std::wstring::npos);
  CXmlNode root;
  std::wstring errorText;
  // Despite the skipped include and the references left unexpanded, the output must still parse as
  // XML.
  EXPECT_TRUE(CParser::LoadXmlText(text, root, errorText)) << std::string(errorText.begin(), errorText.end());
}

}  // namespace
