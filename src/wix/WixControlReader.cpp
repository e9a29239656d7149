/*
 * Turns WiX names into numbers through the tables below and builds each control in three steps.
 * ReadControl rejects an element with no Id or an unknown Type. ReadAttributes then fills the
 * geometry, text and attribute word, and ReadChildren adds events, subscriptions, conditions and a
 * Text child. Texts go through the localization list, which may also replace a control's position,
 * size and text. Every rectangle goes through the rect converter before it is stored. The list and
 * radio button readers use the same text and rectangle handling but build no control.
 */
#include "wix/WixControlReader.h"

#include "xml/Parser.h"
#include "log/Log.h"
#include "platform/StringUtil.h"
#include "config/IWixLocalizationList.h"
#include "wix/IWixRectConverter.h"
#include "wix/LocReference.h"

namespace {

// Index = control type number; 17 is not a control.
constexpr const wchar_t* kControlTypeNames[] = {
    L"Billboard", L"Bitmap",      L"CheckBox",    L"ComboBox",   L"DirectoryCombo",   L"DirectoryList",
    L"Edit",      L"GroupBox",    L"Icon",        L"Line",       L"ListBox",          L"ListView",
    L"MaskedEdit", L"PathEdit",   L"ProgressBar", L"PushButton", L"RadioButtonGroup", nullptr,
    L"ScrollableText", L"SelectionTree", L"Text", L"VolumeCostList", L"VolumeSelectCombo"};

// The position of a name is the number GetSubscribeEvent returns, e.g. "SetProgress" gives 2.
constexpr const wchar_t* kSubscribeEvents[] = {L"ActionData",       L"ActionText",    L"SetProgress",
                                               L"IgnoreChange",     L"SelectionNoItems", L"SelectionPath",
                                               L"SelectionPathOn",  L"SelectionDescription", L"SelectionSize"};
// Positions are the numbers GetSubscribeAttribute returns; "Progress" gives 3.
constexpr const wchar_t* kSubscribeAttributes[] = {L"Enabled", L"Visible", L"Text", L"Progress", L"IgnoreChange"};
// Kept in lower case because GetConditionAction lowercases the name before matching, so "Show" and
// "SHOW" both give 0.
constexpr const wchar_t* kConditionActions[] = {L"show", L"hide", L"enable", L"disable", L"default"};

// The current schema's control conditions, one attribute per action.
struct ConditionAttribute {
  const wchar_t* name;
  int action;
};
// Names match only exactly, so "showcondition" is not taken as a condition attribute.
constexpr ConditionAttribute kConditionAttributes[] = {
    {L"ShowCondition", kConditionShow},       {L"HideCondition", kConditionHide},
    {L"EnableCondition", kConditionEnable},   {L"DisableCondition", kConditionDisable},
    {L"DefaultCondition", kConditionDefault},
};

// -1 tells ReadAttributes the attribute is no condition, so it falls through to the IconSize and
// style checks.
int ConditionActionOfAttribute(const std::wstring& name) {
  for (const ConditionAttribute& entry : kConditionAttributes) {
    if (name == entry.name) return entry.action;
  }
  return -1;
}

// One bit per control type number, so the type must lie in 0..31 for the shift to be defined; e.g.
// Kind(3) is 0x8.
constexpr unsigned Kind(int type) { return 1u << type; }
// Every kind bit set: the style applies to any control type.
constexpr unsigned kAllKinds = 0xFFFFFFFFu;
constexpr unsigned kVolumeKinds = Kind(kWixDirectoryCombo) | Kind(kWixVolumeCostList) | Kind(kWixVolumeSelectCombo);
constexpr unsigned kIconSizedKinds =
    Kind(kWixPushButton) | Kind(kWixCheckBox) | Kind(kWixRadioButtonGroup) | Kind(kWixIcon) | Kind(kWixListView);
constexpr unsigned kPictureButtonKinds = Kind(kWixPushButton) | Kind(kWixCheckBox) | Kind(kWixRadioButtonGroup);

// kinds is a mask of Kind() bits; a style whose mask lacks the control's bit adds nothing to its
// word.
struct StyleBit {
  const wchar_t* name;
  int bit;
  unsigned kinds;
};

// The Windows Installer Control table bits, by the kinds each applies to.
constexpr StyleBit kStyleBits[] = {
    {L"Sunken", wixbits::kSunken, kAllKinds},
    {L"Indirect", wixbits::kIndirect, kAllKinds},
    {L"Integer", wixbits::kInteger, kAllKinds},
    {L"RightToLeft", wixbits::kRightToLeft, kAllKinds},
    {L"RightAligned", wixbits::kRightAligned, kAllKinds},
    {L"LeftScroll", wixbits::kLeftScroll, kAllKinds},
    {L"Transparent", wixbits::kTransparent, Kind(kWixText)},
    {L"NoPrefix", wixbits::kNoPrefix, Kind(kWixText)},
    {L"NoWrap", wixbits::kNoWrap, Kind(kWixText)},
    {L"FormatSize", wixbits::kFormatSize, Kind(kWixText)},
    {L"UserLanguage", wixbits::kUsersLanguage, Kind(kWixText) | Kind(kWixListBox)},
    {L"Multiline", wixbits::kMultiline, Kind(kWixEdit)},
    {L"Password", wixbits::kPassword, Kind(kWixEdit)},
    {L"ProgressBlocks", wixbits::kProgress95, Kind(kWixProgressBar)},
    {L"Removable", wixbits::kRemovableVolume, kVolumeKinds},
    {L"Fixed", wixbits::kFixedVolume, kVolumeKinds},
    {L"Remote", wixbits::kRemoteVolume, kVolumeKinds},
    {L"CDROM", wixbits::kCDROMVolume, kVolumeKinds},
    {L"RAMDisk", wixbits::kRAMDiskVolume, kVolumeKinds},
    {L"Floppy", wixbits::kFloppyVolume, kVolumeKinds},
    {L"ShowRollbackCost", wixbits::kShowRollbackCost, kVolumeKinds},
    {L"Sorted", wixbits::kSorted, Kind(kWixListBox) | Kind(kWixComboBox) | Kind(kWixListView)},
    {L"ComboList", wixbits::kComboList, Kind(kWixComboBox)},
    {L"Image", wixbits::kImageHandle,
     Kind(kWixPushButton) | Kind(kWixRadioButtonGroup) | Kind(kWixBitmap) | Kind(kWixIcon)},
    {L"PushLike", wixbits::kPushLike, Kind(kWixCheckBox) | Kind(kWixRadioButtonGroup)},
    {L"Bitmap", wixbits::kBitmap, kPictureButtonKinds},
    {L"Icon", wixbits::kIcon, kPictureButtonKinds},
    {L"FixedSize", wixbits::kFixedSize, kIconSizedKinds | Kind(kWixBitmap)},
    {L"ElevationShield", wixbits::kElevationShield, Kind(kWixPushButton)},
    {L"HasBorder", wixbits::kHasBorder, Kind(kWixRadioButtonGroup)},
};

// Linear, case-sensitive search; nullptr holes are skipped so they never match, and the first
// equal name gives its index, -1 when none does.
template <size_t N>
int IndexOf(const wchar_t* const (&names)[N], const std::wstring& name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] != nullptr && name == names[i]) return static_cast<int>(i);
  }
  return -1;
}

// Only the exact lower-case "yes" counts; "Yes" or "1" read as no.
bool IsYes(const std::wstring& value) { return value == L"yes"; }

// Sizes other than 16, 32 and 48 give 0, so IconSize="24" adds no bit.
int IconSizeBits(int size) {
  switch (size) {
    case 16:
      return wixbits::kIconSize16;
    case 32:
      return wixbits::kIconSize32;
    case 48:
      return wixbits::kIconSize48;
    default:
      return 0;
  }
}

}  // namespace

// converter_ is held by reference, so the converter must outlive the reader; strings_ may be null,
// which ReadAttributes checks before asking for overrides.
CWixControlReader::CWixControlReader(const IWixLocalizationList* strings, const IWixRectConverter& converter)
    : strings_(strings), converter_(converter) {}

// The name's position in kControlTypeNames, e.g. "CheckBox" gives 2 and "ScrollableText" 18, since
// slot 17 is empty.
int CWixControlReader::GetControlType(const std::wstring& name) {
  int type = IndexOf(kControlTypeNames, name);
  return type >= 0 ? type : kWixUnknownControl;
}

// A negative type would make Kind() shift by a negative count, hence the early 0.
int CWixControlReader::GetAttributeBit(const std::wstring& name, int type) {
  if (type < 0) return 0;
  for (const StyleBit& entry : kStyleBits) {
    // Style names are unique in the table, so the first match decides: "NoWrap" gives its bit on a
    // Text control and 0 on a PushButton.
    if (name == entry.name) return (entry.kinds & Kind(type)) != 0 ? entry.bit : 0;
  }
  return 0;
}

int CWixControlReader::GetSubscribeEvent(const std::wstring& name) { return IndexOf(kSubscribeEvents, name); }

int CWixControlReader::GetSubscribeAttribute(const std::wstring& name) { return IndexOf(kSubscribeAttributes, name); }

// Lowercases first, so "Hide" gives 1.
int CWixControlReader::GetConditionAction(const std::wstring& name) {
  return IndexOf(kConditionActions, platform::ToLower(name));
}

std::wstring CWixControlReader::Resolve(const std::wstring& text) const { return ResolveLocReference(strings_, text); }

WixPublish CWixControlReader::ReadPublish(const CXmlNode& element) {
  WixPublish publish;
  std::wstring property = element.GetAttribute(L"Property");
  if (!property.empty()) {
    // A property assignment is stored as the bracketed name, e.g. Property="INSTALLDIR" gives the
    // event "[INSTALLDIR]", and Value is the new value; Event is then not read.
    publish.event = L"[" + property + L"]";
    publish.isPropertyAssignment = true;
  } else {
    publish.event = element.GetAttribute(L"Event");
  }
  publish.argument = element.GetAttribute(L"Value");
  // The current schema writes the condition as an attribute, the older one as the content.
  CXmlNode condition = element.GetAttributeNode(L"Condition");
  // The attribute's presence decides, so Condition="" wins over any element content.
  publish.condition = condition ? condition.GetValue() : element.GetText();
  return publish;
}

CWixControlReader::Result CWixControlReader::ReadControl(const CXmlNode& element, const std::wstring& dialogId,
                                                        std::unique_ptr<CWixControl>& control) const {
  // Emptied first, so the caller holds no control after kFailed or kSkipped.
  control.reset();
  const std::wstring id = element.GetAttribute(L"Id");
  if (id.empty()) {
    LogError(L"CWixControlReader::ReadControl() - A control of the dialog %s has no Id.", dialogId.c_str());
    return Result::kFailed;
  }
  const std::wstring typeName = element.GetAttribute(L"Type");
  const int type = GetControlType(typeName);
  if (type == kWixUnknownControl) {
    // A type a later Windows Installer adds (a Hyperlink) or a misspelling:
    // the rest of the page still makes sense without it.
    LogWarning(L"CWixControlReader::ReadControl() - The control %s of the dialog %s has the type \"%s\", which this "
               L"setup cannot show; the page is shown without it.",
               id.c_str(), dialogId.c_str(), typeName.c_str());
    return Result::kSkipped;
  }
  control = std::make_unique<CWixControl>(id, type);
  // Attributes come before children because ReadChildren takes a Text child's text only when the
  // attributes and the localization left the text empty.
  ReadAttributes(element, dialogId, *control);
  ReadChildren(element, dialogId, *control);
  return Result::kRead;
}

void CWixControlReader::ReadAttributes(const CXmlNode& element, const std::wstring& dialogId,
                                       CWixControl& control) const {
  // Without an attribute list, none of the rect, text, attribute word or localized override is set
  // here.
  auto attributes = element.GetAttributes();
  if (!attributes) return;
  const int type = control.GetType();
  int x = 0, y = 0, width = 0, height = 0;
  // Controls start visible and enabled; only Hidden="yes" or Disabled="yes" clears a bit.
  int word = wixbits::kVisible | wixbits::kEnabled;
  // Bitmap and Icon controls always take their image id from the text; other kinds do so only when
  // a Bitmap or Icon style is set.
  bool imageButton = type == kWixBitmap || type == kWixIcon;
  std::wstring text;
  std::wstring style;
  // The chain is tested in order, so named attributes never reach the style lookup at its end;
  // e.g. Default="yes" sets the default flag and adds no bit.
  for (const CXmlNode& attribute : *attributes) {
    const std::wstring name = attribute.GetName();
    const std::wstring value = attribute.GetValue();
    if (name == L"X") {
      x = platform::ToInt(value);
    } else if (name == L"Y") {
      y = platform::ToInt(value);
    } else if (name == L"Width") {
      width = platform::ToInt(value);
    } else if (name == L"Height") {
      height = platform::ToInt(value);
    } else if (name == L"Text") {
      // SplitStyledText returns the text and fills style; a localized text read later replaces
      // both.
      text = SplitStyledText(strings_, value, style);
    } else if (name == L"ToolTip") {
      control.SetToolTip(Resolve(value));
    } else if (name == L"Property" || (name == L"CheckBoxPropertyRef" && control.GetProperty().empty())) {
      control.SetProperty(value);
    } else if (name == L"Default") {
      control.SetDefault(IsYes(value));
    } else if (name == L"Cancel") {
      control.SetCancel(IsYes(value));
    } else if (name == L"TabSkip") {
      control.SetTabSkip(IsYes(value));
    } else if (name == L"Hidden") {
      if (IsYes(value)) word &= ~wixbits::kVisible;
    } else if (name == L"Disabled") {
      if (IsYes(value)) word &= ~wixbits::kEnabled;
    } else if (name == L"CheckBoxValue") {
      control.SetCheckBoxValue(value);
    } else if (const int action = ConditionActionOfAttribute(name); action >= 0) {
      control.AddCondition(WixCondition{action, value});
    } else if (name == L"IconSize") {
      // Ignored for kinds outside kIconSizedKinds, e.g. a Text control with IconSize="32".
      if ((kIconSizedKinds & Kind(type)) != 0) word |= IconSizeBits(platform::ToInt(value));
    } else if (IsYes(value)) {
      const int bit = GetAttributeBit(name, type);
      word |= bit;
      // The picture bits are the same numbers as volume kinds and Text styles
      // (Remote, CDROM, NoWrap, FormatSize): only the names make a picture.
      if (bit != 0 && (name == L"Bitmap" || name == L"Icon")) imageButton = true;
    }
  }
  // The language may move, resize or retitle the control (a "UI" element of
  // its localization file).
  WixControlOverride localized;
  // Override fields left unset keep the authored values; e.g. a localized width of 120 with no x
  // keeps the X attribute and sets the width to 120.
  if (strings_ != nullptr && strings_->FindControlOverride(dialogId, control.GetId(), localized)) {
    x = localized.x.value_or(x);
    y = localized.y.value_or(y);
    width = localized.width.value_or(width);
    height = localized.height.value_or(height);
    if (localized.text) text = SplitStyledText(strings_, *localized.text, style);
  } else {
    // Also reached when there is no localization list at all.
    LogDebug(L"Could not find the Wix control language attributes");
  }
  // RECT holds edges, not sizes: X=20, Y=30, Width=100, Height=17 gives {20, 30, 120, 47} before
  // scaling.
  control.SetRect(converter_.ScaleRect(RECT{x, y, x + width, y + height}));
  control.SetText(text, style);
  control.SetAttributes(word);
  // Pictures name their Binary entry in the text.
  if (imageButton) control.SetImageId(text);
}

void CWixControlReader::ReadChildren(const CXmlNode& element, const std::wstring& dialogId, CWixControl& control) const {
  // Only element children are visited, in document order, and each is handled by its name.
  auto children = element.SelectNodes(L"*");
  if (!children) return;
  for (const CXmlNode& child : *children) {
    const std::wstring name = child.GetName();
    if (name == L"Publish") {
      control.AddPublish(ReadPublish(child));
    } else if (name == L"Subscribe") {
      WixSubscribe subscribe;
      subscribe.eventName = child.GetAttribute(L"Event");
      subscribe.attributeName = child.GetAttribute(L"Attribute");
      // Both the names and their numbers are kept; a name outside the tables gets -1.
      subscribe.event = GetSubscribeEvent(subscribe.eventName);
      subscribe.attribute = GetSubscribeAttribute(subscribe.attributeName);
      control.AddSubscribe(std::move(subscribe));
    } else if (name == L"Condition") {
      // A Condition element with an unknown Action is dropped without a log.
      int action = GetConditionAction(child.GetAttribute(L"Action"));
      if (action >= 0) control.AddCondition(WixCondition{action, child.GetText()});
    } else if (name == L"Text") {
      // A Text child holds the text a Text attribute would, or names the file
      // it is in (a scrollable text's rich text); the file is read by the
      // source reader once its path is bound.
      const std::wstring source = child.GetAttribute(L"SourceFile");
      // A SourceFile wins over inline text and leaves any text already set as it is.
      if (!source.empty()) {
        control.SetTextSourceFile(source);
      } else if (control.GetText().empty()) {
        // The current schema writes <Text Value="..."/>.
        CXmlNode value = child.GetAttributeNode(L"Value");
        std::wstring style;
        std::wstring text = SplitStyledText(strings_, value ? value.GetValue() : child.GetText(), style);
        control.SetText(text, style);
      }
    } else if (name != L"RadioButtonGroup" && name != L"ComboBox" && name != L"ListBox" && name != L"ListView") {
      // Lists are read for the whole document; anything else is authoring
      // this setup has no use for, and the author should hear of it.
      LogWarning(L"The control %s of the dialog %s holds the element <%s>, which the wizard does not read; it is "
                 L"ignored.",
                 control.GetId().c_str(), dialogId.c_str(), name.c_str());
    }
  }
}

// Value is kept as written while Text is resolved through the localization list; with no ListItem
// children the list is empty.
std::vector<WixListItem> CWixControlReader::ReadListItems(const CXmlNode& list) const {
  std::vector<WixListItem> items;
  auto elements = list.SelectNodes(L"ListItem");
  if (!elements) return items;
  for (const CXmlNode& item : *elements) {
    items.push_back(WixListItem{item.GetAttribute(L"Value"), Resolve(item.GetAttribute(L"Text"))});
  }
  return items;
}

std::vector<WixRadioButton> CWixControlReader::ReadRadioButtons(const CXmlNode& group) const {
  std::vector<WixRadioButton> buttons;
  auto elements = group.SelectNodes(L"RadioButton");
  if (!elements) return buttons;
  for (const CXmlNode& button : *elements) {
    const int x = platform::ToInt(button.GetAttribute(L"X"));
    const int y = platform::ToInt(button.GetAttribute(L"Y"));
    const int width = platform::ToInt(button.GetAttribute(L"Width"));
    const int height = platform::ToInt(button.GetAttribute(L"Height"));
    WixRadioButton radio;
    radio.value = button.GetAttribute(L"Value");
    // SplitStyledText fills textStyle alongside the returned text.
    radio.text = SplitStyledText(strings_, button.GetAttribute(L"Text"), radio.textStyle);
    radio.toolTip = Resolve(button.GetAttribute(L"ToolTip"));
    // Each button's rectangle is built from its own X, Y, Width and Height as edges, the same way
    // as a control's, and scaled alike.
    radio.rect = converter_.ScaleRect(RECT{x, y, x + width, y + height});
    buttons.push_back(std::move(radio));
  }
  return buttons;
}
