// The picture a VGA scans out: text mode as 9 x 16 cells drawn with the loaded
// font, mode 12h from the four planes, colours through the palette registers
// and the DAC.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/display_view.h"

namespace folian {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // width * height * 3, rows top to bottom

  Rgb8 pixel(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return Rgb8{rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

inline constexpr int TextWidthPixels = ScreenColumns * CellWidthPixels;  // 720
inline constexpr int TextHeightPixels = ScreenRows * CellHeightPixels;   // 400
inline constexpr int GraphicsWidthPixels = 640;
inline constexpr int GraphicsHeightPixels = 480;

// The whole display; the image is resized to the mode's size. Blinking cells
// show their foreground steadily and the cursor is drawn on.
void rasterise(const DisplayView& display, Image& image);

}  // namespace folian
