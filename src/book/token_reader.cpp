#include "book/token_reader.h"

#include <array>
#include <bit>
#include <cassert>

namespace folian {

void TokenReader::attach(const std::uint32_t* words, std::uint32_t wordCount) {
  words_ = words;
  wordCount_ = words == nullptr ? 0 : wordCount;
  nextWord = 0;
  bitBuffer = 0;
  unreadBits = 0;
  onceOnlyCounter = 0;
  malformed_ = false;
}

std::uint32_t TokenReader::load_word() {
  // A word past the end reads as 0; it counts as an overrun only once one of
  // its bits is used (overran), since an exactly used-up last word loads the
  // next one at once.
  const std::uint32_t word = nextWord < wordCount_ ? words_[nextWord] : 0;
  ++nextWord;
  return word;
}

void TokenReader::prime(int bits) {
  if (bits < 1 || bits > 32) {
    // Only a seek record that breaks its own range gets here.
    malformed_ = true;
    bits = 32;
  }
  bitBuffer = load_word() << (32 - bits);
  unreadBits = bits;
}

void TokenReader::consume(int bits) {
  // 1 <= bits <= unreadBits: bits come off the top; an emptied buffer is
  // refilled at once, so 1 ... 32 bits are unread between reads.
  if (bits < unreadBits) {
    bitBuffer <<= bits;
    unreadBits -= bits;
  } else {
    bitBuffer = load_word();
    unreadBits = 32;
  }
}

int TokenReader::read_prefix() {
  int ones = 0;
  for (;;) {
    const int run = std::countl_one(bitBuffer);  // never more than unreadBits
    if (run < unreadBits) {
      ones += run;
      consume(run + 1);  // consumed even when too long, so that readers move on
      if (ones > PrefixOnesMax) break;
      return ones;
    }
    ones += unreadBits;
    consume(unreadBits);
    if (ones > PrefixOnesMax) break;
  }
  // Six or more 1 bits: not a token of any class. Read as class 0 value 0 so
  // that callers stay inside the vocabulary; the flag tells them.
  malformed_ = true;
  return -1;
}

std::uint32_t TokenReader::take_bits(int bits) {
  if (bits <= unreadBits) {
    const std::uint32_t value = bitBuffer >> (32 - bits);
    consume(bits);
    return value;
  }
  const int rest = bits - unreadBits;
  const std::uint32_t high = bitBuffer >> (32 - unreadBits);
  bitBuffer = load_word();
  unreadBits = 32;
  const std::uint32_t low = bitBuffer >> (32 - rest);
  consume(rest);
  return (high << rest) | low;
}

void TokenReader::skip_bits(int bits) {
  if (bits <= unreadBits) {
    consume(bits);
    return;
  }
  const int rest = bits - unreadBits;
  bitBuffer = load_word();
  unreadBits = 32;
  consume(rest);
}

WordToken TokenReader::value_token(int wordClass) {
  const auto value = static_cast<std::uint16_t>(take_bits(ValueBits[static_cast<std::size_t>(wordClass)]));
  if (wordClass == 0 && value == OnceOnlyCode) {
    return WordToken{static_cast<std::uint8_t>(WordClassCount - 1), onceOnlyCounter++};
  }
  return WordToken{static_cast<std::uint8_t>(wordClass), value};
}

WordToken TokenReader::read_token() {
  const int wordClass = read_prefix();
  return wordClass < 0 ? WordToken{} : value_token(wordClass);
}

void TokenReader::seek_section(const SectionSeekRecord& record) {
  nextWord = record.bytePosition / 4;
  prime(24 - 8 * static_cast<int>(record.bytePosition % 4) + record.bitsLeft);
  onceOnlyCounter = record.onceOnlyCounter;
}

WordToken TokenReader::scan_to_class(int wordClass, std::uint32_t& tokenCount) {
  // Class 6 words are named by the once-only code, a class 0 token.
  int wanted = wordClass == static_cast<int>(WordClassCount - 1) ? 0 : wordClass;
  if (wanted < 0 || wanted > PrefixOnesMax) wanted = PrefixOnesMax + 1;  // no token has it
  for (;;) {
    const int found = read_prefix();
    ++tokenCount;
    if (found == wanted) return value_token(found);
    if (found >= 0) skip_bits(ValueBits[static_cast<std::size_t>(found)]);
    // Past the end every token reads as class 0: stop instead of running on.
    if (overran() || (found < 0 && wanted == 0)) return WordToken{};
  }
}

}  // namespace folian
