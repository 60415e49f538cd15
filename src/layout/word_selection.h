// Pointing at a word of the reading page: one word is highlighted, the arrow
// keys move the highlight from word to word, Enter reports where the word lies
// (the start of its row, the notes mode, the margins and its column), Escape
// gives up. The bookmark dialog chooses one word this way, the copy command a
// first and a final word. It reads the page's cells and the row starts and
// lays nothing out.
#pragma once

#include <array>
#include <cstdint>

#include "layout/layout.h"
#include "layout/layout_settings.h"
#include "layout/text_position.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

// What makes a word: the layout's word characters, or everything but a space
// (a copy takes a word together with its punctuation).
enum class WordBoundaries : std::uint8_t { Normal, SpacesOnly };

enum class SelectionOutcome : std::uint8_t { Selected, Cancelled, PageDownRequested };

// Where the chosen word lies; its first ten bytes are a book position.
struct SelectedWord {
  TextPosition rowStart{};  // the row start of the word's row
  std::uint8_t notesMode = 0;
  std::uint8_t leftMargin = 0;
  std::uint8_t rightMargin = 0;
  // Counted from the left margin: the word's first column, or for the final
  // word of a copy the column after its last cell.
  std::uint8_t column = 0;
};

inline constexpr std::uint8_t BookmarkWordAttr = 0x53;
inline constexpr int HighlightCellsMax = 30;

class WordSelection {
 public:
  WordSelection(Screen& screen, Input& input, const Layout& layout, const LayoutSettings& settings);
  WordSelection(const WordSelection&) = delete;
  WordSelection& operator=(const WordSelection&) = delete;

  // First-word mode: the first word of the page is highlighted and the keys
  // run until Enter or Escape. Selected fills `result`; the highlight stays
  // until end_selection.
  SelectionOutcome select_word(std::uint8_t highlightAttr, WordBoundaries boundaries, SelectedWord& result);
  // Final-word mode: the current word becomes the first word, stays marked,
  // and the choice starts there again. PgDn asks for the next page, at most
  // three times until reset_paging_count.
  SelectionOutcome select_final_word(std::uint8_t highlightAttr, WordBoundaries boundaries,
                                     SelectedWord& result);
  // Removes the highlights: the current word's and, after a final word
  // chosen or given up, the first word's too.
  void end_selection();

  void reset_paging_count() { pagingCount_ = 0; }
  // The caller has drawn a prompt box over the page: the first key removes it.
  void set_prompt_up() { promptUp_ = true; }

  // Selection state, visible to tests.
  int row() const { return row_; }
  int word_column() const { return wordStart_; }
  int word_end() const { return wordEnd_; }

 private:
  // One highlighted word: its first cell and the attributes it had.
  struct Highlight {
    int row = 0;
    int column = 0;
    int length = 0;  // 0: nothing highlighted
    bool ruleLine = false;
    std::array<std::uint8_t, HighlightCellsMax> savedAttrs{};
  };

  SelectionOutcome run(SelectedWord& result);
  bool is_word(int row, int column) const;
  bool word_near(int row, int goal);
  bool word_from(int row, int start);
  bool previous_word_on_row(int row, int before);
  void step_vertically(int direction);
  void step_left();
  void step_right();
  void highlight();
  void remove(Highlight& mark);
  void fill_result(SelectedWord& result) const;
  int right_end() const { return layout_.left_margin() + layout_.text_width(); }

  Screen& screen_;
  Input& input_;
  const Layout& layout_;
  const LayoutSettings& settings_;
  std::uint8_t attr_ = BookmarkWordAttr;
  WordBoundaries boundaries_ = WordBoundaries::Normal;
  bool finalMode_ = false;
  bool firstMarked_ = false;  // the first word's highlight is still on the page
  bool promptUp_ = false;
  int pagingCount_ = 0;
  int row_ = 0;
  int goal_ = 0;
  int wordStart_ = 0;
  int wordEnd_ = 0;
  Highlight current_;
  Highlight first_;
};

}  // namespace folian
