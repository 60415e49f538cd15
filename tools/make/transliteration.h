// Characters that the book cannot show (no glyph in any console font, or no
// glyph slot left) written in letters it can: ICU's "Any-Latin; Latin-ASCII"
// transliteration (Greek and Cyrillic spelled in Latin letters, accents
// dropped), and a small table of our own for the signs it leaves alone (box
// drawing, arrows). The result uses only characters of code page 437 that
// the layout engine gives no meaning of its own.
#pragma once

#include <string>
#include <vector>

#include "book_source.h"
#include "character_map.h"

namespace folian::make {

std::u32string transliterate(char32_t scalar);

// Replaces every use of the listed characters in the book's text, title lines
// and chapter titles; returns the one warning that names each and how often.
std::string replace_characters(BookSource& book, const std::vector<CharacterUse>& unplaced);

}  // namespace folian::make
