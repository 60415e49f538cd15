// The go-to menu: a two-line box over the page that opens on the chapter of
// the top line, steps through the chapters with Left, Right, Home and End, and
// goes to the chosen chapter's first page with Enter. When bookmarks exist a
// second line hands over to the bookmark list.
#pragma once

#include <cstdint>

#include "book/book_info.h"
#include "book/vocabulary.h"
#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "layout/text_position.h"
#include "reader/book_position.h"
#include "reader/bookmarks.h"
#include "settings/bookmark_store.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

// The chapter tables the go-to menu and the where-am-I line read: the titles,
// each chapter's first section and each section's first token.
struct ChapterTables {
  const BookInfo& info;
  const ChapterFirstSection& firstSection;
  const Vocabulary& vocabulary;
};

// The chapter (1 ... 16) that holds a section: the number of entries of the
// chapter table, the closing 27 included, that are not greater than it.
// Section 0, the help text, lies before every chapter and gives 0.
int chapter_of_section(const ChapterFirstSection& firstSection, int section);
// The chapter that holds a position (1 ... 16); the help text counts as chapter 1.
int chapter_of_position(const ChapterTables& tables, const Layout& layout, const TextPosition& position);

enum class GoToOutcome : std::uint8_t { Cancelled, ChapterChosen, BookmarkChosen };

class GoToMenu {
 public:
  GoToMenu(Screen& screen, Input& input, Layout& layout, const ChapterTables& tables,
           const BookmarkStore& bookmarks, PositionMemory& positions, Bookmarks& bookmarkList);

  // Runs the menu from the current position. A chosen chapter has already been
  // remembered from, the layout restarted at its first section and the current
  // row set to 0: the caller resumes the layout. A bookmark chosen in the list
  // has been put into row 0's start: the caller shows the page from there.
  GoToOutcome run(const BookPosition& current);

  // Menu state, visible to tests of the drawing.
  int selected_chapter() const { return chapter_; }
  bool bookmark_line_active() const { return bookmarkLine_; }

 private:
  void draw();
  void paint_label(std::uint8_t labelAttr);
  void choose_line(bool bookmarkLine);
  void select_chapter(int chapter);
  bool chapter_key(std::uint8_t scanCode);
  GoToOutcome go_to_chapter(const BookPosition& current);
  GoToOutcome open_bookmark_list(const BookPosition& current);
  bool has_bookmarks() const { return bookmarks_.count() > 0; }

  Screen& screen_;
  Input& input_;
  Layout& layout_;
  const ChapterTables& tables_;
  const BookmarkStore& bookmarks_;
  PositionMemory& positions_;
  Bookmarks& bookmarkList_;
  int chapter_ = 1;
  bool bookmarkLine_ = false;
};

}  // namespace folian
