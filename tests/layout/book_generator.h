// A random book with every kind of matter the layout knows: sentences,
// italics, quotations, hyphens, dashes, notes, page references, verse,
// centred headings, rules and sections of very different lengths.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "layout/book_fixture.h"

namespace folian::test {

// All choices come from one mt19937 drawn in a fixed order, so the same seed always gives the same
// book. Section 0 is a short help text. Sections 1 to 26 each open with a heading naming the
// chapter, hold paragraphs of verse, single break tokens or prose, and end with ".|".
inline std::vector<Section> generate_book(std::uint32_t seed) {
  std::mt19937 random(seed);
  // Draws in 0 to n - 1 by taking the generator's output modulo n.
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  const std::vector<std::string> words{"the",        "of",     "and",   "a",      "to",    "in",
                                       "reading",    "London", "light", "colour", "prism", "notwithstanding",
                                       "experiment", "I",      "he",    "was",    "Hyde",  "doctor",
                                       "sonnet",     "summer", "day",   "thee"};
  auto word = [&] { return words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))]; };
  // A sentence has 3 to 16 words. Before each word but the first, a draw from 40 picks one of nine
  // joiners, each with chance 1 in 40, or else a plain space. When allowNote is false, a draw of 5
  // also gives a plain space.
  auto sentence = [&](Section& s, bool allowNote) {
    const int length = 3 + pick(14);
    for (int i = 0; i < length; ++i) {
      if (i > 0) {
        const int kind = pick(40);
        if (kind == 0)
          s.push_back(", ");
        else if (kind == 1)
          s.push_back("; ");
        else if (kind == 2)
          s.push_back("-");
        else if (kind == 3)
          s.push_back("\xC5");
        else if (kind == 4)
          s.push_back(",\xC5");
        else if (kind == 5 && allowNote) {
          s.push_back("\xCC");
          for (int k = 0; k < 2 + pick(12); ++k) {
            if (k > 0) s.push_back(" ");
            s.push_back(word());
          }
          s.push_back(".\xCC");
          s.push_back(" ");
        } else if (kind == 6) {
          s.push_back("\xC2");
          s.push_back(std::to_string(1 + pick(300)));
          s.push_back(" ");
        } else if (kind == 7) {
          s.push_back(" \xC0");
          s.push_back(word());
          s.push_back("\xC0 ");
          // This branch has already pushed its word, so continue skips the push at the loop's end.
          continue;
        } else if (kind == 8) {
          s.push_back("\xC3");
          s.push_back(" ");
        } else {
          s.push_back(" ");
        }
      }
      s.push_back(word());
    }
    // One sentence in five ends with a question mark.
    s.push_back(pick(5) == 0 ? "? " : ". ");
  };
  std::vector<Section> book;
  book.push_back({"help", " ", "text", ".|"});
  for (int section = 1; section < 27; ++section) {
    Section s;
    // A quarter of the sections get one paragraph; the rest get 2 to 13.
    const int paragraphs = pick(4) == 0 ? 1 : 2 + pick(12);
    s.insert(s.end(), {"\xC7", "chapter", " ", std::to_string(section), "~"});
    for (int p = 0; p < paragraphs; ++p) {
      // A paragraph is verse with chance 1 in 10, a single break token (one of two, evenly) with
      // chance 1 in 10, and prose sentences otherwise.
      const int kind = pick(10);
      if (kind == 0) {
        s.insert(s.end(), {"\xCA", "  \xA9"});
        for (int line = 0; line < 2 + pick(5); ++line) {
          for (int k = 0; k < 3 + pick(14); ++k) {
            if (k > 0) s.push_back(" ");
            s.push_back(word());
          }
          s.push_back(",|");
        }
        s.push_back("\xCA");
        s.push_back("~");
      } else if (kind == 1) {
        s.push_back(pick(2) == 0 ? "\xC6" : "\xC8");
      } else {
        for (int k = 0; k < 1 + pick(6); ++k) sentence(s, true);
        s.push_back("~");
      }
    }
    s.push_back(".|");
    book.push_back(s);
  }
  return book;
}

}  // namespace folian::test
