/*
 * Checks the font patch decoder, which expands a record of run-length codes into the slot glyphs
 * named by GlyphSlotCodes, in slot order and 16 row bytes per glyph, with the font indexed as code
 * × 16 + row. Each test starts from a patterned ROM font, so any byte the decoder leaves alone can
 * be recognised. slot_bytes reads the font back in the same slot order that the decoder writes.
 * The tests also cover the FontPatchBytesMax cap, commands cut off by the record's end,
 * build_font's layering of ROM, replacement glyphs and record, and how a file is split into a
 * record and a vocabulary offset.
 */
#include "book/font_patch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace folian {
namespace {

// A ROM font whose every byte tells its glyph and row apart from patch output.
Font rom_font() {
  Font rom{};
  // Byte i belongs to glyph i / 16, row i % 16. The shift binds tighter than the XORs, so the row
  // lands in the high nibble: byte 0x41 × 16 + 7 is 0xA0 ^ 0x41 ^ 0x70 = 0x91.
  for (std::size_t i = 0; i < rom.size(); ++i)
    rom[i] = static_cast<std::uint8_t>(0xA0 ^ (i / 16) ^ (i % 16) << 4);
  return rom;
}

// The first `count` slot bytes of the font, in record order.
std::vector<std::uint8_t> slot_bytes(const Font& font, std::size_t count) {
  std::vector<std::uint8_t> out;
  // Output byte i goes to row i % 16 of slot glyph GlyphSlotCodes[i / 16]. Byte 17, for example,
  // is row 1 of the second slot glyph.
  for (std::size_t i = 0; i < count; ++i) out.push_back(font[GlyphSlotCodes[i / 16] * 16 + i % 16]);
  return out;
}

// As the cases show, 0x51, 0x55 and 0x5F write 3, 7 and 17 zeros (n + 2). 0x93 and 0x9E followed
// by a byte write 6 and 17 copies of it (n + 3). 0x9F writes the next byte as it is, even when
// that byte is a command. Every other byte, including the neighbours 0x4F, 0x60, 0x8F and 0xA0, is
// copied once.
TEST(FontPatch, RunLengthCodesGiveTheirBytes) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> output;
  };
  const Case cases[] = {
      {"zero run then repeat", {0x51, 0x93, 0xFF}, {0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"escaped literal", {0x9F, 0x55}, {0x55}},
      {"seven zeros", {0x55}, std::vector<std::uint8_t>(7, 0)},
      {"longest runs",
       {0x5F, 0x9E, 0x42},
       [] {
         std::vector<std::uint8_t> v(17, 0);
         v.insert(v.end(), 17, 0x42);
         return v;
       }()},
      {"plain bytes", {0x00, 0x4F, 0x60, 0x8F, 0xA0, 0xFF}, {0x00, 0x4F, 0x60, 0x8F, 0xA0, 0xFF}},
      {"escaped command byte", {0x9F, 0x9F, 0x9F, 0x90}, {0x9F, 0x90}},
  };
  for (const Case& c : cases) {
    Font font = rom_font();
    // The return value is the number of slot bytes written, so it must equal the expected output
    // length.
    const std::size_t written = decode_font_patch(c.record.data(), c.record.size(), font);
    EXPECT_EQ(written, c.output.size()) << c.name;
    EXPECT_EQ(slot_bytes(font, c.output.size()), c.output) << c.name;
    // The byte after the output keeps the ROM shape.
    EXPECT_EQ(slot_bytes(font, c.output.size() + 1).back(),
              slot_bytes(rom_font(), c.output.size() + 1).back())
        << c.name;
  }
}

// The plain byte 0x11 gives one output byte per record byte. Byte 160 lands in row 15 of glyph
// 0x09 and byte 161 in row 0 of glyph 0x0F, so the slot order skips 0x0A ... 0x0E. The first call
// passes 160 of the 161 bytes, showing that the length argument, not the buffer, bounds the
// output.
TEST(FontPatch, WritingJumpsFromTheLastCodeOfARowToTheNextRow) {
  std::vector<std::uint8_t> record(161, 0x11);
  Font font = rom_font();
  decode_font_patch(record.data(), 160, font);
  EXPECT_EQ(font[0x09 * 16 + 15], 0x11);
  EXPECT_EQ(font[0x0F * 16], rom_font()[0x0F * 16]);
  EXPECT_EQ(font[0x0A * 16], rom_font()[0x0A * 16]);
  decode_font_patch(record.data(), 161, font);
  EXPECT_EQ(font[0x0F * 16], 0x11);
  EXPECT_EQ(font[0x0A * 16], rom_font()[0x0A * 16]);
}

// FontPatchBytesMax output bytes turn out to fill every row of every slot glyph, and the 50 record
// bytes beyond that are dropped without being written anywhere.
TEST(FontPatch, AFullRecordTouchesOnlyTheSlotGlyphsAndDropsTheRest) {
  std::vector<std::uint8_t> record(FontPatchBytesMax + 50, 0x77);
  const Font rom = rom_font();
  Font font = rom;
  EXPECT_EQ(decode_font_patch(record.data(), record.size(), font), FontPatchBytesMax);
  for (int code = 0; code < 256; ++code) {
    const bool slot = std::find(GlyphSlotCodes.begin(), GlyphSlotCodes.end(), code) != GlyphSlotCodes.end();
    for (int row = 0; row < 16; ++row) {
      const std::size_t at = static_cast<std::size_t>(code * 16 + row);
      EXPECT_EQ(font[at], slot ? 0x77 : rom[at]) << code;
    }
  }
  // Spot checks of particular codes that lie outside the slot list.
  for (int kept : {0x0A, 0x0E, 0x23, 0x25, 0x26, 0x2A, 0x31, 0x39, 0x41, 0x7A, 0xD0, 0xFF}) {
    EXPECT_EQ(font[static_cast<std::size_t>(kept) * 16], rom[static_cast<std::size_t>(kept) * 16]) << kept;
  }
}

// 0x90, 0x9E and 0x9F each need a following byte. With none left, only the leading 0x01 is
// written, and font[1], the second output position, keeps its ROM value. A null record of length 0
// writes nothing at all.
TEST(FontPatch, ACommandCutOffByTheEndWritesNothing) {
  for (int command : {0x90, 0x9E, 0x9F}) {
    const std::uint8_t record[] = {0x01, static_cast<std::uint8_t>(command)};
    Font font = rom_font();
    EXPECT_EQ(decode_font_patch(record, sizeof record, font), 1u);
    EXPECT_EQ(font[1], rom_font()[1]);
  }
  Font font = rom_font();
  EXPECT_EQ(decode_font_patch(nullptr, 0, font), 0u);
  EXPECT_EQ(font, rom_font());
}

TEST(FontPatch, BuildFontLaysRomThenReplacementsThenRecord) {
  const Font rom = rom_font();
  std::vector<std::uint8_t> replacements;
  // Each replacement is a code byte followed by its 16 row bytes, and the list closes with a 0
  // code.
  for (std::uint8_t code : {std::uint8_t{0x41}, std::uint8_t{0x4D}}) {
    replacements.push_back(code);
    replacements.insert(replacements.end(), 16, code);
  }
  replacements.push_back(0x01);  // slot code: the record overrides it
  replacements.insert(replacements.end(), 16, 0xEE);
  replacements.push_back(0);
  const std::uint8_t record[] = {0x5E, 0x99, 0x33};  // glyph 0x00 zero, glyph 0x01 0x33 x 12
  Font font{};
  // The font starts zeroed, yet glyph 0x42 ends up with ROM bytes, so build_font lays the ROM down
  // first. 0x5E writes 14 + 2 = 16 zeros, and 0x99 0x33 writes 9 + 3 = 12 bytes, rows 0 ... 11.
  // Row 12 of glyph 0x01 therefore keeps the replacement's 0xEE.
  build_font(rom.data(), replacements.data(), record, sizeof record, font);
  EXPECT_EQ(font[0x41 * 16 + 7], 0x41);
  EXPECT_EQ(font[0x4D * 16 + 15], 0x4D);
  EXPECT_EQ(font[0x42 * 16], rom[0x42 * 16]);
  EXPECT_EQ(font[15], 0);
  EXPECT_EQ(font[16 + 11], 0x33);
  EXPECT_EQ(font[16 + 12], 0xEE);
}

// The first two bytes give the record length, low byte first, and vocabularyOffset is 2 + length
// when the whole record is present (2 + 3 = 5). The second file declares 16 bytes but holds 1, so
// length shrinks to the 1 present and the offset becomes the file size, 3.
TEST(FontPatch, SplitKeepsTheDeliveredPartOfTheRecord) {
  const std::uint8_t file[] = {0x03, 0x00, 0x51, 0x52, 0x53, 0x07, 0x00};
  FontPatchRecord whole = split_font_patch_record(file, sizeof file);
  EXPECT_EQ(whole.length, 3u);
  EXPECT_EQ(whole.vocabularyOffset, 5u);
  const std::uint8_t cut[] = {0x10, 0x00, 0x51};
  FontPatchRecord part = split_font_patch_record(cut, sizeof cut);
  EXPECT_EQ(part.length, 1u);
  EXPECT_EQ(part.vocabularyOffset, 3u);
}

}  // namespace
}  // namespace folian
