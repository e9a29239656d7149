/*
 * Wizard frame that hosts the pages as a modal dialog built from an in-memory template. The
 * constructor reads the product name, colours and title-bar height; DoModal builds the template
 * and runs the modal loop. OnInitDialog creates the banner, left image and icons, starts a
 * fallback timer and centres the window. The first WM_PAINT creates the title-bar controls, draws
 * the title bar off-screen and posts kLaunchFirstPage, which asks the controller for the first
 * page; if no paint ever comes, the timer posts it instead. Commands other than cancel are
 * forwarded to the controller's current page.
 */
#include "ui/host/MainDialog.h"

#include "config/IBrandDetailsList.h"
#include "config/ISetupConfigData.h"
#include "log/Log.h"
#include "platform/StringUtil.h"
#include "msi/IEventDispatcher.h"
#include "msi/IEventMapper.h"
#include "ui/controls/Button_BT.h"
#include "ui/controls/ControlFactory.h"
#include "ui/controls/ControlImages.h"
#include "ui/controls/CustomBanner_BT.h"
#include "ui/controls/Picture_BT.h"
#include "ui/events/EventDispatcher.h"
#include "ui/host/BillboardManager.h"
#include "ui/host/WizardController.h"
#include "ui/style/IMaindialogConfigData.h"
#include "ui/style/IStyleConfigData.h"

namespace ui {

namespace {
constexpr DWORD kFrameStyle = 0x90080040;
// WS_EX_CONTROLPARENT lets dialog keyboard navigation reach into the child page's controls.
constexpr DWORD kFrameExtendedStyle = WS_EX_CONTROLPARENT | WS_EX_DLGMODALFRAME;
constexpr DWORD kPictureStyle = 0x50000A0E;
constexpr DWORD kIconStyle = 0x50000203;
// The frame's own windows keep fixed identifiers below the WiX controls' range.
constexpr int kBannerId = 501;
constexpr int kTitleIconId = 502;
constexpr int kLeftImageId = 503;
// The x offset of the title text in pixels. The title icon spans x = 4 to 20, so text at 23 leaves
// a 3-pixel gap.
constexpr int kTitleTextLeft = 23;
constexpr int kCloseControlKind = 14;
// Posted by the first paint: the initializer runs once the frame is on screen.
constexpr UINT kLaunchFirstPage = WM_APP + 0x52;
// A frame that is never painted (off the screen, or sized to nothing) still
// gets its first page after this long, rather than waiting for ever.
constexpr UINT_PTR kFirstPageTimer = 0x5201;
// The fallback delay is 3000 ms.
constexpr UINT kFirstPageTimeoutMs = 3000;

// A null area becomes an empty rectangle instead of being dereferenced.
RECT ToRect(const RECT* rect) { return rect != nullptr ? *rect : RECT{0, 0, 0, 0}; }
}  // namespace

// context_.msi stays null because the frame's own controls are not bound to MSI properties.
CMainDialog::CMainDialog(CWizardController& controller, const DialogServices& services)
    : controller_(controller), services_(services) {
  if (services_.record != nullptr) productName_ = services_.record->GetProductName();
  // For example, product "Foo" gives the title "Foo Setup".
  title_ = productName_ + L" Setup";
  if (services_.mainConfig != nullptr) (void)services_.mainConfig->GetTitleBarHeight(titleBarHeight_);
  if (services_.style != nullptr) {
    (void)services_.style->GetDialogColour(background_);
    // The second title-bar colour is not used.
    COLORREF unused = 0;
    (void)services_.style->GetTitleBarColours(titleBarColour_, unused);
    frameColour_ = services_.style->GetControlStyleValue(kStyleDialog, kModeStandard, kColorEdge);
  }
  // The brush is created after the colour is read; backgroundBrush_ owns it and context_ only
  // copies the handle.
  backgroundBrush_.Reset(::CreateSolidBrush(background_));
  context_.msi = nullptr;
  context_.style = services_.style;
  context_.record = services_.record;
  context_.background = background_;
  context_.backgroundBrush = backgroundBrush_.Get();
}

CMainDialog::~CMainDialog() = default;

// Returns 3 without creating any window when the product name is empty; otherwise returns the
// modal result.
INT_PTR CMainDialog::DoModal(HWND parent) {
  if (productName_.empty()) {
    LogError(L"CMainDialog::DoModal - The product name is empty!!");
    return 3;
  }
  std::wstring face = L"MS Shell Dlg";
  int size = 8;
  if (services_.style == nullptr || !services_.style->GetDefaultUIFont(face, size)) {
    face = L"MS Shell Dlg";
    size = 8;
  }
  // Without main configuration the frame is 370 by 270 dialog units.
  const RECT rect = services_.mainConfig != nullptr ? ToRect(services_.mainConfig->GetMainDialogRect(kAreaDialog))
                                                   : RECT{0, 0, 370, 270};
  // The template carries the product name as its title; OnInitDialog replaces it with title_.
  builder_.Build(kFrameStyle, kFrameExtendedStyle, rect, productName_, static_cast<WORD>(size > 0 ? size : 8), face);
  return DoModalIndirect(parent, builder_.GetTemplate());
}

// Does nothing before the window exists.
void CMainDialog::EndModal(int value) {
  if (GetHwnd() != nullptr) ::EndDialog(GetHwnd(), value);
}

// The progress manager is created before ProgressDlg is shown. The billboard is rebuilt only after
// that page is up, since it is created with this frame's window and context. Returns false only
// when the page fails to show; an incomplete billboard is only logged.
bool CMainDialog::CreateProgressArea() {
  if (IEventMapper* mapper = services_.dispatcher != nullptr ? services_.dispatcher->GetEventMapper() : nullptr) {
    mapper->CreateProgressManager();
  }
  if (controller_.ShowDialog(L"ProgressDlg") != 1) {
    LogError(L"Problem while creating Progress dialog");
    return false;
  }
  // A new run gets a new billboard.
  billboard_.reset();
  // The billboard needs both the setup record and the dispatcher.
  if (services_.record != nullptr && services_.dispatcher != nullptr) {
    billboard_ = std::make_unique<CBillboardManager>(*services_.record, services_.style, services_.mainConfig,
                                                     *services_.dispatcher, GetHwnd(), context_);
    if (!billboard_->Create() || !billboard_->Populate()) LogDebug(L"The billboard is not complete for this run.");
  }
  return true;
}

void CMainDialog::HideBillboard() {
  if (billboard_ != nullptr) billboard_->Hide();
}

// The left image is left out in restore mode.
void CMainDialog::OnInitDialog() {
  HWND window = GetHwnd();
  ::SetWindowTextW(window, title_.c_str());
  IBrandDetailsList* brands = services_.record != nullptr ? services_.record->GetBrandDetailsList() : nullptr;
  if (brands == nullptr) {
    LogError(L"Unable to draw Banner and Billboard bitmap");
    LogDebug(L"Unable to get brand list related information");
  } else {
    // A non-null brand list implies a non-null record.
    const RECT bannerRect = ToRect(services_.mainConfig->GetMainDialogRect(kAreaBanner));
    banner_ = std::make_unique<CCustomBanner_BT>(context_);
    if (banner_->Create(0, L"STATIC", L"", CCustomBanner_BT::kStyle, bannerRect, window, kBannerId)) {
      banner_->LoadFromBrand();
    }
    if (!services_.record->IsRestoreMode()) {
      const RECT leftRect = ToRect(services_.mainConfig->GetMainDialogRect(kAreaLeftImage));
      leftImage_ = std::make_unique<CBitmap_BT>(nullptr, context_);
      leftImage_->SetAccessiblePattern(L"BootstrapperLeftImage%ld");
      // The image is loaded at the exact size of its area; for example, a rectangle of 0,0,164,312
      // asks for 164 by 312.
      if (leftImage_->Create(0, L"STATIC", L"", kPictureStyle, leftRect, window, kLeftImageId)) {
        leftImage_->SetBitmap(brands->LoadBrandImage(kBrandImageLeft, leftRect.right - leftRect.left,
                                                     leftRect.bottom - leftRect.top));
      }
    }
  }
  if (HICON icon = services_.record != nullptr ? services_.record->GetSetupIcon() : nullptr) {
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  ::SetTimer(window, kFirstPageTimer, kFirstPageTimeoutMs, nullptr);
  // Centres the frame in the work area: x = area.left + (work width - window width) / 2. For
  // example, a work area from 0 to 1920 with a 500-wide window gives x = 710.
  RECT own;
  RECT area;
  ::GetWindowRect(window, &own);
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  ::SetWindowPos(window, nullptr, area.left + ((area.right - area.left) - (own.right - own.left)) / 2,
                 area.top + ((area.bottom - area.top) - (own.bottom - own.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

// Runs from the first paint, when the client size is known. The close button is right-aligned 4
// pixels from the edge and centred in the bar. For example, a 32-pixel bar gives size 28, top (32
// - 28) / 2 = 2 and bottom 30.
void CMainDialog::CreateTitleBarControls() {
  HWND window = GetHwnd();
  RECT client;
  ::GetClientRect(window, &client);
  const int size = titleBarHeight_ > 4 ? titleBarHeight_ - 4 : 16;
  const RECT closeRect = {client.right - size - 4, (titleBarHeight_ - size) / 2, client.right - 4,
                          (titleBarHeight_ - size) / 2 + size};
  // The bundle's close image may be a bitmap or an icon.
  HICON closeIcon = nullptr;
  if (services_.record != nullptr) {
    // The file extension decides between icon and bitmap. An empty path leaves both null, so the
    // button gets no image.
    const std::wstring path = BinaryImagePath(*services_.record, L"CloseApplication");
    if (platform::EndsWithNoCase(path, L".ico")) {
      closeIcon = LoadBinaryIcon(*services_.record, L"CloseApplication", size);
    } else if (!path.empty()) {
      closeImage_ = LoadBinaryBitmap(*services_.record, L"CloseApplication", size, size);
    }
  }
  closeButton_ = std::make_unique<CBitmapButton_BT>(nullptr, context_, closeImage_.Get(), closeIcon);
  // Giving the button the id IDCANCEL makes its click arrive as an IDCANCEL command, which
  // HandleMessage routes to the controller's Cancel.
  if (closeButton_->Create(0, L"BUTTON", L"Close", WS_CHILD | WS_VISIBLE, closeRect, window, IDCANCEL)) {
    closeButton_->MakeOwnerDrawn();
    if (services_.dispatcher != nullptr) services_.dispatcher->GetEventMapper()->RegisterControl(kCloseControlKind, closeButton_->GetHwnd());
  }
  HICON icon = services_.record != nullptr ? services_.record->GetSetupIcon() : nullptr;
  const int iconSize = 16;
  const RECT iconRect = {4, (titleBarHeight_ - iconSize) / 2, 4 + iconSize, (titleBarHeight_ - iconSize) / 2 + iconSize};
  titleIcon_ = std::make_unique<CIcon_BT>(nullptr, context_, icon);
  if (titleIcon_->Create(0, L"STATIC", L"", kIconStyle, iconRect, window, kTitleIconId)) {
    // The title icon is hidden when the setup record provides no icon.
    if (icon == nullptr) ::ShowWindow(titleIcon_->GetHwnd(), SW_HIDE);
  }
}

void CMainDialog::OnPaint() {
  HWND window = GetHwnd();
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(window, &paint);
  RECT client;
  ::GetClientRect(window, &client);
  // The title-bar controls are created only once, on the first paint.
  if (closeButton_ == nullptr) CreateTitleBarControls();
  // Drawn off-screen and copied in one block, so the title bar never flickers.
  platform::UniqueResource<platform::DcTraits> memory(::CreateCompatibleDC(dc));
  // The canvas is client.right by client.bottom, because the client rectangle starts at 0,0.
  platform::UniqueHBitmap canvas(::CreateCompatibleBitmap(dc, client.right, client.bottom));
  HGDIOBJ oldBitmap = ::SelectObject(memory.Get(), canvas.Get());
  ::FillRect(memory.Get(), &client, backgroundBrush_.Get());
  RECT bar = {0, 0, client.right, titleBarHeight_};
  platform::UniqueHBrush barBrush(::CreateSolidBrush(titleBarColour_));
  ::FillRect(memory.Get(), &bar, barBrush.Get());
  HFONT font = services_.style != nullptr ? services_.style->GetTitleBarFont() : nullptr;
  HGDIOBJ oldFont = font != nullptr ? ::SelectObject(memory.Get(), font) : nullptr;
  ::SetBkMode(memory.Get(), TRANSPARENT);
  ::SetTextColor(memory.Get(), RGB(255, 255, 255));
  RECT text = bar;
  text.left = kTitleTextLeft;
  // The text stops 3 pixels left of the close button; MapWindowPoints converts the button's screen
  // rectangle to client coordinates. Without the button, the text runs to the right edge of the
  // bar.
  if (closeButton_ != nullptr && closeButton_->GetHwnd() != nullptr) {
    RECT close;
    ::GetWindowRect(closeButton_->GetHwnd(), &close);
    ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&close), 2);
    text.right = close.left - 3;
  }
  ::DrawTextW(memory.Get(), title_.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  if (oldFont != nullptr) ::SelectObject(memory.Get(), oldFont);
  ::BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
  ::SelectObject(memory.Get(), oldBitmap);
  ::EndPaint(window, &paint);
  // Runs after EndPaint; only the first call posts anything. DrawFrame runs last because client
  // painting never touches the non-client border.
  RequestFirstPage();
  DrawFrame();
}

// Whichever comes first, the first paint or the timer, posts the page request. The timer is killed
// so that the request is posted once.
void CMainDialog::RequestFirstPage() {
  if (!firstPaint_) return;
  firstPaint_ = false;
  ::KillTimer(GetHwnd(), kFirstPageTimer);
  ::PostMessageW(GetHwnd(), kLaunchFirstPage, 0, 0);
}

// Works in window coordinates with the origin moved to 0,0. It draws a 1-pixel outline in
// frameColour_, then one inner line at y = height - 3 from x = 2 to width - 3.
void CMainDialog::DrawFrame() {
  HWND window = GetHwnd();
  HDC dc = ::GetWindowDC(window);
  RECT rect;
  ::GetWindowRect(window, &rect);
  ::OffsetRect(&rect, -rect.left, -rect.top);
  platform::UniqueHBrush outer(::CreateSolidBrush(frameColour_));
  ::FrameRect(dc, &rect, outer.Get());
  const COLORREF innerColour =
      services_.style != nullptr ? services_.style->GetControlStyleValue(kStyleDialog, kModeStandard, kColorInnerEdge) : 0;
  platform::UniqueHPen inner(::CreatePen(PS_SOLID, 1, innerColour));
  HGDIOBJ old = ::SelectObject(dc, inner.Get());
  ::MoveToEx(dc, 2, rect.bottom - 3, nullptr);
  ::LineTo(dc, rect.right - 3, rect.bottom - 3);
  ::SelectObject(dc, old);
  ::ReleaseDC(window, dc);
}

// With no system menu, or no SC_CLOSE item (state -1), closing counts as enabled.
bool CMainDialog::IsCloseEnabled() const {
  HMENU menu = ::GetSystemMenu(GetHwnd(), FALSE);
  if (menu == nullptr) return true;
  const UINT state = ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
  return state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Looks up the page's own control with the same id and re-sends the command with that handle, so
// the page's OnCommand can resolve it through FromHandle. When the page has no such control, the
// handle is null.
void CMainDialog::ForwardCommand(WPARAM wParam) {
  CDynamicDialog* page = controller_.GetCurrentDialog();
  if (page == nullptr || page->GetHwnd() == nullptr) return;
  HWND control = ::GetDlgItem(page->GetHwnd(), LOWORD(wParam));
  ::SendMessageW(page->GetHwnd(), WM_COMMAND, wParam, reinterpret_cast<LPARAM>(control));
}

INT_PTR CMainDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
  handled = true;
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      // Returning TRUE lets the system set the initial focus.
      return TRUE;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_NCPAINT:
    // WM_NCACTIVATE is handled too, because default activation drawing repaints the border. The
    // default result is kept through SetMessageResult.
    case WM_NCACTIVATE: {
      LRESULT result = ::DefWindowProcW(GetHwnd(), message, wParam, lParam);
      DrawFrame();
      SetMessageResult(result);
      return TRUE;
    }
    case WM_TIMER:
      // Timers other than the first-page timer fall through to default handling.
      if (wParam != kFirstPageTimer) break;
      // Logs a warning only when no paint has happened yet.
      if (firstPaint_) LogWarning(L"The wizard's frame was not painted; its first page is shown all the same.");
      RequestFirstPage();
      return TRUE;
    case kLaunchFirstPage:
      (void)controller_.LaunchFirstPage();
      return TRUE;
    case kStartSetupMessage:
      controller_.GetDispatcher().RunPendingStart();
      return TRUE;
    case WM_LBUTTONDOWN:
      // A left click inside the title-bar band starts a system move. The y coordinate is cast to a
      // signed short so that negative values compare correctly.
      if (static_cast<short>(HIWORD(lParam)) < titleBarHeight_) {
        ::ReleaseCapture();
        ::SendMessageW(GetHwnd(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        return TRUE;
      }
      break;
    // When there is no page, the message falls through to default handling.
    case DM_GETDEFID: {
      // Enter presses the default button of the page, not of the frame.
      CDynamicDialog* page = controller_.GetCurrentDialog();
      if (page != nullptr && page->GetHwnd() != nullptr) {
        SetMessageResult(::SendMessageW(page->GetHwnd(), DM_GETDEFID, 0, 0));
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      // IDCANCEL comes from Escape or the close button. It is always consumed, so a disabled close
      // item swallows it.
      if (LOWORD(wParam) == IDCANCEL) {
        if (IsCloseEnabled()) controller_.Cancel();
        return TRUE;
      }
      ForwardCommand(wParam);
      return TRUE;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      CControlWindow* control = CControlWindow::FromHandle(item->hwndItem);
      return control != nullptr && control->OnDrawItem(*item) ? TRUE : FALSE;
    }
    case WM_CTLCOLORSTATIC:
    // Only static controls and the dialog itself get the custom background; other controls keep
    // their default colours.
    case WM_CTLCOLORDLG:
      ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(backgroundBrush_.Get());
    default:
      break;
  }
  handled = false;
  return 0;
}

}  // namespace ui
