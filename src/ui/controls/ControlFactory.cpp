/*
 * Builds the child windows of one dialog page from its authored controls. CreateDialogControls
 * walks the controls in authoring order and calls CreateControl for each. CreateControl picks a
 * wrapper object, a window class and a style by the control's type, and hands them to
 * CreateControlWindow. That function creates the window, gives the wrapper to the host, and wires
 * fonts, subscriptions, conditions, the property binding and the default button. Radio groups then
 * get their buttons made as children of the group window, and every control id comes from one
 * counter shared by all pages in the process.
 */
#include "ui/controls/ControlFactory.h"

#include <commctrl.h>

#include "config/ISetupConfigData.h"
#include "log/Log.h"
#include "msi/IMSIManager.h"
#include "platform/StringUtil.h"
#include "ui/controls/Button_BT.h"
#include "ui/controls/CheckBox_BT.h"
#include "ui/controls/ControlImages.h"
#include "ui/controls/DirectoryCombo_BT.h"
#include "ui/controls/DirectoryList_BT.h"
#include "ui/controls/Edit_BT.h"
#include "ui/controls/Frame_BT.h"
#include "ui/controls/HyperLink.h"
#include "ui/controls/ListControls_BT.h"
#include "ui/controls/PathEdit_BT.h"
#include "ui/controls/Picture_BT.h"
#include "ui/controls/RadioButton_BT.h"
#include "ui/controls/SelectionTree_BT.h"
#include "ui/controls/StyledText.h"
#include "ui/controls/Text_BT.h"
#include "ui/controls/VolumeCostList_BT.h"
#include "ui/style/IStyleConfigData.h"
#include "wix/IWixDataManager.h"
#include "wix/WixDialog.h"

namespace ui {

namespace {

// The last id handed out; it is only ever incremented, so ids begin at 1025 and keep growing
// across every page built in the process.
int g_lastControlId = 1024;

constexpr DWORD kBitmapStyle = 0x50000A0E;
constexpr DWORD kCheckBoxStyle = 0x50030003;
constexpr DWORD kComboBoxStyle = 0x50230003;  // sorted only when the author asks (CBS_SORT)
constexpr DWORD kEditStyle = 0x50814080;
constexpr DWORD kGroupBoxStyle = 0x50000007;
constexpr DWORD kIconStyle = 0x50000203;
constexpr DWORD kLineStyle = WS_CHILD | WS_VISIBLE | SS_ETCHEDHORZ | SS_SUNKEN;
constexpr DWORD kListBoxStyle = 0x50A30001;
constexpr DWORD kPathEditStyle = 0x50814180;
constexpr DWORD kProgressBarStyle = 0x50000001;
constexpr DWORD kPushButtonStyle = 0x50010000;
constexpr DWORD kRadioGroupStyle = 0x50020000;
constexpr DWORD kFirstRadioStyle = 0x50030009;
constexpr DWORD kRadioStyle = 0x50000009;
constexpr DWORD kScrollableTextStyle = 0x50A00804;
constexpr DWORD kTextStyle = 0x50002000 | SS_OWNERDRAW;
constexpr DWORD kHyperlinkStyle = 0x50002000 | SS_NOTIFY;
constexpr DWORD kSelectionTreeStyle = 0x50830037;
constexpr DWORD kDirectoryComboStyle = 0x50230003;
constexpr DWORD kDirectoryListStyle = 0x50A3035F;
constexpr DWORD kVolumeCostListStyle = 0x50B30005;
constexpr DWORD kVolumeSelectComboStyle = 0x50230003;
// A drop-down list needs room below its field for the open list.
constexpr int kComboDropHeight = 160;

// Moves the dialog's default-button mark to `button`. A previous default that the dialog reports,
// and that is a different window, is first restyled as an ordinary push button so only one button
// shows the default frame. Then the dialog's default id and the new button's style are set.
void MakeDefaultButton(HWND dialog, HWND button) {
  LRESULT previous = ::SendMessageW(dialog, DM_GETDEFID, 0, 0);
  // DM_GETDEFID puts DC_HASDEFID in the high word only when a default id is set; the low word then
  // holds that id.
  if (HIWORD(previous) == DC_HASDEFID) {
    HWND old = ::GetDlgItem(dialog, LOWORD(previous));
    if (old != nullptr && old != button) ::SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  }
  ::SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(::GetDlgCtrlID(button)), 0);
  ::SendMessageW(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
}

}  // namespace

// Pre-increment, so the first call returns 1025.
int CControlFactory::NextControlId() { return ++g_lastControlId; }

// Returns how many controls got a window; a control that fails is logged and skipped, so the rest
// of the page is still built.
int CControlFactory::CreateDialogControls(const CWixDialog& dialog, IControlHost& host) {
  if (dialog.GetControlCount() == 0) {
    LogDebug(L"No Controls are available for the dialog, %s.", dialog.GetId().c_str());
    return 0;
  }
  int created = 0;
  for (const auto& control : dialog.GetControls()) {
    if (CreateControl(*control, host)) ++created;
  }
  // Texts marked Transparent are drawn over the bitmap under them (the
  // banners of the standard WiX pages author their Title and Description
  // before the BannerBitmap): bitmaps go to the top of the sibling order,
  // which is painted first, whatever their place in the authoring.
  const auto& controls = dialog.GetControls();
  // Walking backwards and moving each bitmap to HWND_TOP leaves the first authored bitmap at the
  // very top, so bitmaps keep their authored order among themselves.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if ((*it)->GetType() != kWixBitmap) continue;
    // Looked up by WiX id through the host; a bitmap whose window was not created is not found and
    // is skipped.
    if (CControlWindow* bitmap = host.FindControl((*it)->GetId())) {
      ::SetWindowPos(bitmap->GetHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  return created;
}

// Only chooses the wrapper, class and style; an unknown type leaves the wrapper null, which
// CreateControlWindow logs and reports as a failure.
bool CControlFactory::CreateControl(const CWixControl& control, IControlHost& host) {
  const ControlContext& context = host.GetControlContext();
  std::unique_ptr<CControlWindow> object;
  DWORD style = 0;
  DWORD extendedStyle = 0;
  // Default class for the types that set none: Bitmap, Icon, Line, RadioButtonGroup and Text
  // become static windows.
  const wchar_t* className = L"STATIC";
  const int type = control.GetType();
  switch (type) {
    case kWixBitmap: {
      auto bitmap = std::make_unique<CBitmap_BT>(&control, context);
      const RECT& rect = control.GetRect();
      // Without context.record no image is loaded and the bitmap control is created without one.
      if (context.record != nullptr) {
        // The image is loaded at the control's own size; a rect of (0,0)-(370,44), for example,
        // asks for 370 by 44.
        bitmap->TakeBitmap(LoadBinaryBitmap(*context.record, control.GetText(), rect.right - rect.left,
                                            rect.bottom - rect.top));
      }
      object = std::move(bitmap);
      style = kBitmapStyle;
      break;
    }
    case kWixCheckBox:
      object = std::make_unique<CCheckBox_BT>(&control, context);
      style = kCheckBoxStyle;
      className = L"BUTTON";
      break;
    case kWixComboBox:
      object = std::make_unique<CComboBox_BT>(&control, context);
      style = kComboBoxStyle | (control.HasAttribute(wixbits::kSorted) ? CBS_SORT : 0);
      className = L"COMBOBOX";
      break;
    case kWixEdit:
      object = std::make_unique<CEdit_BT>(&control, context, false);
      style = kEditStyle;
      // The same IsPassword flag also makes CEdit_BT::OnAttached set the '*' password character.
      if (control.IsPassword()) style |= ES_PASSWORD;
      // The rich edit class when riched20.dll could be loaded, otherwise the plain EDIT class.
      className = CEdit_BT::WindowClass();
      break;
    case kWixPathEdit:
      object = std::make_unique<CPathEdit_BT>(&control, context);
      style = kPathEditStyle;
      className = CEdit_BT::WindowClass();
      break;
    case kWixDirectoryCombo:
      object = std::make_unique<CDirectoryCombo_BT>(&control, context, host);
      style = kDirectoryComboStyle;
      className = WC_COMBOBOXEXW;
      break;
    case kWixVolumeCostList:
    // Both types share one list-view wrapper; only the chosen style tells them apart.
    case kWixVolumeSelectCombo:
      object = std::make_unique<CVolumeCostList_BT>(&control, context);
      style = type == kWixVolumeCostList ? kVolumeCostListStyle : kVolumeSelectComboStyle;
      className = WC_LISTVIEWW;
      break;
    case kWixDirectoryList:
      object = std::make_unique<CDirectoryListCtrl_BT>(&control, context, host);
      style = kDirectoryListStyle;
      className = WC_LISTVIEWW;
      extendedStyle = WS_EX_CLIENTEDGE;
      break;
    case kWixScrollableText:
      object = std::make_unique<CEdit_BT>(&control, context, true);
      style = kScrollableTextStyle;
      className = CEdit_BT::WindowClass();
      break;
    case kWixGroupBox:
      object = std::make_unique<CGroupBox_BT>(&control, context);
      style = kGroupBoxStyle;
      className = L"BUTTON";
      break;
    case kWixIcon: {
      const RECT& rect = control.GetRect();
      // A positive IconSize wins; otherwise the icon is as tall as the control, so a rect 32 high
      // loads a 32-pixel icon.
      const int size = control.GetIconSize() > 0 ? control.GetIconSize() : rect.bottom - rect.top;
      HICON icon = context.record != nullptr ? LoadBinaryIcon(*context.record, control.GetText(), size) : nullptr;
      // An icon that could not be loaded falls back to the record's setup icon.
      if (icon == nullptr && context.record != nullptr) icon = context.record->GetSetupIcon();
      object = std::make_unique<CIcon_BT>(&control, context, icon);
      style = kIconStyle;
      break;
    }
    case kWixLine:
      object = std::make_unique<CLine_BT>(&control, context);
      style = kLineStyle;
      break;
    case kWixListBox:
      object = std::make_unique<CListBox_BT>(&control, context);
      style = kListBoxStyle | (control.HasAttribute(wixbits::kSorted) ? LBS_SORT : 0);
      className = L"LISTBOX";
      break;
    case kWixProgressBar:
      object = std::make_unique<CProgressBar_BT>(&control, context);
      style = kProgressBarStyle;
      className = PROGRESS_CLASSW;
      break;
    case kWixPushButton: {
      // A bitmap is preferred when both a bitmap and an icon are flagged; without a record nothing
      // is loaded and the button receives null for both.
      if (control.HasBitmap() || control.HasIcon()) {
        const RECT& rect = control.GetRect();
        HBITMAP image = nullptr;
        HICON icon = nullptr;
        platform::UniqueHBitmap loaded;
        if (context.record != nullptr && control.HasBitmap()) {
          loaded = LoadBinaryBitmap(*context.record, control.GetImageId(), rect.right - rect.left,
                                    rect.bottom - rect.top);
          image = loaded.Get();
        } else if (context.record != nullptr) {
          icon = LoadBinaryIcon(*context.record, control.GetImageId(),
                                control.GetIconSize() > 0 ? control.GetIconSize() : 16);
        }
        auto button = std::make_unique<CBitmapButton_BT>(&control, context, image, icon);
        // The page keeps the bitmap as long as the button: hand it over as a sibling object.
        if (loaded) {
          // Never given a window here; it only owns the loaded bitmap, whose raw handle the button
          // received as `image`.
          auto keeper = std::make_unique<CBitmap_BT>(nullptr, context);
          keeper->TakeBitmap(std::move(loaded));
          host.AdoptControl(std::move(keeper));
        }
        object = std::move(button);
      } else {
        object = std::make_unique<CButton_BT>(&control, context);
      }
      style = kPushButtonStyle;
      className = L"BUTTON";
      break;
    }
    case kWixRadioButtonGroup:
      object = std::make_unique<CRadioBtnGroup_BT>(&control, context);
      style = kRadioGroupStyle;
      // WS_EX_CONTROLPARENT lets dialog keyboard navigation step into the radio buttons, which are
      // children of the group window.
      extendedStyle = WS_EX_CONTROLPARENT;
      break;
    case kWixText:
      // Texts whose id IsHyperlinkId accepts become links to HyperlinkTarget; all other texts are
      // owner-drawn static text.
      if (IsHyperlinkId(control.GetId())) {
        object = std::make_unique<CHyperLink>(&control, context, HyperlinkTarget(control, context));
        style = kHyperlinkStyle;
      } else {
        object = std::make_unique<CText_BT>(&control, context);
        style = kTextStyle;
      }
      break;
    case kWixSelectionTree:
      object = std::make_unique<CSelectionTree_BT>(&control, context, host);
      style = kSelectionTreeStyle;
      className = WC_TREEVIEWW;
      break;
    // The wrapper stays null, so CreateControlWindow fails for this control.
    default:
      LogDebug(L"Unknown control type %x,", type);
      break;
  }
  return CreateControlWindow(std::move(object), style, extendedStyle, className, control, host);
}

// Takes ownership of `object`; on any failure it is destroyed when this call returns, false is
// returned, and nothing is added to the host.
bool CControlFactory::CreateControlWindow(std::unique_ptr<CControlWindow> object, DWORD style, DWORD extendedStyle,
                                          const wchar_t* className, const CWixControl& control, IControlHost& host) {
  if (object == nullptr) {
    LogError(L"The custom control class could not be created for the wix control, %s.", control.GetId().c_str());
    return false;
  }
  const ControlContext& context = host.GetControlContext();
  RECT rect = host.AdjustControlRect(control.GetRect());
  // A combo's window height includes its open list, so it gets the authored height plus
  // kComboDropHeight.
  if (control.GetType() == kWixComboBox) rect.bottom += kComboDropHeight;
  // A Line authored less than 2 units high is made exactly 2 high.
  if (control.GetType() == kWixLine && rect.bottom - rect.top < 2) rect.bottom = rect.top + 2;
  // ScrollableText starts with no window text because CEdit_BT::OnAttached streams its rich text
  // in later; other controls get their text formatted, with any named text style split out.
  const StyledText shown = control.GetType() == kWixScrollableText
                               ? StyledText{}
                               : FormatStyledText(context.msi, control.GetText(), control.GetTextStyle());
  const std::wstring& text = shown.text;
  // Controls authored as hidden are created without WS_VISIBLE.
  if (!control.IsVisible()) style &= ~static_cast<DWORD>(WS_VISIBLE);
  const int id = NextControlId();
  // Raw pointer kept because `object` is moved into the host below; it stays usable as long as the
  // host holds the wrapper.
  CControlWindow* created = object.get();
  if (!created->Create(extendedStyle, className, text, style, rect, host.GetHwnd(), id)) {
    LogError(L"The custom control window could not be created for the wix control, %s.", control.GetId().c_str());
    return false;
  }
  // Adopted only after Create succeeded, so a control whose window failed is never added to the
  // host.
  host.AdoptControl(std::move(object));
  HWND window = created->GetHwnd();
  // Owner drawing is switched on only now that the button's window exists.
  if (auto* button = dynamic_cast<COddButton*>(created)) button->MakeOwnerDrawn();

  // The scrollable text keeps the rich edit's own font. Other controls use the font of their text
  // style, or the dialog font when they have no style or the style has no font.
  if (control.GetType() != kWixScrollableText) {
    HFONT font = nullptr;
    if (!shown.style.empty() && context.style != nullptr) font = context.style->GetFont(shown.style);
    if (font == nullptr) font = host.GetDialogFont();
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  // Each Subscribe is registered with the host by event and attribute against this control's
  // window.
  for (const WixSubscribe& subscribe : control.GetSubscribes()) {
    host.AddSubscriber(subscribe.event, subscribe.attribute, window);
  }
  host.RegisterConditions(window, control.GetConditions());
  if (!control.IsEnabled()) ::EnableWindow(window, FALSE);
  (void)host.GetControlCollection().Add(id, CControlBinding{context.msi, window, &control});
  // Property-bound controls are remembered under their property name.
  if (!control.GetProperty().empty()) host.RememberPropertyControl(control.GetProperty(), created);
  if (control.IsCancel()) host.MarkCancelControl();

  // Radio buttons read the group window's font, so they are made only after the group's window
  // exists and its font is set.
  if (auto* group = dynamic_cast<CRadioBtnGroup_BT*>(created)) CreateRadioButtons(*group, control, host);
  // Only a push button flagged Default takes the mark; a later such button takes it from an
  // earlier one.
  if (control.GetType() == kWixPushButton && control.IsDefault()) MakeDefaultButton(host.GetHwnd(), window);
  // Called once the window, font, bindings and radio buttons are in place; CEdit_BT uses it to
  // fill in its text.
  created->OnAttached();
  return true;
}

// Each item becomes a child button of the group window, placed by the item's own rect within the
// group.
void CControlFactory::CreateRadioButtons(CRadioBtnGroup_BT& group, const CWixControl& control, IControlHost& host) {
  const auto& items = control.GetRadioButtons();
  if (items.empty()) {
    LogDebug(L"No items are available for the control, %s.", control.GetId().c_str());
    return;
  }
  const ControlContext& context = host.GetControlContext();
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(group.GetHwnd(), WM_GETFONT, 0, 0));
  // Only the first button actually created gets kFirstRadioStyle; `first` is cleared only after a
  // success, so a failed first item passes that style to the next one.
  bool first = true;
  for (const WixRadioButton& item : items) {
    // A radio button has no WiX id of its own: it is named by its identifier.
    auto button = std::make_unique<CRadioBtn_BT>(nullptr, context, group, item);
    const StyledText shown = FormatStyledText(context.msi, item.text, item.textStyle);
    if (!button->Create(0, L"BUTTON", shown.text, first ? kFirstRadioStyle : kRadioStyle, item.rect, group.GetHwnd(),
                        NextControlId())) {
      LogError(L"The custom control window could not be created for the wix control, %s.", control.GetId().c_str());
      continue;
    }
    first = false;
    button->MakeOwnerDrawn();
    // The font of the item's own text style wins; otherwise the button gets the group's font.
    HFONT itemFont = !shown.style.empty() && context.style != nullptr ? context.style->GetFont(shown.style) : nullptr;
    ::SendMessageW(button->GetHwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(itemFont != nullptr ? itemFont : font), TRUE);
    group.AddButton(std::move(button));
  }
}

// The target is the control's text or, for ids with this prefix when wix_ is set, the localized
// HTMLPAGEPATHClickHere text; either one is then formatted by the package if there is one.
std::wstring CControlFactory::HyperlinkTarget(const CWixControl& control, const ControlContext& context) const {
  std::wstring target = control.GetText();
  if (platform::StartsWith(control.GetId(), L"HypelinkTextDescriptionHTMLpage") && wix_ != nullptr) {
    target = wix_->GetLocalizedText(L"HTMLPAGEPATHClickHere");
  }
  if (context.msi != nullptr) context.msi->FormatText(target);
  return target;
}

}  // namespace ui
