#pragma once
// Test tables over the standard WiX UI sets of both libraries (v3 and the
// current schema, support/WixSetBundle.h): one row per case of a test and
// library that has the case's set, v3 rows first. A case names its set
// (`set`: "Mondo") and itself (`label`: "MondoTypical"), and may keep to the
// v3 library (`in`); ctest shows a row as "<library>_<label>"
// ("v4_MondoTypical"). A case whose set only one library has
// (InstallDir_ExtendedPathValidation) makes one row.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/StringUtil.h"
#include "support/WixSetBundle.h"

namespace testsupport {

// The libraries a case runs in. A slow case whose current-library row would
// show nothing the table's other current-library rows do not (the same pages
// read the same way, on another set) keeps to v3, where it began.
enum class InLibraries { Both, V3Only };

template <typename Case>
struct WixSetRow {
  const WixUiSet* set;
  Case c;
};

template <typename Case>
std::vector<WixSetRow<Case>> AcrossLibraries(const std::vector<Case>& cases) {
  std::vector<WixSetRow<Case>> rows;
  for (WixUiLibrary library : WixUiLibraries()) {
    for (const Case& c : cases) {
      if (c.in == InLibraries::V3Only && library != WixUiLibrary::Wix3) continue;
      if (const WixUiSet* set = FindWixUiSet(library, c.set)) rows.push_back({set, c});
    }
  }
  return rows;
}

// The case of a test over every set of both libraries: the set itself.
struct WholeSetCase {
  const char* label;
  const char* set;
  InLibraries in = InLibraries::Both;
};
inline std::vector<WixSetRow<WholeSetCase>> EveryWixSet() {
  std::vector<WixSetRow<WholeSetCase>> rows;
  for (const WixUiSet& set : AllWixUiSets()) rows.push_back({&set, {set.name, set.name}});
  return rows;
}

template <typename Case>
std::string WixSetRowName(const ::testing::TestParamInfo<WixSetRow<Case>>& info) {
  return std::string(WixUiLibraryLabel(info.param.set->library)) + "_" + info.param.c.label;
}

template <typename Case>
void PrintTo(const WixSetRow<Case>& row, std::ostream* os) {
  *os << WixUiLibraryLabel(row.set->library) << "_" << row.c.label;
}

// A test on one row's bundle: skipped, saying which folder it looked for,
// without the row's library; the row's product is removed before and after,
// so every row starts from a clean machine.
template <typename Case>
class WixSetTest : public ::testing::TestWithParam<WixSetRow<Case>> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_WIXUI_LIBRARY(Set().library);
    RemoveWixSetProductIfInstalled(Set().productCode);
  }
  void TearDown() override { RemoveWixSetProductIfInstalled(Set().productCode); }

  [[nodiscard]] const WixUiSet& Set() const { return *this->GetParam().set; }
  [[nodiscard]] const Case& Row() const { return this->GetParam().c; }
  // The library's string as a page shows it: without its text style,
  // [ProductName] formatted with the row's product.
  [[nodiscard]] std::wstring PageText(const wchar_t* wxlFile, const std::wstring& stringId) const {
    std::wstring text = WithoutTextStyle(WixUiLibraryString(wxlFile, stringId, Set().library));
    (void)platform::ReplaceAll(text, L"[ProductName]", WixSetProductName(Set()));
    return text;
  }
};

}  // namespace testsupport
