/*
 * Shows the dialogs that come before the wizard's frame. Run shows PrepareMsgDlg alone first and
 * takes it off the list, runs the main package's PreInstallDialogAction, then walks the list and
 * stops at the first outcome other than kContinue. For each entry, IsToBeShown classifies the id
 * and gathers only the facts that kind's test reads, then IsPreInstallEntryShown decides.
 * PrepareAndShow reads the entry's WiX source once per lower-cased path and shows the dialog over
 * the invisible window. When the shown dialog changed the language, the texts are read again, the
 * model is emptied and the set of read sources is cleared.
 */
#include "ui/dialogs/PreInstallConditionEvaluator.h"

#include "config/ILocalizationSetting.h"
#include "config/IPreInstallDialogData.h"
#include "config/IPreInstallDialogList.h"
#include "config/ISetupConfigData.h"
#include "features/PreInstallChecks.h"
#include "log/Log.h"
#include "msi/IMSIManager.h"
#include "platform/StringUtil.h"
#include "ui/host/WizardController.h"

namespace ui {

namespace {
constexpr wchar_t kPrepareMsgDlg[] = L"PrepareMsgDlg";
}  // namespace

// Ids match without regard to case; any other id, for example "LicenseDlg", is kOther and depends
// only on its condition.
PreInstallEntry ClassifyPreInstallEntry(const std::wstring& id) {
  struct Entry {
    const wchar_t* id;
    PreInstallEntry kind;
  };
  static const Entry kEntries[] = {{L"CheckProcessDlg", PreInstallEntry::kCheckProcess},
                                   {L"Restart_Dlg", PreInstallEntry::kRestart},
                                   {kPrepareMsgDlg, PreInstallEntry::kPrepareMsg},
                                   {L"Language_Dlg", PreInstallEntry::kLanguage},
                                   {L"PreInstallDlg", PreInstallEntry::kBrand}};
  for (const Entry& entry : kEntries) {
    if (platform::EqualsNoCase(id, entry.id)) return entry.kind;
  }
  return PreInstallEntry::kOther;
}

// Example: kLanguage with its condition true, no /L and one configured language gives false.
bool IsPreInstallEntryShown(PreInstallEntry entry, const PreInstallFacts& facts) {
  switch (entry) {
    case PreInstallEntry::kCheckProcess: return facts.processesRunning;
    case PreInstallEntry::kRestart: return facts.restartPending;
    case PreInstallEntry::kPrepareMsg: return facts.installerUpdateNeeded;
    // One language leaves nothing to choose.
    case PreInstallEntry::kLanguage: return facts.conditionTrue && !facts.languageGiven && facts.languageCount > 1;
    case PreInstallEntry::kBrand: return facts.conditionTrue && !facts.brandGiven;
    case PreInstallEntry::kOther: return facts.conditionTrue;
  }
  // Reached only for a value outside the enum.
  return false;
}

CPreInstallConditionEvaluator::CPreInstallConditionEvaluator(ISetupConfigData& record, CWizardController& wizard,
                                                             IMSIManager* msiManager, Options options)
    : record_(record), wizard_(wizard), msiManager_(msiManager), options_(std::move(options)) {}

PreInstallOutcome CPreInstallConditionEvaluator::Run() {
  // Checked first, so no dialog is shown without a manager.
  if (msiManager_ == nullptr) {
    LogError(L"Unable to get the instance of MSI manager");
    return PreInstallOutcome::kFailed;
  }
  IPreInstallDialogList* dialogs = record_.GetPreInstallDialogList();
  if (dialogs != nullptr) {
    // The notice comes before the package action runs. It is taken off the list only after it
    // ended with kContinue, so the walk below does not show it again.
    if (IPreInstallDialogData* prepare = dialogs->FindDialog(kPrepareMsgDlg)) {
      const PreInstallOutcome outcome = PrepareAndShow(*prepare);
      if (outcome != PreInstallOutcome::kContinue) {
        LogError(L"Showing PrepareToInstall dialog failed.");
        return outcome;
      }
      (void)dialogs->RemoveDialog(kPrepareMsgDlg);
    }
  }
  // A failure here returns before the walk and before CloseHandlesUnlessKept.
  if (!msiManager_->RunActionInWixSourcePackage(L"PreInstallDialogAction")) {
    LogError(L"The main package's PreInstallDialogAction could not be run.");
    return PreInstallOutcome::kFailed;
  }

  PreInstallOutcome outcome = PreInstallOutcome::kContinue;
  if (dialogs != nullptr) {
    dialogs->ResetIteration();
    while (IPreInstallDialogData* entry = dialogs->GetNextDialog()) {
      outcome = PrepareAndShow(*entry);
      // An Exit or a failure stops the walk; later entries are not tested.
      if (outcome != PreInstallOutcome::kContinue) break;
    }
  }
  // Also reached after kUserLeft or kFailed from the walk, and when there is no dialog list.
  msiManager_->CloseHandlesUnlessKept();
  return outcome;
}

bool CPreInstallConditionEvaluator::IsToBeShown(IPreInstallDialogData& entry) {
  const PreInstallEntry kind = ClassifyPreInstallEntry(entry.GetId());
  PreInstallFacts facts;
  switch (kind) {
    case PreInstallEntry::kCheckProcess:
      // The process check evaluates the entry's condition itself.
      facts.processesRunning = CPreInstallChecks::IsCheckProcessDlgToBeShown(record_, msiManager_, entry.GetCondition());
      break;
    case PreInstallEntry::kRestart: facts.restartPending = CPreInstallChecks::IsRestartDlgToBeShown(record_); break;
    case PreInstallEntry::kPrepareMsg:
      facts.installerUpdateNeeded = CPreInstallChecks::IsPrepareMsgDlgToBeShown(record_);
      break;
    case PreInstallEntry::kLanguage:
      facts.conditionTrue = msiManager_->EvaluateCondition(entry.GetCondition());
      // An empty callback counts as not given. Each callback is asked only for the kind it hides.
      facts.languageGiven = options_.isLanguageGiven && options_.isLanguageGiven();
      // Without localization settings the count stays 0, which hides the language dialog.
      if (ILocalizationSetting* languages = record_.GetLocalizationSettings()) facts.languageCount = languages->GetCount();
      break;
    case PreInstallEntry::kBrand:
      facts.conditionTrue = msiManager_->EvaluateCondition(entry.GetCondition());
      facts.brandGiven = options_.isBrandGiven && options_.isBrandGiven();
      break;
    case PreInstallEntry::kOther:
      facts.conditionTrue = msiManager_->EvaluateCondition(entry.GetCondition());
      break;
  }
  const bool shown = IsPreInstallEntryShown(kind, facts);
  // Logged only when /B hid the dialog, not when its condition was false.
  if (kind == PreInstallEntry::kBrand && !shown && facts.brandGiven) {
    LogInformation(L"Brand Dialog is hidden as Brand is set via command Line.");
  }
  return shown;
}

PreInstallOutcome CPreInstallConditionEvaluator::PrepareAndShow(IPreInstallDialogData& entry) {
  if (!IsToBeShown(entry)) return PreInstallOutcome::kContinue;
  const std::wstring source = entry.GetWixPath();
  // The lower-cased path is the key, so the same file written in another case is read once.
  if (readSources_.count(platform::ToLower(source)) == 0) {
    // A missing parser counts as a failed read.
    if (!options_.parseWixFile || !options_.parseWixFile(source)) {
      LogError(L"The WiX source %s of the pre-install dialog %s could not be read.", source.c_str(),
               entry.GetId().c_str());
      return PreInstallOutcome::kFailed;
    }
    readSources_.insert(platform::ToLower(source));
  }
  // The language is compared across the modal show to notice a change made in the language dialog.
  const LANGID languageBefore = record_.GetLanguageId();
  const bool stayed = wizard_.ShowPreInstallDialog(entry.GetId(), wizard_.GetInvisibleWindow());
  if (record_.GetLanguageId() != languageBefore) ApplyLanguageChange();
  return stayed ? PreInstallOutcome::kContinue : PreInstallOutcome::kUserLeft;
}

void CPreInstallConditionEvaluator::ApplyLanguageChange() {
  LogInformation(L"The language is reset by the user to %d.", static_cast<int>(record_.GetLanguageId()));
  // A failed reparse is only logged; the model is still emptied and the run goes on.
  if (!options_.reParseLocalization || !options_.reParseLocalization(record_.GetLanguageId())) {
    LogError(L"Error in reparsing the localization files !!");
  }
  // Dialogs read so far carry the old texts: the rest are read again.
  if (options_.clearWixModel) options_.clearWixModel();
  // Clearing the set makes later entries read their sources again, in the new language.
  readSources_.clear();
}

}  // namespace ui
