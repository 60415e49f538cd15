// Which word goes into which class: the most frequent spellings into classes
// 0-5 (15, 32, 128, 256, 512 and 4,096 entries), every other use into the
// once-only class 6 in text order; the order of the entries inside each class
// and the initial-letter marks that shorten their spellings.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "book_tokens.h"

namespace folian::make {

struct TokenCode {
  std::uint8_t wordClass = 0;
  std::uint16_t value = 0;
};

struct VocabularyPlan {
  // Per class, the words in entry order (as the reader will hold them).
  std::array<std::vector<std::string>, 7> words;
  // Per class, the spellings as stored: marks (0x5F) in front, the initial
  // letter that the marks stand for left out.
  std::array<std::vector<std::string>, 7> stored;
  std::array<std::uint32_t, 7> base{};        // entry number of each class's value 0
  std::uint32_t entryCount = 0;               // entries, the placeholder 0 included
  std::vector<std::vector<TokenCode>> codes;  // per section, per token
};

inline constexpr std::array<std::size_t, 6> ClassSizes = {15, 32, 128, 256, 512, 4096};
inline constexpr std::array<int, 6> ClassValueBits = {4, 5, 7, 8, 9, 12};
inline constexpr std::uint8_t Mark = 0x5F;

// Refuses (with the limit named) a book whose entries would exceed 8,076.
bool plan_vocabulary(const SpellingStore& spellings, const std::vector<SectionTokens>& sections,
                     VocabularyPlan& plan, std::string& error);

// Token length in bits of a class (class 6: the once-only code).
int token_bits(int wordClass);

}  // namespace folian::make
