/*
 * Turns a WiX source file into wide text in three steps. ReadWixSourceBytes loads the raw bytes,
 * up to a size cap. DecodeWixSourceBytes then picks the encoding from a byte order mark, from a
 * '<' paired with a zero byte, or from the XML declaration's encoding name, and falls back to
 * UTF-8. RemoveXmlDeclaration finally drops a leading BOM character and the declaration, keeping
 * its line breaks so later text stays on its original line numbers. Each step logs its own failure
 * and returns false.
 */
#include "wix/WixSourceText.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "log/Log.h"
#include "platform/StringUtil.h"
#include "platform/UniqueResource.h"

namespace {

// A WiX source of megabytes is not a dialog source; reading it whole would
// only cost memory.
constexpr LONGLONG kMaxSourceBytes = 32 * 1024 * 1024;

// Lookup is an exact comparison against the output of DeclaredEncoding, which is lower-cased, so a
// name stored with capitals here could never match.
struct NamedCodePage {
  const char* name;  // lower case
  UINT codePage;
};

// The encodings WiX sources are written in, by the names an XML declaration
// gives them. UTF-16 is not here: it is recognised by its bytes.
constexpr NamedCodePage kCodePages[] = {
    {"utf-8", CP_UTF8},          {"utf8", CP_UTF8},           {"windows-1250", 1250},      {"windows-1251", 1251},
    {"windows-1252", 1252},      {"windows-1253", 1253},      {"windows-1254", 1254},      {"windows-1255", 1255},
    {"windows-1256", 1256},      {"windows-1257", 1257},      {"windows-1258", 1258},      {"windows-874", 874},
    {"cp1250", 1250},            {"cp1251", 1251},            {"cp1252", 1252},            {"iso-8859-1", 28591},
    {"latin1", 28591},           {"iso-8859-2", 28592},       {"iso-8859-5", 28595},       {"iso-8859-7", 28597},
    {"iso-8859-9", 28599},       {"iso-8859-15", 28605},      {"us-ascii", 20127},         {"ascii", 20127},
    {"shift_jis", 932},          {"shift-jis", 932},          {"sjis", 932},               {"windows-31j", 932},
    {"gb2312", 936},             {"gbk", 936},                {"big5", 950},               {"ks_c_5601-1987", 949},
    {"euc-kr", 949},             {"euc-jp", 20932},           {"koi8-r", 20866},           {"koi8-u", 21866},
};

// False when the input is shorter than the prefix. Only prefixes without zero bytes can be tested
// this way, because a string_view built from a literal stops at the first zero.
bool StartsWithBytes(const std::string& bytes, std::string_view prefix) {
  return bytes.size() >= prefix.size() && std::string_view(bytes).substr(0, prefix.size()) == prefix;
}

// The value of the declaration's encoding pseudo-attribute, in lower case;
// empty when the bytes open with no declaration or it names no encoding.
std::string DeclaredEncoding(const std::string& bytes) {
  // The declaration must start at byte 0. Leading whitespace yields no encoding, and the caller
  // then uses UTF-8.
  if (!StartsWithBytes(bytes, "<?xml")) return {};
  const size_t end = bytes.find("?>");
  if (end == std::string::npos) return {};
  const std::string declaration = bytes.substr(0, end);
  size_t at = declaration.find("encoding");
  if (at == std::string::npos) return {};
  // The 8 skips the letters of "encoding". For `encoding = 'UTF-8'`, the spaces are skipped, then
  // '=', then more spaces, landing on the quote.
  at = declaration.find_first_not_of(" \t\r\n", at + 8);
  if (at == std::string::npos || declaration[at] != '=') return {};
  at = declaration.find_first_not_of(" \t\r\n", at + 1);
  if (at == std::string::npos || (declaration[at] != '"' && declaration[at] != '\'')) return {};
  // The closing quote must match the opening one, so `"utf-8'` finds no close and yields an empty
  // name.
  const size_t close = declaration.find(declaration[at], at + 1);
  if (close == std::string::npos) return {};
  std::string name = declaration.substr(at + 1, close - at - 1);
  // This lower-casing handles ASCII only and does not depend on the locale, which is enough for
  // encoding names.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
  return name;
}

// `start` is the number of BOM bytes to skip: 2 after a mark, 0 when UTF-16 was recognised from
// '<' and a zero byte.
bool DecodeUtf16(const std::wstring& path, const std::string& bytes, size_t start, bool bigEndian,
                 std::wstring& text) {
  if ((bytes.size() - start) % 2 != 0) {
    LogError(L"The WiX source %s is UTF-16 text with an odd number of bytes; it is not read.", path.c_str());
    return false;
  }
  text.clear();
  text.reserve((bytes.size() - start) / 2);
  for (size_t i = start; i + 1 < bytes.size(); i += 2) {
    // For big endian, the first byte of each pair is the high byte. The pair 0x00 0x3C therefore
    // gives first=0x3C and second=0x00, which is '<'.
    const unsigned first = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    const unsigned second = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    text.push_back(static_cast<wchar_t>(first | (second << 8)));
  }
  // A surrogate without its partner is no character: the file is damaged.
  for (size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    const bool low = c >= 0xDC00 && c <= 0xDFFF;
    // The position is reported counting from 1, in UTF-16 units rather than bytes.
    if (low || (high && (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF))) {
      LogError(L"The WiX source %s holds an invalid UTF-16 sequence at character %lu; it is not read.", path.c_str(),
               static_cast<unsigned long>(i + 1));
      return false;
    }
    // Steps over the low half of a valid pair so it is not flagged as a lone low surrogate.
    if (high) ++i;
  }
  return true;
}

// MultiByteToWideChar is called twice: the first call measures the output and the second fills it.
bool DecodeCodePage(const std::wstring& path, const std::string& bytes, size_t start, UINT codePage,
                    const std::string& encodingName, std::wstring& text) {
  text.clear();
  // A file holding only a UTF-8 BOM decodes to empty text. This check returns early because the
  // conversion call fails on zero length.
  if (start >= bytes.size()) return true;
  const char* data = bytes.data() + start;
  // For bytes from ReadWixSourceBytes, the 32 MB cap keeps this length within int.
  const int length = static_cast<int>(bytes.size() - start);
  // With MB_ERR_INVALID_CHARS, invalid sequences make the call fail instead of being replaced, so
  // a mislabelled file is rejected rather than silently altered.
  const int needed = ::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, data, length, nullptr, 0);
  if (needed <= 0) {
    const DWORD error = ::GetLastError();
    const std::wstring name = platform::AnsiToWide(encodingName, CP_UTF8);
    if (error == ERROR_NO_UNICODE_TRANSLATION) {
      LogError(L"The WiX source %s holds byte sequences that are not valid %s text; it is not read.", path.c_str(),
               name.c_str());
    } else {
      LogError(L"The WiX source %s cannot be decoded as %s (error %lu); it is not read.", path.c_str(), name.c_str(),
               error);
    }
    return false;
  }
  text.resize(static_cast<size_t>(needed));
  if (::MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, data, length, text.data(), needed) != needed) {
    LogError(L"The WiX source %s cannot be decoded (error %lu); it is not read.", path.c_str(), ::GetLastError());
    return false;
  }
  return true;
}

}  // namespace

bool ReadWixSourceBytes(const std::wstring& path, std::string& bytes) {
  bytes.clear();
  // Other processes may still read the file while it is open, but not write to it.
  platform::UniqueFileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    LogError(L"The WiX source %s could not be opened (error %lu).", path.c_str(), ::GetLastError());
    return false;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file.Get(), &size)) {
    LogError(L"The size of the WiX source %s could not be read (error %lu).", path.c_str(), ::GetLastError());
    return false;
  }
  if (size.QuadPart > kMaxSourceBytes) {
    LogError(L"The WiX source %s is larger than 32 MB; it is not read.", path.c_str());
    return false;
  }
  bytes.resize(static_cast<size_t>(size.QuadPart));
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    // ReadFile may return fewer bytes than asked, hence the loop. A zero-byte read before the end
    // means the file shrank, and this counts as a failure.
    if (!::ReadFile(file.Get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &read, nullptr) || read == 0) {
      LogError(L"The WiX source %s could not be read (error %lu).", path.c_str(), ::GetLastError());
      return false;
    }
    done += read;
  }
  return true;
}

bool DecodeWixSourceBytes(const std::wstring& path, const std::string& bytes, std::wstring& text) {
  // A BOM decides the encoding ahead of any declaration.
  if (StartsWithBytes(bytes, "\xEF\xBB\xBF")) return DecodeCodePage(path, bytes, 3, CP_UTF8, "utf-8", text);
  if (StartsWithBytes(bytes, "\xFF\xFE")) return DecodeUtf16(path, bytes, 2, false, text);
  if (StartsWithBytes(bytes, "\xFE\xFF")) return DecodeUtf16(path, bytes, 2, true, text);
  // A BOM-less UTF-16 file is recognised by '<' with a zero byte beside it. These checks index the
  // bytes directly because the zero byte cannot be written into a prefix literal.
  if (bytes.size() >= 2 && bytes[0] == '<' && bytes[1] == '\0') return DecodeUtf16(path, bytes, 0, false, text);
  if (bytes.size() >= 2 && bytes[0] == '\0' && bytes[1] == '<') return DecodeUtf16(path, bytes, 0, true, text);

  std::string encoding = DeclaredEncoding(bytes);
  // With no declaration, or a declaration that names no encoding, UTF-8 is assumed.
  if (encoding.empty()) encoding = "utf-8";
  for (const NamedCodePage& entry : kCodePages) {
    if (encoding == entry.name) return DecodeCodePage(path, bytes, 0, entry.codePage, encoding, text);
  }
  const std::wstring name = platform::AnsiToWide(encoding, CP_UTF8);
  // Reached only when no BOM and no '<'/zero pattern was found, so the declared UTF-16 cannot
  // match the bytes.
  if (encoding == "utf-16" || encoding == "unicode") {
    LogError(L"The WiX source %s declares the encoding %s but its bytes are not UTF-16; it is not read.", path.c_str(),
             name.c_str());
  } else {
    LogError(L"The WiX source %s declares the encoding %s, which the wizard cannot read; it is not read.",
             path.c_str(), name.c_str());
  }
  return false;
}

void RemoveXmlDeclaration(std::wstring& text) {
  if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
  // Requires at least one character after "<?xml" so the next character can be tested.
  if (text.size() < 6 || text.compare(0, 5, L"<?xml") != 0) return;
  const wchar_t after = text[5];
  // Whitespace must follow, so an instruction such as "<?xml-stylesheet" is left in place.
  if (after != L' ' && after != L'\t' && after != L'\r' && after != L'\n') return;
  const size_t end = text.find(L"?>");
  if (end == std::wstring::npos) return;
  // The declaration up to and including "?>" becomes just its newlines. A declaration split over
  // two lines therefore leaves one '\n', and every following line keeps its number.
  const ptrdiff_t breaks = std::count(text.begin(), text.begin() + static_cast<ptrdiff_t>(end), L'\n');
  text.replace(0, end + 2, static_cast<size_t>(breaks), L'\n');
}
