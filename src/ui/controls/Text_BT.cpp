/*
 * Draws an owner-drawn static text itself. OnDrawItem fills the background unless the control is
 * transparent, then draws the window text with word breaks in the style's font colour, or grey
 * while disabled. RefreshFromProperty formats the text again from its property, may switch the
 * font to a style the new value brings, and sets it as the window text. WindowProc then repaints
 * on that new text and skips erasing, so OnDrawItem is the only painter.
 */
#include "ui/controls/Text_BT.h"

#include "msi/IMSIManager.h"
#include "platform/StringUtil.h"
#include "ui/controls/StyledText.h"
#include "ui/style/IStyleConfigData.h"
#include "wix/WixControl.h"

namespace ui {

bool IsHyperlinkId(const std::wstring& id) {
  // "Hypelink" is how bundles have always spelled it: keep the spelling.
  return platform::EqualsNoCase(id, L"DescriptionLogFile") || platform::StartsWith(id, L"Hypelink");
}

// Without a style configuration the colour stays 0, which as a COLORREF is black.
CText_BT::CText_BT(const CWixControl* control, const ControlContext& context)
    : CControlWindow(control, context),
      text_(context.style != nullptr ? context.style->GetControlStyleValue(kStyleDialog, kModeStandard, kFontColor)
                                     : 0) {}

bool CText_BT::OnDrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT rect = item.rcItem;
  const bool transparent = control_ != nullptr && control_->HasAttribute(wixbits::kTransparent);
  // A transparent control paints no background, and erasing is skipped, so what lies under it
  // shows through.
  if (!transparent) ::FillRect(dc, &rect, context_.backgroundBrush);
  const std::wstring text = GetWindowTextString(GetHwnd());
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::IsWindowEnabled(GetHwnd()) ? text_ : ::GetSysColor(COLOR_GRAYTEXT));
  UINT flags = DT_WORDBREAK | DT_NOPREFIX;
  if (text.find(L'\t') != std::wstring::npos) flags |= DT_EXPANDTABS;
  if (control_ != nullptr && control_->HasAttribute(wixbits::kRightAligned)) flags |= DT_RIGHT;
  ::DrawTextW(dc, text.c_str(), -1, &rect, flags);
  return true;
}

void CText_BT::SetDisplayText(const std::wstring& text) { ::SetWindowTextW(GetHwnd(), text.c_str()); }

void CText_BT::RefreshFromProperty() {
  // Without a control or a session the shown text is left as it is.
  if (control_ == nullptr || context_.msi == nullptr) return;
  const StyledText shown = FormatStyledText(context_.msi, control_->GetText(), control_->GetTextStyle());
  // The property may have brought another text style with the new value.
  if (!shown.style.empty() && context_.style != nullptr) {
    // A style name with no font keeps the current font; only the text changes.
    if (HFONT font = context_.style->GetFont(shown.style)) {
      ::SendMessageW(GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
  }
  SetDisplayText(shown.text);
}

LRESULT CText_BT::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) {
    // An owner-drawn static does not repaint itself on a new text.
    LRESULT result = CallDefault(message, wParam, lParam);
    ::InvalidateRect(GetHwnd(), nullptr, TRUE);
    return result;
  }
  // Reported as erased, so the background is painted only by OnDrawItem's fill.
  if (message == WM_ERASEBKGND) return TRUE;
  return CallDefault(message, wParam, lParam);
}

}  // namespace ui
