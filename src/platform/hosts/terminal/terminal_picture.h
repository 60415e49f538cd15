// The picture a graphics display shows, taken for a terminal: the part of the
// 640 x 480 screen that is lit (the picture sits centred on a screen of
// colour 0, and a terminal has no pixels to waste on that border), as 4-bit
// colour indices with the 16 colours they show.
//
// The three ways a terminal can show it each have their encoder here:
//   - sixel (DEC's six-pixel bands): our own encoder. The picture has 16
//     colours and is shown at a whole scale, so the encoder needs no
//     quantising, dithering or resampling; run-length bands of a 16-register
//     palette are some 80 lines. libsixel (libsixel-dev) does all of that and
//     more, but its path from indexed pixels to bytes goes through its dither
//     and allocator objects, it would still need the picture scaled first, and
//     it adds a 433 kB library (Debian 12's libsixel1) to every install for
//     one picture: more code at the call site to reach the same bytes.
//   - the kitty graphics protocol: the pixels as zlib-compressed RGB (zlib,
//     opened while the picture is packed), base64 in chunks, placed over a
//     cell area.
//   - Unicode half blocks: each cell shows two picture rows, the upper pixel
//     as the ink of U+2580 and the lower as its background, each the area
//     average (a box filter) of the picture pixels it covers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/terminal/terminal_renderer.h"
#include "platform/raster/display_view.h"

namespace folian {

struct TerminalPicture {
  int width = 0;  // 0: nothing is lit
  int height = 0;
  std::vector<std::uint8_t> indices;  // width * height colour indices, rows top to bottom
  std::array<Rgb8, 16> colours{};

  std::uint8_t at(int x, int y) const { return indices[static_cast<std::size_t>(y) * width + x]; }
  Rgb8 colour_at(int x, int y) const { return colours[at(x, y)]; }
};

// The lit part of a mode 12h display (every pixel whose index is not 0), or
// an empty picture when all of it is index 0.
TerminalPicture picture_of(const DisplayView& display);

// Where a picture goes on the terminal: a rectangle of cells, centred.
struct CellArea {
  int row = 0;
  int column = 0;
  int rows = 0;
  int columns = 0;
};

// The largest whole scale (at least 1) at which `picture` fits in `pixelsWide`
// x `pixelsHigh` pixels; 0 when it does not fit even at 1.
int whole_scale(const TerminalPicture& picture, int pixelsWide, int pixelsHigh);

// DEC sixel: `picture` at `scale` pixels a pixel, as one device control string.
void encode_sixel(const TerminalPicture& picture, int scale, std::string& out);

// Half blocks: `picture` box-filtered into `area` (cells of two rows each),
// each cell as a cursor move, its colours and U+2580. `depth` chooses how the
// greys are written (24-bit, nearest of 256, 16 or 8).
void encode_half_blocks(const TerminalPicture& picture, const CellArea& area, ColourDepth depth,
                        std::string& out);
// Where the charset has no half block: each cell a blank in the average colour.
void encode_blank_cells(const TerminalPicture& picture, const CellArea& area, ColourDepth depth,
                        std::string& out);
// The picture box-filtered to `columns` x `rows`: each pixel the area
// average of the picture pixels it covers (rows top to bottom).
std::vector<Rgb8> box_filtered(const TerminalPicture& picture, int columns, int rows);

// Kitty: transmits and places `picture` over `area`; the terminal scales it.
void encode_kitty(const TerminalPicture& picture, const CellArea& area, std::string& out);
// Removes every picture the kitty protocol placed.
inline constexpr const char* KittyDeleteAll = "\x1b_Ga=d,d=A,q=2\x1b\\";

// The cell area, centred in `rows` x `columns`, that shows `picture` as large
// as it fits with its aspect kept, for cells of `cell` pixels (taken as 1:2
// when the terminal did not say).
CellArea fitted_area(const TerminalPicture& picture, int rows, int columns, CellPixels cell);

}  // namespace folian
