/*
 * Turns the 640×480, four-plane, 16-colour display into a picture cropped to its lit pixels, then
 * writes it out as Sixel, as coloured half-block or blank cells, or as a Kitty graphics command.
 * picture_of comes first. whole_scale or fitted_area then sizes the output from the terminal's
 * pixels or cells, and an encoder appends escape sequences to the caller's string. Every encoder
 * reads only the picture's indices, its 16 palette colours and its size. The cell encoders reset
 * the pen at the end, and the Kitty command leaves the cursor where it was.
 */
#include "platform/hosts/terminal/terminal_picture.h"

#include <algorithm>
#include <cstdio>

#include "platform/zlib_library.h"

namespace folian {

namespace {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr int BytesPerRow = ScreenWidth / 8;

// The planes are bit-planar with the leftmost pixel in bit 7, and plane p supplies bit p of the
// colour index. For example, x = 10 reads bit 5 of byte 1 in each row.
int index_at(const DisplayView& display, int x, int y) {
  const std::size_t at = static_cast<std::size_t>(y) * BytesPerRow + static_cast<std::size_t>(x / 8);
  const int bit = 7 - x % 8;
  int value = 0;
  for (int p = 0; p < 4; ++p) value |= ((display.planes[static_cast<std::size_t>(p)][at] >> bit) & 1) << p;
  return value;
}

// Twelve chars hold any 32-bit int with its sign and the terminating NUL.
void append_number(std::string& out, int value) {
  char digits[12];
  const int length = std::snprintf(digits, sizeof digits, "%d", value);
  out.append(digits, static_cast<std::size_t>(length));
}

// CUP is 1-based, so row 0, column 0 becomes "\x1b[1;1H".
void move_to(int row, int column, std::string& out) {
  out += "\x1b[";
  append_number(out, row + 1);
  out += ';';
  append_number(out, column + 1);
  out += 'H';
}

}  // namespace

TerminalPicture picture_of(const DisplayView& display) {
  TerminalPicture picture;
  for (int i = 0; i < 16; ++i)
    picture.colours[static_cast<std::size_t>(i)] = display.colour(static_cast<std::uint8_t>(i));
  // The lit rectangle: a whole byte of eight pixels is tested at once.
  int left = ScreenWidth;
  // These bounds start inverted, so the first lit pixel sets them; a right still below zero means
  // nothing was lit.
  int right = -1;
  int top = ScreenHeight;
  int bottom = -1;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int b = 0; b < BytesPerRow; ++b) {
      const std::size_t at = static_cast<std::size_t>(y) * BytesPerRow + static_cast<std::size_t>(b);
      std::uint8_t lit = 0;
      for (const std::uint8_t* plane : display.planes) lit |= plane[at];
      // OR-ing the planes gives the pixels whose index is non-zero, so pixels of index 0 around
      // the edges are cropped away.
      if (lit == 0) continue;
      top = std::min(top, y);
      bottom = y;
      for (int bit = 0; bit < 8; ++bit) {
        if ((lit & (0x80 >> bit)) == 0) continue;
        left = std::min(left, b * 8 + bit);
        right = std::max(right, b * 8 + bit);
      }
    }
  }
  // With nothing lit, the picture is returned with only its colours filled in.
  if (right < 0) return picture;
  picture.width = right - left + 1;
  picture.height = bottom - top + 1;
  picture.indices.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.indices[static_cast<std::size_t>(y) * picture.width + x] =
          static_cast<std::uint8_t>(index_at(display, left + x, top + y));
    }
  }
  return picture;
}

// Gives the largest whole factor that fits both ways. For example, a 200×100 picture in 800×250
// pixels gives min(4, 2) = 2. The result is 0 for an empty picture or one larger than the space.
int whole_scale(const TerminalPicture& picture, int pixelsWide, int pixelsHigh) {
  if (picture.width <= 0 || picture.height <= 0) return 0;
  return std::min(pixelsWide / picture.width, pixelsHigh / picture.height);
}

// An unknown cell size is taken as 1×2, a cell twice as high as wide. For example, a 640×480
// picture in 24 rows by 80 columns gives across 0.125 and down 0.1. The scale is 0.1, so the area
// is 64 columns by 24 rows, centred at column 8.
CellArea fitted_area(const TerminalPicture& picture, int rows, int columns, CellPixels cell) {
  if (!cell.known()) cell = CellPixels{1, 2};
  CellArea area;
  if (picture.width <= 0 || rows <= 0 || columns <= 0) return area;
  // The scale that fills the terminal's width or its height, whichever comes first.
  const double across = static_cast<double>(columns) * cell.width / picture.width;
  const double down = static_cast<double>(rows) * cell.height / picture.height;
  const double scale = std::min(across, down);
  // Adding 0.5 rounds to the nearest cell, and the clamp keeps at least one cell and never more
  // than the terminal has.
  area.columns = std::clamp(static_cast<int>(picture.width * scale / cell.width + 0.5), 1, columns);
  area.rows = std::clamp(static_cast<int>(picture.height * scale / cell.height + 0.5), 1, rows);
  area.row = (rows - area.rows) / 2;
  area.column = (columns - area.columns) / 2;
  return area;
}

// --- Sixel -----------------------------------------------------------------

void encode_sixel(const TerminalPicture& picture, int scale, std::string& out) {
  // Each picture pixel becomes a scale×scale square. The raster attributes after the 'q' give a
  // 1:1 aspect and the full size in sixel pixels.
  const int width = picture.width * scale;
  const int height = picture.height * scale;
  // P2 = 1: pixels the picture leaves out keep what is there; every pixel is given.
  out += "\x1bP0;1;0q\"1;1;";
  append_number(out, width);
  out += ';';
  append_number(out, height);
  // Palette registers take RGB in percent, rounded to the nearest. For example, 255 gives 100 and
  // 128 gives 50.
  for (int c = 0; c < 16; ++c) {
    const Rgb8 colour = picture.colours[static_cast<std::size_t>(c)];
    out += '#';
    append_number(out, c);
    out += ";2;";
    append_number(out, (colour.red * 100 + 127) / 255);
    out += ';';
    append_number(out, (colour.green * 100 + 127) / 255);
    out += ';';
    append_number(out, (colour.blue * 100 + 127) / 255);
  }
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(width));
  // Each band is six pixel rows, and each colour present in it gets one pass over the whole width.
  // In a pass, bit dy marks row dy, and the sixel character is 0x3F plus those bits, so rows 0 and
  // 2 give 0x3F + 5, 'D'.
  for (int band = 0; band < height; band += 6) {
    std::array<bool, 16> used{};
    for (int y = band; y < std::min(band + 6, height); ++y)
      for (int x = 0; x < picture.width; ++x) used[picture.at(x, y / scale)] = true;
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[static_cast<std::size_t>(c)]) continue;
      std::fill(bits.begin(), bits.end(), 0);
      for (int dy = 0; dy < 6 && band + dy < height; ++dy) {
        const int y = (band + dy) / scale;
        for (int x = 0; x < width; ++x)
          if (picture.at(x / scale, y) == c)
            bits[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << dy);
      }
      if (!first) out += '$';  // back to the band's start for the next colour
      first = false;
      out += '#';
      append_number(out, c);
      for (int x = 0; x < width;) {
        int run = 1;
        while (x + run < width &&
               bits[static_cast<std::size_t>(x + run)] == bits[static_cast<std::size_t>(x)])
          ++run;
        const char sixel = static_cast<char>(0x3F + bits[static_cast<std::size_t>(x)]);
        // Runs of four or more use the "!count" repeat; shorter runs are written out, since the
        // repeat form would be no shorter.
        if (run > 3) {
          out += '!';
          append_number(out, run);
          out += sixel;
        } else {
          out.append(static_cast<std::size_t>(run), sixel);
        }
        x += run;
      }
    }
    // '-' moves to the next band, and it is left off after the last one.
    if (band + 6 < height) out += '-';
  }
  out += "\x1b\\";
}

// --- Half blocks -------------------------------------------------------------

std::vector<Rgb8> box_filtered(const TerminalPicture& picture, int columns, int rows) {
  // Each target pixel is the area-weighted mean of the source pixels it covers. For example, 3
  // source columns shrunk to 2 give target 0 all of source 0 (cover 2) and half of source 1 (cover
  // 1). The covers of one target sum to w across and h down, so dividing by w * h with half added
  // rounds to the nearest value.
  std::vector<Rgb8> grid(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  // Target pixel (tx, ty) covers the source rectangle [tx * W / columns, (tx + 1) * W / columns)
  // and the same down; each source pixel counts by the area of it inside. In
  // units of 1 / (columns * rows) of a source pixel the bounds are whole numbers.
  const long long w = picture.width;
  const long long h = picture.height;
  for (int ty = 0; ty < rows; ++ty) {
    const long long y0 = ty * h;
    const long long y1 = (ty + 1) * h;  // in units of 1 / rows
    for (int tx = 0; tx < columns; ++tx) {
      const long long x0 = tx * w;
      const long long x1 = (tx + 1) * w;  // in units of 1 / columns
      long long sum[3] = {0, 0, 0};
      for (long long sy = y0 / rows; sy * rows < y1; ++sy) {
        const long long coverY = std::min(y1, (sy + 1) * rows) - std::max(y0, sy * rows);
        for (long long sx = x0 / columns; sx * columns < x1; ++sx) {
          const long long cover = coverY * (std::min(x1, (sx + 1) * columns) - std::max(x0, sx * columns));
          const Rgb8 c = picture.colour_at(static_cast<int>(sx), static_cast<int>(sy));
          sum[0] += cover * c.red;
          sum[1] += cover * c.green;
          sum[2] += cover * c.blue;
        }
      }
      const long long total = w * h;
      grid[static_cast<std::size_t>(ty) * columns + tx] =
          Rgb8{static_cast<std::uint8_t>((sum[0] + total / 2) / total),
               static_cast<std::uint8_t>((sum[1] + total / 2) / total),
               static_cast<std::uint8_t>((sum[2] + total / 2) / total)};
    }
  }
  return grid;
}

namespace {

// Appends only the SGR parameters, without CSI or 'm'. Depths below 256 colours use the
// 30–37/40–47 codes for indices 0–7 and 90–97/100–107 for 8–15; for example, index 9 in the
// foreground gives 91.
void emit_grey(bool foreground, Rgb8 colour, ColourDepth depth, std::string& out) {
  switch (depth) {
    case ColourDepth::TrueColour:
      out += foreground ? "38;2;" : "48;2;";
      append_number(out, colour.red);
      out += ';';
      append_number(out, colour.green);
      out += ';';
      append_number(out, colour.blue);
      break;
    case ColourDepth::Palette256:
      out += foreground ? "38;5;" : "48;5;";
      append_number(out, nearest_palette256(colour));
      break;
    case ColourDepth::Palette16:
    case ColourDepth::Palette8:
    case ColourDepth::None: {
      const int index = nearest_ansi(colour, depth != ColourDepth::Palette16);
      append_number(out, (foreground ? 30 : 40) + (index & 7) + (index >= 8 ? 60 : 0));
      break;
    }
  }
}

}  // namespace

// Each cell shows two stacked pixels: the upper half block drawn in the upper colour on the lower
// colour as background, so the grid is filtered to twice the rows. The pen is remembered across
// cells and rows, because moving the cursor keeps attributes, and only the colours that change are
// sent. penKnown forces both colours on the first cell.
void encode_half_blocks(const TerminalPicture& picture, const CellArea& area, ColourDepth depth,
                        std::string& out) {
  const std::vector<Rgb8> grid = box_filtered(picture, area.columns, area.rows * 2);
  bool penKnown = false;
  Rgb8 ink{};
  Rgb8 ground{};
  for (int r = 0; r < area.rows; ++r) {
    move_to(area.row + r, area.column, out);
    for (int c = 0; c < area.columns; ++c) {
      const Rgb8 upper = grid[static_cast<std::size_t>(2 * r) * area.columns + c];
      const Rgb8 lower = grid[static_cast<std::size_t>(2 * r + 1) * area.columns + c];
      const bool inkDiffers = !penKnown || !(ink == upper);
      const bool groundDiffers = !penKnown || !(ground == lower);
      if (inkDiffers || groundDiffers) {
        out += "\x1b[";
        if (inkDiffers) emit_grey(true, upper, depth, out);
        if (inkDiffers && groundDiffers) out += ';';
        if (groundDiffers) emit_grey(false, lower, depth, out);
        out += 'm';
      }
      penKnown = true;
      ink = upper;
      ground = lower;
      out += "\xe2\x96\x80";  // U+2580 upper half block
    }
  }
  out += "\x1b[0m";
}

// One filtered colour fills each cell as the background of a space. The SGR is sent for every
// cell, with no pen tracking.
void encode_blank_cells(const TerminalPicture& picture, const CellArea& area, ColourDepth depth,
                        std::string& out) {
  const std::vector<Rgb8> grid = box_filtered(picture, area.columns, area.rows);
  for (int r = 0; r < area.rows; ++r) {
    move_to(area.row + r, area.column, out);
    for (int c = 0; c < area.columns; ++c) {
      out += "\x1b[";
      emit_grey(false, grid[static_cast<std::size_t>(r) * area.columns + c], depth, out);
      out += "m ";
    }
  }
  out += "\x1b[0m";
}

// --- Kitty -------------------------------------------------------------------

namespace {

// Uses the standard alphabet with '=' padding. A leftover of two bytes gives three digits and "=",
// and a leftover of one gives two digits and "==".
void append_base64(const unsigned char* bytes, std::size_t size, std::string& out) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const unsigned v = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
    out += Digits[v >> 18];
    out += Digits[(v >> 12) & 63];
    out += Digits[(v >> 6) & 63];
    out += Digits[v & 63];
  }
  if (i < size) {
    const unsigned v = bytes[i] << 16 | (i + 1 < size ? bytes[i + 1] << 8 : 0);
    out += Digits[v >> 18];
    out += Digits[(v >> 12) & 63];
    out += i + 1 < size ? Digits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

}  // namespace

// Sends 24-bit RGB (f=24) of s by v pixels, and the terminal scales it to c columns by r rows.
void encode_kitty(const TerminalPicture& picture, const CellArea& area, std::string& out) {
  std::vector<unsigned char> rgb;
  rgb.reserve(picture.indices.size() * 3);
  for (const std::uint8_t index : picture.indices) {
    const Rgb8 c = picture.colours[index];
    rgb.insert(rgb.end(), {c.red, c.green, c.blue});
  }
  // Without zlib the pixels go as they are.
  const ZlibLibrary library;
  const ZlibFunctions* zlib = library.functions();
  // packedSize goes in as the buffer's capacity and comes back from compress2 as the bytes
  // actually written. Only a Z_OK result marks the payload as zlib (o=z).
  uLongf packedSize = zlib != nullptr ? zlib->compressBound(static_cast<uLong>(rgb.size())) : 0;
  std::vector<unsigned char> packed(packedSize);
  const bool zipped = zlib != nullptr && zlib->compress2(packed.data(), &packedSize, rgb.data(),
                                                         static_cast<uLong>(rgb.size()), 6) == Z_OK;
  const unsigned char* payload = zipped ? packed.data() : rgb.data();
  const std::size_t payloadSize = zipped ? packedSize : rgb.size();
  std::string encoded;
  append_base64(payload, payloadSize, encoded);

  move_to(area.row, area.column, out);
  // Chunks of at most 4096 base64 bytes; the first carries the keys. q=2: no
  // answers (they would arrive as input), C=1: the cursor stays put.
  constexpr std::size_t Chunk = 4096;
  // The loop runs at least once, so even an empty payload sends one command with its keys. Every
  // chunk but the last carries m=1; for example, 10000 base64 bytes go as chunks at 0, 4096 and
  // 8192 with m=1, 1, 0.
  for (std::size_t at = 0; at < encoded.size() || at == 0; at += Chunk) {
    const bool more = at + Chunk < encoded.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=24,q=2,C=1,s=";
      append_number(out, picture.width);
      out += ",v=";
      append_number(out, picture.height);
      out += ",c=";
      append_number(out, area.columns);
      out += ",r=";
      append_number(out, area.rows);
      if (zipped) out += ",o=z";
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    // The count is clipped at the end of the string, so the last chunk takes only what is left.
    out.append(encoded, at, Chunk);
    out += "\x1b\\";
    if (encoded.empty()) break;
  }
}

}  // namespace folian
