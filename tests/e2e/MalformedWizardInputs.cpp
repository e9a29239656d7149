/*
 * Generates a seeded catalogue of damaged setup-bundle files for end-to-end wizard tests. Each
 * MalformedInput pairs a target file and a Damage with the expected outcome: refused, or the first
 * page shown. A Damage maps the good text to new bytes or an empty optional. Each input also
 * carries a fragment passed as named and, optionally, a drive, the German flag, omitted dialogs or
 * licencePage. A Generator holds a seeded Mersenne Twister and the list being built. The Add
 * functions draw random parameters, capture them by value in the damages and append, so reapplying
 * a damage gives identical bytes.
 */
#include "MalformedWizardInputs.h"

#include <random>
#include <utility>

namespace e2etest {

namespace {

// Backslash paths of the bundle files the inputs damage; several inputs share one path.
const std::wstring kWixSource = L"SetupData\\Wix\\WizardUI.wxs";
const std::wstring kLicenceSource = L"SetupData\\Wix\\LicenceUI.wxs";
const std::wstring kEnglishStrings = L"SetupData\\Wix\\Localization\\WizardUI.en-us.wxl";
const std::wstring kGermanStrings = L"SetupData\\Wix\\Localization\\WizardUI.de-de.wxl";
const std::wstring kStyleConfig = L"SetupData\\Configuration\\StyleConfig.xml";
const std::wstring kMainDialogConfig = L"SetupData\\Configuration\\ConfigForMainDialog.xml";
const std::wstring kSetupConfig = L"SetupData\\Configuration\\SetupConfig.xml";
const std::wstring kLicence = L"SetupData\\Wix\\Licence.rtf";
const std::wstring kBannerImage = L"SetupData\\Images\\Banner.bmp";
const std::wstring kLeftImage = L"SetupData\\Images\\Billboard.bmp";

using Damage = std::function<std::optional<std::string>(const std::string&)>;

// Replaces only the first occurrence and returns the text unchanged when from is absent, so a
// damage whose anchor text is missing yields the good file.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The search resumes after the inserted text, so a replacement containing from is not matched
// again: "MainDialog>" to "MainDialogX>" rewrites each tag once.
std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Every element "<Tag ...>...</Tag>" (or "<Tag .../>") taken out.
std::string WithoutElements(std::string text, const std::string& tag) {
  // Matches "<Tag " with a trailing space, so only elements written with attributes are found.
  // After each erase the search restarts at the same index, because the following text has moved
  // there.
  for (size_t at = text.find("<" + tag + " "); at != std::string::npos; at = text.find("<" + tag + " ", at)) {
    const size_t selfClosed = text.find("/>", at);
    const size_t closed = text.find("</" + tag + ">", at);
    const size_t openEnd = text.find('>', at);
    size_t end = std::string::npos;
    // The element counts as self-closed only when the first '>' after its start sits right after
    // the slash of the first "/>". Otherwise it ends after its closing tag, whose length is
    // tag.size() + 3 for "</" and ">".
    if (openEnd != std::string::npos && openEnd == selfClosed + 1) {
      end = openEnd + 1;
    } else if (closed != std::string::npos) {
      end = closed + tag.size() + 3;
    }
    // No end found: stop rather than erase to the end of the text.
    if (end == std::string::npos) break;
    text.erase(at, end - at);
  }
  return text;
}

// Holds the seeded engine and the inputs built so far. Every random parameter comes from here, so
// the inputs depend on the seed and on the order of Pick calls.
class Generator {
 public:
  explicit Generator(std::uint32_t seed) : random_(seed) {}

  // A number in [low, high], from the seeded sequence.
  size_t Pick(size_t low, size_t high) { return std::uniform_int_distribution<size_t>(low, high)(random_); }

  // Draws bytes until count are kept. With withBraces false, '{', '}' and '\\' are redrawn, so the
  // noise alone cannot open or close an RTF group or start a control word.
  std::string Bytes(size_t count, bool withBraces) {
    std::string bytes;
    while (bytes.size() < count) {
      const char c = static_cast<char>(Pick(0, 255));
      if (!withBraces && (c == '{' || c == '}' || c == '\\')) continue;
      bytes += c;
    }
    return bytes;
  }

  void Add(MalformedInput input) { inputs_.push_back(std::move(input)); }
  // Moves the list out, leaving the generator's vector valid but unspecified;
  // GenerateMalformedInputs calls it once, after every Add.
  std::vector<MalformedInput> Take() { return std::move(inputs_); }

 private:
  std::mt19937 random_;
  std::vector<MalformedInput> inputs_;
};

// Builds an input the setup is expected to refuse. Fields not set here, such as drive, german,
// licencePage and omittedDialogs, keep MalformedInput's own initial values.
MalformedInput Refused(const char* name, InputClass inputClass, const std::wstring& file, Damage damage,
                       const std::wstring& named) {
  MalformedInput input;
  input.name = name;
  input.inputClass = inputClass;
  input.outcome = Outcome::kRefused;
  input.file = file;
  input.damage = std::move(damage);
  input.named = named;
  return input;
}

// Same as Refused, but expects the wizard's first page and records a drive, kLeave unless one is
// given.
MalformedInput Shown(const char* name, InputClass inputClass, const std::wstring& file, Damage damage,
                     const std::wstring& named, Drive drive = Drive::kLeave) {
  MalformedInput input = Refused(name, inputClass, file, std::move(damage), named);
  input.outcome = Outcome::kFirstPage;
  input.drive = drive;
  return input;
}

void AddWixSources(Generator& g) {
  const std::wstring named = L"WizardUI.wxs";
  // Cut point as a percentage of the good file: for a 1000-byte file and 37, the text keeps 370
  // bytes. The lambda captures the value, so every application cuts the same way.
  const size_t cutPercent = g.Pick(20, 80);
  g.Add(Refused("WxsTruncated", InputClass::kWixSource, kWixSource,
                [cutPercent](const std::string& s) { return s.substr(0, s.size() * cutPercent / 100); }, named));
  // Returns an empty string, whereas WxsMissing next returns an empty optional.
  g.Add(Refused("WxsEmpty", InputClass::kWixSource, kWixSource, [](const std::string&) { return std::string(); }, named));
  g.Add(Refused("WxsMissing", InputClass::kWixSource, kWixSource,
                [](const std::string&) { return std::optional<std::string>(); }, named));
  g.Add(Refused("WxsDeclaresUtf16", InputClass::kWixSource, kWixSource,
                [](const std::string& s) { return Replaced(s, "encoding=\"utf-8\"", "encoding=\"utf-16\""); }, named));
  const size_t utf8At = g.Pick(1, 40);
  // Walks to the utf8At-th Text attribute after the first Dialog and inserts three bytes right
  // after its opening quote, 7 being the length of ' Text="'. With too few Text attributes, or no
  // Dialog, they go 7 bytes past the middle of the file.
  g.Add(Refused("WxsInvalidUtf8", InputClass::kWixSource, kWixSource,
                [utf8At](const std::string& s) {
                  // Into the utf8At-th text of a control, past the comment.
                  size_t at = s.find("<Dialog");
                  for (size_t i = 0; i < utf8At && at != std::string::npos; ++i) at = s.find(" Text=\"", at + 1);
                  if (at == std::string::npos) at = s.size() / 2;
                  return s.substr(0, at + 7) + "\xC3\x28\xFF" + s.substr(at + 7);
                },
                named));
  // Byte index in the UTF-8 text before which the surrogate unit goes; a text shorter than this
  // gets none.
  const size_t utf16At = g.Pick(200, 8000);
  g.Add(Refused("WxsInvalidUtf16", InputClass::kWixSource, kWixSource,
                [utf16At](const std::string& s) {
                  // Starts with the little-endian byte-order mark and widens each byte of the
                  // re-declared text to two bytes, low byte first.
                  std::string wide = "\xFF\xFE";
                  const std::string text = Replaced(s, "encoding=\"utf-8\"", "encoding=\"utf-16\"");
                  for (size_t i = 0; i < text.size(); ++i) {
                    if (i == utf16At) wide += std::string("\x00\xD8", 2);  // a lone high surrogate
                    wide += text[i];
                    wide += '\0';
                  }
                  return wide;
                },
                named));
  // Repeats Width in OptionsDlg's start tag, giving one element the same attribute twice.
  g.Add(Refused("WxsAttributeTwice", InputClass::kWixSource, kWixSource,
                [](const std::string& s) {
                  return Replaced(s, "<Dialog Id=\"OptionsDlg\" Width=\"370\"",
                                  "<Dialog Id=\"OptionsDlg\" Width=\"370\" Width=\"370\"");
                },
                named));
  // Inserts 3000 nested empty UI elements right inside WizardTestUI, balanced so that only the
  // depth is wrong.
  g.Add(Refused("WxsNested3000Deep", InputClass::kWixSource, kWixSource,
                [](const std::string& s) {
                  std::string nest;
                  for (int i = 0; i < 3000; ++i) nest += "<UI>";
                  for (int i = 0; i < 3000; ++i) nest += "</UI>";
                  return Replaced(s, "<UI Id=\"WizardTestUI\">", "<UI Id=\"WizardTestUI\">" + nest);
                },
                named));
  // Drops OptionsDlg's Id and keeps the rest of its start tag.
  g.Add(Refused("WxsDialogWithoutId", InputClass::kWixSource, kWixSource,
                [](const std::string& s) { return Replaced(s, "<Dialog Id=\"OptionsDlg\"", "<Dialog"); }, named));
  // Replaces the whole source with a well-formed WiX localization document, so the file parses but
  // is the wrong kind.
  g.Add(Refused("WxsIsALocalization", InputClass::kWixSource, kWixSource,
                [](const std::string&) {
                  return std::string(
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<WixLocalization Culture=\"en-US\" "
                      "xmlns=\"http://schemas.microsoft.com/wix/2006/localization\">\n"
                      "  <String Id=\"WizNext\">Next</String>\n</WixLocalization>\n");
                },
                named));
  // 4096 random bytes, braces allowed, drawn once and returned unchanged on every application.
  const std::string garbage = g.Bytes(4096, true);
  g.Add(Refused("WxsBinaryGarbage", InputClass::kWixSource, kWixSource,
                [garbage](const std::string&) { return garbage; }, named));
  // Counts tagNumber further '<' after "<Wix" and overwrites that one with byte 0x01; if the walk
  // runs out of '<', the text stays as it was.
  const size_t tagNumber = g.Pick(5, 60);
  g.Add(Refused("WxsControlCharacterForATag", InputClass::kWixSource, kWixSource,
                [tagNumber](const std::string& s) {
                  std::string text = s;
                  size_t at = text.find("<Wix");
                  for (size_t i = 0; i < tagNumber && at != std::string::npos; ++i) at = text.find('<', at + 1);
                  if (at != std::string::npos) text[at] = '\x01';
                  return text;
                },
                named));
  // An if directive with no matching endif, right inside the first Fragment.
  g.Add(Refused("WxsUnclosedIf", InputClass::kWixSource, kWixSource,
                [](const std::string& s) { return Replaced(s, "<Fragment>", "<Fragment>\n<?if 1 = 1 ?>"); }, named));
  // The error directive's own text supplies the named fragment, "half-edited".
  g.Add(Refused("WxsErrorDirective", InputClass::kWixSource, kWixSource,
                [](const std::string& s) {
                  return Replaced(s, "<Fragment>", "<Fragment>\n<?error This source was left half-edited ?>");
                },
                L"half-edited"));
  // An unknown control type is not refused: the wizard still shows its first page, with "Hologram"
  // as the named fragment.
  g.Add(Shown("WxsUnknownControlType", InputClass::kWixSource, kWixSource,
              [](const std::string& s) { return Replaced(s, "Type=\"GroupBox\"", "Type=\"Hologram\""); },
              L"Hologram"));
}

// Marks an input as a German-language case.
MalformedInput German(MalformedInput input) {
  input.german = true;
  return input;
}

// Damage to the localization strings never blocks the wizard: every case here expects the first
// page.
void AddLocalizations(Generator& g) {
  const std::wstring named = L"WizardUI.de-de.wxl";
  g.Add(German(Shown("WxlMissing", InputClass::kLocalization, kGermanStrings,
                     [](const std::string&) { return std::optional<std::string>(); }, named)));
  // Same truncation as for the WiX source, but the percentage is drawn from [10, 90].
  const size_t cutPercent = g.Pick(10, 90);
  g.Add(German(Shown("WxlTruncated", InputClass::kLocalization, kGermanStrings,
                     [cutPercent](const std::string& s) { return s.substr(0, s.size() * cutPercent / 100); }, named)));
  // Two UTF-8 byte-order marks before the good text.
  g.Add(German(Shown("WxlDoubleByteOrderMark", InputClass::kLocalization, kGermanStrings,
                     [](const std::string& s) { return "\xEF\xBB\xBF\xEF\xBB\xBF" + s; }, named)));
  // Rewrites every occurrence of two two-byte sequences as one byte each, leaving the encoding
  // declaration as it was.
  g.Add(German(Shown("WxlLatin1Bytes", InputClass::kLocalization, kGermanStrings,
                     [](const std::string& s) {
                       return ReplacedAll(ReplacedAll(s, "\xC3\xBC", "\xFC"), "\xC3\x9F", "\xDF");
                     },
                     named)));
  // Swaps the first "&amp;Weiter" for six raw bytes.
  g.Add(German(Shown("WxlShiftJisBytes", InputClass::kLocalization, kGermanStrings,
                     [](const std::string& s) { return Replaced(s, "&amp;Weiter", "\x82\xA0\x82\xA2\x93\xFA"); },
                     named)));
  // Nested entities: a0 is "bomb", and each a(i) holds ten references to a(i-1), so &a20; would
  // expand to 10^20 copies, 4·10^20 characters. The DTD goes right after the first "?>", and the
  // first "&amp;Weiter" becomes &a20;.
  g.Add(German(Shown("WxlEntityBomb", InputClass::kLocalization, kGermanStrings,
                     [](const std::string& s) {
                       std::string dtd = "<!DOCTYPE WixLocalization [\n<!ENTITY a0 \"bomb\">\n";
                       for (int i = 1; i <= 20; ++i) {
                         std::string entity = "<!ENTITY a" + std::to_string(i) + " \"";
                         for (int j = 0; j < 10; ++j) entity += "&a" + std::to_string(i - 1) + ";";
                         dtd += entity + "\">\n";
                       }
                       dtd += "]>\n";
                       const size_t declarationEnd = s.find("?>") + 2;
                       return Replaced(s.substr(0, declarationEnd) + "\n" + dtd + s.substr(declarationEnd),
                                       "&amp;Weiter", "&a20;");
                     },
                     named)));
  // Removes every String element written with attributes, through WithoutElements.
  g.Add(German(Shown("WxlEveryStringRemoved", InputClass::kLocalization, kGermanStrings,
                     [](const std::string& s) { return WithoutElements(s, "String"); }, named)));
  // English alone: nothing to fall back to; the missing ids are named.
  g.Add(Shown("WxlOnlyLanguageWithoutStrings", InputClass::kLocalization, kEnglishStrings,
              [](const std::string& s) { return WithoutElements(s, "String"); }, L"have no string WelcomeTitle"));
  // Removes the WizNext String only when it is written exactly like this; the expected fragment
  // names that Id.
  g.Add(Shown("WxlOneStringMissing", InputClass::kLocalization, kEnglishStrings,
              [](const std::string& s) { return Replaced(s, "<String Id=\"WizNext\">&amp;Next</String>", ""); },
              L"have no string WizNext"));
}

// Damages to the look files: the main dialog's frame rectangle, style colours and fonts, the two
// images, and truncations of the XML.
void AddLookFiles(Generator& g) {
  const std::string frame = "<Dialog Left=\"0\" Top=\"0\" Right=\"540\" Bottom=\"420\" />";
  // Makes a damage that swaps the whole good frame element for replacement. Both strings are
  // captured by value because the damage lives on after this function returns.
  auto frameAs = [frame](const std::string& replacement) {
    return [frame, replacement](const std::string& s) { return Replaced(s, frame, replacement); };
  };
  // An empty replacement deletes the frame element.
  g.Add(Shown("MainFrameRemoved", InputClass::kLookFile, kMainDialogConfig, frameAs(""), L"names no frame area"));
  g.Add(Shown("MainFrameZeroSized", InputClass::kLookFile, kMainDialogConfig,
              frameAs("<Dialog Left=\"0\" Top=\"0\" Right=\"0\" Bottom=\"0\" />"), L"Right=0 Bottom=0"));
  g.Add(Shown("MainFrameInverted", InputClass::kLookFile, kMainDialogConfig,
              frameAs("<Dialog Left=\"540\" Top=\"420\" Right=\"0\" Bottom=\"0\" />"), L"Left=540 Top=420"));
  g.Add(Shown("MainFrameNotANumber", InputClass::kLookFile, kMainDialogConfig,
              frameAs("<Dialog Left=\"0\" Top=\"0\" Right=\"wide\" Bottom=\"420\" />"), L"Right=\"wide\""));
  g.Add(Shown("MainFrameWithoutAttributes", InputClass::kLookFile, kMainDialogConfig, frameAs("<Dialog />"),
              L"it has no Left"));
  // Left becomes minus a number in [1, 900]: 37 gives Left="-37" and the named fragment Left=-37.
  const size_t negative = g.Pick(1, 900);
  g.Add(Shown("MainFrameNegative", InputClass::kLookFile, kMainDialogConfig,
              frameAs("<Dialog Left=\"-" + std::to_string(negative) + "\" Top=\"0\" Right=\"540\" Bottom=\"420\" />"),
              L"Left=-" + std::to_wstring(negative)));
  // A square frame of 1 to 12 units on each side.
  const size_t tiny = g.Pick(1, 12);
  g.Add(Shown("MainFrameTiny", InputClass::kLookFile, kMainDialogConfig,
              frameAs("<Dialog Left=\"0\" Top=\"0\" Right=\"" + std::to_string(tiny) + "\" Bottom=\"" +
                      std::to_string(tiny) + "\" />"),
              L"too small for a page"));
  g.Add(Shown("StyleUnknownColour", InputClass::kLookFile, kStyleConfig,
              [](const std::string& s) { return Replaced(s, "ColorFront=\"Sand\"", "ColorFront=\"NoSuchColour\""); },
              L"NoSuchColour"));
  g.Add(Shown("StyleUnknownFont", InputClass::kLookFile, kStyleConfig,
              [](const std::string& s) {
                return Replaced(s, "FontName=\"Wiz_Font_Button\"", "FontName=\"NoSuchFont\"");
              },
              L"NoSuchFont"));
  g.Add(Shown("StyleFontFaceMissing", InputClass::kLookFile, kStyleConfig,
              [](const std::string& s) { return Replaced(s, "Name=\"Tahoma\" Size=\"8\"", "Name=\"Nowhere Sans\" Size=\"8\""); },
              L"Nowhere Sans"));
  // An empty optional for the banner image file.
  g.Add(Shown("BannerImageMissing", InputClass::kLookFile, kBannerImage,
              [](const std::string&) { return std::optional<std::string>(); }, L"Banner.bmp"));
  const std::string noise = g.Bytes(3000, true);
  // "BM" followed by 3000 random bytes, so the file begins like a bitmap but holds no valid image
  // data.
  g.Add(Shown("LeftImageNotABitmap", InputClass::kLookFile, kLeftImage,
              [noise](const std::string&) { return "BM" + noise; }, L"Billboard.bmp"));
  // One percentage serves both the style and the main-dialog truncations, so each file is cut at
  // the same fraction of its own length.
  const size_t cutPercent = g.Pick(20, 80);
  g.Add(Refused("StyleTruncated", InputClass::kLookFile, kStyleConfig,
                [cutPercent](const std::string& s) { return s.substr(0, s.size() * cutPercent / 100); },
                L"StyleConfig.xml"));
  g.Add(Refused("MainTruncated", InputClass::kLookFile, kMainDialogConfig,
                [cutPercent](const std::string& s) { return s.substr(0, s.size() * cutPercent / 100); },
                L"ConfigForMainDialog.xml"));
  // Every "MainDialog>" becomes "MainDialogX>", which renames both the opening and closing tags
  // where they are written without attributes.
  g.Add(Refused("MainSectionMissing", InputClass::kLookFile, kMainDialogConfig,
                [](const std::string& s) { return ReplacedAll(s, "MainDialog>", "MainDialogX>"); },
                L"ConfigForMainDialog.xml"));
}

// Licence texts after which the wizard must still show its first page.
void AddLicences(Generator& g) {
  const std::wstring named = L"LicenceText";
  // 2000 groups opened and never closed, and the document group is left open too.
  g.Add(Shown("RtfTwoThousandUnclosedGroups", InputClass::kLicence, kLicence,
              [](const std::string&) { return "{\\rtf1\\ansi " + std::string(2000, '{') + "Licence terms"; }, named));
  // 100000 groups nested and properly closed.
  g.Add(Shown("RtfHundredThousandNestedGroups", InputClass::kLicence, kLicence,
              [](const std::string&) {
                return "{\\rtf1\\ansi " + std::string(100000, '{') + "Licence terms" + std::string(100000, '}') + "}";
              },
              named));
  std::vector<size_t> extraBraces;
  // The brace count is drawn once as the loop's start value, then one percentage is drawn per
  // brace.
  for (size_t i = g.Pick(1, 5); i > 0; --i) extraBraces.push_back(g.Pick(10, 90));
  g.Add(Shown("RtfExtraClosingBraces", InputClass::kLicence, kLicence,
              [extraBraces](const std::string& s) {
                std::string text = s;
                // Each brace goes at a percentage of the text as already lengthened by earlier
                // inserts.
                for (size_t percent : extraBraces) text.insert(text.size() * percent / 100, "}");
                return text;
              },
              named));
  const std::string noise = g.Bytes(20000, false);
  // After the header comes noise without braces or backslashes, then three groups left open.
  g.Add(Shown("RtfRandomBytesWithOpenGroups", InputClass::kLicence, kLicence,
              [noise](const std::string&) { return "{\\rtf1 " + noise + "{{{"; }, named));
  // Repeats one paragraph until the text reaches 9 MiB (9437184 bytes), then closes the document.
  g.Add(Shown("RtfLargerThanTheLimit", InputClass::kLicence, kLicence,
              [](const std::string&) {
                std::string text = "{\\rtf1\\ansi ";
                while (text.size() < 9u * 1024u * 1024u) text += "These are the terms of the licence.\\par\r\n";
                return text + "}";
              },
              named));
  const size_t paragraphWords = g.Pick(20, 60);
  MalformedInput large = Shown(
      "RtfOneMegabyte", InputClass::kLicence, kLicence,
      [paragraphWords](const std::string& s) {
        // Keeps the good text up to its last '}', dropping the closing brace; with no '}' at all,
        // rfind gives npos and the whole text is kept.
        const std::string head = s.substr(0, s.rfind('}'));
        std::string text = head;
        // Appends bold numbered clauses of paragraphWords words, each ended by \par, until at
        // least 1 MiB, then restores the dropped brace.
        for (size_t clause = 1; text.size() < 1024u * 1024u; ++clause) {
          text += "{\\b Clause " + std::to_string(clause) + ".} ";
          for (size_t word = 0; word < paragraphWords; ++word) text += "licensed ";
          text += "\\par\r\n";
        }
        return text + "}";
      },
      L"", Drive::kLicenceStreams);
  // Empty named fragment, and the licence-streaming drive set above.
  g.Add(std::move(large));
  // One paragraph of a megabyte: nowhere to cut it at a paragraph's end.
  const size_t sentenceWords = g.Pick(8, 16);
  // Italic runs of sentenceWords words are appended with no \par until 1 MiB; a single \par then
  // ends the one paragraph.
  g.Add(Shown("RtfOneMegabyteParagraph", InputClass::kLicence, kLicence,
              [sentenceWords](const std::string& s) {
                std::string text = s.substr(0, s.rfind('}'));
                while (text.size() < 1024u * 1024u) {
                  text += "{\\i Terms} ";
                  for (size_t word = 0; word < sentenceWords; ++word) text += "apply ";
                }
                return text + "\\par\r\n}";
              },
              L"", Drive::kLicenceStreams));
}

// Records the dialogs an input leaves out of the WiX source; the damage itself may then be the
// identity.
MalformedInput Omitting(MalformedInput input, std::vector<std::wstring> dialogs) {
  input.omittedDialogs = std::move(dialogs);
  return input;
}

// Changes to how the wizard moves between pages.
void AddPageFlows(Generator& g) {
  // The Next button's publish to OptionsDlg; its first occurrence in the licence source is what
  // the first-page cases replace.
  const std::string next = "<Publish Event=\"NewDialog\" Value=\"OptionsDlg\">1</Publish>";
  // Identity damage: the effect comes only from the omitted dialog.
  g.Add(Omitting(Shown("NoCancelDlg", InputClass::kPageFlow, kWixSource, [](const std::string& s) { return s; },
                       L"CancelDlg", Drive::kCancelAsksInABox),
                 {L"CancelDlg"}));
  g.Add(Omitting(Shown("NoCancelDlgNorUserExitDlg", InputClass::kPageFlow, kWixSource,
                       [](const std::string& s) { return s; }, L"CancelDlg", Drive::kCancelAsksInABox),
                 {L"CancelDlg", L"UserExitDlg"}));
  // One case per EndDialog value; only Exit expects an empty named fragment.
  for (const char* value : {"Return", "Exit", "ErrorOk"}) {
    const std::string replacement = std::string("<Publish Event=\"EndDialog\" Value=\"") + value + "\">1</Publish>";
    g.Add(Shown((std::string("FirstPageNextEndDialog") + value).c_str(), InputClass::kPageFlow, kLicenceSource,
                [next, replacement](const std::string& s) { return Replaced(s, next, replacement); },
                std::string(value) == "Exit" ? L"" : L"EndDialog", Drive::kNextEndsOnUserExit));
  }
  g.Add(Shown("FirstPageNextNewDialogCancelDlg", InputClass::kPageFlow, kLicenceSource,
              [next](const std::string& s) {
                return Replaced(s, next, "<Publish Event=\"NewDialog\" Value=\"CancelDlg\">1</Publish>");
              },
              L"NewDialog CancelDlg", Drive::kNextAsksToCancel));
  // Inside CancelDlg, the first EndDialog Exit publish becomes a jump to OptionsDlg. The source
  // stays as it was if CancelDlg or that publish is missing.
  g.Add(Shown("CancelDlgYesNewDialog", InputClass::kPageFlow, kWixSource,
              [](const std::string& s) {
                const size_t cancel = s.find("<Dialog Id=\"CancelDlg\"");
                const std::string exit = "<Publish Event=\"EndDialog\" Value=\"Exit\">1</Publish>";
                const size_t at = s.find(exit, cancel);
                if (cancel == std::string::npos || at == std::string::npos) return s;
                return s.substr(0, at) + "<Publish Event=\"NewDialog\" Value=\"OptionsDlg\">1</Publish>" +
                       s.substr(at + exit.size());
              },
              L"is open", Drive::kCancelYesOnePage));
}

// Cases in which setup must refuse to start.
void AddStarts(Generator& g) {
  MalformedInput noFirstPage = Refused("NoFirstPage", InputClass::kStart, kWixSource,
                                       [](const std::string& s) { return s; }, L"WelcomeDlg");
  // No licence page, and no welcome or fatal-error dialog; the damage is the identity, and the
  // named fragment is WelcomeDlg.
  noFirstPage.licencePage = false;
  noFirstPage.omittedDialogs = {L"WelcomeDlg", L"FatalErrorDlg"};
  g.Add(std::move(noFirstPage));
  // Its own cut percentage, drawn from [30, 70].
  const size_t cutPercent = g.Pick(30, 70);
  g.Add(Refused("SetupConfigTruncated", InputClass::kStart, kSetupConfig,
                [cutPercent](const std::string& s) { return s.substr(0, s.size() * cutPercent / 100); },
                L"SetupConfig.xml"));
}

}  // namespace

// A small well-formed RTF licence: a font table, a generator group and one paragraph with a bold
// heading.
std::string GoodLicence() {
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Tahoma;}}\r\n"
         "{\\*\\generator Test;}\\viewkind4\\uc1\\pard\\sa200\\f0\\fs20 {\\b Licence.} You may use this "
         "product as you please.\\par\r\n}";
}

// The Add functions run in a fixed order, which fixes both the order of the returned inputs and
// which random draws each one gets. Reordering them, or adding a Pick, changes every later draw
// for the same seed.
std::vector<MalformedInput> GenerateMalformedInputs(std::uint32_t seed) {
  Generator g(seed);
  AddWixSources(g);
  AddLocalizations(g);
  AddLookFiles(g);
  AddLicences(g);
  AddPageFlows(g);
  AddStarts(g);
  return g.Take();
}

}  // namespace e2etest
