#include "platform/hosts/terminal/terminal_renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/hosts/terminal/terminal_picture.h"

namespace folian {

namespace {

// A cell the terminal is not known to show: no resolved cell has code 0 (the
// map shows it as a space, and spaces are kept as 0x20).
constexpr ResolvedCell UnknownCell{0x00, false, {1, 2, 3}, {4, 5, 6}};

void append_number(std::string& out, int value) {
  char digits[12];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  out.append(digits, static_cast<std::size_t>(length));
}

int square(int v) {
  return v * v;
}

int distance(Rgb8 a, Rgb8 b) {
  return square(a.red - b.red) + square(a.green - b.green) + square(a.blue - b.blue);
}

// The 16 ANSI colours as the VGA's text palette shows them (the Linux console's own).
constexpr Rgb8 AnsiColours[16] = {
    {0, 0, 0},     {170, 0, 0},     {0, 170, 0},    {170, 85, 0},    {0, 0, 170},   {170, 0, 170},
    {0, 170, 170}, {170, 170, 170}, {85, 85, 85},   {255, 85, 85},   {85, 255, 85}, {255, 255, 85},
    {85, 85, 255}, {255, 85, 255},  {85, 255, 255}, {255, 255, 255},
};

std::uint64_t row_hash(const ResolvedCell* row) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (int column = 0; column < ScreenColumns; ++column) {
    const ResolvedCell& c = row[column];
    const std::uint64_t packed = static_cast<std::uint64_t>(c.ch) | static_cast<std::uint64_t>(c.blink) << 8 |
                                 static_cast<std::uint64_t>(c.foreground.red) << 16 |
                                 static_cast<std::uint64_t>(c.foreground.green) << 24 |
                                 static_cast<std::uint64_t>(c.foreground.blue) << 32 |
                                 static_cast<std::uint64_t>(c.background.red) << 40 |
                                 static_cast<std::uint64_t>(c.background.green) << 48 |
                                 static_cast<std::uint64_t>(c.background.blue) << 56;
    hash = (hash ^ packed) * 1099511628211ULL;
  }
  return hash;
}

// How far the rows of `after` moved against `before` (`count` rows each):
// k > 0 when after[r] is before[r + k] (the content went up k rows), k < 0
// when it went down, 0 when no whole-row move explains more rows than none.
// `gain` is how many more rows the move explains than staying put.
int best_shift(const std::uint64_t* before, const std::uint64_t* after, int count, int& gain) {
  int staying = 0;
  for (int r = 0; r < count; ++r) staying += before[r] == after[r] ? 1 : 0;
  int best = 0;
  int bestMatches = staying;
  for (int k = 1; k < count; ++k) {
    for (const int shift : {k, -k}) {
      int matches = 0;
      for (int r = std::max(0, -shift); r < count && r + shift < count; ++r) {
        matches += after[r] == before[r + shift] ? 1 : 0;
      }
      if (matches > bestMatches) {
        best = shift;
        bestMatches = matches;
      }
    }
  }
  gain = bestMatches - staying;
  return best;
}

}  // namespace

ColourDepth colour_depth_from(const char* colorterm, int terminfoColours) {
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColourDepth::TrueColour;
  }
  if (terminfoColours >= 256) return ColourDepth::Palette256;
  if (terminfoColours >= 16) return ColourDepth::Palette16;
  if (terminfoColours >= 8) return ColourDepth::Palette8;
  return ColourDepth::None;
}

std::uint8_t nearest_palette256(Rgb8 colour) {
  static constexpr int Levels[6] = {0, 95, 135, 175, 215, 255};
  auto nearest_level = [](int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
      if (square(Levels[i] - v) < square(Levels[best] - v)) best = i;
    }
    return best;
  };
  const int r = nearest_level(colour.red);
  const int g = nearest_level(colour.green);
  const int b = nearest_level(colour.blue);
  const int cubeDistance =
      square(Levels[r] - colour.red) + square(Levels[g] - colour.green) + square(Levels[b] - colour.blue);
  const int average = (colour.red + colour.green + colour.blue) / 3;
  int grey = (average - 8 + 5) / 10;
  grey = grey < 0 ? 0 : grey > 23 ? 23 : grey;
  const int greyLevel = 8 + grey * 10;
  const int greyDistance =
      square(greyLevel - colour.red) + square(greyLevel - colour.green) + square(greyLevel - colour.blue);
  if (greyDistance < cubeDistance) return static_cast<std::uint8_t>(232 + grey);
  return static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
}

int nearest_ansi(Rgb8 colour, bool eight) {
  int best = 0;
  for (int i = 1; i < (eight ? 8 : 16); ++i) {
    if (distance(AnsiColours[i], colour) < distance(AnsiColours[best], colour)) best = i;
  }
  return best;
}

Rgb8 grey_summed(Rgb8 colour) {
  const auto grey =
      static_cast<std::uint8_t>((30 * colour.red + 59 * colour.green + 11 * colour.blue + 50) / 100);
  return Rgb8{grey, grey, grey};
}

TerminalRenderer::TerminalRenderer(const CharacterMap& map, RendererOptions options)
    : map_(map), options_(options) {
  for (int code = 0; code < 256; ++code) {
    blankCode_[static_cast<std::size_t>(code)] =
        std::strcmp(map_.utf8(static_cast<std::uint8_t>(code)), " ") == 0;
  }
}

void TerminalRenderer::resize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  shown_ = Shown::Unknown;
}

void TerminalRenderer::resolve(const DisplayView& display) {
  Rgb8 colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = display.colour(static_cast<std::uint8_t>(i));
    if (options_.grey) colours[i] = grey_summed(colours[i]);
  }
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = display.visible_cell(row, column);
      ResolvedCell& resolved = frame_[static_cast<std::size_t>(row * ScreenColumns + column)];
      resolved.background = colours[(cell.attr >> 4) & 0x07];
      if (blankCode_[cell.ch]) {
        // A blank shows only its background: any pen of that background draws it.
        resolved.ch = 0x20;
        resolved.blink = false;
        resolved.foreground = resolved.background;
      } else {
        resolved.ch = cell.ch;
        resolved.blink = (cell.attr & 0x80) != 0;
        resolved.foreground = colours[cell.attr & 0x0F];
      }
    }
  }
}

void TerminalRenderer::render(const DisplayView& display, std::string& out) {
  if (too_small()) {
    show_notice(Shown::TooSmall, "Please make the terminal at least 80 x 24.", out);
    previousKnown_ = false;
    return;
  }
  if (display.graphics()) {
    show_picture(display, out);
    previousKnown_ = false;
    return;
  }
  resolve(display);
  const CursorState cursor = wanted_cursor(display);
  std::array<std::uint64_t, ScreenRows> rows;
  for (int r = 0; r < ScreenRows; ++r) rows[static_cast<std::size_t>(r)] = row_hash(frame_row(r));
  // An idle frame most often shows what the last one did: nothing to look for.
  const bool unchanged =
      previousKnown_ && shown_ == Shown::Text && viewTop_ == drawnTop_ && rows == previousRows_;
  const int top = unchanged ? cursor_view_top(cursor, viewTop_) : choose_view_top(cursor, rows);
  previousRows_ = rows;
  previousKnown_ = true;
  const std::size_t before = out.size();
  if (shown_ != Shown::Text) {
    viewTop_ = top;
    start_text(out);
  }
  viewTop_ = top;
  drawnTop_ = top;
  if (!unchanged) scroll_moved_rows(out);
  const std::size_t cellsStart = out.size();
  emit_changes(out);
  const bool cellsWritten = out.size() != cellsStart;
  // The cursor is hidden while cells are written, so it never flickers across the page.
  if (cellsWritten && cursorKnown_ && cursor_.visible) out.insert(cellsStart, "\x1b[?25l");
  emit_cursor(cursor, out, out.size() != before);
}

// Rows the terminal shows that moved (the page scrolled, or the view moved
// over it) are scrolled in place: a scroll costs a few bytes, a row drawn a hundred.
void TerminalRenderer::scroll_moved_rows(std::string& out) {
  std::uint64_t shown[ScreenRows]{};
  std::uint64_t wanted[ScreenRows]{};
  for (int t = 0; t < viewRows_; ++t) {
    shown[t] = row_hash(shown_row(t));
    wanted[t] = row_hash(frame_row(viewTop_ + t));
  }
  int gain = 0;
  const int shift = best_shift(shown, wanted, viewRows_, gain);
  if (shift != 0 && gain >= 1) scroll_shown(shift, out);
}

// How many rows the page scrolled since the last frame (up: > 0), when every
// row still on it is where the scroll put it and not all of them are blank;
// 0 for anything else (a new page that happens to share blank rows with the
// last is a new page).
int TerminalRenderer::page_scroll(const std::array<std::uint64_t, ScreenRows>& rows) const {
  const std::uint64_t* before = previousRows_.data();
  const std::uint64_t* after = rows.data();
  bool blank[ScreenRows]{};
  for (int r = 0; r < ScreenRows; ++r) {
    const ResolvedCell* row = frame_row(r);
    blank[r] = std::all_of(row, row + ScreenColumns, [&](const ResolvedCell& c) { return c == row[0]; }) &&
               row[0].ch == 0x20;
  }
  for (int k = 1; k <= ScreenRows / 2; ++k) {
    for (const int shift : {k, -k}) {
      bool all = true;
      bool text = false;
      for (int r = std::max(0, -shift); r < ScreenRows && r + shift < ScreenRows && all; ++r) {
        all = after[r] == before[r + shift];
        text = text || !blank[r];
      }
      if (all && text) return shift;
    }
  }
  return 0;
}

// The cursor's row is always in view.
int TerminalRenderer::cursor_view_top(const CursorState& cursor, int top) {
  if (viewRows_ == ScreenRows || !cursor.visible) return top;
  if (cursor.row == ScreenRows - 1) {
    lastRowSeen_ = true;
    return 1;
  }
  return cursor.row == 0 ? 0 : top;
}

int TerminalRenderer::choose_view_top(const CursorState& cursor, const std::array<std::uint64_t, ScreenRows>& rows) {
  viewRows_ = std::min(rows_, ScreenRows);
  originRow_ = (rows_ - viewRows_) / 2;
  originColumn_ = (columns_ - ScreenColumns) / 2;
  if (viewRows_ == ScreenRows) {
    lastRowSeen_ = true;
    return 0;
  }
  const int lastRow = ScreenRows - 1;
  int top = viewTop_;
  if (!previousKnown_) {
    top = 0;
    lastRowSeen_ = false;
  } else {
    const int shift = page_scroll(rows);
    const bool firstChanged = rows[0] != previousRows_[0];
    const bool lastChanged = rows[lastRow] != previousRows_[lastRow];
    if (shift > 0) {
      top = 1;  // read forwards: the new lines came in at the bottom
    } else if (shift < 0) {
      top = 0;  // read backwards: the new lines came in at the top; the last row was seen a moment ago
      lastRowSeen_ = true;
    } else if (firstChanged) {
      top = 0;  // a new page: from its top
      if (lastChanged) lastRowSeen_ = false;
    } else if (lastChanged) {
      top = 1;  // only the bottom changed (a prompt, a message)
    }
  }
  top = cursor_view_top(cursor, top);
  if (top == 1) lastRowSeen_ = true;
  return top;
}

bool TerminalRenderer::hides_unseen_row() const {
  if (shown_ != Shown::Text || viewRows_ == ScreenRows || viewTop_ != 0 || lastRowSeen_) return false;
  // A last row of nothing but blanks in the page's background hides nothing.
  const ResolvedCell* last = frame_row(ScreenRows - 1);
  return std::any_of(last, last + ScreenColumns,
                     [&](const ResolvedCell& c) { return !(c == last[0]) || c.ch != 0x20; });
}

void TerminalRenderer::reveal() {
  if (viewRows_ == ScreenRows) return;
  viewTop_ = ScreenRows - viewRows_;
  lastRowSeen_ = true;
}

void TerminalRenderer::clear_screen(std::string& out) {
  if (kittyPlaced_) out += KittyDeleteAll;
  kittyPlaced_ = false;
  out += "\x1b[0m\x1b[r\x1b[2J";
  pictureShown_.clear();
}

void TerminalRenderer::start_text(std::string& out) {
  // The scroll region is the page's rows, so scrolling never moves what lies around it.
  clear_screen(out);
  out += "\x1b[";
  append_number(out, originRow_ + 1);
  out += ';';
  append_number(out, originRow_ + viewRows_);
  out += 'r';
  terminalRow_ = 0;  // setting the region homes the cursor
  terminalColumn_ = 0;
  penKnown_ = false;
  cursorKnown_ = false;
  last_.fill(UnknownCell);
  shown_ = Shown::Text;
}

void TerminalRenderer::show_notice(Shown kind, const char* text, std::string& out) {
  if (shown_ == kind) return;
  shown_ = kind;
  penKnown_ = false;
  cursorKnown_ = false;
  clear_screen(out);
  out += "\x1b[?25l";
  terminalRow_ = -1;
  move_to(0, 0, out);
  out += text;
  terminalRow_ = -1;
}

namespace {

// A picture the terminal is known to show, as a key to tell a change: the
// size, the colours and the indices.
std::vector<std::uint8_t> picture_key(const TerminalPicture& picture) {
  std::vector<std::uint8_t> key(8 + 16 * 3);
  for (int i = 0; i < 4; ++i) {
    key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(picture.width >> (8 * i));
    key[static_cast<std::size_t>(4 + i)] = static_cast<std::uint8_t>(picture.height >> (8 * i));
  }
  for (std::size_t c = 0; c < 16; ++c) {
    key[8 + 3 * c] = picture.colours[c].red;
    key[9 + 3 * c] = picture.colours[c].green;
    key[10 + 3 * c] = picture.colours[c].blue;
  }
  key.insert(key.end(), picture.indices.begin(), picture.indices.end());
  return key;
}

// Cells of the size most terminals fall back to, where the terminal did not say.
constexpr CellPixels GuessedCell{8, 16};

}  // namespace

// The picture, as large as the terminal shows it with its aspect kept, by the
// method chosen at start-up; drawn again only when it or the terminal changed.
void TerminalRenderer::show_picture(const DisplayView& display, std::string& out) {
  const bool blocksPossible = options_.depth != ColourDepth::None;
  if (options_.picture == PictureMethod::None ||
      (options_.picture == PictureMethod::Blocks && !blocksPossible)) {
    show_notice(Shown::Picture, "The picture needs a graphics display; press any key to go on reading.", out);
    return;
  }
  TerminalPicture picture = picture_of(display);
  if (options_.grey)
    for (Rgb8& colour : picture.colours) colour = grey_summed(colour);
  std::vector<std::uint8_t> key = picture_key(picture);
  if (shown_ == Shown::Picture && key == pictureShown_) return;
  clear_screen(out);
  out += "\x1b[?25l";
  shown_ = Shown::Picture;
  penKnown_ = false;
  cursorKnown_ = false;
  terminalRow_ = -1;
  pictureShown_ = std::move(key);
  if (picture.width == 0) return;  // nothing lit: the cleared screen is the picture
  PictureMethod method = options_.picture;
  // The sixel picture keeps the last row free: a picture that reached it
  // would scroll the screen on some terminals.
  const CellPixels cell = options_.cell.known() ? options_.cell : GuessedCell;
  const int scale = whole_scale(picture, columns_ * cell.width, (rows_ - 1) * cell.height);
  if (method == PictureMethod::Sixel && scale == 0)
    method = blocksPossible ? PictureMethod::Blocks : PictureMethod::None;
  switch (method) {
    case PictureMethod::Sixel: {
      const int columns = (picture.width * scale + cell.width - 1) / cell.width;
      const int rows = (picture.height * scale + cell.height - 1) / cell.height;
      move_to((rows_ - 1 - rows) / 2, (columns_ - columns) / 2, out);
      encode_sixel(picture, scale, out);
      break;
    }
    case PictureMethod::Kitty:
      encode_kitty(picture, fitted_area(picture, rows_, columns_, options_.cell), out);
      kittyPlaced_ = true;
      break;
    case PictureMethod::Blocks:
      if (options_.utf8) {
        encode_half_blocks(picture, fitted_area(picture, rows_, columns_, options_.cell), options_.depth,
                           out);
      } else {
        encode_blank_cells(picture, fitted_area(picture, rows_, columns_, options_.cell), options_.depth,
                           out);
      }
      break;
    case PictureMethod::None:
      break;
  }
  terminalRow_ = -1;
}

// Moves what the terminal shows up by `rows` (down when negative) inside the
// page's scroll region, by line feeds at its bottom or reverse index at its top.
void TerminalRenderer::scroll_shown(int rows, std::string& out) {
  const int count = rows > 0 ? rows : -rows;
  if (count >= viewRows_) {
    last_.fill(UnknownCell);
    return;
  }
  // Where erased cells take the pen's background, come in blank in the
  // background of the first new row.
  const int firstNew = rows > 0 ? viewRows_ - count : 0;
  ResolvedCell incoming = UnknownCell;
  if (options_.backgroundColourErase && options_.depth != ColourDepth::None && penKnown_) {
    const ResolvedCell& sample = frame_row(viewTop_ + firstNew)[0];
    incoming = ResolvedCell{0x20, false, sample.background, sample.background};
    emit_pen(incoming, out);
  }
  if (rows > 0) {
    move_to(originRow_ + viewRows_ - 1, originColumn_, out);
    out.append(static_cast<std::size_t>(count), '\n');
    std::copy(last_.begin() + count * ScreenColumns, last_.begin() + viewRows_ * ScreenColumns,
              last_.begin());
  } else {
    move_to(originRow_, originColumn_, out);
    for (int i = 0; i < count; ++i) out += "\x1bM";
    std::copy_backward(last_.begin(), last_.begin() + (viewRows_ - count) * ScreenColumns,
                       last_.begin() + viewRows_ * ScreenColumns);
  }
  std::fill(last_.begin() + firstNew * ScreenColumns, last_.begin() + (firstNew + count) * ScreenColumns,
            incoming);
}

void TerminalRenderer::emit_changes(std::string& out) {
  for (int t = 0; t < viewRows_; ++t) emit_row(t, out);
}

void TerminalRenderer::emit_row(int viewRow, std::string& out) {
  const ResolvedCell* want = frame_row(viewTop_ + viewRow);
  ResolvedCell* have = shown_row(viewRow);
  // Where the row's blank end reaches the terminal's right edge, one erase
  // clears it (with the pen's background where the terminal erases so).
  int blankFrom = ScreenColumns;
  if (options_.backgroundColourErase && options_.depth != ColourDepth::None &&
      originColumn_ + ScreenColumns == columns_) {
    while (blankFrom > 0 && want[blankFrom - 1].ch == 0x20 &&
           want[blankFrom - 1] == want[ScreenColumns - 1]) {
      --blankFrom;
    }
    if (ScreenColumns - blankFrom < 8 ||
        std::equal(want + blankFrom, want + ScreenColumns, have + blankFrom)) {
      blankFrom = ScreenColumns;
    }
  }
  for (int column = 0; column < blankFrom; ++column) {
    const ResolvedCell& cell = want[column];
    if (cell == have[column]) continue;
    have[column] = cell;
    move_to(originRow_ + viewRow, originColumn_ + column, out);
    emit_pen(cell, out);
    out += map_.utf8(cell.ch);
    // The cursor stays put after the last column (autowrap is off).
    if (terminalColumn_ < columns_ - 1)
      ++terminalColumn_;
    else
      terminalRow_ = -1;
  }
  if (blankFrom < ScreenColumns) {
    move_to(originRow_ + viewRow, originColumn_ + blankFrom, out);
    emit_pen(want[blankFrom], out);
    out += "\x1b[K";
    std::copy(want + blankFrom, want + ScreenColumns, have + blankFrom);
  }
}

void TerminalRenderer::move_to(int row, int column, std::string& out) {
  if (row == terminalRow_ && column == terminalColumn_) return;
  if (row == terminalRow_ && column > terminalColumn_ && terminalColumn_ >= 0) {
    const int ahead = column - terminalColumn_;
    out += "\x1b[";
    if (ahead > 1) append_number(out, ahead);
    out += 'C';
  } else {
    out += "\x1b[";
    append_number(out, row + 1);
    if (column > 0) {
      out += ';';
      append_number(out, column + 1);
    }
    out += 'H';
  }
  terminalRow_ = row;
  terminalColumn_ = column;
}

namespace {

// Without colours the page shows in the terminal's own two: a light
// background (a highlight bar, a light page) is shown reversed.
bool reversed(Rgb8 background) {
  return grey_summed(background).red >= 96;
}

}  // namespace

void TerminalRenderer::emit_pen(const ResolvedCell& cell, std::string& out) {
  // A blank shows only its background; an unknown pen is set whole.
  const bool blank = cell.ch == 0x20 && penKnown_;
  const bool none = options_.depth == ColourDepth::None;
  const bool blinkDiffers = !penKnown_ || (!blank && pen_.blink != cell.blink);
  const bool inkDiffers = !none && (!penKnown_ || (!blank && !(pen_.foreground == cell.foreground)));
  const bool groundDiffers = !penKnown_ || (none ? reversed(pen_.background) != reversed(cell.background)
                                                 : !(pen_.background == cell.background));
  if (!blinkDiffers && !inkDiffers && !groundDiffers) return;
  out += "\x1b[";
  const std::size_t start = out.size();
  auto separate = [&] {
    if (out.size() != start) out += ';';
  };
  if (blinkDiffers) {
    out += cell.blink ? "5" : "25";
    pen_.blink = cell.blink;
  }
  if (inkDiffers) {
    separate();
    emit_colour(true, cell.foreground, out);
    pen_.foreground = cell.foreground;
  }
  if (groundDiffers) {
    separate();
    if (none) {
      out += reversed(cell.background) ? "7" : "27";
    } else {
      emit_colour(false, cell.background, out);
    }
    pen_.background = cell.background;
  }
  out += 'm';
  penKnown_ = true;
}

void TerminalRenderer::emit_colour(bool foreground, Rgb8 colour, std::string& out) {
  switch (options_.depth) {
    case ColourDepth::TrueColour:
      out += foreground ? "38;2;" : "48;2;";
      append_number(out, colour.red);
      out += ';';
      append_number(out, colour.green);
      out += ';';
      append_number(out, colour.blue);
      break;
    case ColourDepth::Palette256:
      out += foreground ? "38;5;" : "48;5;";
      append_number(out, nearest_palette256(colour));
      break;
    case ColourDepth::Palette16: {
      const int index = nearest_ansi(colour);
      append_number(out, (foreground ? 30 : 40) + (index & 7) + (index >= 8 ? 60 : 0));
      break;
    }
    case ColourDepth::Palette8: {
      // Bright inks by bold, as the Linux console shows them; backgrounds of the first 8.
      const int index = nearest_ansi(colour, !foreground);
      if (foreground) out += index >= 8 ? "1;" : "22;";
      append_number(out, (foreground ? 30 : 40) + (index & 7));
      break;
    }
    case ColourDepth::None:
      break;
  }
}

TerminalRenderer::CursorState TerminalRenderer::wanted_cursor(const DisplayView& display) const {
  CursorState wanted;
  const std::size_t relative =
      (display.cursorLocation + TextMemoryCells - display.startAddress % TextMemoryCells) % TextMemoryCells;
  wanted.visible = !display.cursor_hidden() &&
                   relative < static_cast<std::size_t>(ScreenRows * ScreenColumns) &&
                   (display.cursorStart & 0x1F) <= (display.cursorEnd & 0x1F);
  if (wanted.visible) {
    wanted.row = static_cast<int>(relative / ScreenColumns);
    wanted.column = static_cast<int>(relative % ScreenColumns);
    // A cursor that starts in the upper half of the cell is a block.
    wanted.block = (display.cursorStart & 0x1F) < CellHeightPixels / 2;
  }
  return wanted;
}

void TerminalRenderer::emit_cursor(const CursorState& cursor, std::string& out, bool cellsWritten) {
  CursorState wanted = cursor;
  if (wanted.visible && (wanted.row < viewTop_ || wanted.row >= viewTop_ + viewRows_)) wanted.visible = false;
  if (cursorKnown_ && wanted == cursor_ && !cellsWritten) return;
  if (!wanted.visible) {
    if (!cursorKnown_ || cursor_.visible) out += "\x1b[?25l";
  } else {
    out += wanted.block ? "\x1b[1 q" : "\x1b[3 q";
    move_to(originRow_ + wanted.row - viewTop_, originColumn_ + wanted.column, out);
    out += "\x1b[?25h";
  }
  cursor_ = wanted;
  cursorKnown_ = true;
}

}  // namespace folian
