#include "layout/word_selection.h"

#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr std::uint8_t RuleCharacter = 0xC4;
// A rule line's cells all had this attribute; it is not saved, only put back.
constexpr std::uint8_t RuleAttr = 0x78;
constexpr int PagingCountMax = 3;

int wrapped_row(int row) {
  return (row + ScreenRows) % ScreenRows;
}

}  // namespace

WordSelection::WordSelection(Screen& screen, Input& input, const Layout& layout,
                             const LayoutSettings& settings)
    : screen_(screen), input_(input), layout_(layout), settings_(settings) {}

bool WordSelection::is_word(int row, int column) const {
  const std::uint8_t c = screen_.cell(row, column)->ch;
  return boundaries_ == WordBoundaries::SpacesOnly ? c != 0x20 : Layout::is_word_character(c);
}

// The word that starts at or after `start` on the row, up to the right end.
bool WordSelection::word_from(int row, int start) {
  const int end = right_end();
  int column = start;
  while (column < end && !is_word(row, column)) ++column;
  if (column >= end) return false;
  wordStart_ = column;
  while (column < end && is_word(row, column)) ++column;
  wordEnd_ = column;
  row_ = row;
  return true;
}

// The word nearest the goal column: the one under it, else the first one to
// its right, else the last one to its left.
bool WordSelection::word_near(int row, int goal) {
  const int left = layout_.left_margin();
  const int end = right_end();
  if (goal <= left) return word_from(row, left);
  if (goal < end && is_word(row, goal)) {
    int start = goal;
    while (start > left && is_word(row, start - 1)) --start;
    return word_from(row, start);
  }
  for (int column = goal + 1; column < end; ++column) {
    if (is_word(row, column)) return word_from(row, column);
  }
  return previous_word_on_row(row, goal < end ? goal : end - 1);
}

// The last word that has a cell at or before `before`, not below the margin.
bool WordSelection::previous_word_on_row(int row, int before) {
  const int left = layout_.left_margin();
  int column = before;
  while (column >= left && !is_word(row, column)) --column;
  if (column < left) return false;
  const int end = column + 1;
  while (column > left && is_word(row, column - 1)) --column;
  wordStart_ = column;
  wordEnd_ = end;
  row_ = row;
  return true;
}

// Up and Down: the word near the goal column on the next row that has one.
// A page without a word leaves the highlight where it was.
void WordSelection::step_vertically(int direction) {
  remove(current_);
  int row = row_;
  for (int passed = 0; passed < ScreenRows; ++passed) {
    row = wrapped_row(row + direction);
    if (word_near(row, goal_)) break;
  }
  highlight();
}

void WordSelection::step_left() {
  remove(current_);
  if (!previous_word_on_row(row_, wordStart_ - 1)) {
    int row = row_;
    for (int passed = 0; passed < ScreenRows; ++passed) {
      row = wrapped_row(row - 1);
      if (previous_word_on_row(row, right_end() - 1)) break;
    }
  }
  goal_ = wordStart_;
  highlight();
}

void WordSelection::step_right() {
  remove(current_);
  if (!word_from(row_, wordEnd_)) {
    int row = row_;
    for (int passed = 0; passed < ScreenRows; ++passed) {
      row = wrapped_row(row + 1);
      if (word_from(row, layout_.left_margin())) break;
    }
  }
  goal_ = wordStart_;
  highlight();
}

// Saves the word's attributes and paints it. A rule line (its first cell and
// the one two places on are rule pieces) is painted whole and put back with the
// rule's attribute; any other word is painted over its first 30 cells, which
// is as much as the save area holds.
void WordSelection::highlight() {
  Highlight& mark = current_;
  mark.row = row_;
  mark.column = wordStart_;
  const ScreenCell* first = screen_.cell(row_, wordStart_);
  mark.ruleLine =
      wordStart_ + 2 < ScreenColumns && first[0].ch == RuleCharacter && first[2].ch == RuleCharacter;
  const int length = wordEnd_ - wordStart_;
  mark.length = mark.ruleLine || length <= HighlightCellsMax ? length : HighlightCellsMax;
  ScreenCell* cell = screen_.cell(row_, wordStart_);
  for (int i = 0; i < mark.length; ++i) {
    if (!mark.ruleLine) mark.savedAttrs[static_cast<std::size_t>(i)] = cell[i].attr;
    cell[i].attr = attr_;
  }
}

void WordSelection::remove(Highlight& mark) {
  ScreenCell* cell = screen_.cell(mark.row, mark.column);
  for (int i = 0; i < mark.length; ++i)
    cell[i].attr = mark.ruleLine ? RuleAttr : mark.savedAttrs[static_cast<std::size_t>(i)];
  mark.length = 0;
}

void WordSelection::fill_result(SelectedWord& result) const {
  const int left = layout_.left_margin();
  result.rowStart = layout_.row_starts()[static_cast<std::size_t>(row_)];
  result.notesMode = settings_.notesMode;
  result.leftMargin = static_cast<std::uint8_t>(left);
  result.rightMargin = static_cast<std::uint8_t>(ScreenColumns - left - layout_.text_width());
  result.column = static_cast<std::uint8_t>((finalMode_ ? wordEnd_ : wordStart_) - left);
}

SelectionOutcome WordSelection::select_word(std::uint8_t highlightAttr, WordBoundaries boundaries,
                                            SelectedWord& result) {
  attr_ = highlightAttr;
  boundaries_ = boundaries;
  finalMode_ = false;
  firstMarked_ = false;
  current_.length = 0;
  goal_ = layout_.left_margin();
  bool found = false;
  for (int row = 0; row < ScreenRows && !found; ++row) found = word_near(row, goal_);
  if (!found) {
    // Nothing on the page to point at.
    if (promptUp_) screen_.restore_area();
    promptUp_ = false;
    input_.beep();
    return SelectionOutcome::Cancelled;
  }
  highlight();
  return run(result);
}

SelectionOutcome WordSelection::select_final_word(std::uint8_t highlightAttr, WordBoundaries boundaries,
                                                  SelectedWord& result) {
  attr_ = highlightAttr;
  boundaries_ = boundaries;
  if (!finalMode_) {
    first_ = current_;
    current_.length = 0;
    finalMode_ = true;
    firstMarked_ = true;
  } else {
    remove(current_);
  }
  // On the first word's row this finds the first word again and paints over
  // its highlight, so moving away shows it still marked.
  int row = row_;
  bool found = word_near(row, goal_);
  for (int passed = 1; passed < ScreenRows && !found; ++passed) {
    row = wrapped_row(row + 1);
    found = word_near(row, goal_);
  }
  if (found) highlight();
  return run(result);
}

void WordSelection::end_selection() {
  remove(current_);
  if (finalMode_ && firstMarked_) remove(first_);
  firstMarked_ = false;
}

SelectionOutcome WordSelection::run(SelectedWord& result) {
  for (;;) {
    const KeyPress key = input_.read_key();
    if (promptUp_) {
      screen_.restore_area();
      promptUp_ = false;
    }
    switch (key.scan) {
      case scan::Up:
        step_vertically(-1);
        break;
      case scan::Down:
        step_vertically(1);
        break;
      case scan::Left:
        step_left();
        break;
      case scan::Right:
        step_right();
        break;
      case scan::Enter:
        fill_result(result);
        return SelectionOutcome::Selected;
      case scan::Esc:
        end_selection();
        return SelectionOutcome::Cancelled;
      case scan::PgDn:
        if (finalMode_ && ++pagingCount_ <= PagingCountMax) return SelectionOutcome::PageDownRequested;
        input_.beep();
        break;
      default:
        input_.beep();
        break;
    }
  }
}

}  // namespace folian
