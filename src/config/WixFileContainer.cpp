/*
 * Keeps the bundle's WiX source paths and preprocessor defines in two lists. Each add catches an
 * allocation failure and logs it instead of throwing. A cursor walks the paths, and Rewind moves
 * it back to the start.
 */
#include "config/WixFileContainer.h"

#include "log/Log.h"

CWixFileContainer::CWixFileContainer(int expectedCount) {
  // A zero or negative hint reserves nothing.
  if (expectedCount <= 0) return;
  try {
    paths_.reserve(static_cast<size_t>(expectedCount));
  } catch (...) {
    LogWarning(L"CWixFileContainer::CWixFileContainer() - Unable to reserve room for %d files.", expectedCount);
  }
}

void CWixFileContainer::AddPath(const std::wstring& path) {
  try {
    paths_.push_back(path);
  } catch (...) {
    LogError(L"CWixFileContainer::AddPath() - Unable to add the file %s.", path.c_str());
  }
}

void CWixFileContainer::AddDefine(const std::wstring& name, const std::wstring& value) {
  try {
    defines_.emplace_back(name, value);
  } catch (...) {
    LogError(L"CWixFileContainer::AddDefine() - Unable to add the variable %s.", name.c_str());
  }
}

std::wstring CWixFileContainer::GetNextPath() {
  // Past the last path, for example with the cursor at 2 of 2 paths, the empty string comes back
  // and the cursor does not move.
  if (cursor_ >= paths_.size()) return std::wstring();
  return paths_[cursor_++];
}

int CWixFileContainer::Rewind() {
  cursor_ = 0;
  return GetCount();
}
