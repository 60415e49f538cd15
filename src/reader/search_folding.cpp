/*
 * Builds the fold table that find compares with, one entry for each of a book's 256 font codes,
 * from the scalar each code shows. Also finds the code that shows a given scalar.
 */
#include "reader/search_folding.h"

namespace folian {

namespace {

// The plain letter of each scalar from U+00C0 to U+024F ('.' where there is
// none): the first letter of its canonical decomposition.
constexpr char LatinBase[] =
    "AAAAAA.CEEEEIIII.NOOOOO..UUUUY..aaaaaa.ceeeeiiii.nooooo..uuuuy.y"
    "AaAaAaCcCcCcCcDd..EeEeEeEeEeGgGgGgGgHh..IiIiIiIiI...JjKk.LlLlLl."
    "...NnNnNn...OoOoOo..RrRrRrSsSsSsSsTtTt..UuUuUuUuUuUuWwYyYZzZzZz."
    "................................Oo.............Uu..............."
    ".............AaIiOoUuUuUuUuUu.AaAa....GgKkOoOo..j...Gg..NnAa...."
    "AaAaEeEeIiIiOoOoRrRrUuUuSsTt..Hh......AaEeOoOoOoOoYy............";
constexpr std::uint32_t LatinFirst = 0xC0;
constexpr std::uint32_t LatinEnd = LatinFirst + sizeof LatinBase - 1;
static_assert(LatinEnd == 0x240);

}  // namespace

FoldTable make_fold_table(const std::array<std::uint32_t, 256>& unicode) {
  FoldTable fold{};
  for (std::size_t code = 0; code < fold.size(); ++code) {
    fold[code] = static_cast<std::uint8_t>(code);
    const std::uint32_t scalar = unicode[code];
    // Both typographic single quotes fold to the plain apostrophe, 0x27.
    if (scalar == 0x2019 || scalar == 0x2018) {
      fold[code] = 0x27;
    } else if (scalar >= LatinFirst && scalar < LatinEnd && LatinBase[scalar - LatinFirst] != '.') {
      fold[code] = static_cast<std::uint8_t>(LatinBase[scalar - LatinFirst]);
    }
  }
  return fold;
}

std::uint8_t code_showing(const std::array<std::uint32_t, 256>& unicode, std::uint32_t scalar) {
  // Code 0 is skipped so that 0 can mean not found. When several codes show the scalar, the lowest
  // wins.
  for (std::size_t code = 1; code < unicode.size(); ++code) {
    if (unicode[code] == scalar) return static_cast<std::uint8_t>(code);
  }
  return 0;
}

}  // namespace folian
