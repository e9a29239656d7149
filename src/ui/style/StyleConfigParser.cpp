/*
 * Reads colour themes, font schemes and per-control style modes from an XML file, and hands the
 * fonts and styles to the record. StartParse resets the members, then runs ParseColorThemes,
 * ParseFonts and ParseControls in that order. ParseControls resolves colour and font names against
 * the theme map and the scheme-name set that the first two build. warned_ limits each unknown
 * face, font or colour to one warning per parse, and the theme map is emptied again when parsing
 * ends.
 */
#include "ui/style/StyleConfigParser.h"

#include <memory>

#include "xml/Parser.h"
#include "log/Log.h"
#include "platform/StringUtil.h"
#include "platform/UniqueResource.h"
#include "ui/style/FontScheme.h"
#include "ui/style/IStyleConfigData.h"

namespace {

// Index = style kind; 17 has no element.
constexpr const wchar_t* kKindNames[] = {
    L"Billboard",  L"Bitmap",      L"CheckBox",    L"ComboBox",         L"DirectoryCombo", L"DirectoryList",
    L"Edit",       L"GroupBox",    L"Icon",        L"Line",             L"ListBox",        L"ListView",
    L"MaskedEdit", L"PathEdit",    L"ProgressBar", L"Button",           L"RadioButtonGroup", nullptr,
    L"ScrollableText", L"SelectionTree", L"Text",  L"VolumeCostList",   L"VolumeSelectCombo", L"Dialog",
    L"TitleBar",   L"Banner"};
constexpr const wchar_t* kModeNames[] = {L"Standard", L"Disabled", L"Over", L"Down", L"Default"};
constexpr const wchar_t* kAttributeNames[] = {L"ColorFront", L"ColorEdge", L"ColorInnerEdge", L"ColorHighLight",
                                              L"FontColor", L"FontName"};

// The comparison is exact and case-sensitive and returns the first matching index; null slots,
// such as kind 17, never match.
template <size_t N>
int IndexOf(const wchar_t* const (&names)[N], const std::wstring& name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] != nullptr && name == names[i]) return static_cast<int>(i);
  }
  return -1;
}

// A colour component: leading digits as a number, only its low 8 bits count.
// A missing component makes the colour unreadable.
bool ReadComponent(const CXmlNode& element, const wchar_t* name, COLORREF& component) {
  CXmlNode attribute = element.GetAttributeNode(name);
  if (!attribute) return false;
  // Only leading digits count and the value is masked, so R="300" gives 300 & 0xFF = 44.
  component = static_cast<COLORREF>(platform::ToInt(attribute.GetValue())) & 0xFF;
  return true;
}

int CALLBACK FaceSeen(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  // Returning zero ends the enumeration at the first font reported, since one call is enough to
  // set the flag.
  return 0;
}

// Whether a font of this face is installed; Windows would draw another one.
bool IsFaceInstalled(const std::wstring& face) {
  // LF_FACESIZE includes the terminating null. A face of that length or longer could not be copied
  // into lfFaceName, so it is reported as not installed.
  if (face.empty() || face.size() >= LF_FACESIZE) return false;
  platform::WindowDc screen(nullptr);
  if (!screen) return true;  // cannot tell: no warning
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcscpy_s(wanted.lfFaceName, face.c_str());
  bool found = false;
  ::EnumFontFamiliesExW(screen.Get(), &wanted, &FaceSeen, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

}  // namespace

CStyleConfigParser::CStyleConfigParser(IStyleConfigDataForParser& record) : record_(record) {}

int CStyleConfigParser::GetStyleKind(const std::wstring& name) { return IndexOf(kKindNames, name); }

int CStyleConfigParser::GetStyleMode(const std::wstring& name) { return IndexOf(kModeNames, name); }

bool CStyleConfigParser::StartParse(const std::wstring& filePath) {
  LogDebug(L"Parsing of StyleConfig.xml started...");
  CXmlNode root;
  std::wstring errorText;
  if (!CParser::LoadXmlFile(filePath, root, errorText)) {
    LogError(errorText.empty() ? L"CStyleConfigParser::StartParse() - The file has no root element." : errorText);
    return false;
  }
  themes_.clear();
  fontSchemes_.clear();
  warned_.clear();
  CXmlNode colours = root.SelectSingleNode(L"ColorThemes");
  CXmlNode fonts = root.SelectSingleNode(L"Fonts");
  CXmlNode controls = root.SelectSingleNode(L"Controls");
  if (!colours || !fonts || !controls) {
    LogError(L"CStyleConfigParser::StartParse() - ColorThemes, Fonts and Controls are all required.");
    return false;
  }
  // An unreadable colour aborts the parse before fonts and controls are read, whereas problems in
  // Fonts or Controls only skip entries or log warnings.
  if (!ParseColorThemes(colours)) return false;
  ParseFonts(fonts);
  ParseControls(controls);
  // The theme map was needed only to resolve colours; fontSchemes_ and warned_ keep their contents
  // until the next StartParse.
  themes_.clear();
  LogDebug(L"Parsing of StyleConfig.xml completed successfully.");
  return true;
}

bool CStyleConfigParser::ParseColorThemes(const CXmlNode& section) {
  auto themes = section.SelectNodes(L"*");
  if (!themes) return false;
  for (const CXmlNode& theme : *themes) {
    COLORREF red = 0, green = 0, blue = 0;
    if (!ReadComponent(theme, L"R", red) || !ReadComponent(theme, L"G", green) || !ReadComponent(theme, L"B", blue)) {
      LogError(L"CStyleConfigParser::ParseColorThemes() - The colour %s needs R, G and B.", theme.GetName().c_str());
      return false;
    }
    // The components are packed the way COLORREF expects, with red in the low byte; emplace keeps
    // the first colour of a repeated name.
    themes_.emplace(theme.GetName(), red | (green << 8) | (blue << 16));
  }
  return true;
}

void CStyleConfigParser::ParseFonts(const CXmlNode& section) {
  auto schemes = section.SelectNodes(L"*");
  if (!schemes) return;
  for (const CXmlNode& element : *schemes) {
    const std::wstring name = element.GetName();
    if (!element.GetAttributeNode(L"Name")) {
      LogDebug(L"CStyleConfigParser::ParseFonts() - The font scheme %s has no face name; skipped.", name.c_str());
      continue;
    }
    // The name is registered before the record is asked, so a scheme the record refuses as a
    // duplicate still counts as defined for the Controls check.
    fontSchemes_.insert(name);
    const std::wstring face = element.GetAttribute(L"Name");
    // The prefix keeps the three kinds of warning apart in one set, so a name already warned about
    // as a face can still be warned about as a font.
    if (!IsFaceInstalled(face) && warned_.insert(L"face " + face).second) {
      LogWarning(L"StyleConfig.xml: the font face \"%s\" (Fonts/%s) is not installed; Windows draws its texts in "
                 L"another face.",
                 face.c_str(), name.c_str());
    }
    // Weight "B" in any case means bold; Italic, Underline and StrikeOut are set only by the exact
    // value "1".
    auto scheme = std::make_unique<CFontScheme>(
        element.GetAttribute(L"Name"), platform::ToInt(element.GetAttribute(L"Size")),
        platform::EqualsNoCase(element.GetAttribute(L"Weight"), L"B"), element.GetAttribute(L"Italic") == L"1",
        element.GetAttribute(L"Underline") == L"1", element.GetAttribute(L"StrikeOut") == L"1");
    if (!record_.AddFontScheme(name, std::move(scheme))) {
      LogDebug(L"CStyleConfigParser::ParseFonts() - The font scheme %s is already defined.", name.c_str());
    }
  }
}

void CStyleConfigParser::ParseControls(const CXmlNode& section) {
  auto controls = section.SelectNodes(L"*");
  if (!controls) return;
  for (const CXmlNode& control : *controls) {
    int kind = GetStyleKind(control.GetName());
    if (kind < 0) continue;
    auto modes = std::make_unique<StyleModeMap>();
    auto modeElements = control.SelectNodes(L"*");
    if (!modeElements) continue;
    for (const CXmlNode& modeElement : *modeElements) {
      int mode = GetStyleMode(modeElement.GetName());
      if (mode < 0) continue;
      auto attributes = modeElement.GetAttributes();
      // A mode element without attributes is ignored and does not claim its mode, so a later
      // element of the same mode can still be taken; otherwise the first element of a mode wins.
      if (!attributes || attributes->empty()) continue;
      if (modes->count(mode) != 0) {
        LogInformation(L"Duplicate entry ! Could not add the mode %d.", mode);
        continue;
      }
      StyleAttributes style;
      for (const CXmlNode& attribute : *attributes) {
        int index = IndexOf(kAttributeNames, attribute.GetName());
        const std::wstring value = attribute.GetValue();
        // Attribute names outside kAttributeNames give -1 and are ignored; every other
        // non-negative index is used as a colour slot.
        if (index == kFontName) {
          style.fontName = value;
          if (fontSchemes_.count(value) == 0 && warned_.insert(L"font " + value).second) {
            LogWarning(L"StyleConfig.xml: the font %s (Controls/%s/%s) is not defined in Fonts; the default font is "
                       L"used.",
                       value.c_str(), control.GetName().c_str(), modeElement.GetName().c_str());
          }
        } else if (index >= 0) {
          style.colors[index] = ResolveColour(value);
          if (themes_.count(value) == 0 && warned_.insert(L"colour " + value).second) {
            LogWarning(L"StyleConfig.xml: the colour %s (Controls/%s/%s %s) is not defined in ColorThemes; black is "
                       L"used.",
                       value.c_str(), control.GetName().c_str(), modeElement.GetName().c_str(),
                       attribute.GetName().c_str());
          }
        }
      }
      modes->emplace(mode, std::move(style));
    }
    // A control with no usable mode is not handed to the record. When the record refuses a kind,
    // the styles it already holds for that kind stay in place.
    if (modes->empty()) continue;
    if (!record_.AddControlStyles(kind, std::move(modes))) {
      LogDebug(L"CStyleConfigParser::ParseControls() - The styles of %s are already defined.",
               control.GetName().c_str());
    }
  }
}

COLORREF CStyleConfigParser::ResolveColour(const std::wstring& themeName) const {
  auto found = themes_.find(themeName);
  // An unknown theme gives 0, which COLORREF reads as black.
  return found != themes_.end() ? found->second : 0;
}
