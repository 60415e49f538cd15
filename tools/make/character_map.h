// Which character code of the screen font stands for each character the book
// uses: code page 437 where it holds the character and the layout engine gives
// the code no meaning of its own, otherwise a free glyph slot of the font
// patch, drawn from the Unicode console font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "book_source.h"
#include "psf_font.h"

namespace folian::make {

struct CharacterMap {
  std::unordered_map<char32_t, std::uint8_t> codeOf;
  std::array<char32_t, 256> scalarOf{};    // for FOLIAN.BKI
  std::array<char32_t, 256> slotScalar{};  // a slot given to another character (0: none)
  std::array<bool, 256> slotTaken{};

  std::uint8_t code(char32_t scalar) const { return codeOf.at(scalar); }
};

// True for codes that the layout engine or the spelling marks give a meaning:
// such a code never stands for a character of the book as itself.
bool is_reserved_code(std::uint8_t code);

// The layout engine's classification of character codes.
bool is_word_code(std::uint8_t code);

struct CharacterUse {
  char32_t scalar = 0;
  std::size_t count = 0;
};

// With `apostropheInWords` the right single quote takes a word character's
// slot, so that "don’t" is one word; otherwise a sign's slot. Characters
// outside code page 437 get slots by how often they are used; one with no
// glyph in the console fonts, or left without a slot, is refused, or, with
// `unplaced`, listed there (the rarest last) and left out of the map.
bool build_character_map(const BookSource& book, const PsfFont& unicodeFont, CharacterMap& map,
                         std::string& error, bool apostropheInWords = true,
                         std::vector<CharacterUse>* unplaced = nullptr);

// The 81 glyphs of the font patch, in slot order.
std::vector<Glyph> patch_glyphs(const CharacterMap& map, const PsfFont& displayFont,
                                const PsfFont& unicodeFont);

// The run-length coded font patch record (without its 16-bit length).
std::vector<std::uint8_t> encode_font_patch(const std::vector<Glyph>& glyphs);

}  // namespace folian::make
