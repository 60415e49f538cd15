// An EPUB (2 or 3) as a book: the package's metadata as the title-screen
// lines, the spine's documents as the text, the table of contents (or, where
// it has none, the headings) as the chapters, grouped into 16 chapters and 26
// sections as a plain text's headings are, and the cover image.
#pragma once

#include <string>
#include <string_view>

#include "book_source.h"
#include "plain_parser.h"

namespace folian::make {

struct EpubCover {
  std::string path;   // inside the container; "" when the book names no cover
  std::string bytes;  // the image file as stored
};

// `options` gives the title-screen lines that replace the metadata's. Refuses
// (false, `error`) what the container and package refuse, and a text too short
// for 26 sections; what the compiler changed or left out goes to
// `book.warnings`.
bool parse_epub_book(std::string_view epub, const PlainOptions& options, std::string_view helpText,
                     BookSource& book, EpubCover& cover, std::string& error);

}  // namespace folian::make
