// A small terminal for the tests: it applies the bytes the terminal renderer
// writes (cursor moves, colours, erasing, scroll regions, line feed and
// reverse index, UTF-8 text) to a grid of cells, so a test can compare what
// two ways of drawing leave on the screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace folian::test {

class VtScreen {
 public:
  // ink and ground encode a colour: 0x1000000 | red << 16 | green << 8 | blue for 38;2, 0x2000000
  // | index for 38;5, 0x3000000 | the SGR code for the basic colours, and 0 for a 38 or 48 in no
  // known form.
  struct Cell {
    std::string text = " ";
    int ink = -1;  // -1: the terminal's default; else an encoded colour
    int ground = -1;
    bool blink = false;
    bool reverse = false;
    bool bold = false;
    friend bool operator==(const Cell&, const Cell&) = default;
  };

  // `backgroundColourErase`: erased and scrolled-in cells take the pen's background.
  VtScreen(int rows, int columns, bool backgroundColourErase)
      : rows_(rows),
        columns_(columns),
        bce_(backgroundColourErase),
        cells_(rows * columns),
        bottom_(rows - 1) {}

  // step returns the index after the bytes it used. The cursor, pen and scroll region persist from
  // one call to the next.
  void write(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) i = step(bytes, i);
  }
  const Cell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  // The same on the screen: the same characters in the same colours; a blank
  // shows only its background.
  bool looks_like(const VtScreen& other) const {
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const Cell& a = cells_[i];
      const Cell& b = other.cells_[i];
      if (a.text != b.text) return false;
      const int groundA = a.reverse ? a.ink : a.ground;
      const int groundB = b.reverse ? b.ink : b.ground;
      if (a.text == " " ? groundA != groundB : !(a == b)) return false;
    }
    return true;
  }
  std::string row_text(int row) const {
    std::string text;
    for (int c = 0; c < columns_; ++c) text += at(row, c).text;
    return text;
  }

 private:
  // Without background colour erase a blank is the default cell. With it, reverse is copied too,
  // so the shown background matches the pen's.
  Cell blank() const {
    Cell cell;
    if (bce_) {
      cell.ground = pen_.ground;
      cell.reverse = pen_.reverse;
    }
    return cell;
  }
  Cell& cell(int row, int column) { return cells_[static_cast<std::size_t>(row * columns_ + column)]; }
  // Moves the rows of the scroll region from top_ to bottom_ up by one; rows outside it stay.
  void scroll_up() {
    for (int r = top_; r < bottom_; ++r)
      for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r + 1, c);
    for (int c = 0; c < columns_; ++c) cell(bottom_, c) = blank();
  }
  void scroll_down() {
    for (int r = bottom_; r > top_; --r)
      for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r - 1, c);
    for (int c = 0; c < columns_; ++c) cell(top_, c) = blank();
  }

  // A line feed on the bottom margin scrolls the region; elsewhere it moves down unless on the
  // last row. Other control bytes are dropped.
  std::size_t step(const std::string& bytes, std::size_t i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) return escape(bytes, i + 1);
    if (byte == '\n') {
      if (row_ == bottom_)
        scroll_up();
      else if (row_ < rows_ - 1)
        ++row_;
      return i + 1;
    }
    if (byte == '\r') {
      column_ = 0;
      return i + 1;
    }
    if (byte < 0x20) return i + 1;
    // The UTF-8 length comes from the lead byte: "\xe2\x95\x94" starts 0xE2, so three bytes fill
    // one cell.
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    Cell printed = pen_;
    printed.text = bytes.substr(i, length);
    cell(row_, column_) = printed;
    // At the last column the cursor stays, so the next character overwrites that cell.
    if (column_ < columns_ - 1) ++column_;  // no autowrap
    return i + length;
  }

  // ESC M (reverse index) on the top margin scrolls the region down. Any other non-CSI escape
  // skips one byte. CSI gathers bytes until a final byte in 0x40-0x7E.
  std::size_t escape(const std::string& bytes, std::size_t i) {
    if (i >= bytes.size()) return i;
    if (bytes[i] == 'M') {
      if (row_ == top_)
        scroll_down();
      else if (row_ > 0)
        --row_;
      return i + 1;
    }
    if (bytes[i] != '[') return i + 1;
    ++i;
    std::string params;
    while (i < bytes.size() && (bytes[i] < 0x40 || bytes[i] > 0x7E)) params += bytes[i++];
    if (i >= bytes.size()) return i;
    csi(params, bytes[i]);
    return i + 1;
  }

  // An absent parameter is -1, so "1;;5" gives {1, -1, 5} and an empty string gives {-1}.
  static std::vector<int> numbers(const std::string& params) {
    std::vector<int> values;
    int value = -1;
    for (char c : params) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      } else if (c == ';') {
        values.push_back(value);
        value = -1;
      }
    }
    values.push_back(value);
    return values;
  }

  void csi(const std::string& params, char final) {
    // Private modes such as "?25h" and cursor shapes such as "3 q" do not change cells.
    if (!params.empty() && (params[0] == '?' || params.back() == ' ')) return;  // modes, cursor shape
    const std::vector<int> n = numbers(params);
    auto arg = [&](std::size_t k, int absent) { return k < n.size() && n[k] >= 0 ? n[k] : absent; };
    switch (final) {
      case 'H':
        // Positions are 1-based: "4;11H" puts the cursor at row 3, column 10.
        row_ = arg(0, 1) - 1;
        column_ = arg(1, 1) - 1;
        break;
      case 'C':
        column_ = std::min(columns_ - 1, column_ + arg(0, 1));
        break;
      case 'K':
        for (int c = column_; c < columns_; ++c) cell(row_, c) = blank();
        break;
      case 'J':
        // Every J erases the whole screen, whatever its parameter.
        for (Cell& c : cells_) c = blank();
        break;
      case 'r':
        // The region's rows are inclusive and 0-based; setting it homes the cursor, as in the
        // terminal.
        top_ = arg(0, 1) - 1;
        bottom_ = arg(1, rows_) - 1;
        row_ = 0;
        column_ = 0;
        break;
      case 'm':
        sgr(n);
        break;
      default:
        break;
    }
  }

  void sgr(const std::vector<int>& n) {
    for (std::size_t k = 0; k < n.size(); ++k) {
      // An absent parameter counts as 0, so "\x1b[m" resets the pen.
      const int v = n[k] < 0 ? 0 : n[k];
      if (v == 0) {
        pen_ = Cell{};
      } else if (v == 1) {
        pen_.bold = true;
      } else if (v == 22) {
        pen_.bold = false;
      } else if (v == 5) {
        pen_.blink = true;
      } else if (v == 25) {
        pen_.blink = false;
      } else if (v == 7) {
        pen_.reverse = true;
      } else if (v == 27) {
        pen_.reverse = false;
      } else if (v == 38 || v == 48) {
        int colour = 0;
        if (k + 1 < n.size() && n[k + 1] == 2 && k + 4 < n.size()) {
          // "38;2;255;255;85" sets ink to 0x1FFFF55; k then skips the four numbers it used.
          colour = 0x1000000 | n[k + 2] << 16 | n[k + 3] << 8 | n[k + 4];
          k += 4;
        } else if (k + 2 < n.size() && n[k + 1] == 5) {
          colour = 0x2000000 | n[k + 2];
          k += 2;
        }
        (v == 38 ? pen_.ink : pen_.ground) = colour;
      } else if ((v >= 30 && v <= 37) || (v >= 90 && v <= 97)) {
        pen_.ink = 0x3000000 | v;
      } else if ((v >= 40 && v <= 47) || (v >= 100 && v <= 107)) {
        pen_.ground = 0x3000000 | v;
      }
    }
  }

  int rows_;
  int columns_;
  bool bce_;
  std::vector<Cell> cells_;
  // The cursor is 0-based; top_ and bottom_ bound the scroll region, which starts as the whole
  // screen.
  int row_ = 0;
  int column_ = 0;
  int top_ = 0;
  int bottom_;
  Cell pen_;
};

}  // namespace folian::test
