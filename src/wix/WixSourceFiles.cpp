/*
 * Helpers for the files that WiX source attributes name. AbsoluteFolderOf and
 * ResolveLibraryFileVariables turn the UI library's file variables into absolute paths beside the
 * source. HoldsUnboundVariable and IsAbsoluteFilePath classify a path before it is opened, and
 * ReadEightBitTextFile loads a text file one byte per character.
 */
#include "wix/WixSourceFiles.h"

#include <windows.h>

#include <vector>

#include "log/Log.h"
#include "platform/StringUtil.h"
#include "platform/UniqueResource.h"
#include "wix/WixPreprocessorVariables.h"

namespace {

// A license or picture of megabytes is an authoring mistake, not a text to show.
constexpr LONGLONG kMaxTextFileBytes = 16 * 1024 * 1024;

}  // namespace

std::wstring AbsoluteFolderOf(const std::wstring& path) {
  // The first call returns the size including the null. A second length at or past the buffer size
  // is treated as a failure, as is a zero length.
  DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    LogWarning(L"The path %s cannot be made absolute (error %lu).", path.c_str(), ::GetLastError());
    return {};
  }
  std::vector<wchar_t> buffer(needed + 1);
  DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  if (length == 0 || length >= buffer.size()) {
    LogWarning(L"The path %s cannot be made absolute (error %lu).", path.c_str(), ::GetLastError());
    return {};
  }
  std::wstring full(buffer.data(), length);
  const size_t slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : full.substr(0, slash + 1);
}

std::wstring ResolveLibraryFileVariables(const std::wstring& text, const std::wstring& sourcePath) {
  if (text.find(L"$(var.") == std::wstring::npos) return text;
  std::wstring result = text;
  std::wstring folder;
  for (const WixLibraryFile& entry : WixLibraryFiles()) {
    const std::wstring reference = std::wstring(L"$(var.") + entry.variable + L")";
    if (result.find(reference) == std::wstring::npos) continue;
    // The folder is made once, at the first variable found. If it cannot be made, nothing has been
    // replaced yet, so the text comes back unchanged.
    if (folder.empty()) folder = AbsoluteFolderOf(sourcePath);
    if (folder.empty()) return result;
    (void)platform::ReplaceAll(result, reference, folder + entry.file);
  }
  return result;
}

bool HoldsUnboundVariable(const std::wstring& path) {
  for (const wchar_t* opening : {L"$(", L"!("}) {
    const size_t at = path.find(opening);
    // An opening only counts when a ")" follows it: "!(bindpath.X)\a.bmp" holds a variable and
    // "a$(b.bmp" does not.
    if (at != std::wstring::npos && path.find(L')', at) != std::wstring::npos) return true;
  }
  return false;
}

bool IsAbsoluteFilePath(const std::wstring& path) {
  // Only "C:\", "C:/" and "\\server" forms count as absolute; "C:file" and "\file" are read as
  // relative.
  return (path.size() > 2 && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/')) ||
         platform::StartsWith(path, L"\\\\");
}

bool ReadEightBitTextFile(const std::wstring& path, std::wstring& text) {
  text.clear();
  platform::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    LogWarning(L"The text file %s could not be opened (error %lu).", path.c_str(), ::GetLastError());
    return false;
  }
  LARGE_INTEGER size{};
  // The size is checked before the buffer is allocated, so a file over the limit is refused
  // without being read.
  if (!::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxTextFileBytes) {
    LogWarning(L"The text file %s is not readable or larger than 16 MB.", path.c_str());
    return false;
  }
  std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    // A zero-byte read before the buffer is full means the file shrank after its size was taken,
    // and that fails too.
    if (!::ReadFile(file.Get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &read, nullptr) || read == 0) {
      LogWarning(L"The text file %s could not be read (error %lu).", path.c_str(), ::GetLastError());
      return false;
    }
    done += read;
  }
  text.reserve(bytes.size());
  // Each byte passes through unsigned char and becomes the character of the same value, so 0xE9
  // gives U+00E9 rather than a sign-extended value.
  for (char c : bytes) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return true;
}
