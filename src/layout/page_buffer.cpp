// The page buffer: finished lines to the rows of the reading page (or skipped
// on a hidden pass), the row starts, the up-search for the line before a
// target and the line count of a page back.
#include <cassert>

#include "layout/layout.h"

namespace folian {

int Layout::section_of(std::uint32_t tokenNumber, std::uint8_t remaining) const {
  for (int s = 0; s < static_cast<int>(SectionCount); ++s) {
    const std::uint32_t start = vocabulary_.section_start(s);
    if (tokenNumber < start) return s > 0 ? s - 1 : 0;
    if (tokenNumber == start && remaining != 1) return s > 0 ? s - 1 : 0;
  }
  return static_cast<int>(SectionCount) - 1;
}

void Layout::blank_remaining_rows() {
  for (int row = currentRow_; row < ScreenRows; ++row) screen_.write_row(row, left_, nullptr, 0, width_);
  currentRow_ = ScreenRows;
}

Layout::Flow Layout::emit_line(int lastCell, CutKind kind) {
  int count = lastCell - left_ + 1;
  if (count < 0) count = 0;
  ++lineCounter_;
  if (countingMode_ == CountingMode::UpSearch) {
    if (is_line_before_target(kind)) {
      countingMode_ = CountingMode::None;
    } else {
      ++skipCount_;
    }
  }
  if (skipCount_ == 0) return show_line(count);
  if (skipCount_ != SkipUntilTarget) --skipCount_;
  if (countingMode_ == CountingMode::PageCount && !is_before(breakPos_, target_)) {
    return page_back_reached(lineCounter_);
  }
  if (style_ & StyleBits::Poetry) measure_verse(&line_.at(left_), count);
  flags_ &= static_cast<std::uint8_t>(~LayoutFlags::PerLine);
  rowStarts_[0] = breakPos_;
  return Flow::Go;
}

// Whether the line ending now is the one before the target of an up-search.
bool Layout::is_line_before_target(CutKind kind) {
  TextPosition current = here();
  if (kind == CutKind::NoteSpace && current.tokenNumber == target_.tokenNumber &&
      current.remaining - 1 == target_.remaining) {
    target_.remaining = static_cast<std::uint8_t>(target_.remaining + 1);
  }
  if (kind == CutKind::ForcedPast) current = breakPos_;
  return !is_before(current, target_);
}

Layout::Flow Layout::show_line(int count) {
  checkpointLine_ = NoCheckpoint;  // a shown line leaves other state than a skipped one
  align_and_measure(count);
  if (sink_ != nullptr) {
    if (sink_->copy_line(shown_.data(), count)) return Flow::Go;
    return await();
  }
  if (settings_.plainCharacters) substitute_plain_characters(shown_.data(), count);
  if (settings_.readerMode == ReaderMode::Continuous) {
    assert(currentRow_ >= 0 && currentRow_ < ReadingAreaRows);
    screen_.write_row(currentRow_, left_, shown_.data(), count, width_);
    rowStarts_[ScreenRows] = breakPos_;
    return await();
  }
  assert(currentRow_ >= 0 && currentRow_ < ScreenRows);
  screen_.write_row(currentRow_, left_, shown_.data(), count, width_);
  ++currentRow_;
  if (pendingWordMark_ != 0) mark_word(currentRow_ - 1);
  rowStarts_[static_cast<std::size_t>(currentRow_)] = breakPos_;
  if (currentRow_ >= ScreenRows) return await();
  return Flow::Go;
}

// Centres or right-aligns the line into the shown row and measures a verse's
// hanging indentation on the result.
void Layout::align_and_measure(int& count) {
  int shift = 0;
  if (flags_ & LayoutFlags::CentreLine) {
    shift = (width_ - count) / 2;
    flags_ &= static_cast<std::uint8_t>(~LayoutFlags::CentreLine);
  } else if (flags_ & LayoutFlags::RightAlignLine) {
    shift = width_ - count;
    flags_ &= static_cast<std::uint8_t>(~LayoutFlags::RightAlignLine);
  }
  if (shift < 0) shift = 0;
  for (int i = 0; i < shift; ++i) shown_[static_cast<std::size_t>(i)] = BLANK_CELL;
  for (int i = 0; i < count; ++i) shown_[static_cast<std::size_t>(shift + i)] = line_.at(left_ + i);
  if (style_ & StyleBits::Poetry) measure_verse(shown_.data(), count);
  count += shift;
}

void Layout::measure_verse(const ScreenCell* first, int count) {
  if (flags_ & LayoutFlags::ContinuationLine) {
    flags_ &= static_cast<std::uint8_t>(~LayoutFlags::ContinuationLine);
    return;
  }
  int i = 0;
  while (i < count && first[i].ch == 0x20) ++i;
  if (i < count && (first[i].ch == 0x22 || first[i].ch == 0x60 || first[i].ch == 0xA9)) ++i;
  hangingEnd_ = left_ + i + 4;
}

// The bookmark's word: the cell at the marked column and the word characters
// after it.
void Layout::mark_word(int row) {
  int column = left_ + pendingWordMark_ - 1;
  pendingWordMark_ = 0;
  if (column < 0 || column >= ScreenColumns) return;
  ScreenCell* cell = screen_.cell(row, column);
  cell->attr = 0x60;
  for (++column, ++cell; column < ScreenColumns && is_word_character(cell->ch); ++column, ++cell)
    cell->attr = 0x60;
}

// The counted lines of a page back have reached the target: the page ends
// with line `lines` of the pass. The section is laid again from its start,
// skipping all but the last 25 lines, or from the last checkpoint among the
// lines skipped.
Layout::Flow Layout::page_back_reached(int lines) {
  if (lines >= ScreenRows || pageBackSection_ <= 1) {
    countRequest_ = false;
    targetMode_ = TargetMode::None;
    countingMode_ = CountingMode::None;
    restart_at_section(lines >= ScreenRows ? pageBackSection_ : 1, RowZero::Record);
    const std::uint32_t skip = lines >= ScreenRows ? static_cast<std::uint32_t>(lines - ScreenRows) : 0;
    skipCount_ = skip - restore_at_line(skip);
    currentRow_ = 0;
    return Flow::Restart;
  }
  --pageBackSection_;
  countingMode_ = CountingMode::None;
  reset_to_section(pageBackSection_, RowZero::Record);
  restore_before_token(target_.tokenNumber);
  return Flow::Restart;
}

}  // namespace folian
