#include "ui/controls/RichTextLoader.h"

#include <richedit.h>

#include <cstring>

#include "log/Log.h"

namespace ui {

namespace {

struct StreamSource {
  const std::string* bytes;
  size_t offset;
};

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  const size_t left = source->bytes->size() - source->offset;
  const size_t count = left < static_cast<size_t>(wanted) ? left : static_cast<size_t>(wanted);
  std::memcpy(buffer, source->bytes->data() + source->offset, count);
  source->offset += count;
  *given = static_cast<LONG>(count);
  return 0;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The end of the control word starting at `at` (a backslash and a letter):
// its name, number and the one space that may close it.
size_t ControlWordEnd(const std::string& bytes, size_t at, std::string& name) {
  size_t i = at + 1;
  while (i < bytes.size() && IsLetter(bytes[i])) ++i;
  name.assign(bytes, at + 1, i - at - 1);
  if (i < bytes.size() && bytes[i] == '-') ++i;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') ++i;
  if (i < bytes.size() && bytes[i] == ' ') ++i;
  return i;
}

// The tables a later piece needs to look the same.
bool IsTableGroup(const std::string& bytes, size_t open) {
  static const char* const kTables[] = {"{\\fonttbl", "{\\colortbl", "{\\stylesheet"};
  for (const char* table : kTables) {
    if (bytes.compare(open, std::strlen(table), table) == 0) return true;
  }
  return false;
}

// Where the group opened at `open` closes (just after its brace), or the end.
size_t GroupEnd(const std::string& bytes, size_t open) {
  size_t depth = 0;
  for (size_t i = open; i < bytes.size(); ++i) {
    if (bytes[i] == '\\') {
      ++i;
    } else if (bytes[i] == '{') {
      ++depth;
    } else if (bytes[i] == '}' && --depth == 0) {
      return i + 1;
    }
  }
  return bytes.size();
}

}  // namespace

CRichTextLoader::CRichTextLoader(HWND edit, std::string bytes) : edit_(edit), bytes_(std::move(bytes)) {}

CRichTextLoader::~CRichTextLoader() {
  if (::IsWindow(edit_)) ::KillTimer(edit_, kTimerId);
}

std::vector<size_t> CRichTextLoader::FindCuts(const std::string& bytes, size_t pieceBytes) {
  std::vector<size_t> cuts;
  size_t depth = 0;
  size_t pieceStart = 0;
  std::string name;
  for (size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    if (c == '\\' && i + 1 < bytes.size() && IsLetter(bytes[i + 1])) {
      const size_t end = ControlWordEnd(bytes, i, name);
      // Raw bytes follow "\binN": never cut a text that has them.
      if (name == "bin") return {};
      if (depth == 1 && name == "par" && end - pieceStart >= pieceBytes && bytes.size() - end > pieceBytes / 4) {
        cuts.push_back(end);
        pieceStart = end;
      }
      i = end;
      continue;
    }
    if (c == '\\') {
      i += 2;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && depth > 0) --depth;
    ++i;
  }
  return cuts;
}

std::string CRichTextLoader::PieceHeader(const std::string& bytes, size_t cut) {
  std::string header = "{\\rtf1";
  std::string state;
  size_t depth = 0;
  std::string name;
  for (size_t i = 0; i < cut;) {
    const char c = bytes[i];
    if (c == '{') {
      if (depth == 1 && IsTableGroup(bytes, i)) {
        const size_t end = GroupEnd(bytes, i);
        header.append(bytes, i, end - i);
        i = end;
        continue;
      }
      ++depth;
      ++i;
      continue;
    }
    if (c == '}') {
      if (depth > 0) --depth;
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < bytes.size() && IsLetter(bytes[i + 1])) {
      const size_t end = ControlWordEnd(bytes, i, name);
      // The formatting of the outermost group since its last paragraph reset;
      // words that produce text or open tables are not formatting.
      if (depth == 1 && name != "par" && name != "line" && name != "tab" && name != "u" && name != "rtf") {
        if (name == "pard") state.clear();
        state.append(bytes, i, end - i);
        if (state.back() != ' ') state += ' ';
      }
      i = end;
      continue;
    }
    i += c == '\\' ? 2 : 1;
  }
  return header + state;
}

bool CRichTextLoader::Stream(const std::string& document, bool append) {
  StreamSource source{&document, 0};
  EDITSTREAM stream = {};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
  stream.pfnCallback = &ReadStream;
  if (!append) {
    ::SendMessageW(edit_, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0 && ::GetWindowTextLengthW(edit_) > 0;
  }
  // Added at the end without moving what the reader sees.
  ::SendMessageW(edit_, WM_SETREDRAW, FALSE, 0);
  CHARRANGE kept = {};
  ::SendMessageW(edit_, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&kept));
  const LRESULT firstLine = ::SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
  CHARRANGE end = {-1, -1};
  ::SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&end));
  ::SendMessageW(edit_, EM_STREAMIN, SF_RTF | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
  ::SendMessageW(edit_, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&kept));
  const LRESULT nowFirst = ::SendMessageW(edit_, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (nowFirst != firstLine) ::SendMessageW(edit_, EM_LINESCROLL, 0, firstLine - nowFirst);
  ::SendMessageW(edit_, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(edit_, nullptr, TRUE);
  return stream.dwError == 0;
}

bool CRichTextLoader::Start() {
  cuts_ = FindCuts(bytes_, kPieceBytes);
  next_ = 0;
  if (cuts_.empty()) return Stream(bytes_, false);
  // The first piece is the original's beginning, closed after its paragraph.
  if (!Stream(bytes_.substr(0, cuts_.front()) + "}", false)) return false;
  LogDebug(L"A rich text of %zu bytes is loaded in %zu pieces.", bytes_.size(), cuts_.size() + 1);
  ::SetTimer(edit_, kTimerId, 0, nullptr);
  return true;
}

bool CRichTextLoader::Next() {
  if (IsDone()) {
    ::KillTimer(edit_, kTimerId);
    return false;
  }
  const size_t from = cuts_[next_];
  ++next_;
  const size_t to = IsDone() ? bytes_.size() : cuts_[next_];
  std::string piece = PieceHeader(bytes_, from) + bytes_.substr(from, to - from);
  // Every piece but the last ends inside the outermost group.
  if (!IsDone()) piece += "}";
  if (!Stream(piece, true)) LogDebug(L"A piece of a rich text could not be added at byte %zu.", from);
  if (IsDone()) ::KillTimer(edit_, kTimerId);
  return !IsDone();
}

}  // namespace ui
