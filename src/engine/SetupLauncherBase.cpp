/*
 * Opens the bundle's main WiX package and runs its user interface sequence as the initializer
 * pass. Launch first checks the package file, or takes what openAhead_ found earlier. It refuses
 * packages whose summary template names no platform this machine runs. It then stores the database
 * and package handles in the shared CMSIManager. Properties are set in a fixed order before the
 * sequence runs between PrepareDlg and the end of that dialog. Errors go to the dispatcher's
 * dialogs when a dispatcher is set, else to plain message boxes.
 */
#include "engine/SetupLauncherBase.h"

#include <msidefs.h>

#include "config/ILocalizationSetting.h"
#include "config/IProductAttributes.h"
#include "config/ISetupConfigData.h"
#include "config/ISilentConfigData.h"
#include "config/ProductCode.h"
#include "engine/CommonUtility.h"
#include "log/ILogFileDetails.h"
#include "log/Log.h"
#include "msi/IEventDispatcher.h"
#include "msi/MSIManager.h"
#include "msi/MsiMessageHandler.h"
#include "msi/MsiQuery.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/StringUtil.h"

namespace {

// RunCapturedSequence counts only this result as a successful run of the sequence.
constexpr UINT kUserExit = ERROR_INSTALL_USEREXIT;  // 1602
constexpr UINT kTopmostWarning = MB_TOPMOST | MB_ICONWARNING;

// Reads the summary's Template property in two calls. The first, with an empty buffer, only learns
// the length through ERROR_MORE_DATA. The second fills a buffer one character longer for the
// terminator, and resize trims it to the size returned. Any other result gives "".
std::wstring TemplateOf(MSIHANDLE summary) {
  UINT type = 0;
  INT number = 0;
  FILETIME time = {};
  DWORD length = 0;
  wchar_t empty[1] = L"";
  if (MsiSummaryInfoGetPropertyStub(summary, PID_TEMPLATE, &type, &number, &time, empty, &length) !=
      ERROR_MORE_DATA) {
    return {};
  }
  std::wstring value(length + 1, L'\0');
  DWORD size = length + 1;
  if (MsiSummaryInfoGetPropertyStub(summary, PID_TEMPLATE, &type, &number, &time, &value[0], &size) != ERROR_SUCCESS) {
    return {};
  }
  value.resize(size);
  return value;
}

// Whether a machine with the native processor `architecture` runs packages of `platform`.
bool RunsPlatform(WORD architecture, const std::wstring& platform) {
  // An empty or Intel platform is accepted on x86, AMD64, IA64 and ARM64 machines. For example,
  // Intel on a PROCESSOR_ARCHITECTURE_ARM machine is refused.
  if (platform.empty() || platform::EqualsNoCase(platform, L"Intel")) {
    return architecture == PROCESSOR_ARCHITECTURE_INTEL || architecture == PROCESSOR_ARCHITECTURE_AMD64 ||
           architecture == PROCESSOR_ARCHITECTURE_IA64 || architecture == PROCESSOR_ARCHITECTURE_ARM64;
  }
  if (platform::EqualsNoCase(platform, L"x64") || platform::EqualsNoCase(platform, L"AMD64")) {
    return architecture == PROCESSOR_ARCHITECTURE_AMD64;
  }
  if (platform::EqualsNoCase(platform, L"Intel64")) return architecture == PROCESSOR_ARCHITECTURE_IA64;
  if (platform::EqualsNoCase(platform, L"Arm64")) return architecture == PROCESSOR_ARCHITECTURE_ARM64;
  if (platform::EqualsNoCase(platform, L"Arm")) return architecture == PROCESSOR_ARCHITECTURE_ARM;
  // A platform name not listed above matches no machine.
  return false;
}

}  // namespace

CSetupLauncherBase::CSetupLauncherBase(ISetupConfigData& record, CMSIManager& manager, const SetupStartData& start)
    : record_(record), manager_(manager), start_(start) {}

CSetupLauncherBase::~CSetupLauncherBase() = default;

// A relative location is joined under the folder. An absolute location, or any location when the
// folder is empty, comes back unchanged. An empty location stays empty so callers can test for it.
std::wstring CSetupLauncherBase::JoinToFolder(const std::wstring& folder, const std::wstring& location) {
  if (location.empty()) return {};
  if (platform::IsAbsolutePath(location) || folder.empty()) return location;
  return platform::JoinPath(folder, location);
}

std::wstring CSetupLauncherBase::GetPackageLocation() {
  // The package is the configured WixSource product; without one the location is empty and
  // BeginLaunch fails.
  IProductAttributes* wixSource = record_.GetWixSourceProduct();
  if (wixSource == nullptr) return {};
  return JoinToFolder(record_.GetSetupFolder(), wixSource->GetLocation());
}

std::wstring CSetupLauncherBase::GetMainProductLocation() {
  return JoinToFolder(record_.GetSetupFolder(), record_.GetMainProductLocation());
}

std::wstring CSetupLauncherBase::BundleCaption() { return record_.GetProductName() + L" Setup"; }

bool CSetupLauncherBase::IsPackageForThisProcessor(const std::wstring& location) {
  return SummaryFitsThisProcessor(0, location);
}

bool CSetupLauncherBase::IsDatabaseForThisProcessor(MSIHANDLE database) {
  return SummaryFitsThisProcessor(database, std::wstring());
}

// Reads the summary from the open database or, when the handle is 0, from the file at location.
// The platform list is the comma-separated part of Template before the first semicolon. For
// example, "x64;1033" gives x64, which passes only on AMD64 machines. Any listed platform the
// machine runs accepts the package.
bool CSetupLauncherBase::SummaryFitsThisProcessor(MSIHANDLE database, const std::wstring& location) {
  MSIHANDLE raw = 0;
  if (MsiGetSummaryInformationStub(database, database != 0 ? nullptr : location.c_str(), 0, &raw) != ERROR_SUCCESS) {
    return false;
  }
  platform::UniqueMsiHandle summary(raw);
  // Without the library the summary cannot be read; the package open reports that.
  if (!summary) return true;
  const std::wstring packageTemplate = TemplateOf(summary.Get());
  // Without a semicolon, find gives npos and substr keeps the whole template.
  const std::wstring platformName = platform::Trim(packageTemplate.substr(0, packageTemplate.find(L';')));
  SYSTEM_INFO info = {};
  ::GetNativeSystemInfo(&info);
  for (const std::wstring& name : platform::Split(platformName, L",")) {
    if (RunsPlatform(info.wProcessorArchitecture, platform::Trim(name))) return true;
  }
  // An empty platform list is accepted on any machine.
  return platformName.empty();
}

// Stores the dispatcher used by the dialog and error helpers and resolves location_. It must run
// before any step that reads location_.
bool CSetupLauncherBase::BeginLaunch(IEventDispatcher* dispatcher) {
  dispatcher_ = dispatcher;
  location_ = GetPackageLocation();
  if (location_.empty()) {
    LogError(L"Unknown location for 'WixSource' product configured in SetupConfig.xml");
    return false;
  }
  return true;
}

// Checks in order that the path can be reached, is not a folder, and opens read-only as a
// database. It returns a sentence for the first failure, or "" on success. The open handle goes to
// *opened when that is given; otherwise it closes on return.
std::wstring CSetupLauncherBase::PackageOpenProblem(const std::wstring& location, platform::UniqueMsiHandle* opened) {
  const DWORD attributes = ::GetFileAttributesW(location.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return L"It does not exist or cannot be reached.";
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return L"It is a folder, not a package file.";
  MSIHANDLE raw = 0;
  // The read-only mode constant is passed through the path-typed persist argument, as the
  // database-open API takes it.
  const UINT result = MsiOpenDatabaseStub(location.c_str(), reinterpret_cast<LPCWSTR>(MSIDBOPEN_READONLY), &raw);
  platform::UniqueMsiHandle database(raw);
  if (result != ERROR_SUCCESS) {
    return platform::Format(L"It is not a Windows Installer package that can be read (error %u).", result);
  }
  if (opened != nullptr) *opened = std::move(database);
  return std::wstring();
}

int CSetupLauncherBase::Launch(IEventDispatcher* dispatcher) {
  if (!BeginLaunch(dispatcher)) return 0;
  // What was found ahead is what these steps would find now; their messages
  // are given here, in their place, either way.
  std::unique_ptr<CPackageOpenAhead::Result> ahead = openAhead_.Take(location_);
  // Say what is wrong with the file itself before anything reads its
  // contents: a missing or unreadable package is not a processor mismatch.
  const std::wstring problem = ahead ? ahead->problem : PackageOpenProblem(location_);
  if (!problem.empty()) {
    const std::wstring text = L"The main package could not be opened: " + location_ + L"\n" + problem;
    LogError(text);
    ShowErrorText(text, MB_OK | MB_ICONERROR);
    return 0;
  }
  // A processor mismatch returns 0 like the other failures, but warns in a topmost message box
  // captioned by BundleCaption rather than through the dispatcher.
  if (!(ahead ? ahead->forThisProcessor : IsPackageForThisProcessor(location_))) {
    (void)platform::ShowMessageBox(
        nullptr, L"This installation package is not supported by this processor type. Contact your product vendor.",
        BundleCaption(), kTopmostWarning);
    return 0;
  }
  // The internal UI level is set to full before the package is opened; INSTALLUILEVEL_NOCHANGE is
  // the call's failure result.
  if (MsiSetInternalUIStub(INSTALLUILEVEL_FULL, nullptr) == INSTALLUILEVEL_NOCHANGE) {
    LogError(L"Unable to set the internal UI level to the initializer setup");
    return 0;
  }
  // Handlers opened ahead are taken only under the conditions OpenOrTakePackage checks; otherwise
  // the package is opened again from location_.
  if (OpenOrTakePackage(std::move(ahead)) == 0) {
    LogError(L"Error in opening the package");
    return 0;
  }
  // Handlers are registered on the package handle, so the package must be open first.
  manager_.GetMessageHandler().RegisterMessageHandlers(manager_.GetPackageHandle());
  manager_.ReadPackageExitDialogs();
  // The package names its secrets; know them before any value is set and logged.
  manager_.ReadHiddenProperties();
  // Properties are set in this order: initializer values, silent configuration (only without UI),
  // command-line values, then ApplySpecificProperties. A name given on the command line is
  // therefore set after the initializer and silent values.
  ApplyInitializerProperties();
  if (!record_.IsUIMode()) ApplySilentProperties();
  ApplyCommandLineProperties();
  ApplySpecificProperties();

  // Close is disabled while PrepareDlg shows and re-enabled after the run, whether it succeeded or
  // not.
  if (dispatcher_ != nullptr) {
    dispatcher_->EnableCloseCommand(false);
    dispatcher_->ShowDialog(L"PrepareDlg");
  }
  const bool ran = RunInitializer(dispatcher);
  if (dispatcher_ != nullptr) {
    dispatcher_->EndCurrentDialog();
    if (!ran) dispatcher_->ShowExitDialog(2);
    dispatcher_->EnableCloseCommand(true);
  }
  // On failure the property string is read and discarded, and the cached package is reopened
  // before 0 is returned.
  if (ran) return 1;
  (void)manager_.GetPropertyString();
  manager_.ReopenCachedPackage();
  return 0;
}

// Sets the bundle markers, setup folder and language. LOGFILELOCATION is set only when log details
// exist, and BRAND only when a brand is configured. The product code is taken from the main
// product's uninstall command.
void CSetupLauncherBase::ApplyInitializerProperties() {
  manager_.SetProperty(L"BOOTSTRAPPER", L"1", false);
  manager_.SetProperty(L"SETUPBUNDLE", L"1", false);
  manager_.SetProperty(L"INITIALIZERPASS", L"0", false);
  if (const ILogFileDetails* log = record_.GetLogFileDetails()) {
    manager_.SetProperty(L"LOGFILELOCATION", log->GetFolder(), false);
  }
  manager_.SetProperty(L"EXEPATHVALUE", record_.GetSetupFolder(), false);
  // The language id goes in as decimal text, for example 1031 becomes "1031".
  manager_.SetProperty(L"INSTALL_LANGUAGE", std::to_wstring(record_.GetLanguageId()), false);
  if (!record_.GetBrand().empty()) manager_.SetProperty(L"BRAND", record_.GetBrand(), false);
  manager_.SetProductCode(ExtractProductCode(record_.GetMainProductUninstallCommand()));
}

void CSetupLauncherBase::ApplySilentProperties() {
  if (start_.silentConfig != nullptr) start_.silentConfig->ApplyGeneralProperties(manager_);
}

void CSetupLauncherBase::ApplyCommandLineProperties() {
  // Pairs are set in their stored order, so a repeated name is set again by the later pair.
  for (const auto& [name, value] : start_.commandLineProperties) manager_.SetProperty(name, value, false);
}

// Returns 1 with both handles stored in the manager, or 0 after logging and showing the error. A
// missing file is only logged here; the failed open then reports it. Transforms are applied to the
// database between the two opens. The package is then opened from that database, named as "#" plus
// the handle number, for example "#42".
int CSetupLauncherBase::OpenPackage(const std::wstring& location) {
  if (!platform::FileExists(location)) LogError(L"The file %s does not exist.", location.c_str());
  MSIHANDLE database = 0;
  UINT result = MsiOpenDatabaseStub(location.c_str(), reinterpret_cast<LPCWSTR>(MSIDBOPEN_READONLY), &database);
  if (result != ERROR_SUCCESS) {
    LogError(L"Unable to open the MSI Database from the location: %s. The error Code is %d.", location.c_str(),
             static_cast<int>(result));
    ShowErrorCode(result);
    return 0;
  }
  manager_.SetDatabaseHandle(database);
  ApplyTransforms(location);
  MSIHANDLE package = 0;
  result = MsiOpenPackageStub(platform::Format(L"#%ld", static_cast<long>(database)).c_str(), &package);
  if (result != ERROR_SUCCESS) {
    LogError(L"Unable to get the package handle.MsiOpenPackage API failed for %s. The error Code is %d.",
             location.c_str(), static_cast<int>(result));
    ShowErrorCode(result);
    return 0;
  }
  manager_.SetPackageHandle(package);
  return 1;
}

int CSetupLauncherBase::OpenOrTakePackage(std::unique_ptr<CPackageOpenAhead::Result> ahead) {
  // Opens afresh when nothing was opened ahead, the open ahead produced no package, or
  // OpensPackageUnchanged is false.
  if (!ahead || !ahead->package || !OpensPackageUnchanged()) return OpenPackage(location_);
  // Release hands both handles to the manager, so they are not closed when the ahead result is
  // destroyed.
  manager_.SetDatabaseHandle(ahead->database.Release());
  manager_.SetPackageHandle(ahead->package.Release());
  return 1;
}

void CSetupLauncherBase::OpenPackageAhead() {
  // Starts only under the same OpensPackageUnchanged condition that OpenOrTakePackage checks
  // before taking the result.
  if (!OpensPackageUnchanged()) return;
  const std::wstring location = GetPackageLocation();
  if (!location.empty()) (void)openAhead_.Start(location);
}

void CSetupLauncherBase::WaitForPackageAhead() { openAhead_.Wait(); }

// Performs Launch's UI level and open steps with a level the caller chooses; returns false if
// either step fails.
bool CSetupLauncherBase::OpenPackageWithUILevel(const std::wstring& location, INSTALLUILEVEL level) {
  if (MsiSetInternalUIStub(level, nullptr) == INSTALLUILEVEL_NOCHANGE) {
    LogError(L"Unable to set the internal UI level to the initializer setup");
    return false;
  }
  if (OpenPackage(location) == 0) {
    LogError(L"Error in opening the package");
    return false;
  }
  return true;
}

// No transform is applied here.
void CSetupLauncherBase::ApplyTransforms(const std::wstring&) {}

// Language 1033 needs no transform. For any other language, the localization settings name the
// file, and "" means there is none.
std::wstring CSetupLauncherBase::LanguageTransformFile() {
  const LANGID language = record_.GetLanguageId();
  if (language == 1033) return {};
  ILocalizationSetting* settings = record_.GetLocalizationSettings();
  return settings != nullptr ? settings->GetMstFile(language) : std::wstring();
}

void CSetupLauncherBase::ApplyLanguageTransform(const std::wstring& location) {
  const std::wstring transform = LanguageTransformFile();
  if (transform.empty()) return;
  // The transform file is looked for in the package's folder.
  const std::wstring path = platform::FolderOf(location) + transform;
  // A failed transform is only logged; the open goes on without it.
  if (MsiDatabaseApplyTransformStub(manager_.GetDatabaseHandle(), path.c_str(), 0) != ERROR_SUCCESS) {
    LogError(L"Applying transfrom to the MSI has failed. Transform related functionalities may not work properly");
  }
}

// Uses the dispatcher's error dialog when one is set, otherwise a plain message box captioned by
// BundleCaption.
void CSetupLauncherBase::ShowErrorText(const std::wstring& text, UINT style) {
  if (dispatcher_ != nullptr) {
    (void)dispatcher_->ShowErrorDialog(text, style);
  } else {
    (void)platform::ShowMessageBox(nullptr, text, BundleCaption(), style);
  }
}

void CSetupLauncherBase::ShowErrorCode(UINT code) {
  // When no message text exists for the code in this language, a fixed English text with the code
  // is shown instead.
  std::wstring text = CCommonUtility::GetErrorMessageText(code, record_.GetLanguageId());
  if (text.empty()) {
    text = platform::Format(
        L"The setup returned an error. Unfortunately the error message could not be retrieved as the specific "
        L"language pack doesn't exists. The error Code is %d.",
        static_cast<int>(code));
  }
  ShowErrorText(text, 0x40030);
}

bool CSetupLauncherBase::RunInitializer(IEventDispatcher*) { return RunCapturedSequence(); }

bool CSetupLauncherBase::RunCapturedSequence() {
  // A package whose UI sequence shows no dialog has its actions run one by one instead.
  if (!HasDialogInUISequence()) return RunUISequenceWithoutDialogs();
  // Wine runs no sequence for an empty action name; the name Windows would take is given explicitly.
  std::wstring action = platform::ToUpper(manager_.GetPropertyValue(L"ACTION"));
  if (action.empty()) action = L"INSTALL";
  const UINT result = MsiDoActionStub(manager_.GetPackageHandle(), action.c_str());
  // Any other result, ERROR_SUCCESS included, is logged and counted as a failure.
  if (result == kUserExit) return true;
  LogError(L"Failed to run the initializer setup. Error code %d", static_cast<int>(result));
  return false;
}

// True when at least one InstallUISequence action is also a Dialog row. Failing to open, execute
// or fetch the view counts as having no dialog.
bool CSetupLauncherBase::HasDialogInUISequence() {
  platform::UniqueMsiHandle view;
  MSIHANDLE raw = 0;
  const wchar_t* query =
      L"SELECT `InstallUISequence`.`Action` FROM `InstallUISequence`, `Dialog` "
      L"WHERE `InstallUISequence`.`Action` = `Dialog`.`Dialog`";
  if (MsiDatabaseOpenViewStub(manager_.GetDatabaseHandle(), query, &raw) != ERROR_SUCCESS) return false;
  view.Reset(raw);
  if (MsiViewExecuteStub(view.Get(), 0) != ERROR_SUCCESS) return false;
  MSIHANDLE record = 0;
  if (MsiViewFetchStub(view.Get(), &record) != ERROR_SUCCESS) return false;
  // The fetched record is wrapped only so it gets closed; its content is not read.
  platform::UniqueMsiHandle owned(record);
  return true;
}

// A package without dialogs has no first dialog to stop at: the top-level
// action would run on into ExecuteAction and install the package here, in
// the initializer. Its user-interface actions (searches, costing, custom
// actions) run one by one instead, up to ExecuteAction.
bool CSetupLauncherBase::RunUISequenceWithoutDialogs() {
  LogInformation(L"The package shows no dialog of its own; its user interface actions run without one.");
  platform::UniqueMsiHandle view;
  MSIHANDLE raw = 0;
  const wchar_t* query =
      L"SELECT `Action`, `Condition`, `Sequence` FROM `InstallUISequence` ORDER BY `Sequence`";
  // If the view cannot be opened or executed, nothing runs and the result is still true.
  if (MsiDatabaseOpenViewStub(manager_.GetDatabaseHandle(), query, &raw) != ERROR_SUCCESS) return true;
  view.Reset(raw);
  if (MsiViewExecuteStub(view.Get(), 0) != ERROR_SUCCESS) return true;
  for (;;) {
    MSIHANDLE rawRecord = 0;
    if (MsiViewFetchStub(view.Get(), &rawRecord) != ERROR_SUCCESS) break;
    platform::UniqueMsiHandle record(rawRecord);
    const std::wstring action = ReadRecordString(record.Get(), 1);
    const std::wstring condition = ReadRecordString(record.Get(), 2);
    // Rows whose sequence is zero, negative or null are skipped; a null reads as MSI_NULL_INTEGER,
    // which is negative.
    if (MsiRecordGetIntegerStub(record.Get(), 3) <= 0) continue;
    // Stopping at ExecuteAction keeps the installation itself out of the initializer.
    if (action == L"ExecuteAction") break;
    if (!condition.empty() && !manager_.EvaluateCondition(condition)) continue;
    const UINT result = MsiDoActionStub(manager_.GetPackageHandle(), action.c_str());
    // ERROR_FUNCTION_NOT_CALLED is tolerated like success. Any other result stops the loop and
    // returns false.
    if (result != ERROR_SUCCESS && result != ERROR_FUNCTION_NOT_CALLED) {
      LogError(L"Failed to run the initializer setup. Error code %d", static_cast<int>(result));
      return false;
    }
  }
  return true;
}
