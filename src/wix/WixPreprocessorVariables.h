#pragma once
// The variables of one preprocessor run over a WiX source and its includes:
// "$(var.Name)" (and the current schema's shorthand "$(Name)") from the
// bundle's defines and the sources' <?define?>s, "$(env.Name)" from the
// process environment and "$(sys.NAME)" from the file being read and the
// main package's platform. References of other kinds ("$(loc.X)",
// "$(fun.X(...))") belong to later stages and are left alone.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// A preprocessor variable of the standard WiX UI library that names one of
// the files the library ships beside its sources. The library's own build
// sets these; its sources do not define them.
struct WixLibraryFile {
  const wchar_t* variable;  // "bannerBmp": referenced as $(var.bannerBmp)
  const wchar_t* file;      // relative to the folder of the library's sources
};
[[nodiscard]] const std::vector<WixLibraryFile>& WixLibraryFiles();

enum class WixReferenceValue {
  kFound,
  kUndefined,  // a preprocessor variable without a value
  kForeign,    // not a preprocessor variable: left for a later stage
};

// A reference that stayed as written because its variable has no value, and
// where it starts in the expanded text's source.
struct WixUnresolvedReference {
  size_t offset;
  std::wstring reference;  // "$(var.Name)"
};

class CWixPreprocessorVariables {
 public:
  // `buildArch`: "x86", "x64" or "arm64"; "x86" when empty.
  CWixPreprocessorVariables(const std::vector<std::pair<std::wstring, std::wstring>>& defines,
                            const std::wstring& buildArch);

  // The file the sys variables describe and beside which the library's files
  // are looked for. `fullPath` is absolute; `v3Schema` says the file is
  // written in the WiX v3 schema (WIXMAJORVERSION 3, else 4).
  struct SourceFile {
    std::wstring fullPath;
    std::wstring folder;  // with a trailing backslash
    bool v3Schema = false;
  };
  void SetSourceFile(SourceFile file) { source_ = std::move(file); }
  [[nodiscard]] const SourceFile& GetSourceFile() const { return source_; }

  // Sets a variable; true when it had a value before (then in `previous`).
  bool Define(const std::wstring& name, const std::wstring& value, std::wstring* previous = nullptr);
  // True when the variable had a value.
  bool Undefine(const std::wstring& name);
  // The variable's own value (no fallback), if any.
  [[nodiscard]] std::optional<std::wstring> Value(const std::wstring& name) const;

  // Whether a name as <?ifdef?> gives it ("Name", "var.Name", "env.Name",
  // "sys.NAME") has a value. The library's file variables do not count: they
  // stand in only where a source uses one.
  [[nodiscard]] bool IsDefined(std::wstring_view name) const;
  // The value of a reference's inner text ("var.Name", "Name", "env.Name",
  // "sys.NAME", "loc.Name", ...).
  [[nodiscard]] WixReferenceValue Find(std::wstring_view reference, std::wstring& value) const;

  // The text with every preprocessor reference replaced by its value,
  // escaped for XML when `escapeForXml` (values land in attribute values and
  // text). "$$(" stands for a literal "$(". References without a value stay
  // as written and are listed in `unresolved`, with their offsets in `text`.
  [[nodiscard]] std::wstring Expand(std::wstring_view text, bool escapeForXml,
                                    std::vector<WixUnresolvedReference>& unresolved) const;
  // Whether the text holds anything Expand would change.
  [[nodiscard]] static bool HasReference(std::wstring_view text) { return text.find(L"$(") != std::wstring_view::npos; }

 private:
  [[nodiscard]] bool FindSystem(std::wstring_view name, std::wstring& value) const;

  std::unordered_map<std::wstring, std::wstring> values_;
  std::wstring buildArch_;
  SourceFile source_;
};

// Appends `value` to `out` with the five XML special characters escaped.
void AppendXmlEscaped(std::wstring& out, std::wstring_view value);
