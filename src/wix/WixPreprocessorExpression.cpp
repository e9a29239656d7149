/*
 * Evaluates a WiX preprocessor condition in two passes: Tokenize turns the text into tokens that
 * end in a kEnd sentinel, then Parser walks them by recursive descent. During the walk it asks the
 * caller's Expander for an operand's value only where the result still depends on it. Comparisons
 * use numeric or ordinal order through ReadWholeNumber, and IsSwitchedOn reads a lone operand as a
 * flag. Parser keeps the first problem it meets, and Evaluate leaves result false whenever it
 * returns false.
 */
#include "wix/WixPreprocessorExpression.h"

#include <vector>

#include "platform/StringUtil.h"

namespace {

enum class TokenKind { kOperand, kCompare, kAnd, kOr, kNot, kOpen, kClose, kEnd };
enum class Comparison { kEqual, kNotEqual, kEqualNoCase, kLess, kLessOrEqual, kGreater, kGreaterOrEqual };

// One piece of the condition. text is filled only for operands, and for bare words before they
// turn out to be AND, OR or NOT; comparison is filled only for kCompare.
struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::wstring text;  // an operand's text, quotes taken off
  Comparison comparison = Comparison::kEqual;
};

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// Each of these characters starts another token, so "A=1" splits into A, = and 1 with no blanks
// between them; a single quote is not in the list and stays inside bare text.
bool EndsBareText(wchar_t c) {
  return IsBlank(c) || c == L'(' || c == L')' || c == L'=' || c == L'!' || c == L'~' || c == L'<' || c == L'>' ||
         c == L'"';
}

bool Tokenize(const std::wstring& text, std::vector<Token>& tokens, std::wstring& problem) {
  size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    Token token;
    if (c == L'(' || c == L')') {
      token.kind = c == L'(' ? TokenKind::kOpen : TokenKind::kClose;
      ++i;
    } else if (c == L'"' || c == L'\'') {
      // The closing quote must be of the same kind as the opening one, so 'say "hi"' is one
      // operand that keeps the double quotes.
      const size_t close = text.find(c, i + 1);
      if (close == std::wstring::npos) {
        problem = L"a quoted text has no closing quote";
        return false;
      }
      token.kind = TokenKind::kOperand;
      token.text = text.substr(i + 1, close - i - 1);
      i = close + 1;
    } else if (c == L'=' || c == L'<' || c == L'>' || c == L'!' || c == L'~') {
      // Only "<=", ">=", "!=" and "~=" take two characters. "=" always takes one, and a lone "!"
      // or "~" is an error.
      const bool withEquals = i + 1 < text.size() && text[i + 1] == L'=';
      token.kind = TokenKind::kCompare;
      switch (c) {
        case L'=': token.comparison = Comparison::kEqual; break;
        case L'<': token.comparison = withEquals ? Comparison::kLessOrEqual : Comparison::kLess; break;
        case L'>': token.comparison = withEquals ? Comparison::kGreaterOrEqual : Comparison::kGreater; break;
        default:
          if (!withEquals) {
            problem = platform::Format(L"\"%c\" is not an operator (\"!=\" and \"~=\" are)", c);
            return false;
          }
          token.comparison = c == L'!' ? Comparison::kNotEqual : Comparison::kEqualNoCase;
          break;
      }
      i += (withEquals && c != L'=') ? 2 : 1;
    } else {
      const size_t start = i;
      while (i < text.size() && !EndsBareText(text[i])) {
        if (text[i] == L'$' && i + 1 < text.size() && text[i + 1] == L'(') {
          // A reference is one piece, whatever its name holds.
          int depth = 0;
          for (++i; i < text.size(); ++i) {
            if (text[i] == L'(') ++depth;
            if (text[i] == L')' && --depth == 0) break;
          }
          if (i >= text.size()) {
            problem = L"a $( reference has no closing parenthesis";
            return false;
          }
        }
        ++i;
      }
      token.text = text.substr(start, i - start);
      // Keywords are found only as whole bare words, in any case: "and" is AND, but "ANDY" and a
      // quoted "AND" are operands.
      if (platform::EqualsNoCase(token.text, L"AND")) {
        token.kind = TokenKind::kAnd;
      } else if (platform::EqualsNoCase(token.text, L"OR")) {
        token.kind = TokenKind::kOr;
      } else if (platform::EqualsNoCase(token.text, L"NOT")) {
        token.kind = TokenKind::kNot;
      } else {
        token.kind = TokenKind::kOperand;
      }
    }
    tokens.push_back(std::move(token));
  }
  // The sentinel lets Current() read one token past the last without a bounds check. A condition
  // of only blanks yields this token alone.
  tokens.push_back(Token{});
  return true;
}

bool ReadWholeNumber(const std::wstring& text, long long& number) {
  size_t i = 0;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) ++i;
  // The text may hold at most 18 digits, so value * 10 + digit stays inside the long long range
  // (eighteen nines is below 9.2e18). A sign alone, an empty text or 19 digits are compared as
  // text instead.
  if (i == text.size() || text.size() - i > 18) return false;
  long long value = 0;
  for (size_t j = i; j < text.size(); ++j) {
    if (text[j] < L'0' || text[j] > L'9') return false;
    value = value * 10 + (text[j] - L'0');
  }
  // text[0] holds the sign when there is one: "-12" gives -12 and "+7" gives 7.
  number = text[0] == L'-' ? -value : value;
  return true;
}

bool Compare(const std::wstring& left, Comparison comparison, const std::wstring& right) {
  switch (comparison) {
    case Comparison::kEqual: return left == right;
    case Comparison::kNotEqual: return left != right;
    case Comparison::kEqualNoCase: return platform::EqualsNoCase(left, right);
    default: break;
  }
  long long a = 0;
  long long b = 0;
  // Numeric order applies only when both sides are whole numbers. "10" > "9" holds, but "10" >
  // "9a" compares texts, where "1" sorts before "9", so it is false.
  const int order = ReadWholeNumber(left, a) && ReadWholeNumber(right, b) ? (a < b ? -1 : (a > b ? 1 : 0))
                                                                          : left.compare(right);
  switch (comparison) {
    case Comparison::kLess: return order < 0;
    case Comparison::kLessOrEqual: return order <= 0;
    case Comparison::kGreater: return order > 0;
    default: return order >= 0;
  }
}

bool IsSwitchedOn(const std::wstring& value) {
  return !value.empty() && value != L"0" && !platform::EqualsNoCase(value, L"false") &&
         !platform::EqualsNoCase(value, L"no");
}

// Recursive descent over the tokens; `evaluate` false only checks the form
// (the side of AND/OR that no longer matters).
class Parser {
 public:
  Parser(const std::vector<Token>& tokens, const CWixPreprocessorExpression::Expander& expander)
      : tokens_(tokens), expander_(expander) {}

  // A condition is accepted only when every token is used up: "A B" parses A as a lone operand and
  // then fails at B with the goes-on message.
  bool Run(bool& value, std::wstring& problem) {
    if (!Expression(true, value) || !Expect(TokenKind::kEnd, L"the expression goes on after its end")) {
      problem = problem_;
      return false;
    }
    return true;
  }

 private:
  const Token& Current() const { return tokens_[position_]; }

  // Inner calls fail before outer ones, so keeping the first problem reports the reason nearest
  // the error.
  bool Fail(const std::wstring& problem) {
    if (problem_.empty()) problem_ = problem;
    return false;
  }

  bool Expect(TokenKind kind, const wchar_t* problem) {
    if (Current().kind != kind) return Fail(problem);
    ++position_;
    return true;
  }

  // Once value is true, the right side of OR is parsed with evaluate false and none of its
  // references are expanded. For example, "1 OR $(var.Missing)" is true and causes no expander
  // error.
  bool Expression(bool evaluate, bool& value) {
    if (!Term(evaluate, value)) return false;
    while (Current().kind == TokenKind::kOr) {
      ++position_;
      bool right = false;
      if (!Term(evaluate && !value, right)) return false;
      if (evaluate && !value) value = right;
    }
    return true;
  }

  bool Term(bool evaluate, bool& value) {
    if (!Factor(evaluate, value)) return false;
    while (Current().kind == TokenKind::kAnd) {
      ++position_;
      bool right = false;
      // This mirrors OR: after a false left side, the rest is only checked for form and value
      // stays false.
      if (!Factor(evaluate && value, right)) return false;
      if (evaluate && value) value = right;
    }
    return true;
  }

  bool Factor(bool evaluate, bool& value) {
    const Token& token = Current();
    if (token.kind == TokenKind::kNot) {
      ++position_;
      if (!Factor(evaluate, value)) return false;
      // The inner Factor reads a whole "operand comparison operand", so "NOT A = B" negates the
      // comparison A = B and not just A.
      value = !value;
      return true;
    }
    if (token.kind == TokenKind::kOpen) {
      ++position_;
      return Expression(evaluate, value) && Expect(TokenKind::kClose, L"a parenthesis is not closed");
    }
    if (token.kind != TokenKind::kOperand) {
      return Fail(token.kind == TokenKind::kEnd ? L"an operand is missing at the end"
                                                : L"an operand is missing before an operator");
    }
    const std::wstring leftText = token.text;
    ++position_;
    std::wstring left;
    if (evaluate && !Operand(leftText, left)) return false;
    if (Current().kind != TokenKind::kCompare) {
      // When not evaluating, left was never expanded and value is simply false.
      value = evaluate && IsSwitchedOn(left);
      return true;
    }
    const Comparison comparison = Current().comparison;
    ++position_;
    // Only a single operand may follow a comparison, so "A = (B)" and "A = NOT B" fail here.
    if (Current().kind != TokenKind::kOperand) return Fail(L"a comparison has no right side");
    const std::wstring rightText = Current().text;
    ++position_;
    std::wstring right;
    if (evaluate && !Operand(rightText, right)) return false;
    value = evaluate && Compare(left, comparison, right);
    return true;
  }

  bool Operand(const std::wstring& text, std::wstring& value) {
    std::wstring problem;
    if (expander_(text, value, problem)) return true;
    return Fail(problem);
  }

  const std::vector<Token>& tokens_;
  const CWixPreprocessorExpression::Expander& expander_;
  size_t position_ = 0;
  std::wstring problem_;
};

}  // namespace

bool CWixPreprocessorExpression::Evaluate(const std::wstring& expression, bool& result, std::wstring& problem) const {
  result = false;
  problem.clear();
  std::vector<Token> tokens;
  if (!Tokenize(expression, tokens, problem)) return false;
  // A size of 1 means Tokenize found only blanks and pushed nothing but the sentinel.
  if (tokens.size() == 1) {
    problem = L"the condition is empty";
    return false;
  }
  Parser parser(tokens, expander_);
  if (!parser.Run(result, problem)) {
    result = false;
    return false;
  }
  return true;
}
