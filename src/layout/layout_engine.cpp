// The layout engine: token intake, word tokens, the restart protocol and the
// endless loop.
#include <cassert>

#include "layout/layout.h"

namespace folian {

namespace {

constexpr std::array<std::uint8_t, 256> make_word_characters() {
  std::array<std::uint8_t, 256> table{};
  auto mark = [&table](int first, int last) {
    for (int c = first; c <= last; ++c) table[static_cast<std::size_t>(c)] = 1;
  };
  mark(0x00, 0x1F);
  mark(0x24, 0x26);
  mark(0x30, 0x39);
  mark(0x41, 0x5A);
  mark(0x61, 0x7A);
  mark(0x80, 0xA8);
  mark(0xAB, 0xBF);
  mark(0xDD, 0xFF);
  return table;
}

// The one-character word that ends the text; a stream that runs out before
// it (a damaged file) ends as if it were read there.
constexpr std::uint8_t EndOfTextWord[] = {0xC4};

}  // namespace

const std::array<std::uint8_t, 256> Layout::WordCharacter = make_word_characters();

Layout::Layout(const Vocabulary& vocabulary, TokenReader& reader, Screen& screen, LayoutSettings& settings,
               CommandPort& commands)
    : vocabulary_(vocabulary), reader_(reader), screen_(screen), settings_(settings), commands_(commands) {
  apply_margins(0, 0);
  rowStarts_[0] = TextPosition{0, 0, LayoutFlags::CapitaliseNext, 0};
}

void Layout::run() {
  Flow flow = begin_after_restart();
  for (;;) {
    while (flow == Flow::Go) flow = lay_next_token();
    if (flow == Flow::Leave) return;
    flow = begin_after_restart();
  }
}

void Layout::restart_at_section(int section, RowZero rowZero) {
  targetMode_ = TargetMode::None;
  countingMode_ = CountingMode::None;
  countRequest_ = false;
  skipCount_ = 0;
  reset_to_section(section, rowZero);
}

// The restart itself; a hidden pass that falls back a section keeps its target.
void Layout::reset_to_section(int section, RowZero rowZero) {
  assert(section >= 0 && section < static_cast<int>(SectionCount));
  reader_.seek_section(vocabulary_.section_seek(section));
  tokenCounter_ = vocabulary_.section_start(section);
  attr_ = 0x79;
  style_ = 0;
  flags_ = LayoutFlags::CapitaliseNext;
  endOfText_ = false;
  resumeCount_ = 0;
  replayToken_ = false;
  breakCell_ = left_;
  breakPos_ = section_start_position(tokenCounter_);
  lineCounter_ = 0;
  restartRequest_ = true;
  if (rowZero == RowZero::Record) rowStarts_[0] = breakPos_;
}

// Reads the next token and counts it. Every reading of the text goes through
// here, so none of them runs on past the end of the stream: there the end
// word comes instead, and the text ends as it does in a whole book.
Spelling Layout::read_counted_token() {
  const WordToken token = reader_.read_token();
  ++tokenCounter_;
  if (reader_.overran()) return Spelling{EndOfTextWord, sizeof EndOfTextWord};
  return vocabulary_.spelling_of(vocabulary_.word_for(token.wordClass, token.value));
}

void Layout::resume_at(const TextPosition& position) {
  const int section = section_of(position.tokenNumber, position.remaining);
  restart_at_section(section, RowZero::Keep);
  Spelling spelling{};
  while (tokenCounter_ < position.tokenNumber) {
    spelling = read_counted_token();
    if (spelling.bytes == EndOfTextWord) break;
  }
  if (spelling.bytes == EndOfTextWord) {
    // The position lies past the end of a damaged stream: the page is the end.
    token_ = spelling.bytes;
    tokenLength_ = static_cast<int>(spelling.length);
    place_ = 0;
    replayToken_ = true;
  } else if (position.tokenNumber != vocabulary_.section_start(section)) {
    token_ = spelling.bytes;
    tokenLength_ = static_cast<int>(spelling.length);
    const int remaining = position.remaining <= tokenLength_ ? position.remaining : tokenLength_;
    place_ = tokenLength_ - remaining;
    resumeCount_ = remaining;
  }
  set_flags_and_style(position.flags, position.style);
  // Inside a note the state before it is not known here; the note closes to plain text.
  noteSavedFlags_ = 0;
  noteSavedStyle_ = 0;
  breakPos_ = position;
}

void Layout::apply_margins(int left, int right) {
  assert(left >= 0 && left <= MarginMax && right >= 0 && right <= MarginMax);
  left_ = left;
  width_ = ScreenColumns - left - right;
  hangingEnd_ = left_ + 4;
  line_.cells.fill(BLANK_CELL);
}

void Layout::set_flags_and_style(std::uint8_t flags, std::uint8_t style) {
  flags_ = flags;
  style_ = style;
  derive_attribute();
}

void Layout::derive_attribute() {
  if (style_ & StyleBits::Italics) {
    attr_ = 0x78;
  } else if (style_ & StyleBits::Quotations) {
    attr_ = 0x7B;
  } else if (style_ & StyleBits::Poetry) {
    attr_ = 0x7A;
  } else if (style_ & StyleBits::Notes) {
    attr_ = 0x7C;
  } else {
    attr_ = 0x79;
  }
}

Layout::Flow Layout::await() {
  if (commands_.await_command() == CommandOutcome::Leave) return Flow::Leave;
  return restartRequest_ ? Flow::Restart : Flow::Go;
}

// A fresh line after a restart, taking up the resume request if there is one.
Layout::Flow Layout::begin_after_restart() {
  restartRequest_ = false;
  line_.cursor = left_;
  glue_ = false;
  noteSpaceToken_ = 0;
  if ((flags_ & LayoutFlags::ContinuationLine) && (style_ & StyleBits::Poetry)) indent();
  const int count = resumeCount_;
  resumeCount_ = 0;
  if (count <= 0) return Flow::Go;
  const std::uint8_t first = token_[place_];
  currentChar_ = first;
  switch (first) {
    case 0x7E:
      flags_ &= static_cast<std::uint8_t>(~LayoutFlags::PerLine);
      for (int i = 0; i < 3; ++i) line_.put(0x20, 0x79);
      break;
    case 0x7C:
    case 0xC6:
    case 0xC8:
      flags_ &= static_cast<std::uint8_t>(~LayoutFlags::PerLine);
      break;
    case 0x20:
    case 0x2D:
      break;
    case 0xC5: {
      const Flow flow = lay_dash();
      if (flow != Flow::Go) return flow;
      break;
    }
    default:
      return lay_word_characters();
  }
  glue_ = true;
  ++place_;
  return lay_punctuation();
}

// One token: read it, look it up, run the target check, then classify it.
Layout::Flow Layout::lay_next_token() {
  if (replayToken_) {
    replayToken_ = false;
  } else {
    const Spelling spelling = read_counted_token();
    token_ = spelling.bytes;
    tokenLength_ = static_cast<int>(spelling.length);
    if (targetMode_ != TargetMode::None) {
      place_ = 0;
      const Flow flow = target_check();
      if (flow != Flow::Go) return flow;
    }
  }
  place_ = 0;
  if (tokenLength_ == 0) return Flow::Go;  // an empty entry lays nothing
  const std::uint8_t c = token_[0];
  if (WordCharacter[c]) {
    if (line_.cursor != left_ && !glue_) {
      currentChar_ = c;
      const Flow flow = lay_space(CutKind::SpaceCheck);
      if (flow != Flow::Go) return flow;
    }
    return lay_word_characters();
  }
  if (tokenLength_ == 1) {
    if (c == 0xC3) {
      flags_ |= LayoutFlags::CaseMark;
      return Flow::Go;
    }
    if (c == 0xCE) {
      flags_ |= LayoutFlags::CaseMark | LayoutFlags::AllCapitals;
      return Flow::Go;
    }
    if (c == 0xC4) return lay_end_of_text();
  }
  return lay_punctuation();
}

// The characters of a word from the current place, the first one changed by
// the sentence-capital and case-mark flags.
Layout::Flow Layout::lay_word_characters() {
  const std::uint8_t* chars = token_ + place_;
  const int count = tokenLength_ - place_;
  const std::uint8_t attr = attr_;
  int i = 0;
  constexpr std::uint8_t CaseFlags = LayoutFlags::CapitaliseNext | LayoutFlags::CaseMark;
  if (flags_ & CaseFlags) {
    std::uint8_t first = chars[0];
    const bool capitalise = flags_ & LayoutFlags::CapitaliseNext;
    const bool caseMark = flags_ & LayoutFlags::CaseMark;
    if (caseMark && (flags_ & LayoutFlags::AllCapitals)) {
      if (first >= 0x61) first = static_cast<std::uint8_t>(first - 0x20);
      line_.put(first, attr);
      for (i = 1; i < count; ++i) line_.put(static_cast<std::uint8_t>(chars[i] - 0x20), attr);
      flags_ &= static_cast<std::uint8_t>(~(CaseFlags | LayoutFlags::AllCapitals));
      glue_ = false;
      return Flow::Go;
    }
    if (capitalise && !caseMark) {
      if (first >= 0x61 && first <= 0x7A) {
        first = static_cast<std::uint8_t>(first - 0x20);
      } else if (first >= 0x41 && first <= 0x5A) {
        first = static_cast<std::uint8_t>(first + 0x20);
      }
    } else if (!capitalise) {
      if (first >= 0x61 && first <= 0x7A) {
        first = static_cast<std::uint8_t>(first - 0x20);
      } else if (first <= 0x60) {
        first = static_cast<std::uint8_t>(first + 0x20);
      }
    }
    flags_ &= static_cast<std::uint8_t>(~CaseFlags);
    line_.put(first, attr);
    i = 1;
  }
  if (line_.cursor + (count - i) <= LineBuffer::LastCell + 1) {
    ScreenCell* out = &line_.at(line_.cursor);
    for (int k = i; k < count; ++k) out[k - i] = ScreenCell{chars[k], attr};
    line_.cursor += count - i;
  } else {
    for (; i < count; ++i) line_.put(chars[i], attr);
  }
  glue_ = false;
  return Flow::Go;
}

}  // namespace folian
