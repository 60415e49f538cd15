/*
 * Turns bytes of the PC's code page into UTF-8 through a 256-entry character table, folding CR LF
 * pairs into LF. encode_text walks the input and hands each code to put_utf8, stopping once fewer
 * than Utf8BytesMax bytes of room are left, so a caller can call again with the untaken rest.
 */
#include "platform/text_encoding.h"

#include <cassert>

namespace folian {

namespace {
constexpr std::uint8_t CarriageReturn = 0x0D;
constexpr std::uint8_t LineFeed = 0x0A;

// Writes the one- to four-byte UTF-8 form and returns its length; for example 0xE9 gives 0xC3
// 0xA9.
std::size_t put_utf8(char32_t c, std::uint8_t* out) {
  if (c < 0x80) {
    out[0] = static_cast<std::uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<std::uint8_t>(0xC0 | (c >> 6));
    out[1] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<std::uint8_t>(0xE0 | (c >> 12));
    out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<std::uint8_t>(0xF0 | (c >> 18));
  out[1] = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
  return 4;
}
}  // namespace

std::size_t encode_text(const TextCharacters& characters, const std::uint8_t* in, std::size_t count,
                        std::uint8_t* out, std::size_t outMax, std::size_t& produced) {
  assert(outMax >= Utf8BytesMax);
  produced = 0;
  std::size_t taken = 0;
  for (; taken < count && produced + Utf8BytesMax <= outMax; ++taken) {
    const std::uint8_t code = in[taken];
    // A CR that ends `in` has no LF after it to look at, so it is kept as a lone CR.
    if (code == CarriageReturn && taken + 1 < count && in[taken + 1] == LineFeed) continue;
    if (code == LineFeed || code == CarriageReturn) {
      out[produced++] = code;
      continue;
    }
    // Code 0 stands for nothing shown: a space, as the screen shows it.
    const char32_t c = code == 0 || characters[code] == 0 ? U' ' : characters[code];
    produced += put_utf8(c > 0x10FFFF ? U'?' : c, out + produced);
  }
  return taken;
}

}  // namespace folian
