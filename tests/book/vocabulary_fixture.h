// Test helper: assembles vocabulary file bytes (fields 2-12) from nibble
// lists, and a small encoder that turns word lists into those nibbles the way
// the book compiler does.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "book/symbol_alphabet.h"
#include "book/vocabulary.h"

namespace folian::testing {

using Nibbles = std::vector<std::uint8_t>;

// Holds each part of a vocabulary file as a plain field, and bytes() lays them out in file order.
// The defaults give seven classes that all start at entry 1, one entry (the placeholder), no
// fragments and no spelling text.
struct VocabularyFixture {
  std::uint16_t classCount = 7;
  // The entry where each class starts. Entry 0 is the placeholder, so class 0 starts at 1.
  std::array<std::uint32_t, 7> bases{1, 1, 1, 1, 1, 1, 1};
  std::uint16_t entryCount = 1;
  std::array<SectionSeekRecord, SectionCount> seek{};
  std::array<std::uint32_t, SectionCount + 1> starts{};
  Nibbles lengths{0};                 // entry 0: the placeholder
  Nibbles dictionary = Nibbles(256);  // 256 zero lengths: no fragments
  Nibbles spelling;                   // raw nibbles, escapes already applied

  // Writes low byte first.
  static void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
  }
  // Packs two nibbles per byte, the first in the high half. An odd count leaves the last low half
  // at 0, so {1, 2, 3} packs to 0x12 0x30.
  static std::vector<std::uint8_t> pack(const Nibbles& nibbles) {
    std::vector<std::uint8_t> out((nibbles.size() + 1) / 2);
    for (std::size_t i = 0; i < nibbles.size(); ++i) {
      out[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? nibbles[i] << 4 : nibbles[i]);
    }
    return out;
  }

  // Writes the class count, seven 32-bit bases, the entry count and the packed length-stream size.
  // Then come the seek records at 4 + 1 + 2 bytes each, the section starts and the length bytes.
  // The spelling size is written before the dictionary size, but the dictionary bytes come before
  // the spelling bytes.
  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out;
    put16(out, classCount);
    for (std::uint32_t b : bases) put32(out, b);
    put16(out, entryCount);
    const auto lengthBytes = pack(lengths);
    put16(out, static_cast<std::uint32_t>(lengthBytes.size()));
    for (const SectionSeekRecord& r : seek) {
      put32(out, r.bytePosition);
      out.push_back(r.bitsLeft);
      put16(out, r.onceOnlyCounter);
    }
    for (std::uint32_t s : starts) put32(out, s);
    out.insert(out.end(), lengthBytes.begin(), lengthBytes.end());
    const auto spellingBytes = pack(spelling);
    const auto dictionaryBytes = pack(dictionary);
    put16(out, static_cast<std::uint32_t>(spellingBytes.size()));
    put16(out, static_cast<std::uint32_t>(dictionaryBytes.size()));
    out.insert(out.end(), dictionaryBytes.begin(), dictionaryBytes.end());
    out.insert(out.end(), spellingBytes.begin(), spellingBytes.end());
    return out;
  }
};

// Length code of a stored spelling of `length` bytes (0 ... 45).
inline void append_length_code(Nibbles& out, std::size_t length) {
  // The last nibble n gives n + 1, and each leading 15 adds 15: 16 is 15, 0 and 45 is 15, 15, 14.
  // Three 15s, a code no length from 1 to 45 uses, stand for 0.
  if (length == 0) {
    out.insert(out.end(), {15, 15, 15});
  } else if (length <= 15) {
    out.push_back(static_cast<std::uint8_t>(length - 1));
  } else if (length <= 30) {
    out.insert(out.end(), {15, static_cast<std::uint8_t>(length - 16)});
  } else {
    out.insert(out.end(), {15, 15, static_cast<std::uint8_t>(length - 31)});
  }
}

// The escape layer over logical nibbles.
inline Nibbles escape(const Nibbles& logical) {
  Nibbles raw;
  for (std::size_t i = 0; i < logical.size();) {
    if (logical[i] != 14) {
      raw.push_back(logical[i++]);
      continue;
    }
    std::size_t run = 0;
    while (i + run < logical.size() && logical[i + run] == 14) ++run;
    // Runs of 14s go out in pieces of at most six: two as 14 14, and three to six as 14 followed
    // by piece + 7 (10 ... 13). A run of seven leaves one 14 for the lone case below.
    if (run >= 2) {
      const std::size_t piece = run > 6 ? 6 : run;
      if (piece == 2) {
        raw.insert(raw.end(), {14, 14});
      } else {
        raw.insert(raw.end(), {14, static_cast<std::uint8_t>(piece + 7)});
      }
      i += piece;
      continue;
    }
    // A lone 14 always takes the next nibble with it. Followers 0 ... 9 follow it directly; 10 and
    // up go out as 14 15 y, since 14 10 ... 14 13 and 14 14 stand for runs.
    const std::uint8_t y = i + 1 < logical.size() ? logical[i + 1] : 0;
    if (y <= 9) {
      raw.insert(raw.end(), {14, y});
    } else {
      raw.insert(raw.end(), {14, 15, y});
    }
    i += 2;
  }
  return raw;
}

// Symbol nibbles of one byte (alphabet bytes only).
inline void append_symbol(Nibbles& logical, std::uint8_t byte) {
  // Index n becomes n / 14 logical 14s followed by n % 14, so index 45 is three 14s and then 3.
  const int index = symbol_index_of(byte);
  if (index < 14) {
    logical.push_back(static_cast<std::uint8_t>(index));
    return;
  }
  for (int k = 0; k < index / 14; ++k) logical.push_back(14);
  logical.push_back(static_cast<std::uint8_t>(index % 14));
}

// Encodes classes of words (each class sorted so that a running initial
// letter works: words below 'a', then 'a' ... 'z', then words above 'z'),
// with optional fragments (1 ... 11 alphabet bytes each) used greedily.
inline VocabularyFixture encode_words(const std::array<std::vector<std::string>, 7>& classes,
                                      const std::vector<std::string>& fragments = {}) {
  VocabularyFixture f;
  // The dictionary holds 256 fragment lengths, then each fragment's bytes. A byte whose index is
  // below 15 takes one nibble; any other byte takes 15 and its own two nibbles.
  f.dictionary.clear();
  for (std::size_t i = 0; i < 256; ++i)
    f.dictionary.push_back(i < fragments.size() ? static_cast<std::uint8_t>(fragments[i].size()) : 0);
  for (const std::string& fragment : fragments) {
    for (char ch : fragment) {
      const int index = symbol_index_of(static_cast<std::uint8_t>(ch));
      if (index < 15) {
        f.dictionary.push_back(static_cast<std::uint8_t>(index));
      } else {
        f.dictionary.insert(f.dictionary.end(),
                            {15, static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) >> 4),
                             static_cast<std::uint8_t>(ch & 0x0F)});
      }
    }
  }
  Nibbles logical;
  std::uint32_t entry = 1;
  for (std::size_t c = 0; c < 7; ++c) {
    f.bases[c] = entry;
    // The running initial: 0 for none and 1 ... 26 for a ... z, reset at each class.
    int letter = 0;
    for (const std::string& word : classes[c]) {
      const unsigned char first = word.empty() ? 0 : static_cast<unsigned char>(word[0]);
      const int target = (first >= 'a' && first <= 'z') ? first - 'a' + 1 : 0;
      // Each '_' moves the initial on by one, with 27 wrapping to none. After 'c' (3), a word that
      // does not start with a letter needs (0 - 3 + 27) % 27 = 24 marks, while "cat" after no
      // letter is stored as "___at".
      const int marks = (target - letter + 27) % 27;
      letter = target;
      std::string stored(static_cast<std::size_t>(marks), '_');
      stored += target != 0 ? word.substr(1) : word;
      append_length_code(f.lengths, stored.size());
      for (std::size_t i = 0; i < stored.size();) {
        std::size_t used = 0;
        // Fragments are tried in list order and the first one that matches at i wins, not the
        // longest. A match goes out as 15 followed by the fragment number's two nibbles.
        for (std::size_t fr = 0; fr < fragments.size() && used == 0; ++fr) {
          if (!fragments[fr].empty() && stored.compare(i, fragments[fr].size(), fragments[fr]) == 0) {
            logical.insert(logical.end(),
                           {15, static_cast<std::uint8_t>(fr >> 4), static_cast<std::uint8_t>(fr & 15)});
            used = fragments[fr].size();
          }
        }
        if (used == 0) {
          append_symbol(logical, static_cast<std::uint8_t>(stored[i]));
          used = 1;
        }
        i += used;
      }
      ++entry;
    }
  }
  // One past the last entry, with the placeholder counted.
  f.entryCount = static_cast<std::uint16_t>(entry);
  // The escape layer runs once over the text of all classes together.
  f.spelling = escape(logical);
  return f;
}

}  // namespace folian::testing
