/*
 * Gives the wizard a read side (IWixDataManager) and the parser a write side
 * (IWixDataModelForParser) over the same containers, so both work on one model. Copying is deleted
 * because the object owns its dialogs and features through unique_ptr and holds its record by
 * reference.
 */
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wix/IWixDataManager.h"
#include "wix/WixDialog.h"
#include "wix/WixFeature.h"

class ISetupConfigData;

// The WiX UI model: dialogs by id, the feature tree, the names of the first
// and current dialog and the exit pages the sources name. Texts are looked
// up in the record's WiX string table.
class CWixDataManager : public IWixDataManager, public IWixDataModelForParser {
 public:
  // The record is held by reference and must outlive the manager.
  explicit CWixDataManager(ISetupConfigData& record);
  virtual ~CWixDataManager();
  CWixDataManager(const CWixDataManager&) = delete;
  CWixDataManager& operator=(const CWixDataManager&) = delete;

  // IWixDataManager
  CWixDialog* GetDialog(const std::wstring& id) const override;
  int GetDialogCount() const override { return static_cast<int>(dialogs_.size()); }
  std::vector<std::wstring> GetDialogIds() const override;
  const std::vector<std::unique_ptr<CWixFeature>>& GetFeatures() const override { return features_; }
  std::wstring GetLocalizedText(const std::wstring& id) const override;
  std::wstring GetCurrentDialogName() const override { return currentDialogName_; }
  // The name is stored as given; nothing checks that such a dialog was added.
  void SetCurrentDialogName(const std::wstring& name) override { currentDialogName_ = name; }
  std::wstring GetFirstDialogName() const override { return firstDialogName_; }
  void SetFirstDialogName(const std::wstring& name) override { firstDialogName_ = name; }
  std::wstring GetExitDialog(WixExitOutcome outcome) const override;

  // IWixDataModelForParser
  bool HasDialog(const std::wstring& id) const override { return dialogs_.count(id) != 0; }
  bool AddDialog(std::unique_ptr<CWixDialog> dialog) override;
  void AddFeature(std::unique_ptr<CWixFeature> feature) override;
  CWixFeature* FindFeature(const std::wstring& id) override;
  void AddDeferredPublish(const std::wstring& dialogId, const std::wstring& controlId, WixPublish publish,
                          int order) override;
  int AttachDeferredPublishes() override;
  bool SetExitDialog(WixExitOutcome outcome, const std::wstring& dialogId) override;
  void ForEachDialog(const std::function<void(CWixDialog&)>& visit) override;
  void Clear() override;

 private:
  // Queued publishes keep ids, not pointers, and are matched to controls only in
  // AttachDeferredPublishes.
  struct DeferredPublish {
    std::wstring dialogId;
    std::wstring controlId;
    WixPublish publish;
    int order;
  };

  void ClearDialogs();
  void ClearFeatures();

  ISetupConfigData& record_;
  // Sorted by id, which fixes the order of GetDialogIds and ForEachDialog.
  std::map<std::wstring, std::unique_ptr<CWixDialog>> dialogs_;
  std::vector<std::unique_ptr<CWixFeature>> features_;
  std::vector<DeferredPublish> deferred_;
  std::wstring currentDialogName_;
  std::wstring firstDialogName_;
  // One slot per WixExitOutcome, indexed by its value; an empty string means no page is named.
  std::array<std::wstring, kWixExitOutcomeCount> exitDialogs_;
};
