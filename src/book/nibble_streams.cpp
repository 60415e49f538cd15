/*
 * Decodes the nibble streams behind the fragment dictionary and the spellings. EscapedNibbleReader
 * expands the escape codes of a raw nibble stream. SpellingTextSource reads those expanded nibbles
 * and turns each symbol into bytes from the alphabet, from an extended index or from a dictionary
 * fragment, buffering one symbol's bytes at a time. A broken_ flag tells a stream cut off inside a
 * code from one that ends cleanly.
 */
#include "book/nibble_streams.h"

#include "book/symbol_alphabet.h"

namespace folian {

namespace {
constexpr std::uint8_t EscapeNibble = 14;
constexpr std::uint8_t ByteFollowsNibble = 15;
}  // namespace

bool EscapedNibbleReader::next(std::uint8_t& nibble) {
  if (pendingNext_ < pendingCount_) {
    nibble = pending_[pendingNext_++];
    return true;
  }
  std::uint8_t raw = 0;
  if (!raw_.next(raw)) return false;
  // A raw 14 always takes a second nibble r, and the output is 14 followed by what r selects.
  if (raw != EscapeNibble) {
    nibble = raw;
    return true;
  }
  std::uint8_t r = 0;
  if (!raw_.next(r)) {
    broken_ = true;
    return false;
  }
  pendingCount_ = 0;
  pendingNext_ = 0;
  if (r <= 9) {
    pending_[pendingCount_++] = r;
  } else if (r <= 13) {
    // r = 10 ... 13 adds r - 8 more 14s: r = 10 gives three 14s in all, r = 13 six.
    for (int i = 1; i < r - 7; ++i) pending_[pendingCount_++] = EscapeNibble;
  } else if (r == 14) {
    pending_[pendingCount_++] = EscapeNibble;
  } else {
    std::uint8_t x = 0;
    if (!raw_.next(x)) {
      broken_ = true;
      return false;
    }
    // After 15, the next raw nibble passes through unchanged, even if it is 14 or 15.
    pending_[pendingCount_++] = x;
  }
  nibble = EscapeNibble;
  return true;
}

bool FragmentDictionary::load(const std::uint8_t* bytes, std::size_t size) {
  NibbleReader nibbles(bytes, size);
  definedCount_ = static_cast<int>(FragmentCount);
  for (std::size_t i = 0; i < FragmentCount; ++i) {
    std::uint8_t length = 0;
    if (!nibbles.next(length)) return false;
    // The first zero length ends the defined fragments. Later lengths are still read so that the
    // fragment bytes start in the right place, but they count as 0.
    if (static_cast<int>(i) < definedCount_ && length == 0) definedCount_ = static_cast<int>(i);
    if (static_cast<int>(i) >= definedCount_) length = 0;  // past the end of the dictionary
    if (length > FragmentBytesMax) return false;
    lengths_[i] = length;
  }
  for (int f = 0; f < definedCount_; ++f) {
    std::uint8_t* out = &bytes_[static_cast<std::size_t>(f) * FragmentBytesMax];
    for (std::size_t k = 0; k < lengths_[static_cast<std::size_t>(f)]; ++k) {
      std::uint8_t n = 0;
      if (!nibbles.next(n)) return false;
      if (n == ByteFollowsNibble) {
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        if (!nibbles.next(high) || !nibbles.next(low)) return false;
        // Nibble 15 is followed by a literal byte as two nibbles, high first: 4 then 1 give 0x41.
        out[k] = static_cast<std::uint8_t>(16 * high + low);
      } else {
        out[k] = SymbolAlphabet[n];
      }
    }
  }
  return true;
}

bool SpellingTextSource::next(std::uint8_t& byte) {
  // A new symbol is decoded only once the previous one's bytes are all handed out.
  if (pendingNext_ >= pendingCount_ && !decode_symbol()) return false;
  byte = pending_[pendingNext_++];
  return true;
}

bool SpellingTextSource::decode_symbol() {
  pendingCount_ = 0;
  pendingNext_ = 0;
  std::uint8_t n = 0;
  if (!nibbles_.next(n)) {
    broken_ = nibbles_.broken();
    return false;
  }
  if (n < EscapeNibble) {
    pending_[pendingCount_++] = SymbolAlphabet[n];
    return true;
  }
  if (n == EscapeNibble) {
    // An extended index: the sum of its nibbles up to and including the first
    // one that is not 14 (15 included: here it is no fragment reference).
    unsigned index = EscapeNibble;
    std::uint8_t t = EscapeNibble;
    // 14, 14, 3 give 14 + 14 + 3 = 31; the sum wraps at 256 and must still index the alphabet.
    while (t == EscapeNibble) {
      if (!nibbles_.next(t)) return broken_ = true, false;
      index = (index + t) % 256;
    }
    if (index >= SymbolAlphabet.size()) return broken_ = true, false;
    pending_[pendingCount_++] = SymbolAlphabet[index];
    return true;
  }
  std::uint8_t high = 0;
  std::uint8_t low = 0;
  if (!nibbles_.next(high) || !nibbles_.next(low)) return broken_ = true, false;
  // Nibble 15 starts a fragment number of two nibbles: 15, 0, 5 names fragment 5, which must be
  // defined.
  const int number = 16 * high + low;
  if (number >= dictionary_.defined_count()) return broken_ = true, false;
  pendingCount_ = dictionary_.length(number);
  for (std::size_t k = 0; k < pendingCount_; ++k) pending_[k] = dictionary_.fragment(number)[k];
  return true;
}

bool SpellingTextSource::only_filler_left() {
  if (pendingNext_ < pendingCount_ || nibbles_.pending() != 0 || broken_) return false;
  const std::size_t left = nibbles_.raw_remaining();
  if (left == 0) return true;
  if (left != 1) return false;
  std::uint8_t n = 0;
  // A single trailing nibble below 14 counts as filler; this check reads it from the stream.
  return nibbles_.next(n) && n < EscapeNibble;
}

}  // namespace folian
