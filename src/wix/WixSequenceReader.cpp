#include "wix/WixSequenceReader.h"

#include "log/Log.h"
#include "wix/IWixDataManager.h"
#include "wix/WixExitOutcome.h"
#include "xml/XmlNode.h"

namespace {

// One query for every place the sequence may stand: the schema lets authors
// put it straight under the document's top element or under its UI.
constexpr wchar_t kShowPaths[] =
    L"Fragment/InstallUISequence/Show|Product/InstallUISequence/Show|Package/InstallUISequence/Show|"
    L"Fragment/UI/InstallUISequence/Show|Product/UI/InstallUISequence/Show|Package/UI/InstallUISequence/Show";

}  // namespace

int ReadExitDialogs(const CXmlNode& root, IWixDataModelForParser& model) {
  auto shows = root.SelectNodes(kShowPaths);
  if (!shows) return 0;
  int named = 0;
  for (const CXmlNode& show : *shows) {
    CXmlNode onExit = show.GetAttributeNode(L"OnExit");
    if (!onExit) continue;
    const std::wstring dialog = show.GetAttribute(L"Dialog");
    WixExitOutcome outcome = WixExitOutcome::kSuccess;
    if (!WixExitOutcomeFromOnExit(onExit.GetValue(), outcome)) {
      LogDebug(L"The exit page %s is shown OnExit=\"%s\", which the wizard has no page for; it is not used.",
               dialog.c_str(), onExit.GetValue().c_str());
      continue;
    }
    if (dialog.empty()) {
      LogDebug(L"A Show element with OnExit=\"%s\" names no dialog; it is not used.", onExit.GetValue().c_str());
      continue;
    }
    if (model.SetExitDialog(outcome, dialog)) ++named;
  }
  return named;
}
