// Notes and page references: the markers, the hidden reading of a note or a
// page number with the target checks that must still run, and the plain
// characters.
#include "layout/layout.h"

namespace folian {

namespace {

constexpr std::uint8_t NoteMarker[] = {'<', 'N', 'o', 't', 'e', '>'};
constexpr std::uint8_t NoteOpening[] = {'<', 'N', 'o', 't', 'e', ':'};
constexpr std::uint8_t PageOpening[] = {'<', 'p', '.', ' '};

bool is_end_of_text(const Spelling& spelling) {
  return spelling.length == 1 && spelling.bytes[0] == 0xC4;
}

}  // namespace

// 0xCC: a note opens or closes. The glue flag left clear asks the engine for
// a space (a note opened in full).
Layout::Flow Layout::note_marker() {
  glue_ = true;
  if (style_ & StyleBits::Notes) {
    if (settings_.notesMode == 2) line_.put(0x3E, 0x7F);
    set_flags_and_style(noteSavedFlags_, noteSavedStyle_);
    return Flow::Go;
  }
  noteSavedFlags_ = flags_;
  noteSavedStyle_ = style_;
  style_ = static_cast<std::uint8_t>((style_ | StyleBits::Notes) &
                                     ~(StyleBits::Italics | StyleBits::Quotations | StyleBits::Poetry));
  derive_attribute();
  if (settings_.notesMode == 0) return hide_note();
  if (settings_.notesMode == 1) {
    for (std::uint8_t c : NoteMarker) line_.put(c, 0x53);
    return hide_note();
  }
  flags_ &= static_cast<std::uint8_t>(~LayoutFlags::CentreLine);
  for (std::uint8_t c : NoteOpening) line_.put(c, 0x7F);
  glue_ = false;
  return Flow::Go;
}

// Reads on to the closing 0xCC in a later token; the engine goes on with the
// characters after it.
Layout::Flow Layout::hide_note() {
  for (;;) {
    Spelling spelling{};
    const Flow flow = read_hidden_token(false, spelling);
    if (flow != Flow::Go) return flow;
    const int length = static_cast<int>(spelling.length);
    const bool endOfText = is_end_of_text(spelling);
    int place = 0;
    while (!endOfText && place < length && spelling.bytes[place] != 0xCC) ++place;
    if (!endOfText && place == length) continue;
    set_flags_and_style(noteSavedFlags_, noteSavedStyle_);
    token_ = spelling.bytes;
    tokenLength_ = length;
    place_ = place;
    if (endOfText) {
      // A note left open at the end of the text: the end token is laid next.
      replayToken_ = true;
      place_ = length;
    }
    return Flow::Go;
  }
}

// 0xC2: the next token is a page number, shown in full-notes mode only.
Layout::Flow Layout::page_reference() {
  glue_ = true;
  Spelling spelling{};
  bool highlight = false;
  const bool shown = settings_.notesMode == 2;
  if (shown) {
    for (std::uint8_t c : PageOpening) line_.put(c, 0x7C);
  }
  const Flow flow = read_hidden_token(shown, spelling);
  if (flow != Flow::Go) return flow;
  if (is_end_of_text(spelling)) {
    // The text ends where the number should be (a damaged stream): the end
    // word is laid next.
    token_ = spelling.bytes;
    tokenLength_ = static_cast<int>(spelling.length);
    place_ = tokenLength_;
    replayToken_ = true;
    return Flow::Go;
  }
  highlight = pageNumberHighlight_;
  pageNumberHighlight_ = false;
  if (shown) {
    const std::uint8_t attr = highlight ? std::uint8_t{0x53} : std::uint8_t{0x7C};
    for (std::uint32_t i = 0; i < spelling.length; ++i) line_.put(spelling.bytes[i], attr);
    line_.put(0x3E, 0x7C);
    glue_ = false;
  }
  place_ = tokenLength_;
  return Flow::Go;
}

Layout::Flow Layout::read_hidden_token(bool pageNumber, Spelling& spelling) {
  spelling = read_counted_token();
  if (targetMode_ == TargetMode::None) return Flow::Go;
  return hidden_target_check(pageNumber);
}

// The target checks for a token that is read and not laid out.
Layout::Flow Layout::hidden_target_check(bool pageNumber) {
  const std::uint32_t t = tokenCounter_;
  switch (targetMode_) {
    case TargetMode::FindApproach:
      if (t < approachToken_) return Flow::Go;
      approach_reached();
      [[fallthrough]];
    case TargetMode::FindHighlightWait:
      if (t != foundToken_) return Flow::Go;
      if (pageNumber) {
        show_found_line();
        pageNumberHighlight_ = true;
        targetMode_ = TargetMode::None;
        return Flow::Go;
      }
      // The found word lies in hidden matter: lay the page again with notes in full.
      settings_.notesMode = 2;
      restart_at_section(findSection_, RowZero::Record);
      targetMode_ = TargetMode::FindApproach;
      skipCount_ = SkipUntilTarget;
      currentRow_ = 0;
      return Flow::Restart;
    case TargetMode::PageBack:
      if (t != target_.tokenNumber) return Flow::Go;
      if (noteTarget_) {
        noteTarget_ = false;
        targetMode_ = TargetMode::None;
        countingMode_ = CountingMode::None;
        showTargetRow_ = false;
        skipCount_ = 0;
      } else if (countRequest_) {
        countingMode_ = CountingMode::PageCount;
      } else {
        countingMode_ = CountingMode::UpSearch;
        targetMode_ = TargetMode::None;
        showTargetRow_ = false;
        skipCount_ = 0;
      }
      return Flow::Go;
    case TargetMode::None:
    case TargetMode::HighlightOn:
      return Flow::Go;
  }
  return Flow::Go;
}

void Layout::substitute_plain_characters(ScreenCell* cells, int count) {
  for (int i = 0; i < count; ++i) {
    std::uint8_t& ch = cells[i].ch;
    switch (ch) {
      case 0xA9:
      case 0xAA:
        ch = 0x22;
        break;
      case 0xC5:
      case 0xDD:
        ch = 0xC4;
        break;
      case 0x9D:
        ch = 0x20;
        break;
      case 0xDF:
        ch = 0x41;
        break;
      case 0xDE:
        ch = 0x4F;
        break;
      case 0xE0:
        ch = 0x45;
        break;
      default:
        break;
    }
  }
}

}  // namespace folian
