// The bookmark dialogs: the menu on B (add, modify, go to), adding a bookmark
// by pointing at a word and describing it, and the list of bookmarks, which
// goes to one (\, the go-to menu, the menu's go item) or deletes and edits
// them (the menu's modify item). Going to a bookmark brings back its row as
// the top row, with the notes mode and margins it was made with, and marks the
// word; the caller shows the page from the top row.
#pragma once

#include <array>
#include <cstdint>

#include "book/vocabulary.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "reader/book_position.h"
#include "reader/find.h"
#include "settings/bookmark_store.h"
#include "settings/configuration.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

enum class BookmarkOutcome : std::uint8_t { Cancelled, Chosen };
enum class BookmarkListMode : std::uint8_t { Go, Modify };

// What the dialogs work on: the store, and what a jump changes.
struct BookmarkPlaces {
  BookmarkStore& store;
  Configuration& configuration;
  PositionMemory& positions;
  Find& finder;  // shares the line editor's buffer with the descriptions
  const Vocabulary& vocabulary;
  Layout& layout;
  LayoutSettings& layoutSettings;
};

inline constexpr int BookmarkListRowsMax = 20;

class Bookmarks {
 public:
  Bookmarks(Screen& screen, Input& input, const BookmarkPlaces& places);
  Bookmarks(const Bookmarks&) = delete;
  Bookmarks& operator=(const Bookmarks&) = delete;

  // B: Chosen when a bookmark was gone to (its position is in row 0's start);
  // Cancelled after adding, editing and deleting too: the page stays.
  BookmarkOutcome menu(const BookPosition& current);
  // The list, from bookmark 1; `current` is remembered before a jump.
  BookmarkOutcome list(BookmarkListMode mode, const BookPosition& current);
  std::uint16_t count() const { return places_.store.count(); }

  // List state, visible to tests.
  int selected() const { return selected_; }
  int window_first() const { return first_; }
  int window_row() const { return windowRow_; }

 private:
  void draw_menu();
  void paint_menu_item(int item, bool selected);
  BookmarkOutcome open_list_from_menu(BookmarkListMode mode, const BookPosition& current);
  void add();
  bool describe(std::array<std::uint8_t, BookmarkDescriptionMax>& text, int& length);

  void draw_list_box();
  void draw_instruction();
  void draw_list_rows(int rows);
  void paint_window_row(bool selected);
  int shown_rows() const;
  bool move_key(std::uint8_t scanCode);
  void move_up();
  void move_down();
  void move_home();
  void move_end();
  bool delete_selected();
  void edit_selected();
  bool go_to_selected(const BookPosition& current);

  Screen& screen_;
  Input& input_;
  BookmarkPlaces places_;
  BookmarkListMode mode_ = BookmarkListMode::Go;
  int selected_ = 1;   // s, counted from 1
  int first_ = 1;      // f, the window's first bookmark
  int windowRow_ = 1;  // h, 1 ... 20
  int boxRows_ = 0;    // list rows inside the frame drawn when the list opened
};

}  // namespace folian
