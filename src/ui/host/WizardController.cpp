#include "ui/host/WizardController.h"

#include <algorithm>

#include "config/ISetupConfigData.h"
#include "engine/ISetupManager.h"
#include "log/ErrorCollector.h"
#include "log/Log.h"
#include "msi/MSIManager.h"
#include "platform/MessageBox.h"
#include "ui/events/EventDispatcher.h"
#include "ui/events/EventMapper.h"
#include "ui/host/DialogFactory.h"
#include "ui/host/ExitPages.h"
#include "ui/host/MainDialog.h"
#include "ui/host/MSIDialog.h"
#include "ui/host/WizardMessages.h"
#include "wix/IWixDataManager.h"
#include "wix/WixDialog.h"

namespace ui {

namespace {

constexpr wchar_t kHostClassName[] = L"SetupBootstrapperHost";

bool RegisterHostClass() {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  if (::GetClassInfoExW(::GetModuleHandleW(nullptr), kHostClassName, &windowClass)) return true;
  windowClass.lpfnWndProc = ::DefWindowProcW;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kHostClassName;
  return ::RegisterClassExW(&windowClass) != 0;
}

}  // namespace

CWizardController::CWizardController(ISetupConfigData& record, IStyleConfigData& style,
                                     IMaindialogConfigData& mainConfig, IWixDataManager& wix,
                                     ISetupManager& setupManager)
    : record_(record), style_(style), mainConfig_(mainConfig), wix_(wix), setupManager_(setupManager) {
  dispatcher_ = std::make_unique<CEventDispatcher>(*this, setupManager, record);
}

CWizardController::~CWizardController() {
  // Pages still alive go with their frame's window; the frame goes first.
  mainDialog_.reset();
}

DialogServices CWizardController::Services() {
  DialogServices services;
  services.controller = this;
  services.dispatcher = dispatcher_.get();
  services.record = &record_;
  services.style = &style_;
  services.mainConfig = &mainConfig_;
  services.wix = &wix_;
  return services;
}

bool CWizardController::Initialize() {
  HWND window = nullptr;
  if (RegisterHostClass()) {
    window = ::CreateWindowExW(0, kHostClassName, L"", WS_POPUP | WS_SYSMENU, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  if (window == nullptr) {
    LogDebug(L"Failed to create the invisible window");
    LogError(L"Not able to create the window. Exiting the application");
    return false;
  }
  invisible_.Reset(window);
  if (HICON icon = record_.GetSetupIcon()) {
    ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
  return true;
}

INT_PTR CWizardController::RunMainDialog() {
  mainDialog_ = std::make_unique<CMainDialog>(*this, Services());
  return mainDialog_->DoModal(invisible_.Get());
}

bool CWizardController::HasDialog(const std::wstring& name) const { return wix_.GetDialog(name) != nullptr; }

int CWizardController::ShowDialog(const std::wstring& name) {
  return RunDialog(name, kShowInFrame, nullptr, DialogMessage{});
}

bool CWizardController::ShowPreInstallDialog(const std::wstring& name, HWND parent) {
  return RunDialog(name, kShowPreInstall, parent, DialogMessage{}) != kEndExit;
}

int CWizardController::SpawnDialog(const std::wstring& name) {
  return RunDialog(name, kShowSpawned, nullptr, DialogMessage{});
}

int CWizardController::SpawnDialog(const std::wstring& name, const std::wstring& text) {
  return RunDialog(name, kShowSpawned, nullptr, DialogMessage{text, MB_RETRYCANCEL, {}});
}

int CWizardController::SpawnDialog(const std::wstring& name, const std::wstring& text, UINT style) {
  return RunDialog(name, kShowSpawned, nullptr, DialogMessage{text, style, {}});
}

int CWizardController::RunDialog(const std::wstring& name, int mode, HWND parent, const DialogMessage& message) {
  showMode_ = mode;
  if (!HasDialog(name) && ClassifyDialogName(name) == KnownDialog::kCancel && mode == kShowSpawned &&
      mainDialog_ != nullptr) {
    // The page's Cancel asks for a cancel page the sources lack: the same
    // question, asked by the system.
    LogWarning(L"The WiX sources have no %s; the cancel question is asked in a message box.", name.c_str());
    return AskToCancel();
  }
  if (!HasDialog(name)) {
    // Many sets show nothing while the package prepares: not an error.
    if (ClassifyDialogName(name) == KnownDialog::kPrepare) {
      LogDebug(L"The WiX sources have no %s; no page is shown while the package prepares.", name.c_str());
      return -1;
    }
    LogError(L"The dialog %s could not be found in the dialog list", name.c_str());
    const UINT fallback = FallbackMessageBoxStyle(name, message.style);
    if (fallback != 0 || !message.text.empty()) {
      // A question of the installation must still reach the user, with the same choices.
      HWND owner = mainDialog_ != nullptr ? mainDialog_->GetHwnd() : parent;
      const int answer = platform::ShowMessageBox(owner, message.text,
                                                  mainDialog_ != nullptr ? mainDialog_->GetTitle() : L"Setup",
                                                  fallback != 0 ? fallback : (message.style == 0 ? MB_OK : message.style));
      // Exit of the files-in-use question is Abort in the box.
      return ClassifyDialogName(name) == KnownDialog::kFilesInUse && answer == IDABORT ? kEndExit : answer;
    }
    return -1;
  }
  if (mode == kShowInFrame) {
    if (mainDialog_ == nullptr || mainDialog_->GetHwnd() == nullptr) return -1;
    parent = mainDialog_->GetHwnd();
  } else if (mode == kShowSpawned) {
    parent = current_ != nullptr && current_->GetHwnd() != nullptr ? current_->GetHwnd()
             : mainDialog_ != nullptr && mainDialog_->GetHwnd() != nullptr ? mainDialog_->GetHwnd()
                                                                            : invisible_.Get();
  }
  DialogMessage request = message;
  request.onRestart = onRestart_;
  std::unique_ptr<CDynamicDialog> dialog = CreateWizardDialog(name, Services(), mode, request);
  if (dialog == nullptr) {
    LogError(L"The dialog %s could not be created.", name.c_str());
    return -1;
  }
  wix_.SetCurrentDialogName(name);
  if (mode == kShowInFrame) {
    // A page asked for from a pop-up (a NewDialog on CancelDlg's Yes) would
    // lie under the pop-up and stack on the page there: the pop-up ends, and
    // the new page replaces the old one.
    if (current_ != nullptr && current_ != page_ && current_->GetHwnd() != nullptr) {
      LogWarning(L"The page %s is shown while the pop-up %s is open; the pop-up is closed.", name.c_str(),
                 current_->GetWixDialog().GetId().c_str());
      current_->OnEndDialogEvent(IDCANCEL);
    }
    // Only one page lives in the frame.
    if (page_ != nullptr && page_->GetHwnd() != nullptr) page_->OnEndDialogEvent(IDCANCEL);
    auto* page = dynamic_cast<CMSIDialog*>(dialog.get());
    if (page == nullptr) return -1;
    live_.push_back(page);
    current_ = page;
    page_ = page;
    if (page->Run(parent) != 1 || page->GetHwnd() == nullptr) {
      OnDialogDestroyed(page);
      ReplaceLostPage(name);
      return 0;  // no window: the object is still ours
    }
    page->HandOverToWindow();
    (void)dialog.release();
    if (mapper_ != nullptr) mapper_->AttachDialog(page->GetHwnd());
    ::ShowWindow(page->GetHwnd(), SW_SHOW);
    return 1;
  }
  CDynamicDialog* previous = current_;
  live_.push_back(dialog.get());
  current_ = dialog.get();
  const INT_PTR result = dialog->Run(parent);
  OnDialogDestroyed(dialog.get());
  dialog.reset();
  // The dialog under the pop-up, or the page that replaced it meanwhile.
  current_ = std::find(live_.begin(), live_.end(), previous) != live_.end() ? previous : page_;
  if (mapper_ != nullptr) {
    if (current_ != nullptr && current_->GetHwnd() != nullptr) {
      mapper_->AttachDialog(current_->GetHwnd());
    } else {
      mapper_->SetRegistry(nullptr);
    }
  }
  // "Restart now" ends the restart question with Exit too; it is no user exit.
  // Exit on the files-in-use question cancels only the product that asked.
  const KnownDialog kind = ClassifyDialogName(name);
  if (mode == kShowSpawned && result == kEndExit && kind != KnownDialog::kRestart && kind != KnownDialog::kFilesInUse) {
    LeaveAsUserExit();
  }
  return static_cast<int>(result);
}

void CWizardController::ReplaceLostPage(const std::wstring& name) {
  // The old page is gone already: an empty frame would wait for ever.
  if (!started_ || page_ != nullptr || replacingLostPage_ || mainDialog_ == nullptr || mainDialog_->GetHwnd() == nullptr) return;
  LogError(L"The page %s could not be shown and no page is left; the wizard ends on its user-exit page.", name.c_str());
  replacingLostPage_ = true;
  ShowExitDialog(runBusy_ ? exitStatus_ : 1);
  replacingLostPage_ = false;
}

int CWizardController::AskToCancel() {
  HWND owner = current_ != nullptr && current_->GetHwnd() != nullptr ? current_->GetHwnd() : mainDialog_->GetHwnd();
  const int answer = platform::ShowMessageBox(owner, CancelQuestion(record_), mainDialog_->GetTitle(),
                                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
  if (answer != IDYES) return IDCANCEL;
  LeaveAsUserExit();
  return kEndExit;
}

void CWizardController::LeaveAsUserExit() {
  if (runBusy_) {
    setupManager_.Cancel();
    if (mapper_ != nullptr) mapper_->EnableCancel(false);
    return;
  }
  EndCurrentDialogWith(kEndExit);
  ShowExitDialog(1);
}

int CWizardController::EndValueFromText(const std::wstring& valueText) {
  struct Entry {
    const wchar_t* text;
    int value;
  };
  static const Entry kValues[] = {{L"Exit", kEndExit},    {L"Return", kEndReturn}, {L"ErrorYes", IDYES},
                                  {L"ErrorNo", IDNO},     {L"ErrorOk", IDOK},      {L"ErrorAbort", IDABORT},
                                  {L"ErrorRetry", IDRETRY}, {L"Retry", IDRETRY},   {L"ErrorCancel", IDCANCEL},
                                  {L"ErrorIgnore", IDIGNORE}, {L"Ignore", IDIGNORE}};
  for (const Entry& entry : kValues) {
    if (valueText == entry.text) return entry.value;
  }
  return IDCANCEL;
}

void CWizardController::EndCurrentDialog(const std::wstring& valueText) { EndCurrentDialogWith(EndValueFromText(valueText)); }

void CWizardController::OnEndDialogEvent(const std::wstring& valueText) {
  const int value = EndValueFromText(valueText);
  if (current_ != nullptr && current_->GetMode() == kShowInFrame) {
    // As in Windows Installer: a page that ends the sequence with Exit ends
    // the wizard as the user's exit, and whatever ends an exit page ends
    // the wizard. Only the page going would leave an empty frame.
    if (IsOnExitDialog()) {
      Cancel();
      return;
    }
    if (value == kEndExit) {
      LeaveAsUserExit();
      return;
    }
    // Any other end of a page would leave the frame without one: the wizard
    // ends on its user-exit page, as for Exit (a run starts from the
    // Install, Change, Repair or Remove button).
    LogWarning(L"EndDialog %s on the page %s would leave no page; the wizard ends on its user-exit page.",
               valueText.c_str(), current_->GetWixDialog().GetId().c_str());
    LeaveAsUserExit();
    return;
  }
  EndCurrentDialogWith(value);
}

void CWizardController::EndCurrentDialogWith(int value) {
  if (current_ != nullptr && current_->GetHwnd() != nullptr) current_->OnEndDialogEvent(value);
}

CExitPages CWizardController::ExitPages() const { return CExitPages(wix_, setupManager_.GetMSIManager()); }

std::wstring CWizardController::ExitDialogName(int status) const { return ExitPages().PageFor(status); }

void CWizardController::ShowExitDialog(int status) {
  exitStatus_ = status;
  if (mainDialog_ != nullptr) mainDialog_->HideBillboard();
  const std::wstring name = ExitDialogName(status);
  if (name.empty() || ShowDialog(name) != 1) {
    if (name.empty()) {
      LogError(L"The dialog %s could not be found in the dialog list", FixedExitPageNames(status).front());
    }
    // Without an exit page there is nothing left to show: the wizard ends.
    CloseMainDialog();
  }
}

bool CWizardController::IsOnExitDialog() const {
  return current_ != nullptr && ExitPages().IsExitPage(current_->GetWixDialog().GetId());
}

void CWizardController::Cancel() {
  if (mainDialog_ == nullptr || mainDialog_->GetHwnd() == nullptr) return;
  if (IsOnExitDialog()) {
    if (exitStatus_ == 1) LogInformation(L"The user has canceled the Setup!");
    if (exitStatus_ == 0 && setupManager_.IsRebootRequired()) (void)SpawnDialog(L"Restart_Main_Dlg");
    CloseMainDialog();
    return;
  }
  if (askingCancel_) return;
  askingCancel_ = true;
  if (HasDialog(L"CancelDlg")) {
    (void)SpawnDialog(L"CancelDlg");
  } else if (current_ != nullptr && current_->HasCancelControl()) {
    // Without a cancel page the page's own Cancel button decides; a page
    // whose Cancel is greyed or hidden now cannot be left this way either.
    if (!current_->PressCancelControl()) {
      LogDebug(L"The WiX sources have no CancelDlg and the page's Cancel control cannot be pressed now.");
    }
  } else {
    (void)AskToCancel();
  }
  askingCancel_ = false;
}

void CWizardController::CloseMainDialog() {
  if (runBusy_ || mainDialog_ == nullptr) return;
  // The frame's result tells the application whether the wizard ended after a
  // successful run or without one (cancelled, failed, never started).
  mainDialog_->EndModal(exitStatus_ == 0 ? IDOK : IDCANCEL);
}

UINT CWizardController::EnableCloseCommand(bool enable) {
  const UINT flags = enable ? MF_ENABLED : (MF_GRAYED | MF_DISABLED);
  if (mainDialog_ != nullptr && mainDialog_->GetHwnd() != nullptr) {
    if (HMENU menu = ::GetSystemMenu(mainDialog_->GetHwnd(), FALSE)) ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | flags);
  }
  return flags;
}

bool CWizardController::PrepareForExecution() {
  if (mainDialog_ == nullptr || mainDialog_->GetHwnd() == nullptr) return false;
  EndCurrentDialogWith(IDCANCEL);
  return mainDialog_->CreateProgressArea();
}

void CWizardController::OnDialogDestroyed(CDynamicDialog* dialog) {
  live_.erase(std::remove(live_.begin(), live_.end(), dialog), live_.end());
  if (current_ == dialog) current_ = nullptr;
  if (page_ == dialog) page_ = nullptr;
}

bool CWizardController::LaunchFirstPage() {
  setuplog::CErrorCollector errors;
  const int launched = setupManager_.LaunchInitializer(dispatcher_.get());
  // A resumed run goes straight to the installation, which is on its way.
  if (current_ != nullptr || dispatcher_->IsStartPending()) {
    started_ = true;
    return true;
  }
  LogError(launched != 0 ? L"The wizard has no page to show; Setup ends."
                         : L"The main package could not be prepared for the wizard; Setup ends.");
  // A run that could not start is no success, whatever page ends it.
  if (onFailure_) onFailure_(ERROR_INSTALL_FAILURE);
  // The failure page when the sources have one, else a message; then the frame closes.
  startFailureReported_ = true;
  const std::wstring fatal = ExitDialogName(2);
  if (!fatal.empty()) {
    exitStatus_ = 2;
    if (ShowDialog(fatal) == 1) return false;
  }
  if (onStartFailure_) onStartFailure_(errors.Texts(), mainDialog_ != nullptr ? mainDialog_->GetHwnd() : nullptr);
  CloseMainDialog();
  return false;
}

}  // namespace ui
