/*
 * Holds one preprocessor run's variables and expands references in text. Defines live in a map
 * that is filled by the constructor's pairs and changed by Define and Undefine. env names are read
 * from the process environment on each lookup, and sys names are computed from the SourceFile
 * given to SetSourceFile and from the build platform. Find sorts a reference's inner text into
 * found, undefined or foreign, and Expand uses it to rewrite a text, escaping values for XML on
 * request.
 */
#include "wix/WixPreprocessorVariables.h"

#include <windows.h>

#include "platform/StringUtil.h"

namespace {

constexpr std::wstring_view kVarPrefix = L"var.";
constexpr std::wstring_view kEnvPrefix = L"env.";
constexpr std::wstring_view kSysPrefix = L"sys.";

std::wstring CurrentFolder() {
  // The first call gives the size including the terminating null and the second gives the length
  // without it. A length at or above needed means the folder changed in between, and the function
  // then returns an empty string.
  DWORD needed = ::GetCurrentDirectoryW(0, nullptr);
  if (needed == 0) return {};
  std::wstring folder(needed, L'\0');
  DWORD length = ::GetCurrentDirectoryW(needed, folder.data());
  if (length == 0 || length >= needed) return {};
  folder.resize(length);
  if (folder.back() != L'\\') folder += L'\\';
  return folder;
}

bool FindEnvironment(std::wstring_view name, std::wstring& value) {
  const std::wstring key(name);
  ::SetLastError(ERROR_SUCCESS);
  DWORD needed = ::GetEnvironmentVariableW(key.c_str(), nullptr, 0);
  if (needed == 0) {
    // An empty variable is still a defined one.
    value.clear();
    return ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  }
  for (;;) {
    value.assign(needed, L'\0');
    DWORD length = ::GetEnvironmentVariableW(key.c_str(), value.data(), needed);
    if (length == 0) return false;
    // On success the length leaves out the null, so it is below the buffer size. Otherwise it is
    // the size now needed, and the loop tries again with that size.
    if (length < needed) {
      value.resize(length);
      return true;
    }
    needed = length;  // it grew in between
  }
}

}  // namespace

// The list is built once on first use and shared by Find and ResolveLibraryFileVariables; each
// file path is relative to the folder of the source that uses it.
const std::vector<WixLibraryFile>& WixLibraryFiles() {
  // Checked against the library's Bitmaps folder and its License.rtf.
  static const std::vector<WixLibraryFile> files = {
      {L"bannerBmp", L"Bitmaps\\bannrbmp.bmp"}, {L"dialogBmp", L"Bitmaps\\dlgbmp.bmp"},
      {L"exclamationIco", L"Bitmaps\\exclamic.ico"}, {L"infoIco", L"Bitmaps\\info.ico"},
      {L"newIco", L"Bitmaps\\New.ico"},         {L"upIco", L"Bitmaps\\Up.ico"},
      {L"licenseRtf", L"License.rtf"},
  };
  return files;
}

void AppendXmlEscaped(std::wstring& out, std::wstring_view value) {
  for (wchar_t c : value) {
    switch (c) {
      case L'&': out += L"&amp;"; break;
      case L'<': out += L"&lt;"; break;
      case L'>': out += L"&gt;"; break;
      // Both quote kinds are escaped, so a value can land in an attribute delimited either way.
      case L'"': out += L"&quot;"; break;
      case L'\'': out += L"&apos;"; break;
      default: out += c; break;
    }
  }
}

CWixPreprocessorVariables::CWixPreprocessorVariables(
    const std::vector<std::pair<std::wstring, std::wstring>>& defines, const std::wstring& buildArch)
    : buildArch_(buildArch.empty() ? std::wstring(L"x86") : platform::ToLower(buildArch)) {
  // Pairs are applied in order, so a later pair with the same name replaces an earlier one, and
  // pairs with an empty name are dropped. The platform is lower-cased, so "X64" reads as "x64".
  for (const auto& [name, value] : defines) {
    if (!name.empty()) values_[name] = value;
  }
}

bool CWixPreprocessorVariables::Define(const std::wstring& name, const std::wstring& value, std::wstring* previous) {
  auto found = values_.find(name);
  if (found == values_.end()) {
    values_.emplace(name, value);
    return false;
  }
  if (previous != nullptr) *previous = found->second;
  found->second = value;
  return true;
}

bool CWixPreprocessorVariables::Undefine(const std::wstring& name) { return values_.erase(name) != 0; }

std::optional<std::wstring> CWixPreprocessorVariables::Value(const std::wstring& name) const {
  auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool CWixPreprocessorVariables::IsDefined(std::wstring_view name) const {
  std::wstring ignored;
  if (platform::StartsWith(name, kEnvPrefix)) return FindEnvironment(name.substr(kEnvPrefix.size()), ignored);
  if (platform::StartsWith(name, kSysPrefix)) return FindSystem(name.substr(kSysPrefix.size()), ignored);
  // Only the var. prefix is stripped before the map lookup, so "var.A" and "A" name the same
  // define; map names keep their case.
  if (platform::StartsWith(name, kVarPrefix)) name.remove_prefix(kVarPrefix.size());
  return values_.find(std::wstring(name)) != values_.end();
}

bool CWixPreprocessorVariables::FindSystem(std::wstring_view name, std::wstring& value) const {
  if (platform::EqualsNoCase(name, L"CURRENTDIR")) {
    value = CurrentFolder();
  } else if (platform::EqualsNoCase(name, L"SOURCEFILEDIR")) {
    value = source_.folder;
  } else if (platform::EqualsNoCase(name, L"SOURCEFILEPATH")) {
    value = source_.fullPath;
  } else if (platform::EqualsNoCase(name, L"BUILDARCH") || platform::EqualsNoCase(name, L"PLATFORM")) {
    value = buildArch_;
  } else if (platform::EqualsNoCase(name, L"BUILDARCHSHORT")) {
    // For the three platforms this gives "X86", "X64" or "A64"; any other buildArch_ is
    // upper-cased as it stands.
    value = buildArch_ == L"arm64" ? std::wstring(L"A64") : platform::ToUpper(buildArch_);
  } else if (platform::EqualsNoCase(name, L"WIXMAJORVERSION")) {
    value = source_.v3Schema ? L"3" : L"4";
  } else {
    return false;
  }
  return true;
}

WixReferenceValue CWixPreprocessorVariables::Find(std::wstring_view reference, std::wstring& value) const {
  if (platform::StartsWith(reference, kEnvPrefix)) {
    return FindEnvironment(reference.substr(kEnvPrefix.size()), value) ? WixReferenceValue::kFound
                                                                        : WixReferenceValue::kUndefined;
  }
  if (platform::StartsWith(reference, kSysPrefix)) {
    return FindSystem(reference.substr(kSysPrefix.size()), value) ? WixReferenceValue::kFound
                                                                   : WixReferenceValue::kUndefined;
  }
  std::wstring_view name = reference;
  if (platform::StartsWith(name, kVarPrefix)) {
    name.remove_prefix(kVarPrefix.size());
  } else if (name.empty() || name.find(L'.') != std::wstring_view::npos) {
    return WixReferenceValue::kForeign;
  }
  auto found = values_.find(std::wstring(name));
  if (found != values_.end()) {
    value = found->second;
    return WixReferenceValue::kFound;
  }
  // The library's file variables are tried only after the map, so a define named "bannerBmp" wins
  // over them, and they need a known source folder.
  for (const WixLibraryFile& entry : WixLibraryFiles()) {
    if (name == entry.variable && !source_.folder.empty()) {
      value = source_.folder + entry.file;
      return WixReferenceValue::kFound;
    }
  }
  return WixReferenceValue::kUndefined;
}

std::wstring CWixPreprocessorVariables::Expand(std::wstring_view text, bool escapeForXml,
                                               std::vector<WixUnresolvedReference>& unresolved) const {
  std::wstring result;
  result.reserve(text.size());
  size_t copied = 0;
  size_t at = text.find(L"$(");
  while (at != std::wstring_view::npos) {
    // For "$$(var.A)", the text before the second dollar is copied, copied moves to the "$(", and
    // the search resumes after it, so the output is "$(var.A)" unexpanded.
    if (at > 0 && text[at - 1] == L'$') {
      // "$$(" is the written form of a literal "$(": one dollar goes.
      result.append(text.substr(copied, at - 1 - copied));
      copied = at;
      at = text.find(L"$(", at + 2);
      continue;
    }
    // The reference ends at the first ")": "$(fun.X(a))" yields "fun.X(a", which Find reports as
    // foreign. An unclosed "$(" stops expansion and the rest is appended as written.
    const size_t close = text.find(L')', at + 2);
    if (close == std::wstring_view::npos) break;
    const std::wstring_view reference = text.substr(at + 2, close - at - 2);
    std::wstring value;
    const WixReferenceValue kind = Find(reference, value);
    if (kind == WixReferenceValue::kFound) {
      result.append(text.substr(copied, at - copied));
      if (escapeForXml) {
        AppendXmlEscaped(result, value);
      } else {
        result += value;
      }
      copied = close + 1;
    } else if (kind == WixReferenceValue::kUndefined) {
      // Undefined and foreign references leave copied where it was, so the next copy carries them
      // into result as written. Only undefined ones are listed, with their offsets in text.
      unresolved.push_back(WixUnresolvedReference{at, std::wstring(text.substr(at, close + 1 - at))});
    }
    at = text.find(L"$(", close + 1);
  }
  result.append(text.substr(copied));
  return result;
}
