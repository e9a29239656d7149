#pragma once
// The text of a WiX source file as the preprocessor reads it: the file's bytes
// decoded the way an XML parser decides their encoding, and the XML
// declaration taken out, because the text is handed to the parser as a wide
// string (whose encoding the declaration would contradict).

#include <string>

// Reads the whole file; false after logging an ERROR that names it.
[[nodiscard]] bool ReadWixSourceBytes(const std::wstring& path, std::string& bytes);

// Decodes the bytes of an XML file: a byte-order mark (UTF-8, UTF-16 little or
// big endian) decides; else a first "<" followed or preceded by a zero byte
// means UTF-16 without a mark; else the encoding the XML declaration names
// (UTF-8 when it names none). The mark is not part of `text`. Invalid byte
// sequences and encodings without a code page here are an ERROR naming `path`
// (false).
[[nodiscard]] bool DecodeWixSourceBytes(const std::wstring& path, const std::string& bytes, std::wstring& text);

// Takes a leading byte-order mark character and the XML declaration
// ("<?xml ...?>" at the very start) out of `text`; the declaration's own line
// breaks stay, so the lines after it keep their numbers.
void RemoveXmlDeclaration(std::wstring& text);
