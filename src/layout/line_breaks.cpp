// Punctuation tokens and the places where a line can break or must end:
// spaces, hyphens, dashes, paragraph and line ends, rules, the end of the
// text; cutting a line and carrying the rest over.
#include "layout/layout.h"

namespace folian {

namespace {

bool is_after_dash_stop(std::uint8_t c) {
  switch (c) {
    case 0xC5:
    case 0xAA:
    case 0x27:
    case 0x3F:
    case 0x21:
    case 0x20:
    case 0x2C:
    case 0x7E:
    case 0x7C:
      return true;
    default:
      return false;
  }
}

bool is_before_dash_mark(std::uint8_t c) {
  switch (c) {
    case 0x3B:
    case 0x2C:
    case 0x3A:
    case 0x2E:
    case 0x21:
    case 0xA9:
    case 0x3F:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The characters of a punctuation token from the current place.
Layout::Flow Layout::lay_punctuation() {
  while (place_ < tokenLength_) {
    const std::uint8_t c = token_[place_];
    currentChar_ = c;
    if (c == 0xC2) return page_reference();  // the rest of the token is dropped
    const Flow flow = lay_punctuation_character(c);
    if (flow != Flow::Go) return flow;
    glue_ = true;
    ++place_;
  }
  return Flow::Go;
}

Layout::Flow Layout::lay_punctuation_character(std::uint8_t c) {
  switch (c) {
    case 0x2E:
    case 0x3F:
    case 0x21:
      flags_ |= LayoutFlags::CapitaliseNext;
      line_.put(c, attr_);
      return Flow::Go;
    case 0x20:
      return lay_space(CutKind::SpaceCheck);
    case 0x2D:
      return lay_hyphen();
    case 0xC5:
      return lay_dash();
    case 0x7E:
    case 0x7C:
      return lay_line_end(c);
    case 0xC0:
      style_ ^= StyleBits::Italics;
      derive_attribute();
      return Flow::Go;
    case 0xCA:
      style_ ^= StyleBits::Poetry;
      derive_attribute();
      return Flow::Go;
    case 0xCD:
      style_ ^= StyleBits::Quotations;
      derive_attribute();
      return Flow::Go;
    case 0xC1:
      flags_ = LayoutFlags::CapitaliseNext;
      style_ = 0;
      return Flow::Go;
    case 0xC7:
      flags_ |= LayoutFlags::CentreLine;
      return Flow::Go;
    case 0xC9:
      flags_ |= LayoutFlags::RightAlignLine;
      return Flow::Go;
    case 0xC6:
    case 0xC8:
      return lay_rule(c);
    case 0xD0:
      for (int i = 0; i < 4; ++i) line_.put(0x20, attr_);
      return Flow::Go;
    case 0xCC: {
      const Flow flow = note_marker();
      if (flow != Flow::Go || glue_) return flow;
      return lay_space(CutKind::NoteSpace);
    }
    default:
      line_.put(c, attr_);
      return Flow::Go;
  }
}

// A space; it records a break opportunity, or cuts the line when it falls
// into the last text cell or past it.
Layout::Flow Layout::lay_space(CutKind kind) {
  const int cell = line_.cursor;
  // Spaces inside a found sequence of words are lit with its words.
  const bool insideFound =
      targetMode_ == TargetMode::HighlightOn && tokenCounter_ > foundToken_ && tokenCounter_ <= foundLastToken_;
  line_.put(0x20, insideFound ? attr_ : 0x79);
  if (cell > right_end()) return cut_line(breakCell_, CutKind::SpaceCheck);
  TextPosition next = here();
  if (kind == CutKind::NoteSpace) {
    next.remaining = static_cast<std::uint8_t>(next.remaining - 1);  // the line starts after the marker
  }
  record_break(cell - 1, next);
  if (cell < last_text_cell()) return Flow::Go;
  if (kind == CutKind::NoteSpace) noteSpaceToken_ = tokenCounter_;
  return cut_line(cell - 1, kind);
}

Layout::Flow Layout::lay_hyphen() {
  const int cell = line_.cursor;
  line_.put(0x2D, attr_);
  if (cell <= last_text_cell()) {
    record_break(cell, here());
    return Flow::Go;
  }
  return cut_line(breakCell_, CutKind::HyphenPast);
}

// A dash joins a dash before it; the line may break after it or before it,
// depending on the marks around it. It never cuts the line by itself.
Layout::Flow Layout::lay_dash() {
  const int cursor = line_.cursor;
  if (cursor > 0 && cursor <= LineBuffer::LastCell + 1 && line_.at(cursor - 1).ch == 0xC5) {
    line_.at(cursor - 1).ch = 0xC4;
  }
  const int d = cursor;
  line_.put(0xC4, attr_);
  line_.put(0xC5, attr_);
  const std::uint8_t before = d >= 1 && d - 1 <= LineBuffer::LastCell ? line_.at(d - 1).ch : 0x20;
  const bool hasNext = place_ + 1 < tokenLength_;
  const bool stopAfter = hasNext && is_after_dash_stop(token_[place_ + 1]);
  if (d + 1 <= last_text_cell() && !is_before_dash_mark(before)) {
    if (!stopAfter) {
      TextPosition next = here();
      next.remaining = static_cast<std::uint8_t>(next.remaining - 1);
      record_break(d + 1, next);
    }
  } else if (d <= right_end() && !stopAfter && before != 0xA9) {
    record_break(d - 1, here());
  }
  return Flow::Go;
}

Layout::Flow Layout::lay_line_end(std::uint8_t c) {
  bool skipEnd = false;
  if (noteSpaceToken_ != 0) {
    skipEnd = noteSpaceToken_ == tokenCounter_;
    noteSpaceToken_ = 0;
  }
  if (!skipEnd) {
    Flow flow = forced_end();
    if (flow == Flow::Go && lastCutCarriedRest_) flow = forced_end();
    if (flow != Flow::Go) return flow;
  }
  if (c == 0x7E) {
    for (int i = 0; i < 3; ++i) line_.put(0x20, 0x79);
  }
  return Flow::Go;
}

// A horizontal rule or an asterisk ornament over the whole text area.
Layout::Flow Layout::lay_rule(std::uint8_t c) {
  flags_ &= static_cast<std::uint8_t>(~LayoutFlags::PerLine);
  const int width = width_;
  for (int i = 0; i < width; ++i)
    line_.at(left_ + i) = ScreenCell{c == 0xC6 ? std::uint8_t{0xC4} : std::uint8_t{0x20}, 0x78};
  if (c == 0xC8) {
    const int h = width / 2;
    const int stepLeft = width % 2 != 0 ? 10 : 9;
    const int firstRight = width % 2 != 0 ? h + 5 : h + 4;
    for (int k = h - 5; k >= 0; k -= stepLeft) line_.at(left_ + k).ch = 0x2A;
    for (int k = firstRight; k < width; k += stepLeft) line_.at(left_ + k).ch = 0x2A;
  }
  line_.cursor = right_end();
  return forced_end();
}

// The end of the text: counted as one more line while a page back counts,
// otherwise ended and then waited on until a command restarts the layout.
Layout::Flow Layout::lay_end_of_text() {
  endOfText_ = true;
  if (countingMode_ == CountingMode::PageCount || (targetMode_ == TargetMode::PageBack && countRequest_)) {
    return page_back_reached(lineCounter_ + 1);
  }
  currentChar_ = 0xC4;
  Flow flow = forced_end();
  if (flow != Flow::Go) return flow;
  if (settings_.readerMode != ReaderMode::Continuous && sink_ == nullptr) blank_remaining_rows();
  for (;;) {
    flow = await();
    if (flow != Flow::Go) return flow;
  }
}

Layout::Flow Layout::forced_end() {
  if (line_.cursor <= right_end()) {
    record_break(line_.cursor - 1, here());
    return cut_line(line_.cursor - 1, CutKind::ForcedInside);
  }
  return cut_line(breakCell_, CutKind::ForcedPast);
}

// The rest after the cut and whether the next line continues a wrapped verse
// line are known before the line is handed on, so the next row's recorded
// start carries the right ContinuationLine whatever the command does with it.
// A line never holds more than the text width: a cut past the last text cell
// (the break after a carried rest that is itself wider than the text area, a
// table rule for instance) is made at the last text cell, and the run goes on
// in the next line.
Layout::Flow Layout::cut_line(int lastCell, CutKind kind) {
  if (lastCell > last_text_cell()) lastCell = last_text_cell();
  int from = lastCell + 1;
  const int cursor = line_.cursor;
  if (from < cursor && from <= LineBuffer::LastCell && line_.at(from).ch == 0x20) ++from;
  const int count = cursor > from ? cursor - from : 0;
  const bool poetry = (style_ & StyleBits::Poetry) != 0;
  const bool continues = poetry && (count > 0 || (currentChar_ != 0x7E && currentChar_ != 0x7C));
  if (continues) {
    breakPos_.flags |= LayoutFlags::ContinuationLine;
  } else {
    breakPos_.flags &= static_cast<std::uint8_t>(~LayoutFlags::ContinuationLine);
  }
  const Flow flow = emit_line(lastCell, kind);
  if (flow != Flow::Go) return flow;
  carry_over(from, count, continues);
  return Flow::Go;
}

// After a cut the rest of the line moves to the line start.
void Layout::carry_over(int from, int count, bool continues) {
  line_.cursor = left_;
  lastCutCarriedRest_ = count > 0;
  std::array<ScreenCell, LineBufferCells> rest;
  for (int i = 0; i < count; ++i) rest[static_cast<std::size_t>(i)] = line_.at(from + i);
  if (continues) {
    indent();
  } else {
    flags_ &= static_cast<std::uint8_t>(~LayoutFlags::ContinuationLine);
  }
  if (count > 0) {
    for (int i = 0; i < count; ++i)
      line_.put(rest[static_cast<std::size_t>(i)].ch, rest[static_cast<std::size_t>(i)].attr);
    breakCell_ = line_.cursor - 2;
    return;
  }
  breakCell_ = line_.cursor;
}

// A wrapped verse line continues at the hanging indentation.
void Layout::indent() {
  flags_ |= LayoutFlags::ContinuationLine;
  do {
    line_.put(0x20, 0x7A);
  } while (line_.cursor < hangingEnd_ && line_.cursor <= LineBuffer::LastCell);
}

}  // namespace folian
