#pragma once
// Bundles whose wizard pages are a project's own WiX UI authoring, written
// the way public projects write theirs (tests/packages/projectui/<folder>),
// alone or beside the standard WixUI_InstallDir set of the current-schema
// library (../shared/wixui4, read where it lies), over the package
// ProjectMain.msi; and one run of such a bundle's Setup.exe, driven by
// clicks. A run a test leaves behind is killed.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "support/ProcessRunner.h"
#include "support/WindowDriver.h"
#include "support/WixSetRun.h"

namespace e2etest {

struct ProjectLayout {
  // Folders of tests/packages/projectui copied whole into SetupData\Wix\,
  // so that <?include?> finds its files beside the including one.
  std::vector<std::wstring> folders;
  // The WiX files SetupConfig.xml names, "<folder>\<file>", in order.
  std::vector<std::wstring> wixFiles;
  // The project's .wxl files, "<folder>\<file>", read after the library's.
  std::vector<std::wstring> localizationFiles;
  // What the project's build gives the WiX compiler with -d NAME=VALUE.
  std::vector<std::pair<std::wstring, std::wstring>> defines;
  // The current library's WixUI_InstallDir set (its file and every file it
  // names) and its WixUI_en-us.wxl come before the project's files.
  bool withInstallDirSet = false;
};

class ProjectBundle {
 public:
  static constexpr wchar_t kProductName[] = L"Setup Test Project";
  static constexpr wchar_t kProductCode[] = L"{6B1D0C3A-7A00-4000-8000-0000000000E1}";
  // Where the package writes the settings its pages ask for (HKLM, 64-bit view).
  static constexpr wchar_t kSettingsKey[] = L"Software\\SetupTestProject";

  // Lays out Setup.exe, ProjectMain.msi, minimal look files, the project's
  // folders and SetupConfig.xml in a fresh folder of the build folder named
  // after `name` (on the library's drive, so a relative path reaches it).
  ProjectBundle(const std::wstring& name, const ProjectLayout& layout);
  ~ProjectBundle();
  ProjectBundle(const ProjectBundle&) = delete;
  ProjectBundle& operator=(const ProjectBundle&) = delete;

  // Empty when the bundle is complete; otherwise what is missing.
  [[nodiscard]] const std::wstring& Problem() const { return problem_; }
  [[nodiscard]] const std::wstring& Folder() const { return folder_; }
  [[nodiscard]] std::wstring SetupExe() const { return folder_ + L"Setup.exe"; }
  [[nodiscard]] std::wstring LogPath() const { return folder_ + L"Logs\\Setup.log"; }
  [[nodiscard]] std::wstring LogText() const;

 private:
  std::wstring folder_;
  std::wstring problem_;
};

// The current-schema library of the shared test data ("...\wixui4\"),
// whether or not it is there; empty without SETUP_TEST_SHARED_DIR.
std::wstring CurrentWixUiLibraryFolder();
// Empty when that library is there; otherwise why not, naming the folder.
std::wstring CurrentWixUiLibraryMissingReason();
// The files of a current-schema library set: the set's own file, then every
// file defining a dialog or UI element it names, followed through those.
std::vector<std::wstring> CurrentWixUiSetFiles(const std::wstring& setFile);
// The Value of a current-schema .wxl String; "<...>" when it is not there.
std::wstring CurrentWxlString(const std::wstring& wxlPath, const std::wstring& id);

// A string value under HKLM (the tests run 64-bit: the 64-bit view); "<missing>" when there is none.
std::wstring MachineRegistryString(const std::wstring& key, const std::wstring& name);
// Removes the project's product when installed and its settings key.
void RemoveProjectProduct();

class ProjectRun {
 public:
  static constexpr DWORD kFirstPageTimeoutMs = 60000;
  static constexpr DWORD kStepTimeoutMs = 60000;

  explicit ProjectRun(const ProjectBundle& bundle);
  ~ProjectRun();
  ProjectRun(const ProjectRun&) = delete;
  ProjectRun& operator=(const ProjectRun&) = delete;

  [[nodiscard]] testsupport::RunningProcess& Process() { return process_; }
  [[nodiscard]] const testsupport::WindowDriver& Driver() const { return driver_; }

  // Waits for each page in turn and clicks its controls (WiX Ids or visible
  // texts; "A|B" clicks whichever shows); false, with the reason in
  // Trouble(), at the first page or control that does not come.
  [[nodiscard]] bool Follow(const std::vector<testsupport::WixSetStep>& steps);
  // Clicks the control of the dialog once it shows enabled.
  [[nodiscard]] bool Click(HWND dialog, const std::wstring& idOrText) const;
  // Waits until `condition` holds while the process runs.
  template <typename Condition>
  [[nodiscard]] bool Eventually(Condition condition) const {
    const ULONGLONG deadline = ::GetTickCount64() + kStepTimeoutMs;
    while (!condition()) {
      if (::GetTickCount64() >= deadline || !process_.IsRunning()) return condition();
      ::Sleep(25);
    }
    return true;
  }

  [[nodiscard]] const std::vector<std::wstring>& Seen() const { return seen_; }
  [[nodiscard]] const testsupport::DialogWindow& LastPage() const { return last_; }
  [[nodiscard]] const std::string& Trouble() const { return trouble_; }
  // What the process shows and the end of its log, for failure messages.
  [[nodiscard]] std::string Describe() const;

 private:
  const ProjectBundle& bundle_;
  testsupport::RunningProcess process_;
  testsupport::WindowDriver driver_;
  std::vector<std::wstring> seen_;
  testsupport::DialogWindow last_;
  std::string trouble_;
};

// The WiX control with this Id on the dialog; an empty info when missing.
testsupport::ControlInfo ProjectControl(HWND dialog, const std::wstring& id);
// What the visible controls of a page show that is still authoring rather
// than text: a !(loc.)/!(wix.)/$(var.) reference, a text style tag, a
// formatting escape or an unresolved [ProductName]; one line per control.
std::vector<std::string> RawTextsOnPage(HWND page);

}  // namespace e2etest
