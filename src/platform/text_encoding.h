// The PC's text files as Linux keeps them. A DOS program writes text in its
// code page with CR LF line ends; on this system a text file (and what CUPS
// takes as text/plain) is UTF-8 with LF line ends. Handles that the program
// marks as text get their bytes mapped here on the way out, so the program
// writes exactly what it would write on the PC, and every destination (a
// file, a printer) gets the same UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace folian {

// The Unicode character of each code: the display's code page 437, with the
// book's own characters where its font replaces glyphs.
using TextCharacters = std::array<char32_t, 256>;

// Bytes a code can take in UTF-8.
inline constexpr std::size_t Utf8BytesMax = 4;

// Encodes `count` bytes of the PC's text into `out` (room for `outMax`
// bytes, at least Utf8BytesMax): CR before LF is dropped, LF and a lone CR
// stay as they are, every other code becomes the UTF-8 of its character.
// Returns how many input bytes were taken (all of them unless `out` filled
// up) and sets `produced` to the bytes written.
std::size_t encode_text(const TextCharacters& characters, const std::uint8_t* in, std::size_t count,
                        std::uint8_t* out, std::size_t outMax, std::size_t& produced);

}  // namespace folian
