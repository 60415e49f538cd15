// Two typed characters, in either order, make one character of the book's font:
// accented letters, a few ligatures and symbols, two fractions.
#pragma once

#include <cstdint>

namespace folian {

// The character that `first` then `second` make; false when the pair makes none.
// Case matters: E with an apostrophe makes a capital, A with one makes nothing.
bool compose_character(std::uint8_t first, std::uint8_t second, std::uint8_t& result);

// Whether any pair starts with `first` (the editor beeps at once when none does).
bool compose_group_exists(std::uint8_t first);

}  // namespace folian
