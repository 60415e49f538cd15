// The list of bookmarks: up to 20 descriptions in a window over the page, the
// selected one under a bar; Up, Down, Home and End scroll the window; in go
// mode Enter goes to the selected bookmark, in modify mode G goes, D or Del
// deletes and E edits its description in place.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

#include "reader/bookmarks.h"
#include "ui/line_editor.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr int BoxTop = 1;
constexpr int Width = ScreenColumns;
constexpr int FirstListRow = 3;
constexpr std::uint8_t FrameAttr = 0x06;
constexpr std::uint8_t SelectedAttr = 0x53;
constexpr std::uint8_t ListRowAttr = 0x05;
constexpr std::uint8_t SideFrame = 0xBA;

constexpr char ModifyInstruction[] =
    "Press D to DELETE the highlighted bookmark, E to EDIT it, or G to GO TO it:";
constexpr char GoOneInstruction[] = "Press ENTER to go to this bookmark:";
constexpr char GoManyInstruction[] = "Use arrow keys to select a bookmark; then press ENTER to go to it:";
constexpr char EditInstruction[] =
    "Edit the line; press ENTER when you are happy with it, or Escape to cancel.";

void box_text(Screen& screen, const char* text) {
  screen.box_line(text, static_cast<int>(std::strlen(text)), Width);
}

}  // namespace

int Bookmarks::shown_rows() const {
  return std::min<int>(count(), BookmarkListRowsMax);
}

void Bookmarks::draw_instruction() {
  screen_.box_top(BoxTop, 0, Width);
  if (mode_ == BookmarkListMode::Modify) {
    box_text(screen_, ModifyInstruction);
  } else {
    box_text(screen_, count() == 1 ? GoOneInstruction : GoManyInstruction);
  }
}

// `rows` rows from the window's first bookmark, each written in full; a row
// past the last bookmark is blank between the frame pieces. The selected
// row's bar is painted again.
void Bookmarks::draw_list_rows(int rows) {
  assert(rows <= boxRows_);
  auto& buffer = screen_.row_buffer();
  for (int k = 0; k < rows; ++k) {
    buffer.fill(ScreenCell{' ', ListRowAttr});
    buffer[0] = {SideFrame, FrameAttr};
    buffer[Width - 1] = {SideFrame, FrameAttr};
    BookmarkView view;
    if (places_.store.find(static_cast<std::size_t>(first_ + k), view)) {
      for (int i = 0; i < view.length; ++i) buffer[static_cast<std::size_t>(1 + i)].ch = view.description[i];
    }
    screen_.write_row(FirstListRow + k, 0, buffer.data(), Width, Width);
  }
  paint_window_row(true);
}

void Bookmarks::paint_window_row(bool selected) {
  screen_.paint_bar(FirstListRow + windowRow_ - 1, 1, Width - 2, selected ? SelectedAttr : ListRowAttr);
}

// The frame's bottom row lies below the rows of the bookmarks there were
// when the list opened, and stays there while bookmarks are deleted.
void Bookmarks::draw_list_box() {
  boxRows_ = shown_rows();
  screen_.save_area(BoxTop, 0, 3 + boxRows_, Width);
  draw_instruction();
  draw_list_rows(boxRows_);
  auto& buffer = screen_.row_buffer();
  buffer.fill(ScreenCell{0xCD, FrameAttr});
  buffer[0].ch = 0xC8;
  buffer[Width - 1].ch = 0xBC;
  screen_.write_row(FirstListRow + boxRows_, 0, buffer.data(), Width, Width);
}

void Bookmarks::move_up() {
  if (selected_ == 1) return;
  paint_window_row(false);
  --selected_;
  if (windowRow_ > 1) {
    --windowRow_;
    paint_window_row(true);
  } else {
    first_ = selected_;
    draw_list_rows(BookmarkListRowsMax);
  }
}

void Bookmarks::move_down() {
  if (selected_ == count()) return;
  paint_window_row(false);
  ++selected_;
  if (windowRow_ < BookmarkListRowsMax) {
    ++windowRow_;
    paint_window_row(true);
  } else {
    first_ = selected_ - (BookmarkListRowsMax - 1);
    draw_list_rows(BookmarkListRowsMax);
  }
}

void Bookmarks::move_home() {
  paint_window_row(false);
  selected_ = 1;
  windowRow_ = 1;
  if (count() <= BookmarkListRowsMax) {
    paint_window_row(true);
  } else {
    first_ = 1;
    draw_list_rows(BookmarkListRowsMax);
  }
}

void Bookmarks::move_end() {
  paint_window_row(false);
  selected_ = count();
  if (count() <= BookmarkListRowsMax) {
    windowRow_ = count();
    paint_window_row(true);
  } else {
    windowRow_ = BookmarkListRowsMax;
    first_ = count() - (BookmarkListRowsMax - 1);
    draw_list_rows(BookmarkListRowsMax);
  }
}

// Up, Down, Home and End, which act only when there is more than one bookmark.
bool Bookmarks::move_key(std::uint8_t scanCode) {
  if (count() <= 1) return false;
  switch (scanCode) {
    case scan::Up:
      move_up();
      return true;
    case scan::Down:
      move_down();
      return true;
    case scan::Home:
      move_home();
      return true;
    case scan::End:
      move_end();
      return true;
    default:
      return false;
  }
}

// False when the last bookmark went and the list has closed.
bool Bookmarks::delete_selected() {
  (void)places_.store.remove(static_cast<std::size_t>(selected_));
  if (count() == 0) {
    screen_.restore_area();
    return false;
  }
  if (selected_ > count()) {
    // The last one went: the bar moves up to the new last bookmark.
    paint_window_row(false);
    --selected_;
    if (windowRow_ > 1) {
      --windowRow_;
    } else {
      first_ = selected_;
      draw_list_rows(BookmarkListRowsMax);
      return true;
    }
  }
  // One row more than there are bookmarks blanks the row the deleted one left.
  draw_list_rows(count() >= BookmarkListRowsMax ? BookmarkListRowsMax : count() + 1);
  return true;
}

// The description is edited on its own list row. The editor's buffer is the
// find prompt's too, so the next find starts with an empty word.
void Bookmarks::edit_selected() {
  BookmarkView view;
  if (!places_.store.find(static_cast<std::size_t>(selected_), view)) return;
  screen_.box_top(BoxTop, 0, Width);
  box_text(screen_, EditInstruction);
  std::array<std::uint8_t, BookmarkDescriptionMax> text{};
  std::memcpy(text.data(), view.description, view.length);
  EditField field{text.data(), static_cast<int>(BookmarkDescriptionMax),
                  view.length, FirstListRow + windowRow_ - 1,
                  1,           false};
  const EditOutcome outcome = edit_line(screen_, input_, field);
  places_.finder.forget_word();
  if (outcome != EditOutcome::Cancelled &&
      !places_.store.redescribe(static_cast<std::size_t>(selected_), text.data(),
                                static_cast<std::size_t>(field.length))) {
    input_.beep();  // a longer description no longer fits the store
  }
  draw_instruction();
  draw_list_rows(shown_rows());
}

BookmarkOutcome Bookmarks::list(BookmarkListMode mode, const BookPosition& current) {
  // The configuration, which brings the bookmarks, is read once at start-up;
  // this reads it only if that has not happened.
  (void)places_.configuration.read_configuration();
  if (count() == 0) return BookmarkOutcome::Cancelled;
  mode_ = mode;
  selected_ = 1;
  first_ = 1;
  windowRow_ = 1;
  draw_list_box();
  const bool modify = mode == BookmarkListMode::Modify;
  // Escape always ends the loop, and a closing host gives nothing but Escape.
  for (;;) {
    const std::uint8_t key = input_.read_key().scan;
    if (key == scan::Esc || (modify && key == scan::Enter)) {
      screen_.restore_area();
      return BookmarkOutcome::Cancelled;
    }
    if ((!modify && key == scan::Enter) || (modify && key == scan::G)) {
      if (go_to_selected(current)) return BookmarkOutcome::Chosen;
      input_.beep();
    } else if (modify && (key == scan::D || key == scan::Del)) {
      if (!delete_selected()) return BookmarkOutcome::Cancelled;
    } else if (modify && key == scan::E) {
      edit_selected();
    } else if (!move_key(key)) {
      input_.beep();
    }
  }
}

}  // namespace folian
