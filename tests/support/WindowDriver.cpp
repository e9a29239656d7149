/*
 * Drives the windows of another process from a test. Free functions read a window's class, text
 * and the atom-named ids stored as window properties, and turn each descendant into a ControlInfo
 * snapshot. WindowDriver lists the visible top-level windows of one process id, finds the main
 * frame by its visible child pages or else by its title, and orders spawned dialogs so that
 * ActiveDialog can pick the enabled one. WaitForPage, WaitForDialog and WaitForMainFrame re-take
 * these snapshots with short sleeps until a match, a timeout or, given a process handle, the end
 * of the process. Clicks, keys and notifications are posted, and image helpers copy a window's
 * screen area and can save it as a BMP.
 */
#include "support/WindowDriver.h"

#include <algorithm>
#include <cstdint>

#include "platform/UniqueResource.h"
#include "support/TestPaths.h"

namespace testsupport {

namespace {

constexpr wchar_t kDialogClass[] = L"#32770";
constexpr wchar_t kDialogIdProperty[] = L"SetupDialogId";
constexpr wchar_t kControlIdProperty[] = L"SetupControlId";
// Messages to another process go through SendMessageTimeout: a hung window
// must not hang the test.
constexpr UINT kSendTimeoutMs = 2000;

// Returns false both on failure and on timeout. With SMTO_ABORTIFHUNG it returns at once when the
// target thread is judged hung, and callers then treat the value as unread.
bool SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR& result) {
  return ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) != 0;
}

// Compares exactly, while IsClass below ignores case.
bool IsDialogClass(HWND window) { return ClassNameOf(window) == kDialogClass; }

// Ignores case, so "button" and "Button" both match.
bool IsClass(const std::wstring& className, const wchar_t* wanted) { return _wcsicmp(className.c_str(), wanted) == 0; }

ControlInfo DescribeOne(HWND child) {
  ControlInfo control;
  control.window = child;
  control.id = ::GetDlgCtrlID(child);
  control.className = ClassNameOf(child);
  control.text = ReadWindowText(child);
  // GA_PARENT gives the real parent window, never an owner.
  control.parent = ::GetAncestor(child, GA_PARENT);
  control.visible = ::IsWindowVisible(child) != FALSE;
  control.enabled = ::IsWindowEnabled(child) != FALSE;
  control.style = ::GetWindowLongPtrW(child, GWL_STYLE);
  if (IsClass(control.className, L"Button")) {
    DWORD_PTR state = 0;
    // If the send fails or times out, checked keeps its default BST_UNCHECKED, so an unresponsive
    // button reads as unchecked.
    if (SendWithTimeout(child, BM_GETCHECK, 0, 0, state)) control.checked = static_cast<int>(state);
  }
  control.controlId = ControlIdOf(child);
  control.dialogId = DialogIdOf(child);
  return control;
}

WindowInfo Describe(HWND window) {
  WindowInfo info;
  info.window = window;
  info.className = ClassNameOf(window);
  info.title = ReadWindowText(window);
  // This holds every descendant, not only direct children, because DescribeChildren walks the
  // whole tree.
  info.controls = DescribeChildren(window);
  return info;
}

// The nearest dialog that holds `window` (its parent chain up to a "#32770").
HWND OwningDialog(HWND window) {
  // Only ancestors are tested, never the window itself, so a dialog passed in yields the dialog
  // that holds it. The walk stops at a null parent or the desktop, so a top-level window yields
  // null.
  for (HWND parent = ::GetAncestor(window, GA_PARENT); parent != nullptr && parent != ::GetDesktopWindow();
       parent = ::GetAncestor(parent, GA_PARENT)) {
    if (IsDialogClass(parent)) return parent;
  }
  return nullptr;
}

// The callback captures nothing, so the process id and the result list travel together in one
// struct whose address is passed as the LPARAM.
std::vector<HWND> VisibleTopLevelWindows(DWORD processId) {
  struct Search {
    DWORD processId;
    std::vector<HWND> windows;
  } search{processId, {}};
  ::EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        ::GetWindowThreadProcessId(window, &owner);
        if (owner == s->processId && ::IsWindowVisible(window)) s->windows.push_back(window);
        // Returning TRUE keeps the enumeration going over every top-level window.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

// Visible dialogs directly inside `frame` that carry a dialog id, topmost first.
std::vector<HWND> PagesOf(HWND frame) {
  std::vector<HWND> pages;
  // GW_CHILD and GW_HWNDNEXT walk direct children in Z order, which is why the first entry is the
  // topmost. Grandchildren are never visited.
  for (HWND child = ::GetWindow(frame, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    // Hidden dialogs, non-dialog children and dialogs with no dialog id are skipped.
    if (::IsWindowVisible(child) && IsDialogClass(child) && !DialogIdOf(child).empty()) pages.push_back(child);
  }
  return pages;
}

// Writes a 24-bit bottom-up BMP from 32-bit top-down pixels.
bool WriteBmp(const std::wstring& path, int width, int height, const std::uint8_t* topDownBgra) {
  // Each BMP row is padded to a multiple of four bytes. For width 5, the 15 pixel bytes become (15
  // + 3) & ~3 = 16.
  const int rowBytes = (width * 3 + 3) & ~3;
  std::string bytes;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof(file) + sizeof(info);
  // The total file size is both headers plus every padded row, the same figure as biSizeImage plus
  // bfOffBits.
  file.bfSize = file.bfOffBits + static_cast<DWORD>(rowBytes) * static_cast<DWORD>(height);
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(rowBytes) * static_cast<DWORD>(height);
  bytes.append(reinterpret_cast<const char*>(&file), sizeof(file));
  bytes.append(reinterpret_cast<const char*>(&info), sizeof(info));
  // One row buffer is reused. Its padding bytes stay zero because only the first width*3 bytes are
  // ever overwritten.
  std::string row(static_cast<size_t>(rowBytes), '\0');
  // A positive biHeight means the first stored row is the bottom of the image, so source rows are
  // written from the last to the first.
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* source = topDownBgra + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
    for (int x = 0; x < width; ++x) {
      // Blue, green and red are copied in the same order, and the fourth byte of each source pixel
      // is dropped.
      row[static_cast<size_t>(x) * 3] = static_cast<char>(source[x * 4]);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<char>(source[x * 4 + 1]);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<char>(source[x * 4 + 2]);
    }
    bytes += row;
  }
  return WriteFileBytes(path, bytes);
}

}  // namespace

// The buffer holds 4096 characters including the terminator, so longer texts come back cut to
// 4095. A failed or timed-out send gives an empty string.
std::wstring ReadWindowText(HWND window) {
  wchar_t buffer[4096] = {};
  DWORD_PTR copied = 0;
  if (!SendWithTimeout(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), copied)) return {};
  // WM_GETTEXT's result is the number of characters copied, without the terminator, so it sets the
  // string's length directly.
  return std::wstring(buffer, copied);
}

std::wstring ClassNameOf(HWND window) {
  wchar_t buffer[256] = {};
  // GetClassNameW returns 0 on failure, which gives an empty name.
  int length = ::GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring PlainText(const std::wstring& text) {
  std::wstring plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // Each "&" is dropped and the next character is kept literally. "Save &As" becomes "Save As",
    // "&&" becomes "&", and a lone "&" at the very end is kept.
    if (text[i] == L'&' && i + 1 < text.size()) {
      plain += text[++i];
    } else {
      plain += text[i];
    }
  }
  return plain;
}

std::wstring AtomProperty(HWND window, const wchar_t* name) {
  // The property value is the atom carried in a handle-sized value. An absent property reads as 0
  // and gives an empty string.
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(::GetPropW(window, name)));
  if (atom == 0) return {};
  wchar_t buffer[256] = {};
  UINT length = ::GlobalGetAtomNameW(atom, buffer, 256);
  // GlobalGetAtomNameW returns 0 on failure, so an unknown atom also gives an empty string.
  return std::wstring(buffer, length);
}

std::wstring DialogIdOf(HWND window) { return AtomProperty(window, kDialogIdProperty); }
std::wstring ControlIdOf(HWND window) { return AtomProperty(window, kControlIdProperty); }

std::vector<ControlInfo> DescribeChildren(HWND window) {
  std::vector<HWND> children;
  ::EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        // EnumChildWindows recurses into grandchildren. Handles are only collected here and are
        // described after the enumeration has ended.
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  std::vector<ControlInfo> controls;
  controls.reserve(children.size());
  for (HWND child : children) controls.push_back(DescribeOne(child));
  return controls;
}

std::vector<ControlInfo> DialogControls(HWND dialog) {
  std::vector<ControlInfo> controls;
  for (ControlInfo& control : DescribeChildren(dialog)) {
    // A control is kept only when its nearest dialog ancestor is `dialog`, so controls inside a
    // nested page drop out. The nested page window itself stays, because its nearest dialog
    // ancestor is `dialog`.
    if (OwningDialog(control.window) == dialog) controls.push_back(std::move(control));
  }
  return controls;
}

// There are four passes: WiX Id among visible controls, WiX Id among all, then text among visible,
// then text among all. Within a pass, the first control in enumeration order wins.
bool FindControl(const std::vector<ControlInfo>& controls, const std::wstring& idOrText, ControlInfo& found) {
  // A visible control wins over a hidden one of the same name (pages hide
  // alternatives, such as an Install and a Remove button in one place).
  for (bool visibleOnly : {true, false}) {
    for (const ControlInfo& control : controls) {
      if ((control.visible || !visibleOnly) && control.controlId == idOrText) {
        found = control;
        return true;
      }
    }
  }
  // Both sides lose their "&" markers, so "Next" and "&Next" both find a button labelled "&Next".
  const std::wstring wanted = PlainText(idOrText);
  for (bool visibleOnly : {true, false}) {
    for (const ControlInfo& control : controls) {
      // Controls without text are never matched by text.
      if ((control.visible || !visibleOnly) && !control.text.empty() && PlainText(control.text) == wanted) {
        found = control;
        return true;
      }
    }
  }
  return false;
}

bool FindControl(HWND dialog, const std::wstring& idOrText, ControlInfo& found) {
  return FindControl(DialogControls(dialog), idOrText, found);
}

// The result tells only that the message was queued, not that the button reacted.
bool Click(HWND button) { return button != nullptr && ::PostMessageW(button, BM_CLICK, 0, 0) != 0; }

bool TypeText(HWND edit, const std::wstring& text) {
  if (edit == nullptr) return false;
  // EM_SETSEL with 0 and -1 selects all text, and WM_CLEAR deletes the selection, leaving the edit
  // empty before the characters arrive.
  bool posted = ::PostMessageW(edit, EM_SETSEL, 0, -1) != 0 && ::PostMessageW(edit, WM_CLEAR, 0, 0) != 0;
  // After the first failed post no further characters are posted. An lParam of 1 is a repeat count
  // of one.
  for (wchar_t c : text) posted = posted && ::PostMessageW(edit, WM_CHAR, c, 1) != 0;
  return posted;
}

bool PressEscape(HWND dialog) {
  // The message targets the dialog itself, so no Cancel control has to exist. What follows depends
  // on the dialog's own IDCANCEL handling.
  return dialog != nullptr && ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0) != 0;
}

std::vector<std::wstring> ListItems(HWND control) {
  const std::wstring className = ClassNameOf(control);
  const bool combo = IsClass(className, L"ComboBox");
  if (!combo && !IsClass(className, L"ListBox")) return {};
  // Combo boxes and list boxes have parallel messages. Choosing the three once lets a single loop
  // serve both.
  const UINT getCount = combo ? CB_GETCOUNT : LB_GETCOUNT;
  const UINT getLength = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
  std::vector<std::wstring> items;
  DWORD_PTR count = 0;
  if (!SendWithTimeout(control, getCount, 0, 0, count)) return items;
  // An error count of -1 reads as a huge unsigned value, and the signed check keeps the loop from
  // running.
  for (DWORD_PTR i = 0; i < count && static_cast<LONG_PTR>(count) > 0; ++i) {
    DWORD_PTR length = 0;
    // Any failed send ends the list early, and the items read so far are returned.
    if (!SendWithTimeout(control, getLength, i, 0, length) || static_cast<LONG_PTR>(length) < 0) break;
    // The length excludes the terminator, so one extra character is allocated. The copied count
    // then trims the string.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendWithTimeout(control, getText, i, reinterpret_cast<LPARAM>(&text[0]), copied)) break;
    text.resize(static_cast<LONG_PTR>(copied) < 0 ? 0 : static_cast<size_t>(copied));
    items.push_back(text);
  }
  return items;
}

bool SelectItem(HWND control, const std::wstring& text) {
  const std::vector<std::wstring> items = ListItems(control);
  for (size_t i = 0; i < items.size(); ++i) {
    // The text must match exactly, including case and any "&".
    if (items[i] != text) continue;
    const bool combo = IsClass(ClassNameOf(control), L"ComboBox");
    DWORD_PTR ignored = 0;
    // The selection is sent, with a timeout, before the notification is posted, so the parent sees
    // the new selection when it reacts.
    if (!SendWithTimeout(control, combo ? CB_SETCURSEL : LB_SETCURSEL, i, 0, ignored)) return false;
    // Setting the selection by message notifies nobody; a user's choice does.
    const WORD code = combo ? CBN_SELCHANGE : LBN_SELCHANGE;
    // The notification goes to the direct parent with the control's id and handle, the shape a
    // user's selection produces. The result only reports that it was queued.
    return ::PostMessageW(::GetAncestor(control, GA_PARENT), WM_COMMAND,
                          MAKEWPARAM(static_cast<WORD>(::GetDlgCtrlID(control)), code),
                          reinterpret_cast<LPARAM>(control)) != 0;
  }
  return false;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  // A hidden window counts as gone just as a destroyed one does. The window is checked every 20
  // ms, and GetTickCount64 does not wrap during a test.
  while (::IsWindow(window) && ::IsWindowVisible(window)) {
    if (::GetTickCount64() >= deadline) return false;
    ::Sleep(20);
  }
  return true;
}

COLORREF ScreenPixel(int x, int y) {
  platform::WindowDc screen(nullptr);
  // `screen` is the device context taken for a null window. If it could not be obtained, the pixel
  // reads as CLR_INVALID.
  if (!screen) return CLR_INVALID;
  return ::GetPixel(screen.Get(), x, y);
}

COLORREF WindowPixel(HWND window, int x, int y) {
  RECT rect = {};
  if (!::GetWindowRect(window, &rect)) return CLR_INVALID;
  // The offset starts at the window rectangle, which includes the frame. Because the pixel is read
  // from the screen, an overlapping window's pixel is what comes back.
  return ScreenPixel(rect.left + x, rect.top + y);
}

bool CaptureWindowImage(HWND window, WindowImage& image) {
  // The image is reset first, so every false return leaves it empty.
  image = WindowImage{};
  RECT rect = {};
  if (!::GetWindowRect(window, &rect)) return false;
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  platform::WindowDc screen(nullptr);
  if (!screen) return false;
  platform::UniqueHdc memory(::CreateCompatibleDC(screen.Get()));
  if (!memory) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  // CreateDIBSection exposes the pixel memory through `bits`. That memory lives only as long as
  // `bitmap`, so the copy below must happen before the function returns.
  platform::UniqueHBitmap bitmap(::CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return false;
  // The previous object is put back before `memory` and `bitmap` are released.
  HGDIOBJ previous = ::SelectObject(memory.Get(), bitmap.Get());
  // The GdiFlush that follows makes GDI finish drawing into the DIB before its bytes are read.
  const bool copied = ::BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), rect.left, rect.top, SRCCOPY) != 0;
  ::GdiFlush();
  ::SelectObject(memory.Get(), previous);
  if (!copied) return false;
  const auto* bgra = static_cast<const std::uint8_t*>(bits);
  image.width = width;
  image.height = height;
  // Rows of 32 bits per pixel need no padding, so the buffer is exactly width*height*4 bytes.
  image.bgra.assign(bgra, bgra + static_cast<size_t>(width) * height * 4);
  return true;
}

COLORREF WindowImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  const std::uint8_t* pixel = &bgra[(static_cast<size_t>(y) * width + x) * 4];
  // Bytes are stored blue, green, red, so RGB takes them in reverse.
  return RGB(pixel[2], pixel[1], pixel[0]);
}

RECT WindowImage::InkBounds(COLORREF background) const {
  // The bounds start inverted, with left at width and right at 0, so the first ink pixel sets all
  // four edges. Right and bottom are exclusive: ink only at (3,2) gives {3,2,4,3}.
  RECT bounds = {width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (At(x, y) == background) continue;
      bounds.left = std::min<LONG>(bounds.left, x);
      bounds.top = std::min<LONG>(bounds.top, y);
      bounds.right = std::max<LONG>(bounds.right, x + 1);
      bounds.bottom = std::max<LONG>(bounds.bottom, y + 1);
    }
  }
  // With no ink, right stays at 0, which is not past left, and an empty RECT comes back.
  if (bounds.right <= bounds.left) return RECT{};
  return bounds;
}

bool SaveWindowImage(HWND window, const std::wstring& bmpPath) {
  WindowImage image;
  // The BMP is written only after a successful capture.
  return CaptureWindowImage(window, image) && WriteBmp(bmpPath, image.width, image.height, image.bgra.data());
}

std::wstring WindowInfo::StaticText() const {
  std::wstring text;
  for (const ControlInfo& control : controls) {
    // Only controls of class Static with non-empty text are joined.
    if (!IsClass(control.className, L"Static") || control.text.empty()) continue;
    if (!text.empty()) text += L"\n";
    text += control.text;
  }
  return text;
}

bool WindowInfo::HasButton(const std::wstring& text) const {
  for (const ControlInfo& control : controls) {
    // Only the control's text is stripped of markers, so `text` must be given without "&".
    if (IsClass(control.className, L"Button") && PlainText(control.text) == text) return true;
  }
  return false;
}

std::vector<WindowInfo> WindowDriver::TopLevelWindows() const {
  std::vector<WindowInfo> result;
  // Every call describes every descendant of every window afresh.
  for (HWND window : VisibleTopLevelWindows(processId_)) result.push_back(Describe(window));
  return result;
}

bool WindowDriver::WaitForWindow(const std::function<bool(const WindowInfo&)>& match, DWORD timeoutMs,
                                 WindowInfo& found) const {
  // The windows are checked at least once even with a zero timeout. Unsigned subtraction keeps the
  // elapsed time right across the GetTickCount wrap. This wait never looks at the process.
  DWORD start = ::GetTickCount();
  for (;;) {
    for (const WindowInfo& window : TopLevelWindows()) {
      if (match(window)) {
        found = window;
        return true;
      }
    }
    if (::GetTickCount() - start >= timeoutMs) return false;
    ::Sleep(50);
  }
}

bool WindowDriver::WaitForMessageBox(DWORD timeoutMs, WindowInfo& found) const {
  // The class is compared exactly, and a dialog without static text, such as a wizard frame, does
  // not count.
  return WaitForWindow(
      [](const WindowInfo& window) { return window.className == L"#32770" && !window.StaticText().empty(); },
      timeoutMs, found);
}

std::vector<WindowInfo> WindowDriver::AnswerMessageBoxesUntilExit(HANDLE process, DWORD timeoutMs) const {
  std::vector<WindowInfo> boxes;
  const DWORD start = ::GetTickCount();
  // The loop runs while the process lives and time remains. Each try waits at most 100 ms, so an
  // exit is noticed about that quickly.
  while (::WaitForSingleObject(process, 0) == WAIT_TIMEOUT && ::GetTickCount() - start < timeoutMs) {
    WindowInfo box;
    if (!WaitForMessageBox(100, box)) continue;
    boxes.push_back(box);
    // IDOK is tried first, then IDCANCEL. A box with neither ends the loop, and the boxes seen so
    // far are returned.
    if (!PressButton(box, IDOK) && !PressButton(box, IDCANCEL)) break;
    // The same box stays listed until its dialog loop has handled the press.
    while (::IsWindow(box.window) && ::IsWindowVisible(box.window) && ::GetTickCount() - start < timeoutMs) {
      ::Sleep(20);
    }
  }
  return boxes;
}

bool WindowDriver::PressButton(const WindowInfo& window, int controlId) {
  for (const ControlInfo& control : window.controls) {
    if (control.id == controlId && IsClass(control.className, L"Button")) {
      // The WM_COMMAND that a click would produce is posted to the dialog, with the button handle
      // as lParam. The button itself gets no message. Only the first Button with this id is used.
      return ::PostMessageW(window.window, WM_COMMAND, MAKEWPARAM(controlId, BN_CLICKED),
                            reinterpret_cast<LPARAM>(control.window)) != 0;
    }
  }
  return false;
}

bool WindowDriver::PressButton(const WindowInfo& window, const std::wstring& text) {
  for (const ControlInfo& control : window.controls) {
    if (IsClass(control.className, L"Button") && PlainText(control.text) == text) {
      // The press goes by id, so if two buttons share one id, the first of them is pressed.
      return PressButton(window, control.id);
    }
  }
  return false;
}

HWND WindowDriver::MainFrame() const {
  HWND fallback = nullptr;
  for (HWND window : VisibleTopLevelWindows(processId_)) {
    // Non-dialogs are skipped, and so are WiX dialogs, because those are spawned dialogs, not the
    // frame.
    if (!IsDialogClass(window) || !DialogIdOf(window).empty()) continue;
    // A window with a visible page wins at once over any title match.
    if (!PagesOf(window).empty()) return window;
    // Before the first page shows, the frame is known by its title,
    // "<ProductName> Setup"; a message box is titled "Setup" alone.
    const std::wstring title = ReadWindowText(window);
    const std::wstring suffix = L" Setup";
    // Only the first title match in Z order is kept. "Acme Setup" qualifies, while a title of
    // exactly " Setup" is too short.
    if (fallback == nullptr && title.size() > suffix.size() &&
        title.compare(title.size() - suffix.size(), suffix.size(), suffix) == 0) {
      fallback = window;
    }
  }
  return fallback;
}

DialogWindow WindowDriver::CurrentPage() const {
  HWND frame = MainFrame();
  if (frame == nullptr) return {};
  const std::vector<HWND> pages = PagesOf(frame);
  if (pages.empty()) return {};
  // The first page is the topmost, and spawned=false marks the result as a page.
  return DialogWindow{pages.front(), DialogIdOf(pages.front()), false};
}

std::vector<DialogWindow> WindowDriver::SpawnedDialogs() const {
  std::vector<DialogWindow> dialogs;
  // EnumWindows lists top-level windows in Z order, topmost first.
  for (HWND window : VisibleTopLevelWindows(processId_)) {
    if (!IsDialogClass(window)) continue;
    std::wstring id = DialogIdOf(window);
    // Only top-level dialogs that carry a WiX dialog id count as spawned.
    if (!id.empty()) dialogs.push_back(DialogWindow{window, std::move(id), true});
  }
  return dialogs;
}

DialogWindow WindowDriver::ActiveDialog() const {
  std::vector<DialogWindow> spawned = SpawnedDialogs();
  // A modal dialog keeps its owner disabled: the enabled one is on top of the loop.
  for (const DialogWindow& dialog : spawned) {
    if (::IsWindowEnabled(dialog.window)) return dialog;
  }
  // When every spawned dialog is disabled, the topmost is used. With none spawned, the current
  // page is used.
  if (!spawned.empty()) return spawned.front();
  return CurrentPage();
}

bool WindowDriver::ProcessRunning() const {
  // A zero wait that times out means the process handle is not yet signalled, so the process is
  // still running.
  return process_ == nullptr || ::WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

template <typename Probe>
bool WindowDriver::Poll(DWORD timeoutMs, Probe probe) const {
  const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
  for (;;) {
    if (probe()) return true;
    // When the process has ended or time is up, the probe runs once more, so a window that appears
    // at the last moment still counts.
    if (!ProcessRunning() || ::GetTickCount64() >= deadline) return probe();
    ::Sleep(25);
  }
}

bool WindowDriver::WaitForPage(const std::wstring& dialogId, DWORD timeoutMs, DialogWindow& found) const {
  return Poll(timeoutMs, [&] {
    DialogWindow page = CurrentPage();
    // The id must match exactly. `found` is written only on success.
    if (!page.IsValid() || page.id != dialogId) return false;
    found = page;
    return true;
  });
}

bool WindowDriver::WaitForDialog(const std::wstring& dialogId, DWORD timeoutMs, DialogWindow& found) const {
  return Poll(timeoutMs, [&] {
    // Spawned dialogs are checked before the page, so a spawned dialog wins if both carry the id.
    for (const DialogWindow& dialog : SpawnedDialogs()) {
      if (dialog.id == dialogId) {
        found = dialog;
        return true;
      }
    }
    DialogWindow page = CurrentPage();
    if (!page.IsValid() || page.id != dialogId) return false;
    found = page;
    return true;
  });
}

bool WindowDriver::WaitForMainFrame(DWORD timeoutMs, HWND& frame) const {
  return Poll(timeoutMs, [&] {
    // `frame` is overwritten on every try, so after a failure it is null.
    frame = MainFrame();
    return frame != nullptr;
  });
}

}  // namespace testsupport
