#pragma once
// The condition of <?if?> and <?elseif?> as the WiX preprocessor reads it.
//
//   expression := term { OR term }
//   term       := factor { AND factor }
//   factor     := NOT factor | "(" expression ")" | operand [ comparison operand ]
//   comparison := "=" | "!=" | "~=" | "<" | "<=" | ">" | ">="
//   operand    := "quoted text" | $(reference) | bare-text
//
// AND, OR and NOT are recognised in any case. "=" and "!=" compare texts
// exactly, "~=" without regard to case; "<", "<=", ">" and ">=" compare
// numbers when both sides are whole numbers, else texts ordinally. References
// inside an operand (also inside quotes) are replaced by their values.
//
// A lone operand ("<?if $(var.Debug)?>") is true when its value is not
// empty, "0", "false" or "no" (in any case): a flag defined as 1, yes or true
// switches a block on, one defined as 0, no, false or nothing switches it off.
//
// AND and OR do not look at their right side once the left decides, so a
// variable there may be undefined ("<?if $(var.A) AND $(var.B) = 1?>").

#include <functional>
#include <string>
#include <utility>

class CWixPreprocessorExpression {
 public:
  // Gives an operand's value with its references replaced; false with the
  // reason in `problem` when a reference has no value.
  using Expander = std::function<bool(const std::wstring& operand, std::wstring& value, std::wstring& problem)>;

  explicit CWixPreprocessorExpression(Expander expander) : expander_(std::move(expander)) {}

  // True with the condition's value in `result`; false with the reason in
  // `problem` (malformed, or an undefined variable that had to be read).
  [[nodiscard]] bool Evaluate(const std::wstring& expression, bool& result, std::wstring& problem) const;

 private:
  Expander expander_;
};
