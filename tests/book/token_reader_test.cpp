/*
 * Checks TokenReader, which reads variable-length tokens from 32-bit words, most significant bit
 * first. A run of 1 bits gives the class (0 ... 5) and a 0 ends it, followed by 4, 5, 7, 8, 9 or
 * 12 value bits. Value 15 of class 0 comes back as class 6, carrying the once-only counter. A
 * reader is attached to words and then either primed or positioned with seek_section, which also
 * sets the counter. The tests follow the bit buffer across word edges, scanning with
 * scan_to_class, running past the end, six-1 prefixes, TokenStream's byte loading, and read_each
 * compared against read_token.
 */
#include "book/token_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "book/token_fixture.h"
#include "book/token_stream.h"

namespace folian {
namespace {

using testing::BitWriter;

// One token to write and then expect back.
struct Expected {
  int wordClass;
  int value;
};

// prime(32) puts word 0 in the buffer with all 32 bits unread and nextWord at 1. Returning by
// value gives each caller its own copy of that position.
TokenReader primed_reader(const BitWriter& writer) {
  TokenReader reader;
  reader.attach(writer.words().data(), static_cast<std::uint32_t>(writer.words().size()));
  reader.prime(32);
  return reader;
}

// A class 0 token is a 0 bit and four value bits, so 32 - 5 = 27 bits of word 0 stay unread.
TEST(TokenReader, FirstShortTokenLeavesTwentySevenBitsOfWordZero) {
  BitWriter w;
  w.token(0, 0);
  w.pad_to(64);
  TokenReader reader = primed_reader(w);
  const WordToken token = reader.read_token();
  EXPECT_EQ(token.wordClass, 0);
  EXPECT_EQ(token.value, 0);
  EXPECT_EQ(reader.unreadBits, 27);
  EXPECT_EQ(reader.nextWord, 1u);
}

// Seek record {3, 2} means bit 3 × 8 + (8 - 2) = 30. The 18-bit token takes bits 30 ... 47: 2 of
// them from word 0 and 16 from word 1, which leaves 16 bits of word 1 unread.
TEST(TokenReader, ClassFiveTokenSpanningTwoWordsTakesSixteenBitsOfTheNext) {
  BitWriter w;
  w.pad_to(30);
  w.token(5, 0xABC);  // prefix 111110 starts in the last two bits of word 0
  w.pad_to(96);
  TokenReader reader = primed_reader(w);
  SectionSeekRecord record{3, 2, 0};  // bit 30: byte 3, 2 bits left
  reader.seek_section(record);
  EXPECT_EQ(reader.unreadBits, 2);
  const WordToken token = reader.read_token();
  EXPECT_EQ(token.wordClass, 5);
  EXPECT_EQ(token.value, 0xABC);
  EXPECT_EQ(reader.unreadBits, 16);
  EXPECT_EQ(reader.nextWord, 2u);
}

// Seek record {3, 4} is bit 28. Taking value bits 32 ... 39 leaves 24 bits of word 1, and the
// class 1 token is read from there.
TEST(TokenReader, PrefixEndingAtBitZeroReadsTheValueFromTheNextWord) {
  BitWriter w;
  w.pad_to(28);
  w.token(3, 0xA5);  // prefix 1110 fills bits 28-31, value in word 1
  w.token(1, 7);
  TokenReader reader = primed_reader(w);
  reader.seek_section(SectionSeekRecord{3, 4, 0});
  const WordToken token = reader.read_token();
  EXPECT_EQ(token.wordClass, 3);
  EXPECT_EQ(token.value, 0xA5);
  EXPECT_EQ(reader.unreadBits, 24);
  const WordToken next = reader.read_token();
  EXPECT_EQ(next.wordClass, 1);
  EXPECT_EQ(next.value, 7);
}

// Seek record {2, 6} is bit 18, and the 5 + 9 = 14 bits of the class 4 token end at bit 31. The
// reader then holds all of word 1 instead of an empty buffer, which keeps unreadBits within 1 ...
// 32.
TEST(TokenReader, ValueEndingExactlyAtAWordEndLoadsTheNextWordWhole) {
  BitWriter w;
  w.pad_to(18);
  w.token(4, 0x1FF);  // bits 18-31
  w.token(2, 99);
  TokenReader reader = primed_reader(w);
  reader.seek_section(SectionSeekRecord{2, 6, 0});  // bit 18
  EXPECT_EQ(reader.read_token().value, 0x1FF);
  EXPECT_EQ(reader.unreadBits, 32);
  EXPECT_EQ(reader.nextWord, 2u);
  const WordToken next = reader.read_token();
  EXPECT_EQ(next.wordClass, 2);
  EXPECT_EQ(next.value, 99);
}

// Bit offset k is sought as byte k / 8 with 8 - k % 8 bits left: offset 13 is byte 1 with 3 bits
// left. The list holds each class's largest value (14 for class 0, since 15 is the once-only code)
// alongside small ones. Writing it five times makes tokens start at many positions within a word.
TEST(TokenReader, EveryClassAndValueLengthRoundTripsAtEveryBitOffset) {
  const std::vector<Expected> tokens = {{0, 14}, {1, 31}, {2, 127}, {3, 255}, {4, 511}, {5, 4095},
                                        {0, 0},  {5, 1},  {1, 0},   {2, 64},  {4, 0},   {3, 1}};
  for (int offset = 0; offset < 32; ++offset) {
    BitWriter w;
    w.pad_to(static_cast<std::uint32_t>(offset));
    for (int round = 0; round < 5; ++round) {
      for (const Expected& t : tokens) w.token(t.wordClass, static_cast<std::uint32_t>(t.value));
    }
    TokenReader reader = primed_reader(w);
    reader.seek_section(SectionSeekRecord{static_cast<std::uint32_t>(offset / 8),
                                          static_cast<std::uint8_t>(8 - offset % 8), 0});
    for (int round = 0; round < 5; ++round) {
      for (const Expected& t : tokens) {
        const WordToken got = reader.read_token();
        ASSERT_EQ(got.wordClass, t.wordClass) << "offset " << offset;
        ASSERT_EQ(got.value, t.value) << "offset " << offset;
        // After every token the buffer holds between 1 and 32 unread bits.
        ASSERT_GE(reader.unreadBits, 1);
        ASSERT_LE(reader.unreadBits, 32);
      }
    }
    EXPECT_FALSE(reader.overran());
    EXPECT_FALSE(reader.malformed());
  }
}

// Each once-only code returns the counter and then adds one: 40, then 41, leaving 42. Seek record
// {1, 6, 7} skips the two 5-bit once-only codes and sets the counter from its third field.
TEST(TokenReader, OnceOnlyCodesCountUpAndASeekRestoresTheSectionCounter) {
  BitWriter w;
  w.once_only();
  w.once_only();
  w.token(0, 3);
  w.once_only();
  TokenReader reader = primed_reader(w);
  reader.onceOnlyCounter = 40;
  const WordToken first = reader.read_token();
  const WordToken second = reader.read_token();
  EXPECT_EQ(first.wordClass, 6);
  EXPECT_EQ(first.value, 40);
  EXPECT_EQ(second.wordClass, 6);
  EXPECT_EQ(second.value, 41);
  EXPECT_EQ(reader.onceOnlyCounter, 42);

  reader.seek_section(SectionSeekRecord{1, 6, 7});  // bit 10: the class 0 token
  EXPECT_EQ(reader.read_token().value, 3);
  // Because of the seek, this once-only code gives 7 rather than 42.
  const WordToken third = reader.read_token();
  EXPECT_EQ(third.wordClass, 6);
  EXPECT_EQ(third.value, 7);
}

TEST(TokenReader, SeekSectionPrimesTheWordAndBitCountOfItsRecord) {
  struct Case {
    std::uint32_t bytePosition;
    std::uint8_t bitsLeft;
    std::uint32_t nextWord;
    int unreadBits;
  };
  // Each case gives byte position and bits left, then the expected next word and unread count. {5,
  // 3} is bit 40 + 5 = 45, which is 13 bits into word 1, so nextWord is 2 and 19 bits are unread.
  // {7, 1} leaves only the last bit of word 1.
  const Case cases[] = {{4, 8, 2, 32}, {7, 1, 2, 1}, {0, 8, 1, 32}, {5, 3, 2, 19}, {2, 8, 1, 16}};
  std::vector<std::uint32_t> words = {0x11111111, 0x89ABCDEF, 0x22222222};
  for (const Case& c : cases) {
    TokenReader reader;
    reader.attach(words.data(), 3);
    reader.seek_section(SectionSeekRecord{c.bytePosition, c.bitsLeft, 5});
    EXPECT_EQ(reader.nextWord, c.nextWord) << c.bytePosition;
    EXPECT_EQ(reader.unreadBits, c.unreadBits) << c.bytePosition;
    // The unread bits sit at the top of the buffer; in the {5, 3} case that is word 1 shifted left
    // by 13.
    EXPECT_EQ(reader.bitBuffer, words[c.nextWord - 1] << (32 - c.unreadBits)) << c.bytePosition;
    // The counter comes from the record even though no token has been read.
    EXPECT_EQ(reader.onceOnlyCounter, 5);
  }
}

TEST(TokenReader, ScanToClassCountsEveryTokenAndLeavesTheOnceOnlyCounterBehind) {
  BitWriter w;
  w.token(2, 5);
  w.once_only();
  w.token(4, 300);
  w.token(1, 9);
  w.once_only();
  TokenReader reader = primed_reader(w);
  std::uint32_t count = 100;
  // Every token the scan reads is added to count, the found one included, so four tokens take it
  // from 100 to 104.
  const WordToken found = reader.scan_to_class(1, count);
  EXPECT_EQ(found.wordClass, 1);
  EXPECT_EQ(found.value, 9);
  EXPECT_EQ(count, 104u);
  EXPECT_EQ(reader.onceOnlyCounter, 0);  // the skipped once-only code did not count
  // A scan for class 0 stops at a once-only code and returns it as class 6, holding the counter's
  // value.
  const WordToken once = reader.scan_to_class(0, count);
  EXPECT_EQ(once.wordClass, 6);
  EXPECT_EQ(once.value, 0);  // a laid text would have needed 1 here
  EXPECT_EQ(count, 105u);
}

// With fifty class 1 tokens and no class 5, the scan runs off the last word and stops there,
// having counted at least the fifty.
TEST(TokenReader, ScanForAMissingClassStopsAtTheEndOfTheStream) {
  BitWriter w;
  for (int i = 0; i < 50; ++i) w.token(1, 3);
  TokenReader reader = primed_reader(w);
  std::uint32_t count = 0;
  reader.scan_to_class(5, count);
  EXPECT_TRUE(reader.overran());
  EXPECT_GE(count, 50u);
}

// The class 5 token takes 18 bits of the only word. Later reads get zero bits, which decode as
// class 0 value 0. Twenty such reads need 100 bits, far past the stream, so overran is set. A scan
// that finds nothing sets it too, and a seek clears it again.
TEST(TokenReader, ReadsPastTheEndGiveZeroWordsAndSetOverranUntilTheNextSeek) {
  BitWriter w;
  w.token(5, 4095);
  TokenReader reader = primed_reader(w);
  EXPECT_EQ(reader.read_token().value, 4095);
  EXPECT_FALSE(reader.overran());
  for (int i = 0; i < 20; ++i) {
    const WordToken t = reader.read_token();
    EXPECT_EQ(t.wordClass, 0);
    EXPECT_EQ(t.value, 0);
  }
  EXPECT_TRUE(reader.overran());
  // A seek puts the reader back inside the stream: reading there is sound again.
  reader.seek_section(SectionSeekRecord{0, 8, 0});
  EXPECT_FALSE(reader.overran());
  EXPECT_EQ(reader.read_token().value, 4095);
  EXPECT_FALSE(reader.overran());
  std::uint32_t count = 0;
  reader.scan_to_class(5, count);
  EXPECT_TRUE(reader.overran());
  reader.seek_section(SectionSeekRecord{0, 8, 0});
  EXPECT_EQ(reader.scan_to_class(5, count).value, 4095);
  EXPECT_FALSE(reader.overran());
}

// Six 1 bits are one more than class 5's prefix, so no 0 bit ends the class. The reader marks the
// token malformed and returns class 0 value 0.
TEST(TokenReader, SixOnesPrefixIsMarkedMalformedAndReadsAsClassZero) {
  std::vector<std::uint32_t> words = {0xFFFFFFFF, 0xFFFFFFFF};
  TokenReader reader;
  reader.attach(words.data(), 2);
  reader.prime(32);
  const WordToken t = reader.read_token();
  EXPECT_EQ(t.wordClass, 0);
  EXPECT_EQ(t.value, 0);
  EXPECT_TRUE(reader.malformed());

  // Long prefixes inside a word are consumed too, so a scan still ends.
  std::vector<std::uint32_t> runs = {0xFF00FF00, 0xFF00FF00, 0xFF00FF00};
  reader.attach(runs.data(), 3);
  reader.prime(32);
  std::uint32_t count = 0;
  // Every word holds eight 1 bits then eight 0 bits, twice over. Up to ten scans for class 4 must
  // reach the end, and the count stays below the 96 bits the three words hold.
  for (int scan = 0; scan < 10 && !reader.overran(); ++scan) reader.scan_to_class(4, count);
  EXPECT_TRUE(reader.overran());
  EXPECT_TRUE(reader.malformed());
  EXPECT_LT(count, 96u);
}

// load packs bytes four at a time, first byte lowest, so 78 56 34 12 becomes 0x12345678 and the
// leftover AA BB becomes 0x0000BBAA. A file over RawDataBytes is refused and leaves no words, even
// though the previous load had left two.
TEST(TokenStream, BytesBecomeLittleEndianWordsWithAZeroPaddedTail) {
  const std::uint8_t bytes[] = {0x78, 0x56, 0x34, 0x12, 0xAA, 0xBB};
  TokenStream stream;
  ASSERT_TRUE(stream.load(bytes, sizeof bytes));
  ASSERT_EQ(stream.word_count(), 2u);
  EXPECT_EQ(stream.words()[0], 0x12345678u);
  EXPECT_EQ(stream.words()[1], 0x0000BBAAu);
  std::vector<std::uint8_t> tooBig(RawDataBytes + 1);
  EXPECT_FALSE(stream.load(tooBig.data(), tooBig.size()));
  EXPECT_EQ(stream.word_count(), 0u);
}

// The file may fill the raw data area, two bytes past its last whole word.
TEST(TokenStream, AFileFillingTheRawDataAreaLoadsWholeWithItsHalfWord) {
  std::vector<std::uint8_t> bytes(RawDataBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  // Static storage keeps the stream out of the test function's stack frame.
  static TokenStream stream;
  ASSERT_TRUE(stream.load(bytes.data(), bytes.size()));
  // Adding 3 before dividing counts the partial last word as a whole one.
  ASSERT_EQ(stream.word_count(), (RawDataBytes + 3) / 4);
  const std::size_t last = stream.word_count() - 1;
  EXPECT_EQ(stream.words()[last], static_cast<std::uint32_t>(bytes[4 * last] | bytes[4 * last + 1] << 8));
  EXPECT_EQ(
      stream.words()[last - 1],
      static_cast<std::uint32_t>(bytes[4 * last - 4] | bytes[4 * last - 3] << 8 | bytes[4 * last - 2] << 16 |
                                 static_cast<std::uint32_t>(bytes[4 * last - 1]) << 24));
}

TEST(TokenStream, RandomTokensReadBackFromLoadedFileBytes) {
  std::mt19937 random(7);
  std::vector<Expected> tokens;
  BitWriter w;
  for (int i = 0; i < 20000; ++i) {
    const int c = static_cast<int>(random() % 6);
    // Class 0 stops at 14, because 15 would be read as a once-only code.
    const std::uint32_t limits[] = {15, 32, 128, 256, 512, 4096};
    const auto v = static_cast<int>(random() % limits[c]);
    tokens.push_back({c, v});
    w.token(c, static_cast<std::uint32_t>(v));
  }
  std::vector<std::uint8_t> bytes;
  // Words are split low byte first, the order that load puts back together, so the reader sees the
  // writer's words unchanged.
  for (std::uint32_t word : w.words()) {
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(word >> (8 * k)));
  }
  static TokenStream stream;
  ASSERT_TRUE(stream.load(bytes.data(), bytes.size()));
  TokenReader reader;
  reader.attach(stream.words(), stream.word_count());
  reader.prime(32);
  for (const Expected& t : tokens) {
    const WordToken got = reader.read_token();
    ASSERT_EQ(got.wordClass, t.wordClass);
    ASSERT_EQ(got.value, t.value);
  }
  EXPECT_FALSE(reader.overran());
}

// The fast run reader against the token-at-a-time one: the same tokens, the
// same place afterwards, on random streams (valid, and with bits that make
// prefixes of six 1 bits) from every start, with stops and the stream's end.
TEST(TokenReader, ReadEachReadsAsReadTokenDoes) {
  std::mt19937 random(11);
  for (int trial = 0; trial < 300; ++trial) {
    std::vector<std::uint32_t> words(1 + static_cast<std::size_t>(random() % 24));
    // Every third trial ORs 0xF0F0F0F0 into its words, so each byte starts with four 1 bits and
    // six-1 prefixes become common.
    const bool ones = trial % 3 == 0;
    for (std::uint32_t& word : words) word = static_cast<std::uint32_t>(random()) | (ones ? 0xF0F0F0F0u : 0u);
    TokenReader slow;
    slow.attach(words.data(), static_cast<std::uint32_t>(words.size()));
    // A random prime of 1 ... 32 bits and up to four tokens read beforehand start the comparison
    // at an arbitrary bit.
    slow.prime(1 + static_cast<int>(random() % 32));
    for (int skip = static_cast<int>(random() % 5); skip > 0; --skip) (void)slow.read_token();
    // fast starts from a copy of slow's exact position.
    TokenReader fast = slow;
    const auto count = static_cast<std::uint32_t>(random() % 80);
    const auto stopAfter = static_cast<std::uint32_t>(random() % 100);
    std::uint32_t expectedRead = 0;
    std::vector<WordToken> expected;
    // The reference loop stops after count tokens, after token number stopAfter + 1, or after the
    // token that sets overran. read_each is expected to deliver that same last token and to return
    // the same count.
    while (expectedRead < count) {
      expected.push_back(slow.read_token());
      ++expectedRead;
      if (expectedRead == stopAfter + 1 || slow.overran()) break;
    }
    std::vector<WordToken> got;
    const std::uint32_t read = fast.read_each(count, [&](const WordToken& token) {
      got.push_back(token);
      // Returning false asks read_each to stop after this token, which still counts in its return
      // value.
      return got.size() != stopAfter + 1;
    });
    SCOPED_TRACE(trial);
    ASSERT_EQ(read, expectedRead);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t t = 0; t < got.size(); ++t) {
      EXPECT_EQ(got[t].wordClass, expected[t].wordClass) << t;
      EXPECT_EQ(got[t].value, expected[t].value) << t;
    }
    EXPECT_EQ(fast.overran(), slow.overran());
    EXPECT_EQ(fast.malformed(), slow.malformed());
    // Reading on from where each stopped gives the same again.
    for (int t = 0; t < 6; ++t) {
      const WordToken a = fast.read_token();
      const WordToken b = slow.read_token();
      EXPECT_EQ(a.wordClass, b.wordClass);
      EXPECT_EQ(a.value, b.value);
    }
  }
}

}  // namespace
}  // namespace folian
