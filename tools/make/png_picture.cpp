// Reading the book's picture from a PNG file through libpng's simplified API.
#include <png.h>

#include "picture_encoder.h"

namespace folian::make {

// libpng's simplified API reads the header first, then converts the pixels into a grey buffer.
// Each grey byte is then rounded to a level from 0 to 15.
bool read_png_picture(const std::filesystem::path& path, GreyPicture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) {
    error = "cannot read the picture " + path.string() + ": " + image.message;
    return false;
  }
  // Asking for PNG_FORMAT_GRAY makes libpng convert colour to grey; the black background given to
  // finish_read is what alpha is composited over.
  image.format = PNG_FORMAT_GRAY;
  std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
  const png_color black{0, 0, 0};
  if (png_image_finish_read(&image, &black, grey.data(), 0, nullptr) == 0) {
    error = "cannot read the picture " + path.string() + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // Rounding to nearest: grey 0 gives 0, 255 gives 15, and 128 gives (1920 + 127) / 255 = 8.
  picture.levels.resize(grey.size());
  // 0 ... 255 to the nearest of 16 levels.
  for (std::size_t i = 0; i < grey.size(); ++i)
    picture.levels[i] = static_cast<std::uint8_t>((grey[i] * 15 + 127) / 255);
  return true;
}

}  // namespace folian::make
