/*
 * Builds each entry's section bitmask by reading every section's tokens from its own seek record
 * and setting bit s in the mask of each entry met.
 */
#include "book/section_words.h"

#include <algorithm>

namespace folian {

void SectionWords::clear() {
  entryCount_ = 0;
  usable_ = false;
}

void SectionWords::build(const Vocabulary& vocabulary, TokenReader& reader) {
  clear();
  const std::uint32_t entries = vocabulary.entry_count();
  entryCount_ = entries < masks_.size() ? entries : static_cast<std::uint32_t>(masks_.size());
  std::fill_n(masks_.begin(), entryCount_, SectionMask{0});
  const auto last = static_cast<int>(SectionCount);
  for (int s = 0; s < last; ++s) {
    // A start that goes backwards returns here, with usable_ still false from clear() and the
    // reader not yet moved.
    if (vocabulary.section_start(s + 1) < vocabulary.section_start(s)) return;
  }
  const TokenReader before = reader;
  for (int s = 0; s < last; ++s) {
    const std::uint32_t tokens = vocabulary.section_start(s + 1) - vocabulary.section_start(s);
    if (tokens == 0) continue;
    const SectionMask bit = SectionMask{1} << s;
    reader.seek_section(vocabulary.section_seek(s));
    reader.read_each(tokens, [&](const WordToken& token) {
      const std::uint32_t entry = vocabulary.word_for(token.wordClass, token.value);
      // Entries beyond the clamped count are dropped; the visitor always returns true, so only the
      // stream's end cuts a section short.
      if (entry < entryCount_) masks_[entry] |= bit;
      return true;
    });
  }
  reader = before;
  usable_ = true;
}

}  // namespace folian
