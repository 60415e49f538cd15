// The running text cut into the tokens the layout engine expects: words
// (runs of word characters; a word after a word gets its space from the
// engine), punctuation runs that carry their own spaces and control bytes,
// page numbers, and the case marks that make the engine's sentence capitals
// give back the text exactly as typed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "book_source.h"
#include "character_map.h"
#include "spelling_store.h"

namespace folian::make {

enum class TokenKind : std::uint8_t { Word, Punctuation, PageNumber, Mark, End };

// A token is its spelling as stored in the vocabulary (book codes), by its
// number in the book's spelling store.
struct BookToken {
  std::uint32_t spelling = 0;
  TokenKind kind = TokenKind::Word;
};

using SectionTokens = std::vector<BookToken>;

inline constexpr std::size_t SpellingCharsMax = 45;

// Joins the pieces of a word too long for one entry: italics on and off.
inline constexpr std::string_view WordJoin = "\xC0\xC0";

// Maps the sections' characters to book codes and cuts them into tokens, the
// words as they must appear on the page (before the case choice).
bool cut_tokens(const BookSource& book, const CharacterMap& map, SpellingStore& spellings,
                std::vector<SectionTokens>& sections, std::string& error);

// Chooses each word's stored spelling and case mark so that the engine's
// sentence capitals give back the typed word, and starts a section with a
// reset where the text before it would leave the next word without its
// sentence capital. Appends the end-of-text token to the last section.
// `entryWeight` scales what a new vocabulary entry is reckoned to cost: a
// book near the entry limit folds more words onto one spelling with marks.
void choose_cases(SpellingStore& spellings, std::vector<SectionTokens>& sections, double entryWeight = 1.0);

}  // namespace folian::make

namespace folian::make {

// For a book near the entry limit: a punctuation run used at most twice is
// laid out as two or three runs that the book uses often anyway (never cut
// after a dash, whose break rule looks at what follows in its token, and
// never in a run that holds a note mark or a page reference).
void split_rare_punctuation(SpellingStore& spellings, std::vector<SectionTokens>& sections);

}  // namespace folian::make
