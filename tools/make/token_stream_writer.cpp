/*
 * Packs the plan's token codes into one bit stream. Before each section it records where that
 * section starts in bits and how many once-only words came before it. It also records a running
 * token count.
 */
#include "token_stream_writer.h"

namespace folian::make {

namespace {

class BitWriter {
 public:
  // Writes most significant bit first: bit 0 of the stream is bit 31 of the first word. A new zero
  // word is added at each multiple of 32.
  void put(std::uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (bit_ % 32 == 0) words_.push_back(0);
      if ((value >> i) & 1u) words_.back() |= 1u << (31 - bit_ % 32);
      ++bit_;
    }
  }
  std::uint64_t position() const { return bit_; }
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out;
    for (const std::uint32_t w : words_) {
      // Each word goes out low byte first, so the output length is always a multiple of 4.
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(w >> (8 * k)));
    }
    return out;
  }

 private:
  std::vector<std::uint32_t> words_;
  std::uint64_t bit_ = 0;
};

void put_token(BitWriter& w, const TokenCode& code) {
  if (code.wordClass == 6) {
    w.put(0b01111, 5);  // class 0, value 15: the next once-only word
    return;
  }
  const int c = code.wordClass;
  // For class c = 2 the prefix is (1 << 3) - 2 = 0b110, which is 3 bits.
  w.put((1u << (c + 1)) - 2, c + 1);  // c ones and a zero
  w.put(code.value, ClassValueBits[static_cast<std::size_t>(c)]);
}

}  // namespace

TokenStreamImage write_token_stream(const VocabularyPlan& plan) {
  TokenStreamImage image;
  BitWriter w;
  std::uint32_t tokens = 0;
  std::uint16_t onceOnly = 0;
  for (const std::vector<TokenCode>& section : plan.codes) {
    // With b = 21 bits already written, the record holds byte 2 with 3 bits left; at a byte
    // boundary it holds 8.
    const std::uint64_t b = w.position();
    image.seek.push_back(
        SeekRecord{static_cast<std::uint32_t>(b / 8), static_cast<std::uint8_t>(8 - b % 8), onceOnly});
    image.starts.push_back(tokens);
    for (const TokenCode& code : section) {
      put_token(w, code);
      ++tokens;
      if (code.wordClass == 6) ++onceOnly;
    }
  }
  // A last entry holds the total, so `starts` has one more entry than there are sections.
  image.starts.push_back(tokens);
  image.bytes = w.bytes();
  return image;
}

}  // namespace folian::make
