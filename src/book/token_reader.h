// The forward-only bit reader over the loaded token stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "book/vocabulary.h"
#include "folian_limits.h"

namespace folian {

// One code of the token stream: class 0 ... 6 and its value (for class 6 the
// once-only counter before it was raised).
struct WordToken {
  std::uint8_t wordClass = 0;
  std::uint16_t value = 0;
};

class TokenReader {
 public:
  // The stream: `wordCount` little-endian 32-bit words already converted to
  // host order, owned by the caller (the raw data area).
  void attach(const std::uint32_t* words, std::uint32_t wordCount);
  void prime(int bits);  // loads word nextWord, leaves its `bits` low bits unread
  WordToken read_token();
  void seek_section(const SectionSeekRecord& record);
  // Reads forward to the first token of class `wordClass`, adding one to
  // `tokenCount` per token; other classes' values are skipped undecoded.
  WordToken scan_to_class(int wordClass, std::uint32_t& tokenCount);

  // Whether the reader has gone past the last bit of the stream (the words
  // beyond it read as 0): true from the read that used such a bit until the
  // next seek or attach. A valid book never reads there.
  bool overran() const {
    return std::uint64_t{nextWord} * 32 - static_cast<std::uint64_t>(unreadBits) >
           std::uint64_t{wordCount_} * 32;
  }
  // Set once a prefix of six or more 1 bits (no class) was met, or a seek
  // record gave a bit count outside 1 ... 32; such a token reads as class 0
  // value 0. A valid book never does.
  bool malformed() const { return malformed_; }

  std::uint32_t nextWord = 0;
  std::uint32_t bitBuffer = 0;
  int unreadBits = 0;
  std::uint16_t onceOnlyCounter = 0;

 private:
  std::uint32_t load_word();
  void consume(int bits);
  int read_prefix();
  std::uint32_t take_bits(int bits);
  void skip_bits(int bits);
  WordToken value_token(int wordClass);

  const std::uint32_t* words_ = nullptr;
  std::uint32_t wordCount_ = 0;
  bool malformed_ = false;
};

}  // namespace folian
