// A legal book whose first section holds a great many tokens, written as a
// book source and compiled: running prose (with notes, page references,
// italics, quotations, dashes and hyphens) or wrapped verse. Nothing bounds a
// section's size but the token stream's area, so these books are what a
// backward move must survive.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "compiler.h"
#include "layout/book_fixture.h"

namespace folian::test {

enum class HugeMatter : std::uint8_t { Prose, Verse };

// Section 1 (all of chapter 1) holds about `tokens` tokens; the 25 others a
// short paragraph each. With `wideRuns` the prose has now and then a run wider
// than any text area, whose rows share one start: a page up from the second
// such row counts to the first, so paging back then shows the pages one row
// earlier than paging forward did (the cache must still show what laying the
// section shows).
inline std::string huge_section_source(HugeMatter matter, std::size_t tokens, bool wideRuns = false,
                                       std::uint32_t seed = 1) {
  std::mt19937 random(seed);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
  static const std::vector<std::string> words{"the",
                                              "of",
                                              "and",
                                              "a",
                                              "to",
                                              "in",
                                              "light",
                                              "colour",
                                              "prism",
                                              "ray",
                                              "glass",
                                              "was",
                                              "he",
                                              "she",
                                              "it",
                                              "which",
                                              "refracted",
                                              "London",
                                              "sun",
                                              "water",
                                              "through",
                                              "upon",
                                              "experiment",
                                              "therefore",
                                              "white",
                                              "red",
                                              "violet",
                                              "made",
                                              "seen",
                                              "at",
                                              "by",
                                              "with",
                                              "from",
                                              "her",
                                              "his",
                                              "their",
                                              "night",
                                              "summer",
                                              "winter",
                                              "window",
                                              "notwithstanding"};
  auto word = [&] { return words[static_cast<std::size_t>(pick(static_cast<int>(words.size())))]; };
  std::string text =
      "Title: One Long Section\nAuthor: Test\nYears: 2026\nCopyright: no copyright\n\n# The long chapter\n";
  // Tokens per word written, as the compiler cuts them: 1.36 in the prose,
  // 1.13 in the verse.
  const std::size_t wordsWanted = tokens * 100 / (matter == HugeMatter::Prose ? 136 : 113);
  std::size_t written = 0;
  while (written < wordsWanted) {
    if (matter == HugeMatter::Verse) {
      const int lines = 2 + pick(12);
      for (int l = 0; l < lines; ++l) {
        text += "| ";
        if (pick(4) == 0) text += "  “";
        const int length = 3 + pick(40);  // many lines wrap at every width
        for (int k = 0; k < length; ++k, ++written) {
          if (k > 0) text += pick(12) == 0 ? ", " : " ";
          text += word();
        }
        text += pick(3) == 0 ? ".\n" : ",\n";
      }
      text += "\n";
      continue;
    }
    const int sentences = 1 + pick(8);
    for (int s = 0; s < sentences; ++s) {
      const int length = 4 + pick(18);
      for (int k = 0; k < length; ++k, ++written) {
        if (k > 0) {
          const int kind = pick(30);
          if (kind == 0) {
            text += ", ";
          } else if (kind == 1) {
            text += "—";
          } else if (kind == 2) {
            text += "-";
          } else if (kind == 3) {
            text += "[^" + word() + " " + word() + " " + word() + ".] ";
            written += 3;
          } else if (kind == 4) {
            text += " {p. " + std::to_string(1 + pick(400)) + "} ";
          } else if (kind == 5) {
            text += " *" + word() + " " + word() + "* ";
            written += 2;
          } else if (kind == 6) {
            text += " “" + word() + "” ";
            ++written;
          } else {
            text += " ";
          }
        }
        text += k == 0 && pick(3) == 0 ? "The" : word();
      }
      text += pick(6) == 0 ? "? " : ". ";
    }
    text += "\n\n";
    if (wideRuns && pick(400) == 0)
      text += std::string(static_cast<std::size_t>(85 + pick(30)), '=') + "\n\n";
  }
  for (int chapter = 2; chapter <= 16; ++chapter) {
    text += "\n# Chapter " + std::to_string(chapter) + "\nA short chapter of light.\n";
    if (chapter <= 11) text += "\n##\nAnd a second section in it.\n";
  }
  return text;
}

struct CompiledTestBook {
  BookBytes bytes;
  ChapterFirstSection chapters{};
  std::size_t tokens = 0;
};

// The reader's files of a compiled book as the layout fixture takes them.
inline CompiledTestBook test_book_of(const make::CompiledBook& compiled) {
  CompiledTestBook book;
  const auto& dco = compiled.dco;
  const std::size_t patch = 2 + (dco[0] | static_cast<std::size_t>(dco[1]) << 8);
  book.bytes.vocabulary.assign(dco.begin() + static_cast<std::ptrdiff_t>(patch), dco.end());
  const auto& tco = compiled.tco;
  for (std::size_t i = 0; i < tco.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4 && i + k < tco.size(); ++k)
      word |= static_cast<std::uint32_t>(tco[i + k]) << (8 * k);
    book.bytes.stream.push_back(word);
  }
  book.bytes.stream.push_back(0);
  book.chapters = compiled.info.chapterFirstSection;
  book.tokens = compiled.stats.tokens;
  return book;
}

}  // namespace folian::test
