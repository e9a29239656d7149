/*
 * Holds the localization table for the WiX UI. One object is both the read face used while dialogs
 * are shown and the write face the parser fills. It keeps texts by id, the overridable marks,
 * control values, the source file names and the ids already reported missing. Copying is deleted,
 * so both faces refer to the one table.
 */
#pragma once

#include <map>
#include <set>
#include <utility>
#include <string>

#include "config/IWixLocalizationList.h"

class CWixLocalizationList : public IWixLocalizationList, public IWixLocalizationListForParser {
 public:
  CWixLocalizationList() = default;
  virtual ~CWixLocalizationList() = default;
  CWixLocalizationList(const CWixLocalizationList&) = delete;
  CWixLocalizationList& operator=(const CWixLocalizationList&) = delete;

  // IWixLocalizationList
  std::wstring GetLocalizedText(const std::wstring& id) const override;
  bool HasLocalization(const std::wstring& id) const override;
  int GetCount() const override { return static_cast<int>(texts_.size()); }
  bool FindControlOverride(const std::wstring& dialogId, const std::wstring& controlId,
                           WixControlOverride& values) const override;
  // Returns true only the first time an id is noted, so each missing id can be reported once. It
  // can be const because missing_ is mutable.
  bool NoteMissing(const std::wstring& id) const override { return missing_.insert(id).second; }
  // An empty source file list reads as "(none)".
  std::wstring GetSourceFiles() const override { return sourceFiles_.empty() ? L"(none)" : sourceFiles_; }

  // IWixLocalizationListForParser
  bool AddLocalization(const std::wstring& id, const std::wstring& text) override;
  bool AddLocalization(const std::wstring& id, const std::wstring& text, bool overridable) override;
  bool AddControlOverride(const std::wstring& dialogId, const std::wstring& controlId,
                          const WixControlOverride& values) override;
  void Clear() override;
  void SetSourceFiles(const std::wstring& files) override { sourceFiles_ = files; }

 private:
  // An ordered map keyed by id. GetCount is its size, so overrides and refused duplicates do not
  // raise the count.
  std::map<std::wstring, std::wstring> texts_;
  // Ids whose text a library marked overridable and nobody has overridden yet.
  std::set<std::wstring> overridable_;
  // Dialog id, control id -> the control's localized values.
  std::map<std::pair<std::wstring, std::wstring>, WixControlOverride> controls_;
  std::wstring sourceFiles_;
  // Ids asked for but not in the table, each reported once.
  mutable std::set<std::wstring> missing_;
};
