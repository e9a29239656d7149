#pragma once
// The WiX preprocessor, run over a WiX UI source before the XML parser reads
// it, as the WiX compiler runs it before compiling: <?define?>, <?undef?>,
// <?include?>, <?if?>/<?elseif?>/<?else?>/<?endif?>, <?ifdef?>, <?ifndef?>,
// <?foreach?>/<?endforeach?>, <?error?>, <?warning?> and the variables
// $(var.X), $(X), $(env.X) and $(sys.X) (WixPreprocessorVariables.h; the
// condition language is in WixPreprocessorExpression.h).
//
// What a directive or a skipped block takes out is replaced by as many line
// breaks as it held, so the parser's line numbers match the source's up to
// the first include or foreach. Comments are copied as written (a directive
// inside one does nothing), and so are other processing instructions.
// Variable values are escaped for XML. A $(var.X) without a value is an
// ERROR but stays as written and the text still loads; before that the
// standard WiX UI library's file variables ($(var.bannerBmp), ...) stand for
// the library's files beside the source being read.
//
// Each call starts from the settings' defines; <?define?>s of a file hold for
// the rest of it and for its includes, and those of an include for the rest
// of the file that includes it.

#include <string>
#include <utility>
#include <vector>

struct WixPreprocessorSettings {
  // Name/value pairs as the WiX compiler gets them on its command line (-d Name=Value).
  std::vector<std::pair<std::wstring, std::wstring>> defines;
  std::wstring buildArch;  // "x86", "x64" or "arm64": the main package's platform; "x86" when empty
};

class CWixPreprocessor {
 public:
  explicit CWixPreprocessor(WixPreprocessorSettings settings);

  // Reads and decodes the file (WixSourceText.h) and runs the preprocessor
  // over it. True with the XML text for CParser::LoadXmlText in `text` (the
  // XML declaration taken out); false after logging an ERROR that names the
  // file (and the line where there is one): an unreadable file, a bad
  // encoding, <?error?>, unbalanced if/foreach, a missing include, includes
  // nested deeper than 16 files.
  [[nodiscard]] bool PreprocessFile(const std::wstring& path, std::wstring& text) const;
  // The same over text already in memory; `path` names it in messages and
  // its folder is the base of relative includes.
  [[nodiscard]] bool PreprocessText(const std::wstring& path, const std::wstring& source, std::wstring& text) const;

 private:
  WixPreprocessorSettings settings_;
};
