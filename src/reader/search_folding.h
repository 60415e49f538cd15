// What find treats as the same letter: a letter with an accent and the letter
// without it (é, è, ê and e), and the typographic apostrophe and quote with
// the plain apostrophe. Built for one book from its character map, so the
// book's own glyph slots fold as the letters they show.
#pragma once

#include <array>
#include <cstdint>

namespace folian {

using FoldTable = std::array<std::uint8_t, 256>;

// Each code's folded code: the plain letter (same case) for an accented
// Latin letter, 0x27 for ’ and ‘, the code itself otherwise. `unicode` is the
// scalar each code of the book's font stands for.
FoldTable make_fold_table(const std::array<std::uint32_t, 256>& unicode);

// The code that shows `scalar`, or 0 when the book has none besides 0.
std::uint8_t code_showing(const std::array<std::uint32_t, 256>& unicode, std::uint32_t scalar);

}  // namespace folian
