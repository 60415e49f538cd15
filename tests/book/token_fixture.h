// Test helper: packs bits and tokens into stream words as the book compiler
// does (most significant bit of each word first).
#pragma once

#include <cstdint>
#include <vector>

namespace folian::testing {

class BitWriter {
 public:
  void bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1u);
  }
  void bit(std::uint32_t b) {
    if (position_ % 32 == 0) words_.push_back(0);
    if (b) words_.back() |= 1u << (31 - position_ % 32);
    ++position_;
  }
  // A token of class 0 ... 5 (value 15 of class 0 is the once-only code).
  void token(int wordClass, std::uint32_t value) {
    static constexpr int valueBits[] = {4, 5, 7, 8, 9, 12};
    for (int i = 0; i < wordClass; ++i) bit(1);
    bit(0);
    bits(value, valueBits[wordClass]);
  }
  void once_only() { token(0, 15); }
  void pad_to(std::uint32_t position) {
    while (position_ < position) bit(0);
  }

  std::uint32_t position() const { return position_; }
  const std::vector<std::uint32_t>& words() const { return words_; }

 private:
  std::vector<std::uint32_t> words_;
  std::uint32_t position_ = 0;
};

}  // namespace folian::testing
