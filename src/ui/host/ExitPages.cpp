#include "ui/host/ExitPages.h"

#include "msi/IMSIManager.h"
#include "platform/StringUtil.h"
#include "wix/IWixDataManager.h"

namespace ui {

WixExitOutcome ExitOutcomeOfStatus(int status) {
  switch (status) {
    case 1:
    case 4: return WixExitOutcome::kUserExit;
    case 2: return WixExitOutcome::kError;
    default: return WixExitOutcome::kSuccess;
  }
}

// A run that went on past a failed product has installed the rest, so
// without a page of its own it ends on the finish page (the log names what
// failed), never on a failure page that says the system was not modified.
const std::vector<const wchar_t*>& FixedExitPageNames(int status) {
  static const std::vector<const wchar_t*> kUserExit = {L"UserExitDlg", L"UserExit"};
  static const std::vector<const wchar_t*> kFatal = {L"FatalErrorDlg", L"FatalError"};
  static const std::vector<const wchar_t*> kFailed = {L"ExitFailedDlg", L"ExitDlg", L"ExitDialog"};
  static const std::vector<const wchar_t*> kDone = {L"ExitDlg", L"ExitDialog"};
  switch (status) {
    case 1:
    case 4: return kUserExit;
    case 2: return kFatal;
    case 3: return kFailed;
    default: return kDone;
  }
}

bool CExitPages::Holds(const std::wstring& dialogId) const {
  return !dialogId.empty() && wix_.GetDialog(dialogId) != nullptr;
}

std::wstring CExitPages::SourceNamed(WixExitOutcome outcome) const { return wix_.GetExitDialog(outcome); }

std::wstring CExitPages::PackageNamed(WixExitOutcome outcome) const {
  return msi_ != nullptr ? msi_->GetPackageExitDialog(outcome) : std::wstring();
}

std::wstring CExitPages::PageFor(int status) const {
  for (const wchar_t* name : FixedExitPageNames(status)) {
    if (Holds(name)) return name;
  }
  const WixExitOutcome outcome = ExitOutcomeOfStatus(status);
  // The sources are the wizard's own authoring; the package's row only says
  // what Windows Installer would have shown.
  for (const std::wstring& named : {SourceNamed(outcome), PackageNamed(outcome)}) {
    if (Holds(named)) return named;
  }
  return std::wstring();
}

bool CExitPages::IsExitPage(const std::wstring& dialogId) const {
  if (dialogId.empty()) return false;
  for (int status : {0, 1, 2, 3}) {
    for (const wchar_t* name : FixedExitPageNames(status)) {
      if (platform::EqualsNoCase(dialogId, name)) return true;
    }
  }
  for (int index = 0; index < kWixExitOutcomeCount; ++index) {
    const auto outcome = static_cast<WixExitOutcome>(index);
    if (dialogId == SourceNamed(outcome) || dialogId == PackageNamed(outcome)) return true;
  }
  return false;
}

}  // namespace ui
