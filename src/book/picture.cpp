/*
 * Decodes the book's picture file into four-plane rows. PictureBits reads the pixel code bit by
 * bit, and PixelReader turns each code, through the header's table and run flags, into a 4-bit
 * pixel. decode_picture checks the header and spreads those pixels into each row's planes from one
 * code stream that runs on across all rows.
 */
#include "book/picture.h"

#include <algorithm>

namespace folian {

namespace {

// The pixel code, read from the top bit of each byte down; bytes past the
// delivered code read as 0.
class PictureBits {
 public:
  PictureBits(const std::uint8_t* code, std::size_t size) : code_(code), size_(size) {}

  // Builds the value most significant bit first; a bit whose byte lies at or beyond size_ reads as
  // 0, so a short code keeps yielding code 0.
  unsigned take(int count) {
    unsigned value = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t byte = position_ >> 3;
      const unsigned bit = byte < size_ ? (code_[byte] >> (7 - (position_ & 7))) & 1U : 0U;
      value = (value << 1) | bit;
      ++position_;
    }
    return value;
  }

  // Example: bits 11 101 give middle 5 and code 8; bits 11 111 0010 give code 12.
  unsigned read_code() {
    const unsigned first = take(2);
    if (first != 3) return first;
    const unsigned middle = take(3);
    if (middle != 7) return 3 + middle;
    return 10 + take(4);
  }

 private:
  const std::uint8_t* code_;
  std::size_t size_;
  std::size_t position_ = 0;
};

class PixelReader {
 public:
  PixelReader(const std::uint8_t* table, std::uint32_t runFlags, PictureBits& bits)
      : table_(table), runFlags_(runFlags), bits_(bits) {}

  // A run with T[c] = 3 returns the current value now and on the next two calls, and the call
  // after that reads a new code; T[c] = 0 still yields one pixel.
  std::uint8_t next() {
    if (runCount_ != 0) {
      --runCount_;
      if (runCount_ != 0) return current_;
    }
    const unsigned code = bits_.read_code();
    const std::uint8_t parameter = table_[code];
    if ((runFlags_ >> code & 1U) == 0) {
      // A step wraps at 16: current 14 and T[c] 5 give 3.
      current_ = static_cast<std::uint8_t>((current_ + parameter) & 0x0F);
    } else {
      runCount_ = parameter;
    }
    return current_;
  }

 private:
  const std::uint8_t* table_;
  std::uint32_t runFlags_;
  PictureBits& bits_;
  std::uint8_t current_ = 0;
  std::uint8_t runCount_ = 0;
};

std::uint16_t word_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool decode_picture(const std::uint8_t* file, std::size_t size, PictureImage& image) {
  image.present = false;
  if (file == nullptr || size < PictureHeaderBytes) return false;
  const std::uint16_t width = word_at(file);
  const std::uint16_t height = word_at(file + 2);
  const int bytesPerRow = (width + 7) / 8;
  if (width == 0 || bytesPerRow > DisplayBytesPerRow || height > DisplayRows - 1) return false;
  // Checked here so that every row plane written below falls inside image.bytes.
  const std::size_t imageBytes = static_cast<std::size_t>(PicturePlanes * bytesPerRow) * (height + 1U);
  if (imageBytes > PictureImageBytes) return false;

  const std::uint8_t* table = file + 4;
  // Bit c of the two words at offsets 30 and 32 marks code c as a run.
  const std::uint32_t runFlags =
      static_cast<std::uint32_t>(word_at(file + 30)) | static_cast<std::uint32_t>(word_at(file + 32)) << 16;
  PictureBits bits(file + PictureHeaderBytes, std::min(size - PictureHeaderBytes, PictureCodeBytesMax));
  PixelReader pixels(table, runFlags, bits);
  // Example: width 13 gives two bytes per row plane, the second holding 5 pixels in bits 7 ... 3
  // and zeros below.
  const int tail = width % 8;
  for (int row = 0; row <= height; ++row) {
    std::uint8_t* out = image.bytes.data() + static_cast<std::size_t>(row * PicturePlanes * bytesPerRow);
    for (int column = 0; column < bytesPerRow; ++column) {
      const int count = column == bytesPerRow - 1 && tail != 0 ? tail : 8;
      std::uint8_t planes[PicturePlanes] = {};
      for (int i = 0; i < count; ++i) {
        const std::uint8_t pixel = pixels.next();
        for (int p = 0; p < PicturePlanes; ++p)
          planes[p] |= static_cast<std::uint8_t>((pixel >> p & 1) << (7 - i));
      }
      for (int p = 0; p < PicturePlanes; ++p) out[p * bytesPerRow + column] = planes[p];
    }
  }
  image.width = width;
  image.height = height;
  image.bytesPerRow = bytesPerRow;
  image.present = true;
  return true;
}

}  // namespace folian
