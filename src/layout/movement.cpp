// Moving through the text: page and line down let the engine go on; line and
// page up, the chapter's start and end and the re-lays restart it.
#include <cstring>

#include "layout/layout.h"

namespace folian {

// Page down and line down only change the screen and the row-start table and report true, so the
// engine goes on laying from the last recorded row start. Line up, page up, chapter end and the
// re-lays of a note or a wrapped verse line instead restart at an earlier section and set up a
// hidden pass (PageBack target, SkipUntilTarget skip count) that stops at a target position.
// Chapter start restarts at the chapter's first section. A move returns false when it cannot act:
// at the end of the text for the downward moves, or when no section lies before the target.
bool Layout::page_down() {
  if (endOfText_) return false;
  for (int row = 0; row < ScreenRows; ++row) screen_.write_row(row, left_, nullptr, 0, width_);
  currentRow_ = 0;
  // The next page's recorded start becomes row 0's, and current row 0 makes the engine fill the
  // cleared page from the top.
  rowStarts_[0] = rowStarts_[ScreenRows];
  return true;
}

bool Layout::line_down() {
  if (endOfText_) return false;
  ScreenCell* page = screen_.cell(0, 0);
  // Rows 1 to the last move up one row, and the start table shifts with them, entry ScreenRows
  // included, so the engine lays exactly one new line in the last row.
  std::memmove(page, page + ScreenColumns, sizeof(ScreenCell) * ScreenColumns * (ScreenRows - 1));
  for (int i = 0; i < ScreenRows; ++i)
    rowStarts_[static_cast<std::size_t>(i)] = rowStarts_[static_cast<std::size_t>(i + 1)];
  currentRow_ = ScreenRows - 1;
  return true;
}

// Sets up a hidden pass from `section` that stops at `target`.
bool Layout::set_up_page_back(const TextPosition& target, int section, bool countRequest) {
  target_ = target;
  pageBackSection_ = section;
  restart_at_section(section, RowZero::Record);
  targetMode_ = TargetMode::PageBack;
  countingMode_ = CountingMode::None;
  countRequest_ = countRequest;
  skipCount_ = SkipUntilTarget;
  currentRow_ = 0;
  restore_before_token(target_.tokenNumber);  // `target` may be row 0's start, which the restart rewrote
  return true;
}

bool Layout::line_up_from(const TextPosition& target, bool countRequest) {
  int section = section_of(target.tokenNumber, target.remaining);
  // A target at or before its section's start is laid from the section before it, for instance a
  // target at section 3's start token uses section 2; no section before section 1 means no move.
  if (target.tokenNumber <= vocabulary_.section_start(section)) --section;
  if (section <= 0) return false;
  return set_up_page_back(target, section, countRequest);
}

bool Layout::line_up() {
  noteTarget_ = false;
  showTargetRow_ = false;
  // Line up differs from page up only in the count request passed on.
  return line_up_from(rowStarts_[0], false);
}

bool Layout::page_up() {
  noteTarget_ = false;
  showTargetRow_ = false;
  return line_up_from(rowStarts_[0], true);
}

namespace {

// The chapter (1 ... 16) that holds a section.
int chapter_of(const ChapterFirstSection& table, int section) {
  int chapter = 1;
  for (int c = 1; c <= static_cast<int>(ChapterCount); ++c) {
    // The last chapter whose first section is not after the section wins; with the default table
    // section 7 gives chapter 6.
    if (table[static_cast<std::size_t>(c - 1)] <= section) chapter = c;
  }
  return chapter;
}

}  // namespace

bool Layout::chapter_start() {
  const int section = section_of(rowStarts_[0].tokenNumber, rowStarts_[0].remaining);
  const int chapter = chapter_of(settings_.chapterFirstSection, section);
  restart_at_section(settings_.chapterFirstSection[static_cast<std::size_t>(chapter - 1)], RowZero::Record);
  targetMode_ = TargetMode::None;
  countingMode_ = CountingMode::None;
  skipCount_ = 0;
  endOfText_ = false;
  currentRow_ = 0;
  return true;
}

bool Layout::chapter_end() {
  if (endOfText_) return false;
  const int section = section_of(rowStarts_[0].tokenNumber, rowStarts_[0].remaining);
  const int chapter = chapter_of(settings_.chapterFirstSection, section);
  // The next chapter's first section, or the section count after the last chapter; the hidden pass
  // ends the page just before it.
  const int next = settings_.chapterFirstSection[static_cast<std::size_t>(chapter)];
  const std::uint32_t start = vocabulary_.section_start(
      next > static_cast<int>(SectionCount) ? static_cast<int>(SectionCount) : next);
  noteTarget_ = false;
  showTargetRow_ = false;
  if (next - 1 <= 0) return false;
  return set_up_page_back(section_start_position(start), next - 1, true);
}

bool Layout::relay_at_top() {
  // A top row inside a note is re-laid by a hidden pass that ends on it; if none can be set up, it
  // is resumed directly.
  if (rowStarts_[0].style & StyleBits::Notes) {
    noteTarget_ = true;
    showTargetRow_ = !marginsChangedInNote_;
    if (line_up_from(rowStarts_[0], false)) return true;
    noteTarget_ = false;
    showTargetRow_ = false;
  }
  return resume_at_top();
}

bool Layout::resume_at_top() {
  // A top row inside a wrapped verse line is also reached through a hidden pass before falling
  // back to resuming at its position.
  if (rowStarts_[0].flags & LayoutFlags::ContinuationLine) {
    showTargetRow_ = !marginsChangedInNote_;
    if (line_up_from(rowStarts_[0], false)) return true;
    showTargetRow_ = false;
  }
  targetMode_ = TargetMode::None;
  countingMode_ = CountingMode::None;
  skipCount_ = 0;
  resume_at(rowStarts_[0]);
  currentRow_ = 0;
  return true;
}

}  // namespace folian
