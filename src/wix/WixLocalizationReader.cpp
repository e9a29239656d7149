/*
 * Loads a language's WiX localization files into the configuration record's string table, and
 * falls back to another configured language when they yield no strings. LoadWixLocalization looks
 * up the language's setting and hands it to ReadLanguage. ReadLanguage walks the setting's file
 * list and passes each path to ReadWixLocalizationFile. That wrapper turns any exception from
 * ReadStrings into a logged false, so one bad file does not stop the rest. ReadStrings checks the
 * root element, adds each String element to the table and then reads the UI control overrides. A
 * language counts as read when the table's string count grew.
 */
#include "wix/WixLocalizationReader.h"

#include <algorithm>
#include <vector>

#include "config/ILocalizationSetting.h"
#include "config/ISetupConfigData.h"
#include "config/ISetupConfigDataForParser.h"
#include "xml/Parser.h"
#include "log/Log.h"
#include "platform/StringUtil.h"
#include "config/IWixLocalizationList.h"

namespace {
// The fallback tries this language's setting before any other configured language.
constexpr LANGID kEnglish = 1033;
}  // namespace

// Keeps references only, so both objects must outlive the reader.
CWixLocalizationReader::CWixLocalizationReader(ISetupConfigData& record, ISetupConfigDataForParser& recordForParser)
    : record_(record), recordForParser_(recordForParser) {}

bool CWixLocalizationReader::LoadWixLocalization(LANGID languageId) {
  // Only a null result matters here; the read-only face below is then asked for the settings.
  if (recordForParser_.GetOrCreateLocalizationSettings() == nullptr) {
    LogDebug(L"pLocalListForParser object is null");
    return false;
  }
  ILocalizationSetting* languages = record_.GetLocalizationSettings();
  if (languages == nullptr) {
    LogError(L"Parser Error: Localization parse failed");
    LogDebug(L"Unable to get the ILocalizationSetting object");
    return false;
  }
  ILocalizationSettingData* setting = languages->GetLanguageSetting(languageId);
  // A language missing from the settings is logged as information and counts as success with
  // nothing read. False comes only from missing settings objects.
  if (setting == nullptr) {
    LogInformation(L"The specified language, %ld, could not be found. Kindly check the setupconfig file.",
                   static_cast<long>(languageId));
    return true;
  }
  // The requested language is read without clearing the table; each fallback read clears it first,
  // so entries from an earlier attempt do not mix with the substitute's.
  if (ReadLanguage(*setting, false)) return true;
  // The pages would show string ids: another configured language is better,
  // English first.
  std::vector<ILocalizationSettingData*> others;
  // The English setting goes first among the candidates when it is configured and is not the one
  // that just failed.
  if (ILocalizationSettingData* english = languages->GetLanguageSetting(kEnglish)) {
    if (english != setting) others.push_back(english);
  }
  for (int index = 0; index < languages->GetCount(); ++index) {
    ILocalizationSettingData* other = languages->GetLanguageSettingAt(index);
    // Then every other setting in index order, skipping nulls, the failed one and any already
    // queued, so English is not tried twice. E.g. settings 1031, 1033, 1036 with 1031 failing give
    // candidates 1033, then 1036.
    if (other != nullptr && other != setting && std::find(others.begin(), others.end(), other) == others.end()) {
      others.push_back(other);
    }
  }
  for (ILocalizationSettingData* other : others) {
    // The first candidate whose files add strings wins; a non-empty name is appended in
    // parentheses to the error.
    if (ReadLanguage(*other, true)) {
      const std::wstring name = other->GetName().empty() ? std::wstring() : L" (" + other->GetName() + L")";
      LogError(L"The localization files of language %u have no readable strings; the texts of language %u%s are "
               L"shown instead.",
               static_cast<unsigned>(languageId), static_cast<unsigned>(other->GetLanguageId()), name.c_str());
      return true;
    }
  }
  // The call still returns true when every language fails; the outcome is only logged.
  LogError(L"No language of the bundle has readable localization strings; the pages show string ids.");
  return true;
}

// Compares the table's string count before and after reading, so only newly added strings count as
// success. The file names, joined with commas, are recorded on the table as its source files, or
// "(none)".
bool CWixLocalizationReader::ReadLanguage(ILocalizationSettingData& setting, bool clearFirst) {
  IWixLocalizationListForParser* table = recordForParser_.GetOrCreateWixLocalizationList();
  if (table != nullptr && clearFirst) table->Clear();
  const IWixLocalizationList* strings = record_.GetWixLocalizationList();
  // Without a table the count starts at 0, and the check after reading fails too, so a language
  // that lists files then returns false.
  const int countBefore = strings != nullptr ? strings->GetCount() : 0;
  const std::wstring folder = record_.GetSetupFolder();
  std::wstring files;
  (void)setting.ResetIteration();
  std::wstring fileName;
  while (setting.GetNextLocalizationFile(fileName)) {
    // One unreadable file only loses its own strings; it has logged why.
    (void)ReadWixLocalizationFile(folder + fileName);
    // E.g. files a.wxl then b.wxl give "a.wxl, b.wxl".
    files += (files.empty() ? L"" : L", ") + fileName;
  }
  if (table != nullptr) table->SetSourceFiles(files.empty() ? L"(none)" : files);
  // A language that lists no files is read as it stands.
  if (files.empty()) return true;
  // Only strings added during this call count: a table that already held 10 strings and still
  // holds 10 means failure.
  if (strings != nullptr && strings->GetCount() > countBefore) return true;
  LogError(L"The localization files %s of language %u hold no readable strings.", files.c_str(),
           static_cast<unsigned>(setting.GetLanguageId()));
  return false;
}

bool CWixLocalizationReader::ReadWixLocalizationFile(const std::wstring& filePath) {
  // Catches every exception from loading or reading, so a caller walking several files goes on to
  // the next; the error names the file.
  try {
    return ReadStrings(filePath);
  } catch (...) {
    LogError(L"Error in parsing the localization files, %s", filePath.c_str());
    return false;
  }
}

// Returns false before touching the table when the file does not load, is not a WiX localization
// or yields no String node set. Past those checks it returns true even when no String element was
// found.
bool CWixLocalizationReader::ReadStrings(const std::wstring& filePath) {
  CXmlNode root;
  std::wstring errorText;
  if (!CParser::LoadXmlFile(filePath, root, errorText)) {
    LogError(L"Error in loading the xml file,%s.", filePath.c_str());
    if (!errorText.empty()) LogDebug(errorText);
    return false;
  }
  if (!IsWixLocalizationRoot(root, filePath)) return false;
  IWixLocalizationListForParser* table = recordForParser_.GetOrCreateWixLocalizationList();
  if (table == nullptr) {
    LogError(L"Error in parsing the localization files, %s", filePath.c_str());
    return false;
  }
  auto strings = root.SelectNodes(L"String");
  if (!strings) {
    LogError(L"Error in parsing the localization files, %s", filePath.c_str());
    return false;
  }
  const std::wstring folder = record_.GetSetupFolder();
  // Each String gives its Id, its text and an overridable flag that is true only for the exact
  // attribute value "yes".
  for (const CXmlNode& element : *strings) {
    // The current schema keeps the text in Value; the older one in the content.
    CXmlNode value = element.GetAttributeNode(L"Value");
    // A Value attribute wins whenever it is present, even when empty; only its absence falls back
    // to the content. Every "[CurrentDir]" in the text then becomes the setup folder.
    std::wstring text = value ? value.GetValue() : element.GetText();
    (void)platform::ReplaceAll(text, L"[CurrentDir]", folder);
    (void)table->AddLocalization(element.GetAttribute(L"Id"), text, element.GetAttribute(L"Overridable") == L"yes");
  }
  // Overrides are read from the same root after all strings are added.
  ReadControlOverrides(root, *table);
  return true;
}

// Accepts only a root named WixLocalization whose namespace URI equals one of the listed entries;
// the empty entry admits a root with no namespace.
bool CWixLocalizationReader::IsWixLocalizationRoot(const CXmlNode& root, const std::wstring& filePath) {
  static const wchar_t* const kNamespaces[] = {L"http://schemas.microsoft.com/wix/2006/localization",
                                               L"http://wixtoolset.org/schemas/v4/wxl", L""};
  const std::wstring uri = root.GetNamespaceUri();
  const std::wstring name = root.GetBaseName();
  if (name == L"WixLocalization") {
    for (const wchar_t* known : kNamespaces) {
      if (uri == known) return true;
    }
  }
  // A file of another kind (a WiX source, another vendor's strings) would
  // otherwise load as a table without strings: every page would show raw ids.
  LogError(L"The localization file %s is not a WiX localization: its root element is %s in the namespace \"%s\"; it is "
           L"not read.",
           filePath.c_str(), name.c_str(), uri.c_str());
  return false;
}

// Each UI element must name both a Dialog and a Control, or it is skipped with a warning. X, Y,
// Width and Height are set only when the attribute exists, converted by platform::ToInt.
void CWixLocalizationReader::ReadControlOverrides(const CXmlNode& root, IWixLocalizationListForParser& table) {
  auto controls = root.SelectNodes(L"UI");
  if (!controls) return;
  for (const CXmlNode& element : *controls) {
    const std::wstring dialogId = element.GetAttribute(L"Dialog");
    const std::wstring controlId = element.GetAttribute(L"Control");
    if (dialogId.empty() || controlId.empty()) {
      LogWarning(L"A UI element of the localization names no dialog or no control; it is ignored.");
      continue;
    }
    WixControlOverride values;
    auto number = [&element](const wchar_t* name, std::optional<int>& out) {
      if (CXmlNode attribute = element.GetAttributeNode(name)) out = platform::ToInt(attribute.GetValue());
    };
    number(L"X", values.x);
    number(L"Y", values.y);
    number(L"Width", values.width);
    number(L"Height", values.height);
    // The text is the element's content (an attribute in older localizations).
    if (CXmlNode attribute = element.GetAttributeNode(L"Text")) values.text = attribute.GetValue();
    // Non-empty content overrides a Text attribute, so an element with both keeps its content;
    // with neither, the text keeps its default.
    const std::wstring content = element.GetText();
    if (!content.empty()) values.text = content;
    (void)table.AddControlOverride(dialogId, controlId, values);
  }
}
