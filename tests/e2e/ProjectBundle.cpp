/*
 * Lays out a throwaway bundle folder for the project-UI tests and runs Setup.exe from it. The
 * constructor copies the tested Setup.exe and ProjectMain.msi, copies the project's WiX folders,
 * and can also pull in the current-schema WixUI_InstallDir set by following the references between
 * its files. It then writes SetupConfig.xml, which lists all of those sources, together with
 * minimal look files. ProjectRun starts that Setup.exe in the folder, steps it through pages with
 * Follow while recording each page seen, and Describe turns the windows, the current page's
 * controls and the tail of the log into a diagnostic. Construction stops at the first failure and
 * keeps its reason in problem_; the destructor removes the folder.
 */
#include "ProjectBundle.h"

#include <msi.h>

#include <set>

#include "msi/MsiEntryPoints.h"
#include "platform/StringUtil.h"
#include "support/BundleFixture.h"
#include "support/TestPaths.h"
#include "support/TestedBuild.h"
#include "support/WixSetBundle.h"
#include "xml/Parser.h"
#include "xml/XmlNode.h"

namespace e2etest {

namespace {

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

// True for folders as well as files.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Creates each prefix of the path in turn; for example "C:\a\b\" leads to "C:\", then "C:\a\",
// then "C:\a\b\". Empty parts are skipped, so doubled backslashes collapse into one, and failures
// are ignored, because most prefixes already exist.
void CreateFolders(const std::wstring& folder) {
  std::wstring partial;
  for (const std::wstring& part : platform::Split(folder, L"\\")) {
    if (part.empty()) continue;
    partial += part + L"\\";
    ::CreateDirectoryW(partial.c_str(), nullptr);
  }
}

// The build's own folder (build\win64\), beside bin\ and packages\.
std::wstring BuildFolder() {
  const std::wstring bin = testsupport::BinFolder();
  // BinFolder ends with a backslash, so the search starts one character before it. For
  // "...\build\win64\bin\" the slash found is the one before "bin", which gives
  // "...\build\win64\". With fewer than two characters the search starts at 0.
  const size_t slash = bin.find_last_of(L'\\', bin.size() >= 2 ? bin.size() - 2 : 0);
  return slash == std::wstring::npos ? bin : bin.substr(0, slash + 1);
}

std::wstring ProjectSources() { return testsupport::SourceFolder() + L"tests\\packages\\projectui\\"; }

// Copies the files (not the subfolders) of `from` into `to`; false when none could be.
bool CopyFolderFiles(const std::wstring& from, const std::wstring& to) {
  // `from` must end with a backslash, because "*" is appended to it directly. "." and ".." carry
  // the directory attribute and are skipped like any subfolder. A folder that holds only
  // subfolders therefore gives false, just as a single failed copy does.
  CreateFolders(to);
  WIN32_FIND_DATAW found = {};
  HANDLE search = ::FindFirstFileW((from + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool copied = false;
  bool failed = false;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (::CopyFileW((from + found.cFileName).c_str(), (to + found.cFileName).c_str(), FALSE)) {
      copied = true;
    } else {
      failed = true;
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return copied && !failed;
}

std::string XmlEscaped(const std::wstring& text) {
  std::string escaped;
  // Works on the UTF-8 bytes. Multibyte sequences contain no ASCII bytes, so they pass through
  // unchanged. The apostrophe is not escaped, since every attribute written here uses double
  // quotes.
  for (char c : Utf8(text)) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// An id without the current schema's access modifier ("virtual WelcomeDlg").
std::wstring WithoutModifier(const std::wstring& id) {
  // Splits at the first blank, so "virtual WelcomeDlg" gives "WelcomeDlg"; an id with no blank is
  // returned unchanged.
  const size_t blank = id.find(L' ');
  return blank == std::wstring::npos ? id : id.substr(blank + 1);
}

// The library file that defines a dialog or UI element: the library names
// each file after what it defines (WixUI_Common lives in Common.wxs).
std::wstring FileDefining(const std::wstring& folder, const std::wstring& id) {
  // The exact name is tried first. Otherwise the "WixUI_" prefix (6 characters) is dropped, so
  // WixUI_Common maps to Common.wxs. Ids defined by no file in the folder give an empty name.
  if (Exists(folder + id + L".wxs")) return id + L".wxs";
  if (platform::StartsWith(id, L"WixUI_") && Exists(folder + id.substr(6) + L".wxs")) return id.substr(6) + L".wxs";
  return {};
}

// Collects every id a WiX file refers to: DialogRef and UIRef ids, Show dialogs, each Publish's
// Dialog, and the Value of events that open a dialog. The access modifier is stripped from each.
// Duplicates are kept, and an unreadable file gives an empty list, which ends the walk at that
// file.
std::vector<std::wstring> NamedIds(const std::wstring& path) {
  std::vector<std::wstring> ids;
  CXmlNode root;
  std::wstring error;
  if (!CParser::LoadXmlFile(path, root, error)) return ids;
  auto add = [&ids](const std::wstring& id) {
    if (!id.empty()) ids.push_back(WithoutModifier(id));
  };
  if (auto refs = root.SelectNodes(L"//DialogRef|//UIRef")) {
    for (const CXmlNode& ref : *refs) add(ref.GetAttribute(L"Id"));
  }
  if (auto shows = root.SelectNodes(L"//Show")) {
    for (const CXmlNode& show : *shows) add(show.GetAttribute(L"Dialog"));
  }
  if (auto publishes = root.SelectNodes(L"//Publish")) {
    for (const CXmlNode& publish : *publishes) {
      add(publish.GetAttribute(L"Dialog"));
      const std::wstring event = publish.GetAttribute(L"Event");
      // Only for these three events is the Value taken as a dialog id; the Values of other events
      // are left out.
      if (event == L"NewDialog" || event == L"SpawnDialog" || event == L"SpawnWaitDialog") {
        add(publish.GetAttribute(L"Value"));
      }
    }
  }
  return ids;
}

// Writes one MSI product with every define placed ahead of every WixFile inside its WixSrc, and
// with all localisation files under a single English language entry. The default brand is
// "Project", and the product group's display name follows the selected brand.
std::string SetupConfig(const std::wstring& logPath, const std::vector<std::wstring>& wixFiles,
                        const std::vector<std::wstring>& localizationFiles,
                        const std::vector<std::pair<std::wstring, std::wstring>>& defines) {
  std::string sources;
  for (const auto& [name, value] : defines) {
    sources += "<Define Name=\"" + XmlEscaped(name) + "\" Value=\"" + XmlEscaped(value) + "\"/>";
  }
  for (const std::wstring& file : wixFiles) sources += "<WixFile Path=\"" + XmlEscaped(file) + "\"/>";
  std::string localization;
  for (const std::wstring& file : localizationFiles) {
    localization += "<LocalizationFiles FileName=\"" + XmlEscaped(file) + "\"/>";
  }
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SetupConfig><General>"
         "<BootstrapperRegistry Value=\"ProjectWizardBundle\"/>"
         "<StyleConfigPath Value=\"SetupData\\Configuration\\StyleConfig.xml\"/>"
         "<MainDialogConfigPath Value=\"SetupData\\Configuration\\ConfigForMainDialog.xml\"/>"
         "<RegisterableSetup Value=\"false\"/>"
         "<Logfile Name=\"" + Utf8(logPath) + "\" Level=\"DEVELOPERINFO\" Mode=\"APPEND\" MaxLengthOfFile=\"10\"/>"
         "</General>"
         "<Brand Name=\"Project\" Value=\"Standard\" Default=\"true\"><ImageFiles>"
         "<Image Name=\"Banner\" FilePath=\"b.bmp\"/></ImageFiles></Brand>"
         "<ProductList><ProductGroup DisplayName=\"%SelectedBrand%\" Sequence=\"1\" ShowInUI=\"true\">"
         "<Product Sequence=\"1\" Type=\"MSI\" ProductName=\"" + Utf8(ProjectBundle::kProductName) + "\" "
         "Id=\"{6B1D0C3A-7A03-4000-8000-0000000000E1}\" MainProduct=\"true\" WixSource=\"true\" "
         "Location=\"SetupData\\Packages\\ProjectMain.msi\" UninstallCommand=\"" +
         Utf8(ProjectBundle::kProductCode) + "\" RepairCommand=\"REBOOT=ReallySuppress\" SpaceRequired=\"1\">"
         "<WixSrc>" + sources + "</WixSrc><LocalizationSetting>"
         "<Language Id=\"1033\" Name=\"English\" Codepage=\"1252\">" + localization + "</Language>"
         "</LocalizationSetting></Product></ProductGroup></ProductList></SetupConfig>\n";
}

}  // namespace

std::wstring CurrentWixUiLibraryFolder() {
  const std::wstring shared = testsupport::SharedFolder();
  // An empty result means no shared folder is known; callers test for emptiness rather than for a
  // path.
  return shared.empty() ? std::wstring() : shared + L"wixui4\\";
}

// Returns an empty string when the library is usable, and otherwise a reason to show. The folder
// must both exist and be a directory.
std::wstring CurrentWixUiLibraryMissingReason() {
  const std::wstring folder = CurrentWixUiLibraryFolder();
  if (folder.empty()) {
    return L"SETUP_TEST_SHARED_DIR is not set: no current-schema WiX UI library (../shared/wixui4) to read; ./dev "
           L"sets it from SETUP_SHARED_DIR or ../shared";
  }
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return L"the current-schema WiX UI library is not there: looked for " + folder +
           L" (./dev takes the shared test data from ../shared beside the repository, or from SETUP_SHARED_DIR)";
  }
  return {};
}

std::vector<std::wstring> CurrentWixUiSetFiles(const std::wstring& setFile) {
  const std::wstring folder = CurrentWixUiLibraryFolder();
  std::set<std::wstring> found;
  // A depth-first walk: pending is a stack and found holds every file already visited, so each
  // file is read once even when it is named many times, and cycles end. Ids that no file in the
  // library defines are dropped.
  std::vector<std::wstring> pending = {setFile};
  while (!pending.empty()) {
    const std::wstring file = pending.back();
    pending.pop_back();
    // insert gives false for a file that has already been visited.
    if (!found.insert(file).second) continue;
    for (const std::wstring& id : NamedIds(folder + file)) {
      const std::wstring defining = FileDefining(folder, id);
      if (!defining.empty() && found.count(defining) == 0) pending.push_back(defining);
    }
  }
  // The set file is taken out so that it is listed only once, at the head. The rest follow in the
  // set's sorted order, not in the order they were found; for example WixUI_InstallDir.wxs comes
  // first, then the dialog files it reaches.
  found.erase(setFile);
  std::vector<std::wstring> files = {setFile};
  files.insert(files.end(), found.begin(), found.end());
  return files;
}

std::wstring CurrentWxlString(const std::wstring& wxlPath, const std::wstring& id) {
  CXmlNode root;
  std::wstring error;
  if (!CParser::LoadXmlFile(wxlPath, root, error)) return L"<" + wxlPath + L" unreadable>";
  // Looks only at String elements that are direct children of the root. A marker text stands in
  // for an unreadable file or an absent id, so a failed comparison shows which of the two
  // happened.
  if (auto strings = root.SelectNodes(L"String")) {
    for (const CXmlNode& element : *strings) {
      if (element.GetAttribute(L"Id") == id) return element.GetAttribute(L"Value");
    }
  }
  return L"<no string " + id + L" in " + wxlPath + L">";
}

std::wstring MachineRegistryString(const std::wstring& key, const std::wstring& name) {
  wchar_t buffer[1024] = {};
  DWORD size = sizeof(buffer);
  // RRF_RT_REG_SZ accepts only REG_SZ values, and size is counted in bytes. A value that is longer
  // than the buffer, of another type, or missing gives "<missing>".
  const LSTATUS status = ::RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(),
                                        RRF_RT_REG_SZ, nullptr, buffer, &size);
  return status == ERROR_SUCCESS ? std::wstring(buffer) : L"<missing>";
}

void RemoveProjectProduct() {
  LoadMsiLibrary();
  wchar_t name[256] = {};
  DWORD length = 256;
  // Uninstalls only when the product is found installed, with internal UI set to none so that no
  // dialog shows. The results of both calls are ignored, and the settings key is deleted either
  // way.
  if (MsiGetProductInfoStub(ProjectBundle::kProductCode, INSTALLPROPERTY_INSTALLEDPRODUCTNAME, name, &length) ==
      ERROR_SUCCESS) {
    (void)MsiSetInternalUIStub(INSTALLUILEVEL_NONE, nullptr);
    (void)MsiConfigureProductExStub(ProjectBundle::kProductCode, INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT, L"");
  }
  (void)::RegDeleteTreeW(HKEY_LOCAL_MACHINE, ProjectBundle::kSettingsKey);
}

ProjectBundle::ProjectBundle(const std::wstring& name, const ProjectLayout& layout) {
  // The shared library is checked before anything is created, so a missing library leaves folder_
  // empty and the destructor has nothing to remove.
  if (layout.withInstallDirSet) {
    problem_ = CurrentWixUiLibraryMissingReason();
    if (!problem_.empty()) return;
  }
  const std::wstring parent = BuildFolder() + L"project-bundles\\";
  CreateFolders(parent);
  // The process id keeps concurrent test processes apart; for example the name "nav" under process
  // 4242 gives "...\project-bundles\nav_4242\". Leftovers from an earlier run with the same id are
  // removed before the folder is rebuilt.
  folder_ = platform::Format(L"%s%s_%lu\\", parent.c_str(), name.c_str(), ::GetCurrentProcessId());
  testsupport::RemoveFolder(folder_);
  CreateFolders(folder_ + L"SetupData\\Configuration\\");
  CreateFolders(folder_ + L"SetupData\\Packages\\");
  CreateFolders(folder_ + L"Logs\\");
  const std::wstring package = testsupport::PackageFolder() + L"ProjectMain.msi";
  if (!::CopyFileW((testsupport::TestedBinFolder() + L"Setup.exe").c_str(), SetupExe().c_str(), FALSE) ||
      !::CopyFileW(package.c_str(), (folder_ + L"SetupData\\Packages\\ProjectMain.msi").c_str(), FALSE)) {
    problem_ = L"Setup.exe or " + package + L" could not be copied into " + folder_;
    return;
  }

  std::vector<std::wstring> wixFiles;
  std::vector<std::wstring> localizationFiles;
  if (layout.withInstallDirSet) {
    // WixFile paths in SetupConfig are relative to the bundle folder, so the library must be
    // reachable by a relative path; an empty result means none could be formed.
    const std::wstring library = testsupport::RelativePath(folder_, CurrentWixUiLibraryFolder());
    if (library.empty()) {
      problem_ = L"the bundle folder " + folder_ + L" cannot reach " + CurrentWixUiLibraryFolder() +
                 L" by a relative path";
      return;
    }
    // Library files are listed first, with WixUI_InstallDir.wxs at their head, and ahead of the
    // project's own files.
    for (const std::wstring& file : CurrentWixUiSetFiles(L"WixUI_InstallDir.wxs")) {
      wixFiles.push_back(library + L"\\" + file);
    }
    localizationFiles.push_back(library + L"\\WixUI_en-us.wxl");
  }
  for (const std::wstring& folder : layout.folders) {
    // Each project folder lands under SetupData\Wix\<folder>\, and layout.wixFiles and
    // localizationFiles are given relative to SetupData\Wix.
    if (!CopyFolderFiles(ProjectSources() + folder + L"\\", folder_ + L"SetupData\\Wix\\" + folder + L"\\")) {
      problem_ = L"the project folder " + ProjectSources() + folder + L" could not be copied into " + folder_;
      return;
    }
  }
  for (const std::wstring& file : layout.wixFiles) wixFiles.push_back(L"SetupData\\Wix\\" + file);
  for (const std::wstring& file : layout.localizationFiles) localizationFiles.push_back(L"SetupData\\Wix\\" + file);

  const std::wstring configuration = folder_ + L"SetupData\\Configuration\\";
  // Because || short-circuits, writing stops at the first file that fails.
  if (!testsupport::WriteFileBytes(configuration + L"SetupConfig.xml",
                                   SetupConfig(LogPath(), wixFiles, localizationFiles, layout.defines)) ||
      !testsupport::WriteFileBytes(configuration + L"StyleConfig.xml", testsupport::MinimalStyleConfig()) ||
      !testsupport::WriteFileBytes(configuration + L"ConfigForMainDialog.xml",
                                   testsupport::MinimalMainDialogConfig())) {
    problem_ = L"the configuration files could not be written into " + configuration;
  }
}

ProjectBundle::~ProjectBundle() {
  if (!folder_.empty()) testsupport::RemoveFolder(folder_);
}

// The log is read as UTF-16.
std::wstring ProjectBundle::LogText() const { return testsupport::ReadUtf16File(LogPath()); }

// The process is started with the bundle folder as its working directory, and the driver watches
// it by its id and handle.
ProjectRun::ProjectRun(const ProjectBundle& bundle)
    : bundle_(bundle),
      process_(testsupport::StartProcess(testsupport::Quote(bundle.SetupExe()), bundle.Folder())),
      driver_(process_.Id(), process_.Handle()) {}

ProjectRun::~ProjectRun() {
  // A run that is still going when the object is destroyed is ended through Wait(0), the same call
  // the tests use to end leftover processes.
  if (process_.IsRunning()) (void)process_.Wait(0);
}

bool ProjectRun::Follow(const std::vector<testsupport::WixSetStep>& steps) {
  // Only the first page of a run gets kFirstPageTimeoutMs. Once seen_ holds a page, every wait,
  // including those in later Follow calls, uses kStepTimeoutMs.
  DWORD timeout = seen_.empty() ? kFirstPageTimeoutMs : kStepTimeoutMs;
  for (const testsupport::WixSetStep& step : steps) {
    testsupport::DialogWindow page;
    // Each step waits for its page and then clicks its controls in order. At the first failure
    // trouble_ gets the reason along with Describe's output, and false is returned; last_ keeps
    // the last page reached.
    if (!driver_.WaitForPage(step.page, timeout, page)) {
      trouble_ = "page " + Utf8(step.page) + " did not come\n" + Describe();
      return false;
    }
    timeout = kStepTimeoutMs;
    seen_.push_back(step.page);
    last_ = page;
    for (const std::wstring& control : step.clicks) {
      if (!Click(page.window, control)) {
        trouble_ = "could not click " + Utf8(control) + " on " + Utf8(step.page) + "\n" + Describe();
        return false;
      }
    }
  }
  return true;
}

bool ProjectRun::Click(HWND dialog, const std::wstring& idOrText) const {
  // Alternatives such as "Next|Install" are tried in order, and the first that is found, visible
  // and enabled is clicked. The check returns false until such a control is ready, and Eventually
  // decides how long it is retried.
  const std::vector<std::wstring> alternatives = platform::Split(idOrText, L"|");
  return Eventually([&] {
    for (const std::wstring& alternative : alternatives) {
      testsupport::ControlInfo control;
      if (testsupport::FindControl(dialog, alternative, control) && control.visible && control.enabled) {
        return testsupport::Click(control.window);
      }
    }
    return false;
  });
}

std::string ProjectRun::Describe() const {
  // The diagnostic has four parts: the top-level windows, the current page's controls, the pages
  // seen so far, and the end of the filtered log.
  std::string text = process_.IsRunning() ? "Setup.exe runs; it shows:\n" : "Setup.exe has ended; it showed:\n";
  for (const testsupport::WindowInfo& window : driver_.TopLevelWindows()) {
    text += "  " + Utf8(window.className) + " \"" + Utf8(window.title) + "\" [" +
            Utf8(testsupport::DialogIdOf(window.window)) + "] " + Utf8(window.StaticText()) + "\n";
  }
  const testsupport::DialogWindow page = driver_.CurrentPage();
  if (page.IsValid()) {
    text += "page " + Utf8(page.id) + ":\n";
    for (const testsupport::ControlInfo& control : testsupport::DialogControls(page.window)) {
      text += "  " + Utf8(control.controlId) + " " + Utf8(control.className) +
              (control.visible ? " visible \"" : " hidden \"") + Utf8(control.text) + "\"\n";
    }
  }
  text += "pages seen:";
  for (const std::wstring& seen : seen_) text += " " + Utf8(seen);
  text += "\n";
  // The minimal look files name no style for most controls; those lines
  // would crowd out the ones that tell what happened.
  std::wstring log;
  for (const std::wstring& line : platform::Split(bundle_.LogText(), L"\n")) {
    if (line.find(L"Could not find the") == std::wstring::npos &&
        line.find(L"is not available in the MainDialogConfig map") == std::wstring::npos) {
      log += line + L"\n";
    }
  }
  // Only the last 8000 characters are kept, prefixed with "...".
  if (log.size() > 8000) log = L"..." + log.substr(log.size() - 8000);
  return text + "log ending:\n" + Utf8(log);
}

testsupport::ControlInfo ProjectControl(HWND dialog, const std::wstring& id) {
  // Returns the first control whose id matches exactly, or a default ControlInfo when none does.
  for (const testsupport::ControlInfo& control : testsupport::DialogControls(dialog)) {
    if (control.controlId == id) return control;
  }
  return {};
}

std::vector<std::string> RawTextsOnPage(HWND page) {
  // Marks of text that was never resolved: loc, wix and var references, raw rich text, or an
  // unformatted property. Each visible control with non-empty text is reported at most once, as
  // id: "text"; the break stops after its first matching mark.
  static const wchar_t* const kMarks[] = {L"!(loc.", L"!(wix.", L"$(var.", L"{\\", L"{&", L"[\\", L"[ProductName]"};
  std::vector<std::string> raw;
  for (const testsupport::ControlInfo& control : testsupport::DialogControls(page)) {
    if (!control.visible || control.text.empty()) continue;
    for (const wchar_t* mark : kMarks) {
      if (control.text.find(mark) != std::wstring::npos) {
        raw.push_back(Utf8(control.controlId) + ": \"" + Utf8(control.text) + "\"");
        break;
      }
    }
  }
  return raw;
}

}  // namespace e2etest
