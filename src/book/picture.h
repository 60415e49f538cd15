// The book's picture: the file's header, code table and pixel code, and the
// decoder that turns them into four-plane rows in the picture image area.
//
// Pixels are 4-bit grey levels. The pixel code is one bit stream, most
// significant bit of each byte first, of codes 0 ... 25 (00, 01, 10 for 0 ... 2;
// 11 and three bits v < 7 for 3 + v; 11 111 and four bits v for 10 + v). Code c
// with its table value T[c] is a step (the current value moves on by T[c],
// mod 16, and is the pixel) or a run (T[c] pixels of the current value, this one
// included). Current value and run count carry on from row to row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

inline constexpr std::size_t PictureCodeCount = 26;
inline constexpr std::size_t PictureHeaderBytes = 4 + PictureCodeCount + 4;  // 34
inline constexpr std::size_t PictureCodeBytesMax = 23'626;
inline constexpr std::size_t PictureFileBytesMax = PictureHeaderBytes + PictureCodeBytesMax;
inline constexpr int PicturePlanes = 4;
inline constexpr int DisplayBytesPerRow = 80;  // mode 12h: 640 pixels
inline constexpr int DisplayRows = 480;

// The decoded picture: rows 0 ... height (one more than is shown), each row
// plane 0's bytesPerRow bytes, then plane 1's, 2's and 3's; bit 7 of a plane
// byte is the leftmost of its 8 pixels and plane p holds bit p of each pixel.
struct PictureImage {
  bool present = false;  // the book has a picture
  std::uint16_t width = 0;
  std::uint16_t height = 0;  // rows shown
  int bytesPerRow = 0;       // per row and plane: ceil(width / 8)
  // Rows 0 ... height are written by the decoder before they are read; the
  // rest is never read, so the area starts uninitialised and a book without
  // a picture never touches it.
  std::array<std::uint8_t, PictureImageBytes> bytes;

  // Where the shown picture's first byte goes on the display (centred).
  int left_byte() const { return (DisplayBytesPerRow - bytesPerRow) / 2; }
  int top_row() const { return (DisplayRows - 1 - height) / 2; }
  // Plane p of row r (r <= height).
  const std::uint8_t* row_plane(int row, int plane) const {
    return bytes.data() + static_cast<std::size_t>((row * PicturePlanes + plane) * bytesPerRow);
  }
};

// Decodes a picture file of `size` bytes (its header, code table, run flags,
// and pixel code, of which at most 23,626 bytes are read; code missing at the
// end reads as 0 bits). A header that is cut short, a width of 0, or a picture
// wider than 640 pixels, taller than 479 rows or larger than the picture image
// area is refused: false, and `image` has no picture.
bool decode_picture(const std::uint8_t* file, std::size_t size, PictureImage& image);

}  // namespace folian
