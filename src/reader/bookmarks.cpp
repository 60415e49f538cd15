#include "reader/bookmarks.h"

#include <cstring>

#include "layout/word_selection.h"
#include "ui/line_editor.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr int MenuTop = 1;
constexpr int MenuLeft = 1;
constexpr int MenuWidth = 22;
constexpr int MenuItemColumn = 3;
constexpr int MenuBarCells = 17;  // after the hotkey letter: 18 cells in all
constexpr int MenuItemCount = 3;
constexpr char MenuItems[MenuItemCount][19] = {"Add a new Bookmark", "Modify Bookmarks", "Go to a Bookmark"};
enum MenuItem : int { AddItem = 0, ModifyItem = 1, GoItem = 2 };

constexpr std::uint8_t FrameAttr = 0x06;
constexpr std::uint8_t SelectedAttr = 0x53;
constexpr std::uint8_t HotkeyAttr = 0x04;
constexpr std::uint8_t SelectedHotkeyAttr = 0x60;

constexpr int DescriptionTop = 1;
constexpr int DescriptionRow = 3;
constexpr int DescriptionColumn = 1;
constexpr int DialogWidth = ScreenColumns;
constexpr char DescriptionPrompt[] = "Please type a few words to identify this bookmark:";

}  // namespace

Bookmarks::Bookmarks(Screen& screen, Input& input, const BookmarkPlaces& places)
    : screen_(screen), input_(input), places_(places) {}

void Bookmarks::paint_menu_item(int item, bool selected) {
  screen_.paint_hotkey_bar(MenuTop + 1 + item, MenuItemColumn, MenuBarCells,
                           selected ? SelectedHotkeyAttr : HotkeyAttr, selected ? SelectedAttr : FrameAttr);
}

// The box: every item's first letter in the hotkey colour, and only the add
// item while there is no bookmark to modify or go to.
void Bookmarks::draw_menu() {
  screen_.save_area(MenuTop, MenuLeft, 5, MenuWidth);
  screen_.box_top(MenuTop, MenuLeft, MenuWidth);
  screen_.row_buffer()[2].attr = HotkeyAttr;
  const int items = count() > 0 ? MenuItemCount : 1;
  for (int i = 0; i < items; ++i) {
    screen_.box_line(MenuItems[i], static_cast<int>(std::strlen(MenuItems[i])), MenuWidth);
  }
  screen_.box_bottom();
  paint_menu_item(AddItem, true);
}

BookmarkOutcome Bookmarks::menu(const BookPosition& current) {
  draw_menu();
  int item = AddItem;
  const auto move_to = [this, &item](int next) {
    paint_menu_item(item, false);
    item = (next + MenuItemCount) % MenuItemCount;
    paint_menu_item(item, true);
  };
  // Escape always ends the loop, and a closing host gives nothing but Escape.
  for (;;) {
    const KeyPress key = input_.read_keyboard_only();
    const bool any = count() > 0;
    if (key.scan == scan::Esc) {
      screen_.restore_area();
      return BookmarkOutcome::Cancelled;
    }
    const int chosen = key.scan == scan::A          ? AddItem
                       : key.scan == scan::M && any ? ModifyItem
                       : key.scan == scan::G && any ? GoItem
                       : key.scan == scan::Enter    ? item
                                                    : -1;
    if (chosen == AddItem) {
      screen_.restore_area();
      add();
      return BookmarkOutcome::Cancelled;
    }
    if (chosen >= 0) {
      return open_list_from_menu(chosen == ModifyItem ? BookmarkListMode::Modify : BookmarkListMode::Go,
                                 current);
    }
    if (any && key.scan == scan::Down) {
      move_to(item + 1);
    } else if (any && key.scan == scan::Up) {
      move_to(item - 1);
    } else {
      input_.beep();
    }
  }
}

BookmarkOutcome Bookmarks::open_list_from_menu(BookmarkListMode mode, const BookPosition& current) {
  screen_.restore_area();
  return list(mode, current);
}

// The description box below the page's first row: the prompt, and an edit
// field of 77 characters across the box.
bool Bookmarks::describe(std::array<std::uint8_t, BookmarkDescriptionMax>& text, int& length) {
  screen_.save_area(DescriptionTop, 0, 4, DialogWidth);
  screen_.box_top(DescriptionTop, 0, DialogWidth);
  screen_.box_line(DescriptionPrompt, sizeof DescriptionPrompt - 1, DialogWidth);
  screen_.box_line("", 0, DialogWidth);
  screen_.paint_bar(DescriptionRow, DescriptionColumn, DialogWidth - 2, SelectedAttr);
  screen_.box_bottom();
  text.fill(' ');
  EditField field{text.data(), static_cast<int>(BookmarkDescriptionMax), 0, DescriptionRow, DescriptionColumn,
                  false};
  const EditOutcome outcome = edit_line(screen_, input_, field);
  places_.finder.forget_word();
  length = field.length;
  screen_.restore_area();
  return outcome != EditOutcome::Cancelled;
}

// Points at a word, asks for its description and keeps both at the end of
// the store. A store too full for the new record refuses it with a beep.
void Bookmarks::add() {
  WordSelection selection(screen_, input_, places_.layout, places_.layoutSettings);
  SelectedWord word;
  if (selection.select_word(BookmarkWordAttr, WordBoundaries::Normal, word) != SelectionOutcome::Selected)
    return;
  std::array<std::uint8_t, BookmarkDescriptionMax> text{};
  int length = 0;
  const bool accepted = describe(text, length);
  selection.end_selection();
  if (!accepted) return;
  BookmarkHeader header;
  header.set_token_number(word.rowStart.tokenNumber);
  header.bytes[bookmark_field::Remaining] = word.rowStart.remaining;
  header.bytes[bookmark_field::Flags] = word.rowStart.flags;
  header.bytes[bookmark_field::Style] = word.rowStart.style;
  header.bytes[bookmark_field::NotesMode] = word.notesMode;
  header.bytes[bookmark_field::LeftMargin] = word.leftMargin;
  header.bytes[bookmark_field::RightMargin] = word.rightMargin;
  header.bytes[bookmark_field::Column] = word.column;
  if (!places_.store.append(header, text.data(), static_cast<std::size_t>(length))) input_.beep();
}

// A bookmark read from a damaged configuration file may name a token past
// the end of the book: such a bookmark is refused with a beep and the list
// stays open, so that it can still be deleted. The file's reader has already
// dropped records with impossible margins, notes modes or columns.
bool Bookmarks::go_to_selected(const BookPosition& current) {
  BookmarkView view;
  if (!places_.store.find(static_cast<std::size_t>(selected_), view)) return false;
  const BookmarkHeader header = view.header_copy();
  if (header.token_number() > places_.vocabulary.section_start(static_cast<int>(SectionCount))) return false;
  screen_.restore_area();
  places_.positions.remember(current);
  TextPosition& top = places_.layout.row_starts()[0];
  top.tokenNumber = header.token_number();
  top.remaining = header.bytes[bookmark_field::Remaining];
  top.flags = header.bytes[bookmark_field::Flags];
  top.style = header.bytes[bookmark_field::Style];
  places_.layoutSettings.notesMode = header.notes_mode();
  places_.layout.set_pending_word_mark(header.column() + 1);
  places_.layoutSettings.leftMargin = header.left_margin();
  places_.layoutSettings.rightMargin = header.right_margin();
  places_.layout.apply_margins(header.left_margin(), header.right_margin());
  screen_.clear_reading_area(BLANK_CELL);
  return true;
}

}  // namespace folian
