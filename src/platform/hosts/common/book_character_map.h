// Reads the book's own character map into a host's map.
#pragma once

namespace folian {

class CharacterMap;

// Fills `map` from FOLIAN.BKI in the directory, else from the reader's built-in
// copy; returns false (map untouched) when neither is there.
bool apply_book_character_map(int directoryFd, CharacterMap& map);

}  // namespace folian
