#include "platform/hosts/terminal/terminal_renderer.h"

#include <cstdio>
#include <cstring>

namespace folian {

namespace {

void append_number(std::string& out, int value) {
  char digits[12];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  out.append(digits, static_cast<std::size_t>(length));
}

int square(int v) {
  return v * v;
}

}  // namespace

ColourDepth colour_depth_from(const char* colorterm) {
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColourDepth::TrueColour;
  }
  return ColourDepth::Palette256;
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

void TerminalRenderer::resize(int rows, int columns) {
  if (rows == rows_ && columns == columns_) return;
  rows_ = rows;
  columns_ = columns;
  shown_ = Shown::Unknown;
}

void TerminalRenderer::resolve(const DisplayView& display) {
  Rgb8 colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = display.colour(static_cast<std::uint8_t>(i));
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const ScreenCell& cell = display.visible_cell(row, column);
      ResolvedCell& resolved = frame_[static_cast<std::size_t>(row * ScreenColumns + column)];
      resolved.ch = cell.ch;
      resolved.blink = (cell.attr & 0x80) != 0;
      resolved.foreground = colours[cell.attr & 0x0F];
      resolved.background = colours[(cell.attr >> 4) & 0x07];
    }
  }
}

void TerminalRenderer::render(const DisplayView& display, std::string& out) {
  if (rows_ < ScreenRows || columns_ < ScreenColumns) {
    show_notice(Shown::TooSmall, "Please make the terminal at least 80 x 25.", out);
    return;
  }
  if (display.graphics()) {
    show_notice(Shown::Picture, "The picture needs a graphics display; press any key to go on reading.", out);
    return;
  }
  originRow_ = (rows_ - ScreenRows) / 2;
  originColumn_ = (columns_ - ScreenColumns) / 2;
  resolve(display);
  const std::size_t before = out.size();
  if (shown_ != Shown::Text) {
    out += "\x1b[0m\x1b[2J";
    penKnown_ = false;
    terminalRow_ = -1;
    cursorKnown_ = false;
    for (std::size_t i = 0; i < frame_.size(); ++i) {
      last_[i] = frame_[i];
      last_[i].ch = static_cast<std::uint8_t>(~frame_[i].ch);  // differs from every cell: all are drawn
    }
    shown_ = Shown::Text;
  }
  const std::size_t cellsStart = out.size();
  emit_changes(out);
  const bool cellsWritten = out.size() != cellsStart;
  // The cursor is hidden while cells are written, so it never flickers across the page.
  if (cellsWritten && cursorKnown_ && cursor_.visible) out.insert(cellsStart, "\x1b[?25l");
  emit_cursor(display, out, out.size() != before);
}

void TerminalRenderer::show_notice(Shown kind, const char* text, std::string& out) {
  if (shown_ == kind) return;
  shown_ = kind;
  penKnown_ = false;
  terminalRow_ = -1;
  cursorKnown_ = false;
  out += "\x1b[0m\x1b[2J\x1b[?25l";
  move_to(0, 0, out);
  out += text;
  terminalRow_ = -1;
}

void TerminalRenderer::emit_changes(std::string& out) {
  for (int row = 0; row < ScreenRows; ++row) {
    for (int column = 0; column < ScreenColumns; ++column) {
      const auto at = static_cast<std::size_t>(row * ScreenColumns + column);
      const ResolvedCell& cell = frame_[at];
      if (cell == last_[at]) continue;
      last_[at] = cell;
      move_to(originRow_ + row, originColumn_ + column, out);
      emit_pen(cell, out);
      out += map_.utf8(cell.ch);
      // The cursor stays put after the last column (autowrap is off).
      if (terminalColumn_ < columns_ - 1)
        ++terminalColumn_;
      else
        terminalRow_ = -1;
    }
  }
}

void TerminalRenderer::move_to(int row, int column, std::string& out) {
  if (row == terminalRow_ && column == terminalColumn_) return;
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, column + 1);
  out += 'H';
  terminalRow_ = row;
  terminalColumn_ = column;
}

void TerminalRenderer::emit_pen(const ResolvedCell& cell, std::string& out) {
  if (penKnown_ && pen_.blink == cell.blink && pen_.foreground == cell.foreground &&
      pen_.background == cell.background) {
    return;
  }
  out += "\x1b[";
  out += cell.blink ? "5" : "25";
  if (!penKnown_ || !(pen_.foreground == cell.foreground)) emit_colour(true, cell.foreground, out);
  if (!penKnown_ || !(pen_.background == cell.background)) emit_colour(false, cell.background, out);
  out += 'm';
  pen_ = cell;
  penKnown_ = true;
}

void TerminalRenderer::emit_colour(bool foreground, Rgb8 colour, std::string& out) const {
  out += foreground ? ";38;" : ";48;";
  if (depth_ == ColourDepth::TrueColour) {
    out += "2;";
    append_number(out, colour.red);
    out += ';';
    append_number(out, colour.green);
    out += ';';
    append_number(out, colour.blue);
  } else {
    out += "5;";
    append_number(out, nearest_palette256(colour));
  }
}

void TerminalRenderer::emit_cursor(const DisplayView& display, std::string& out, bool cellsWritten) {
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
  if (cursorKnown_ && wanted == cursor_ && !cellsWritten) return;
  if (!wanted.visible) {
    if (!cursorKnown_ || cursor_.visible) out += "\x1b[?25l";
  } else {
    out += wanted.block ? "\x1b[1 q" : "\x1b[3 q";
    move_to(originRow_ + wanted.row, originColumn_ + wanted.column, out);
    out += "\x1b[?25h";
  }
  cursor_ = wanted;
  cursorKnown_ = true;
}

}  // namespace folian
