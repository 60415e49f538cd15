// Start-up's picture step: FOLIAN.PCO into the raw data area, decoded into
// the picture image area.
#include "frame/book_loader.h"

namespace folian {

namespace {
constexpr char PictureFileName[] = "FOLIAN.PCO";
static_assert(PictureFileBytesMax <= RawDataBytes);
}  // namespace

LoadOutcome BookLoader::load_picture(PictureImage& picture) {
  picture.present = false;
  const int handle = pc_.open(PictureFileName, FileAccess::Read);
  if (handle == NoHandle) return LoadOutcome::Done;
  // The header with the code table and run flags, then the pixel code.
  std::uint8_t* raw = raw_area();
  const std::int32_t header = pc_.read(handle, raw, PictureHeaderBytes);
  std::int32_t code = 0;
  if (header == static_cast<std::int32_t>(PictureHeaderBytes)) {
    code = pc_.read(handle, raw + PictureHeaderBytes, PictureCodeBytesMax);
  }
  (void)pc_.close(handle);
  if (header < 0 || code < 0) return LoadOutcome::ReadError;
  (void)decode_picture(raw, static_cast<std::size_t>(header) + static_cast<std::size_t>(code), picture);
  return LoadOutcome::Done;
}

}  // namespace folian
