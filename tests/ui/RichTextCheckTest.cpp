// The check rich text passes before it reaches the rich edit control, the
// plain text shown for text that fails it, and how a long text is cut into
// pieces that each stand as a document of their own.

#include <gtest/gtest.h>

#include <string>

#include "ui/controls/RichTextCheck.h"
#include "ui/controls/RichTextLoader.h"

namespace {

using ui::CheckRichText;
using ui::RichTextVerdict;

std::string Nested(size_t depth) {
  return "{\\rtf1 " + std::string(depth, '{') + "deep" + std::string(depth, '}') + "}";
}

struct VerdictCase {
  const char* name;
  std::string bytes;
  RichTextVerdict verdict;
};
void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.name; }

class RichTextVerdicts : public ::testing::TestWithParam<VerdictCase> {};

// The 100000-group case must return a verdict without the check using one stack frame per group.
TEST_P(RichTextVerdicts, AreFoundWithoutRecursion) {
  EXPECT_EQ(CheckRichText(GetParam().bytes).verdict, GetParam().verdict);
}

// Nested(kMaxRichTextDepth - 1) reaches exactly the limit and is readable; one more group is too
// deep. After \bin3 the three bytes "}}{" are data, so the last two braces close pict and rtf1.
// With 2000 unclosed groups the depth limit is hit first, so the verdict is kTooDeep rather than
// kUnbalanced. kMaxRichTextBytes letters plus the header go past the size limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, RichTextVerdicts,
    ::testing::Values(
        VerdictCase{"Licence", "{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs20 Terms\\par}", RichTextVerdict::kReadable},
        VerdictCase{"EscapedBraces", "{\\rtf1 a \\{ b \\} c \\\\}", RichTextVerdict::kReadable},
        VerdictCase{"BinaryDataWithBraces", "{\\rtf1 {\\pict\\bin3 }}{}}", RichTextVerdict::kReadable},
        VerdictCase{"AtTheDepthLimit", Nested(ui::kMaxRichTextDepth - 1), RichTextVerdict::kReadable},
        VerdictCase{"OneBeyondTheDepthLimit", Nested(ui::kMaxRichTextDepth), RichTextVerdict::kTooDeep},
        VerdictCase{"HundredThousandNestedGroups", Nested(100000), RichTextVerdict::kTooDeep},
        VerdictCase{"TwoThousandUnclosedGroups", "{\\rtf1 " + std::string(2000, '{') + "text",
                    RichTextVerdict::kTooDeep},
        VerdictCase{"FewUnclosedGroups", "{\\rtf1 {\\b bold {\\i italic", RichTextVerdict::kUnbalanced},
        VerdictCase{"ClosedTooOften", "{\\rtf1 text}}{", RichTextVerdict::kUnbalanced},
        VerdictCase{"EscapedClosingBraceLeavesItOpen", "{\\rtf1 text\\}", RichTextVerdict::kUnbalanced},
        VerdictCase{"PlainText", "Plain licence text", RichTextVerdict::kNotRichText},
        VerdictCase{"TooLarge", "{\\rtf1 " + std::string(ui::kMaxRichTextBytes, 'a') + "}", RichTextVerdict::kTooLarge}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST(RichTextCheck, TellsWhereTheProblemWasFoundAndHowDeepItWent) {
  // Counting from 0, the braces sit at 0, 7, 9, 10 and 13. The brace at 10 closes rtf1, and the
  // one at 13 closes a group that is not open. The {a} group reached depth 2.
  const auto check = CheckRichText("{\\rtf1 {a}} x}");
  EXPECT_EQ(check.verdict, RichTextVerdict::kUnbalanced);
  EXPECT_EQ(check.offset, 13u);
  EXPECT_EQ(check.deepest, 2u);
  EXPECT_EQ(CheckRichText(Nested(3)).deepest, 4u);
}

struct PlainCase {
  const char* name;
  std::string bytes;
  std::wstring text;
};
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class RichTextPlain : public ::testing::TestWithParam<PlainCase> {};

// Converts the bytes to the text a reader would see and compares it whole.
TEST_P(RichTextPlain, KeepsOnlyWhatAReaderSees) { EXPECT_EQ(ui::RichTextToPlainText(GetParam().bytes), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Texts, RichTextPlain,
    ::testing::Values(
        PlainCase{"TablesAndGeneratorLeftOut",
                  "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl;\\red0\\green0\\blue0;}"
                  "{\\*\\generator Riched20;}\\pard\\f0\\fs20 First\\par Second\\tab end\\par}",
                  L"First\r\nSecond\tend\r\n"},
        PlainCase{"EscapesAndCharacters", "{\\rtf1 a\\{b\\}c\\\\ caf\\'e9 \\u8364?}", L"a{b}c\\ caf\xE9 \x20AC"},
        PlainCase{"UnclosedGroupsKeepTheirText", "{\\rtf1 " + std::string(2000, '{') + "Clause 1", L"Clause 1"},
        PlainCase{"DeepGroupsKeepTheirText", Nested(100000), L"deep"},
        PlainCase{"LineEndsOfTheSourceAreNotText", "{\\rtf1 one\r\ntwo}", L"onetwo"}),
    [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

// Every paragraph holds an inner {\b binding} group, so a cut made in the wrong place would split
// a group. The header has a font table, a colour table, a generator and the paragraph format
// \pard\sa200\f0\fs20 that each piece must carry.
std::string LongLicence(size_t paragraphs) {
  std::string text = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl;\\red9\\green8\\blue7;}\r\n"
                     "{\\*\\generator Test;}\\pard\\sa200\\f0\\fs20 ";
  for (size_t i = 0; i < paragraphs; ++i) {
    text += "Clause " + std::to_string(i) + ": {\\b binding} terms of use and more words to fill the line.\\par\r\n";
  }
  return text + "}";
}

TEST(RichTextLoader, CutsALongTextAfterParagraphsOfTheOutermostGroupOnly) {
  const std::string text = LongLicence(4000);
  // 4000 paragraphs of about 80 bytes each give several hundred KB, cut into pieces of at least 16
  // KB.
  const std::vector<size_t> cuts = ui::CRichTextLoader::FindCuts(text, 16 * 1024);
  ASSERT_GE(cuts.size(), 10u);
  size_t previous = 0;
  for (size_t cut : cuts) {
    EXPECT_GE(cut - previous, 16u * 1024u);
    // Just after "\par" and its space or line end.
    EXPECT_EQ(text.compare(text.rfind("\\par", cut), 4, "\\par"), 0);
    EXPECT_LT(cut - text.rfind("\\par", cut), 6u);
    previous = cut;
  }
  // Ten paragraphs come to under 1 KB, which is short of one piece, so no cut is made.
  EXPECT_TRUE(ui::CRichTextLoader::FindCuts(LongLicence(10), 16 * 1024).empty());
}

TEST(RichTextLoader, EveryPieceIsABalancedDocumentWithTheTablesAndTheParagraphFormat) {
  const std::string text = LongLicence(4000);
  const std::vector<size_t> cuts = ui::CRichTextLoader::FindCuts(text, 16 * 1024);
  ASSERT_FALSE(cuts.empty());
  // The header for a piece copies the font and colour tables straight after {\rtf1, restates the
  // paragraph format as separate control words, and leaves the generator out.
  const std::string header = ui::CRichTextLoader::PieceHeader(text, cuts[3]);
  EXPECT_EQ(header.rfind("{\\rtf1{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl;\\red9\\green8\\blue7;}", 0), 0u) << header;
  EXPECT_NE(header.find("\\pard \\sa200 \\f0 \\fs20 "), std::string::npos) << header;
  EXPECT_EQ(header.find("generator"), std::string::npos) << header;
  const std::string piece = header + text.substr(cuts[3], cuts[4] - cuts[3]) + "}";
  EXPECT_EQ(CheckRichText(piece).verdict, RichTextVerdict::kReadable);
  const std::string last = ui::CRichTextLoader::PieceHeader(text, cuts.back()) + text.substr(cuts.back());
  EXPECT_EQ(CheckRichText(last).verdict, RichTextVerdict::kReadable);
}

}  // namespace
