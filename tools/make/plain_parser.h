// Plain text with no markup: blank lines end paragraphs, short-lined
// paragraphs keep their lines, chapter headings are recognised where the
// text has them, and the text is grouped into 16 chapters of 26 sections.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "book_source.h"

namespace folian::make {

struct PlainOptions {
  std::optional<std::string> title, author, years, copyright;  // UTF-8; found in the text when absent
};

bool parse_plain_book(std::string_view utf8, const PlainOptions& options, std::string_view helpText,
                      BookSource& book, std::string& error);

// Whether a one-line paragraph is a chapter heading ("CHAPTER IV", "Psalm 23",
// "XII. THE COPPER BEECHES", "II", or an all-capitals line after at least two
// blank lines).
bool is_chapter_heading(std::u32string_view line, int blankLinesBefore);

inline constexpr const char* PlainCopyrightLine = "The text of this book is no longer in copyright.";

}  // namespace folian::make
