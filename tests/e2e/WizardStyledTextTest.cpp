// A text whose style arrives through a property, on the real Setup.exe with
// the wizard test bundle (tests/packages/wizardmain, StyledTextUI.wxs):
// Text="[DlgTitleFont]Choose setup type." with the package property
// DlgTitleFont = "{\DlgTitleFontXP}" (or "{&DlgTitleFontXP}") shows
// "Choose setup type." drawn in that style's font, as Windows Installer
// applies a style the formatted text starts with; never the style's name.
// The same text with the style written in it (Literal) is drawn with the same
// ink; the plain text (the dialog's font) with a smaller one.

#include <gtest/gtest.h>

#include <string>

#include "WizardBundle.h"
#include "platform/StringUtil.h"
#include "support/WindowDriver.h"

using e2etest::WizardBundle;
using e2etest::WizardColours;
using e2etest::WizardRun;
using e2etest::WizardSources;
using testsupport::DialogWindow;

namespace {

constexpr wchar_t kText[] = L"Choose setup type.";

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

std::string Describe(const RECT& rect) {
  return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) + "," +
         std::to_string(rect.bottom) + ")";
}

// The ink of a text control as the screen shows it, once it has been drawn.
bool InkOf(const WizardRun& run, HWND page, const std::wstring& control, RECT& ink) {
  const HWND window = WizardRun::Control(page, control).window;
  if (window == nullptr) return false;
  return run.Eventually([&] {
    testsupport::WindowImage image;
    if (!testsupport::CaptureWindowImage(window, image)) return false;
    ink = image.InkBounds(WizardColours::kBackground);
    return ink.right > ink.left;
  });
}

class WizardStyledText : public ::testing::TestWithParam<const wchar_t*> {};

TEST_P(WizardStyledText, AStyleFromAPropertyIsAppliedAfterFormattingNotShown) {
  const std::wstring control = GetParam();
  WizardBundle bundle(L"styledtext_" + control, WizardSources{{L"WelcomeDlg"}, {L"StyledTextUI.wxs"}});
  ASSERT_TRUE(bundle.Complete()) << "the bundle could not be laid out";
  WizardRun run(bundle);
  ASSERT_TRUE(run.Started());
  DialogWindow welcome;
  ASSERT_TRUE(run.WaitForPage(L"WelcomeDlg", welcome)) << run.Describe();

  EXPECT_EQ(WizardRun::Control(welcome.window, control).text, kText);
  EXPECT_EQ(WizardRun::Control(welcome.window, L"Literal").text, kText);
  EXPECT_EQ(WizardRun::Control(welcome.window, L"Plain").text, kText);

  RECT viaProperty{}, literal{}, plain{};
  ASSERT_TRUE(InkOf(run, welcome.window, control, viaProperty)) << run.Describe();
  ASSERT_TRUE(InkOf(run, welcome.window, L"Literal", literal)) << run.Describe();
  ASSERT_TRUE(InkOf(run, welcome.window, L"Plain", plain)) << run.Describe();
  // The same text in the same font leaves the same ink, wherever the style came from.
  EXPECT_EQ(Describe(viaProperty), Describe(literal));
  // The style (16 point bold) is not the dialog's font (8 point).
  EXPECT_GT(viaProperty.bottom - viaProperty.top, (plain.bottom - plain.top) * 3 / 2)
      << Describe(viaProperty) << " against " << Describe(plain);
  EXPECT_GT(viaProperty.right - viaProperty.left, (plain.right - plain.left) * 3 / 2)
      << Describe(viaProperty) << " against " << Describe(plain);

  const std::wstring log = bundle.LogText();
  EXPECT_FALSE(e2etest::HasLogLine(log, L"", L"Could not find the Font scheme for the font, DlgTitleFontXP"))
      << Utf8(log);
}

INSTANTIATE_TEST_SUITE_P(Spellings, WizardStyledText, ::testing::Values(L"ViaProperty", L"ViaAmpProperty"),
                         [](const ::testing::TestParamInfo<const wchar_t*>& info) {
                           return Utf8(info.param);
                         });

}  // namespace
