// The loaded token stream: the file's little-endian 32-bit words in host
// order, in a fixed array the size of the raw data area.
//
// The array is the raw data area itself: start-up reads each of the book's
// files into it in turn (the book's data, the font patch, the picture, the
// vocabulary) and decodes it from there, and reads the token file last, whose
// bytes become the words where they lie. Nothing is read from it that was not
// written first, so it starts uninitialised: pages of it that no file reached
// are never touched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

class TokenStream {
 public:
  TokenStream() = default;
  TokenStream(const TokenStream&) = delete;
  TokenStream& operator=(const TokenStream&) = delete;

  // Where a file's raw bytes are read, RawDataBytes of them. Taking the raw
  // area for another file empties the stream.
  std::uint8_t* raw_area() {
    wordCount_ = 0;
    return reinterpret_cast<std::uint8_t*>(words_.data());
  }
  // Makes the first `size` bytes of the raw area the stream; a partial last
  // word is padded with zero bytes. Refuses (false, stream left empty) more
  // than the raw data area holds.
  bool take_raw(std::size_t size);
  // Copies the file's bytes into the raw area and takes them.
  bool load(const std::uint8_t* bytes, std::size_t size);
  void clear() { wordCount_ = 0; }

  const std::uint32_t* words() const { return words_.data(); }
  std::uint32_t word_count() const { return wordCount_; }

 private:
  std::array<std::uint32_t, TokenStreamWordsMax> words_;  // read only below wordCount_
  std::uint32_t wordCount_ = 0;
};

}  // namespace folian
