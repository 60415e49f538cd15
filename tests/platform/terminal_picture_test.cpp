// The book's picture on a terminal: the pixels a graphics display shows, read
// back from what each method sends (sixel decoded, half blocks through a small
// terminal), and the start-up question's answers read from recorded bytes.
#include "platform/hosts/terminal/terminal_picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "book/picture.h"
#include "picture_encoder.h"
#include "platform/hosts/script/script_host.h"
#include "platform/hosts/terminal/escape_decoder.h"
#include "platform/hosts/terminal/terminal_query.h"
#include "platform/hosts/terminal/terminal_renderer.h"
#include "vt_screen.h"

namespace folian {
namespace {

// The fuzz seeds' picture: a 64 x 48 diagonal ramp through the 16 greys.
make::GreyPicture seed_ramp() {
  // Level (x+y)*255/112/17. For example, x+y = 56 gives 14280/112 = 127, then 127/17 = 7. The
  // top-left corner is 0.
  make::GreyPicture picture{64, 48, {}};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      picture.levels.push_back(static_cast<std::uint8_t>((x + y) * 255 / 112 / 17));
  return picture;
}

// A larger one: a lighthouse on grey bands, flat areas, gradients and edges.
make::GreyPicture lighthouse(int width, int height) {
  make::GreyPicture picture{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The base level rises from 1 at the top by 14*y/height. Below the top fifth, a tower that
      // widens by one pixel every 8 rows alternates levels 15 and 2 every 6 rows. In the top
      // fifth, a 19-pixel-wide centre block is level 12. For 288 × 216 the top fifth is 43 rows.
      int level = 1 + 14 * y / height;
      if (std::abs(x - width / 2) < 6 + y / 8 && y > height / 5) level = (y / 6) % 2 != 0 ? 15 : 2;
      if (y < height / 5 && std::abs(x - width / 2) < 10) level = 12;
      picture.levels.push_back(static_cast<std::uint8_t>(level));
    }
  }
  return picture;
}

// A machine showing `picture` as the reader's picture view leaves it: the
// book's file decoded, its rows copied centred into mode 12h's planes, the
// palette a grey ramp.
struct PictureDisplay {
  ScriptHost host{std::vector<ScriptStep>{}};
  Pc pc{host, PcConfig{}};
  make::GreyPicture source;

  // Encodes the grey picture in the book's format and decodes it back, so the planes hold exactly
  // what the reader would draw. The DAC entries are 4k, so level 15 is 60 of 63.
  explicit PictureDisplay(const make::GreyPicture& grey) : source(grey) {
    std::vector<std::uint8_t> file;
    std::string error;
    EXPECT_TRUE(make::encode_picture(grey, file, error)) << error;
    auto image = std::make_unique<PictureImage>();
    EXPECT_TRUE(decode_picture(file.data(), file.size(), *image));
    pc.set_mode(0x12);
    Rgb6 ramp[16];
    for (int k = 0; k < 16; ++k)
      ramp[k] = Rgb6{static_cast<std::uint8_t>(4 * k), static_cast<std::uint8_t>(4 * k),
                     static_cast<std::uint8_t>(4 * k)};
    pc.set_dac_block(0, 16, ramp);
    // Sixteen palette registers map each level to the DAC entry of the same number. The
    // seventeenth value is the border.
    const std::uint8_t identity[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    pc.set_palette_registers(identity);
    // Mode 12h keeps four bit planes. The map mask selects one plane at a time so each
    // write_planes call stores that plane's bits only. Restoring 0x0F afterwards lets later writes
    // reach all four planes.
    for (int p = 0; p < 4; ++p) {
      pc.set_map_mask(static_cast<std::uint8_t>(1 << p));
      for (int row = 0; row < image->height; ++row)
        for (int b = 0; b < image->bytesPerRow; ++b)
          pc.write_planes(static_cast<std::size_t>((image->top_row() + row) * 80 + image->left_byte() + b),
                          image->row_plane(row, p)[b]);
    }
    pc.set_map_mask(0x0F);
  }
  DisplayView view() const { return DisplayView::of(pc); }
};

// A small sixel decoder: the colour registers and the register of each pixel.
struct SixelImage {
  int width = 0;
  int height = 0;
  // Pixels start at -1 so that any pixel the sixel stream never drew can be caught.
  std::vector<int> pixels;  // -1 where nothing was drawn
  Rgb8 registers[256]{};
};

// Reads from after the DCS's 'q' up to the ESC of its string terminator. It handles raster
// attributes ("), colour definitions and selections (#), repeats (!), carriage return ($), the
// next six-row band (-), and single sixel characters 0x3F..0x7E.
SixelImage decode_sixel(const std::string& bytes) {
  SixelImage image;
  std::size_t i = bytes.find('q');
  EXPECT_EQ(bytes.substr(0, 2), "\x1bP");
  EXPECT_NE(i, std::string::npos);
  ++i;
  // Reads decimal digits at `i` and advances past them, giving 0 when there are none.
  auto number = [&] {
    int v = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') v = v * 10 + (bytes[i++] - '0');
    return v;
  };
  int x = 0;
  int band = 0;
  int colour = 0;
  // Each sixel column is six vertical pixels, with bit dy at row band*6+dy. `count` repeats the
  // column across as many x positions, and set pixels take the current colour register. A pixel
  // outside the raster fails the test and is not stored.
  auto put = [&](int bits, int count) {
    for (int n = 0; n < count; ++n, ++x) {
      for (int dy = 0; dy < 6; ++dy) {
        if ((bits & (1 << dy)) == 0) continue;
        const int y = band * 6 + dy;
        EXPECT_TRUE(x < image.width && y < image.height) << "a pixel outside the raster: " << x << "," << y;
        if (x < image.width && y < image.height)
          image.pixels[static_cast<std::size_t>(y * image.width + x)] = colour;
      }
    }
  };
  while (i < bytes.size() && bytes[i] != '\x1b') {
    const char c = bytes[i++];
    // The raster attributes hold two aspect numbers, which are skipped, then the width and height.
    // Each `++i` steps over a ';'.
    if (c == '"') {
      number();
      ++i;
      number();
      ++i;
      image.width = number();
      ++i;
      image.height = number();
      image.pixels.assign(static_cast<std::size_t>(image.width * image.height), -1);
    } else if (c == '#') {
      colour = number();
      if (i < bytes.size() && bytes[i] == ';') {
        ++i;
        EXPECT_EQ(number(), 2);  // RGB in percent
        ++i;
        const int r = number();
        ++i;
        const int g = number();
        ++i;
        const int b = number();
        // Percent to 8-bit by truncation: 95% gives 95*255/100 = 242.
        image.registers[colour] =
            Rgb8{static_cast<std::uint8_t>(r * 255 / 100), static_cast<std::uint8_t>(g * 255 / 100),
                 static_cast<std::uint8_t>(b * 255 / 100)};
      }
    } else if (c == '!') {
      const int count = number();
      // A repeat count followed by one sixel character drawn that many times.
      put(bytes[i++] - 0x3F, count);
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c >= 0x3F && c <= 0x7E) {
      put(c - 0x3F, 1);
    }
  }
  EXPECT_EQ(bytes.substr(i), "\x1b\\");
  return image;
}

// The largest difference over the three channels.
int near(Rgb8 a, Rgb8 b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue)});
}

TEST(TerminalPicture, TheLitPartOfTheScreenIsThePicture) {
  for (const auto& grey : {seed_ramp(), lighthouse(288, 216)}) {
    const PictureDisplay display(grey);
    const TerminalPicture picture = picture_of(display.view());
    ASSERT_EQ(picture.width, grey.width);
    ASSERT_EQ(picture.height, grey.height);
    for (int y = 0; y < grey.height; ++y)
      for (int x = 0; x < grey.width; ++x)
        ASSERT_EQ(picture.at(x, y), grey.levels[static_cast<std::size_t>(y * grey.width + x)])
            << x << "," << y;
    // Level 15 uses DAC value 60 of 63, which the picture reads as 242 of 255.
    EXPECT_EQ(picture.colours[15], (Rgb8{242, 242, 242}));  // DAC 60 of 63
  }
}

TEST(TerminalPicture, SixelDecodesBackToThePictureAtItsScale) {
  for (const auto& grey : {seed_ramp(), lighthouse(288, 216)}) {
    const PictureDisplay display(grey);
    const TerminalPicture picture = picture_of(display.view());
    for (const int scale : {1, 2, 3}) {
      std::string out;
      encode_sixel(picture, scale, out);
      const SixelImage image = decode_sixel(out);
      ASSERT_EQ(image.width, grey.width * scale);
      ASSERT_EQ(image.height, grey.height * scale);
      for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
          const int drawn = image.pixels[static_cast<std::size_t>(y * image.width + x)];
          ASSERT_GE(drawn, 0) << "pixel " << x << "," << y << " left undrawn at scale " << scale;
          // Each output pixel comes from source pixel (x/scale, y/scale). At scale 3, x = 7 reads
          // source column 2. The tolerance of 3 covers a 1% step in sixel's percentages, about
          // 2.55 of 255.
          const Rgb8 want = picture.colour_at(x / scale, y / scale);
          ASSERT_LE(near(image.registers[drawn], want), 3) << x << "," << y << " at scale " << scale;
        }
      }
    }
  }
}

// The half-block cells as a small terminal shows them: the ink is the upper
// pixel, the background the lower.
std::vector<Rgb8> half_block_pixels(const test::VtScreen& screen, const CellArea& area) {
  std::vector<Rgb8> pixels;
  auto rgb = [](int encoded) {
    // Top byte 1 marks a 24-bit colour, with red, green and blue in the three lower bytes.
    EXPECT_EQ(encoded >> 24, 1) << "not a 24-bit colour";
    return Rgb8{static_cast<std::uint8_t>(encoded >> 16), static_cast<std::uint8_t>(encoded >> 8),
                static_cast<std::uint8_t>(encoded)};
  };
  for (int r = 0; r < area.rows; ++r) {
    for (const bool upper : {true, false}) {
      for (int c = 0; c < area.columns; ++c) {
        const test::VtScreen::Cell& cell = screen.at(area.row + r, area.column + c);
        EXPECT_EQ(cell.text, "\xe2\x96\x80");
        pixels.push_back(rgb(upper ? cell.ink : cell.ground));
      }
    }
  }
  return pixels;
}

// The box filter written plainly: each target pixel integrates the source
// over its rectangle.
Rgb8 box_average(const TerminalPicture& picture, int tx, int ty, int columns, int rows) {
  const double sx = static_cast<double>(picture.width) / columns;
  const double sy = static_cast<double>(picture.height) / rows;
  double sum = 0;
  for (int y = static_cast<int>(ty * sy); y < picture.height && y < (ty + 1) * sy; ++y) {
    const double h = std::min<double>(y + 1, (ty + 1) * sy) - std::max<double>(y, ty * sy);
    for (int x = static_cast<int>(tx * sx); x < picture.width && x < (tx + 1) * sx; ++x) {
      const double w = std::min<double>(x + 1, (tx + 1) * sx) - std::max<double>(x, tx * sx);
      sum += w * h * picture.colour_at(x, y).red;
    }
  }
  const auto v = static_cast<std::uint8_t>(std::lround(sum / (sx * sy)));
  return Rgb8{v, v, v};
}

TEST(TerminalPicture, HalfBlocksReadBackAsABoxFilteredDownscale) {
  struct Case {
    make::GreyPicture grey;
    int rows;
    int columns;
    CellPixels cell;
    CellArea area;  // what the picture takes
  };
  // Areas are {row, column, rows, columns}. With no cell size the cells count as 1:2, so 64 × 48
  // fills 64 columns by 24 rows, centred at column (80-64)/2 = 8. With 9 × 24 cells the picture
  // fills all 100 columns but only 28 rows, starting at row (30-28)/2 = 1.
  const Case cases[] = {
      {seed_ramp(), 24, 80, {}, {0, 8, 24, 64}},                  // 1:1, the cells 1:2
      {lighthouse(288, 216), 24, 80, {}, {0, 8, 24, 64}},         // 4.5 pixels a block
      {lighthouse(288, 216), 60, 200, {}, {0, 20, 60, 160}},      // 1.8 pixels a block
      {lighthouse(288, 216), 24, 80, {10, 20}, {0, 8, 24, 64}},   // the cells the terminal gave
      {lighthouse(288, 216), 30, 100, {9, 24}, {1, 0, 28, 100}},  // tall cells: fewer rows
  };
  const CharacterMap map;
  for (const Case& c : cases) {
    const PictureDisplay display(c.grey);
    TerminalRenderer renderer(
        map, RendererOptions{ColourDepth::TrueColour, false, false, PictureMethod::Blocks, c.cell, true});
    renderer.resize(c.rows, c.columns);
    std::string out;
    renderer.render(display.view(), out);
    test::VtScreen screen(c.rows, c.columns, false);
    screen.write(out);
    const TerminalPicture picture = picture_of(display.view());
    // The area is computed again through fitted_area, so the read-back uses exactly the cells the
    // renderer filled.
    const CellArea area = fitted_area(picture, c.rows, c.columns, c.cell);
    EXPECT_EQ(area.row, c.area.row);
    EXPECT_EQ(area.column, c.area.column);
    EXPECT_EQ(area.rows, c.area.rows);
    ASSERT_EQ(area.columns, c.area.columns);
    const std::vector<Rgb8> shown = half_block_pixels(screen, area);
    // Every displayed half-block pixel must be within 1 of the plain box average.
    for (int y = 0; y < 2 * area.rows; ++y)
      for (int x = 0; x < area.columns; ++x)
        ASSERT_LE(near(shown[static_cast<std::size_t>(y * area.columns + x)],
                       box_average(picture, x, y, area.columns, 2 * area.rows)),
                  1)
            << x << "," << y << " of " << area.columns << " x " << 2 * area.rows;
    // Nothing outside the picture's cells.
    if (area.column > 0) {
      EXPECT_EQ(screen.at(area.row, area.column - 1).text, " ");
    }
    if (area.row > 0) {
      EXPECT_EQ(screen.at(area.row - 1, area.column).text, " ");
    }
  }
}

// For each method, the first render carries that method's marker and a second render of the same
// picture sends nothing. Switching to text mode sends a clear screen. Only the Kitty output begins
// with KittyDeleteAll.
TEST(TerminalPicture, LeavingThePictureClearsItsGraphicsAndRedrawsThePage) {
  const CharacterMap map;
  for (const PictureMethod method : {PictureMethod::Sixel, PictureMethod::Kitty, PictureMethod::Blocks}) {
    PictureDisplay display(seed_ramp());
    TerminalRenderer renderer(
        map, RendererOptions{ColourDepth::TrueColour, false, false, method, CellPixels{10, 20}, true});
    renderer.resize(25, 80);
    std::string picture;
    renderer.render(display.view(), picture);
    const char* marker = method == PictureMethod::Sixel   ? "\x1bP"
                         : method == PictureMethod::Kitty ? "\x1b_G"
                                                          : "\xe2\x96\x80";
    EXPECT_NE(picture.find(marker), std::string::npos);
    std::string again;
    renderer.render(display.view(), again);
    EXPECT_EQ(again, "") << "an unchanged picture is sent once";
    display.pc.set_mode(3);
    std::string page;
    renderer.render(display.view(), page);
    EXPECT_EQ(page.find(KittyDeleteAll) == 0, method == PictureMethod::Kitty);
    EXPECT_NE(page.find("\x1b[2J"), std::string::npos);
  }
}

struct Answered {
  const char* name;
  std::string bytes;
  bool done;
  bool sixel;
  bool kitty;
  int pixelsWide;
  std::string keys;
  PictureMethod method;
};

// Bytes are fed one at a time, and any that are not part of an answer are appended to `keys`.
// finish stands for the time-out and hands a cut-short answer back as keys. done follows a
// complete "\x1b[?...c" reply, which the garbage case lacks. When both sixel and kitty answer,
// Kitty is chosen.
TEST(TerminalQuery, AnswersAreReadAndKeysKept) {
  const Answered cases[] = {
      {"no answer at all", "", false, false, false, 0, "", PictureMethod::Blocks},
      {"xterm -ti vt340", "\x1b[4;384;720t\x1b[?63;1;2;4;6;9;15;22c", true, true, false, 720, "",
       PictureMethod::Sixel},
      {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[4;600;800t\x1b[?62;c", true, false, true, 800, "",
       PictureMethod::Kitty},
      {"WezTerm: both", "\x1b_Gi=31;OK\x1b\\\x1b[4;600;800t\x1b[?65;4;6;18;22c", true, true, true, 800, "",
       PictureMethod::Kitty},
      {"tmux", "\x1b[?1;2c", true, false, false, 0, "", PictureMethod::Blocks},
      {"the kitty query refused", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", true, false, false, 0, "",
       PictureMethod::Blocks},
      {"keys typed around the answers", "j\x1b[6~\x1b[4;10;20t\x1b[Ax\x1b[?62;4c", true, true, false, 20,
       "j\x1b[6~\x1b[Ax", PictureMethod::Sixel},
      {"Escape pressed just before the answers", "\x1b\x1b[?62;4c", true, true, false, 0, "\x1b",
       PictureMethod::Sixel},
      {"garbage", "\x1b[?\x01zz\x1b[99;4c\x1bOP\x1b\x1b", false, false, false, 0,
       "\x1b[?\x01zz\x1b[99;4c\x1bOP\x1b\x1b", PictureMethod::Blocks},
      {"an answer cut short by the time-out", "\x1b[?62;4", false, false, false, 0, "\x1b[?62;4",
       PictureMethod::Blocks},
  };
  for (const Answered& c : cases) {
    AnswerReader reader;
    std::string keys;
    for (const char byte : c.bytes) reader.feed(static_cast<std::uint8_t>(byte), keys);
    reader.finish(keys);
    EXPECT_EQ(reader.done(), c.done) << c.name;
    EXPECT_EQ(reader.answers().sixel, c.sixel) << c.name;
    EXPECT_EQ(reader.answers().kitty, c.kitty) << c.name;
    EXPECT_EQ(reader.answers().pixelsWide, c.pixelsWide) << c.name;
    EXPECT_EQ(keys, c.keys) << c.name;
    EXPECT_EQ(picture_method_for(reader.answers()), c.method) << c.name;
  }
}

// The decoder drops the Kitty reply, the window-size report and the attribute reply whole, so only
// 'a' and 'b' remain.
TEST(TerminalQuery, LateAnswersNeverArriveAsKeys) {
  // The answers came after the time-out: the key decoder gets them, among keys.
  const std::string late = "a\x1b_Gi=31;OK\x1b\\\x1b[4;600;800t\x1b[?62;4;22cb";
  EscapeDecoder decoder;
  std::string typed;
  for (const char byte : late) {
    decoder.feed(static_cast<std::uint8_t>(byte));
    TerminalInput input;
    while (decoder.take(input)) typed += static_cast<char>(input.key.ch);
  }
  EXPECT_EQ(typed, "ab");
}

TEST(TerminalQuery, TheCellSizeComesFromTheAnswerOrTheWindow) {
  TerminalAnswers answers;
  answers.pixelsWide = 800;
  answers.pixelsHigh = 600;
  // Cell size is the answered pixels divided by rows and columns: 800/100 = 8 and 600/30 = 20.
  // Without an answer it comes from the window size instead: 720/80 = 9 and 384/24 = 16.
  const CellPixels answered = cell_pixels(answers, 30, 100, 0, 0);
  EXPECT_EQ(answered.width, 8);
  EXPECT_EQ(answered.height, 20);
  const CellPixels window = cell_pixels(TerminalAnswers{}, 24, 80, 720, 384);
  EXPECT_EQ(window.width, 9);
  EXPECT_EQ(window.height, 16);
  // With neither an answer nor a window size the cell size stays unknown.
  EXPECT_FALSE(cell_pixels(TerminalAnswers{}, 24, 80, 0, 0).known());
  PictureMethod method = PictureMethod::None;
  EXPECT_TRUE(picture_method_named("blocks", method));
  EXPECT_EQ(method, PictureMethod::Blocks);
  // Names match exactly, so an empty name and "Sixel" are both refused.
  EXPECT_FALSE(picture_method_named("", method));
  EXPECT_FALSE(picture_method_named("Sixel", method));
}

}  // namespace
}  // namespace folian
