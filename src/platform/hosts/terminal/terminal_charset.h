// The page shown in a terminal whose locale is not UTF-8 (LANG=C, a Latin-1
// locale): each character code is shown with the nearest character that the
// locale's charset has, one cell each, never with bytes the terminal would
// misread.
#pragma once

#include <string>

#include "platform/hosts/common/character_map.h"

namespace folian {

// The charset of the locale the environment chooses (LC_ALL, LC_CTYPE, LANG).
std::string locale_charset();
bool is_utf8_charset(const std::string& charset);

// `map` as a terminal of `charset` shows it: the character itself where the
// charset has it, else its transliteration (iconv), else a shape that stands
// for it (box lines as - | = +, blocks as #), else '?'.
CharacterMap shown_in_charset(const CharacterMap& map, const std::string& charset);

}  // namespace folian
