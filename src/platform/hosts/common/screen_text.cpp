/*
 * Turns a display's text cells into lines of UTF-8, read through a character map, and into rows of
 * hex attributes. row_text trims trailing blanks for both the visible screen and page 0.
 */
#include "platform/hosts/common/screen_text.h"

namespace folian {

namespace {

std::string row_text(const ScreenCell* cells, const CharacterMap& map) {
  std::string line;
  std::size_t kept = 0;
  for (int column = 0; column < ScreenColumns; ++column) {
    line += map.utf8(cells[column].ch);
    // Remembers the length up to the last cell whose mapped text does not end in a space; cutting
    // to that length trims the trailing blanks.
    if (line.back() != ' ') kept = line.size();
  }
  line.resize(kept);
  return line;
}

}  // namespace

std::vector<std::string> screen_text(const DisplayView& display, const CharacterMap& map) {
  std::vector<std::string> lines(ScreenRows);
  // Graphics mode still gives ScreenRows lines, all empty, so callers can index every row.
  if (display.graphics()) return lines;
  for (int row = 0; row < ScreenRows; ++row) {
    ScreenCell cells[ScreenColumns];
    for (int column = 0; column < ScreenColumns; ++column) cells[column] = display.visible_cell(row, column);
    lines[static_cast<std::size_t>(row)] = row_text(cells, map);
  }
  return lines;
}

std::vector<std::string> screen_attrs(const DisplayView& display) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::vector<std::string> rows(ScreenRows);
  for (int row = 0; row < ScreenRows; ++row) {
    std::string& out = rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < ScreenColumns; ++column) {
      // Each cell becomes two hex digits, high nibble first: attribute 0x1F gives "1F". In
      // graphics mode every cell reads as 00.
      const std::uint8_t attr = display.graphics() ? 0 : display.visible_cell(row, column).attr;
      out += Hex[attr >> 4];
      out += Hex[attr & 0x0F];
    }
  }
  return rows;
}

std::vector<std::string> page_zero_text(const DisplayView& display, const CharacterMap& map, int lastRow) {
  std::vector<std::string> lines;
  for (int row = 0; row <= lastRow && row < ScreenRows; ++row) {
    // Reads page 0 straight from display.text rather than the visible cells, and stops at
    // ScreenRows even when lastRow is larger.
    lines.push_back(row_text(display.text + row * ScreenColumns, map));
  }
  return lines;
}

}  // namespace folian
