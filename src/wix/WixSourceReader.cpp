/*
 * Reads WiX UI sources into the wizard's model in two phases. ParseWixFile runs once per file: it
 * preprocesses and loads the XML, checks the root, and reads variables, binaries, dialogs, lists,
 * features and exit pages from the file's sections. It adds what it can at once and keeps in
 * members whatever depends on other files: publishes with their UI id, lists by property, binaries
 * and control texts that still hold WiX variables, and the UI and set ids used to pick platform
 * variants. CompleteParse, called after the last file, applies that kept state to the model and
 * clears it.
 */
#include "wix/WixSourceReader.h"

#include <set>

#include "config/IIconList.h"
#include "config/ISetupConfigData.h"
#include "config/ISetupConfigDataForParser.h"
#include "xml/Parser.h"
#include "log/Log.h"
#include "platform/StringUtil.h"
#include "wix/IWixDataManager.h"
#include "wix/IWixRectConverter.h"
#include "wix/LocReference.h"
#include "wix/WixControlReader.h"
#include "wix/WixDialog.h"
#include "wix/WixFeature.h"
#include "wix/WixPreprocessor.h"
#include "config/WixFileContainer.h"
#include "wix/WixSequenceReader.h"
#include "wix/WixSourceFiles.h"

namespace {

// One Dialog attribute mapped to one bit of the dialog's attribute word.
struct DialogFlag {
  const wchar_t* name;
  int bit;
  bool clears;  // "yes" switches a default-on bit off
};

// Three entries clear their bit on "yes" (Hidden, Modeless and NoMinimize); every other entry sets
// its bit.
constexpr DialogFlag kDialogFlags[] = {
    {L"KeepModeless", wixbits::kDialogKeepModeless, false},
    {L"ErrorDialog", wixbits::kDialogError, false},
    {L"CustomPalette", wixbits::kDialogUseCustomPalette, false},
    {L"Hidden", wixbits::kDialogVisible, true},
    {L"LeftScroll", wixbits::kDialogLeftScroll, false},
    {L"Modeless", wixbits::kDialogModal, true},
    {L"NoMinimize", wixbits::kDialogMinimize, true},
    {L"RightAligned", wixbits::kDialogRightAligned, false},
    {L"RightToLeft", wixbits::kDialogRightToLeft, false},
    {L"SystemModal", wixbits::kDialogSysModal, false},
    {L"TrackDiskSpace", wixbits::kDialogTrackDiskSpace, false},
};

// A source is read only when its root element is in one of the first two namespaces; the third
// marks the UI extension's WixUI element.
constexpr wchar_t kWixV3Namespace[] = L"http://schemas.microsoft.com/wix/2006/wi";
constexpr wchar_t kWixCurrentNamespace[] = L"http://wixtoolset.org/schemas/v4/wxs";
constexpr wchar_t kWixUiExtensionNamespace[] = L"http://wixtoolset.org/schemas/v4/wxs/ui";

// The per-platform variants a set's <?foreach WIXUIARCH?> writes ("WixUI_InstallDir_X64").
constexpr const wchar_t* kArchitectureSuffixes[] = {L"_X86", L"_X64", L"_A64"};

// The current schema lets an id carry its access ("file WixUI_InstallDir")
// and a WixVariable its override rule ("virtual X", "override X").
std::wstring SplitIdModifier(const std::wstring& id, std::wstring& modifier) {
  static const wchar_t* const kModifiers[] = {L"public", L"internal", L"protected", L"private",
                                              L"file",   L"virtual",  L"override"};
  modifier.clear();
  const size_t blank = id.find(L' ');
  if (blank == std::wstring::npos) return id;
  const std::wstring head = id.substr(0, blank);
  // Only the first blank-separated word is compared, exactly and with case: "file WixUI_X" gives
  // "WixUI_X" with modifier "file", while "My Id" and "File X" stay whole.
  for (const wchar_t* known : kModifiers) {
    if (head == known) {
      modifier = head;
      const size_t start = id.find_first_not_of(L' ', blank);
      // Blanks after the modifier are skipped. An id of only "file " gives an empty id, which
      // ReadWixVariables skips and ParseDialog rejects.
      return start == std::wstring::npos ? std::wstring() : id.substr(start);
    }
  }
  return id;
}

std::wstring WithoutIdModifier(const std::wstring& id) {
  std::wstring modifier;
  return SplitIdModifier(id, modifier);
}

// "WixUI_InstallDir_X64" -> "WixUI_InstallDir" with "_X64"; other ids stay whole.
std::wstring SplitArchitecture(const std::wstring& uiId, std::wstring& suffix) {
  suffix.clear();
  for (const wchar_t* known : kArchitectureSuffixes) {
    // Every suffix is four characters and the id must be longer, so "_X64" alone stays whole; the
    // match keeps case, so "_x64" is not a variant.
    if (uiId.size() > 4 && uiId.compare(uiId.size() - 4, 4, known) == 0) {
      suffix = known;
      return uiId.substr(0, uiId.size() - 4);
    }
  }
  return uiId;
}

// Where UI, features and variables are authored: under the document's
// Fragments, Products, Packages and Modules, or straight under an Include.
std::vector<CXmlNode> Sections(const CXmlNode& root) {
  std::vector<CXmlNode> sections;
  // An Include root is itself a section and its matching children count too. For a Wix root only
  // its direct Fragment, Product, Package and Module children count.
  if (root.GetBaseName() == L"Include") sections.push_back(root);
  auto children = root.SelectNodes(L"*");
  if (!children) return sections;
  for (const CXmlNode& child : *children) {
    const std::wstring name = child.GetBaseName();
    if (name == L"Fragment" || name == L"Product" || name == L"Package" || name == L"Module") sections.push_back(child);
  }
  return sections;
}

int ApplyDialogFlag(int word, const std::wstring& name, const std::wstring& value) {
  // Only the exact value "yes" changes the word; "no", any other value and unknown attribute names
  // leave the defaults.
  if (value != L"yes") return word;
  for (const DialogFlag& flag : kDialogFlags) {
    if (name == flag.name) return flag.clears ? (word & ~flag.bit) : (word | flag.bit);
  }
  return word;
}

}  // namespace

CWixSourceReader::CWixSourceReader(ISetupConfigData& record, ISetupConfigDataForParser& recordForParser,
                                   IWixDataModelForParser& model, const IWixRectConverter& converter)
    : record_(record),
      recordForParser_(recordForParser),
      model_(model),
      converter_(converter),
      binaryPath_(recordForParser.GetRCBinaryPath()) {}

int CWixSourceReader::ParseWixFile(const std::wstring& path) {
  LogDebug(L"Parsing of the Wix File %s Started...", path.c_str());
  // The WiX compiler preprocesses a source before reading it; so does the wizard.
  std::wstring text;
  if (!CWixPreprocessor(PreprocessorSettings()).PreprocessFile(path, text)) {
    LogError(L"CWixSourceReader::ParseWixFile() - The Wix file %s could not be preprocessed.", path.c_str());
    return 0;
  }
  CXmlNode root;
  std::wstring errorText;
  if (!CParser::LoadXmlText(text, path, root, errorText)) {
    LogError(errorText.empty() ? platform::Format(L"The Wix file %s has no root element.", path.c_str()) : errorText);
    return 0;
  }
  // Queries the parser cannot answer by walking children cost it a compile
  // each: they run only for files that can hold what they look for.
  DocumentHints hints;
  // The hints come from the preprocessed text before it is emptied. A stray match only costs a
  // query, while a text with none of these markers skips the list and exit-page reads.
  hints.mayHaveLists = text.find(L"<RadioButtonGroup") != std::wstring::npos ||
                       text.find(L"<ComboBox") != std::wstring::npos || text.find(L"<ListBox") != std::wstring::npos;
  hints.mayHaveExitPages = text.find(L"OnExit") != std::wstring::npos;
  text.clear();
  // The root is checked after loading, so a well-formed file of another kind is rejected with its
  // namespace named.
  if (!IsWixSourceRoot(root, path)) return 0;
  // Any exception while the document is read fails the file with a logged error instead of leaving
  // this method.
  try {
    if (ParseDocument(root, path, hints) == 0) return 0;
  } catch (...) {
    LogError(L"CWixSourceReader::ParseWixFile() - Exception while reading the Wix file %s.", path.c_str());
    return 0;
  }
  LogDebug(L"Parsing of the  Wix File %s completed Successfully.", path.c_str());
  return 1;
}

bool CWixSourceReader::IsWixSourceRoot(const CXmlNode& root, const std::wstring& path) {
  const std::wstring uri = root.GetNamespaceUri();
  const std::wstring name = root.GetBaseName();
  if ((uri == kWixV3Namespace || uri == kWixCurrentNamespace) && (name == L"Wix" || name == L"Include")) return true;
  // Read as if it were WiX, a file of another kind gives pages without texts
  // or conditions that are never met.
  LogError(L"CWixSourceReader::ParseWixFile() - The Wix file %s is not a WiX source: its root element %s is in the "
           L"namespace \"%s\", not in %s (WiX v3) or %s (the current WiX schema); it is not read.",
           path.c_str(), name.c_str(), uri.c_str(), kWixV3Namespace, kWixCurrentNamespace);
  return false;
}

WixPreprocessorSettings CWixSourceReader::PreprocessorSettings() const {
  WixPreprocessorSettings settings;
  // The bundle's binary folder, as the WiX build of its sources would pass it;
  // the author's own defines come after it and may replace it.
  settings.defines.emplace_back(L"RC_BinaryPath", binaryPath_);
  if (const CWixFileContainer* files = recordForParser_.GetWixFileContainer()) {
    for (const auto& define : files->GetDefines()) settings.defines.push_back(define);
  }
  // Only "x64" selects x64; every other platform, arm64 included, is preprocessed as x86.
  settings.buildArch = record_.GetPlatform() == L"x64" ? L"x64" : L"x86";
  return settings;
}

int CWixSourceReader::ParseDocument(const CXmlNode& root, const std::wstring& path, const DocumentHints& hints) {
  IIconListForParser* icons = recordForParser_.GetOrCreateIconList();
  if (icons == nullptr) {
    LogError(L"Unable to create the icon list object.");
    return 0;
  }
  const std::vector<CXmlNode> sections = Sections(root);
  // The WixVariables of every section are gathered before any binary or UI of the document is
  // read.
  for (const CXmlNode& section : sections) ReadWixVariables(section);
  for (const CXmlNode& section : sections) {
    if (!ParseBinaries(section, *icons, path)) return 0;
    ReadSetReferences(section);
    auto uis = section.SelectNodes(L"UI");
    // A null UI list aborts the whole document, just as a failed ParseBinaries or ParseUi does.
    if (!uis) return 0;
    for (const CXmlNode& ui : *uis) {
      if (!ParseUi(ui, *icons, path)) return 0;
    }
  }
  // Lists are read once for the whole document, after its UIs. They are only collected here and
  // are attached to controls in CompleteParse.
  if (hints.mayHaveLists) ReadLists(root);
  for (const CXmlNode& section : sections) {
    auto features = section.SelectNodes(L"Feature|FeatureGroup/Feature");
    if (!features) return 0;
    for (const CXmlNode& feature : *features) model_.AddFeature(ParseFeature(feature));
    // A section's FeatureRefs run after its Features, so a parent defined in the same section, an
    // earlier section or an earlier file is found.
    ParseFeatureRefs(section);
  }
  if (hints.mayHaveExitPages) (void)ReadExitDialogs(root, model_);
  return 1;
}

bool CWixSourceReader::ParseUi(const CXmlNode& ui, IIconListForParser& icons, const std::wstring& path) {
  const std::wstring uiId = WithoutIdModifier(ui.GetAttribute(L"Id"));
  std::wstring suffix;
  (void)SplitArchitecture(uiId, suffix);
  // Only ids without an architecture suffix are recorded; IsUiInUse uses them to pick the set when
  // no WixUI reference names one.
  if (!uiId.empty() && suffix.empty()) plainUiIds_.insert(uiId);
  if (!ParseBinaries(ui, icons, path)) return false;
  auto dialogs = ui.SelectNodes(L"Dialog");
  if (!dialogs) return false;
  for (const CXmlNode& dialog : *dialogs) {
    if (!ParseDialog(dialog, path)) return false;
  }
  // Publishes are kept with their UI id so that CompleteParse can drop those of UIs for another
  // platform or set.
  ParseDeferredPublishes(ui, uiId);
  return true;
}

void CWixSourceReader::ReadSetReferences(const CXmlNode& section) {
  // <ui:WixUI Id="WixUI_InstallDir" ExtendedPathValidation="yes"/> picks the
  // set's per-platform fragment, as the WiX UI extension does when it links.
  auto children = section.SelectNodes(L"*");
  if (!children) return;
  for (const CXmlNode& child : *children) {
    if (child.GetBaseName() != L"WixUI" || child.GetNamespaceUri() != kWixUiExtensionNamespace) continue;
    std::wstring id = child.GetAttribute(L"Id");
    if (id.empty()) continue;
    // "WixUI_InstallDir" with ExtendedPathValidation="yes" becomes
    // "WixUI_InstallDir_ExtendedPathValidation", the family of that set's _X64 and _X86 UIs.
    if (child.GetAttribute(L"ExtendedPathValidation") == L"yes") id += L"_ExtendedPathValidation";
    LogDebug(L"The WiX sources use the dialog set %s.", id.c_str());
    setReferences_.insert(id);
  }
}

void CWixSourceReader::ReadLists(const CXmlNode& root) {
  // Lists may be authored beside their dialog, under another UI element or
  // inside their Control; one query finds them wherever they are.
  auto lists = root.SelectNodes(L"//RadioButtonGroup|//ComboBox|//ListBox");
  if (!lists || lists->empty()) return;
  CWixControlReader reader(record_.GetWixLocalizationList(), converter_);
  for (const CXmlNode& list : *lists) {
    const std::wstring property = list.GetAttribute(L"Property");
    if (property.empty()) continue;
    const std::wstring kind = list.GetBaseName();
    if (kind == L"RadioButtonGroup") {
      // Items for one property are appended across elements and files and never replaced; radio
      // buttons, combo items and list-box items are kept in separate maps.
      std::vector<WixRadioButton>& target = radioGroups_[property];
      for (WixRadioButton& button : reader.ReadRadioButtons(list)) target.push_back(std::move(button));
    } else {
      std::vector<WixListItem>& target = (kind == L"ComboBox" ? comboLists_ : listBoxLists_)[property];
      for (WixListItem& item : reader.ReadListItems(list)) target.push_back(std::move(item));
    }
  }
}

void CWixSourceReader::ParseFeatureRefs(const CXmlNode& section) {
  // Features added under a reference to a parent defined elsewhere.
  auto references = section.SelectNodes(L"FeatureRef");
  if (!references) return;
  for (const CXmlNode& reference : *references) {
    const std::wstring parentId = reference.GetAttribute(L"Id");
    auto children = reference.SelectNodes(L"Feature");
    if (!children) continue;
    // The parent is looked up once per FeatureRef in the model as it stands; when it is missing,
    // each child goes to the top level with a warning.
    CWixFeature* parent = model_.FindFeature(parentId);
    for (const CXmlNode& child : *children) {
      std::unique_ptr<CWixFeature> feature = ParseFeature(child);
      if (parent != nullptr) {
        parent->AddChild(std::move(feature));
        continue;
      }
      // An orphan is still a feature of the package: the user sees it.
      LogWarning(L"The feature %s names the parent feature %s, which is not defined; it is shown at the top level.",
                 feature->GetId().c_str(), parentId.c_str());
      model_.AddFeature(std::move(feature));
    }
  }
}

void CWixSourceReader::ReadWixVariables(const CXmlNode& section) {
  auto variables = section.SelectNodes(L"WixVariable");
  if (!variables) return;
  for (const CXmlNode& variable : *variables) {
    std::wstring modifier;
    const std::wstring id = SplitIdModifier(variable.GetAttribute(L"Id"), modifier);
    if (id.empty()) continue;
    // "virtual X" is the current schema's Overridable="yes"; "override X" replaces it.
    const bool overridable = modifier == L"virtual" || variable.GetAttribute(L"Overridable") == L"yes";
    (void)variables_.Add(id, variable.GetAttribute(L"Value"), overridable);
  }
}

// Binaries lie under UI in most sources, but the library's Common.wxs keeps
// them straight under its Fragment.
bool CWixSourceReader::ParseBinaries(const CXmlNode& parent, IIconListForParser& icons, const std::wstring& path) {
  auto binaries = parent.SelectNodes(L"Binary");
  if (!binaries) return false;
  for (const CXmlNode& binary : *binaries) {
    const std::wstring id = WithoutIdModifier(binary.GetAttribute(L"Id"));
    std::wstring source = binary.GetAttribute(L"SourceFile");
    if (source.empty()) {
      LogDebug(L"CWixSourceReader::ParseBinaries() - The binary %s has no SourceFile and is not added.", id.c_str());
      continue;
    }
    (void)platform::ReplaceAll(source, L"$(var.RC_BinaryPath)", binaryPath_);
    // Preprocessor variables come before WiX variables, as in WiX: a default
    // "!(wix.X=$(var.y))" already names the library's file.
    source = ResolveLibraryFileVariables(source, path);
    // A source that still holds a WiX variable waits for BindWixVariables, because variables_
    // keeps gathering WixVariables from every file read until CompleteParse.
    if (HasWixVariable(source)) {
      pendingBinaries_.push_back(PendingBinary{id, source});
    } else {
      AddBinary(icons, id, source);
    }
  }
  return true;
}

void CWixSourceReader::AddBinary(IIconListForParser& icons, const std::wstring& id, const std::wstring& source) {
  // This check runs after every substitution, so a path still naming an unknown $(...) or !(...)
  // never reaches the icon list.
  if (HoldsUnboundVariable(source)) {
    LogWarning(L"The binary %s names %s, which holds a variable the bundle cannot know; it is not added.", id.c_str(),
               source.c_str());
    return;
  }
  (void)icons.AddImage(id, source);
}

void CWixSourceReader::LoadSourceTexts(CWixDialog& dialog, const std::wstring& path) const {
  for (const auto& control : dialog.GetControls()) {
    if (control->GetTextSourceFile().empty()) continue;
    control->SetTextSourceFile(ResolveLibraryFileVariables(control->GetTextSourceFile(), path));
    // A path that still holds a WiX variable is read later, in BindWixVariables, once all
    // variables are known.
    if (!HasWixVariable(control->GetTextSourceFile())) LoadSourceText(*control);
  }
}

// A relative source file lies in the setup folder, as the relative paths of
// the binaries do. The text keeps no text style: rich text begins "{\rtf".
void CWixSourceReader::LoadSourceText(CWixControl& control) const {
  std::wstring file = control.GetTextSourceFile();
  if (HoldsUnboundVariable(file)) {
    LogWarning(L"The text of the control %s names %s, which holds a variable the bundle cannot know.",
               control.GetId().c_str(), file.c_str());
    return;
  }
  if (!IsAbsoluteFilePath(file)) file = record_.GetSetupFolder() + file;
  std::wstring text;
  // When the read fails, the control keeps the text it had.
  if (!ReadEightBitTextFile(file, text)) {
    LogWarning(L"The text of the control %s could not be read from %s; it stays empty.", control.GetId().c_str(),
               file.c_str());
    return;
  }
  control.SetText(text, std::wstring());
}

bool CWixSourceReader::ParseDialog(const CXmlNode& element, const std::wstring& path) {
  const std::wstring id = WithoutIdModifier(element.GetAttribute(L"Id"));
  // A dialog without an Id fails the whole document. A duplicate id instead keeps the first dialog
  // read and lets parsing go on.
  if (id.empty()) {
    LogError(L"CWixSourceReader::ParseDialog() - A dialog without an Id in the Wix file %s.", path.c_str());
    return false;
  }
  if (model_.HasDialog(id)) {
    LogDebug(L"Dialog id %s already parsed and it is in the dialog list", id.c_str());
    return true;
  }
  const IWixLocalizationList* strings = record_.GetWixLocalizationList();
  auto dialog = std::make_unique<CWixDialog>(id);
  int width = 0, height = 0;
  // The word starts from the dialog's own default bits, which ApplyDialogFlag then sets or clears
  // one attribute at a time.
  int word = dialog->GetAttributes();
  if (auto attributes = element.GetAttributes()) {
    for (const CXmlNode& attribute : *attributes) {
      const std::wstring name = attribute.GetName();
      if (name == L"Title") {
        dialog->SetTitle(ResolveLocReference(strings, attribute.GetValue()));
      } else if (name == L"Width") {
        width = platform::ToInt(attribute.GetValue());
      } else if (name == L"Height") {
        height = platform::ToInt(attribute.GetValue());
      } else {
        // Every attribute other than Title, Width and Height goes through ApplyDialogFlag, so Id
        // and unknown names change nothing.
        word = ApplyDialogFlag(word, name, attribute.GetValue());
      }
    }
  }
  dialog->SetAttributes(word);
  // The rectangle starts at 0,0, and a missing Width or Height leaves that side 0.
  dialog->SetRect(converter_.ToDialogUnits(RECT{0, 0, width, height}));
  auto controls = element.SelectNodes(L"Control");
  if (!controls) {
    LogError(L"ParseControls method failed for the dialog %s.", id.c_str());
    return false;
  }
  CWixControlReader reader(strings, converter_);
  for (const CXmlNode& controlElement : *controls) {
    std::unique_ptr<CWixControl> control;
    // A skipped control is dropped silently; a failed one fails the dialog and, through ParseUi,
    // the document.
    switch (reader.ReadControl(controlElement, id, control)) {
      case CWixControlReader::Result::kRead:
        dialog->AddControl(std::move(control));
        break;
      case CWixControlReader::Result::kSkipped:
        break;
      case CWixControlReader::Result::kFailed:
        LogError(L"ParseControls method failed for the dialog %s.", id.c_str());
        return false;
    }
  }
  LoadSourceTexts(*dialog, path);
  return model_.AddDialog(std::move(dialog));
}

void CWixSourceReader::ParseDeferredPublishes(const CXmlNode& ui, const std::wstring& uiId) {
  auto publishes = ui.SelectNodes(L"Publish");
  if (!publishes) return;
  for (const CXmlNode& element : *publishes) {
    const std::wstring dialogId = element.GetAttribute(L"Dialog");
    const std::wstring controlId = element.GetAttribute(L"Control");
    // A Publish needs both Dialog and Control to find its target, and one missing either is
    // dropped.
    if (dialogId.empty() || controlId.empty()) continue;
    CXmlNode order = element.GetAttributeNode(L"Order");
    // An absent Order defaults to 1.
    pendingPublishes_.push_back(PendingPublish{uiId, dialogId, controlId, CWixControlReader::ReadPublish(element),
                                               order ? platform::ToInt(order.GetValue()) : 1});
  }
}

bool CWixSourceReader::IsUiInUse(const std::wstring& uiId) const {
  std::wstring suffix;
  const std::wstring family = SplitArchitecture(uiId, suffix);
  // An id without a suffix is always in use. For an x64 package, "WixUI_InstallDir_X64" is in use
  // when a WixUI reference names "WixUI_InstallDir", or, with no reference, when a
  // "WixUI_InstallDir" UI was read; "..._X86" is not, and "..._A64" is never in use.
  if (suffix.empty()) return true;
  // The package's platform picks one of a set's per-platform variants; which
  // set is the one a <ui:WixUI> reference names, or without one the set
  // whose own UI element the sources define ("WixUI_InstallDir", not the
  // "..._ExtendedPathValidation" variant beside it).
  const std::wstring wanted = record_.GetPlatform() == L"x64" ? L"_X64" : L"_X86";
  if (suffix != wanted) return false;
  // Once any WixUI reference has been read, only referenced sets count, even if other plain UIs
  // were defined.
  if (!setReferences_.empty()) return setReferences_.count(family) != 0;
  return plainUiIds_.count(family) != 0;
}

void CWixSourceReader::AttachLists() {
  if (radioGroups_.empty() && comboLists_.empty() && listBoxLists_.empty()) return;
  model_.ForEachDialog([this](CWixDialog& dialog) {
    for (const auto& control : dialog.GetControls()) {
      const std::wstring& property = control->GetProperty();
      if (property.empty()) continue;
      const int type = control->GetType();
      // Only controls without lists of their own receive the collected ones, so a control that
      // already has items keeps them; the match is by Property.
      if (type == kWixRadioButtonGroup && control->GetRadioButtons().empty()) {
        auto found = radioGroups_.find(property);
        if (found != radioGroups_.end()) {
          for (const WixRadioButton& button : found->second) control->AddRadioButton(button);
        }
      } else if ((type == kWixComboBox || type == kWixListBox) && control->GetItems().empty()) {
        const auto& lists = type == kWixComboBox ? comboLists_ : listBoxLists_;
        auto found = lists.find(property);
        if (found != lists.end()) {
          for (const WixListItem& item : found->second) control->AddItem(item);
        }
      }
    }
  });
}

int CWixSourceReader::CompleteParse() {
  std::set<std::wstring> skipped;
  for (PendingPublish& pending : pendingPublishes_) {
    if (!IsUiInUse(pending.uiId)) {
      // The skipped set makes each unused UI log once, however many publishes it has.
      if (skipped.insert(pending.uiId).second) {
        LogDebug(L"The UI %s is for another platform or dialog set; its control events are not used.",
                 pending.uiId.c_str());
      }
      continue;
    }
    model_.AddDeferredPublish(pending.dialogId, pending.controlId, std::move(pending.publish), pending.order);
  }
  // All pending publishes are handed to the model before it attaches them, and the count the model
  // attached is what CompleteParse returns.
  const int attached = model_.AttachDeferredPublishes();
  AttachLists();
  BindWixVariables();
  // Every kept member is cleared, so the next group of files starts with no variables, set
  // references, UI ids or lists left from this one.
  variables_.Clear();
  pendingBinaries_.clear();
  pendingPublishes_.clear();
  plainUiIds_.clear();
  setReferences_.clear();
  radioGroups_.clear();
  comboLists_.clear();
  listBoxLists_.clear();
  return attached;
}

void CWixSourceReader::BindWixVariables() {
  auto bind = [this](std::wstring& text) {
    if (HasWixVariable(text)) text = ResolveWixVariables(variables_, text);
  };
  if (!pendingBinaries_.empty()) {
    IIconListForParser* icons = recordForParser_.GetOrCreateIconList();
    // Without an icon list the pending binaries are not added, but the dialogs are still bound.
    if (icons == nullptr) {
      LogError(L"Unable to create the icon list object.");
    } else {
      for (PendingBinary& binary : pendingBinaries_) {
        bind(binary.source);
        AddBinary(*icons, binary.id, binary.source);
      }
    }
  }
  model_.ForEachDialog([this, &bind](CWixDialog& dialog) {
    std::wstring title = dialog.GetTitle();
    bind(title);
    dialog.SetTitle(title);
    for (const auto& control : dialog.GetControls()) {
      // textWaits is taken before RewriteTexts, while TextSourceFile still shows whether
      // LoadSourceTexts deferred the text.
      const bool textWaits = HasWixVariable(control->GetTextSourceFile());
      // A text read from its file is content, not authoring: WiX binds nothing in it.
      const bool keepText = !control->GetTextSourceFile().empty() && HasWixVariable(control->GetText());
      // A text loaded from its file is saved before the rewrite and put back afterwards, so
      // variable-like content in a license stays as read.
      const std::wstring kept = keepText ? control->GetText() : std::wstring();
      control->RewriteTexts(bind);
      if (keepText) control->SetText(kept, std::wstring());
      if (textWaits) LoadSourceText(*control);
    }
  });
}

std::unique_ptr<CWixFeature> CWixSourceReader::ParseFeature(const CXmlNode& element) const {
  const IWixLocalizationList* strings = record_.GetWixLocalizationList();
  auto feature = std::make_unique<CWixFeature>(element.GetAttribute(L"Id"));
  feature->SetTitle(ResolveLocReference(strings, element.GetAttribute(L"Title")));
  feature->SetDescription(ResolveLocReference(strings, element.GetAttribute(L"Description")));
  feature->SetDisplay(element.GetAttribute(L"Display"));
  // Level is set only when the attribute is present.
  if (CXmlNode level = element.GetAttributeNode(L"Level")) feature->SetLevel(platform::ToInt(level.GetValue()));
  feature->SetConfigurableDirectory(element.GetAttribute(L"ConfigurableDirectory"));
  const std::wstring absent = element.GetAttribute(L"Absent");
  // Absent is set only for "allow" (0) or "disallow" (1); any other value leaves the feature's
  // default.
  if (absent == L"allow") feature->SetAbsent(0);
  if (absent == L"disallow") feature->SetAbsent(1);
  const std::wstring installDefault = element.GetAttribute(L"InstallDefault");
  // "followParent" gives 0 and "source" gives 2; anything else, including no attribute, gives 1.
  feature->SetInstallDefault(installDefault == L"followParent" ? 0 : installDefault == L"source" ? 2 : 1);
  auto children = element.SelectNodes(L"*");
  if (children) {
    for (const CXmlNode& child : *children) {
      const std::wstring name = child.GetName();
      // Only direct Condition and Feature children are read; nested features are parsed
      // recursively and owned by their parent.
      if (name == L"Condition") {
        feature->AddCondition(WixFeatureCondition{platform::ToInt(child.GetAttribute(L"Level")), child.GetText()});
      } else if (name == L"Feature") {
        feature->AddChild(ParseFeature(child));
      }
    }
  }
  return feature;
}
