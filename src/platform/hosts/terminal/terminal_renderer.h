// Draws the machine's text display on a terminal: only the cells that changed
// since the last frame, as one string of escape sequences for one write.
//
// Each visible cell is resolved at drawing time: its character through the
// character map, its colours through the palette registers and the DAC (summed
// to grey on a grey display), and its blink bit. The frame is compared with
// what the terminal shows cell by cell, so a DAC change redraws exactly the
// cells that show that slot. When the page has moved by whole rows (a line
// scrolled, continuous reading) the terminal scrolls its own rows and only
// the new rows are drawn.
//
// A terminal of 24 rows shows 24 of the 25 rows through a view that follows
// the reading: the new line after a scroll forwards, the new line after a
// scroll back, the cursor and whatever alone changed; a new page shows its top
// rows, and `reveal` brings its last row into view before the page can be left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/common/character_map.h"
#include "platform/raster/display_view.h"

namespace folian {

// What the terminal can show: 24-bit colour, the xterm 256 colours, the 16
// colours (8 backgrounds on the Linux console), or no colour at all.
enum class ColourDepth : std::uint8_t { TrueColour, Palette256, Palette16, Palette8, None };

// The colour depth from COLORTERM (24-bit when it says truecolor or 24bit) and
// the number of colours terminfo gives (-1 when it has none).
ColourDepth colour_depth_from(const char* colorterm, int terminfoColours = 256);
// The nearest of the xterm 256 colours (cube and grey ramp, 16-255).
std::uint8_t nearest_palette256(Rgb8 colour);
// The nearest of the 16 ANSI colours (0-7 normal, 8-15 bright), or of the
// first 8 when `eight`.
int nearest_ansi(Rgb8 colour, bool eight = false);
// What a grey display shows for a colour: the VGA's grey summing.
Rgb8 grey_summed(Rgb8 colour);

struct ResolvedCell {
  std::uint8_t ch = 0;
  bool blink = false;
  Rgb8 foreground{};
  Rgb8 background{};
  friend bool operator==(const ResolvedCell&, const ResolvedCell&) = default;
};

// How a graphics display's picture is shown: not at all (a notice says so),
// in half blocks, in sixel, or by the kitty graphics protocol.
enum class PictureMethod : std::uint8_t { None, Blocks, Sixel, Kitty };

// The size of a terminal cell in pixels; 0 when the terminal did not say.
struct CellPixels {
  int width = 0;
  int height = 0;
  bool known() const { return width > 0 && height > 0; }
};

struct RendererOptions {
  ColourDepth depth = ColourDepth::TrueColour;
  bool grey = false;                   // the display is a grey one: colours are summed to grey
  bool backgroundColourErase = false;  // erased and scrolled-in cells take the pen's background
  PictureMethod picture = PictureMethod::None;
  CellPixels cell{};
  bool utf8 = true;  // the terminal's charset is UTF-8 (it has U+2580)
};

class TerminalRenderer {
 public:
  static constexpr int ViewRowsMin = ScreenRows - 1;

  TerminalRenderer(const CharacterMap& map, RendererOptions options);
  TerminalRenderer(const CharacterMap& map, ColourDepth depth)
      : TerminalRenderer(map, RendererOptions{depth, false, false}) {}

  // The terminal's size; a change redraws everything.
  void resize(int rows, int columns);
  // Forgets what the terminal shows (after a resume, or when it was cleared).
  void invalidate() { shown_ = Shown::Unknown; }
  // Appends the bytes that bring the terminal to the display's state.
  void render(const DisplayView& display, std::string& out);

  // Too small to show the page: the host holds the keys until it is not.
  bool too_small() const { return rows_ < ViewRowsMin || columns_ < ScreenColumns; }
  // The view hides the last row of a page that has not been seen yet.
  bool hides_unseen_row() const;
  // Brings the last row into view (drawn by the next render).
  void reveal();

  int origin_row() const { return originRow_; }
  int origin_column() const { return originColumn_; }
  int view_top() const { return viewTop_; }

 private:
  enum class Shown : std::uint8_t { Unknown, Text, Picture, TooSmall };
  struct CursorState {
    bool visible = false;
    int row = 0;
    int column = 0;
    bool block = false;
    friend bool operator==(const CursorState&, const CursorState&) = default;
  };
  using Frame = std::array<ResolvedCell, ScreenRows * ScreenColumns>;

  void resolve(const DisplayView& display);
  int choose_view_top(const CursorState& cursor, const std::array<std::uint64_t, ScreenRows>& rows);
  int page_scroll(const std::array<std::uint64_t, ScreenRows>& rows) const;
  int cursor_view_top(const CursorState& cursor, int top);
  void scroll_moved_rows(std::string& out);
  void start_text(std::string& out);
  void show_notice(Shown kind, const char* text, std::string& out);
  void show_picture(const DisplayView& display, std::string& out);
  // Clears the screen and whatever pictures the kitty protocol left on it.
  void clear_screen(std::string& out);
  void scroll_shown(int rows, std::string& out);
  void emit_changes(std::string& out);
  void emit_row(int viewRow, std::string& out);
  void emit_pen(const ResolvedCell& cell, std::string& out);
  void emit_colour(bool foreground, Rgb8 colour, std::string& out);
  void move_to(int row, int column, std::string& out);
  CursorState wanted_cursor(const DisplayView& display) const;
  void emit_cursor(const CursorState& wanted, std::string& out, bool cellsWritten);
  ResolvedCell* shown_row(int viewRow) { return &last_[static_cast<std::size_t>(viewRow * ScreenColumns)]; }
  const ResolvedCell* frame_row(int row) const {
    return &frame_[static_cast<std::size_t>(row * ScreenColumns)];
  }

  const CharacterMap& map_;
  RendererOptions options_;
  std::array<bool, 256> blankCode_{};  // codes the map shows as a space
  int rows_ = 25;
  int columns_ = 80;
  int originRow_ = 0;
  int originColumn_ = 0;
  int viewRows_ = ScreenRows;  // rows of the page the terminal shows
  int viewTop_ = 0;            // the page row shown at the top of the view
  int drawnTop_ = -1;          // the view's top when the terminal was last drawn
  bool lastRowSeen_ = true;
  Shown shown_ = Shown::Unknown;
  Frame frame_{};
  // The frame before, one hash a row: enough to tell where the page moved
  // (what is drawn is always compared cell by cell with `last_`).
  std::array<std::uint64_t, ScreenRows> previousRows_{};
  bool previousKnown_ = false;
  Frame last_{};  // what the terminal shows, by view row
  bool penKnown_ = false;
  ResolvedCell pen_{};
  int terminalRow_ = -1;  // where the terminal's cursor is, -1 when unknown
  int terminalColumn_ = -1;
  CursorState cursor_{};
  bool cursorKnown_ = false;
  // The picture shown, to draw it again only when it changed.
  std::vector<std::uint8_t> pictureShown_;
  bool kittyPlaced_ = false;
};

}  // namespace folian
