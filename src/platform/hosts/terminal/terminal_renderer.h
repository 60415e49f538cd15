// Draws the machine's text display on a terminal: only the cells that changed
// since the last frame, as one string of escape sequences for one write.
//
// Each visible cell is resolved at drawing time: its character through the
// character map, its colours through the palette registers and the DAC, and
// its blink bit. The frame is compared with the last one cell by cell, so a DAC
// change redraws exactly the cells that show that slot.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/hosts/common/character_map.h"
#include "platform/raster/display_view.h"

namespace folian {

enum class ColourDepth : std::uint8_t { TrueColour, Palette256 };

// COLORTERM=truecolor or 24bit: 24-bit colour; anything else: the 256 colours.
ColourDepth colour_depth_from(const char* colorterm);
// The nearest of the xterm 256 colours (cube and grey ramp, 16-255).
std::uint8_t nearest_palette256(Rgb8 colour);

struct ResolvedCell {
  std::uint8_t ch = 0;
  bool blink = false;
  Rgb8 foreground{};
  Rgb8 background{};
  friend bool operator==(const ResolvedCell&, const ResolvedCell&) = default;
};

class TerminalRenderer {
 public:
  TerminalRenderer(const CharacterMap& map, ColourDepth depth) : map_(map), depth_(depth) {}

  // The terminal's size; a change redraws everything.
  void resize(int rows, int columns);
  // Forgets what the terminal shows (after a resume, or when it was cleared).
  void invalidate() { shown_ = Shown::Unknown; }
  // Appends the bytes that bring the terminal to the display's state.
  void render(const DisplayView& display, std::string& out);

  int origin_row() const { return originRow_; }
  int origin_column() const { return originColumn_; }

 private:
  enum class Shown : std::uint8_t { Unknown, Text, Picture, TooSmall };
  struct CursorState {
    bool visible = false;
    int row = 0;
    int column = 0;
    bool block = false;
    friend bool operator==(const CursorState&, const CursorState&) = default;
  };

  void resolve(const DisplayView& display);
  void show_notice(Shown kind, const char* text, std::string& out);
  void emit_changes(std::string& out);
  void emit_pen(const ResolvedCell& cell, std::string& out);
  void emit_colour(bool foreground, Rgb8 colour, std::string& out) const;
  void move_to(int row, int column, std::string& out);
  void emit_cursor(const DisplayView& display, std::string& out, bool cellsWritten);

  const CharacterMap& map_;
  ColourDepth depth_;
  int rows_ = 25;
  int columns_ = 80;
  int originRow_ = 0;
  int originColumn_ = 0;
  Shown shown_ = Shown::Unknown;
  std::array<ResolvedCell, ScreenRows * ScreenColumns> frame_{};
  std::array<ResolvedCell, ScreenRows * ScreenColumns> last_{};
  bool penKnown_ = false;
  ResolvedCell pen_{};
  int terminalRow_ = -1;  // where the terminal's cursor is, -1 when unknown
  int terminalColumn_ = -1;
  CursorState cursor_{};
  bool cursorKnown_ = false;
};

}  // namespace folian
