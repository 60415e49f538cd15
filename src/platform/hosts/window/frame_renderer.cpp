#include "platform/hosts/window/frame_renderer.h"

#include <algorithm>
#include <array>

#include "platform/raster/vga_raster.h"

namespace folian {

namespace {

constexpr std::uint64_t CursorBlinkFrames = 8;
constexpr std::uint64_t CharacterBlinkFrames = 16;

using Colours = std::array<Pixel, 16>;

// For each byte of glyph dots, eight all-ones or all-zero words, leftmost dot
// first: a scan line of a cell is then a few masked stores.
struct DotMasks {
  std::array<std::array<Pixel, 8>, 256> masks{};
  constexpr DotMasks() {
    for (int bits = 0; bits < 256; ++bits) {
      for (int dot = 0; dot < 8; ++dot) masks[bits][dot] = ((bits >> (7 - dot)) & 1) != 0 ? 0xFFFFFFFFU : 0U;
    }
  }
};
constexpr DotMasks Masks;

// Each bit of a plane byte moved to the low bit of its own nibble, leftmost
// pixel in the top nibble: four planes OR together into eight colour indices.
struct PlaneSpread {
  std::array<std::uint32_t, 256> spread{};
  constexpr PlaneSpread() {
    for (int bits = 0; bits < 256; ++bits) {
      for (int pixel = 0; pixel < 8; ++pixel) {
        if (((bits >> (7 - pixel)) & 1) != 0) spread[bits] |= 1U << (28 - 4 * pixel);
      }
    }
  }
};
constexpr PlaneSpread Spread;

Colours colours_of(const DisplayView& display) {
  Colours colours{};
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = pixel_of(display.colour(static_cast<std::uint8_t>(i)));
  return colours;
}

// Where the cursor's cell lies on the screen, as a cell count from the top
// left (rows 0-25: with a preset row scan a 26th row shows); -1 when hidden.
int cursor_cell(const DisplayView& display, BlinkPhase phase) {
  if (display.cursor_hidden() || !phase.cursorShown) return -1;
  const std::size_t relative =
      (display.cursorLocation + TextMemoryCells - display.startAddress % TextMemoryCells) % TextMemoryCells;
  if (relative >= static_cast<std::size_t>((ScreenRows + 1) * ScreenColumns)) return -1;
  return static_cast<int>(relative);
}

// The nine dots of one scan line of a cell, bit 8 leftmost: the line-graphics
// codes repeat their eighth dot in the ninth column so frames join up.
std::uint32_t nine_dots(const std::uint8_t* font, std::uint8_t ch, int line) {
  const std::uint32_t bits = font[ch * CellHeightPixels + line];
  const bool lineGraphics = ch >= 0xC0 && ch <= 0xDF;
  return bits << 1 | (lineGraphics ? (bits & 1) : 0);
}

// One character row's cell in every scan line of it that is on screen:
// `firstLine` to `lastLine` of the glyph land at frame row `y0` + line.
struct RowSpan {
  int row;
  int firstLine;
  int lastLine;
  int y0;
};

void render_cell(const DisplayView& display, const ScreenCell cell, Pixel foreground, Pixel background,
                 int cursorFirst, int cursorLast, const RowSpan& span, Pixel* out, BlinkPhase phase) {
  const bool hidden = (cell.attr & 0x80) != 0 && !phase.charactersShown;
  const Pixel flip = foreground ^ background;
  for (int line = span.firstLine; line <= span.lastLine; ++line) {
    std::uint32_t dots = hidden ? 0 : nine_dots(display.font, cell.ch, line);
    if (line >= cursorFirst && line <= cursorLast) dots = 0x1FF;
    Pixel* pixels = out + static_cast<std::size_t>(span.y0 + line) * TextWidthPixels;
    const std::array<Pixel, 8>& mask = Masks.masks[dots >> 1];
    for (int dot = 0; dot < 8; ++dot) pixels[dot] = background ^ (flip & mask[dot]);
    pixels[8] = (dots & 1) != 0 ? foreground : background;
  }
}

void render_row(const DisplayView& display, const Colours& colours, const RowSpan& span, int cursor,
                BlinkPhase phase, Pixel* out) {
  const bool cursorRow = cursor >= 0 && cursor / ScreenColumns == span.row;
  for (int column = 0; column < ScreenColumns; ++column, out += CellWidthPixels) {
    const ScreenCell cell = display.visible_cell(span.row, column);
    const bool cursorHere = cursorRow && cursor % ScreenColumns == column;
    render_cell(display, cell, colours[cell.attr & 0x0F], colours[(cell.attr >> 4) & 0x07],
                cursorHere ? (display.cursorStart & 0x1F) : CellHeightPixels,
                cursorHere ? (display.cursorEnd & 0x1F) : -1, span, out, phase);
  }
}

void render_text(const DisplayView& display, BlinkPhase phase, Frame& frame) {
  const Colours colours = colours_of(display);
  const int cursor = cursor_cell(display, phase);
  // The preset row scan moves the whole picture up by scan lines: the top
  // character row loses its first lines and one more row shows at the bottom.
  const int shift = display.presetRowScan & 0x1F;
  for (int scan = shift; scan < shift + TextHeightPixels;) {
    RowSpan span;
    span.row = scan / CellHeightPixels;
    span.firstLine = scan % CellHeightPixels;
    span.y0 = scan - shift - span.firstLine;
    span.lastLine =
        std::min(CellHeightPixels - 1, shift + TextHeightPixels - 1 - span.row * CellHeightPixels);
    render_row(display, colours, span, cursor, phase, frame.pixels.data());
    scan = (span.row + 1) * CellHeightPixels;
  }
}

void render_planes(const DisplayView& display, Frame& frame) {
  const Colours colours = colours_of(display);
  constexpr int BytesPerRow = GraphicsWidthPixels / 8;
  Pixel* out = frame.pixels.data();
  for (int offset = 0; offset < BytesPerRow * GraphicsHeightPixels; ++offset) {
    const std::uint32_t indices =
        Spread.spread[display.planes[0][offset]] | Spread.spread[display.planes[1][offset]] << 1 |
        Spread.spread[display.planes[2][offset]] << 2 | Spread.spread[display.planes[3][offset]] << 3;
    for (int pixel = 0; pixel < 8; ++pixel) *out++ = colours[(indices >> (28 - 4 * pixel)) & 0x0F];
  }
}

}  // namespace

BlinkPhase blink_phase_at(std::uint64_t frame) {
  BlinkPhase phase;
  phase.cursorShown = (frame / CursorBlinkFrames) % 2 == 0;
  phase.charactersShown = (frame / CharacterBlinkFrames) % 2 == 0;
  return phase;
}

void render_frame(const DisplayView& display, BlinkPhase phase, Frame& frame) {
  frame.width = display.graphics() ? GraphicsWidthPixels : TextWidthPixels;
  frame.height = display.graphics() ? GraphicsHeightPixels : TextHeightPixels;
  frame.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height);
  if (display.graphics()) {
    render_planes(display, frame);
  } else {
    render_text(display, phase, frame);
  }
}

}  // namespace folian
