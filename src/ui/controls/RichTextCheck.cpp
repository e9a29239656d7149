#include "ui/controls/RichTextCheck.h"

#include <windows.h>

#include <cctype>

namespace ui {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One control word: "\name", an optional signed number and one optional space.
struct ControlWord {
  std::string_view name;
  long long number = 0;
  bool hasNumber = false;
  size_t end = 0;  // the byte after the word and its delimiting space
};

// `at` is the index of the backslash; the byte after it is a letter.
ControlWord ReadControlWord(std::string_view bytes, size_t at) {
  ControlWord word;
  size_t i = at + 1;
  // A name stops after 32 letters; any further letters are then read as ordinary bytes.
  const size_t nameStart = i;
  while (i < bytes.size() && IsLetter(bytes[i]) && i - nameStart < 32) ++i;
  word.name = bytes.substr(nameStart, i - nameStart);
  bool negative = false;
  // A minus counts only when a digit follows: "\li-5" gives -5, while in "\b-x" the minus is left
  // for the caller as an ordinary byte.
  if (i < bytes.size() && bytes[i] == '-' && i + 1 < bytes.size() && IsDigit(bytes[i + 1])) {
    negative = true;
    ++i;
  }
  size_t digits = 0;
  while (i < bytes.size() && IsDigit(bytes[i])) {
    // Only the first 10 digits build the value, which keeps it well inside long long; later digits
    // are consumed but ignored, so \bin123456789012 reads as 1234567890.
    if (digits < 10) word.number = word.number * 10 + (bytes[i] - '0');
    ++digits;
    ++i;
  }
  word.hasNumber = digits > 0;
  if (negative) word.number = -word.number;
  // The single space after a word is its delimiter and belongs to the word, not to the text.
  if (i < bytes.size() && bytes[i] == ' ') ++i;
  word.end = i;
  return word;
}

// "\binN" is followed by N raw bytes that may hold anything, braces included.
size_t SkipBinary(std::string_view bytes, const ControlWord& word) {
  if (word.name != "bin" || !word.hasNumber || word.number <= 0) return word.end;
  const size_t count = static_cast<size_t>(word.number);
  // A count running past the end stops at the end; comparing with bytes.size() - word.end avoids
  // overflowing word.end + count. For example, with 100 bytes, end 90 and \bin20, the result is
  // 100.
  return count > bytes.size() - word.end ? bytes.size() : word.end + count;
}

// Groups whose content is no visible text.
bool IsHiddenDestination(std::string_view name) {
  static const char* const kDestinations[] = {
      "fonttbl", "colortbl", "stylesheet", "info", "pict", "header", "footer", "headerl", "headerr", "headerf",
      "footerl", "footerr", "footerf", "listtable", "listoverridetable", "rsidtbl", "generator", "xmlnstbl",
      "themedata", "colorschememapping", "latentstyles", "datastore", "filetbl", "revtbl", "object", "fldinst",
      "pgdsctbl", "operator", "author", "title", "subject", "keywords", "comment", "doccomm", "company"};
  for (const char* destination : kDestinations) {
    if (name == destination) return true;
  }
  return false;
}

// The ANSI code page's characters, looked up once: a licence has many.
void AppendAnsiByte(std::wstring& text, unsigned char byte) {
  static const auto table = [] {
    std::wstring characters(256, L'\0');
    for (int value = 0; value < 256; ++value) {
      const char narrow = static_cast<char>(value);
      wchar_t wide = 0;
      if (::MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &wide, 1) == 1) characters[static_cast<size_t>(value)] = wide;
    }
    return characters;
  }();
  const wchar_t wide = table[byte];
  if (wide != L'\0') text += wide;
}

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// One pass over the bytes. offset ends at the failing byte, or at the size when the scan
// completes, and deepest records the greatest depth reached.
RichTextCheck CheckRichText(std::string_view bytes) {
  RichTextCheck check;
  if (bytes.substr(0, 5) != "{\\rtf") {
    check.verdict = RichTextVerdict::kNotRichText;
    return check;
  }
  // The size is tested only after the header, so an oversized text without the header reports
  // kNotRichText.
  if (bytes.size() > kMaxRichTextBytes) {
    check.verdict = RichTextVerdict::kTooLarge;
    check.offset = kMaxRichTextBytes;
    return check;
  }
  size_t depth = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    if (c == '\\') {
      if (i + 1 < bytes.size() && IsLetter(bytes[i + 1])) {
        i = SkipBinary(bytes, ReadControlWord(bytes, i));
      } else {
        // A backslash in the last byte makes i pass the size, which simply ends the loop.
        i += 2;  // a control symbol: "\{", "\}", "\\", "\'" (its hex digits are plain bytes) ...
      }
      continue;
    }
    if (c == '{') {
      if (++depth > check.deepest) check.deepest = depth;
      // depth is raised before the test, so the group that takes it past kMaxRichTextDepth is
      // reported at its own opening brace.
      if (depth > kMaxRichTextDepth) {
        check.verdict = RichTextVerdict::kTooDeep;
        check.offset = i;
        return check;
      }
    } else if (c == '}') {
      // A closing brace with no open group fails at once, at its own offset.
      if (depth == 0) {
        check.verdict = RichTextVerdict::kUnbalanced;
        check.offset = i;
        return check;
      }
      --depth;
    }
    ++i;
  }
  check.offset = bytes.size();
  if (depth != 0) check.verdict = RichTextVerdict::kUnbalanced;
  return check;
}

const wchar_t* DescribeRichTextVerdict(RichTextVerdict verdict) {
  switch (verdict) {
    case RichTextVerdict::kReadable: return L"it is readable rich text";
    case RichTextVerdict::kNotRichText: return L"it is not rich text";
    case RichTextVerdict::kUnbalanced: return L"its groups are not balanced";
    case RichTextVerdict::kTooDeep: return L"its groups are nested too deeply";
    case RichTextVerdict::kTooLarge: return L"it is too large";
  }
  return L"";
}

std::wstring RichTextToPlainText(std::string_view bytes) {
  std::wstring text;
  size_t depth = 0;
  // While skipping a hidden group, the depth at which it was opened; 0 when not skipping.
  size_t skippingFrom = 0;
  // Set by '{' and consumed by the next token, so `opened` is true only right after a brace, where
  // a destination word or \* must stand to hide its group.
  bool groupJustOpened = false;
  // "\ucN": characters that stand in for each "\uN" in readers without Unicode.
  long long fallbackCount = 1;
  long long fallbackLeft = 0;
  size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    const bool opened = groupJustOpened;
    groupJustOpened = false;
    if (c == '{') {
      ++depth;
      groupJustOpened = true;
      ++i;
      continue;
    }
    if (c == '}') {
      if (depth > 0) --depth;
      // Skipping ends when depth falls below the hidden group's depth, at that group's own closing
      // brace: a group opened at depth 3 is skipped until the '}' that brings depth back to 2.
      if (skippingFrom != 0 && depth < skippingFrom) skippingFrom = 0;
      ++i;
      continue;
    }
    if (c == '\\' && i + 1 < bytes.size()) {
      const char next = bytes[i + 1];
      if (IsLetter(next)) {
        const ControlWord word = ReadControlWord(bytes, i);
        i = SkipBinary(bytes, word);
        // Words inside a hidden group are still read, so \bin data there is still stepped over.
        if (skippingFrom != 0) continue;
        if (opened && IsHiddenDestination(word.name)) {
          skippingFrom = depth;
          continue;
        }
        if (word.name == "par" || word.name == "line" || word.name == "sect" || word.name == "page") {
          text += L"\r\n";
        } else if (word.name == "tab") {
          text += L'\t';
        } else if (word.name == "uc" && word.hasNumber) {
          fallbackCount = word.number;
        } else if (word.name == "u" && word.hasNumber) {
          long long code = word.number < 0 ? word.number + 65536 : word.number;
          if (code > 0 && code < 65536) text += static_cast<wchar_t>(code);
          // The next fallbackCount characters, whether plain bytes or \' escapes, are the fallback
          // and are dropped.
          fallbackLeft = fallbackCount;
        }
        continue;
      }
      // \* right after '{' hides the whole group; if a skip is already running, the outer group's
      // start depth is kept.
      if (next == '*' && opened) {
        if (skippingFrom == 0) skippingFrom = depth;
        i += 2;
        continue;
      }
      // \'hh is one byte in the ANSI code page; \'e9 gives 14*16+9 = 233, which is then mapped
      // through the table.
      if (next == '\'' && i + 3 < bytes.size() && HexValue(bytes[i + 2]) >= 0 && HexValue(bytes[i + 3]) >= 0) {
        if (skippingFrom == 0) {
          if (fallbackLeft > 0) {
            --fallbackLeft;
          } else {
            AppendAnsiByte(text, static_cast<unsigned char>(HexValue(bytes[i + 2]) * 16 + HexValue(bytes[i + 3])));
          }
        }
        i += 4;
        continue;
      }
      // Escaped braces and backslash are literal and \~ is a no-break space; any other control
      // symbol adds nothing.
      if (skippingFrom == 0 && (next == '\\' || next == '{' || next == '}')) text += static_cast<wchar_t>(next);
      if (skippingFrom == 0 && next == '~') text += L'\xA0';
      i += 2;
      continue;
    }
    ++i;
    // Line breaks in the source are not text; paragraphs come only from words such as \par.
    if (skippingFrom != 0 || c == '\r' || c == '\n') continue;
    if (fallbackLeft > 0) {
      --fallbackLeft;
      continue;
    }
    AppendAnsiByte(text, static_cast<unsigned char>(c));
  }
  return text;
}

}  // namespace ui
