// The vocabulary's three nibble streams: word lengths, the 256-fragment
// dictionary chosen to make the spelling stream small, and the spellings
// parsed optimally into alphabet symbols and fragment references.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vocabulary_plan.h"

namespace folian::make {

struct SpellingStreams {
  std::vector<std::uint8_t> lengthStream;
  std::vector<std::uint8_t> dictionaryStream;
  std::vector<std::uint8_t> spellingStream;
  std::size_t spellingTextBytes = 0;   // decoded, marks still in, with any padding byte
  std::size_t spellingStoreBytes = 0;  // after the marks are resolved, with any padding byte
  std::size_t fragmentCount = 0;
};

// All stored spellings in entry order (entry 1 first).
std::vector<std::string> stored_spellings(const VocabularyPlan& plan);

SpellingStreams encode_spellings(const VocabularyPlan& plan);

// Chooses at most 256 fragments for `spellings`; bytes the symbol alphabet
// lacks always get a fragment of their own. Index = fragment number.
std::vector<std::string> choose_fragments(const std::vector<std::string>& spellings);

}  // namespace folian::make
