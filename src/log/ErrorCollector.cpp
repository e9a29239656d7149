#include "log/ErrorCollector.h"

#include "log/LogManager.h"

namespace setuplog {

namespace {
// Enough to explain any failure; a reader that logs in a loop cannot grow it without end.
constexpr size_t kMaxTexts = 64;
}  // namespace

CErrorCollector::CErrorCollector() { CLogManager::GetInstance().AddCollector(this); }

CErrorCollector::~CErrorCollector() { CLogManager::GetInstance().RemoveCollector(this); }

std::vector<std::wstring> CErrorCollector::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return texts_;
}

void CErrorCollector::Add(const std::wstring& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (texts_.size() < kMaxTexts) texts_.push_back(text);
}

}  // namespace setuplog
