// A control's text as Windows Installer shows it: formatted with the session,
// then a text style leading the result taken off and applied, wherever the
// style came from (the authoring or a property's value).

#include <gtest/gtest.h>

#include <string>

#include "features/ScriptedMsiManager.h"
#include "ui/controls/StyledText.h"
#include "wix/LocReference.h"

namespace {

struct StyledCase {
  const char* name;
  const wchar_t* text;           // as the model keeps it
  const wchar_t* authoredStyle;  // what the model took off the authored text
  const wchar_t* shown;
  const wchar_t* style;
};
void PrintTo(const StyledCase& c, std::ostream* os) { *os << c.name; }

class StyledTextCase : public ::testing::TestWithParam<StyledCase> {};

TEST_P(StyledTextCase, FormatsThenTakesTheStyleOff) {
  featuretest::ScriptedMsiManager msi;
  msi.formatted[L"[DlgTitleFont]Choose setup type."] = L"{\\DlgTitleFontXP}Choose setup type.";
  msi.formatted[L"[DlgTitleFontAmp]Choose setup type."] = L"{&DlgTitleFontXP}Choose setup type.";
  msi.formatted[L"[Empty]Plain"] = L"Plain";
  msi.formatted[L"[Rtf]"] = L"{\\rtf1\\ansi Rich}";
  const ui::StyledText result = ui::FormatStyledText(&msi, GetParam().text, GetParam().authoredStyle);
  EXPECT_EQ(result.text, GetParam().shown);
  EXPECT_EQ(result.style, GetParam().style);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, StyledTextCase,
    ::testing::Values(
        StyledCase{"StyleFromAProperty", L"[DlgTitleFont]Choose setup type.", L"", L"Choose setup type.",
                   L"DlgTitleFontXP"},
        StyledCase{"AmpersandStyleFromAProperty", L"[DlgTitleFontAmp]Choose setup type.", L"", L"Choose setup type.",
                   L"DlgTitleFontXP"},
        // The style the formatted text starts with is nearer to the text than the authored one.
        StyledCase{"PropertyStyleReplacesTheAuthoredOne", L"[DlgTitleFont]Choose setup type.", L"Wiz_Font_Title",
                   L"Choose setup type.", L"DlgTitleFontXP"},
        StyledCase{"AuthoredStyleStaysWithoutOne", L"[Empty]Plain", L"Wiz_Font_Title", L"Plain", L"Wiz_Font_Title"},
        StyledCase{"NoStyleAnywhere", L"[Empty]Plain", L"", L"Plain", L""},
        StyledCase{"RichTextIsNoStyle", L"[Rtf]", L"", L"{\\rtf1\\ansi Rich}", L""},
        // Only a style at the very start is one.
        StyledCase{"StyleInsideTheTextStays", L"Step {\\Big}two", L"", L"Step {\\Big}two", L""}),
    [](const ::testing::TestParamInfo<StyledCase>& info) { return std::string(info.param.name); });

TEST(StyledText, WithoutASessionTheTextIsOnlySplit) {
  const ui::StyledText result = ui::FormatStyledText(nullptr, L"{&Bold}[NotFormatted]", L"");
  EXPECT_EQ(result.text, L"[NotFormatted]");
  EXPECT_EQ(result.style, L"Bold");
  std::wstring style = L"left over";
  EXPECT_EQ(SplitTextStyle(L"{\\Unclosed text", style), L"{\\Unclosed text");
  EXPECT_EQ(style, L"");
}

}  // namespace
