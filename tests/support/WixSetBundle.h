#pragma once
// Bundles whose wizard is one of the standard WiX UI dialog sets of the shared
// test data, in either form of the library: the WiX v3 sources
// (../shared/wixui) or the current schema's (../shared/wixui4). A bundle
// holds the set's main package (tests/packages/wixsets) and a
// SetupConfig.xml that names the set's .wxs files and the library's
// localization files where they lie; a current-schema set is chosen, as in a
// real project, by the project's own source (a ui:WixUI reference) listed
// beside them. The configuration joins every WiX path to the setup folder,
// so the bundle is laid out on the library's drive (in the build folder) and
// reaches the library through a relative path.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

// The two forms of the library in the shared test data.
enum class WixUiLibrary {
  Wix3,  // wixui: namespace http://schemas.microsoft.com/wix/2006/wi
  Wix4,  // wixui4: namespace http://wixtoolset.org/schemas/v4/wxs (WiX v4 and later)
};
// Both, v3 first.
const std::vector<WixUiLibrary>& WixUiLibraries();
// "v3", "v4": the library's part of test names.
const char* WixUiLibraryLabel(WixUiLibrary library);
// "wixui", "wixui4": the library's folder in the shared test data.
const wchar_t* WixUiLibraryFolderName(WixUiLibrary library);

struct WixUiSet {
  WixUiLibrary library;
  // The set's name in the library without "WixUI_": "InstallDir",
  // "InstallDir_ExtendedPathValidation" (test and bundle names).
  const char* name;
  const wchar_t* setFile;      // the set's own source in the library
  const wchar_t* firstDialog;  // the page the package's user-interface sequence shows first
  // The test package (tests/packages/wixsets): WixSet<package>.msi, whose
  // product is "Setup Test WixUI <package>". The sets both libraries share
  // use the same package: only the bundle's WiX sources differ.
  const char* package;
  const wchar_t* productCode;
  const wchar_t* packageCode;
  // The package's own feature source among the bundle's WiX sources (in
  // tests/packages/wixsets, in the library's schema), for the sets whose
  // pages show a feature tree.
  const wchar_t* featureSource = nullptr;
  // The project's source that chooses the set (tests/packages/wixsets): a
  // current-schema package source with its ui:WixUI reference. v3 sets have
  // none: the set's own file is the choice.
  const wchar_t* projectSource = nullptr;
};

// The five sets of the v3 library (or the sets of the library given), with
// their test packages.
const std::vector<WixUiSet>& WixUiSets(WixUiLibrary library = WixUiLibrary::Wix3);
// Every set of both libraries: the five of each, and the current library's
// InstallDir_ExtendedPathValidation; v3 first.
const std::vector<WixUiSet>& AllWixUiSets();
// The set of the library with this name; null when the library has none.
const WixUiSet* FindWixUiSet(WixUiLibrary library, const std::string& name);
// Readable test names for parameterised tests over the sets: the set's name
// ("InstallDir"), and with its library ("v4_InstallDir") for tables over both.
std::string WixUiSetName(const WixUiSet& set);
std::string WixUiSetRowName(const WixUiSet& set);
void PrintTo(const WixUiSet& set, std::ostream* os);

// "Setup Test WixUI <package>", the package's ProductName.
std::wstring WixSetProductName(const WixUiSet& set);
// The built package, build\win64\packages\WixSet<package>.msi.
std::wstring WixSetPackagePath(const WixUiSet& set);

// A text control of the set's first page and the localization string it shows.
struct WixSetPageText {
  const wchar_t* control;
  const wchar_t* stringId;
};
std::vector<WixSetPageText> WixSetFirstPageTexts(const WixUiSet& set);

// A string of a library localization file (WixUI_en-us.wxl, ...), read
// straight from the file (v3 keeps it as the element's text, the current
// schema in its Value attribute); "<...>" when it is not there.
std::wstring WixUiLibraryString(const std::wstring& wxlFile, const std::wstring& stringId,
                                WixUiLibrary library = WixUiLibrary::Wix3);
// The text of "{\Style}text" as WiX writes a styled text.
std::wstring WithoutTextStyle(const std::wstring& text);

// The library's folder in the shared test data ("...\wixui\",
// "...\wixui4\"), whether or not it exists; empty when SETUP_TEST_SHARED_DIR
// is not set.
std::wstring WixUiLibraryFolder(WixUiLibrary library = WixUiLibrary::Wix3);
// Empty when the library is there; otherwise why a test cannot use it,
// naming the folder that was looked for.
std::wstring WixUiLibraryMissingReason(WixUiLibrary library = WixUiLibrary::Wix3);

// Skips the current test, saying why, when the shared WiX UI library is not
// there (a clone without ../shared beside it): the v3 library, or the one
// named (SKIP_WITHOUT_WIXUI_LIBRARY(WixUiLibrary::Wix4)).
#define SKIP_WITHOUT_WIXUI_LIBRARY(...)                                                        \
  do {                                                                                         \
    const std::wstring wixUiMissing = ::testsupport::WixUiLibraryMissingReason(__VA_ARGS__);   \
    if (!wixUiMissing.empty()) GTEST_SKIP() << std::string(wixUiMissing.begin(), wixUiMissing.end()); \
  } while (0)

// The library's .wxs files a bundle needs for the set (names within the
// library folder): the set's file, then every dialog file it names (DialogRef,
// Publish, Show, NewDialog/SpawnDialog targets) and every UIRef, followed
// through those files in turn; sorted after the set's own file.
std::vector<std::wstring> WixSetSourceFiles(const std::wstring& setFile,
                                            WixUiLibrary library = WixUiLibrary::Wix3);

// A relative path from `folder` (absolute, trailing backslash optional) to
// `target` (absolute); empty when both are not on the same drive.
std::wstring RelativePath(const std::wstring& folder, const std::wstring& target);

class WixSetBundle {
 public:
  // Lays out Setup.exe, the set's package, the look files and SetupConfig.xml
  // in a fresh folder named after `name`. English (1033) reads the set's
  // library's WixUI_en-us.wxl, German (1031) its WixUI_de-de.wxl. Without
  // the set's library, Problem() says which folder was looked for.
  WixSetBundle(const WixUiSet& set, const std::wstring& name);
  // With the look files given (StyleConfig.xml and ConfigForMainDialog.xml
  // contents) instead of the minimal ones.
  WixSetBundle(const WixUiSet& set, const std::wstring& name, const std::string& styleConfig,
               const std::string& mainDialogConfig);
  ~WixSetBundle();
  WixSetBundle(const WixSetBundle&) = delete;
  WixSetBundle& operator=(const WixSetBundle&) = delete;

  // Empty when the bundle is complete; otherwise what is missing.
  [[nodiscard]] const std::wstring& Problem() const { return problem_; }
  [[nodiscard]] const std::wstring& Folder() const { return folder_; }
  [[nodiscard]] std::wstring SetupExe() const { return folder_ + L"Setup.exe"; }
  [[nodiscard]] std::wstring SetupConfigPath() const { return folder_ + L"SetupData\\Configuration\\SetupConfig.xml"; }
  [[nodiscard]] std::wstring LogPath() const { return folder_ + L"Logs\\Setup.log"; }
  // The WixFile paths of SetupConfig.xml, relative to the bundle folder.
  [[nodiscard]] const std::vector<std::wstring>& WixFilePaths() const { return wixFiles_; }
  // The main product's code.
  [[nodiscard]] const std::wstring& ProductCode() const { return productCode_; }

 private:
  std::wstring folder_;
  std::wstring productCode_;
  std::wstring problem_;
  std::vector<std::wstring> wixFiles_;
};

// Whether Windows Installer knows the set's product as installed.
[[nodiscard]] bool IsWixSetProductInstalled(const std::wstring& productCode);
// Removes the product quietly when a run installed it, so the next test starts clean.
void RemoveWixSetProductIfInstalled(const std::wstring& productCode);

}  // namespace testsupport
