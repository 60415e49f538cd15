// The book's picture for FOLIAN.PCO: an image read from a PNG file as 16 grey
// levels, and the encoder that writes it in the reader's picture format with a
// code table chosen for that image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace folian::make {

struct GreyPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> levels;  // width x height grey levels 0 ... 15, rows top first
};

// Reads any PNG (colour or grey, any depth, alpha dropped over black) and
// maps it to 16 grey levels.
bool read_png_picture(const std::filesystem::path& path, GreyPicture& picture, std::string& error);

// The whole picture file: header, code table, run flags and pixel code. The
// picture's rows are followed by one more row (the format decodes one more
// row than it shows). Refused, with `error`, when the picture is wider than
// 640 pixels, taller than 479 rows, larger than the reader's picture image
// area, or when its code is longer than the reader reads.
bool encode_picture(const GreyPicture& picture, std::vector<std::uint8_t>& file, std::string& error);

// Reads the PNG and encodes it: the contents of FOLIAN.PCO.
bool compile_picture(const std::filesystem::path& path, std::vector<std::uint8_t>& file, std::string& error);

}  // namespace folian::make
