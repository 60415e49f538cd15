// Reads the book's own character map into a host's map.
#pragma once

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

}  // namespace folian
