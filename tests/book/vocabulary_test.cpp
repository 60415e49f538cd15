/*
 * Checks Vocabulary::load and the lookups that follow it, on files built by VocabularyFixture.
 * Files come either from whole word lists run through encode_words, or from one class of
 * hand-written nibbles via one_class when a test needs an exact length code or escape. The tests
 * cover word-for-word decoding of large random lists; the edge cases of length codes, escapes and
 * the running initial; fragment dictionaries; and the section tables. They also cover refusal of
 * files that break a rule, are cut short, would overflow the spelling store, or have random bytes
 * changed, with the vocabulary left empty after every refusal.
 */
#include "book/vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "book/symbol_alphabet.h"
#include "book/vocabulary_fixture.h"

namespace folian {
namespace {

using testing::encode_words;
using testing::Nibbles;
using testing::VocabularyFixture;
using Classes = std::array<std::vector<std::string>, 7>;

// Copies the entry's spelling bytes into a string for comparison.
std::string spelling_text(const Vocabulary& v, std::uint32_t entry) {
  const Spelling s = v.spelling_of(entry);
  return std::string(reinterpret_cast<const char*>(s.bytes), s.length);
}

// One class 0 of raw spelling nibbles with the given length codes.
VocabularyFixture one_class(const Nibbles& lengthCodes, int entries, const Nibbles& spelling) {
  // bases[0] stays 1 and classes 1 ... 6 all start at entryCount, so every entry lies in class 0.
  // The placeholder's length code 0 is already in lengths.
  VocabularyFixture f;
  f.lengths.insert(f.lengths.end(), lengthCodes.begin(), lengthCodes.end());
  f.entryCount = static_cast<std::uint16_t>(1 + entries);
  for (std::size_t c = 1; c < 7; ++c) f.bases[c] = f.entryCount;
  f.spelling = spelling;
  return f;
}

// The underscore (index 142: ten 14s and a 2, escaped as 14 13, 14 11), then `rest`.
Nibbles underscoreThen(const Nibbles& rest) {
  Nibbles n = {14, 13, 14, 11, 2};
  n.insert(n.end(), rest.begin(), rest.end());
  return n;
}

bool loads(const VocabularyFixture& f, Vocabulary& v) {
  const auto bytes = f.bytes();
  return v.load(bytes.data(), bytes.size());
}

class VocabularyTest : public ::testing::Test {
 protected:
  // A new Vocabulary for each test.
  std::unique_ptr<Vocabulary> vocabulary = std::make_unique<Vocabulary>();
};

TEST_F(VocabularyTest, WordListsEncodedLikeTheCompilerDecodeWordForWord) {
  std::mt19937 random(11);
  const std::string letters = "etaohnisrdluwmcbfgjkpqvxyzETAOHNIS0123456789'-,.;\x81\x82\x93\xC4";
  Classes classes;
  const std::size_t sizes[] = {15, 32, 128, 256, 512, 1500, 3000};
  for (std::size_t c = 0; c < 7; ++c) {
    std::vector<std::string> words;
    while (words.size() < sizes[c]) {
      std::string w;
      // Lengths are mostly 1 ... 9 bytes, with one word in eight up to 44.
      const std::size_t length = 1 + random() % (random() % 8 == 0 ? 44 : 9);
      for (std::size_t i = 0; i < length; ++i) w += letters[random() % letters.size()];
      if (w[0] == '_' || (w.size() > 1 && w[1] == '_')) continue;
      if (std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
    }
    // Sorting by unsigned byte puts bytes from 0x80 up after 'z', the order the running initial
    // needs.
    std::sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
      });
    });
    classes[c] = words;
  }
  classes[6].push_back("\x93xyz");  // above 'z': the letter wraps to none
  // The last fragment has 11 bytes, the most a fragment may hold.
  const VocabularyFixture f = encode_words(classes, {"the", "ing", "tion", "\x81\x82", "ABCDEFGHIJK"});
  ASSERT_TRUE(loads(f, *vocabulary));
  ASSERT_EQ(vocabulary->entry_count(), f.entryCount);
  std::uint32_t entry = 1;
  for (std::size_t c = 0; c < 7; ++c) {
    EXPECT_EQ(vocabulary->class_base(static_cast<int>(c)), entry);
    for (const std::string& word : classes[c]) ASSERT_EQ(spelling_text(*vocabulary, entry++), word) << entry;
  }
  // class_base(7) is one past the last entry.
  EXPECT_EQ(vocabulary->class_base(7), entry);
  // word_for(class, n) is entry class_base(class) + n.
  EXPECT_EQ(vocabulary->word_for(2, 5), vocabulary->class_base(2) + 5);
}

TEST_F(VocabularyTest, SpellingEdgeCasesDecodeAsTheRulesSay) {
  struct Case {
    const char* name;
    Nibbles lengths;
    int entries;
    Nibbles spelling;
    std::vector<std::string> words;
  };
  const std::string z26(26, '_');
  // Each case lists the raw length codes after the placeholder, the entry count and the raw
  // spelling nibbles. Under letter a, entry 2 stores nothing yet reads "a", because the running
  // initial is still added. Each leading logical 14 adds 14 to the final nibble: 14 11 then 0 is
  // 56, 14 15 12 is 26, 14 3 is 17 and 14 15 15 is 29.
  std::vector<Case> cases = {
      // "_" + 44 x 'e': a stored length of 45 is 15, 15, 14.
      {"45 stored characters", {15, 15, 14}, 1, underscoreThen(Nibbles(44, 0)), {"a" + std::string(44, 'e')}},
      {"empty entry under letter a", {1, 15, 15, 15}, 2, underscoreThen({1}), {"at", "a"}},
      {"lone underscore under no letter", {0}, 1, {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 2}, {"a"}},
      {"escape 14 11 is four 14s", {0}, 1, {14, 11, 0}, {"P"}},
      {"escape 14 15 12 is 14 12", {0}, 1, {14, 15, 12}, {"0"}},
      {"escape 14 3 is 14 3", {0}, 1, {14, 3}, {"\""}},
      {"extended index ending in 15", {0}, 1, {14, 15, 15}, {"3"}},
  };
  // 26 marks reach 'z'; one more gives none, the next 'a' again.
  Nibbles wrap;
  for (int i = 0; i < 26; ++i) wrap.insert(wrap.end(), {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 2});
  wrap.push_back(0);                                                        // "ze"
  wrap.insert(wrap.end(), {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 2});     // mark: none
  wrap.insert(wrap.end(), {14, 10, 3});                                     // "E" (index 45)
  wrap.insert(wrap.end(), {14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 2, 1});  // mark: a, "t"
  // Length code 15, 11 gives 16 + 11 = 27 bytes (26 marks and 'e'), and code 1 gives 2 bytes for
  // each of the other two entries.
  cases.push_back({"wrap after z", {15, 11, 1, 1}, 3, wrap, {"ze", "E", "at"}});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VocabularyFixture f = one_class(c.lengths, c.entries, c.spelling);
    ASSERT_TRUE(loads(f, *vocabulary));
    for (std::size_t k = 0; k < c.words.size(); ++k)
      EXPECT_EQ(spelling_text(*vocabulary, static_cast<std::uint32_t>(k + 1)), c.words[k]);
  }
}

TEST_F(VocabularyTest, TheInitialLetterIsResetAtEveryClass) {
  Classes classes;
  classes[0] = {"cat"};
  classes[1] = {"E", "cow"};
  classes[2] = {"cup"};
  const VocabularyFixture f = encode_words(classes);
  ASSERT_TRUE(loads(f, *vocabulary));
  EXPECT_EQ(spelling_text(*vocabulary, 2), "E");
  EXPECT_EQ(spelling_text(*vocabulary, 3), "cow");
  EXPECT_EQ(spelling_text(*vocabulary, 4), "cup");
  // The same spellings with class 1 folded into class 0 read differently.
  VocabularyFixture merged = f;
  // Base 4 empties class 1, so entry 2 joins class 0 after "cat". Its spelling, stored with no
  // marks, then picks up the initial 'c'.
  merged.bases[1] = 4;
  ASSERT_TRUE(loads(merged, *vocabulary));
  EXPECT_EQ(spelling_text(*vocabulary, 2), "cE");
}

TEST_F(VocabularyTest, AZeroFragmentLengthEndsTheDictionary) {
  // Length codes 2, 2 give two 3-byte entries, each spelled as a reference to fragment 12 × 16 + 7
  // = 199.
  VocabularyFixture f = one_class({2, 2}, 2, {15, 12, 7, 15, 12, 7});  // fragment 199 twice
  f.dictionary = Nibbles(200, 3);
  f.dictionary.push_back(0);     // fragment 200: the end
  f.dictionary.resize(256, 13);  // lengths past the end are never looked at
  // Each fragment is index 1, index 2 and the escaped byte 0x5F, matching the "ta_" read back.
  for (int fr = 0; fr < 200; ++fr) f.dictionary.insert(f.dictionary.end(), {1, 2, 15, 0x5, 0xF});
  ASSERT_TRUE(loads(f, *vocabulary));
  EXPECT_EQ(spelling_text(*vocabulary, 1), "ta_");
  EXPECT_EQ(spelling_text(*vocabulary, 2), "ta_");

  // 12 × 16 + 8 = 200 is the zero-length fragment, so a file that refers to it is refused and left
  // with no entries.
  f.spelling = {15, 12, 8, 15, 12, 7};  // fragment 200
  EXPECT_FALSE(loads(f, *vocabulary));
  EXPECT_EQ(vocabulary->entry_count(), 0u);
}

TEST_F(VocabularyTest, AFragmentMayRunAcrossTwoWords) {
  // Entry 1 has length code 1, two bytes, and entry 2 has code 0, one byte. The single fragment
  // reference supplies three bytes, so the fragment's last byte becomes entry 2.
  VocabularyFixture f = one_class({1, 0}, 2, {15, 0, 0});
  f.dictionary = Nibbles(256, 0);
  f.dictionary[0] = 3;
  // Byte 0x41 escaped with 15, followed by indices 0 and 1.
  f.dictionary.insert(f.dictionary.end(), {15, 4, 1, 0, 1});  // "Aet"
  ASSERT_TRUE(loads(f, *vocabulary));
  EXPECT_EQ(spelling_text(*vocabulary, 1), "Ae");
  EXPECT_EQ(spelling_text(*vocabulary, 2), "t");
}

TEST_F(VocabularyTest, SectionTablesAreKept) {
  Classes classes;
  classes[0] = {"a"};
  VocabularyFixture f = encode_words(classes);
  for (std::size_t s = 0; s < SectionCount; ++s) {
    // Record s has byte position 100 + s, bits left 1 + s % 8 and counter 3s, so section 26 reads
    // 126, 3 and 78.
    f.seek[s] = SectionSeekRecord{static_cast<std::uint32_t>(100 + s), static_cast<std::uint8_t>(1 + s % 8),
                                  static_cast<std::uint16_t>(s * 3)};
    f.starts[s] = static_cast<std::uint32_t>(10 * s);
  }
  // starts has SectionCount + 1 entries; this last one closes the final section and is read back
  // through section_start(27).
  f.starts[SectionCount] = 1000;
  ASSERT_TRUE(loads(f, *vocabulary));
  EXPECT_EQ(vocabulary->section_seek(26).bytePosition, 126u);
  EXPECT_EQ(vocabulary->section_seek(26).bitsLeft, 3);
  EXPECT_EQ(vocabulary->section_seek(26).onceOnlyCounter, 78);
  EXPECT_EQ(vocabulary->section_start(5), 50u);
  EXPECT_EQ(vocabulary->section_start(27), 1000u);
}

TEST_F(VocabularyTest, FilesThatBreakALimitOrARuleAreRefused) {
  Classes classes;
  classes[0] = {"and", "the"};
  classes[3] = {"Zebra"};
  // Entries 1 and 2 are in class 0 and entry 3 in class 3, so the bases are 1, 3, 3, 3, 4, 4, 4
  // and entryCount is 4.
  const VocabularyFixture good = encode_words(classes);
  ASSERT_TRUE(loads(good, *vocabulary));
  struct Case {
    const char* name;
    void (*breakIt)(VocabularyFixture&);
  };
  // Measured against those numbers: bases[6] = 9 lies past entryCount 4, and bases[1] = 17 would
  // give class 0 sixteen entries where the first test fills it with fifteen. starts[3] = 5 is
  // followed by starts[4] = 0. Two length nibbles cannot cover four entries, and 254 dictionary
  // nibbles are fewer than the 256 lengths. Fragment 0 has length 0 here, so a reference to it is
  // undefined.
  const Case cases[] = {
      {"six classes", [](VocabularyFixture& f) { f.classCount = 6; }},
      {"too many entries", [](VocabularyFixture& f) { f.entryCount = 8'077; }},
      {"no entries", [](VocabularyFixture& f) { f.entryCount = 0; }},
      {"class 0 not at entry 1", [](VocabularyFixture& f) { f.bases[0] = 2; }},
      {"bases not ascending", [](VocabularyFixture& f) { f.bases[2] = 1, f.bases[1] = 3; }},
      {"class beyond the entries", [](VocabularyFixture& f) { f.bases[6] = 9; }},
      {"class 0 of 16 entries", [](VocabularyFixture& f) { f.bases[1] = 17; }},
      {"bits left 0", [](VocabularyFixture& f) { f.seek[4].bitsLeft = 0; }},
      {"bits left 9", [](VocabularyFixture& f) { f.seek[4].bitsLeft = 9; }},
      {"section starts going back", [](VocabularyFixture& f) { f.starts[3] = 5; }},
      {"placeholder not of length 1", [](VocabularyFixture& f) { f.lengths[0] = 1; }},
      {"length stream cut short", [](VocabularyFixture& f) { f.lengths.resize(2); }},
      {"fragment longer than 11", [](VocabularyFixture& f) { f.dictionary[0] = 12; }},
      {"dictionary cut short", [](VocabularyFixture& f) { f.dictionary.resize(254); }},
      {"undefined fragment",
       [](VocabularyFixture& f) {
         f.spelling.insert(f.spelling.begin(), {15, 0, 0});
       }},
      {"text longer than the words",
       [](VocabularyFixture& f) {
         f.spelling.insert(f.spelling.end(), {1, 1});
       }},
      {"text shorter than the words", [](VocabularyFixture& f) { f.spelling.erase(f.spelling.end() - 2, f.spelling.end()); }},
      {"escape cut by the end",
       [](VocabularyFixture& f) {
         // The spelling ends in a lone 14 with no follower.
         f = one_class({1}, 1, {1, 14});
       }},
      {"extended index beyond the alphabet", [](VocabularyFixture& f) { f.spelling = Nibbles(40, 14); }},
  };
  for (const Case& c : cases) {
    VocabularyFixture f = good;
    c.breakIt(f);
    EXPECT_FALSE(loads(f, *vocabulary)) << c.name;
    // A refused load leaves no entries and an empty spelling even for entry 1, which the good file
    // had.
    EXPECT_EQ(vocabulary->entry_count(), 0u) << c.name;
    EXPECT_EQ(vocabulary->spelling_of(1).length, 0u) << c.name;
  }
}

TEST_F(VocabularyTest, EveryTruncationOfAValidFileIsRefused) {
  Classes classes;
  classes[0] = {"and", "the"};
  classes[6] = {"once", "only"};
  const auto bytes = encode_words(classes).bytes();
  // Cuts fall inside header fields as well as inside the packed nibbles, and each one must be
  // refused. The full file is then accepted.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(vocabulary->load(cut.data(), cut.size())) << size;
  }
  EXPECT_TRUE(vocabulary->load(bytes.data(), bytes.size()));
}

TEST_F(VocabularyTest, AStoreThatAddedLettersWouldOverflowIsRefused) {
  // 8,000 words of eight letters, all under 'a': the text fits, the store of
  // text plus one letter per word does not.
  Classes classes;
  for (int i = 0; i < 8'000; ++i) {
    std::string w = "a";
    // The seven letters after 'a' are the base-5 digits of i over "etaoh", so all 8,000 words
    // differ.
    for (int k = 0, n = i; k < 7; ++k, n /= 5) w += "etaoh"[n % 5];
    classes[6].push_back(w);
  }
  std::sort(classes[6].begin(), classes[6].end());
  const VocabularyFixture f = encode_words(classes);
  // Each word stores its 7 letters after the initial, and the first word also has one mark. That
  // comes to about 56,000 bytes, or 64,000 with each initial restored, for 8,000 words, against
  // about 42,000 and 48,000 for 6,000.
  EXPECT_FALSE(loads(f, *vocabulary));
  classes[6].resize(6'000);
  EXPECT_TRUE(loads(encode_words(classes), *vocabulary));
}

TEST_F(VocabularyTest, MutatedFilesNeverReadOutside) {
  Classes classes;
  classes[0] = {"and", "the", "\x81t"};
  classes[2] = {"Zebra", "zebra", "quiet"};
  classes[6] = {"once", "only", "zz"};
  const auto good = encode_words(classes, {"on", "the"}).bytes();
  std::mt19937 random(5);
  for (int round = 0; round < 20'000; ++round) {
    auto bytes = good;
    const int flips = 1 + static_cast<int>(random() % 4);
    // Each round overwrites one to four random bytes.
    for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
    if (vocabulary->load(bytes.data(), bytes.size())) {
      // k runs up to entry_count itself, one past the last entry, and every spelling must still
      // report a length within SpellingStoreBytes.
      for (std::uint32_t k = 0; k <= vocabulary->entry_count(); ++k) {
        const Spelling s = vocabulary->spelling_of(k);
        ASSERT_LE(s.length, SpellingStoreBytes);
      }
    }
  }
}

}  // namespace
}  // namespace folian
