/*
 * Base window for dialogs built from WiX dialog definitions. The constructor captures the style
 * colour, an owned background brush and a ControlContext that controls can read. OnInitDialog
 * creates the WiX controls through CControlFactory, passing the dialog itself as host; the host
 * methods (AdoptControl, AddSubscriber, RegisterConditions, RememberPropertyControl) fill its
 * lists of controls, subscribers, conditions and bound properties. Afterwards OnCommand routes
 * each notification: it re-evaluates conditions, then hands an activated control with published
 * events to the dispatcher. PublishAttribute pushes event results to subscribed windows.
 */
#include "ui/host/DynamicDialog.h"

#include "config/ISetupConfigData.h"
#include "log/Log.h"
#include "msi/IEventDispatcher.h"
#include "msi/IMSIManager.h"
#include "ui/controls/IPropertyControl.h"
#include "ui/host/WizardController.h"
#include "ui/style/IMaindialogConfigData.h"
#include "ui/style/IStyleConfigData.h"
#include "wix/WixDialog.h"

namespace ui {

namespace {
// Test drivers and screen readers find a dialog by its WiX id through this property.
constexpr wchar_t kDialogIdProperty[] = L"SetupDialogId";

// Decides whether a notification counts as activating the control, which makes its published
// events fire. Combo and list boxes activate on a selection change, edits never activate, and
// every other control activates on a click.
bool IsActivation(const CWixControl& control, WORD code) {
  switch (control.GetType()) {
    case kWixComboBox:
    case kWixListBox:
      return code == CBN_SELCHANGE;  // the same value as LBN_SELCHANGE
    case kWixEdit:
    case kWixPathEdit:
      return false;
    default:
      return code == BN_CLICKED;
  }
}
}  // namespace

// The condition evaluator and context_.msi both take the dispatcher's MSI manager, which is null
// when there is no dispatcher. background_ stays white unless the style supplies a colour.
CDynamicDialog::CDynamicDialog(const CWixDialog& dialog, const DialogServices& services, int mode)
    : dialog_(dialog),
      services_(services),
      mode_(mode),
      conditions_(services.dispatcher != nullptr ? services.dispatcher->GetMSIManager() : nullptr) {
  if (services_.style != nullptr) (void)services_.style->GetDialogColour(background_);
  // backgroundBrush_ owns the brush; context_ only copies its handle. The brush is created after
  // the colour is read so that it matches.
  backgroundBrush_.Reset(::CreateSolidBrush(background_));
  if (services_.mainConfig != nullptr) (void)services_.mainConfig->GetTitleBarHeight(titleBarHeight_);
  context_.msi = services_.dispatcher != nullptr ? services_.dispatcher->GetMSIManager() : nullptr;
  context_.style = services_.style;
  context_.record = services_.record;
  context_.background = background_;
  context_.backgroundBrush = backgroundBrush_.Get();
  context_.wix = services_.wix;
}

// Frees the atom added in OnInitDialog; a zero atom means none was added.
CDynamicDialog::~CDynamicDialog() {
  if (nameAtom_ != 0) ::GlobalDeleteAtom(nameAtom_);
}

// If the style reports no font, the face and size reset to MS Shell Dlg at 8, and any non-positive
// size also becomes 8. DS_SETFONT is always added so that the template carries the font entry.
void CDynamicDialog::BuildTemplate(DWORD style, DWORD extendedStyle, const RECT& rect, const std::wstring& title) {
  std::wstring face = L"MS Shell Dlg";
  int size = 8;
  if (services_.style != nullptr && !services_.style->GetDefaultUIFont(face, size)) {
    face = L"MS Shell Dlg";
    size = 8;
  }
  builder_.Build(style | DS_SETFONT, extendedStyle, rect, title, static_cast<WORD>(size > 0 ? size : 8), face);
}

void CDynamicDialog::OnInitDialog() {
  HWND window = GetHwnd();
  // The id goes through a global atom because a window property holds only a handle-sized value.
  // If GlobalAddAtomW fails and returns 0, no property is set.
  nameAtom_ = ::GlobalAddAtomW(dialog_.GetId().c_str());
  if (nameAtom_ != 0) ::SetPropW(window, kDialogIdProperty, reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(nameAtom_)));
  if (services_.record != nullptr) {
    if (HICON icon = services_.record->GetSetupIcon()) {
      ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
  }
  // The font is read before the controls are created, so GetDialogFont already returns it while
  // they are being built.
  dialogFont_ = reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0));
  (void)CControlFactory(services_.wix).CreateDialogControls(dialog_, *this);
  // Conditions are evaluated once all controls are registered, so their initial enabled and
  // visible states match the properties.
  conditions_.EvaluateAll();
  // Focus is set here, which is why WM_INITDIALOG returns FALSE.
  if (HWND first = ::GetNextDlgTabItem(window, nullptr, FALSE)) ::SetFocus(first);
  // A pre-install pop-up has no frame window behind it, so WS_EX_APPWINDOW gives it a taskbar
  // button of its own.
  if (mode_ == kShowPreInstall) {
    ::SetWindowLongPtrW(window, GWL_EXSTYLE, ::GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  }
  // Default buttons set while the controls were created take effect now.
  LRESULT defaultId = ::SendMessageW(window, DM_GETDEFID, 0, 0);
  // Re-sends the current default id, if there is one.
  if (HIWORD(defaultId) == DC_HASDEFID) ::SendMessageW(window, DM_SETDEFID, LOWORD(defaultId), 0);
}

// The base class ignores the end event; standard dialogs override it.
void CDynamicDialog::OnEndDialogEvent(int) {}

// Writes each remembered property back to the value it had when its control was created, then
// refreshes that control. An entry with an empty initial value is skipped, so its property keeps
// its current value. The indirect flag is passed through as it was when the value was read.
// Nothing happens without an MSI manager.
void CDynamicDialog::ResetProperties() {
  IMSIManager* msi = context_.msi;
  if (msi == nullptr) return;
  for (const PropertyControl& entry : propertyControls_) {
    if (entry.initialValue.empty()) continue;
    const CWixControl* wixControl = entry.control->GetWixControl();
    const bool indirect = wixControl != nullptr && wixControl->HasAttribute(wixbits::kIndirect);
    msi->SetProperty(entry.property, entry.initialValue, indirect);
    // A control that does not implement IPropertyControl is re-attached through OnAttached
    // instead.
    if (auto* bound = dynamic_cast<IPropertyControl*>(entry.control)) {
      bound->RefreshFromProperty();
    } else {
      entry.control->OnAttached();
    }
  }
}

void CDynamicDialog::AddSubscriber(int event, int attribute, HWND window) {
  subscribers_.AddSubscriber(event, attribute, window);
}

void CDynamicDialog::RegisterConditions(HWND window, const std::vector<WixCondition>& conditions) {
  conditions_.Register(window, conditions);
}

// Records the property's value at creation time. Without an MSI manager or a WiX control the
// recorded value is empty, so ResetProperties will skip that entry.
void CDynamicDialog::RememberPropertyControl(const std::wstring& property, CControlWindow* control) {
  std::wstring initial;
  const CWixControl* wixControl = control->GetWixControl();
  if (context_.msi != nullptr && wixControl != nullptr) {
    initial = context_.msi->GetProperty(property, wixControl->HasAttribute(wixbits::kIndirect));
  }
  propertyControls_.push_back(PropertyControl{property, control, initial});
}

// The dialog owns every adopted control. The returned pointer stays valid while the dialog lives,
// because reallocating the vector moves the unique_ptrs, not the controls they point to.
CControlWindow* CDynamicDialog::AdoptControl(std::unique_ptr<CControlWindow> control) {
  controls_.push_back(std::move(control));
  return controls_.back().get();
}

// Text goes only to text subscribers, and only when text is non-null. The single enabled flag
// drives both enabled and visible subscribers: false disables the first kind and hides the second
// with SW_HIDE. SW_SHOWNA shows a window without activating it.
void CDynamicDialog::PublishAttribute(int event, const std::wstring* text, bool enabled) {
  const auto* list = subscribers_.GetSubscribers(event);
  if (list == nullptr) return;
  for (const CSubscriberRegistry::Subscriber& subscriber : *list) {
    if (subscriber.attribute == kSubscribeText && text != nullptr) {
      if (auto* bound = dynamic_cast<IPropertyControl*>(CControlWindow::FromHandle(subscriber.window))) {
        bound->SetDisplayText(*text);
      } else {
        ::SetWindowTextW(subscriber.window, text->c_str());
      }
      ::InvalidateRect(subscriber.window, nullptr, TRUE);
    } else if (subscriber.attribute == kSubscribeEnabled) {
      ::EnableWindow(subscriber.window, enabled ? TRUE : FALSE);
    } else if (subscriber.attribute == kSubscribeVisible) {
      ::ShowWindow(subscriber.window, enabled ? SW_SHOWNA : SW_HIDE);
    }
  }
}

// A linear search that returns the first control whose WiX id matches. Controls without a WiX
// control are skipped, and the result is null when nothing matches.
CControlWindow* CDynamicDialog::FindControl(const std::wstring& id) const {
  for (const auto& control : controls_) {
    if (control->GetWixControl() != nullptr && control->GetWixControl()->GetId() == id) return control.get();
  }
  return nullptr;
}

// Only the first control marked Cancel is considered; if it is hidden or disabled, the method
// returns false without looking further. Sending WM_COMMAND to the dialog itself runs the same
// OnCommand path as a real click.
bool CDynamicDialog::PressCancelControl() {
  for (const auto& control : controls_) {
    const CWixControl* wix = control->GetWixControl();
    if (wix == nullptr || !wix->IsCancel()) continue;
    HWND window = control->GetHwnd();
    // A user cannot press what is hidden or greyed.
    if (window == nullptr || !::IsWindowVisible(window) || !::IsWindowEnabled(window)) return false;
    ::SendMessageW(GetHwnd(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(window), BN_CLICKED),
                   reinterpret_cast<LPARAM>(window));
    return true;
  }
  return false;
}

// Unlike ResetProperties, this writes no property; it only redraws the bound controls from the
// current values.
void CDynamicDialog::RefreshPropertyControls() {
  for (const PropertyControl& entry : propertyControls_) {
    if (auto* bound = dynamic_cast<IPropertyControl*>(entry.control)) bound->RefreshFromProperty();
  }
}

// An IDCANCEL with no sender (Escape or the close box), or from a window that is not a
// CControlWindow, goes to OnCancel. A wrapped control that uses that id goes through the normal
// routing below.
void CDynamicDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == IDCANCEL && (lParam == 0 || CControlWindow::FromHandle(reinterpret_cast<HWND>(lParam)) == nullptr)) {
    OnCancel();
    return;
  }
  // Id 0 is ignored.
  if (id == 0) return;
  // The control's own handler runs first, even when no binding exists for it.
  if (CControlWindow* object = CControlWindow::FromHandle(reinterpret_cast<HWND>(lParam))) object->OnNotify(code);
  const CControlBinding* binding = collection_.Find(id);
  if (binding == nullptr || binding->control == nullptr) return;
  // Every command from a bound control re-evaluates all conditions, including non-activating edit
  // notifications, so a changed property updates the other controls at once.
  conditions_.EvaluateAll();
  // Events fire only for a control that publishes something and only when IsActivation accepts the
  // notification code.
  if (binding->control->GetPublishes().empty() || !IsActivation(*binding->control, code)) return;
  // The stop flag is cleared for each activation, so a StopEvents call from an earlier click
  // cannot suppress this one.
  eventsStopped_ = false;
  if (services_.dispatcher != nullptr) services_.dispatcher->OnControlActivated(const_cast<CWixControl*>(binding->control));
}

// Fills the whole client area; WM_ERASEBKGND is suppressed because this covers it.
void CDynamicDialog::OnPaint(HDC dc, const RECT& client) { ::FillRect(dc, &client, backgroundBrush_.Get()); }

// Setting handled to false asks the caller for default processing.
INT_PTR CDynamicDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return FALSE;  // the focus is set
    case WM_COMMAND:
      OnCommand(wParam, lParam);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      CControlWindow* control = header != nullptr ? CControlWindow::FromHandle(header->hwndFrom) : nullptr;
      LRESULT result = 0;
      // The notification's result travels through DWLP_MSGRESULT, because a dialog procedure's
      // return value only says whether the message was handled.
      if (control != nullptr && control->OnNotifyMessage(*header, result)) {
        ::SetWindowLongPtrW(GetHwnd(), DWLP_MSGRESULT, result);
        return TRUE;
      }
      handled = false;
      return 0;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      CControlWindow* control = CControlWindow::FromHandle(item->hwndItem);
      return control != nullptr && control->OnDrawItem(*item) ? TRUE : FALSE;
    }
    // A control's own brush wins. Otherwise edits and list boxes fall to default handling and keep
    // system colours, while other controls draw transparent text on the dialog background.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORDLG: {
      auto dc = reinterpret_cast<HDC>(wParam);
      if (CControlWindow* control = CControlWindow::FromHandle(reinterpret_cast<HWND>(lParam))) {
        if (HBRUSH brush = control->OnCtlColor(dc)) return reinterpret_cast<INT_PTR>(brush);
      }
      if (message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX) {
        handled = false;
        return 0;
      }
      ::SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<INT_PTR>(backgroundBrush_.Get());
    }
    case WM_ERASEBKGND:
      return TRUE;  // the paint covers the whole client area
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(GetHwnd(), &paint);
      RECT client;
      ::GetClientRect(GetHwnd(), &client);
      OnPaint(dc, client);
      ::EndPaint(GetHwnd(), &paint);
      return TRUE;
    }
    // Default non-client painting runs first; DrawFrame then draws over it. The base DrawFrame
    // draws nothing.
    case WM_NCPAINT: {
      ::DefWindowProcW(GetHwnd(), message, wParam, lParam);
      HDC dc = ::GetWindowDC(GetHwnd());
      DrawFrame(dc);
      ::ReleaseDC(GetHwnd(), dc);
      return TRUE;
    }
    case WM_KEYDOWN:
      if (wParam == VK_CANCEL) return TRUE;  // Ctrl+Break must not end a dialog
      break;
    // The property is removed while the window still exists; the atom itself is freed in the
    // destructor.
    case WM_NCDESTROY:
      ::RemovePropW(GetHwnd(), kDialogIdProperty);
      break;
    default:
      break;
  }
  handled = false;
  return 0;
}

}  // namespace ui
