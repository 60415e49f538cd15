// A picture that comes inside a book (an EPUB's cover) rather than from the
// user: a PNG or JPEG held in memory, scaled down to what the reader's
// picture area holds and, when its code is still too long, smaller again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture_encoder.h"

namespace folian::make {

// Decodes a PNG or JPEG to 256 grey levels (`levels` holds 0 ... 255 here).
bool decode_image(std::string_view bytes, GreyPicture& picture, std::string& error);

// The contents of FOLIAN.PCO for the image, made as large as fits.
bool compile_fitted_picture(std::string_view bytes, std::vector<std::uint8_t>& file, std::string& error);

}  // namespace folian::make
