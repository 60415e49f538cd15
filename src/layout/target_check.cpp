// The target modes of the hidden passes: the approach to a found word and its
// highlight, and the arrival at the target of a page back.
#include "layout/layout.h"

namespace folian {

// Runs before the characters of each token while a target mode is active.
Layout::Flow Layout::target_check() {
  const std::uint32_t t = tokenCounter_;
  switch (targetMode_) {
    case TargetMode::None:
      return Flow::Go;
    case TargetMode::FindApproach:
      if (t < approachToken_) return Flow::Go;
      approach_reached();
      [[fallthrough]];  // the approach token may be the found word itself
    case TargetMode::FindHighlightWait:
      if (t >= foundToken_ && !(tokenLength_ > 0 && token_[0] >= 0xC0 && token_[0] <= 0xCF)) {
        show_found_line();
        savedAttr_ = attr_;
        attr_ = 0x53;
        targetMode_ = TargetMode::HighlightOn;
      }
      return Flow::Go;
    case TargetMode::HighlightOn:
      if (t <= foundLastToken_) return Flow::Go;  // the rest of a found sequence
      attr_ = savedAttr_;
      targetMode_ = TargetMode::None;
      return Flow::Go;
    case TargetMode::PageBack:
      if (t < target_.tokenNumber) return Flow::Go;
      if (countRequest_) {
        countingMode_ = CountingMode::PageCount;
        return Flow::Go;
      }
      targetMode_ = TargetMode::None;
      return arrive_at_target();
  }
  return Flow::Go;
}

Layout::Flow Layout::arrive_at_target() {
  if (marginsChangedInNote_) return arrive_inside_note();
  countingMode_ = CountingMode::UpSearch;
  if (showTargetRow_) {
    showTargetRow_ = false;
    if (marginsChanged_) {
      marginsChanged_ = false;
      skipCount_ = 0;
    } else {
      skipCount_ = 1;
    }
  } else {
    skipCount_ = 0;
  }
  return Flow::Go;
}

// The margins changed while the top row lay inside a note: start a fresh line
// at the target point of this token, keeping the note's state.
Layout::Flow Layout::arrive_inside_note() {
  marginsChangedInNote_ = false;
  checkpointLine_ = NoCheckpoint;  // the note's saved state changes below
  rowStarts_[0].tokenNumber = tokenCounter_;
  // A damaged stream or place may ask for more characters than the token
  // has (none, for a word outside the vocabulary): the token's own are all.
  int wanted = target_.remaining <= tokenLength_ ? target_.remaining : tokenLength_;
  int k = tokenLength_;
  int place = 0;
  for (; place < tokenLength_ && k != wanted; ++place, --k) {
    if ((target_.style & StyleBits::Notes) && token_[place] == 0xCC) {
      noteSavedFlags_ = flags_;
      noteSavedStyle_ = style_;
    }
  }
  if (place < tokenLength_ && (target_.style & StyleBits::Notes) && token_[place] == 0xCC) {
    noteSavedFlags_ = flags_;
    noteSavedStyle_ = style_;
    --wanted;
    ++place;
  }
  if (wanted < 0) wanted = 0;
  place_ = tokenLength_ - wanted;
  resumeCount_ = wanted;
  rowStarts_[0].remaining = static_cast<std::uint8_t>(wanted);
  rowStarts_[0].flags = target_.flags;
  rowStarts_[0].style = target_.style;
  set_flags_and_style(target_.flags, target_.style);
  breakPos_ = rowStarts_[0];
  currentRow_ = 0;
  skipCount_ = 0;
  return Flow::Restart;
}

FindApproach Layout::find_approach_for(std::uint32_t foundToken) const {
  FindApproach approach;
  approach.foundToken = foundToken;
  int section = section_of(foundToken, 0);
  std::int64_t a = static_cast<std::int64_t>(foundToken) - 40;
  if (a <= static_cast<std::int64_t>(vocabulary_.section_start(section))) {
    --section;
    if (section <= 0) {
      section = 1;
      a = static_cast<std::int64_t>(vocabulary_.section_start(1)) + 1;
    }
  }
  approach.section = section;
  approach.approachToken = static_cast<std::uint32_t>(a < 0 ? 0 : a);
  return approach;
}

void Layout::set_find_approach(const FindApproach& approach) {
  foundToken_ = approach.foundToken;
  foundLastToken_ = approach.foundLastToken;
  approachToken_ = approach.approachToken;
  findSection_ = approach.section;
  restart_at_section(approach.section, RowZero::Record);
  countingMode_ = CountingMode::None;
  countRequest_ = false;
  targetMode_ = TargetMode::FindApproach;
  skipCount_ = SkipUntilTarget;
  currentRow_ = 0;
  restore_before_token(approachToken_);
}

// A find's approach token has been read: the line in progress is still
// skipped, and the next one starts the page.
void Layout::approach_reached() {
  checkpointLine_ = NoCheckpoint;  // the approach changes the engine's flags
  skipCount_ = 1;
  flags_ &= static_cast<std::uint8_t>(~LayoutFlags::ContinuationLine);
  targetMode_ = TargetMode::FindHighlightWait;
}

// The found word has been reached. When it lies in the line that was in
// progress at the approach token (the first line of the book's text, or a
// line dense with short tokens), that line is shown after all and starts the
// page: a found word is always on the page.
void Layout::show_found_line() {
  if (skipCount_ == 1) skipCount_ = 0;
}

}  // namespace folian
