// The message a wizard that cannot start shows: the reasons its readers
// logged, made readable for the person at the screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/StartFailure.h"
#include "ui/host/WizardMessages.h"

namespace {

// One row of the table: a name used by gtest, the text as it was logged, and the single line
// ReadableReason should make of it.
struct ReasonCase {
  const char* name;
  std::wstring logged;
  std::wstring readable;
};
// With this overload, gtest prints only the case name in failure output instead of a byte dump of
// the struct.
void PrintTo(const ReasonCase& c, std::ostream* os) { *os << c.name; }

class StartFailureReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(StartFailureReason, IsOneReadableLine) { EXPECT_EQ(ReadableReason(GetParam().logged), GetParam().readable); }

INSTANTIATE_TEST_SUITE_P(
    Texts, StartFailureReason,
    ::testing::Values(
        ReasonCase{"XmlReportWithLine",
                   L"Xml Parse Error information : File name: C:\\B\\UI.wxs\n Line Number: 12 \n Reason For Failure : "
                   L"A name was started with an invalid character.\r\n",
                   L"C:\\B\\UI.wxs, line 12: A name was started with an invalid character."},
        ReasonCase{"XmlReportWithoutLineOrReason",
                   L"Xml Parse Error information : File name: C:\\B\\UI.wxs\n Line Number: 0 \n Reason For Failure : error",
                   L"C:\\B\\UI.wxs: the file is not well-formed XML"},
        ReasonCase{"CodePrefixTakenOff",
                   L"CWixSourceReader::ParseDialog() - A dialog without an Id in the Wix file C:\\B\\UI.wxs.",
                   L"A dialog without an Id in the Wix file C:\\B\\UI.wxs."},
        ReasonCase{"PreprocessorLineKept", L"C:\\B\\UI.wxs(7): <?error?> Not for this build",
                   L"C:\\B\\UI.wxs(7): <?error?> Not for this build"},
        ReasonCase{"SpacesFolded", L"  two\tlines\n  of text  ", L"two lines of text"}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return std::string(info.param.name); });

TEST(StartFailureMessage, HeadingThenEachDistinctReasonOnce) {
  const std::vector<std::wstring> logged = {
      L"The WiX source C:\\B\\UI.wxs could not be opened (error 2).",
      L"CWixSourceReader::ParseWixFile() - The Wix file C:\\B\\UI.wxs could not be preprocessed.",
      L"The WiX source C:\\B\\UI.wxs could not be opened (error 2).",
  };
  // The third logged reason repeats the first, so only two reasons appear, in first-seen order and
  // with the code prefix gone, after the heading and a blank line.
  EXPECT_EQ(ComposeStartFailureMessage(L"Setup could not start and will now end.", logged),
            L"Setup could not start and will now end.\n\nThe WiX source C:\\B\\UI.wxs could not be opened (error 2).\n"
            L"The Wix file C:\\B\\UI.wxs could not be preprocessed.");
  // With no reasons, the heading stands alone and has no trailing line breaks.
  EXPECT_EQ(ComposeStartFailureMessage(L"Heading", {}), L"Heading");
}

TEST(StartFailureMessage, KeepsTheFirstFewReasonsAndCutsLongOnes) {
  std::vector<std::wstring> logged;
  // Twenty reasons, "reason 0" to "reason 19"; the first is then replaced by 2000 'x' characters.
  for (int i = 0; i < 20; ++i) logged.push_back(L"reason " + std::to_wstring(i));
  logged[0] = std::wstring(2000, L'x');
  const std::wstring message = ComposeStartFailureMessage(L"H", logged);
  // "reason 5" kept and "reason 6" dropped means reasons 0 to 5 are kept; a total under 600
  // characters means the 2000-character reason was cut.
  EXPECT_NE(message.find(L"reason 5"), std::wstring::npos);
  EXPECT_EQ(message.find(L"reason 6"), std::wstring::npos);
  EXPECT_LT(message.size(), 600u);
}

TEST(StartFailureMessage, HeadingIsInTheBundlesLanguageOrEnglish) {
  // Headings are looked up by Windows language identifier: 1033 is English (United States), 1031
  // German and 1043 Dutch.
  EXPECT_EQ(ui::StartFailureHeading(1033), L"Setup could not start and will now end.");
  EXPECT_EQ(ui::StartFailureHeading(1031), L"Setup konnte nicht gestartet werden und wird jetzt beendet.");
  // Swiss German has the German text; Dutch has none of its own.
  EXPECT_EQ(ui::StartFailureHeading(2055), ui::StartFailureHeading(1031));
  EXPECT_EQ(ui::StartFailureHeading(1043), ui::StartFailureHeading(1033));
  // 1036 is French; the built-in cancel question is localised the same way as the heading.
  EXPECT_EQ(ui::BuiltInCancelQuestion(1036), L"Voulez-vous vraiment annuler l'installation ?");
}

}  // namespace
