#pragma once
// A control's text as Windows Installer shows it: the property references are
// formatted first, and a text style that then leads the text ("{\Style}" or
// "{&Style}") is taken off and applied. Packages often keep the style in a
// property: Text="[DlgTitleFont]Choose setup type." with DlgTitleFont set to
// "{\DlgTitleFontXP}".

#include <string>

class IMSIManager;

namespace ui {

struct StyledText {
  std::wstring text;
  std::wstring style;  // the text style to draw it in; empty for the dialog's font
};

// `authoredStyle` is the style the sources put before the text (the model
// has taken it off already); a style the formatted text starts with is
// nearer to the text and replaces it. Without a session the text is only split.
[[nodiscard]] StyledText FormatStyledText(IMSIManager* msi, const std::wstring& text,
                                          const std::wstring& authoredStyle);

}  // namespace ui
