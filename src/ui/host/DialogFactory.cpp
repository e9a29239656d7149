/*
 * Maps a WiX dialog name to a dialog kind and builds the matching dialog object.
 * ClassifyDialogName is the one lookup the other two functions rely on. FallbackMessageBoxStyle
 * turns the kind into a message-box style for a question that has no WiX dialog.
 * CreateWizardDialog combines the kind with the display mode to pick a concrete CDynamicDialog
 * subclass. Each specialised class belongs either to the in-frame mode or to the other modes; a
 * mismatched mode or an unknown name falls back to the generic page or pop-up class.
 */
#include "ui/host/DialogFactory.h"

#include "ui/dialogs/BrandDialog.h"
#include "ui/dialogs/BrowseDialog.h"
#include "ui/dialogs/CheckProcessDlg.h"
#include "ui/dialogs/CustomizeDialog.h"
#include "ui/dialogs/ErrorDialog.h"
#include "ui/dialogs/FilesInUseDialog.h"
#include "ui/dialogs/GeneralMsgDialog.h"
#include "ui/dialogs/LanguageDialog.h"
#include "ui/dialogs/MaintenanceTypeDlg.h"
#include "ui/dialogs/OutOfDiskDialog.h"
#include "ui/dialogs/PrepareDialog.h"
#include "ui/dialogs/PrepareToInstallDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/dialogs/RestartDialog.h"
#include "ui/dialogs/UnavailableSrcDialog.h"
#include "ui/host/MSIDialog.h"
#include "ui/host/SpawnDialog.h"
#include "ui/host/WizardController.h"
#include "wix/IWixDataManager.h"

namespace ui {

// The exact-name table is tried first and is case-sensitive. Several names can share a kind: both
// "Restart_Main_Dlg" and "Restart_Intermediate_Dlg" yield kRestart.
KnownDialog ClassifyDialogName(const std::wstring& name) {
  struct Entry {
    const wchar_t* name;
    KnownDialog kind;
  };
  static const Entry kExact[] = {
      {L"CheckProcessDlg", KnownDialog::kCheckProcess},
      {L"Language_Dlg", KnownDialog::kLanguage},
      {L"PreInstallDlg", KnownDialog::kBrand},
      {L"PrepareMsgDlg", KnownDialog::kPrepareToInstall},
      {L"ErrorDlg", KnownDialog::kError},
      {L"ProgressDlg", KnownDialog::kProgress},
      {L"PrepareDlg", KnownDialog::kPrepare},
      {L"Restart_Main_Dlg", KnownDialog::kRestart},
      {L"Restart_Intermediate_Dlg", KnownDialog::kRestart},
      {L"UnavailableSourceDlg", KnownDialog::kUnavailableSource},
      {L"FilesInUse", KnownDialog::kFilesInUse},
      {L"MessageBox_Src_Dlg", KnownDialog::kGeneralMessage},
      {L"BrowseDlg", KnownDialog::kBrowse},
      {L"BrowseFileDlg", KnownDialog::kBrowse},
      {L"OutOfDiskDlg", KnownDialog::kOutOfDisk},
      {L"MaintenanceTypeDlg", KnownDialog::kMaintenanceType},
      {L"MaintenanceTypeNoModifyDlg", KnownDialog::kMaintenanceType},
      {L"CancelDlg", KnownDialog::kCancel},
  };
  // No name appears twice in the table, so the order of the entries never changes the result.
  for (const Entry& entry : kExact) {
    if (name == entry.name) return entry.kind;
  }
  // This is a substring test that runs only after the exact table, so a name such as
  // "Feature_CustomizeDlg" becomes kCustomize. The test is case-sensitive.
  if (name.find(L"CustomizeDlg") != std::wstring::npos) return KnownDialog::kCustomize;
  // An empty name also ends here.
  return KnownDialog::kNone;
}

// A result of 0 means no message box stands in for this dialog.
UINT FallbackMessageBoxStyle(const std::wstring& name, UINT requested) {
  switch (ClassifyDialogName(name)) {
    // The caller's style passes through unchanged; for example, a request for MB_YESNO |
    // MB_ICONERROR returns exactly that.
    case KnownDialog::kError: return requested;
    // Retry, Ignore and Exit of the files-in-use question; Abort stands for Exit.
    case KnownDialog::kFilesInUse: return MB_ABORTRETRYIGNORE | MB_ICONWARNING;
    // The requested style is ignored, so this always shows an OK-only information box.
    case KnownDialog::kGeneralMessage: return MB_OK | MB_ICONINFORMATION;
    // This covers kCancel, kNone and every other kind.
    default: return 0;
  }
}

// The new dialog keeps a reference to the CWixDialog returned by GetDialog, so that object must
// outlive it. The caller owns the returned object.
std::unique_ptr<CDynamicDialog> CreateWizardDialog(const std::wstring& name, const DialogServices& services, int mode,
                                                   const DialogMessage& message) {
  // A null WiX manager is treated the same as a missing dialog.
  const CWixDialog* dialog = services.wix != nullptr ? services.wix->GetDialog(name) : nullptr;
  if (dialog == nullptr) return nullptr;
  // Each case either returns its specialised class for the mode it supports, or breaks to the
  // generic fallback at the end.
  switch (ClassifyDialogName(name)) {
    case KnownDialog::kError:
      // For example, ErrorDlg requested with kShowInFrame breaks out here and becomes a plain
      // CMSIDialog page.
      if (mode != kShowInFrame) return std::make_unique<CErrorDialog>(*dialog, services, mode, message.text, message.style);
      break;
    case KnownDialog::kFilesInUse:
      if (mode != kShowInFrame) return std::make_unique<CFilesInUseDialog>(*dialog, services, mode, message.text);
      break;
    case KnownDialog::kGeneralMessage:
      if (mode != kShowInFrame) return std::make_unique<CGeneralMsgDialog>(*dialog, services, mode, message.text);
      break;
    case KnownDialog::kUnavailableSource:
      if (mode != kShowInFrame) return std::make_unique<CUnavailableSrcDialog>(*dialog, services, mode);
      break;
    case KnownDialog::kPrepare:
      // Prepare, MaintenanceType, Progress and Customize are specialised only as pages; a pop-up
      // request for any of them becomes a CSpawnDialog.
      if (mode == kShowInFrame) return std::make_unique<CPrepareDialog>(*dialog, services);
      break;
    case KnownDialog::kMaintenanceType:
      if (mode == kShowInFrame) return std::make_unique<CMaintenanceTypeDlg>(*dialog, services);
      break;
    case KnownDialog::kProgress:
      if (mode == kShowInFrame) return std::make_unique<CProgressDialog>(*dialog, services);
      break;
    case KnownDialog::kRestart:
      // Only the restart dialog receives the onRestart callback. Each kind takes only the message
      // fields it uses.
      if (mode != kShowInFrame) return std::make_unique<CRestartDialog>(*dialog, services, mode, message.onRestart);
      break;
    case KnownDialog::kBrand:
      if (mode != kShowInFrame) return std::make_unique<CBrandDialog>(*dialog, services, mode);
      break;
    case KnownDialog::kLanguage:
      if (mode != kShowInFrame) return std::make_unique<CLanguageDialog>(*dialog, services, mode);
      break;
    case KnownDialog::kCheckProcess:
      if (mode != kShowInFrame) return std::make_unique<CCheckProcessDlg>(*dialog, services, mode);
      break;
    case KnownDialog::kPrepareToInstall:
      if (mode != kShowInFrame) return std::make_unique<CPrepareToInstallDialog>(*dialog, services, mode);
      break;
    case KnownDialog::kBrowse:
      if (mode != kShowInFrame) return std::make_unique<CBrowseDialog>(*dialog, services, mode);
      break;
    case KnownDialog::kOutOfDisk:
      if (mode != kShowInFrame) return std::make_unique<COutOfDiskDialog>(*dialog, services, mode);
      break;
    case KnownDialog::kCustomize:
      if (mode == kShowInFrame) return std::make_unique<CCustomizeDialog>(*dialog, services);
      break;
    default:
      // The other known names behave as pages or pop-ups until their own
      // behaviour (feature tree, folders, restart, ...) is built.
      break;
  }
  // The generic fallback. kCancel and kNone always reach this point.
  if (mode == kShowInFrame) return std::make_unique<CMSIDialog>(*dialog, services);
  return std::make_unique<CSpawnDialog>(*dialog, services, mode);
}

}  // namespace ui
