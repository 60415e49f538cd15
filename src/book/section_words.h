// Which sections of the text hold each vocabulary entry: one pass over the
// token stream when the book is loaded, one bit a section for every entry.
// Find asks it before reading a section, so a search reads only the sections
// that can hold what it looks for: a word that is not in the rest of the book
// costs no reading at all, and a sequence is looked for only where all its
// words stand.
//
// Each section is read from its own seek record, as find reads it, so the
// index and the scan agree even in a book whose seek records disagree with its
// stream. A book whose section starts go backwards or past the end of the
// text gets no index, and find then reads everything.
#pragma once

#include <array>
#include <cstdint>

#include "book/token_reader.h"
#include "book/vocabulary.h"
#include "folian_limits.h"

namespace folian {

class SectionWords {
 public:
  // Reads the whole stream through `reader`, which is left where it was.
  void build(const Vocabulary& vocabulary, TokenReader& reader);
  void clear();

  // False when the book got no index: every section may then hold anything.
  bool usable() const { return usable_; }
  // The sections that hold entry `entry` (all of them without an index).
  SectionMask sections_holding(std::uint32_t entry) const {
    if (!usable_) return AllSections;
    return entry < entryCount_ ? masks_[entry] : 0;
  }

  static constexpr SectionMask AllSections = (SectionMask{1} << (SectionCount - 1) << 1) - 1;

 private:
  // Left unset until a book is indexed, so that only a book's own entries are
  // ever touched: entries from entryCount_ on are never read.
  std::array<SectionMask, VocabularyEntriesMax> masks_;
  std::uint32_t entryCount_ = 0;
  bool usable_ = false;
};

}  // namespace folian
