// The forward-only bit reader over the loaded token stream.
#pragma once

#include <array>
#include <bit>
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

// Where the reader stands in the stream: restoring it reads on exactly as the
// reader would have from there.
struct StreamMark {
  std::uint32_t nextWord = 0;
  std::uint32_t bitBuffer = 0;
  std::uint16_t onceOnlyCounter = 0;
  std::uint8_t unreadBits = 0;
};

class TokenReader {
 public:
  // The stream: `wordCount` little-endian 32-bit words already converted to
  // host order, owned by the caller (the raw data area).
  void attach(const std::uint32_t* words, std::uint32_t wordCount);
  void prime(int bits);  // loads word nextWord, leaves its `bits` low bits unread
  WordToken read_token();
  void seek_section(const SectionSeekRecord& record);
  StreamMark mark() const {
    return StreamMark{nextWord, bitBuffer, onceOnlyCounter, static_cast<std::uint8_t>(unreadBits)};
  }
  void seek(const StreamMark& mark) {
    nextWord = mark.nextWord;
    bitBuffer = mark.bitBuffer;
    onceOnlyCounter = mark.onceOnlyCounter;
    unreadBits = mark.unreadBits;
  }
  // Reads forward to the first token of class `wordClass`, adding one to
  // `tokenCount` per token; other classes' values are skipped undecoded.
  WordToken scan_to_class(int wordClass, std::uint32_t& tokenCount);

  // Reads up to `count` tokens exactly as read_token does, handing each to
  // `visit`, and returns how many were read: fewer when `visit` returned
  // false (the reader then stands just after that token) or the reader went
  // past the end of the stream. For long runs: it reads through a 64-bit
  // window at a bit position instead of refilling the 32-bit buffer.
  template <typename Visit>
  std::uint32_t read_each(std::uint32_t count, Visit&& visit);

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

  static constexpr int PrefixOnesMax = 5;
  static constexpr std::uint16_t OnceOnlyCode = 15;
  // Value bits of classes 0 ... 5.
  static constexpr std::array<int, PrefixOnesMax + 1> ValueBits = {4, 5, 7, 8, 9, 12};
  std::uint32_t word_at(std::uint64_t i) const { return i < wordCount_ ? words_[i] : 0; }
  // The bit the next read starts at, counted from the stream's first bit.
  std::uint64_t position() const { return std::uint64_t{nextWord} * 32 - static_cast<std::uint64_t>(unreadBits); }
  // Stands at bit `bit` as consume leaves the buffer: 1 ... 32 bits unread.
  void stand_at(std::uint64_t bit) {
    nextWord = static_cast<std::uint32_t>(bit / 32 + 1);
    unreadBits = 32 - static_cast<int>(bit % 32);
    bitBuffer = word_at(bit / 32) << (bit % 32);
  }

  const std::uint32_t* words_ = nullptr;
  std::uint32_t wordCount_ = 0;
  bool malformed_ = false;
};

template <typename Visit>
std::uint32_t TokenReader::read_each(std::uint32_t count, Visit&& visit) {
  // Locals, so that the visitor's stores need not reload the reader: a 64-bit
  // buffer of the stream's next bits, topped up a word at a time, and each
  // token's length from its prefix through a packed table, so that one token
  // waits on the one before it for a few operations only.
  constexpr std::uint64_t Lengths = 5 | 7 << 8 | 10 << 16 | 12 << 24 | std::uint64_t{14} << 32 | std::uint64_t{18} << 40;
  constexpr int TokenBitsMax = 18;
  const std::uint32_t* const words = words_;
  const std::uint64_t wordCount = wordCount_;
  const auto at = [words, wordCount](std::uint64_t i) -> std::uint64_t { return i < wordCount ? words[i] : 0; };
  const std::uint64_t end = wordCount * 32;
  std::uint16_t onceOnly = onceOnlyCounter;
  std::uint64_t next = 0;    // the next word to top up from
  std::uint64_t buffer = 0;  // unread bits, from the top
  int buffered = 0;
  const auto start_at = [&](std::uint64_t bit) {
    next = bit / 32;
    buffer = (at(next) << 32 | at(next + 1)) << (bit % 32);
    buffered = 64 - static_cast<int>(bit % 32);
    next += 2;
  };
  start_at(position());
  std::uint32_t read = 0;
  while (read < count) {
    if (buffered < TokenBitsMax) {
      buffer |= at(next++) << (32 - buffered);
      buffered += 32;
    }
    const int ones = std::countl_one(buffer);
    WordToken token;
    if (ones > PrefixOnesMax) [[unlikely]] {
      // Not a token of any class: the ordinary reader flags it and moves on.
      stand_at(next * 32 - static_cast<std::uint64_t>(buffered));
      onceOnlyCounter = onceOnly;
      token = read_token();
      onceOnly = onceOnlyCounter;
      start_at(position());
    } else {
      const int length = static_cast<int>(Lengths >> (ones * 8) & 0xFF);
      const auto value = static_cast<std::uint16_t>((buffer << (ones + 1)) >> (64 - (length - ones - 1)));
      buffer <<= length;
      buffered -= length;
      token = ones == 0 && value == OnceOnlyCode ? WordToken{static_cast<std::uint8_t>(WordClassCount - 1), onceOnly++}
                                                 : WordToken{static_cast<std::uint8_t>(ones), value};
    }
    ++read;
    if (!visit(token) || next * 32 - static_cast<std::uint64_t>(buffered) > end) break;
  }
  onceOnlyCounter = onceOnly;
  stand_at(next * 32 - static_cast<std::uint64_t>(buffered));
  return read;
}

}  // namespace folian
