/*
 * Runs the WiX preprocessor over a source text and produces plain XML text. It resolves if blocks,
 * foreach loops, define, undef and include, acts on error and warning instructions, and expands
 * $(...) references. CWixPreprocessor builds a fresh Run for each call. Run::Document strips the
 * XML declaration and returns the text untouched when it holds no instruction or reference;
 * otherwise it drives Span. Span walks the text one markup construct at a time, copying or
 * expanding active text and passing each processing instruction to Directive, which dispatches to
 * Conditional, Foreach, Include and Define. Dropped text and directives leave their line breaks
 * behind. Include and Foreach recurse into Document and Span and share one variable table and
 * include depth.
 */
#include "wix/WixPreprocessor.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "log/Log.h"
#include "platform/StringUtil.h"
#include "wix/WixPreprocessorExpression.h"
#include "wix/WixPreprocessorVariables.h"
#include "wix/WixSourceFiles.h"
#include "wix/WixSourceText.h"

namespace {

// The WiX compiler's own limit; deeper nesting is a file that includes itself.
constexpr int kMaxIncludeDepth = 16;
// A text containing this namespace anywhere is flagged as the older schema in the source-file
// record given to the variables.
constexpr std::wstring_view kV3Namespace = L"http://schemas.microsoft.com/wix/2006/wi";

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Counts '\n' in [begin, end); line numbers are tracked by these counts alone.
int CountBreaks(const std::wstring& text, size_t begin, size_t end) {
  return static_cast<int>(std::count(text.begin() + static_cast<ptrdiff_t>(begin),
                                     text.begin() + static_cast<ptrdiff_t>(end), L'\n'));
}

void AppendBreaks(std::wstring& out, int count) { out.append(static_cast<size_t>(count), L'\n'); }

// One pass: whether the text holds a processing instruction or a reference.
bool NeedsPreprocessing(const std::wstring& text) {
  // Needs two characters, so a text shorter than 2 never matches. Document calls this only after
  // RemoveXmlDeclaration.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if ((text[i] == L'<' && text[i + 1] == L'?') || (text[i] == L'$' && text[i + 1] == L'(')) return true;
  }
  return false;
}

// The first call asks for the buffer size including the terminator; the second fills the buffer
// and returns the length without it. E.g. needed 20 gives length 19. Any failure, or a length not
// below the size, keeps the path as given.
std::wstring FullPathOf(const std::wstring& path) {
  DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

// Keeps the trailing separator, so a relative name can be appended directly; a path without a
// separator gives an empty folder.
std::wstring FolderOf(const std::wstring& fullPath) {
  const size_t slash = fullPath.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : fullPath.substr(0, slash + 1);
}

bool IsExistingFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring Unquoted(std::wstring text) {
  // Strips one pair of matching quotes of either kind; a text whose ends differ stays as it is.
  if (text.size() >= 2 && (text.front() == L'"' || text.front() == L'\'') && text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

// Where a construct starting at `at` ends (just past its closing text), or
// `limit` when it is not closed before it.
size_t EndOf(const std::wstring& text, size_t at, std::wstring_view closing, size_t limit) {
  // A close that would run past `limit` counts as missing, so the construct then extends to
  // `limit`.
  const size_t close = text.find(closing.data(), at, closing.size());
  return close == std::wstring::npos || close + closing.size() > limit ? limit : close + closing.size();
}

// A document type declaration ends at the first ">" outside its internal subset.
size_t EndOfDeclaration(const std::wstring& text, size_t at, size_t limit) {
  // Counts '[' and ']' so that a '>' inside the internal subset does not end the declaration; a
  // ']' at depth 0 is ignored.
  int depth = 0;
  for (size_t i = at; i < limit; ++i) {
    if (text[i] == L'[') ++depth;
    if (text[i] == L']' && depth > 0) --depth;
    if (text[i] == L'>' && depth == 0) return i + 1;
  }
  return limit;
}

// The next "<!" or "<?" at or after `from`, or `limit`.
size_t NextMarkup(const std::wstring& text, size_t from, size_t limit) {
  // Only "<!" and "<?" stop the scan; ordinary element tags pass as text. A '<' in the last
  // position before `limit` is never returned.
  for (size_t at = text.find(L'<', from); at != std::wstring::npos && at + 1 < limit; at = text.find(L'<', at + 1)) {
    if (text[at + 1] == L'!' || text[at + 1] == L'?') return at;
  }
  return limit;
}

bool StartsAt(const std::wstring& text, size_t at, std::wstring_view part) {
  // compare clips at the end of the text, so a shorter tail does not match.
  return text.compare(at, part.size(), part.data(), part.size()) == 0;
}

// A processing instruction's target and its data (trimmed).
struct Instruction {
  std::wstring name;
  std::wstring data;
  size_t dataStart = 0;  // where the data starts in the text
};

Instruction ReadInstruction(const std::wstring& text, size_t at, size_t end) {
  Instruction instruction;
  // The closing "?>" is left out only when the construct ends with it, since EndOf returns the
  // limit for an unclosed one.
  const size_t innerEnd = end >= at + 4 && StartsAt(text, end - 2, L"?>") ? end - 2 : end;
  size_t i = at + 2;
  while (i < innerEnd && !IsBlank(text[i])) ++i;
  // The target runs from after "<?" to the first blank; the data starts after the following blanks
  // and is trimmed on the right. E.g. "<?define A = 1 ?>" gives name "define" and data "A = 1";
  // "<?if?>" gives "if" and empty data.
  instruction.name = text.substr(at + 2, i - at - 2);
  while (i < innerEnd && IsBlank(text[i])) ++i;
  instruction.dataStart = i;
  instruction.data = platform::TrimRight(std::wstring_view(text).substr(i, innerEnd - i));
  return instruction;
}

enum class FrameKind { kIf, kForeach };

// An open <?if?> (with its branches), or a <?foreach?> inside a skipped block.
struct Frame {
  FrameKind kind = FrameKind::kIf;
  int line = 0;
  // Whether the enclosing block emits; when false, no branch of this frame can turn on.
  bool parentActive = true;
  bool active = true;
  // Set once any branch has been taken, so later elseif and else branches stay off.
  bool anyTaken = false;
  bool seenElse = false;
};

struct Source {
  // Both are references, so the path and the text must outlive every Span over the source.
  const std::wstring& path;  // as messages name it
  const std::wstring& text;
};

// One preprocessing pass. Its variable table and include depth persist across included files, so a
// define inside an include stays visible after it.
class Run {
 public:
  explicit Run(const WixPreprocessorSettings& settings) : variables_(settings.defines, settings.buildArch) {}

  bool Document(const std::wstring& path, std::wstring text, std::wstring& out) {
    // Resets the current source file (full path, folder, schema flag) for this text and restores
    // the outer one afterwards, even on failure. Includes therefore resolve relative names against
    // their own folder, and the parent's folder applies again on return. A text with no
    // instruction or reference returns before any of this.
    RemoveXmlDeclaration(text);
    if (!NeedsPreprocessing(text)) {
      out = std::move(text);
      return true;
    }
    const CWixPreprocessorVariables::SourceFile outer = variables_.GetSourceFile();
    const std::wstring fullPath = FullPathOf(path);
    variables_.SetSourceFile({fullPath, FolderOf(fullPath), text.find(kV3Namespace) != std::wstring::npos});
    out.clear();
    out.reserve(text.size());
    const bool done = Span(Source{path, text}, 0, text.size(), 1, out);
    variables_.SetSourceFile(outer);
    return done;
  }

 private:
  static std::wstring Where(const Source& source, int line) {
    return platform::Format(L"%s(%d)", source.path.c_str(), line);
  }

  // Expands references, logging each one without a value at its line.
  std::wstring Expand(const Source& source, std::wstring_view text, int line, bool escape) {
    if (!CWixPreprocessorVariables::HasReference(text)) return std::wstring(text);
    std::vector<WixUnresolvedReference> unresolved;
    std::wstring result = variables_.Expand(text, escape, unresolved);
    for (const WixUnresolvedReference& reference : unresolved) {
      const auto before = text.substr(0, reference.offset);
      const int at = line + static_cast<int>(std::count(before.begin(), before.end(), L'\n'));
      LogError(L"%s: the preprocessor variable %s is not defined; it stays as written.", Where(source, at).c_str(),
               reference.reference.c_str());
    }
    return result;
  }

  std::wstring ExpandRange(const Source& source, size_t begin, size_t end, int line, bool escape) {
    return Expand(source, std::wstring_view(source.text).substr(begin, end - begin), line, escape);
  }

  bool Evaluate(const Source& source, const std::wstring& expression, int line) {
    CWixPreprocessorExpression evaluator(
        [this](const std::wstring& operand, std::wstring& value, std::wstring& problem) {
          std::vector<WixUnresolvedReference> unresolved;
          value = variables_.Expand(operand, false, unresolved);
          if (unresolved.empty()) return true;
          problem = L"the preprocessor variable " + unresolved.front().reference + L" is not defined";
          return false;
        });
    bool result = false;
    std::wstring problem;
    // A condition that cannot be evaluated is logged and counts as false, so its branch is skipped
    // instead of the file failing.
    if (evaluator.Evaluate(expression, result, problem)) return result;
    LogError(L"%s: the condition \"%s\" cannot be evaluated (%s); it counts as false.", Where(source, line).c_str(),
             expression.c_str(), problem.c_str());
    return false;
  }

  bool Span(const Source& source, size_t begin, size_t end, int line, std::wstring& out);
  bool Directive(const Source& source, const Instruction& instruction, size_t& pos, size_t piEnd, size_t end,
                 int& line, std::vector<Frame>& frames, std::wstring& out);
  bool Conditional(const Source& source, const Instruction& instruction, int line, std::vector<Frame>& frames);
  bool Foreach(const Source& source, const Instruction& instruction, size_t& pos, size_t piEnd, size_t end,
               int& line, std::wstring& out);
  bool Include(const Source& source, const Instruction& instruction, int line, std::wstring& out);
  void Define(const Source& source, const Instruction& instruction, int line);

  CWixPreprocessorVariables variables_;
  // Number of includes being processed at the moment, checked against kMaxIncludeDepth.
  int depth_ = 0;
};

// With no open frame the text is active.
bool IsActive(const std::vector<Frame>& frames) { return frames.empty() || frames.back().active; }

const wchar_t* OpeningOf(FrameKind kind) { return kind == FrameKind::kIf ? L"<?if?>" : L"<?foreach?>"; }

// Processes [begin, end) with its own frame stack, starting at `line`. Frames cannot cross a
// Span's bounds, so a loop body must balance its own if blocks. Returns false at the first failing
// directive, or when a block is still open at the end.
bool Run::Span(const Source& source, size_t begin, size_t end, int line, std::wstring& out) {
  const std::wstring& text = source.text;
  std::vector<Frame> frames;
  size_t pos = begin;
  while (pos < end) {
    const size_t markup = NextMarkup(text, pos, end);
    if (markup > pos) {
      const int breaks = CountBreaks(text, pos, markup);
      // Active text is expanded with escaping; inactive text leaves only its line breaks.
      if (IsActive(frames)) {
        out += ExpandRange(source, pos, markup, line, true);
      } else {
        AppendBreaks(out, breaks);
      }
      line += breaks;
      pos = markup;
    }
    if (pos >= end) break;

    size_t stop = end;
    // A comment falls through to the copy below, so its references are never expanded.
    if (StartsAt(text, pos, L"<!--")) {
      stop = EndOf(text, pos + 4, L"-->", end);
    } else if (StartsAt(text, pos, L"<![CDATA[")) {
      stop = EndOf(text, pos + 9, L"]]>", end);
      // Inactive character data falls through to the copy below and leaves only its breaks.
      if (IsActive(frames)) {
        // Character data is taken literally: its values need no escaping.
        out += ExpandRange(source, pos, stop, line, false);
        line += CountBreaks(text, pos, stop);
        pos = stop;
        continue;
      }
    } else if (StartsAt(text, pos, L"<?")) {
      stop = EndOf(text, pos + 2, L"?>", end);
      const Instruction instruction = ReadInstruction(text, pos, stop);
      const size_t start = pos;
      if (!Directive(source, instruction, pos, stop, end, line, frames, out)) return false;
      // Directive moves `pos` only for directives. Any other instruction falls through and is
      // copied as it stands when active, or reduced to breaks when not.
      if (pos != start) continue;  // a directive: done
    } else {
      // Any other "<!" construct, such as a document type declaration, runs to its end.
      stop = EndOfDeclaration(text, pos, end);
    }
    const int breaks = CountBreaks(text, pos, stop);
    if (IsActive(frames)) {
      out.append(text, pos, stop - pos);
    } else {
      AppendBreaks(out, breaks);
    }
    line += breaks;
    pos = stop;
  }
  if (!frames.empty()) {
    // Only the innermost open frame is reported.
    LogError(L"%s: %s has no closing %s.", Where(source, frames.back().line).c_str(), OpeningOf(frames.back().kind),
             frames.back().kind == FrameKind::kIf ? L"<?endif?>" : L"<?endforeach?>");
    return false;
  }
  return true;
}

// Handles the instruction at `pos` when it is a directive: moves `pos` past
// what it consumed (and `line` with it) and writes its output. Leaves `pos`
// alone for any other instruction. False when the file fails.
bool Run::Directive(const Source& source, const Instruction& instruction, size_t& pos, size_t piEnd, size_t end,
                    int& line, std::vector<Frame>& frames, std::wstring& out) {
  const std::wstring& name = instruction.name;
  const int breaks = CountBreaks(source.text, pos, piEnd);
  const bool active = IsActive(frames);
  // A consumed directive is replaced by its own line breaks in the output.
  const auto consume = [&]() {
    AppendBreaks(out, breaks);
    line += breaks;
    pos = piEnd;
  };

  // Conditionals are handled even inside inactive blocks, so nested frames still pair up.
  if (name == L"if" || name == L"ifdef" || name == L"ifndef" || name == L"elseif" || name == L"else" ||
      name == L"endif") {
    if (!Conditional(source, instruction, line, frames)) return false;
    consume();
    return true;
  }
  // An inactive foreach only pushes a frame, so its skipped body and its endforeach are consumed
  // instruction by instruction. An active one handles its whole body in Foreach, so an endforeach
  // that reaches this point must close a skipped loop.
  if (name == L"foreach" && !active) {
    frames.push_back(Frame{FrameKind::kForeach, line, false, false, false, false});
    consume();
    return true;
  }
  if (name == L"endforeach") {
    if (frames.empty() || frames.back().kind != FrameKind::kForeach) {
      LogError(L"%s: <?endforeach?> has no <?foreach?> before it.", Where(source, line).c_str());
      return false;
    }
    frames.pop_back();
    consume();
    return true;
  }
  const bool directive = name == L"foreach" || name == L"define" || name == L"undef" || name == L"include" ||
                         name == L"error" || name == L"warning";
  // Instructions with other targets are left to Span to copy.
  if (!directive) return true;
  // Inside a skipped block even error and warning do nothing.
  if (!active) {
    consume();
    return true;
  }
  if (name == L"foreach") return Foreach(source, instruction, pos, piEnd, end, line, out);
  if (name == L"include") {
    // Include writes the included content, and the instruction's own breaks are counted but not
    // emitted.
    if (!Include(source, instruction, line, out)) return false;
    line += breaks;
    pos = piEnd;
    return true;
  }
  if (name == L"define") {
    Define(source, instruction, line);
  } else if (name == L"undef") {
    const std::wstring variable = platform::Trim(instruction.data);
    // An undef for an unknown name is only a warning.
    if (!variables_.Undefine(variable)) {
      LogWarning(L"%s: <?undef %s?> names a variable that is not defined.", Where(source, line).c_str(),
                 variable.c_str());
    }
  } else {
    // The message is expanded without escaping; error fails the file, warning does not.
    const std::wstring message = Expand(source, instruction.data, line, false);
    if (name == L"error") {
      LogError(L"%s: <?error?> %s", Where(source, line).c_str(), message.c_str());
      return false;
    }
    LogWarning(L"%s: <?warning?> %s", Where(source, line).c_str(), message.c_str());
  }
  consume();
  return true;
}

bool Run::Conditional(const Source& source, const Instruction& instruction, int line, std::vector<Frame>& frames) {
  const std::wstring& name = instruction.name;
  const bool active = IsActive(frames);
  // Inside an inactive block nothing is evaluated and the new frame starts with parentActive
  // false, so none of its branches can turn on.
  if (name == L"if" || name == L"ifdef" || name == L"ifndef") {
    Frame frame;
    frame.line = line;
    frame.parentActive = active;
    bool value = false;
    if (active) {
      if (name == L"if") {
        value = Evaluate(source, instruction.data, line);
      } else {
        // ifdef is true when the name is defined and ifndef when it is not; the comparison with
        // (name == ifdef) flips the result.
        value = variables_.IsDefined(platform::Trim(instruction.data)) == (name == L"ifdef");
      }
    }
    frame.active = value;
    frame.anyTaken = value;
    frames.push_back(frame);
    return true;
  }
  const bool open = !frames.empty() && frames.back().kind == FrameKind::kIf;
  // elseif, else and endif need an if frame on top, and a foreach frame on top counts as none.
  // After an else only endif is accepted.
  if (!open || (name != L"endif" && frames.back().seenElse)) {
    LogError(L"%s: <?%s?> %s.", Where(source, line).c_str(), name.c_str(),
             open ? L"follows the <?else?> of its <?if?>" : L"has no <?if?> before it");
    return false;
  }
  Frame& frame = frames.back();
  if (name == L"endif") {
    frames.pop_back();
  } else if (name == L"else") {
    // else turns on only when the parent is active and no earlier branch was taken. E.g. if false,
    // elseif true, else: the elseif sets anyTaken, so the else stays off.
    frame.active = frame.parentActive && !frame.anyTaken;
    frame.anyTaken = true;
    frame.seenElse = true;
  } else {
    // Short-circuits, so a condition that cannot be taken is never evaluated and logs nothing.
    const bool value = frame.parentActive && !frame.anyTaken && Evaluate(source, instruction.data, line);
    frame.active = value;
    frame.anyTaken = frame.anyTaken || value;
  }
  return true;
}

// Where the <?endforeach?> that closes a <?foreach?> starts, searching from
// `from`: nested loops pair up, and comments and character data hide
// instructions. npos when there is none.
size_t MatchingEndforeach(const std::wstring& text, size_t from, size_t end, size_t& after) {
  // Depth counts nested foreach starts; the endforeach met at depth 0 is the match. E.g. foreach,
  // foreach, endforeach, endforeach: the first endforeach takes depth from 1 to 0, and the second
  // is returned. `after` is then just past it.
  int depth = 0;
  for (size_t at = NextMarkup(text, from, end); at < end; at = NextMarkup(text, after, end)) {
    if (StartsAt(text, at, L"<!--")) {
      after = EndOf(text, at + 4, L"-->", end);
    } else if (StartsAt(text, at, L"<![CDATA[")) {
      after = EndOf(text, at + 9, L"]]>", end);
    } else if (StartsAt(text, at, L"<?")) {
      after = EndOf(text, at + 2, L"?>", end);
      const std::wstring name = ReadInstruction(text, at, after).name;
      if (name == L"foreach") ++depth;
      if (name == L"endforeach" && depth-- == 0) return at;
    } else {
      // Other "<!" constructs advance by two characters only.
      after = at + 2;
    }
  }
  return std::wstring::npos;
}

// Expands the list once, then runs the body through Span once for each trimmed, non-empty
// ';'-separated value with the variable bound to it. Afterwards the variable gets its outer value
// back, or is undefined if it had none. E.g. "<?foreach P in x86; ;x64?>" runs the body for x86
// and for x64.
bool Run::Foreach(const Source& source, const Instruction& instruction, size_t& pos, size_t piEnd, size_t end,
                  int& line, std::wstring& out) {
  const std::wstring& text = source.text;
  size_t after = piEnd;
  const size_t bodyEnd = MatchingEndforeach(text, piEnd, end, after);
  if (bodyEnd == std::wstring::npos) {
    LogError(L"%s: <?foreach?> has no closing <?endforeach?>.", Where(source, line).c_str());
    return false;
  }
  // "<?foreach Name in a;b;c?>"
  const std::wstring& data = instruction.data;
  size_t nameEnd = 0;
  while (nameEnd < data.size() && !IsBlank(data[nameEnd])) ++nameEnd;
  const std::wstring variable = data.substr(0, nameEnd);
  const std::wstring rest = platform::TrimLeft(std::wstring_view(data).substr(nameEnd));
  // The word after the name must be "in", in any case, followed by a blank or nothing; "A inX" is
  // rejected.
  if (variable.empty() || rest.size() < 2 || !platform::StartsWithNoCase(rest, L"in") ||
      (rest.size() > 2 && !IsBlank(rest[2]))) {
    LogError(L"%s: <?foreach %s?> is not of the form <?foreach Name in value;value?>.", Where(source, line).c_str(),
             data.c_str());
    return false;
  }
  const std::wstring list = Expand(source, platform::Trim(std::wstring_view(rest).substr(2)), line, false);

  // The head's breaks are written once, each body copy writes its own, and the endforeach's breaks
  // are written once. `line` moves past the whole loop however many times the body ran.
  const int headBreaks = CountBreaks(text, pos, piEnd);
  const int bodyLine = line + headBreaks;
  AppendBreaks(out, headBreaks);
  const std::optional<std::wstring> outer = variables_.Value(variable);
  for (const std::wstring& part : platform::Split(list, L";")) {
    const std::wstring value = platform::Trim(part);
    if (value.empty()) continue;
    (void)variables_.Define(variable, value);
    if (!Span(source, piEnd, bodyEnd, bodyLine, out)) return false;
  }
  if (outer) {
    (void)variables_.Define(variable, *outer);
  } else {
    (void)variables_.Undefine(variable);
  }
  AppendBreaks(out, CountBreaks(text, bodyEnd, after));
  line += CountBreaks(text, pos, after);
  pos = after;
  return true;
}

void Run::Define(const Source& source, const Instruction& instruction, int line) {
  // "Name = "Value"", "Name=Value" or a bare "Name" (an empty value).
  const std::wstring& data = instruction.data;
  // Splits at the first '='. The trimmed left part is the name; the right part is trimmed,
  // unquoted and expanded. E.g. 'X = "abc"' defines X as abc, and "A B" with no '=' is rejected
  // because the name holds a blank.
  const size_t equals = data.find(L'=');
  const std::wstring variable = platform::Trim(std::wstring_view(data).substr(0, equals));
  if (variable.empty() || std::any_of(variable.begin(), variable.end(), IsBlank)) {
    LogError(L"%s: <?define %s?> is not of the form <?define Name = \"value\"?>; it is ignored.",
             Where(source, line).c_str(), data.c_str());
    return;
  }
  std::wstring value;
  if (equals != std::wstring::npos) {
    value = Expand(source, Unquoted(platform::Trim(std::wstring_view(data).substr(equals + 1))), line, false);
  }
  std::wstring previous;
  // A true result is reported as a redefinition warning that names both values.
  if (variables_.Define(variable, value, &previous)) {
    LogWarning(L"%s: the preprocessor variable %s is defined again; \"%s\" replaces \"%s\".",
               Where(source, line).c_str(), variable.c_str(), value.c_str(), previous.c_str());
  }
}

// The content of an include file's root element <Include>: what lies between
// its start and end tags.
bool IncludeContent(const std::wstring& path, const std::wstring& text, std::wstring& content) {
  // Skips leading blanks, comments, instructions and declarations, then requires the root's local
  // name, without any prefix, to be Include.
  size_t pos = 0;
  for (;;) {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    if (StartsAt(text, pos, L"<!--")) {
      pos = EndOf(text, pos + 4, L"-->", text.size());
    } else if (StartsAt(text, pos, L"<?")) {
      pos = EndOf(text, pos + 2, L"?>", text.size());
    } else if (StartsAt(text, pos, L"<!")) {
      pos = EndOfDeclaration(text, pos, text.size());
    } else {
      break;
    }
  }
  size_t nameEnd = pos + 1;
  while (nameEnd < text.size() && !IsBlank(text[nameEnd]) && text[nameEnd] != L'>' && text[nameEnd] != L'/') {
    ++nameEnd;
  }
  const std::wstring name = pos < text.size() && text[pos] == L'<' ? text.substr(pos + 1, nameEnd - pos - 1) : L"";
  const size_t colon = name.find(L':');
  if ((colon == std::wstring::npos ? name : name.substr(colon + 1)) != L"Include") {
    LogError(L"The included file %s has %s%s%s as its root element, not <Include>; it is not included.", path.c_str(),
             name.empty() ? L"no element" : L"<", name.c_str(), name.empty() ? L"" : L">");
    return false;
  }
  // The start tag ends at the first ">" outside an attribute value.
  wchar_t quote = 0;
  size_t tagEnd = nameEnd;
  for (; tagEnd < text.size(); ++tagEnd) {
    const wchar_t c = text[tagEnd];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == L'"' || c == L'\'') {
      quote = c;
    } else if (c == L'>') {
      break;
    }
  }
  if (tagEnd >= text.size()) {
    LogError(L"The start tag of <Include> in %s is not closed; it is not included.", path.c_str());
    return false;
  }
  content.clear();
  // A self-closing root gives empty content; tagEnd - 1 is at least nameEnd, so the index is in
  // range.
  if (text[tagEnd - 1] == L'/') return true;
  // The content runs up to the last "</" followed by the full root name anywhere in the text.
  const size_t close = text.rfind(L"</" + name);
  if (close == std::wstring::npos || close < tagEnd) {
    LogError(L"The <Include> element of %s has no end tag; it is not included.", path.c_str());
    return false;
  }
  content = text.substr(tagEnd + 1, close - tagEnd - 1);
  return true;
}

bool Run::Include(const Source& source, const Instruction& instruction, int line, std::wstring& out) {
  // The name is expanded and unquoted. A rooted name, meaning an absolute path or one starting
  // with a slash, is used directly; any other name is resolved against the including file's
  // folder.
  const std::wstring named = Unquoted(Expand(source, instruction.data, line, false));
  if (named.empty()) {
    LogError(L"%s: <?include?> names no file.", Where(source, line).c_str());
    return false;
  }
  const bool rooted = IsAbsoluteFilePath(named) || named[0] == L'\\' || named[0] == L'/';
  const std::wstring path = FullPathOf(rooted ? named : variables_.GetSourceFile().folder + named);
  if (!IsExistingFile(path)) {
    // The library's platform wrappers include a file of the WiX build tree
    // that is not shipped beside them; what the rest of the file holds is
    // still worth reading.
    LogError(L"%s: the included file %s is not there (looked for %s); the instruction is skipped.",
             Where(source, line).c_str(), named.c_str(), path.c_str());
    return true;
  }
  // The depth limit is checked only after the file is found, so a missing file is never counted.
  if (depth_ >= kMaxIncludeDepth) {
    LogError(L"%s: including %s nests includes deeper than %d files (does a file include itself?).",
             Where(source, line).c_str(), path.c_str(), kMaxIncludeDepth);
    return false;
  }
  std::string bytes;
  std::wstring text;
  if (!ReadWixSourceBytes(path, bytes) || !DecodeWixSourceBytes(path, bytes, text)) {
    LogError(L"%s: the included file %s could not be read.", Where(source, line).c_str(), path.c_str());
    return false;
  }
  // The included text goes through Document with depth_ raised, so its own includes count toward
  // the limit; only the content of its Include element is inserted.
  ++depth_;
  std::wstring expanded;
  const bool done = Document(path, std::move(text), expanded);
  --depth_;
  if (!done) {
    LogError(L"%s: the included file %s could not be preprocessed.", Where(source, line).c_str(), path.c_str());
    return false;
  }
  std::wstring content;
  if (!IncludeContent(path, expanded, content)) return false;
  out += content;
  return true;
}

}  // namespace

CWixPreprocessor::CWixPreprocessor(WixPreprocessorSettings settings) : settings_(std::move(settings)) {}

bool CWixPreprocessor::PreprocessFile(const std::wstring& path, std::wstring& text) const {
  // The output is cleared on entry and again on failure, so a caller never receives partial text.
  text.clear();
  std::string bytes;
  std::wstring decoded;
  if (!ReadWixSourceBytes(path, bytes) || !DecodeWixSourceBytes(path, bytes, decoded)) return false;
  Run run(settings_);
  if (run.Document(path, std::move(decoded), text)) return true;
  text.clear();
  return false;
}

// Works like PreprocessFile on text already in memory; `path` is used for messages and for
// resolving includes.
bool CWixPreprocessor::PreprocessText(const std::wstring& path, const std::wstring& source, std::wstring& text) const {
  text.clear();
  Run run(settings_);
  if (run.Document(path, source, text)) return true;
  text.clear();
  return false;
}
