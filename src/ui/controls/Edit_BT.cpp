/*
 * Wraps a rich edit, or a plain edit when riched20.dll is missing, for two uses. A property-bound
 * edit shows the property value once attached, and writes the window text back on every EN_CHANGE
 * and on Enter; refreshing_ keeps its own SetWindowTextW from echoing back. A ScrollableText
 * instead gets its authored text once. Plain text is shown as it is. Rich text is checked by
 * CheckRichText and then refused, shown as plain text, or streamed in by a CRichTextLoader driven
 * by timer messages in WindowProc.
 */
#include "ui/controls/Edit_BT.h"

#include <richedit.h>

#include <string>

#include "log/Log.h"
#include "platform/StringUtil.h"
#include "platform/SystemPaths.h"
#include "ui/controls/RichTextCheck.h"
#include "ui/controls/RichTextLoader.h"
#include "wix/WixControl.h"

namespace ui {

// The function-local static loads the library on the first call only; a failed load is not
// retried, and the warning is logged just once.
const wchar_t* CEdit_BT::WindowClass() {
  // Kept for the whole process: the class lives as long as the library.
  static platform::UniqueModule library = platform::LoadSystemLibrary(L"riched20.dll");
  if (!library) {
    static bool logged = false;
    if (!logged) LogWarning(L"The rich edit library could not be loaded; plain edit controls are used.");
    logged = true;
    return L"EDIT";
  }
  return RICHEDIT_CLASSW;
}

CEdit_BT::CEdit_BT(const CWixControl* control, const ControlContext& context, bool scrollableText)
    : CControlWindow(control, context), scrollableText_(scrollableText) {}

CEdit_BT::~CEdit_BT() = default;

void CEdit_BT::OnAttached() {
  HWND window = GetHwnd();
  if (scrollableText_) {
    ::SendMessageW(window, EM_SETBKGNDCOLOR, 0, ::GetSysColor(COLOR_WINDOW));
    StreamRichText(control_ != nullptr ? control_->GetText() : std::wstring());
    return;
  }
  if (control_ != nullptr && control_->IsPassword()) ::SendMessageW(window, EM_SETPASSWORDCHAR, L'*', 0);
  ::SendMessageW(window, EM_SETEVENTMASK, 0, ENM_CHANGE);
  RefreshFromProperty();
}

void CEdit_BT::StreamRichText(const std::wstring& text) {
  HWND window = GetHwnd();
  // A licence is longer than the control's default limit of typed text.
  ::SendMessageW(window, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(kMaxRichTextBytes));
  // Leading white space is dropped only to find the rich text header; plain text is shown with its
  // white space kept.
  const std::wstring trimmed = platform::TrimLeft(text);
  if (!platform::StartsWith(trimmed, L"{\\rtf")) {
    // Authors sometimes give plain text; show it as it is rather than nothing.
    ::SetWindowTextW(window, text.c_str());
    return;
  }
  // Rich text is 8-bit: each character goes to the stream as one byte.
  std::string bytes;
  bytes.reserve(trimmed.size());
  // Characters above 255 keep only their low byte, so U+0141 becomes 0x41.
  for (wchar_t c : trimmed) bytes.push_back(static_cast<char>(c & 0xFF));
  const RichTextCheck check = CheckRichText(bytes);
  const std::wstring id = control_ != nullptr ? control_->GetId() : std::wstring();
  const std::wstring source = control_ != nullptr && !control_->GetTextSourceFile().empty()
                                  ? L" (" + control_->GetTextSourceFile() + L")"
                                  : std::wstring();
  // An oversized text shows nothing at all, unlike the other failing verdicts, which fall back to
  // plain text.
  if (check.verdict == RichTextVerdict::kTooLarge) {
    LogError(L"The rich text of the control %s%s is not shown: %s (%zu bytes, at most %zu).", id.c_str(),
             source.c_str(), DescribeRichTextVerdict(check.verdict), bytes.size(), kMaxRichTextBytes);
    return;
  }
  if (check.verdict != RichTextVerdict::kReadable) {
    // The rich edit control trusts its input and breaks on such text.
    LogError(L"The rich text of the control %s%s cannot be shown as rich text: %s (found at byte %zu); its plain "
             L"text is shown.",
             id.c_str(), source.c_str(), DescribeRichTextVerdict(check.verdict), check.offset);
    ::SetWindowTextW(window, RichTextToPlainText(bytes).c_str());
    return;
  }
  // The loader owns the bytes and feeds them in on kTimerId ticks; WindowProc destroys it once
  // Next reports the end.
  loader_ = std::make_unique<CRichTextLoader>(window, std::move(bytes));
  // If loading cannot start, the authored text is set as it is, rich text markup included.
  if (!loader_->Start()) {
    LogDebug(L"The rich text of the control %s could not be read; it is shown as plain text.", id.c_str());
    loader_.reset();
    ::SetWindowTextW(window, text.c_str());
  }
}

void CEdit_BT::RefreshFromProperty() {
  if (scrollableText_) return;
  // The flag makes OnNotify ignore the EN_CHANGE caused by this SetWindowTextW, so the value is
  // not written back to the property.
  refreshing_ = true;
  ::SetWindowTextW(GetHwnd(), GetPropertyValue().c_str());
  refreshing_ = false;
}

void CEdit_BT::SetDisplayText(const std::wstring& text) { ::SetWindowTextW(GetHwnd(), text.c_str()); }

void CEdit_BT::OnNotify(WORD code) {
  if (scrollableText_ || refreshing_ || code != EN_CHANGE) return;
  SetPropertyValue(GetWindowTextString(GetHwnd()));
}

HBRUSH CEdit_BT::OnCtlColor(HDC) { return nullptr; }

LRESULT CEdit_BT::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == CRichTextLoader::kTimerId && loader_ != nullptr) {
    // The loader is destroyed when Next returns false, whether it finished or failed.
    if (!loader_->Next()) loader_.reset();
    return 0;
  }
  // Enter also writes the text to the property, then still goes on to the default handling.
  if (message == WM_KEYDOWN && wParam == VK_RETURN && !scrollableText_) {
    SetPropertyValue(GetWindowTextString(GetHwnd()));
  }
  return CallDefault(message, wParam, lParam);
}

}  // namespace ui
