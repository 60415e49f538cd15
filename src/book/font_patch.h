// The book's glyphs: the 81 character codes whose shapes the font patch record
// replaces, the record's run-length decoder, and the font built from the
// display's own font and that record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

// The codes whose glyphs the record carries, in record order (ascending).
inline constexpr std::array<std::uint8_t, GlyphSlotCount> GlyphSlotCodes = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09,                          //
    0x0F, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C,  //
    0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22,                                                  //
    0x24, 0x27, 0x28, 0x29, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x3A, 0x3B, 0x3D, 0x3F,  //
    0x40, 0x5C, 0x60, 0x7C, 0x81, 0x82, 0x84, 0x85, 0x88, 0x8A, 0x8B, 0x90, 0x93, 0x94,  //
    0x9D, 0xA2, 0xA9, 0xAA, 0xB3, 0xBA, 0xBB, 0xBC,                                      //
    0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA,                    //
    0xCC, 0xCD, 0xCE, 0xCF,
};

// Run-length code of the record: 0x50-0x5F give (b - 0x50) + 2 zero bytes;
// 0x90-0x9E v give v (b - 0x90) + 3 times; 0x9F v gives v once; any other byte
// is itself.
inline constexpr std::uint8_t ZeroRunFirst = 0x50;
inline constexpr std::uint8_t ZeroRunLast = 0x5F;
inline constexpr std::uint8_t RepeatRunFirst = 0x90;
inline constexpr std::uint8_t RepeatRunLast = 0x9E;
inline constexpr std::uint8_t LiteralEscape = 0x9F;

using Font = std::array<std::uint8_t, FontBytes>;

// Decodes `length` record bytes (the record without its 16-bit length) into
// the glyphs of the slot codes, row 0 of code 0x00 first; output past the
// 1,296th byte is dropped and a command cut off by the end of the record
// writes nothing. Returns the number of glyph bytes written.
std::size_t decode_font_patch(const std::uint8_t* record, std::size_t length, Font& font);

// The whole font: the display's 8 x 16 font (256 x 16 bytes), then its 9 x 16
// replacement list (entries of a code and 16 bytes, ended by code 0; at most
// 256 entries are applied), then the book's record.
void build_font(const std::uint8_t* rom8x16, const std::uint8_t* replacements9x16, const std::uint8_t* record,
                std::size_t length, Font& font);

// The font patch record at the start of the vocabulary file: the record's
// bytes as far as the file holds them, and where the vocabulary (field 2)
// begins. A record cut short by the end of the file is decoded as far as it goes.
struct FontPatchRecord {
  const std::uint8_t* bytes = nullptr;
  std::size_t length = 0;
  std::size_t vocabularyOffset = 0;
};
FontPatchRecord split_font_patch_record(const std::uint8_t* file, std::size_t size);

}  // namespace folian
