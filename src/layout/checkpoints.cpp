// Taking and restoring the engine's checkpoints (the row-start cache) and the
// stream marks. A hidden pass from a section's start (page up, line up, End,
// the up-search of a re-lay, a find's approach) starts from the last
// checkpoint that lies before the place where the pass would first do
// anything but skip lines, and the page laid after a page back's count starts
// from the last checkpoint before the lines it skips. Every checkpoint comes
// from a pass that skipped every line since the section's start, so restoring
// one leaves the engine exactly where laying the section again would.
#include "layout/layout.h"

namespace folian {

void Layout::set_row_cache_enabled(bool enabled) {
  cacheEnabled_ = enabled;
  rowCache_.clear();
  streamMarks_.clear();
  checkpointLine_ = NoCheckpoint;
  passSlot_ = -1;
}

RowCacheKey Layout::cache_key(int section) const {
  return RowCacheKey{static_cast<std::uint8_t>(section), static_cast<std::uint8_t>(left_),
                     static_cast<std::uint8_t>(width_), settings_.notesMode};
}

// A pass begins at the start of `section`: checkpoints are due from the line
// after the key's last one.
void Layout::start_pass(int section) {
  passSection_ = section;
  checkpointRestored_ = false;
  if (!cacheEnabled_) {
    passSlot_ = -1;
    checkpointLine_ = NoCheckpoint;
    return;
  }
  passSlot_ = rowCache_.find(cache_key(section));
  checkpointLine_ = passSlot_ >= 0 ? static_cast<int>(rowCache_.due_line(passSlot_)) : RowCacheStrideLines;
}

// At a token boundary with a checkpoint due. A line that already holds more
// cells than a checkpoint keeps waits for a later boundary.
void Layout::take_checkpoint() {
  const int cells = line_.cursor - left_;
  if (replayToken_ || cells < 0 || cells > RowCacheLineCells) return;
  const RowCacheKey key = cache_key(passSection_);
  if (passSlot_ < 0) passSlot_ = rowCache_.slot_for(key);
  LineCheckpoint c;
  c.line = static_cast<std::uint32_t>(lineCounter_);
  c.tokenCounter = tokenCounter_;
  c.noteSpaceToken = noteSpaceToken_;
  const StreamMark mark = reader_.mark();
  c.streamNextWord = mark.nextWord;
  c.streamBits = mark.bitBuffer;
  c.streamOnceOnly = mark.onceOnlyCounter;
  c.streamUnread = mark.unreadBits;
  store_text_position(rowStarts_[0], c.rowStart);
  store_text_position(breakPos_, c.breakPos);
  c.breakCell = static_cast<std::int8_t>(breakCell_);
  c.hangingEnd = static_cast<std::uint8_t>(hangingEnd_);
  c.flags = flags_;
  c.style = style_;
  c.attr = attr_;
  c.noteSavedFlags = noteSavedFlags_;
  c.noteSavedStyle = noteSavedStyle_;
  c.currentChar = currentChar_;
  c.glue = glue_ ? 1 : 0;
  c.lastCutCarriedRest = lastCutCarriedRest_ ? 1 : 0;
  c.cellCount = static_cast<std::uint8_t>(cells);
  for (int i = 0; i < cells; ++i) {
    const ScreenCell& cell = line_.at(left_ + i);
    c.cells[2 * i] = cell.ch;
    c.cells[2 * i + 1] = cell.attr;
  }
  rowCache_.append(passSlot_, c);
  checkpointLine_ = static_cast<int>(rowCache_.due_line(passSlot_));
}

// Puts the engine where the checkpoint was taken; the restart that follows
// goes on with the next token instead of starting a fresh line.
void Layout::restore_checkpoint(const LineCheckpoint& c) {
  reader_.seek(StreamMark{c.streamNextWord, c.streamBits, c.streamOnceOnly, c.streamUnread});
  tokenCounter_ = c.tokenCounter;
  noteSpaceToken_ = c.noteSpaceToken;
  rowStarts_[0] = load_text_position(c.rowStart);
  breakPos_ = load_text_position(c.breakPos);
  breakCell_ = c.breakCell;
  hangingEnd_ = c.hangingEnd;
  flags_ = c.flags;
  style_ = c.style;
  attr_ = c.attr;
  noteSavedFlags_ = c.noteSavedFlags;
  noteSavedStyle_ = c.noteSavedStyle;
  currentChar_ = c.currentChar;
  glue_ = c.glue != 0;
  lastCutCarriedRest_ = c.lastCutCarriedRest != 0;
  line_.cursor = left_ + c.cellCount;
  for (int i = 0; i < c.cellCount; ++i) line_.at(left_ + i) = ScreenCell{c.cells[2 * i], c.cells[2 * i + 1]};
  lineCounter_ = static_cast<int>(c.line);
  resumeCount_ = 0;
  replayToken_ = false;
  endOfText_ = false;
  pageNumberHighlight_ = false;
  restartRequest_ = true;
  checkpointRestored_ = true;
}

// The pass just started at a section's start skips every line until it reads
// token `token`: it may start from any checkpoint taken before that token.
void Layout::restore_before_token(std::uint32_t token) {
  if (passSlot_ < 0) return;
  const LineCheckpoint* c = rowCache_.last_before_token(passSlot_, token);
  if (c != nullptr) restore_checkpoint(*c);
}

// The pass just started at a section's start skips its first `line` lines and
// does nothing else: it starts from the last checkpoint among them. Returns
// the lines the checkpoint had finished (0 without one).
std::uint32_t Layout::restore_at_line(std::uint32_t line) {
  if (passSlot_ < 0 || line == 0) return 0;
  const LineCheckpoint* c = rowCache_.last_at_or_before_line(passSlot_, line);
  if (c == nullptr) return 0;
  restore_checkpoint(*c);
  return c->line;
}

void Layout::note_stream_mark() {
  const int next = passSection_ + 1;
  if (next <= static_cast<int>(SectionCount) && tokenCounter_ > vocabulary_.section_start(next)) return;
  streamMarks_.note(tokenCounter_, passSection_, reader_.mark());
}

// resume_at has seeked `section`: read on from the last stream mark before
// the token, if the section has one.
void Layout::resume_near(std::uint32_t tokenNumber, int section) {
  if (!cacheEnabled_) return;
  std::uint32_t token = 0;
  StreamMark mark;
  if (!streamMarks_.find(section, vocabulary_.section_start(section), tokenNumber, token, mark)) return;
  reader_.seek(mark);
  tokenCounter_ = token;
}

}  // namespace folian
