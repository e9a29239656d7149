/*
 * Turns the error texts that the readers logged into a short message for a message box.
 * ReadableReason first tries to read the XML reader's three-part report; any other text is
 * trimmed, loses a leading "Class::Method() - " prefix and has its whitespace folded onto one
 * line, and the result is cut to a fixed length. ComposeStartFailureMessage then keeps the
 * distinct non-empty reasons, at most six, and places each on its own line below the heading.
 */
#include "app/StartFailure.h"

#include <algorithm>
#include <cwctype>

#include "platform/StringUtil.h"

namespace {

constexpr size_t kMaxReasons = 6;
constexpr size_t kMaxReasonLength = 360;
constexpr wchar_t kXmlReport[] = L"Xml Parse Error information : File name: ";
constexpr wchar_t kXmlLine[] = L"Line Number: ";
constexpr wchar_t kXmlReason[] = L"Reason For Failure : ";

// Strips leading and trailing whitespace, so "  a b \n" becomes "a b"; a text made only of
// whitespace becomes empty.
std::wstring Trimmed(const std::wstring& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::iswspace(text[begin])) ++begin;
  while (end > begin && std::iswspace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// "CWixSourceReader::ParseWixFile() - " and the like name code, not the problem.
std::wstring WithoutCodePrefix(const std::wstring& text) {
  // The prefix is dropped only when "() - " starts within the first 80 characters and the text
  // before it has "::" and no blank. So "CWixSourceReader::ParseWixFile() - Bad id" becomes "Bad
  // id", while "Error in A::B() - x" stays as it is.
  const size_t separator = text.find(L"() - ");
  if (separator == std::wstring::npos || separator > 80) return text;
  const std::wstring head = text.substr(0, separator);
  if (head.find(L"::") == std::wstring::npos || head.find(L' ') != std::wstring::npos) return text;
  return text.substr(separator + 5);
}

// Each run of whitespace, newlines included, becomes one blank, so "a\n\t b" becomes "a b".
std::wstring OnOneLine(const std::wstring& text) {
  std::wstring line;
  bool blank = false;
  for (wchar_t c : text) {
    const bool space = std::iswspace(c) != 0;
    if (space && blank) continue;
    line += space ? L' ' : c;
    blank = space;
  }
  return Trimmed(line);
}

// The XML reader's three-line report, as one line.
bool ReadXmlReport(const std::wstring& text, std::wstring& readable) {
  const size_t start = text.find(kXmlReport);
  if (start == std::wstring::npos) return false;
  // std::size counts the terminating null, so subtracting 1 gives the length of the marker text.
  const size_t fileStart = start + std::size(kXmlReport) - 1;
  const size_t lineAt = text.find(kXmlLine, fileStart);
  const size_t reasonAt = text.find(kXmlReason, fileStart);
  if (lineAt == std::wstring::npos || reasonAt == std::wstring::npos) return false;
  const std::wstring file = Trimmed(text.substr(fileStart, lineAt - fileStart));
  const int line = platform::ToInt(Trimmed(text.substr(lineAt + std::size(kXmlLine) - 1,
                                                       reasonAt - lineAt - (std::size(kXmlLine) - 1))));
  std::wstring reason = OnOneLine(text.substr(reasonAt + std::size(kXmlReason) - 1));
  // Some XML readers say no more than "error".
  if (reason.empty() || platform::EqualsNoCase(reason, L"error")) {
    reason = L"the file is not well-formed XML";
  }
  readable = line > 0 ? platform::Format(L"%s, line %d: %s", file.c_str(), line, reason.c_str())
                      : file + L": " + reason;
  return true;
}

}  // namespace

std::wstring ReadableReason(const std::wstring& logText) {
  std::wstring readable;
  if (!ReadXmlReport(logText, readable)) readable = OnOneLine(WithoutCodePrefix(Trimmed(logText)));
  // A reason longer than 360 characters keeps its first 357 and gets "...", so it is exactly 360
  // long.
  if (readable.size() > kMaxReasonLength) readable = readable.substr(0, kMaxReasonLength - 3) + L"...";
  return readable;
}

std::wstring ComposeStartFailureMessage(const std::wstring& heading, const std::vector<std::wstring>& logTexts) {
  std::vector<std::wstring> reasons;
  for (const std::wstring& text : logTexts) {
    const std::wstring reason = ReadableReason(text);
    // Duplicates are compared after they have been made readable, so two logged texts that differ
    // only in whitespace or in the code prefix appear once.
    if (reason.empty() || std::find(reasons.begin(), reasons.end(), reason) != reasons.end()) continue;
    reasons.push_back(reason);
    if (reasons.size() == kMaxReasons) break;
  }
  std::wstring message = heading;
  // The extra newline, together with the one in front of the first reason, leaves a blank line
  // under the heading.
  if (!reasons.empty()) message += L"\n";
  for (const std::wstring& reason : reasons) message += L"\n" + reason;
  return message;
}
