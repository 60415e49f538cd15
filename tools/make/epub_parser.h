// An EPUB (2 or 3) as a book: the package's metadata as the title-screen
// lines, the spine's documents as the text, the table of contents (or, where
// it has none, the headings) as the chapters, grouped into 16 chapters and 26
// sections as a plain text's headings are, and the cover image.
#pragma once

#include <string>
#include <string_view>

#include "book_source.h"
#include "epub_flow.h"
#include "plain_parser.h"
#include "size_estimate.h"

namespace folian::make {

struct EpubCover {
  std::string path;   // inside the container; "" when the book names no cover
  std::string bytes;  // the image file as stored
};

// Where a chapter may begin: a table-of-contents entry or a heading.
struct EpubUnit {
  std::size_t paragraph = 0;
  std::u32string title;
};

// An EPUB read once, before it is made into one book or several volumes.
struct EpubText {
  EpubFlow flow;
  std::vector<EpubUnit> units;                     // ascending, the first at paragraph 0
  std::u32string title, author, years, copyright;  // fitted to the title screen
  std::u32string fullTitle;                        // as given, for the volumes' titles
  SizeEstimate estimate;                           // of the text alone
  EpubCover cover;
  std::vector<std::string> warnings;
};

// Reads the container, the package and the documents. Refuses what the
// container and package refuse, and a text of more bytes than any input.
bool read_epub_text(std::string_view epub, const PlainOptions& options, EpubText& text, std::string& error);

// The book made of paragraphs [from, to) of the text: its own 16 chapters
// and 26 sections, grouped from the units inside it.
bool make_epub_book(const EpubText& text, std::size_t from, std::size_t to, std::string_view helpText,
                    BookSource& book, std::string& error);

// `options` gives the title-screen lines that replace the metadata's. Refuses
// (false, `error`) what the container and package refuse, and a text too short
// for 26 sections; what the compiler changed or left out goes to
// `book.warnings`.
bool parse_epub_book(std::string_view epub, const PlainOptions& options, std::string_view helpText,
                     BookSource& book, EpubCover& cover, std::string& error);

}  // namespace folian::make
