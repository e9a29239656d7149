/*
 * Lists the WiX UI dialog sets the tests run against, for two library generations, and builds a
 * throwaway Setup bundle for one set. WixSetBundle copies Setup.exe and the set's .msi into a
 * per-process folder under the build tree. It collects the library .wxs files the set reaches by
 * following dialog and UI references from file to file, and writes a SetupConfig naming them by
 * paths relative to that folder. A failing step leaves a message in problem_ and ends the
 * constructor early; the destructor removes the folder. The last two functions query the installed
 * product, and remove it without UI, through the MSI entry points.
 */
#include "support/WixSetBundle.h"

#include <windows.h>

#include <algorithm>
#include <set>

#include "msi/MsiEntryPoints.h"
#include "xml/Parser.h"
#include "xml/XmlNode.h"
#include "platform/StringUtil.h"
#include "support/BundleFixture.h"
#include "support/TestPaths.h"
#include "support/TestedBuild.h"

namespace testsupport {

namespace {

// This is true for files and folders alike.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Each prefix is created in turn: "C:\", then "C:\a\", then "C:\a\b\". Failures, such as a folder
// that already exists, are ignored.
void CreateFolders(const std::wstring& folder) {
  std::wstring partial;
  for (const std::wstring& part : platform::Split(folder, L"\\")) {
    if (part.empty()) continue;
    partial += part + L"\\";
    ::CreateDirectoryW(partial.c_str(), nullptr);
  }
}

// Empty parts are dropped, so doubled or trailing backslashes do not count as parts.
std::vector<std::wstring> PathParts(const std::wstring& path) {
  std::vector<std::wstring> parts;
  for (const std::wstring& part : platform::Split(path, L"\\")) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

// The build's own folder (build\win64\), beside bin\ and packages\.
std::wstring BuildFolder() {
  const std::wstring bin = BinFolder();
  // The search starts before bin's trailing backslash, so "X\build\win64\bin\" gives
  // "X\build\win64\". A path without another backslash comes back unchanged.
  const size_t slash = bin.find_last_of(L'\\', bin.size() >= 2 ? bin.size() - 2 : 0);
  return slash == std::wstring::npos ? bin : bin.substr(0, slash + 1);
}

// The .wxs file of the library that defines a dialog or a UI element (the
// library names each file after what it defines; WixUI_<X> lives in <X>.wxs).
std::wstring FileDefining(const std::wstring& folder, const std::wstring& id) {
  // The result is the bare file name, found by trying <id>.wxs first, then the name without the
  // "WixUI_" prefix. Empty means neither file exists. The empty candidate for ids without the
  // prefix is skipped.
  for (const std::wstring& candidate : {id + L".wxs", platform::StartsWith(id, L"WixUI_") ? id.substr(6) + L".wxs"
                                                                                            : std::wstring()}) {
    if (!candidate.empty() && Exists(folder + candidate)) return candidate;
  }
  return {};
}

// Every dialog or UI element a library file names.
std::vector<std::wstring> NamedIds(const std::wstring& path) {
  std::vector<std::wstring> ids;
  CXmlNode root;
  std::wstring error;
  // An unreadable file names nothing.
  if (!CParser::LoadXmlFile(path, root, error)) return ids;
  auto add = [&ids](const std::wstring& id) {
    if (!id.empty()) ids.push_back(id);
  };
  // The "|" union selects both element kinds anywhere in the document. Duplicates are kept, and
  // the caller's set removes them.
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
      // Value is taken as a dialog id only for these four events.
      if (event == L"NewDialog" || event == L"SpawnDialog" || event == L"SpawnWaitDialog" ||
          event == L"SelectionBrowse") {
        add(publish.GetAttribute(L"Value"));
      }
    }
  }
  return ids;
}

std::string Utf8(const std::wstring& text) { return platform::WideToUtf8(text); }

}  // namespace

const std::vector<WixUiLibrary>& WixUiLibraries() {
  // The list is built once, Wix3 first.
  static const std::vector<WixUiLibrary> libraries = {WixUiLibrary::Wix3, WixUiLibrary::Wix4};
  return libraries;
}

// Any value other than Wix4 is labelled "v3".
const char* WixUiLibraryLabel(WixUiLibrary library) { return library == WixUiLibrary::Wix4 ? "v4" : "v3"; }

const wchar_t* WixUiLibraryFolderName(WixUiLibrary library) {
  return library == WixUiLibrary::Wix4 ? L"wixui4" : L"wixui";
}

const std::vector<WixUiSet>& AllWixUiSets() {
  constexpr WixUiLibrary v3 = WixUiLibrary::Wix3;
  constexpr WixUiLibrary v4 = WixUiLibrary::Wix4;
  // Package codes: product {6B1D0C3A-5E70-...-0000000057nn}, package 5E73
  // (tests/packages/wixsets/CMakeLists.txt).
#define WIXSET_CODES(nn) L"{6B1D0C3A-5E70-4000-8000-0000000057" nn "}", L"{6B1D0C3A-5E73-4000-8000-0000000057" nn "}"
  // Built once as a function-local static, so the pointers FindWixUiSet returns and the references
  // below stay valid. WIXSET_CODES fills two fields of each row.
  static const std::vector<WixUiSet> sets = {
      {v3, "Minimal", L"WixUI_Minimal.wxs", L"WelcomeEulaDlg", "Minimal", WIXSET_CODES("01")},
      {v3, "InstallDir", L"WixUI_InstallDir.wxs", L"WelcomeDlg", "InstallDir", WIXSET_CODES("02")},
      {v3, "FeatureTree", L"WixUI_FeatureTree.wxs", L"WelcomeDlg", "FeatureTree", WIXSET_CODES("03"),
       L"WixSetFeatures.INSTALLDIR.wxs"},
      {v3, "Mondo", L"WixUI_Mondo.wxs", L"WelcomeDlg", "Mondo", WIXSET_CODES("04"), L"WixSetFeatures.INSTALLDIR.wxs"},
      {v3, "Advanced", L"WixUI_Advanced.wxs", L"AdvancedWelcomeEulaDlg", "Advanced", WIXSET_CODES("05"),
       L"WixSetFeatures.APPLICATIONFOLDER.wxs"},
      {v4, "Minimal", L"WixUI_Minimal.wxs", L"WelcomeEulaDlg", "Minimal", WIXSET_CODES("01"), nullptr,
       L"wix4\\Package.Minimal.wxs"},
      {v4, "InstallDir", L"WixUI_InstallDir.wxs", L"WelcomeDlg", "InstallDir", WIXSET_CODES("02"), nullptr,
       L"wix4\\Package.InstallDir.wxs"},
      {v4, "FeatureTree", L"WixUI_FeatureTree.wxs", L"WelcomeDlg", "FeatureTree", WIXSET_CODES("03"),
       L"wix4\\WixSetFeatures.INSTALLDIR.wxs", L"wix4\\Package.FeatureTree.wxs"},
      {v4, "Mondo", L"WixUI_Mondo.wxs", L"WelcomeDlg", "Mondo", WIXSET_CODES("04"),
       L"wix4\\WixSetFeatures.INSTALLDIR.wxs", L"wix4\\Package.Mondo.wxs"},
      {v4, "Advanced", L"WixUI_Advanced.wxs", L"AdvancedWelcomeEulaDlg", "Advanced", WIXSET_CODES("05"),
       L"wix4\\WixSetFeatures.APPLICATIONFOLDER.wxs", L"wix4\\Package.Advanced.wxs"},
      // The same source file as InstallDir, its other fragment: the folder
      // check is the package's own custom action.
      {v4, "InstallDir_ExtendedPathValidation", L"WixUI_InstallDir.wxs", L"WelcomeDlg",
       "InstallDirExtendedPathValidation", WIXSET_CODES("06"), nullptr,
       L"wix4\\Package.InstallDirExtendedPathValidation.wxs"},
  };
#undef WIXSET_CODES
  return sets;
}

const std::vector<WixUiSet>& WixUiSets(WixUiLibrary library) {
  // Each library's sets are filtered from AllWixUiSets once into their own static vector, keeping
  // the order of the full list.
  static const auto ofLibrary = [](WixUiLibrary wanted) {
    std::vector<WixUiSet> sets;
    for (const WixUiSet& set : AllWixUiSets()) {
      if (set.library == wanted) sets.push_back(set);
    }
    return sets;
  };
  static const std::vector<WixUiSet> v3 = ofLibrary(WixUiLibrary::Wix3);
  static const std::vector<WixUiSet> v4 = ofLibrary(WixUiLibrary::Wix4);
  return library == WixUiLibrary::Wix4 ? v4 : v3;
}

const WixUiSet* FindWixUiSet(WixUiLibrary library, const std::string& name) {
  for (const WixUiSet& set : AllWixUiSets()) {
    // The name is compared case-sensitively with set.name, and the first set of that library with
    // the name is returned.
    if (set.library == library && name == set.name) return &set;
  }
  return nullptr;
}

std::string WixUiSetName(const WixUiSet& set) { return set.name; }

std::string WixUiSetRowName(const WixUiSet& set) {
  // For example, a Wix4 set named "Mondo" gives "v4_Mondo".
  return std::string(WixUiLibraryLabel(set.library)) + "_" + set.name;
}

void PrintTo(const WixUiSet& set, std::ostream* os) {
  *os << WixUiLibraryLabel(set.library) << " WixUI_" << set.name;
}

std::wstring WixSetProductName(const WixUiSet& set) {
  // For example, package "Mondo" gives "Setup Test WixUI Mondo".
  return L"Setup Test WixUI " + platform::Utf8ToWide(set.package);
}

std::wstring WixSetPackagePath(const WixUiSet& set) {
  // For example, package "Mondo" gives PackageFolder() followed by "WixSetMondo.msi".
  return PackageFolder() + L"WixSet" + platform::Utf8ToWide(set.package) + L".msi";
}

std::vector<WixSetPageText> WixSetFirstPageTexts(const WixUiSet& set) {
  const std::wstring first = set.firstDialog;
  if (first == L"WelcomeDlg") return {{L"Title", L"WelcomeDlgTitle"}, {L"Description", L"WelcomeDlgDescription"}};
  if (first == L"WelcomeEulaDlg") return {{L"Title", L"WelcomeEulaDlgTitle"}};
  // Any first dialog other than the two named above falls through to the Advanced title.
  return {{L"Title", L"AdvancedWelcomeEulaDlgTitle"}};
}

std::wstring WixUiLibraryString(const std::wstring& wxlFile, const std::wstring& stringId, WixUiLibrary library) {
  CXmlNode root;
  std::wstring error;
  if (!CParser::LoadXmlFile(WixUiLibraryFolder(library) + wxlFile, root, error)) {
    // Failures return a bracketed marker instead of an empty string, so a test comparing against
    // it fails with a telling value.
    return L"<" + wxlFile + L" unreadable>";
  }
  if (auto strings = root.SelectNodes(L"String")) {
    for (const CXmlNode& element : *strings) {
      if (element.GetAttribute(L"Id") != stringId) continue;
      const std::wstring value = element.GetAttribute(L"Value");
      // The Value attribute is preferred. An empty Value falls back to the element's text.
      return value.empty() ? element.GetText() : value;
    }
  }
  return L"<no string " + stringId + L" in " + wxlFile + L">";
}

std::wstring WithoutTextStyle(const std::wstring& text) {
  // A leading "{\Style}" prefix is cut up to the first "}", so "{\Big}Hello" gives "Hello". Text
  // without the opening "{\" or without any "}" is returned unchanged.
  if (!platform::StartsWith(text, L"{\\")) return text;
  const size_t close = text.find(L'}');
  return close == std::wstring::npos ? text : text.substr(close + 1);
}

std::wstring WixUiLibraryFolder(WixUiLibrary library) {
  const std::wstring shared = SharedFolder();
  // An empty shared folder gives an empty library folder, which WixUiLibraryMissingReason reports.
  return shared.empty() ? std::wstring() : shared + WixUiLibraryFolderName(library) + L"\\";
}

std::wstring WixUiLibraryMissingReason(WixUiLibrary library) {
  const std::wstring folder = WixUiLibraryFolder(library);
  if (folder.empty()) {
    return std::wstring(L"SETUP_TEST_SHARED_DIR is not set: no WiX UI library (../shared/") +
           WixUiLibraryFolderName(library) + L") to read; ./dev sets it from SETUP_SHARED_DIR or ../shared";
  }
  if (!IsFolder(folder)) {
    return L"the WiX UI library is not there: looked for " + folder +
           L" (./dev takes the shared test data from ../shared beside the repository, or from SETUP_SHARED_DIR)";
  }
  return {};
}

// This is a depth-first walk over files. Each id a file names is mapped to its defining file in
// the same folder and queued if unseen, and the insert into `found` stops cycles.
std::vector<std::wstring> WixSetSourceFiles(const std::wstring& setFile, WixUiLibrary library) {
  const std::wstring folder = WixUiLibraryFolder(library);
  std::set<std::wstring> found;
  std::vector<std::wstring> pending = {setFile};
  while (!pending.empty()) {
    const std::wstring file = pending.back();
    pending.pop_back();
    if (!found.insert(file).second) continue;
    for (const std::wstring& id : NamedIds(folder + file)) {
      const std::wstring defining = FileDefining(folder, id);
      if (!defining.empty() && found.count(defining) == 0) pending.push_back(defining);
    }
  }
  found.erase(setFile);
  std::vector<std::wstring> files = {setFile};
  // The set file comes first, then the others in the std::set's sorted order.
  files.insert(files.end(), found.begin(), found.end());
  return files;
}

std::wstring RelativePath(const std::wstring& folder, const std::wstring& target) {
  const std::vector<std::wstring> from = PathParts(folder);
  const std::vector<std::wstring> to = PathParts(target);
  // The result is empty when either path has no parts or the first parts, the drives, differ.
  // Names compare without case.
  if (from.empty() || to.empty() || !platform::EqualsNoCase(from[0], to[0])) return {};
  size_t common = 0;
  while (common < from.size() && common < to.size() && platform::EqualsNoCase(from[common], to[common])) ++common;
  std::wstring relative;
  for (size_t i = common; i < from.size(); ++i) relative += L"..\\";
  // For "C:\a\b\" and "C:\a\c\d", two parts are shared, giving "..\c\d" with no trailing
  // backslash, which is why callers add one before a file name.
  for (size_t i = common; i < to.size(); ++i) relative += (i > common ? L"\\" : L"") + to[i];
  return relative;
}

WixSetBundle::WixSetBundle(const WixUiSet& set, const std::wstring& name)
    : WixSetBundle(set, name, MinimalStyleConfig(), MinimalMainDialogConfig()) {}

WixSetBundle::WixSetBundle(const WixUiSet& set, const std::wstring& name, const std::string& styleConfig,
                           const std::string& mainDialogConfig)
    : productCode_(set.productCode) {
  // A missing library stops the constructor before anything is created, and folder_ stays empty.
  problem_ = WixUiLibraryMissingReason(set.library);
  if (!problem_.empty()) return;
  const std::wstring parent = BuildFolder() + L"wixset-bundles\\";
  CreateFolders(parent);
  // The folder name joins the library label, the test name and the process id, so concurrent test
  // processes get different folders. Any existing folder of that name is removed before the
  // subfolders are made.
  folder_ = platform::Format(L"%s%hs_%s_%lu\\", parent.c_str(), WixUiLibraryLabel(set.library), name.c_str(),
                             ::GetCurrentProcessId());
  RemoveFolder(folder_);
  CreateFolders(folder_ + L"SetupData\\Configuration\\");
  CreateFolders(folder_ + L"SetupData\\Packages\\");
  CreateFolders(folder_ + L"Logs\\");

  const std::wstring libraryFolder = WixUiLibraryFolder(set.library);
  // The configuration names its sources by relative path, so a library the bundle folder cannot
  // reach relatively is an error.
  const std::wstring library = RelativePath(folder_, libraryFolder);
  if (library.empty()) {
    problem_ = L"the bundle folder " + folder_ + L" cannot reach " + libraryFolder + L" by a relative path";
    return;
  }
  const std::wstring package = L"SetupData\\Packages\\WixSet" + platform::Utf8ToWide(set.package) + L".msi";
  // FALSE lets the copies overwrite existing files.
  if (!::CopyFileW((TestedBinFolder() + L"Setup.exe").c_str(), SetupExe().c_str(), FALSE) ||
      !::CopyFileW(WixSetPackagePath(set).c_str(), (folder_ + package).c_str(), FALSE)) {
    problem_ = L"Setup.exe or " + WixSetPackagePath(set) + L" could not be copied into " + folder_;
    return;
  }

  std::string sources;
  for (const std::wstring& file : WixSetSourceFiles(set.setFile, set.library)) {
    // Each path is kept in wixFiles_ and written into the configuration, in the order
    // WixSetSourceFiles returns.
    wixFiles_.push_back(library + L"\\" + file);
    sources += "<WixFile Path=\"" + Utf8(wixFiles_.back()) + "\"/>";
  }
  // The package's own sources, after the library's, as a project lists them.
  for (const wchar_t* own : {set.featureSource, set.projectSource}) {
    // Sets without a feature or project source skip that entry.
    if (own == nullptr) continue;
    // The relative path to the package sources is checked again for each own source, and failing
    // to reach it is an error.
    const std::wstring packages = RelativePath(folder_, SourceFolder() + L"tests\\packages\\wixsets\\");
    if (packages.empty()) {
      problem_ = L"the bundle folder " + folder_ + L" cannot reach the package sources by a relative path";
      return;
    }
    wixFiles_.push_back(packages + L"\\" + own);
    sources += "<WixFile Path=\"" + Utf8(wixFiles_.back()) + "\"/>";
  }
  // BootstrapperRegistry and the brand both carry the set's name. InstallCommand appears only for
  // sets with a feature source.
  const std::string config =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<SetupConfig><General>"
      "<BootstrapperRegistry Value=\"WixSetBundle" + std::string(set.name) + "\"/>"
      "<StyleConfigPath Value=\"SetupData\\Configuration\\StyleConfig.xml\"/>"
      "<MainDialogConfigPath Value=\"SetupData\\Configuration\\ConfigForMainDialog.xml\"/>"
      "<RegisterableSetup Value=\"false\"/>" +
      // The test packages are x64; a current-schema set picks the events of
      // that platform's fragment, as the package's build would.
      std::string(set.library == WixUiLibrary::Wix4 ? "<InstallerPackageType Value=\"x64\"/>" : "") +
      "<Logfile Name=\"" + Utf8(LogPath()) + "\" Level=\"DEVELOPERINFO\" Mode=\"APPEND\" MaxLengthOfFile=\"10\"/>"
      "</General>"
      "<Brand Name=\"WixUI " + std::string(set.name) + "\" Value=\"Standard\" Default=\"true\"><ImageFiles>"
      "<Image Name=\"Banner\" FilePath=\"b.bmp\"/></ImageFiles></Brand>"
      "<ProductList><ProductGroup DisplayName=\"%SelectedBrand%\" Sequence=\"1\" ShowInUI=\"true\">"
      "<Product Sequence=\"1\" Type=\"MSI\" ProductName=\"" + Utf8(WixSetProductName(set)) + "\" "
      "Id=\"" + Utf8(set.packageCode) + "\" MainProduct=\"true\" WixSource=\"true\" "
      "Location=\"" + Utf8(package) + "\" UninstallCommand=\"" + Utf8(set.productCode) + "\" "
      // A repair command without REINSTALL: what the repair reinstalls, and
      // how, comes from the set's own Reinstall and ReinstallMode events on
      // VerifyReadyDlg.
      "RepairCommand=\"REBOOT=ReallySuppress\" SpaceRequired=\"1\"" +
      // The features the user chose in the tree reach the package (a change adds them).
      std::string(set.featureSource != nullptr ? " InstallCommand=\"ADDLOCAL=[SelectedFeatures]\"" : "") + ">"
      "<WixSrc>" + sources + "</WixSrc><LocalizationSetting>"
      "<Language Id=\"1033\" Name=\"English\" Codepage=\"1252\"><LocalizationFiles FileName=\"" +
      Utf8(library) + "\\WixUI_en-us.wxl\"/></Language>"
      "<Language Id=\"1031\" Name=\"Deutsch\" Codepage=\"1252\"><LocalizationFiles FileName=\"" +
      Utf8(library) + "\\WixUI_de-de.wxl\"/></Language>"
      "</LocalizationSetting></Product></ProductGroup></ProductList></SetupConfig>\n";
  const std::wstring configuration = folder_ + L"SetupData\\Configuration\\";
  // Writing stops at the first file that fails. The folder then stays in place until the
  // destructor runs.
  if (!WriteFileBytes(SetupConfigPath(), config) ||
      !WriteFileBytes(configuration + L"StyleConfig.xml", styleConfig) ||
      !WriteFileBytes(configuration + L"ConfigForMainDialog.xml", mainDialogConfig)) {
    problem_ = L"the configuration files could not be written into " + configuration;
  }
}

WixSetBundle::~WixSetBundle() {
  // A constructor that returned before folder_ was set leaves nothing to remove.
  if (!folder_.empty()) RemoveFolder(folder_);
}

bool IsWixSetProductInstalled(const std::wstring& productCode) {
  // The MSI library is loaded before any of the stub entry points are called.
  LoadMsiLibrary();
  wchar_t buffer[256] = {};
  DWORD length = 256;
  // Only ERROR_SUCCESS counts as installed, so an unknown product reads as not installed.
  return MsiGetProductInfoStub(productCode.c_str(), INSTALLPROPERTY_INSTALLEDPRODUCTNAME, buffer, &length) ==
         ERROR_SUCCESS;
}

void RemoveWixSetProductIfInstalled(const std::wstring& productCode) {
  // Installed products are removed with the internal UI turned off, by setting the whole product
  // absent. The results of both calls are ignored.
  if (!IsWixSetProductInstalled(productCode)) return;
  (void)MsiSetInternalUIStub(INSTALLUILEVEL_NONE, nullptr);
  (void)MsiConfigureProductExStub(productCode.c_str(), INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT, L"");
}

}  // namespace testsupport
