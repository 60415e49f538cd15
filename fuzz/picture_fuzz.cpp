// Any picture file: the decoder either refuses it or fills rows 0 ... H of
// the picture image area, and every row it reports lies inside that area.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "book/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto image = std::make_unique<folian::PictureImage>();
  if (!folian::decode_picture(data, size, *image)) {
    if (image->present) std::abort();
    return 0;
  }
  const std::size_t used = static_cast<std::size_t>(4 * image->bytesPerRow) * (image->height + 1U);
  if (used > folian::PictureImageBytes || image->bytesPerRow > 80 || image->left_byte() < 0 ||
      image->top_row() < 0 || image->top_row() + image->height > 480)
    std::abort();
  return 0;
}
