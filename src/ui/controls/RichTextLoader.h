#pragma once
// Loads checked rich text into a rich edit control without keeping the
// window from answering: a short text goes in at once; a long one (a licence
// of many pages) in pieces cut at paragraph ends, one piece per timer tick,
// so the messages of the page and the frame run between them. Each later
// piece is streamed as a small document of its own, with the original's
// font and colour tables and the paragraph's formatting, added at the end.

#include <windows.h>

#include <string>
#include <vector>

namespace ui {

class CRichTextLoader {
 public:
  // Pieces of about this size; one goes in within a few tens of milliseconds.
  static constexpr size_t kPieceBytes = 8u * 1024u;
  static constexpr UINT_PTR kTimerId = 0x5254;

  // `bytes` must have passed CheckRichText.
  CRichTextLoader(HWND edit, std::string bytes);
  ~CRichTextLoader();
  CRichTextLoader(const CRichTextLoader&) = delete;
  CRichTextLoader& operator=(const CRichTextLoader&) = delete;

  // Streams the first piece (or the whole text) and, when more remain, starts
  // the timer; false when the control took nothing.
  [[nodiscard]] bool Start();
  // The control's WM_TIMER with kTimerId: the next piece. True while pieces remain.
  bool Next();
  [[nodiscard]] bool IsDone() const { return next_ >= cuts_.size(); }

  // Where a text is cut into pieces (for tests): the start of every piece
  // after the first, each just after a paragraph end of the outermost group.
  [[nodiscard]] static std::vector<size_t> FindCuts(const std::string& bytes, size_t pieceBytes);
  // What every later piece starts with: the outermost group's opening, its
  // tables (font, colour, style sheet) and the formatting of the paragraph
  // in effect at `cut`.
  [[nodiscard]] static std::string PieceHeader(const std::string& bytes, size_t cut);

 private:
  [[nodiscard]] bool Stream(const std::string& document, bool append);

  HWND edit_;
  std::string bytes_;
  std::vector<size_t> cuts_;
  size_t next_ = 0;
};

}  // namespace ui
