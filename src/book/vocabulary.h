// The book's distinct words after loading: entry numbers, seven word classes,
// one spelling store, and the section tables that let the reader enter the
// token stream at the start of any section.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

class SpellingTextSource;

// Where a section's first token lies in the token stream.
struct SectionSeekRecord {
  std::uint32_t bytePosition = 0;  // bit position div 8
  std::uint8_t bitsLeft = 8;       // 8 - bit position mod 8, 1 ... 8
  std::uint16_t onceOnlyCounter = 0;
};

// A word's characters inside the spelling store.
struct Spelling {
  const std::uint8_t* bytes = nullptr;
  std::uint32_t length = 0;
};

class Vocabulary {
 public:
  Vocabulary() = default;
  Vocabulary(const Vocabulary&) = delete;
  Vocabulary& operator=(const Vocabulary&) = delete;

  // Decodes fields 2-12 of the vocabulary file from `bytes`, the file's bytes
  // just after the font patch record. Refuses (false) a file that breaks the
  // limits or the decoding rules; it never reads or writes outside `bytes` and
  // its own fixed tables. After a refusal the vocabulary is empty.
  bool load(const std::uint8_t* bytes, std::size_t size);

  // Entry number of a class's value (class 6: the once-only counter).
  std::uint32_t word_for(int wordClass, std::uint32_t value) const {
    return base_[static_cast<std::size_t>(wordClass)] + value;
  }
  // The spelling of entry k (1 <= k < entry_count()); entries outside give an
  // empty spelling.
  Spelling spelling_of(std::uint32_t entry) const;
  // base[c] for c = 0 ... 7 (base[7] is the entry count).
  std::uint32_t class_base(int wordClass) const { return base_[static_cast<std::size_t>(wordClass)]; }
  std::uint32_t entry_count() const { return base_[WordClassCount]; }

  const SectionSeekRecord& section_seek(int section) const {
    return seek_[static_cast<std::size_t>(section)];
  }
  // Entry s (0 ... 26): tokens before section s; entry 27: tokens in the text.
  std::uint32_t section_start(int section) const { return starts_[static_cast<std::size_t>(section)]; }

 private:
  class ByteReader;
  bool decode(const std::uint8_t* bytes, std::size_t size);
  bool read_class_bases(ByteReader& file, std::uint16_t& entryCount);
  bool read_section_tables(ByteReader& file);
  bool read_lengths(const std::uint8_t* stream, std::size_t size, std::uint16_t entryCount);
  bool resolve_initial_letters(SpellingTextSource& text);
  bool resolve_entry(SpellingTextSource& text, std::uint32_t length, int& letter, std::uint32_t& stored);

  std::array<std::uint32_t, WordClassCount + 1> base_{};
  std::array<SectionSeekRecord, SectionCount> seek_{};
  std::array<std::uint32_t, SectionCount + 1> starts_{};
  // Written by a load before they are read (only the entries below
  // entry_count(), only their spellings), so they start uninitialised: the
  // pages a small vocabulary does not reach are never touched.
  std::array<std::uint32_t, VocabularyEntriesMax> offsets_;
  std::array<std::uint8_t, SpellingStoreBytes> store_;
};

}  // namespace folian
