#include "book/token_stream.h"

namespace folian {

bool TokenStream::load(const std::uint8_t* bytes, std::size_t size) {
  wordCount_ = 0;
  if (size > RawDataBytes || (bytes == nullptr && size != 0)) return false;
  const std::size_t whole = size / 4;
  for (std::size_t i = 0; i < whole; ++i) {
    const std::uint8_t* b = bytes + 4 * i;
    words_[i] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::size_t count = whole;
  if (size % 4 != 0) {
    std::uint32_t last = 0;
    for (std::size_t k = 0; k < size % 4; ++k)
      last |= static_cast<std::uint32_t>(bytes[4 * whole + k]) << (8 * k);
    words_[count++] = last;
  }
  wordCount_ = static_cast<std::uint32_t>(count);
  return true;
}

}  // namespace folian
