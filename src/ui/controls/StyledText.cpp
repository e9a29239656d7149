/*
 * Formats property references in a control's text through the session, then splits off a leading
 * text style, keeping the authored style when none leads.
 */
#include "ui/controls/StyledText.h"

#include "msi/IMSIManager.h"
#include "wix/LocReference.h"

namespace ui {

StyledText FormatStyledText(IMSIManager* msi, const std::wstring& text, const std::wstring& authoredStyle) {
  StyledText result;
  std::wstring formatted = text;
  if (!formatted.empty() && msi != nullptr) msi->FormatText(formatted);
  result.text = SplitTextStyle(formatted, result.style);
  if (result.style.empty()) result.style = authoredStyle;
  return result;
}

}  // namespace ui
