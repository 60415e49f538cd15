/*
 * Compares render_frame with the reference rasteriser pixel for pixel across text-mode start
 * addresses, row scans and cursor shapes, the 640x480 plane mode and the blink phases. It also
 * checks blink_phase_at's timing and fit_frame's scaling. NoisyMachine fills the font, the first
 * 64 DAC slots and every text cell from a fixed-seed generator, so any misplaced pixel changes the
 * picture.
 */
#include "platform/hosts/window/frame_renderer.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/hosts/script/script_host.h"
#include "platform/hosts/window/window_video.h"
#include "platform/raster/vga_raster.h"

namespace folian {
namespace {

// Copies the image row by row, top to bottom, turning each colour into a Pixel.
Frame frame_of(const Image& image) {
  Frame frame;
  frame.width = image.width;
  frame.height = image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) frame.pixels.push_back(pixel_of(image.pixel(x, y)));
  }
  return frame;
}

Frame rasterised(const Pc& pc) {
  Image image;
  rasterise(DisplayView::of(pc), image);
  return frame_of(image);
}

// A machine whose every cell, glyph line and colour is different, so any
// misplaced pixel shows.
struct NoisyMachine {
  ScriptHost host{std::vector<ScriptStep>{}};
  Pc pc{host, PcConfig{}};
  // A fixed seed keeps the noise, and so any failure, the same on every run.
  std::mt19937 random{7};

  NoisyMachine() {
    std::array<std::uint8_t, FontBytes> font{};
    for (auto& byte : font) byte = static_cast<std::uint8_t>(random());
    pc.set_rom_font(font.data());
    pc.set_mode(3);
    // Masking with 63 keeps each channel in the DAC's six-bit range, 0 to 63.
    for (int slot = 0; slot < 64; ++slot) {
      pc.set_dac(static_cast<std::uint8_t>(slot),
                 Rgb6{static_cast<std::uint8_t>(random() & 63), static_cast<std::uint8_t>(random() & 63),
                      static_cast<std::uint8_t>(random() & 63)});
    }
    for (std::size_t i = 0; i < TextMemoryCells; ++i) {
      pc.text_memory()[i] =
          ScreenCell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    }
  }
};

TEST(FrameRenderer, EveryTextDisplayStateGivesTheRasterisersPixels) {
  NoisyMachine m;
  struct Case {
    std::uint16_t start;
    std::uint8_t rowScan;
    std::uint16_t cursor;
    std::uint8_t cursorStart;
    std::uint8_t cursorEnd;
  };
  // The cases include start addresses near and past 16'383 and cursors off the visible page. They
  // also include cursor start lines that lie below the end line or equal 0x20. Each case must
  // still match the rasteriser exactly.
  const Case cases[] = {
      {0, 0, 0, 13, 14},         {80, 1, 81, 0, 15},
      {4000, 15, 6000, 14, 15},  {16'300, 7, 16'383, 6, 9},
      {16'380, 3, 50, 0, 15},    {20'000, 0, 20'000 + 25 * 80 + 3, 0, 2},
      {2048 * 7, 0, 0, 0x20, 0}, {400, 9, 400 + 24 * 80, 12, 3},
  };
  for (const Case& c : cases) {
    m.pc.crtc_set_start_address(c.start);
    m.pc.crtc_set_preset_row_scan(c.rowScan);
    m.pc.crtc_set_cursor_location(c.cursor);
    m.pc.set_cursor_type(c.cursorStart, c.cursorEnd);
    Frame frame;
    render_frame(DisplayView::of(m.pc), BlinkPhase{}, frame);
    // 720 by 400 is 80 cells of 9 pixels by 25 rows of 16 scan lines, the cell size the blink test
    // below relies on.
    ASSERT_EQ(frame.width, 720);
    ASSERT_EQ(frame.height, 400);
    EXPECT_TRUE(frame == rasterised(m.pc)) << "start " << c.start << " row scan " << int{c.rowScan};
  }
}

TEST(FrameRenderer, ThePictureModeIs640By480FromThePlanes) {
  NoisyMachine m;
  m.pc.set_mode(0x12);
  for (int plane = 0; plane < 4; ++plane) {
    m.pc.set_map_mask(static_cast<std::uint8_t>(1 << plane));
    for (std::size_t offset = 0; offset < GraphicsPlaneBytes; offset += 3)
      m.pc.write_planes(offset, static_cast<std::uint8_t>(m.random()));
  }
  Frame frame;
  // With both blink phases dark, the plane picture must still equal the rasteriser's.
  render_frame(DisplayView::of(m.pc), BlinkPhase{false, false}, frame);
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  EXPECT_TRUE(frame == rasterised(m.pc));
}

TEST(FrameRenderer, BlinkingHidesTheCursorAndBlinkingCharactersInTheirDarkPhase) {
  NoisyMachine m;
  std::array<std::uint8_t, FontBytes> font = m.pc.font();
  for (int line = 0; line < 16; ++line) {
    font[0xDB * 16 + line] = 0xFF;  // a full block
    font[0x20 * 16 + line] = 0x00;  // a blank
  }
  m.pc.load_user_font(font.data());
  // Attribute 0x1E gives foreground colour 0x0E and background 0x01, so every cell is a solid
  // foreground block.
  for (std::size_t i = 0; i < TextMemoryCells; ++i) m.pc.text_memory()[i] = ScreenCell{0xDB, 0x1E};
  m.pc.text_memory()[5].attr = 0x9E;  // blinking
  m.pc.set_cursor_type(14, 15);
  m.pc.set_cursor_position(1, 0);
  const DisplayView view = DisplayView::of(m.pc);
  const Pixel foreground = pixel_of(view.colour(0x0E));
  const Pixel background = pixel_of(view.colour(0x01));
  Frame frame;
  render_frame(view, BlinkPhase{true, true}, frame);
  // Pixel (48, 4) lies inside cell 5 of row 0, the blinking one: it is lit in the shown phase and
  // background in the dark phase.
  EXPECT_EQ(frame.at(5 * 9 + 3, 4), foreground);
  render_frame(view, BlinkPhase{true, false}, frame);
  EXPECT_EQ(frame.at(5 * 9 + 3, 4), background);
  EXPECT_EQ(frame.at(6 * 9 + 3, 4), foreground);  // its neighbour does not blink

  m.pc.text_memory()[80] = ScreenCell{0x20, 0x1E};  // a blank under the cursor
  render_frame(DisplayView::of(m.pc), BlinkPhase{true, true}, frame);
  EXPECT_EQ(frame.at(3, 16 + 13), background);
  EXPECT_EQ(frame.at(3, 16 + 14), foreground);
  EXPECT_EQ(frame.at(8, 16 + 15), foreground);
  render_frame(DisplayView::of(m.pc), BlinkPhase{false, true}, frame);
  EXPECT_EQ(frame.at(3, 16 + 14), background);
}

// The expected rule is that the cursor shows while frame / 8 is even and characters show while
// frame / 16 is even. Frame 4200 gives 525 (odd, so the cursor is hidden) and 262 (even, so
// characters are shown).
TEST(FrameRenderer, TheCursorBlinksEveryEightFramesAndCharactersEverySixteen) {
  const struct {
    std::uint64_t frame;
    bool cursor;
    bool characters;
  } cases[] = {{0, true, true},   {7, true, true},    {8, false, true}, {15, false, true},
               {16, true, false}, {24, false, false}, {32, true, true}, {70 * 60, false, true}};
  for (const auto& c : cases) {
    const BlinkPhase phase = blink_phase_at(c.frame);
    EXPECT_EQ(phase.cursorShown, c.cursor) << c.frame;
    EXPECT_EQ(phase.charactersShown, c.characters) << c.frame;
  }
}

// fit_frame picks the largest whole scale that fits and centres it: 1920x1080 for 720x400 takes
// scale 2 (1440x800, since scale 3 needs 2160) at (240, 140). When even scale 1 does not fit, the
// frame shrinks and keeps its shape: 360x400 gives 360x200 at y 100, and 720x100 gives 180x100 at
// x 270.
TEST(FitFrame, TheLargestWholeScaleFitsCentredAndASmallWindowKeepsTheShape) {
  const struct {
    int outputWidth, outputHeight, frameWidth, frameHeight;
    FrameRect rect;
  } cases[] = {
      {720, 400, 720, 400, {0, 0, 720, 400}},        {1440, 800, 720, 400, {0, 0, 1440, 800}},
      {1920, 1080, 720, 400, {240, 140, 1440, 800}}, {1440, 800, 640, 480, {400, 160, 640, 480}},
      {2200, 1000, 720, 400, {380, 100, 1440, 800}}, {360, 400, 720, 400, {0, 100, 360, 200}},
      {720, 100, 720, 400, {270, 0, 180, 100}},      {1280, 960, 640, 480, {0, 0, 1280, 960}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fit_frame(c.outputWidth, c.outputHeight, c.frameWidth, c.frameHeight), c.rect)
        << c.outputWidth << "x" << c.outputHeight << " for " << c.frameWidth << "x" << c.frameHeight;
  }
  EXPECT_FALSE(vsync_suits(60));
  EXPECT_TRUE(vsync_suits(144));
}

}  // namespace
}  // namespace folian
