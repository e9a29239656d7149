#pragma once
// Reads one WiX Control element into a CWixControl: geometry, texts, the
// Windows Installer attribute word of its kind, and its Publish, Subscribe
// and Condition children, in either WiX schema (the current one keeps
// conditions in attributes). The item lists of combo boxes, list boxes and
// radio button groups are authored apart from their controls and read here
// for the source reader, which hands them out once every file is read.

#include <memory>
#include <string>
#include <vector>

#include "xml/XmlNode.h"
#include "wix/WixControl.h"

class IWixLocalizationList;
class IWixRectConverter;

class CWixControlReader {
 public:
  CWixControlReader(const IWixLocalizationList* strings, const IWixRectConverter& converter);

  enum class Result {
    kRead,
    kSkipped,  // a control type this reader does not know: logged, the page goes on without it
    kFailed,   // no Id: logged
  };
  [[nodiscard]] Result ReadControl(const CXmlNode& element, const std::wstring& dialogId,
                                   std::unique_ptr<CWixControl>& control) const;
  // The ListItem children of a ComboBox, ListBox or ListView element.
  [[nodiscard]] std::vector<WixListItem> ReadListItems(const CXmlNode& list) const;
  // The RadioButton children of a RadioButtonGroup element.
  [[nodiscard]] std::vector<WixRadioButton> ReadRadioButtons(const CXmlNode& group) const;

  // Control type by WiX name; kWixUnknownControl for other names.
  [[nodiscard]] static int GetControlType(const std::wstring& name);
  // The Control table bit of a style attribute for a control kind; 0 when
  // the attribute is not a style of that kind.
  [[nodiscard]] static int GetAttributeBit(const std::wstring& name, int type);
  [[nodiscard]] static int GetSubscribeEvent(const std::wstring& name);
  [[nodiscard]] static int GetSubscribeAttribute(const std::wstring& name);
  // -1 for an action other than show, hide, enable, disable and default.
  [[nodiscard]] static int GetConditionAction(const std::wstring& name);
  // Publish element to control event; a Property publish becomes "[Property]".
  [[nodiscard]] static WixPublish ReadPublish(const CXmlNode& element);

 private:
  void ReadAttributes(const CXmlNode& element, const std::wstring& dialogId, CWixControl& control) const;
  void ReadChildren(const CXmlNode& element, const std::wstring& dialogId, CWixControl& control) const;
  [[nodiscard]] std::wstring Resolve(const std::wstring& text) const;

  const IWixLocalizationList* strings_;
  const IWixRectConverter& converter_;
};
