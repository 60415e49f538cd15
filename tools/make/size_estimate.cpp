/*
 * Finds a quick lower bound on a text's token stream before any parsing. Each maximal run of word
 * characters needs at least one token per 45 characters, and each token at least 5 bits.
 * may_fit_one_book checks the raw size and then this bound against the limits; least_volumes
 * divides the bound by one book's capacity, rounding up.
 */
#include "size_estimate.h"

#include "folian_limits.h"
#include "thousands.h"

namespace folian::make {

namespace {

constexpr std::size_t LeastTokenBits = 5;  // a class-0 token: one prefix bit and a 4-bit value
constexpr std::size_t RunCharsMax = 45;

bool is_word_byte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0x80;
}

}  // namespace

SizeEstimate estimate_size(std::string_view utf8) {
  SizeEstimate e;
  e.bytes = utf8.size();
  std::size_t run = 0;  // characters of the word run in progress
  const auto end_run = [&]() {
    if (run == 0) return;
    ++e.wordRuns;
    // Rounds up: a run of 46 characters needs 2 tokens.
    e.leastTokens += (run + RunCharsMax - 1) / RunCharsMax;
    run = 0;
  };
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (!is_word_byte(c)) {
      end_run();
    } else if ((c & 0xC0) != 0x80) {
      ++run;  // UTF-8 continuation bytes belong to the character before them
    }
  }
  end_run();
  // Bits round up to whole bytes: 3 tokens × 5 bits = 15 bits, which is 2 bytes.
  e.leastTokenStreamBytes = (e.leastTokens * LeastTokenBits + 7) / 8;
  return e;
}

bool may_fit_one_book(const SizeEstimate& e, std::string& error) {
  if (e.bytes > InputBytesMax) {
    error = "the text is too large for one book: " + thousands(e.bytes) + " bytes, " +
            thousands(e.bytes - InputBytesMax) + " over the limit of " + thousands(InputBytesMax) +
            " bytes that folian-make reads";
    return false;
  }
  if (e.leastTokenStreamBytes <= RawDataBytes) return true;
  error = "the text is too large for one book: its " + thousands(e.wordRuns) + " words need at least " +
          thousands(e.leastTokenStreamBytes) + " token stream bytes, " +
          thousands(e.leastTokenStreamBytes - RawDataBytes) + " over the limit of " +
          thousands(RawDataBytes) + "; --volumes splits it into at least " +
          std::to_string(least_volumes(e)) + " books";
  return false;
}

std::size_t least_volumes(const SizeEstimate& e) {
  // Rounds up, so a stream one byte over RawDataBytes needs 2 volumes.
  return (e.leastTokenStreamBytes + RawDataBytes - 1) / RawDataBytes;
}

}  // namespace folian::make
