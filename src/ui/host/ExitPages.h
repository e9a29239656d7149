#pragma once
// Which page ends the wizard for a run's result. The bootstrapper's own names
// and those of the standard WiX sets come first; where the sources hold none
// of them, the page the sources name for that end of the sequence (a Show
// with OnExit), then the one the package's own user-interface sequence names
// (its rows -1, -2, -3). Only a dialog the sources hold can be shown.

#include <string>
#include <vector>

#include "wix/WixExitOutcome.h"

class IMSIManager;
class IWixDataManager;

namespace ui {

// The end of the sequence a run status stands for: 1 and 4 the user's exit,
// 2 a failure; 0, and 3 (a run that went on past a failed product and
// installed the rest), success.
[[nodiscard]] WixExitOutcome ExitOutcomeOfStatus(int status);

// The fixed names for the status, in the order they are looked for.
[[nodiscard]] const std::vector<const wchar_t*>& FixedExitPageNames(int status);

class CExitPages {
 public:
  // `msi` may be null (no session yet); neither is owned.
  CExitPages(const IWixDataManager& wix, const IMSIManager* msi) : wix_(wix), msi_(msi) {}

  // The page for the run status; empty when the sources hold none.
  [[nodiscard]] std::wstring PageFor(int status) const;
  // Whether the dialog is an exit page: one of the fixed names (any letter
  // case) or a page the sources or the package name for an end.
  [[nodiscard]] bool IsExitPage(const std::wstring& dialogId) const;

 private:
  [[nodiscard]] bool Holds(const std::wstring& dialogId) const;
  [[nodiscard]] std::wstring SourceNamed(WixExitOutcome outcome) const;
  [[nodiscard]] std::wstring PackageNamed(WixExitOutcome outcome) const;

  const IWixDataManager& wix_;
  const IMSIManager* msi_;
};

}  // namespace ui
