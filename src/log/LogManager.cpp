/*
 * Routes each accepted log line of the process to one sink that can be changed at run time, and
 * hands ERROR lines to every registered error collector. While the message-box sink is current,
 * ERROR and WARNING lines are also held, up to a cap, so that switching to the file sink replays
 * them into the file once it opens. Switching to the debugger sink or the discard sink drops them
 * instead. One mutex guards both the held lines and the collector list, because any thread may
 * write.
 */
#include "log/LogManager.h"

#include <algorithm>

#include "log/ConsoleLogger.h"
#include "log/ErrorCollector.h"
#include "log/FileLogger.h"
#include "log/Log.h"
#include "log/MessageBoxLogger.h"
#include "log/NullLogger.h"
#include "platform/StringUtil.h"

namespace setuplog {

namespace {
// A start-up that logs more than this before its log opens is caught in a loop.
constexpr size_t kMaxHeldLines = 200;
constexpr wchar_t kErrorPrefix[] = L"ERROR:\t\t";
}  // namespace

// A function-local static, built on first use.
CLogManager& CLogManager::GetInstance() {
  static CLogManager manager;
  return manager;
}

CLogManager::CLogManager() : sink_(std::make_unique<CNullLogger>()) {}

int CLogManager::SetSinkType(int type) {
  // Choosing the current type again returns 0 and keeps the existing sink and held lines.
  if (type == sinkType_) return 0;
  sinkType_ = type;
  // The old sink is destroyed before its replacement is built.
  sink_.reset();
  if (type != kSinkFile && type != kSinkMessageBox) {
    std::lock_guard<std::mutex> lock(linesMutex_);
    heldLines_.clear();
  }
  switch (type) {
    case kSinkMessageBox:
      sink_ = std::make_unique<CMessageBoxLogger>();
      return 1;
    case kSinkFile: {
      const int opened = OpenFileSink();
      // The held lines are replayed only when the file opened; otherwise they stay held.
      if (opened != 0) WriteHeldLines();
      return opened;
    }
    case kSinkDebugger:
      sink_ = std::make_unique<CConsoleLogger>();
      return 1;
    default:
      sink_ = std::make_unique<CNullLogger>();
      return 1;
  }
}

int CLogManager::OpenFileSink() {
  std::wstring path;
  int mode = 0;
  int maxLengthOfFile = 0;
  if (details_ != nullptr) {
    path = details_->GetName();
    std::wstring level = platform::ToUpper(details_->GetLevel());
    // Compared upper-cased, so the setting may use any casing; any other level name leaves the
    // level unchanged.
    if (level == L"DEVELOPERINFO") SetLevel(kLevelDebug);
    else if (level == L"USERINFO") SetLevel(kLevelInformation);
    mode = details_->GetMode();
    maxLengthOfFile = details_->GetMaxLengthOfFile();
  }
  auto sink = std::make_unique<CFileLogger>(path, mode, maxLengthOfFile, bundleKey_, failureTexts_);
  int opened = sink->Open();
  // The file sink is installed even when Open returned 0.
  sink_ = std::move(sink);
  return opened;
}

void CLogManager::WriteHeldLines() {
  std::vector<std::wstring> held;
  {
    std::lock_guard<std::mutex> lock(linesMutex_);
    held.swap(heldLines_);
  }
  if (held.empty() || !sink_) return;
  sink_->Write(kLevelInformation, L"INFORMATION:\tWhat was found before the log file was opened:");
  for (const std::wstring& line : held) sink_->Write(kLevelWarning, line);
}

std::vector<std::wstring> CLogManager::GetHeldLines() const {
  std::lock_guard<std::mutex> lock(linesMutex_);
  return heldLines_;
}

void CLogManager::AddCollector(CErrorCollector* collector) {
  std::lock_guard<std::mutex> lock(linesMutex_);
  collectors_.push_back(collector);
}

void CLogManager::RemoveCollector(CErrorCollector* collector) {
  std::lock_guard<std::mutex> lock(linesMutex_);
  collectors_.erase(std::remove(collectors_.begin(), collectors_.end(), collector), collectors_.end());
}

void CLogManager::Write(int level, const std::wstring& text) {
  // Lines above the Information level are dropped whenever the threshold is Information or lower.
  if (level > kLevelInformation && GetLevel() <= kLevelInformation) return;
  if (level <= kLevelWarning) {
    std::lock_guard<std::mutex> lock(linesMutex_);
    if (level == kLevelError && !collectors_.empty()) {
      // A starts-with test; std::size counts the terminating null, hence the minus one:
      // "ERROR:\t\tbad file" reaches the collectors as "bad file".
      const std::wstring reason = text.rfind(kErrorPrefix, 0) == 0 ? text.substr(std::size(kErrorPrefix) - 1) : text;
      for (CErrorCollector* collector : collectors_) collector->Add(reason);
    }
    // The message-box sink shows errors and drops warnings; the log file,
    // once its settings are read, is the record of both.
    if (sinkType_ == kSinkMessageBox && heldLines_.size() < kMaxHeldLines) heldLines_.push_back(text);
  }
  // The sink is written to outside the lock.
  if (sink_) sink_->Write(level, text);
}

void CLogManager::CloseSink() { sink_.reset(); }

}  // namespace setuplog
