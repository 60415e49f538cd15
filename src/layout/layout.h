// The layout engine, the page buffer and notes: one object that turns the
// token stream into styled lines, places them on the rows of the reading page
// and moves through the text by page and by line. The engine's loop (run) is
// the program's only loop; when a page is full it asks the reader for the
// next command through the CommandPort.
#pragma once

#include <array>
#include <cstdint>

#include "book/token_reader.h"
#include "book/vocabulary.h"
#include "layout/command_port.h"
#include "layout/layout_settings.h"
#include "layout/line_buffer.h"
#include "layout/line_sink.h"
#include "layout/row_cache.h"
#include "layout/stream_marks.h"
#include "layout/text_position.h"
#include "platform/pc.h"
#include "ui/screen.h"

namespace folian {

class Screen;

// Where a find lays its page from (see Layout::find_approach_for).
struct FindApproach {
  int section = 1;
  std::uint32_t approachToken = 0;
  std::uint32_t foundToken = 0;
  // The last token of a found sequence of words; up to it the highlight
  // stays on (0: the found word alone).
  std::uint32_t foundLastToken = 0;
};

enum class RowZero : std::uint8_t { Record, Keep };

class Layout {
 public:
  Layout(const Vocabulary& vocabulary, TokenReader& reader, Screen& screen, LayoutSettings& settings,
         CommandPort& commands);
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // --- The engine ------------------------------------------------------------
  // The endless loop; it begins with a fresh line at the current state and
  // returns only when await_command answered Leave.
  void run();
  void restart_at_section(int section, RowZero rowZero = RowZero::Record);
  void resume_at(const TextPosition& position);
  void apply_margins(int left, int right);
  static bool is_word_character(std::uint8_t c) { return WordCharacter[c] != 0; }
  // Drops the line in progress at the next return to the engine and goes on
  // with the next token of the stream (the hand-over from the help page).
  void raise_restart_request() {
    restartRequest_ = true;
    checkpointLine_ = NoCheckpoint;
  }
  bool restart_requested() const { return restartRequest_; }

  bool end_of_text() const { return endOfText_; }
  void set_end_of_text(bool value) { endOfText_ = value; }
  std::uint32_t token_counter() const { return tokenCounter_; }
  std::uint8_t layout_flags() const { return flags_; }
  std::uint8_t style_bits() const { return style_; }
  std::uint8_t current_attribute() const { return attr_; }
  // Sets flags and style and derives the attribute from the style.
  void set_flags_and_style(std::uint8_t flags, std::uint8_t style);
  int left_margin() const { return left_; }
  int text_width() const { return width_; }

  // --- The page buffer -------------------------------------------------------
  RowStartTable& row_starts() { return rowStarts_; }
  const RowStartTable& row_starts() const { return rowStarts_; }
  int current_row() const { return currentRow_; }
  // Where the page shown ends: the next page's start, or at the end of the
  // text the end word itself.
  TextPosition page_end() const {
    return endOfText_ ? TextPosition{tokenCounter_, 0, flags_, style_} : rowStarts_[ScreenRows];
  }
  void set_current_row(int row) { currentRow_ = row; }
  // The last section s (0 ... 26) whose start is below the token number, or
  // equal to it when the remaining count is 1.
  int section_of(std::uint32_t tokenNumber, std::uint8_t remaining) const;
  void blank_remaining_rows();

  // Movement; each reports whether it handled the command.
  bool page_down();
  bool line_down();
  bool line_up();
  bool page_up();
  bool chapter_start();
  bool chapter_end();
  bool relay_at_top();
  bool resume_at_top();

  void set_margins_changed(bool value) { marginsChanged_ = value; }
  void set_margins_changed_in_note(bool value) { marginsChangedInNote_ = value; }
  bool margins_changed() const { return marginsChanged_; }
  bool margins_changed_in_note() const { return marginsChangedInNote_; }
  // A column counted from 1 within the text area, marked in the first row
  // shown next; 0 for none.
  void set_pending_word_mark(int column) { pendingWordMark_ = column; }
  int pending_word_mark() const { return pendingWordMark_; }

  // The section and approach token a find lays its page from.
  FindApproach find_approach_for(std::uint32_t foundToken) const;
  // Restarts at the approach's section (current row 0) so that the page
  // begins after the line in progress at the approach token and the found
  // word is highlighted.
  void set_find_approach(const FindApproach& approach);

  // Shown lines go to `sink` instead of the screen; null: the screen.
  void set_line_sink(LineSink* sink) { sink_ = sink; }
  LineSink* line_sink() const { return sink_; }
  // Where the line being handed out ends: the next line starts there.
  const TextPosition& next_line_start() const { return breakPos_; }

  // Whether hidden passes start from the row-start cache and resumes from the
  // stream marks (on by default). Off, every backward move and re-lay lays
  // its section from the start, as the pages they show are defined.
  void set_row_cache_enabled(bool enabled);
  bool row_cache_enabled() const { return cacheEnabled_; }

  // Replaces the special characters of the screen font by plain ones.
  static void substitute_plain_characters(ScreenCell* cells, int count);

 private:
  enum class Flow : std::uint8_t { Go, Restart, Leave };
  enum class CutKind : std::uint8_t { SpaceCheck, ForcedInside, ForcedPast, HyphenPast, NoteSpace };
  enum class TargetMode : std::uint8_t { None, FindApproach, PageBack, FindHighlightWait, HighlightOn };
  enum class CountingMode : std::uint8_t { None, UpSearch, PageCount };
  static const std::array<std::uint8_t, 256> WordCharacter;

  // Engine (layout_engine.cpp, line_breaks.cpp).
  void reset_to_section(int section, RowZero rowZero);
  Spelling read_counted_token();
  Flow begin_after_restart();
  Flow lay_next_token();
  Flow lay_word_characters();
  Flow lay_punctuation();
  Flow lay_punctuation_character(std::uint8_t c);
  Flow lay_space(CutKind kind);
  Flow lay_hyphen();
  Flow lay_dash();
  Flow lay_line_end(std::uint8_t c);
  Flow lay_rule(std::uint8_t c);
  Flow lay_end_of_text();
  Flow forced_end();
  Flow cut_line(int lastCell, CutKind kind);
  void carry_over(int from, int count, bool continues);
  void indent();
  void record_break(int lastCell, TextPosition next) {
    breakCell_ = lastCell;
    breakPos_ = next;
  }
  TextPosition here() const {
    return TextPosition{tokenCounter_, static_cast<std::uint8_t>(tokenLength_ - place_), flags_, style_};
  }
  void derive_attribute();
  int last_text_cell() const { return left_ + width_ - 1; }
  int right_end() const { return left_ + width_; }
  Flow await();

  // The row-start cache and the stream marks (checkpoints.cpp).
  RowCacheKey cache_key(int section) const;
  void start_pass(int section);
  void take_checkpoint();
  void restore_checkpoint(const LineCheckpoint& checkpoint);
  void restore_before_token(std::uint32_t token);
  std::uint32_t restore_at_line(std::uint32_t line);
  void note_stream_mark();
  void resume_near(std::uint32_t tokenNumber, int section);
  void note_token_read() {
    if ((tokenCounter_ & (StreamMarkTokens - 1)) == 0 && cacheEnabled_) note_stream_mark();
  }

  // Page buffer (page_buffer.cpp, movement.cpp).
  Flow emit_line(int lastCell, CutKind kind);
  bool is_line_before_target(CutKind kind);
  Flow show_line(int count);
  void align_and_measure(int& count);
  void measure_verse(const ScreenCell* first, int count);
  void mark_word(int row);
  Flow page_back_reached(int lines);
  Flow target_check();
  void approach_reached();
  void show_found_line();
  Flow arrive_at_target();
  Flow arrive_inside_note();
  bool set_up_page_back(const TextPosition& target, int section, bool countRequest);
  bool line_up_from(const TextPosition& target, bool countRequest);

  // Notes (notes.cpp).
  Flow note_marker();
  Flow hide_note();
  Flow page_reference();
  Flow read_hidden_token(bool pageNumber, Spelling& spelling);
  Flow hidden_target_check(bool pageNumber);

  const Vocabulary& vocabulary_;
  TokenReader& reader_;
  Screen& screen_;
  LayoutSettings& settings_;
  CommandPort& commands_;
  LineSink* sink_ = nullptr;

  // Engine state.
  LineBuffer line_;
  int left_ = 0;
  int width_ = ScreenColumns;
  std::uint32_t tokenCounter_ = 0;
  std::uint8_t flags_ = LayoutFlags::CapitaliseNext;
  std::uint8_t style_ = 0;
  std::uint8_t attr_ = 0x79;
  bool glue_ = false;
  int breakCell_ = 0;
  TextPosition breakPos_{};
  int hangingEnd_ = 4;
  bool endOfText_ = false;
  int resumeCount_ = 0;  // the resume request: characters from place_ of the current token
  bool restartRequest_ = false;
  std::uint32_t noteSpaceToken_ = 0;
  bool lastCutCarriedRest_ = false;
  bool replayToken_ = false;  // a hidden read stopped at the end of the text
  std::uint8_t currentChar_ = 0;
  // The current token's characters and the place of the character being laid.
  const std::uint8_t* token_ = nullptr;
  int tokenLength_ = 0;
  int place_ = 0;
  std::uint8_t noteSavedFlags_ = 0;
  std::uint8_t noteSavedStyle_ = 0;
  bool pageNumberHighlight_ = false;

  // Page-buffer state.
  std::array<ScreenCell, ScreenColumns> shown_{};
  RowStartTable rowStarts_{};
  int currentRow_ = 0;
  int lineCounter_ = 0;
  std::uint32_t skipCount_ = 0;
  TargetMode targetMode_ = TargetMode::None;
  CountingMode countingMode_ = CountingMode::None;
  TextPosition target_{};
  std::uint32_t foundToken_ = 0;
  std::uint32_t foundLastToken_ = 0;
  std::uint32_t approachToken_ = 0;
  int findSection_ = 1;
  std::uint8_t savedAttr_ = 0x79;
  bool countRequest_ = false;
  int pageBackSection_ = 1;
  bool showTargetRow_ = false;
  bool marginsChanged_ = false;
  bool marginsChangedInNote_ = false;
  bool noteTarget_ = false;
  int pendingWordMark_ = 0;

  // Row-start cache state. A pass from a section's start takes a checkpoint
  // when the line counter reaches checkpointLine_, as long as every line so
  // far was skipped and nothing but the engine changed its state; anything
  // else sets NoCheckpoint.
  static constexpr int NoCheckpoint = 0x7FFF'FFFF;
  bool cacheEnabled_ = true;
  int passSection_ = 0;
  int passSlot_ = -1;
  int checkpointLine_ = NoCheckpoint;
  bool checkpointRestored_ = false;  // the next restart goes on from the restored state
  RowCache rowCache_;
  StreamMarks streamMarks_;
};

inline constexpr std::uint32_t SkipUntilTarget = 0xFFFF;

}  // namespace folian
