/*
 * Reads the main and pre-install dialog layouts from an XML file, checks each authored area and
 * hands the converted rectangles to the record. StartParse loads the file and runs ParseSection
 * for MainDialog and then for PreInstallDialog. ParseSection reads each known child element in
 * file order through ReadArea and ReadCoordinate, and replaces an unusable area with its built-in
 * rectangle. Before conversion, a missing or undersized frame is replaced by a built-in frame
 * grown to hold the other areas. The converter's factors go to the record only after both
 * sections.
 */
#include "ui/style/MainDialogConfigParser.h"

#include <algorithm>
#include <cwctype>
#include <utility>
#include <vector>

#include "xml/Parser.h"
#include "log/Log.h"
#include "platform/StringUtil.h"
#include "ui/style/IDialogUnitConverter.h"
#include "ui/style/IMaindialogConfigData.h"

namespace {

constexpr const wchar_t* kAreaNames[] = {L"Dialog",         L"TitleBar",  L"TitleBarText",   L"Banner",
                                         L"LeftImage",      L"BillboardTitle", L"BillBoard", L"LeftProgressBar"};
constexpr int kMainAreaCount = 8;
// The pre-install dialog accepts only the first three names of kAreaNames, because AreaKey stops
// its search at the count it is given.
constexpr int kPreInstallAreaCount = 3;

// Returns -1 for names outside the first areaCount entries, and the caller skips such elements
// without a log line.
int AreaKey(const std::wstring& name, int areaCount) {
  for (int key = 0; key < areaCount; ++key) {
    if (name == kAreaNames[key]) return key;
  }
  return -1;
}

// The built-in layout, in points: a frame that holds the standard WiX pages
// (370 x 270 dialog units) to the right of the left image and below the banner.
constexpr RECT kBuiltInMainAreas[kMainAreaCount] = {
    {0, 0, 540, 420},  {0, 0, 540, 28},     {34, 7, 440, 23},    {0, 28, 540, 88},
    {0, 88, 120, 420}, {132, 98, 528, 118}, {132, 122, 528, 352}, {10, 392, 110, 404}};
constexpr RECT kBuiltInPreInstallAreas[kPreInstallAreaCount] = {{0, 0, 330, 210}, {0, 0, 330, 24}, {10, 5, 300, 19}};
// A frame smaller than this cannot show a page.
constexpr int kMinimumFrameWidth = 120;
// Both built-in frames exceed these minima, so a replacement frame never counts as too small
// itself.
constexpr int kMinimumFrameHeight = 90;

// A coordinate as written: optional blanks, an optional minus, digits.
bool ReadCoordinate(const std::wstring& text, int& value) {
  size_t i = 0;
  while (i < text.size() && iswspace(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && text[i] == L'-') ++i;
  const size_t digits = i;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ++i;
  // Text with no digits (for example a lone minus) fails, and so does text with more than six
  // digits, which keeps the value within an int.
  if (i == digits || i - digits > 6) return false;
  const size_t end = i;
  while (i < text.size() && iswspace(text[i])) ++i;
  if (i != text.size()) return false;
  // The slice starts at the minus sign when there is one and stops before trailing blanks, so "
  // -12 " converts as "-12".
  value = platform::ToInt(text.substr(start, end - start));
  return true;
}

// An area as authored, or why it cannot be used (empty when it can).
std::wstring ReadArea(const CXmlNode& area, RECT& rect) {
  static const wchar_t* const kSides[] = {L"Left", L"Top", L"Right", L"Bottom"};
  LONG* values[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
  for (int side = 0; side < 4; ++side) {
    CXmlNode attribute = area.GetAttributeNode(kSides[side]);
    if (!attribute) return platform::Format(L"it has no %s", kSides[side]);
    int value = 0;
    if (!ReadCoordinate(attribute.GetValue(), value)) {
      return platform::Format(L"%s=\"%s\" is not a number", kSides[side], attribute.GetValue().c_str());
    }
    *values[side] = value;
  }
  // Because left and top must be non-negative and right and bottom must exceed them, negative
  // right or bottom values fail as well; Left=10 Right=10 has zero width and fails.
  if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top) {
    return platform::Format(L"Left=%ld Top=%ld Right=%ld Bottom=%ld is no area of positive size", rect.left, rect.top,
                            rect.right, rect.bottom);
  }
  return std::wstring();
}

}  // namespace

CMainDialogConfigParser::CMainDialogConfigParser(IMaindialogConfigDataForParser& record,
                                                 const IDialogUnitConverter& converter)
    : record_(record), converter_(converter) {}

bool CMainDialogConfigParser::StartParse(const std::wstring& filePath) {
  LogDebug(L"Parsing of ConfigForMainDialog.xml started...");
  CXmlNode root;
  std::wstring errorText;
  if (!CParser::LoadXmlFile(filePath, root, errorText)) {
    LogError(errorText.empty() ? L"CMainDialogConfigParser::StartParse() - The file has no root element."
                               : errorText);
    return false;
  }
  CXmlNode mainDialog = root.SelectSingleNode(L"MainDialog");
  if (!mainDialog) {
    LogError(L"CMainDialogConfigParser::StartParse() - The MainDialog section is missing.");
    return false;
  }
  // The MainDialog areas reach the record before PreInstallDialog is looked up, so a false return
  // below can follow areas that were already added.
  ParseSection(mainDialog, kMainAreaCount, true);
  CXmlNode preInstall = root.SelectSingleNode(L"PreInstallDialog");
  if (!preInstall) {
    LogError(L"CMainDialogConfigParser::StartParse() - The PreInstallDialog section is missing.");
    return false;
  }
  ParseSection(preInstall, kPreInstallAreaCount, false);
  double vertical = 0.0, horizontal = 0.0, scale = 0.0;
  // The factors are copied to the record once both sections have been converted.
  converter_.GetFactors(vertical, horizontal, scale);
  record_.SetConversionFactors(vertical, horizontal, scale);
  LogDebug(L"Parsing of ConfigForMainDialog.xml completed successfully.");
  return true;
}

void CMainDialogConfigParser::ParseSection(const CXmlNode& section, int areaCount, bool mainDialog) {
  const wchar_t* sectionName = mainDialog ? L"MainDialog" : L"PreInstallDialog";
  const RECT* builtIn = mainDialog ? kBuiltInMainAreas : kBuiltInPreInstallAreas;
  // In file order, repeated keys included (the record keeps the first).
  std::vector<std::pair<int, RECT>> authored;
  if (auto areas = section.SelectNodes(L"*")) {
    for (const CXmlNode& area : *areas) {
      const int key = AreaKey(area.GetName(), areaCount);
      if (key < 0) continue;
      RECT rect = {};
      const std::wstring problem = ReadArea(area, rect);
      if (!problem.empty()) {
        LogWarning(L"ConfigForMainDialog.xml: %s/%s cannot be used (%s); the built-in area is used.", sectionName,
                   kAreaNames[key], problem.c_str());
        // The replacement is still recorded under its key, so an unusable Dialog area becomes the
        // built-in frame and is never too small below.
        rect = builtIn[key];
      }
      authored.emplace_back(key, rect);
    }
  }
  // Without a usable frame the window would be a few pixels wide and never
  // show a page: the built-in frame is used, grown to hold the other areas.
  auto frame = std::find_if(authored.begin(), authored.end(), [](const auto& area) { return area.first == kAreaDialog; });
  // Only the first Dialog entry is measured. With minima of 120 by 90, a frame 100 points wide
  // counts as too small.
  const bool tooSmall = frame != authored.end() && (frame->second.right - frame->second.left < kMinimumFrameWidth ||
                                                    frame->second.bottom - frame->second.top < kMinimumFrameHeight);
  if (frame == authored.end() || tooSmall) {
    RECT replacement = builtIn[kAreaDialog];
    for (const auto& [key, rect] : authored) {
      if (key == kAreaDialog) continue;
      // Only right and bottom grow. With the main built-in frame of 540 by 420 and a banner ending
      // at right 600, the frame becomes 0,0 to 600,420.
      replacement.right = std::max(replacement.right, rect.right);
      replacement.bottom = std::max(replacement.bottom, rect.bottom);
    }
    if (tooSmall) {
      LogWarning(L"ConfigForMainDialog.xml: %s/Dialog of %ld x %ld points is too small for a page; a frame of %ld x "
                 L"%ld points is used.",
                 sectionName, frame->second.right - frame->second.left, frame->second.bottom - frame->second.top,
                 replacement.right, replacement.bottom);
      // The undersized entry is overwritten in place, so it keeps its position ahead of any
      // repeated Dialog entries.
      frame->second = replacement;
    } else {
      LogWarning(L"ConfigForMainDialog.xml: %s names no frame area (Dialog); a frame of %ld x %ld points is used.",
                 sectionName, replacement.right, replacement.bottom);
      // The frame is inserted at the front so the record receives it before any other area.
      authored.insert(authored.begin(), {kAreaDialog, replacement});
    }
  }
  for (const auto& [key, rect] : authored) {
    // The frame itself becomes a dialog template; the areas are drawn in pixels.
    const RECT converted = key == kAreaDialog ? converter_.ToDialogUnits(rect) : converter_.ScaleRect(rect);
    if (mainDialog) {
      (void)record_.AddMainDialogRect(key, converted);
    } else {
      (void)record_.AddPreInstallDialogRect(key, converted);
    }
  }
}
