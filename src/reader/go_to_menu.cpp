#include "reader/go_to_menu.h"

#include <cassert>
#include <cstddef>

#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr int BoxTop = 1;
constexpr int BoxLeft = 1;
constexpr int BoxWidth = 50;
constexpr int ChapterRow = BoxTop + 1;
constexpr int BookmarkRow = BoxTop + 2;
// The label covers "Chapter " and everything after it up to the frame's space.
constexpr int LabelColumn = 9;
constexpr int LabelCells = static_cast<int>(ChapterTitleCharsMax);
constexpr int NumberColumn = LabelColumn + 8;  // after "Chapter "
// The bookmark line's bar: from its text's first letter to the label's end.
constexpr int BookmarkBarColumn = 3;
constexpr int BookmarkBarCells = LabelColumn + LabelCells - BookmarkBarColumn;

constexpr std::uint8_t FrameAttr = 0x06;
constexpr std::uint8_t SelectedAttr = 0x53;
constexpr std::uint8_t InactiveLabelAttr = 0x05;

constexpr char ChapterLine[] = "Go to Chapter ";
constexpr char BookmarkLine[] = "Go to a Bookmark";
constexpr char ChapterWord[] = "Chapter ";

constexpr int LastChapter = static_cast<int>(ChapterCount);

}  // namespace

int chapter_of_section(const ChapterFirstSection& firstSection, int section) {
  int chapter = 0;
  for (const std::uint8_t first : firstSection) {
    if (first <= section) ++chapter;
  }
  return chapter;
}

int chapter_of_position(const ChapterTables& tables, const Layout& layout, const TextPosition& position) {
  const int section = layout.section_of(position.tokenNumber, position.remaining);
  const int chapter = chapter_of_section(tables.firstSection, section);
  // The closing entry (27) is above every section, so at most 16 count.
  assert(chapter <= LastChapter);
  // A top row still in the help text (the hand-over keeps the position after
  // its last line) reads as the first chapter, whose first page follows.
  return chapter < 1 ? 1 : chapter;
}

GoToMenu::GoToMenu(Screen& screen, Input& input, Layout& layout, const ChapterTables& tables,
                   const BookmarkStore& bookmarks, PositionMemory& positions, Bookmarks& bookmarkList)
    : screen_(screen),
      input_(input),
      layout_(layout),
      tables_(tables),
      bookmarks_(bookmarks),
      positions_(positions),
      bookmarkList_(bookmarkList) {}

void GoToMenu::draw() {
  // The rectangle of the taller box, with or without its bookmark line.
  screen_.save_area(BoxTop, BoxLeft, 4, BoxWidth);
  screen_.box_top(BoxTop, BoxLeft, BoxWidth);
  screen_.box_line(ChapterLine, sizeof ChapterLine - 1, BoxWidth);
  // The same row with "a Bookmark" over "Chapter ": box_line gives exactly that.
  if (has_bookmarks()) screen_.box_line(BookmarkLine, sizeof BookmarkLine - 1, BoxWidth);
  screen_.box_bottom();
}

// The chapter's title in the label attribute and spaces in the frame's after
// it; a chapter without a title shows "Chapter " and its number in two digits.
void GoToMenu::paint_label(std::uint8_t labelAttr) {
  ScreenCell* label = screen_.cell(ChapterRow, LabelColumn);
  const int slot = chapter_title_slot(tables_.info, chapter_);
  if (slot >= 0) {
    const std::size_t length = chapter_title_length(tables_.info, slot);
    assert(length <= ChapterTitleCharsMax);
    const int n = static_cast<int>(length);
    Screen::put_text_attr(label, tables_.info.chapterTitles[static_cast<std::size_t>(slot)].data(), n,
                          labelAttr);
    for (int i = n; i < LabelCells; ++i) label[i] = {' ', FrameAttr};
  } else {
    Screen::put_text_attr(label, ChapterWord, sizeof ChapterWord - 1, FrameAttr);
    for (int i = sizeof ChapterWord - 1; i < LabelCells; ++i) label[i] = {' ', FrameAttr};
    Screen::put_two_digits(screen_.cell(ChapterRow, NumberColumn), chapter_, labelAttr);
  }
}

void GoToMenu::choose_line(bool bookmarkLine) {
  bookmarkLine_ = bookmarkLine;
  paint_label(bookmarkLine ? InactiveLabelAttr : SelectedAttr);
  screen_.paint_bar(BookmarkRow, BookmarkBarColumn, BookmarkBarCells,
                    bookmarkLine ? SelectedAttr : FrameAttr);
}

void GoToMenu::select_chapter(int chapter) {
  chapter_ = chapter;
  paint_label(SelectedAttr);
}

// Left, Right, Home and End on the chapter line; false for any other key.
bool GoToMenu::chapter_key(std::uint8_t scanCode) {
  switch (scanCode) {
    case scan::Left:
      select_chapter(chapter_ == 1 ? LastChapter : chapter_ - 1);
      return true;
    case scan::Right:
      select_chapter(chapter_ == LastChapter ? 1 : chapter_ + 1);
      return true;
    case scan::Home:
      select_chapter(1);
      return true;
    case scan::End:
      select_chapter(LastChapter);
      return true;
    default:
      return false;
  }
}

GoToOutcome GoToMenu::run(const BookPosition& current) {
  chapter_ = chapter_of_position(tables_, layout_, current.text);
  bookmarkLine_ = false;
  draw();
  paint_label(SelectedAttr);
  // Escape always ends the loop, and a closing host gives nothing but Escape.
  for (;;) {
    const KeyPress key = input_.read_key();
    if (key.scan == scan::Esc) {
      screen_.restore_area();
      return GoToOutcome::Cancelled;
    }
    if (key.scan == scan::Enter) return bookmarkLine_ ? open_bookmark_list(current) : go_to_chapter(current);
    if ((key.scan == scan::Down || key.scan == scan::Up) && has_bookmarks()) {
      choose_line(!bookmarkLine_);
    } else if (bookmarkLine_ || !chapter_key(key.scan)) {
      input_.beep();
    }
  }
}

GoToOutcome GoToMenu::go_to_chapter(const BookPosition& current) {
  positions_.remember(current);
  layout_.restart_at_section(tables_.firstSection[static_cast<std::size_t>(chapter_ - 1)], RowZero::Record);
  layout_.set_current_row(0);
  screen_.restore_area();
  return GoToOutcome::ChapterChosen;
}

// The menu closes and the bookmark list opens in its place, in go mode; its
// outcome is the menu's.
GoToOutcome GoToMenu::open_bookmark_list(const BookPosition& current) {
  screen_.restore_area();
  if (bookmarkList_.list(BookmarkListMode::Go, current) == BookmarkOutcome::Chosen)
    return GoToOutcome::BookmarkChosen;
  return GoToOutcome::Cancelled;
}

}  // namespace folian
