#pragma once
// A look at rich text before it reaches the rich edit control, which trusts
// what it is given: a licence with thousands of unclosed or nested groups
// crashes it, and a very large one keeps it busy for long. The check reads
// the group structure without recursion; a text that fails is shown through
// RichTextToPlainText instead, or not at all when it is too large.

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

enum class RichTextVerdict {
  kReadable,     // balanced groups within the depth and size limits
  kNotRichText,  // does not begin with "{\rtf"
  kUnbalanced,   // a group is closed that was never opened, or left open at the end
  kTooDeep,      // groups nested deeper than kMaxRichTextDepth
  kTooLarge,     // more than kMaxRichTextBytes
};

// Real documents nest a few levels (a field in a table cell in a group);
// the limit leaves a wide margin and stays far below what breaks the control.
constexpr size_t kMaxRichTextDepth = 100;
// A licence of several hundred pages; anything larger is not a licence text.
constexpr size_t kMaxRichTextBytes = 8u * 1024u * 1024u;

struct RichTextCheck {
  RichTextVerdict verdict = RichTextVerdict::kReadable;
  size_t deepest = 0;  // the deepest nesting seen (up to where the check stopped)
  size_t offset = 0;   // where the check stopped: the byte of the problem, or the end
};

[[nodiscard]] RichTextCheck CheckRichText(std::string_view bytes);

// What the verdict means, for a log line ("its groups are not balanced", ...).
[[nodiscard]] const wchar_t* DescribeRichTextVerdict(RichTextVerdict verdict);

// The visible text of rich text: paragraphs and line breaks as line ends,
// tabs, "\'hh" characters of the ANSI code page and "\uN" characters; font and
// colour tables, pictures and other destinations are left out. Works on any
// bytes, balanced or not, at any depth.
[[nodiscard]] std::wstring RichTextToPlainText(std::string_view bytes);

}  // namespace ui
