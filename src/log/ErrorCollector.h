#pragma once
// Gathers the ERROR lines logged while it lives, so a step that fails can
// tell the person at the screen the reasons its readers logged (the file, the
// line, what was wrong) instead of only that it failed.

#include <mutex>
#include <string>
#include <vector>

namespace setuplog {

class CErrorCollector {
 public:
  // Registers with the log manager; collectors may nest, each sees every line.
  CErrorCollector();
  ~CErrorCollector();
  CErrorCollector(const CErrorCollector&) = delete;
  CErrorCollector& operator=(const CErrorCollector&) = delete;

  // The texts of the ERROR lines logged so far, without their level prefix, in order.
  [[nodiscard]] std::vector<std::wstring> Texts() const;

  // Called by the log manager for each ERROR line (any thread).
  void Add(const std::wstring& text);

 private:
  mutable std::mutex mutex_;
  std::vector<std::wstring> texts_;
};

}  // namespace setuplog
