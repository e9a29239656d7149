/*
 * Replaces WiX localization references in a text with strings from a localization table, and peels
 * a leading text style off the result. ResolveLocReference walks the text one reference at a time:
 * FindReference locates the earlier of the two prefixes and LookUp fetches each id's string.
 * SplitStyledText runs that first and then SplitTextStyle.
 */
#include "wix/LocReference.h"

#include "platform/StringUtil.h"

#include <string_view>

#include "log/Log.h"
#include "config/IWixLocalizationList.h"

namespace {

constexpr std::wstring_view kBindPrefix = L"!(loc.";
constexpr std::wstring_view kPreprocessorPrefix = L"$(loc.";

size_t FindReference(const std::wstring& text, size_t from) {
  size_t bind = text.find(kBindPrefix, from);
  size_t preprocessor = text.find(kPreprocessorPrefix, from);
  // npos is the largest size_t, so this yields whichever prefix comes first, or npos when neither
  // occurs.
  return bind < preprocessor ? bind : preprocessor;
}

std::wstring LookUp(const IWixLocalizationList* table, const std::wstring& id) {
  if (table != nullptr) {
    // A page would show the bare id: the bundle's strings are incomplete.
    if (!table->HasLocalization(id) && table->NoteMissing(id)) {
      LogError(L"The localization files %s have no string %s; the text shows its id.", table->GetSourceFiles().c_str(),
               id.c_str());
    }
    return table->GetLocalizedText(id);
  }
  LogWarning(L"The localization for the id, %s does not exist.", id.c_str());
  return id;
}

}  // namespace

std::wstring ResolveLocReference(const IWixLocalizationList* table, const std::wstring& text) {
  size_t at = FindReference(text, 0);
  if (at == std::wstring::npos) return text;
  // Both prefixes have the same length. WiX itself substitutes references in
  // place, so a reference surrounded by other text keeps that text.
  const size_t prefixLength = kBindPrefix.size();
  std::wstring result;
  size_t copied = 0;
  while (at != std::wstring::npos) {
    // The id ends at the first closing parenthesis, and the search resumes in the source text
    // after it, so substituted strings are never scanned again.
    size_t close = text.find(L')', at + prefixLength);
    if (close == std::wstring::npos) break;
    result.append(text, copied, at - copied);
    result += LookUp(table, text.substr(at + prefixLength, close - at - prefixLength));
    copied = close + 1;
    at = FindReference(text, copied);
  }
  // For "Hi !(loc.Name) now" the loop appends "Hi " and the looked-up string, and " now" is
  // appended here; an unclosed reference is also copied here as written.
  result.append(text, copied, std::wstring::npos);
  return result;
}

std::wstring SplitTextStyle(const std::wstring& text, std::wstring& style) {
  style.clear();
  const bool styled = platform::StartsWith(text, L"{\\") || platform::StartsWith(text, L"{&");
  if (!styled || platform::StartsWith(text, L"{\\rtf")) return text;
  // Searching from 2 skips the opening pair, so "{\Title}Hello" gives the style "Title" and
  // returns "Hello".
  const size_t close = text.find(L'}', 2);
  if (close == std::wstring::npos) return text;
  style = text.substr(2, close - 2);
  return text.substr(close + 1);
}

std::wstring SplitStyledText(const IWixLocalizationList* table, const std::wstring& text, std::wstring& style) {
  return SplitTextStyle(ResolveLocReference(table, text), style);
}
