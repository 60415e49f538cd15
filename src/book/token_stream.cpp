/*
 * Turns the raw area's bytes into the stream's host-order words, with load copying a file into the
 * raw area first.
 */
#include "book/token_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace folian {

bool TokenStream::take_raw(std::size_t size) {
  wordCount_ = 0;
  if (size > RawDataBytes) return false;
  std::uint8_t* bytes = reinterpret_cast<std::uint8_t*>(words_.data());
  const std::size_t count = (size + 3) / 4;
  // Example: size 10 gives 3 words, and bytes 10 and 11 are zeroed.
  std::fill(bytes + size, bytes + count * 4, std::uint8_t{0});
  // The file's words are little-endian: on such a host they already are
  // the words.
  if constexpr (std::endian::native != std::endian::little) {
    // Each word is built from its own four bytes before it is overwritten, so the conversion works
    // in place.
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* b = bytes + 4 * i;
      words_[i] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                  static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
  }
  wordCount_ = static_cast<std::uint32_t>(count);
  return true;
}

bool TokenStream::load(const std::uint8_t* bytes, std::size_t size) {
  wordCount_ = 0;
  if (size > RawDataBytes || (bytes == nullptr && size != 0)) return false;
  // A null pointer with size 0 gives an empty stream.
  if (size != 0) std::memcpy(raw_area(), bytes, size);
  return take_raw(size);
}

}  // namespace folian
