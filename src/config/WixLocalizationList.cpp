/*
 * Stores localized texts by id, and per-control values keyed by dialog id and control id. An id
 * added with the overridable flag can be replaced once by a later text without the flag. Any other
 * duplicate is refused, a warning or debug line is logged, and the first text is kept.
 */
#include "config/WixLocalizationList.h"

#include "log/Log.h"

std::wstring CWixLocalizationList::GetLocalizedText(const std::wstring& id) const {
  auto found = texts_.find(id);
  if (found != texts_.end()) return found->second;
  LogWarning(L"The localization for the id, %s does not exist.", id.c_str());
  // A missing id returns the id itself as the text, after a warning.
  return id;
}

bool CWixLocalizationList::HasLocalization(const std::wstring& id) const { return texts_.count(id) != 0; }

bool CWixLocalizationList::AddLocalization(const std::wstring& id, const std::wstring& text) {
  return AddLocalization(id, text, false);
}

bool CWixLocalizationList::AddLocalization(const std::wstring& id, const std::wstring& text, bool overridable) {
  auto found = texts_.find(id);
  // A second overridable text never replaces an existing one, whether or not the first was
  // overridable.
  if (found != texts_.end() && overridable) {
    LogDebug(L"The overridable string %s is already defined; the text %s is kept.", id.c_str(), found->second.c_str());
    return false;
  }
  // Erasing from overridable_ both tests the mark and uses it up. After one override the id is no
  // longer overridable, so a third text for it falls into the duplicate warning below.
  if (found != texts_.end() && overridable_.erase(id) != 0) {
    LogDebug(L"The string %s overrides the library's text %s.", id.c_str(), found->second.c_str());
    found->second = text;
    return true;
  }
  if (found != texts_.end()) {
    LogWarning(L"The key %s is already available with an associated value of %s in localization list", id.c_str(),
               found->second.c_str());
    return false;
  }
  try {
    texts_.emplace(id, text);
    // Only a newly stored id is marked; if emplace throws, nothing is marked and false is
    // returned.
    if (overridable) overridable_.insert(id);
  } catch (...) {
    LogError(L"CWixLocalizationList::AddLocalization() - Unable to add the id %s.", id.c_str());
    return false;
  }
  return true;
}

bool CWixLocalizationList::FindControlOverride(const std::wstring& dialogId, const std::wstring& controlId,
                                               WixControlOverride& values) const {
  auto found = controls_.find({dialogId, controlId});
  if (found == controls_.end()) return false;
  values = found->second;
  return true;
}

bool CWixLocalizationList::AddControlOverride(const std::wstring& dialogId, const std::wstring& controlId,
                                              const WixControlOverride& values) {
  // As with texts, a repeated dialog and control pair keeps the first values and returns false.
  if (controls_.count({dialogId, controlId}) != 0) {
    LogWarning(L"The control %s of the dialog %s already has localized values; the first ones are kept.",
               controlId.c_str(), dialogId.c_str());
    return false;
  }
  try {
    controls_.emplace(std::make_pair(dialogId, controlId), values);
  } catch (...) {
    LogError(L"CWixLocalizationList::AddControlOverride() - Unable to add the control %s.", controlId.c_str());
    return false;
  }
  return true;
}

void CWixLocalizationList::Clear() {
  texts_.clear();
  overridable_.clear();
  controls_.clear();
  sourceFiles_.clear();
  missing_.clear();
}
