/*
 * Checks decode_picture, which turns a picture file into a four-plane image. The file has a header
 * with 16-bit width and height (height being rows minus one), a 26-entry code table with run
 * flags, and then a bit stream of prefix codes. A step code adds its table value to the current
 * pixel value modulo 16, and a run code repeats the current value. PictureFile builds such files
 * code by code, and pixel() rebuilds a pixel from the planes so that each test can compare decoded
 * rows. The tests cover carry across rows, padding and centring, a stream that ends early, and
 * headers that are refused.
 */
#include "book/picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace folian {
namespace {

// A picture file built code by code: T[c] = c (c < 16) for steps; codes 16 ... 25 runs of T[c].
class PictureFile {
 public:
  // Width goes in bytes 0-1 and height in bytes 2-3, low byte first. Bytes 4 ... 29 hold each
  // code's table value, and the run flag of a code is bit code % 8 of byte 30 + code / 8. By
  // default each code is a step of its own number, with no run flags set.
  PictureFile(int width, int height) : bytes_(PictureHeaderBytes, 0) {
    bytes_[0] = static_cast<std::uint8_t>(width), bytes_[1] = static_cast<std::uint8_t>(width >> 8);
    bytes_[2] = static_cast<std::uint8_t>(height), bytes_[3] = static_cast<std::uint8_t>(height >> 8);
    for (int c = 0; c < 26; ++c) bytes_[4 + c] = static_cast<std::uint8_t>(c);
  }
  // Sets the code's table value, and also its run flag when run is true. A flag once set is never
  // cleared.
  PictureFile& table(int code, int value, bool run) {
    bytes_[4 + code] = static_cast<std::uint8_t>(value);
    if (run) bytes_[30 + code / 8] = static_cast<std::uint8_t>(bytes_[30 + code / 8] | 1 << (code % 8));
    return *this;
  }
  // The codes form a prefix code. Codes 0 ... 2 take two bits (00, 01, 10), codes 3 ... 9 take
  // five bits (11000 ... 11110), and codes 10 ... 25 take nine bits (111110000 ... 111111111).
  // Code 12, for example, is 0x1F0 | 2.
  PictureFile& code(int c) {
    if (c < 3) return put(c, 2);
    if (c < 10) return put(0x18 | (c - 3), 5);
    return put(0x1F0 | (c - 10), 9);
  }
  PictureFile& repeat(int c, int times) {
    for (int i = 0; i < times; ++i) code(c);
    return *this;
  }
  std::vector<std::uint8_t> bytes() const { return bytes_; }

 private:
  // Appends the low count bits of value, most significant first, filling each byte from bit 7
  // down. A new byte starts whenever bits_ reaches a multiple of 8, so the code stream begins
  // right after the header.
  PictureFile& put(int value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | ((value >> i) & 1) << (7 - bits_ % 8));
      ++bits_;
    }
    return *this;
  }
  std::vector<std::uint8_t> bytes_;
  // Bits written after the header.
  int bits_ = 0;
};

// Pixel x of row r, put back together from the four planes.
int pixel(const PictureImage& image, int row, int x) {
  int value = 0;
  // Bit p of the pixel sits in plane p, at bit 7 - x % 8 of byte x / 8. Pixel 10, for example, is
  // bit 5 of byte 1.
  for (int p = 0; p < 4; ++p) value |= ((image.row_plane(row, p)[x / 8] >> (7 - x % 8)) & 1) << p;
  return value;
}

std::vector<int> row_pixels(const PictureImage& image, int row, int count) {
  std::vector<int> out;
  for (int x = 0; x < count; ++x) out.push_back(pixel(image, row, x));
  return out;
}

TEST(Picture, StepsRunsAndTheirCarryAcrossRows) {
  // Width 4: row 0 = step 1, run 5 (covers 3 pixels here and 2 of row 1), step 15 ...
  const auto file = PictureFile(4, 2)
                        .table(16, 5, true)
                        .code(1)       // 1
                        .code(16)      // 1 1 1 | 1 1
                        .code(15)      // 0
                        .code(3)       // 3
                        .repeat(1, 4)  // 4 5 6 7 (row 2, decoded but not shown)
                        .bytes();
  auto image = std::make_unique<PictureImage>();
  ASSERT_TRUE(decode_picture(file.data(), file.size(), *image));
  EXPECT_EQ(row_pixels(*image, 0, 4), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_EQ(row_pixels(*image, 1, 4), (std::vector<int>{1, 1, 0, 3}));
  EXPECT_EQ(row_pixels(*image, 2, 4), (std::vector<int>{4, 5, 6, 7}));
  // Four pixels need only half a byte, so bytesPerRow rounds up to 1.
  EXPECT_EQ(image->bytesPerRow, 1);
}

TEST(Picture, ARunOfZeroOrOneGivesOnePixel) {
  // Height 0 gives one row. Code 2 sets the value to 2, and the runs of table value 0 and 1 each
  // add one pixel of 2. Code 1 then steps the value to 3, and the fifth pixel comes from the
  // absent data, read as code 0, a step of 0.
  const auto file =
      PictureFile(8, 0).table(20, 0, true).table(21, 1, true).code(2).code(20).code(21).code(1).bytes();
  auto image = std::make_unique<PictureImage>();
  ASSERT_TRUE(decode_picture(file.data(), file.size(), *image));
  EXPECT_EQ(row_pixels(*image, 0, 5), (std::vector<int>{2, 2, 2, 3, 3}));
}

TEST(Picture, AWidthOf100HasFourPaddingPixelsAndIsCentred) {
  // Every pixel a step of 9: 9, 2, 11, 4, ... over 100 pixels, padding 0.
  const auto file = PictureFile(100, 199).repeat(9, 100 * 200).bytes();
  auto image = std::make_unique<PictureImage>();
  ASSERT_TRUE(decode_picture(file.data(), file.size(), *image));
  // 100 pixels round up to 104, which is thirteen bytes. Centring them in an 80-byte display row
  // gives (80 - 13) / 2 = 33 rounded down, and centring 200 rows in 480 gives (480 - 200) / 2 =
  // 140.
  EXPECT_EQ(image->bytesPerRow, 13);
  EXPECT_EQ(image->left_byte(), 33);
  EXPECT_EQ(image->top_row(), 140);
  for (int x = 0; x < 100; ++x) ASSERT_EQ(pixel(*image, 0, x), 9 * (x + 1) % 16) << x;
  // The padding pixels take no code from the stream.
  for (int x = 100; x < 104; ++x) EXPECT_EQ(pixel(*image, 0, x), 0) << x;
  EXPECT_EQ(pixel(*image, 1, 0), 9 * 101 % 16);  // the value goes on into the next row
}

TEST(Picture, CodeMissingAtTheEndReadsAsZeroBits) {
  // Only one code present; the rest reads as code 0 (a step of 0).
  const auto file = PictureFile(16, 3).code(5).bytes();
  auto image = std::make_unique<PictureImage>();
  ASSERT_TRUE(decode_picture(file.data(), file.size(), *image));
  EXPECT_EQ(pixel(*image, 0, 0), 5);
  EXPECT_EQ(pixel(*image, 3, 15), 5);
}

TEST(Picture, FilesThatDoNotFitAreRefused) {
  struct Case {
    const char* name;
    int width, height;
    std::size_t size;
  };
  // Height is rows minus one, so 480 means 481 rows. The fifth case needs 100 rows of 80 bytes in
  // four planes, 32,000 bytes, while the accepted 640 × 98 below needs 31,680. Each file is read
  // only up to size, so the first case ends one byte inside the header.
  const Case cases[] = {
      {"header cut short", 8, 8, PictureHeaderBytes - 1},
      {"width 0", 0, 8, PictureHeaderBytes},
      {"wider than the display", 641, 8, PictureHeaderBytes},
      {"taller than the display", 8, 480, PictureHeaderBytes},
      {"larger than the image area", 640, 99, PictureHeaderBytes},  // 4 x 80 x 100 bytes
      {"widest and tallest", 0xFFFF, 0xFFFF, PictureHeaderBytes},
  };
  for (const Case& c : cases) {
    const auto file = PictureFile(c.width, c.height).bytes();
    auto image = std::make_unique<PictureImage>();
    // present starts true, so the check below shows that a refusal clears it.
    image->present = true;
    EXPECT_FALSE(decode_picture(file.data(), c.size, *image)) << c.name;
    EXPECT_FALSE(image->present) << c.name;
  }
  const auto largest = PictureFile(640, 98).bytes();  // 4 x 80 x 99 = 31,680 bytes
  auto image = std::make_unique<PictureImage>();
  EXPECT_TRUE(decode_picture(largest.data(), largest.size(), *image));
}

}  // namespace
}  // namespace folian
