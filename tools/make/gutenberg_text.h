// A Project Gutenberg file's own parts around the book: the header (with its
// "Title:" and "Author:" lines) before the "*** START OF ..." line and the
// licence after the "*** END OF ..." line. Neither belongs to the book's text.
#pragma once

#include <string>
#include <string_view>

namespace folian::make {

struct GutenbergParts {
  std::string_view body;      // the book's text alone (all of it when there is no header)
  int bodyFirstLine = 1;      // the source line where `body` begins
  bool found = false;         // a header or licence was left out
  bool publicDomain = false;  // the header or licence names the text's status as public domain
  std::string title, author;  // UTF-8, from the header; empty where it has none
  std::string years;          // a year of first publication, where the header gives one
};

GutenbergParts split_gutenberg(std::string_view utf8);

}  // namespace folian::make
