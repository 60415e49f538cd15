// The picture a VGA scans out, as 32-bit pixels ready for a texture: 720 x 400
// in text mode (80 x 25 cells of 9 x 16 from the loaded font, shifted by the
// preset row scan and start address), 640 x 480 from the four planes in mode
// 12h. The display's own timing adds what a still picture cannot show: the
// text cursor blinks every 8 frames and blinking characters every 16.
//
// With every blinking thing in its visible phase the frame is, pixel for
// pixel, the rasteriser's picture of the same display.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/raster/display_view.h"

namespace folian {

// 0xAARRGGBB with alpha 0xFF (SDL_PIXELFORMAT_ARGB8888).
using Pixel = std::uint32_t;

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // width * height, rows top to bottom

  Pixel at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  friend bool operator==(const Frame&, const Frame&) = default;
};

struct BlinkPhase {
  bool cursorShown = true;      // the cursor's scan lines are lit
  bool charactersShown = true;  // blinking characters show their foreground
};

// The phase of the display's blink counters at a frame number (70 a second).
BlinkPhase blink_phase_at(std::uint64_t frame);

inline Pixel pixel_of(Rgb8 colour) {
  return 0xFF000000U | static_cast<Pixel>(colour.red) << 16 | static_cast<Pixel>(colour.green) << 8 |
         colour.blue;
}

// Renders the display into `frame`, resizing it to the mode's size.
void render_frame(const DisplayView& display, BlinkPhase phase, Frame& frame);

}  // namespace folian
