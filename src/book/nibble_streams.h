// The vocabulary file's nibble streams: raw nibbles (high nibble of each byte
// first), the spelling stream's escape layer on top of them, the fragment
// dictionary, and the spelling text source that turns symbols into bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

class NibbleReader {
 public:
  NibbleReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), nibbleCount_(2 * size) {}
  // False at the end of the stream.
  bool next(std::uint8_t& nibble) {
    if (position_ >= nibbleCount_) return false;
    const std::uint8_t byte = bytes_[position_ / 2];
    nibble =
        (position_ % 2 == 0) ? static_cast<std::uint8_t>(byte >> 4) : static_cast<std::uint8_t>(byte & 0x0F);
    ++position_;
    return true;
  }
  std::size_t remaining() const { return nibbleCount_ - position_; }

 private:
  const std::uint8_t* bytes_;
  std::size_t nibbleCount_;
  std::size_t position_ = 0;
};

// Raw nibbles with the escapes resolved: 14 r gives 14, r for r = 0 ... 9;
// 14 repeated r - 7 times for r = 10 ... 13; 14, 14 for r = 14; and 14, x for
// r = 15 followed by x.
class EscapedNibbleReader {
 public:
  EscapedNibbleReader(const std::uint8_t* bytes, std::size_t size) : raw_(bytes, size) {}
  // False at the end of the stream or inside an escape cut off by it
  // (broken() tells the two apart).
  bool next(std::uint8_t& nibble);
  bool broken() const { return broken_; }
  std::size_t pending() const { return pendingCount_ - pendingNext_; }
  std::size_t raw_remaining() const { return raw_.remaining(); }

 private:
  NibbleReader raw_;
  std::array<std::uint8_t, 6> pending_{};
  std::size_t pendingCount_ = 0;
  std::size_t pendingNext_ = 0;
  bool broken_ = false;
};

class FragmentDictionary {
 public:
  // Reads the 256 lengths and the defined fragments' symbols; false for a
  // length above 11 or a stream cut short.
  bool load(const std::uint8_t* bytes, std::size_t size);
  int defined_count() const { return definedCount_; }
  const std::uint8_t* fragment(int number) const {
    return &bytes_[static_cast<std::size_t>(number) * FragmentBytesMax];
  }
  std::uint8_t length(int number) const { return lengths_[static_cast<std::size_t>(number)]; }

 private:
  std::array<std::uint8_t, FragmentCount * FragmentBytesMax> bytes_{};
  std::array<std::uint8_t, FragmentCount> lengths_{};
  int definedCount_ = 0;
};

// The spelling text of the spelling stream, one byte at a time.
class SpellingTextSource {
 public:
  SpellingTextSource(const std::uint8_t* bytes, std::size_t size, const FragmentDictionary& dictionary)
      : nibbles_(bytes, size), dictionary_(dictionary) {}
  // False at the end of the text or on a broken symbol (broken()).
  bool next(std::uint8_t& byte);
  bool broken() const { return broken_; }
  // True when nothing of the text is left beyond one trailing single-nibble
  // symbol in the low nibble of the last byte (the filler a stream that ends
  // on a high nibble carries).
  bool only_filler_left();

 private:
  bool decode_symbol();

  EscapedNibbleReader nibbles_;
  const FragmentDictionary& dictionary_;
  std::array<std::uint8_t, FragmentBytesMax> pending_{};
  std::size_t pendingCount_ = 0;
  std::size_t pendingNext_ = 0;
  bool broken_ = false;
};

}  // namespace folian
