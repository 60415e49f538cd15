// The loaded token stream: the file's little-endian 32-bit words in host
// order, in a fixed array the size of the raw data area.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

class TokenStream {
 public:
  // Converts the file's bytes; a partial last word is padded with zero bytes.
  // Refuses (false, stream left empty) a file larger than the raw data area.
  bool load(const std::uint8_t* bytes, std::size_t size);
  void clear() { wordCount_ = 0; }

  const std::uint32_t* words() const { return words_.data(); }
  std::uint32_t word_count() const { return wordCount_; }

 private:
  std::array<std::uint32_t, TokenStreamWordsMax> words_{};
  std::uint32_t wordCount_ = 0;
};

}  // namespace folian
