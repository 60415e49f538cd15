// Title-screen lines that are too long, shortened as a reader would
// abbreviate them rather than refused: a title cut at a word boundary (small
// words left dangling dropped), an author's given names made initials. Each
// shortening comes with a warning that says what was shown instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folian::make {

// `text` if it fits in `limit` characters; otherwise cut at a word, with a
// warning naming `what` ("the title").
std::u32string fit_title_line(std::u32string_view text, std::size_t limit, const char* what,
                              std::vector<std::string>& warnings);

// An author's name for the 18-character author line.
std::u32string fit_author(std::u32string_view name, std::vector<std::string>& warnings);

}  // namespace folian::make
