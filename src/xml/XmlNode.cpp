/*
 * Wraps MSXML DOM nodes so that readers only receive std::wstring, vectors and optionals. Every
 * method starts from node_ and gives empty text, an invalid node or nullopt when node_ is null or
 * a COM call fails. Each node a method produces gets a copy of document_, so the document stays
 * alive as long as any node from it does. Strings cross the COM boundary as BSTRs sized by
 * SysStringLen, so embedded zero characters survive in both directions. SelectNodes walks plain
 * child paths itself through the helpers below and hands every other path to the parser's XPath
 * engine; attribute access goes through AsElement, so non-element nodes give empty results.
 */
#include "xml/XmlNode.h"

#include <utility>

#include "platform/StringUtil.h"

using platform::ComPtr;
using platform::UniqueBstr;
using platform::UniqueVariant;

namespace {

// The BSTR is sized by text.size() instead of being read up to a terminator, so an embedded zero
// stays part of the query or name; SysAllocStringLen returns null when allocation fails.
UniqueBstr MakeBstr(const std::wstring& text) {
  return UniqueBstr(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}

std::wstring FromBstr(BSTR text) { return text ? std::wstring(text, ::SysStringLen(text)) : std::wstring(); }

// Attribute values arrive as BSTR variants; null (elements) reads as empty text.
std::wstring FromVariant(const VARIANT& value) {
  if (value.vt == VT_BSTR) return FromBstr(value.bstrVal);
  // getAttribute reports a missing attribute as VT_NULL, so a missing attribute and an empty one
  // both read as "".
  if (value.vt == VT_NULL || value.vt == VT_EMPTY) return {};
  UniqueVariant converted;
  // Any other variant type is converted into a BSTR copy held by `converted`; the const_cast is
  // there only because VariantChangeType's source parameter is not const. A failed conversion
  // reads as empty text.
  if (FAILED(::VariantChangeType(converted.Put(), const_cast<VARIANT*>(&value), 0, VT_BSTR)) || converted.Get().vt != VT_BSTR) return {};
  return FromBstr(converted.Get().bstrVal);
}

// A relative path of plain element names ("A/B"), a step "*" standing for
// every element child: the shapes the readers use.
bool IsPlainChildPath(const std::wstring& path) {
  if (path.empty() || path.front() == L'/' || path.back() == L'/') return false;
  for (size_t i = 0; i < path.size(); ++i) {
    const wchar_t c = path[i];
    if (c == L'*') {
      const bool wholeStep = (i == 0 || path[i - 1] == L'/') && (i + 1 == path.size() || path[i + 1] == L'/');
      if (!wholeStep) return false;
      continue;
    }
    const bool nameChar = (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || c == L'_' ||
                          (i > 0 && path[i - 1] != L'/' && ((c >= L'0' && c <= L'9') || c == L'-' || c == L'.'));
    if (!nameChar && !(c == L'/' && path[i - 1] != L'/')) return false;
  }
  return true;
}

// Appends the element children of `parent` named `name` ("*": all of them), in document order.
bool AppendNamedChildren(IXMLDOMNode* parent, const std::wstring& name, std::vector<ComPtr<IXMLDOMNode>>& out) {
  // Walks the sibling chain from the first child and skips text, comment and other non-element
  // nodes. Names are compared exactly, case included and with any prefix, so a prefixed element
  // matches only when its prefix is written in `name`.
  ComPtr<IXMLDOMNode> child;
  if (FAILED(parent->get_firstChild(child.Put()))) return false;
  while (child) {
    DOMNodeType type = NODE_INVALID;
    if (SUCCEEDED(child->get_nodeType(&type)) && type == NODE_ELEMENT) {
      UniqueBstr childName;
      if (name == L"*") {
        out.push_back(child);
      } else if (SUCCEEDED(child->get_nodeName(childName.Put())) && childName &&
                 name.compare(0, std::wstring::npos, childName.Get(), ::SysStringLen(childName.Get())) == 0) {
        out.push_back(child);
      }
    }
    ComPtr<IXMLDOMNode> next;
    // At the last child, get_nextSibling gives a null node and the loop ends. A failing call
    // returns false, which SelectNodes turns into nullopt.
    if (FAILED(child->get_nextSibling(next.Put()))) return false;
    child = std::move(next);
  }
  return true;
}

}  // namespace

CXmlNode::CXmlNode(ComPtr<IXMLDOMNode> node, ComPtr<IXMLDOMDocument> document)
    : node_(std::move(node)), document_(std::move(document)) {}

std::wstring CXmlNode::GetName() const {
  if (!node_) return {};
  UniqueBstr name;
  if (FAILED(node_->get_nodeName(name.Put()))) return {};
  return FromBstr(name.Get());
}

std::wstring CXmlNode::GetBaseName() const {
  if (!node_) return {};
  UniqueBstr name;
  if (FAILED(node_->get_baseName(name.Put()))) return {};
  return FromBstr(name.Get());
}

std::wstring CXmlNode::GetNamespaceUri() const {
  if (!node_) return {};
  UniqueBstr uri;
  if (FAILED(node_->get_namespaceURI(uri.Put()))) return {};
  return FromBstr(uri.Get());
}

std::wstring CXmlNode::GetValue() const {
  if (!node_) return {};
  UniqueVariant value;
  if (FAILED(node_->get_nodeValue(value.Put()))) return {};
  return FromVariant(value.Get());
}

std::wstring CXmlNode::GetText() const {
  if (!node_) return {};
  UniqueBstr text;
  if (FAILED(node_->get_text(text.Put()))) return {};
  return FromBstr(text.Get());
}

std::optional<std::vector<CXmlNode>> CXmlNode::SelectNodes(const std::wstring& path) const {
  if (!node_) return std::nullopt;
  // Plain child paths are walked directly: the parser compiles every XPath
  // query anew, which dominated reading a bundle with many products.
  if (IsPlainChildPath(path)) {
    // Each step replaces `level` with the matching children of all its nodes, taken in order. For
    // example, "Group/Product" below a root with two Groups of two Products each gives four nodes,
    // the first Group's two first.
    std::vector<ComPtr<IXMLDOMNode>> level{node_};
    // IsPlainChildPath has already ruled out empty steps, so every name here is a real element
    // name or "*".
    for (const std::wstring& name : platform::Split(path, L"/")) {
      std::vector<ComPtr<IXMLDOMNode>> next;
      for (const ComPtr<IXMLDOMNode>& parent : level) {
        if (!AppendNamedChildren(parent.Get(), name, next)) return std::nullopt;
      }
      level = std::move(next);
    }
    std::vector<CXmlNode> nodes;
    nodes.reserve(level.size());
    for (ComPtr<IXMLDOMNode>& item : level) nodes.emplace_back(std::move(item), document_);
    return nodes;
  }
  UniqueBstr query = MakeBstr(path);
  ComPtr<IXMLDOMNodeList> list;
  // Any other path goes to the parser's XPath engine; a malformed expression makes selectNodes
  // fail and the result is nullopt.
  if (FAILED(node_->selectNodes(query.Get(), list.Put())) || !list) return std::nullopt;
  long length = 0;
  if (FAILED(list->get_length(&length))) return std::nullopt;
  std::vector<CXmlNode> nodes;
  nodes.reserve(static_cast<size_t>(length > 0 ? length : 0));
  for (long i = 0; i < length; ++i) {
    ComPtr<IXMLDOMNode> item;
    if (FAILED(list->get_item(i, item.Put())) || !item) return std::nullopt;
    nodes.emplace_back(std::move(item), document_);
  }
  return nodes;
}

// Plain paths take no shortcut here: this always runs an XPath query. No match (a null node) gives
// the invalid node.
CXmlNode CXmlNode::SelectSingleNode(const std::wstring& path) const {
  if (!node_) return {};
  UniqueBstr query = MakeBstr(path);
  ComPtr<IXMLDOMNode> found;
  if (FAILED(node_->selectSingleNode(query.Get(), found.Put())) || !found) return {};
  return CXmlNode(std::move(found), document_);
}

std::optional<std::vector<CXmlNode>> CXmlNode::GetAttributes() const {
  if (!node_) return std::nullopt;
  ComPtr<IXMLDOMNamedNodeMap> map;
  // Nodes other than elements have no attribute map, so the null map gives nullopt instead of an
  // empty vector.
  if (FAILED(node_->get_attributes(map.Put())) || !map) return std::nullopt;
  long length = 0;
  if (FAILED(map->get_length(&length))) return std::nullopt;
  std::vector<CXmlNode> attributes;
  attributes.reserve(static_cast<size_t>(length > 0 ? length : 0));
  for (long i = 0; i < length; ++i) {
    ComPtr<IXMLDOMNode> item;
    if (FAILED(map->get_item(i, item.Put())) || !item) return std::nullopt;
    attributes.emplace_back(std::move(item), document_);
  }
  return attributes;
}

ComPtr<IXMLDOMElement> CXmlNode::AsElement() const {
  ComPtr<IXMLDOMElement> element;
  // A node that is not an element makes the query fail; the pointer is reset so that callers only
  // see null, and a null node_ also gives null.
  if (node_ && FAILED(node_->QueryInterface(IID_IXMLDOMElement, element.PutVoid()))) element.Reset();
  return element;
}

std::wstring CXmlNode::GetAttribute(const std::wstring& name) const {
  ComPtr<IXMLDOMElement> element = AsElement();
  if (!element) return {};
  UniqueBstr attributeName = MakeBstr(name);
  UniqueVariant value;
  // Through FromVariant, a missing attribute reads as "", the same as an empty value;
  // GetAttributeNode is the call that tells the two apart.
  if (FAILED(element->getAttribute(attributeName.Get(), value.Put()))) return {};
  return FromVariant(value.Get());
}

CXmlNode CXmlNode::GetAttributeNode(const std::wstring& name) const {
  ComPtr<IXMLDOMElement> element = AsElement();
  if (!element) return {};
  UniqueBstr attributeName = MakeBstr(name);
  ComPtr<IXMLDOMAttribute> attribute;
  // A missing attribute gives a null node, which becomes the invalid node.
  if (FAILED(element->getAttributeNode(attributeName.Get(), attribute.Put())) || !attribute) return {};
  ComPtr<IXMLDOMNode> node;
  if (FAILED(attribute->QueryInterface(IID_IXMLDOMNode, node.PutVoid())) || !node) return {};
  return CXmlNode(std::move(node), document_);
}
