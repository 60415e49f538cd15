// Plain text with no markup: blank lines end paragraphs, short-lined
// paragraphs keep their lines, _italics_ and *emphasis* become italics, a line
// of dashes or asterisks a rule or the ornament line, a Project Gutenberg
// header and licence are left out (their title, author and status kept),
// chapter headings are found where the text has them, and the text is grouped
// into 16 chapters of 26 sections.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "book_source.h"

namespace folian::make {

struct PlainOptions {
  std::optional<std::string> title, author, years, copyright;  // UTF-8; found in the text when absent
  std::optional<std::string> chapterPattern;  // a regular expression: the lines that begin chapters
  int firstLine = 1;  // the source line of the text's first line (a volume's part of a whole file)
};

bool parse_plain_book(std::string_view utf8, const PlainOptions& options, std::string_view helpText,
                      BookSource& book, std::string& error);

// What splitting a text into volumes needs to know of it: the title-screen
// lines as found (not yet fitted), the text without a Gutenberg header and
// licence, and where in that text chapters may begin: the byte offsets of the
// chapter headings and, as a fallback, of every paragraph.
struct PlainOutline {
  std::u32string title, author, years, copyright;
  std::string_view body;
  int bodyFirstLine = 1;                      // the source line where `body` begins
  std::vector<std::size_t> chapterOffsets;    // into `body`, ascending; the first is 0
  std::vector<std::size_t> paragraphOffsets;  // into `body`, ascending
};

bool outline_plain(std::string_view utf8, const PlainOptions& options, PlainOutline& outline, std::string& error);

inline constexpr const char* PlainCopyrightLine = "The text of this book is no longer in copyright.";
inline constexpr const char* GutenbergCopyrightLine =
    "A Project Gutenberg eBook, in the public domain in the USA.";

}  // namespace folian::make
