// Reads the book's own character map into a host's map.
#pragma once

#include <string>

#include "book/builtin_book.h"

namespace folian {

class CharacterMap;
struct BookInfo;

// Reads FOLIAN.BKI in the directory, else the reader's built-in copy; false
// (`info` untouched) when neither is there.
bool read_book_info(int directoryFd, BuiltinBytes builtin, BookInfo& info);

// Fills `map` from FOLIAN.BKI in the directory, else from the reader's built-in
// copy (`builtin`, size 0 when there is none); returns false (map untouched)
// when neither is there.
bool apply_book_character_map(int directoryFd, BuiltinBytes builtin, CharacterMap& map);

// The book's title in UTF-8, as its title screen has it without the padding;
// from the same file, else the built-in copy, else the default book's.
std::string book_title(int directoryFd, BuiltinBytes builtin, const CharacterMap& map);

}  // namespace folian
