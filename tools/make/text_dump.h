// The compiled book's text as the reader lays it out: sections 1 ... 26 (not
// the help page) through the reader's own layout engine at the default
// margins (12 and 12: 56 columns) with notes and page references in full
// ("<Note: ...>", "<p. N>"), one screen line per line. Each cell is written
// as UTF-8 through the book's character map, so the columns are the screen's;
// trailing blanks are trimmed.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "book/book_info.h"

namespace folian::make {

inline constexpr int TextDumpMargin = 12;
inline constexpr std::uint8_t TextDumpNotesMode = 2;

bool write_text_dump(const std::vector<std::uint8_t>& dco, const std::vector<std::uint8_t>& tco,
                     const BookInfo& info, std::ostream& out, std::string& error);

}  // namespace folian::make
