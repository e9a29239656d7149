#pragma once
// The program's own texts for what the bundle's files cannot say: that the
// wizard could not start, and the cancel question of sources without a
// cancel page. In the languages of the bootstrapper texts; any other
// language gets its primary language's text, else English.

#include <windows.h>

#include <string>

class ISetupConfigData;

namespace ui {

// "Setup could not start and will now end." in the language.
[[nodiscard]] std::wstring StartFailureHeading(LANGID language);

// The cancel question for sources without a cancel page: the bundle's own
// "CancelDlgText" string (the WiX UI sets define it) with the product name,
// else the program's text in the record's language.
[[nodiscard]] std::wstring CancelQuestion(ISetupConfigData& record);

// The program's text only, for the language.
[[nodiscard]] std::wstring BuiltInCancelQuestion(LANGID language);

}  // namespace ui
