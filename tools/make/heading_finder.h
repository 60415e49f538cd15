// Finding the headings of a plain text as a reader sees them: short lines
// standing alone between blank lines, numbered ("CHAPTER IV", "Kapitel 3",
// "XII. THE COPPER BEECHES", "II") or in capitals, a heading spread over two
// short lines or over a run of short capital lines ("THE / SECOND BOOK / OF /
// OPTICKS") joined into one title, and the lines that a text's own table of
// contents names. Bare numerals that restart inside titled headings ("I.",
// "II." inside a story) are sub-parts, not chapters.
#pragma once

#include <cstddef>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace folian::make {

// One paragraph of the text: its lines (trimmed of trailing spaces), the
// source line of the first and the blank lines before it.
struct TextParagraph {
  std::vector<std::u32string_view> lines;
  int firstLine = 0;
  int blankBefore = 0;
};

// From the largest division down: the level of a text's chapters is the
// largest that it uses at least twice; smaller headings are laid out as
// headings but start no chapter.
enum class HeadingLevel : std::uint8_t {
  Named,    // a keyword heading ("Chapter IV", "THE SECOND BOOK"), "Preface", a contents entry
  Titled,   // a numeral with a title, a line in capitals
  Numeral,  // a bare numeral: "II.", "12"
};

struct Heading {
  std::size_t paragraph = 0;   // first paragraph of the heading
  std::size_t paragraphs = 1;  // paragraphs it spans (a run of short capital lines)
  std::u32string title;        // as the go-to menu shows it, markup marks removed
  HeadingLevel level = HeadingLevel::Named;
  bool chapter = true;  // false: a sub-part's heading, laid as a heading but starting no chapter
  int line = 0;
};

struct HeadingOptions {
  // Overrides the search: a paragraph whose first line matches is a heading,
  // nothing else is.
  std::optional<std::regex> pattern;
};

// The chapter headings of the text, in order.
std::vector<Heading> find_headings(const std::vector<TextParagraph>& paragraphs,
                                   const HeadingOptions& options);

// Whether one line, standing alone, reads as a heading by its form alone
// (`blankLinesBefore` decides for a line in capitals).
bool is_chapter_heading(std::u32string_view line, int blankLinesBefore);

// Whether a line is a keyword heading ("CHAPTER IV", "Kapitel 3"), which
// begins a chapter even when the text runs on below it without a blank line.
bool is_keyword_heading(std::u32string_view line);

// A title of a range of headings, "Letters 1 – 9", "XI – XIX", or the two
// titles joined, within `limit` characters.
std::u32string range_title(std::u32string_view first, std::u32string_view last, std::size_t limit);

// Cuts `text` at a word boundary to at most `limit` characters, dropping small
// words left dangling at the end ("of", "and"). Returns `text` when it fits.
std::u32string shorten_at_word(std::u32string_view text, std::size_t limit);

}  // namespace folian::make
