/*
 * Checks that rasterise turns the machine's display into an Image. In text mode 3 each cell is 9
 * dots wide and 16 scan lines high, so 80 x 25 cells give 720 x 400, in the attribute's colours.
 * Start address and preset row scan move the window, and the cursor is drawn over its scan lines.
 * In mode 0x12 the picture is 640 x 480, built from the planes. It also checks write_png and the
 * console-font loader, each test on a fresh Machine.
 */
#include "platform/raster/vga_raster.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/hosts/script/script_host.h"
#include "platform/raster/png_writer.h"
#include "platform/rom_font.h"

namespace folian {
namespace {

struct Machine {
  ScriptHost host{std::vector<ScriptStep>{}};
  Pc pc{host, PcConfig{}};
  Machine() {
    // The font is otherwise all zero, so any dot a test finds lit comes from these few glyph
    // lines.
    std::array<std::uint8_t, FontBytes> font{};
    // Glyph 'A': line 0 all dots, line 1 the leftmost and rightmost dot. Frame piece 0xC4: line 8 all dots.
    font['A' * 16 + 0] = 0xFF;
    font['A' * 16 + 1] = 0x81;
    font[0xC4 * 16 + 8] = 0xFF;
    font[0xB0 * 16 + 8] = 0xFF;
    pc.set_rom_font(font.data());
    pc.set_mode(3);
    pc.set_cursor_type(0x20, 0);
  }
};

TEST(VgaRaster, ACellIsNineByNineteenDotsInItsColours) {
  Machine m;
  // Attribute 0x1E is yellow ink on blue; cell 0 covers x 0-8, cell 1 x 9-17, cell 2 x 18-26.
  m.pc.text_memory()[0] = ScreenCell{'A', 0x1E};
  m.pc.text_memory()[1] = ScreenCell{0xC4, 0x07};
  m.pc.text_memory()[2] = ScreenCell{0xB0, 0x07};
  Image image;
  rasterise(DisplayView::of(m.pc), image);
  ASSERT_EQ(image.width, 720);
  ASSERT_EQ(image.height, 400);
  const Rgb8 yellow{255, 255, 85};
  const Rgb8 blue{0, 0, 170};
  const Rgb8 grey{170, 170, 170};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(image.pixel(x, 0), yellow) << x;
  EXPECT_EQ(image.pixel(8, 0), blue);  // the ninth column of a letter is background
  EXPECT_EQ(image.pixel(0, 1), yellow);
  EXPECT_EQ(image.pixel(1, 1), blue);
  EXPECT_EQ(image.pixel(7, 1), yellow);
  EXPECT_EQ(image.pixel(0, 2), blue);
  EXPECT_EQ(image.pixel(9 + 8, 8), grey);              // line graphics repeat the eighth dot
  EXPECT_EQ(image.pixel(18 + 8, 8), (Rgb8{0, 0, 0}));  // 0xB0 is not in 0xC0-0xDF
}

TEST(VgaRaster, PresetRowScanAndStartAddressMoveTheWindowByScanLines) {
  Machine m;
  m.pc.text_memory()[80] = ScreenCell{'A', 0x1E};  // row 1
  // Start address 80 makes memory row 1 the top row, and preset row scan 1 drops its first scan
  // line.
  m.pc.crtc_set_start_address(80);
  m.pc.crtc_set_preset_row_scan(1);
  Image image;
  rasterise(DisplayView::of(m.pc), image);
  EXPECT_EQ(image.pixel(1, 0), (Rgb8{0, 0, 170}));  // glyph line 1 at the top
  EXPECT_EQ(image.pixel(0, 0), (Rgb8{255, 255, 85}));
  EXPECT_EQ(image.pixel(0, 14), (Rgb8{0, 0, 170}));  // line 15 of the glyph
  EXPECT_EQ(image.pixel(0, 15), (Rgb8{0, 0, 0}));    // then line 0 of the next row
}

TEST(VgaRaster, TheCursorIsDrawnOverItsScanLinesAndPlanesMakeThePicture) {
  Machine m;
  m.pc.set_cursor_type(14, 15);
  m.pc.set_cursor_position(0, 1);
  Image image;
  rasterise(DisplayView::of(m.pc), image);
  EXPECT_EQ(image.pixel(9, 13), (Rgb8{0, 0, 0}));
  EXPECT_EQ(image.pixel(9, 14), (Rgb8{170, 170, 170}));
  EXPECT_EQ(image.pixel(17, 15), (Rgb8{170, 170, 170}));

  m.pc.set_mode(0x12);
  m.pc.set_map_mask(0x01);
  // With only plane 0 enabled, 0x80 lights the leftmost pixel of byte 0; plane 2 then gets 0xC0,
  // the two leftmost.
  m.pc.write_planes(0, 0x80);
  m.pc.set_map_mask(0x04);
  m.pc.write_planes(0, 0xC0);
  rasterise(DisplayView::of(m.pc), image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  EXPECT_EQ(image.pixel(0, 0), (Rgb8{170, 0, 170}));  // colour 5: planes 0 and 2
  EXPECT_EQ(image.pixel(1, 0), (Rgb8{170, 0, 0}));    // colour 4: plane 2
  EXPECT_EQ(image.pixel(2, 0), (Rgb8{0, 0, 0}));
}

TEST(VgaRaster, APngFileIsWritten) {
  Machine m;
  Image image;
  rasterise(DisplayView::of(m.pc), image);
  // mkstemp replaces the X's with a unique name and creates the file; write_png then writes over
  // it.
  char path[] = "/tmp/folian-raster-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(write_png(path, image));
  std::FILE* file = std::fopen(path, "rb");
  unsigned char magic[8] = {};
  ASSERT_EQ(std::fread(magic, 1, 8, file), 8U);
  std::fclose(file);
  unlink(path);
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_FALSE(write_png("/nonexistent-dir/x.png", image));
}

// The console font is checked only when it loads on this host, so the test passes where no font is
// installed.
TEST(RomFont, TheConsoleFontIsReadInCodePageOrderOrABlankFontIsGiven) {
  std::array<std::uint8_t, FontBytes> glyphs{};
  if (read_psf_font(DefaultRomFontPath, glyphs) == RomFontStatus::Loaded) {
    int dots = 0;
    for (int line = 0; line < 16; ++line) dots += glyphs[0xDB * 16 + line] == 0xFF;
    EXPECT_GE(dots, 14);  // the full block
    for (int line = 0; line < 16; ++line) EXPECT_EQ(glyphs[0x20 * 16 + line], 0);
  }
  Machine m;
  // A missing file leaves the machine's font all zero rather than keeping an earlier one.
  EXPECT_EQ(install_rom_font(m.pc, "/nonexistent/font.psf.gz"), RomFontStatus::Missing);
  for (std::uint8_t byte : m.pc.font()) ASSERT_EQ(byte, 0);
  // A readable file that is not a PSF font is reported as Malformed, not Missing.
  EXPECT_EQ(read_psf_font("/etc/hostname", glyphs), RomFontStatus::Malformed);
}

}  // namespace
}  // namespace folian
