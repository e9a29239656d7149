/*
 * Finds the shared WiX UI library folders, lists their .wxs files, and reads a folder's files with
 * one localization file into a new WixLibrary model, recording each file that fails to read.
 * Library caches one such read for each combination of localization file and set choice, for the
 * life of the test process. Every test that uses it therefore shares the same model and sees any
 * change another test makes.
 */
#include "WixLibrarySupport.h"

#include <windows.h>

#include <algorithm>
#include <map>

#include "platform/StringUtil.h"
#include "support/TestPaths.h"
#include "wix/WixLocalizationReader.h"
#include "wix/WixSourceReader.h"

namespace wixtest {

std::wstring WixUiFolder() { return WixUiFolder(L"wixui"); }

std::wstring WixUiFolder(const std::wstring& name) { return testsupport::SharedFolder() + name + L"\\"; }

std::vector<std::wstring> LibraryFiles(bool withSets) { return LibraryFiles(WixUiFolder(), withSets); }

// Returns an empty list when the folder has no .wxs file or does not exist. Names that start with
// WixUI_ are the dialog sets and are kept only when withSets is true. Sorting fixes the read
// order, because FindNextFileW guarantees no order.
std::vector<std::wstring> LibraryFiles(const std::wstring& folder, bool withSets) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found{};
  HANDLE search = ::FindFirstFileW((folder + L"*.wxs").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    std::wstring name = found.cFileName;
    if (withSets || !platform::StartsWith(name, L"WixUI_")) files.push_back(name);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  std::sort(files.begin(), files.end());
  return files;
}

std::unique_ptr<WixLibrary> ReadLibrary(const std::wstring& wxl, const std::vector<std::wstring>& files) {
  return ReadLibrary(WixUiFolder(), wxl, files);
}

std::unique_ptr<WixLibrary> ReadLibrary(const std::wstring& folder, const std::wstring& wxl,
                                        const std::vector<std::wstring>& files, bool x64) {
  auto library = std::make_unique<WixLibrary>();
  library->record.SetPlatform(x64);
  // The DPI is stored only when measuring succeeds. Otherwise it stays 0, which the geometry tests
  // reject.
  if (library->converter.Measure()) library->measuredDpi = library->converter.GetMeasuredDpi();
  CWixLocalizationReader strings(library->record, library->record);
  // A failed localization read is recorded under the wxl's name, but the sources are still read.
  if (!strings.ReadWixLocalizationFile(folder + wxl)) library->failedFiles.push_back(wxl);
  CWixSourceReader reader(library->record, library->record, library->model, library->converter);
  for (const std::wstring& file : files) {
    // Any result other than 1 counts as a failure, and the file is recorded by its name within the
    // folder.
    if (reader.ParseWixFile(folder + file) != 1) library->failedFiles.push_back(file);
  }
  // CompleteParse runs once, after the last file, and its result is kept as attachedPublishes.
  library->attachedPublishes = reader.CompleteParse();
  return library;
}

WixLibrary& Library(const std::wstring& wxl, bool withSets) {
  // A function-local static, built on first use and kept until the process exits. The key
  // separates the two file selections for one wxl: for example, en-us with sets is stored under
  // "WixUI_en-us.wxl+sets".
  static std::map<std::wstring, std::unique_ptr<WixLibrary>> libraries;
  std::wstring key = wxl + (withSets ? L"+sets" : L"");
  auto found = libraries.find(key);
  if (found == libraries.end()) found = libraries.emplace(key, ReadLibrary(wxl, LibraryFiles(withSets))).first;
  return *found->second;
}

}  // namespace wixtest
