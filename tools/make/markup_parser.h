// The book source form: a header of "Key: value" lines, then the text with
// light markup (docs/book-format.md).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "book_source.h"

namespace folian::make {

// Reads a whole book source. `helpText` is the help section's source, used
// when the header names no "Help:" file; a named file is read relative to
// `baseDir`. Returns false with `error` ("line L, column C: ...").
bool parse_markup_book(std::string_view utf8, const std::filesystem::path& baseDir, std::string_view helpText,
                       BookSource& book, std::string& error);

// Reads a help section: text with the inline and block markup, but no header
// and no chapter or section breaks. Appends the section to `book.sections`.
bool parse_markup_section(std::string_view utf8, BookSource& book, std::string& error);

}  // namespace folian::make
