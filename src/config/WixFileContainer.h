#pragma once
// The WiX UI source files of the bundle, in the order they are read, and the
// preprocessor variables the WiX compiler would get for them on its command
// line (-d Name=Value).

#include <string>
#include <utility>
#include <vector>

class CWixFileContainer {
 public:
  // expectedCount is a capacity hint.
  explicit CWixFileContainer(int expectedCount);

  void AddPath(const std::wstring& path);
  // The path at the cursor, then the cursor moves on; "" after the last one.
  [[nodiscard]] std::wstring GetNextPath();
  // Moves the cursor back to the first path; returns the number of paths.
  int Rewind();
  [[nodiscard]] int GetCount() const { return static_cast<int>(paths_.size()); }

  // A preprocessor variable for every source, in the order given (a later
  // one of the same name wins when the preprocessor takes them).
  void AddDefine(const std::wstring& name, const std::wstring& value);
  [[nodiscard]] const std::vector<std::pair<std::wstring, std::wstring>>& GetDefines() const { return defines_; }

 private:
  std::vector<std::wstring> paths_;
  std::vector<std::pair<std::wstring, std::wstring>> defines_;
  size_t cursor_ = 0;
};
