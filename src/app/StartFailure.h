#pragma once
// What the person who started the wizard is told when it cannot reach its
// first page: a heading in the bundle's language and the reasons the readers
// logged (the file, the line where the XML reader gives one, what was wrong),
// made readable for a message box.

#include <string>
#include <vector>

// One logged error text as a person reads it: the code's own prefix taken
// off, the XML reader's report as "file, line N: reason" (no line where the
// reader gives none), everything on one line.
[[nodiscard]] std::wstring ReadableReason(const std::wstring& logText);

// The heading, a blank line, then the distinct readable reasons (the first
// few, each cut to a readable length); the heading alone without reasons.
[[nodiscard]] std::wstring ComposeStartFailureMessage(const std::wstring& heading,
                                                      const std::vector<std::wstring>& logTexts);
