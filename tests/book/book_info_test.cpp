/*
 * Checks the book-info file format through its writer and parser. The checks cover the default
 * record, a round trip with custom chapter titles and a top-of-range map entry, and single-byte
 * corruptions that must be refused without touching the record. They also check wrong sizes and a
 * fuzz loop in which any accepted mutation must write back byte for byte. Records are compared by
 * their written bytes (written, same), and titles are read through the slot lookup (title_of).
 */
#include "book/book_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "book/cp437.h"

namespace folian {
namespace {

std::vector<std::uint8_t> written(const BookInfo& info) {
  std::vector<std::uint8_t> bytes(BookInfoFileBytes);
  // A failed write returns 0 and so yields an empty vector.
  bytes.resize(write_book_info(info, bytes.data(), bytes.size()));
  return bytes;
}

bool same(const BookInfo& a, const BookInfo& b) {
  std::vector<std::uint8_t> x = written(a);
  std::vector<std::uint8_t> y = written(b);
  // The empty check keeps two failed writes from counting as equal.
  return !x.empty() && x == y;
}

std::string title_of(const BookInfo& info, int chapter) {
  const int slot = chapter_title_slot(info, chapter);
  // A negative slot means the chapter has no title, which reads as an empty string.
  if (slot < 0) return "";
  return std::string(info.chapterTitles[static_cast<std::size_t>(slot)].data(),
                     chapter_title_length(info, slot));
}

TEST(BookInfo, TheDefaultCarriesTheUsualChapterTableAndCodePage437) {
  const BookInfo info = default_book_info();
  // Seventeen ascending entries ending at 27; the malformed cases below rely on this order.
  const std::uint8_t first[] = {1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 15, 17, 20, 22, 24, 26, 27};
  EXPECT_EQ(0, std::memcmp(info.chapterFirstSection.data(), first, sizeof first));
  EXPECT_EQ(std::string(info.versionText.data(), 10), "1.56 JUL95");
  EXPECT_NE(std::string(info.titleLine.data(), 37).find("Folian"), std::string::npos);
  EXPECT_EQ(std::string(info.copyrightLine.data() + 38, 9), "copyright");
  EXPECT_EQ(title_of(info, 1), "Chapter 1");
  EXPECT_EQ(title_of(info, 16), "Chapter 16");
  EXPECT_EQ(info.unicodeMap, Cp437ToUnicode);
}

TEST(BookInfo, WrittenFilesParseBackToTheSameRecord) {
  BookInfo info = default_book_info();
  info.chapterTitleIndex.fill(0xFF);
  // Slot 0 now titles chapter 3 and slot 1 titles chapter 1; chapter 2 has no slot.
  info.chapterTitleIndex[0] = 3;
  info.chapterTitleIndex[1] = 1;
  std::memcpy(info.chapterTitles[0].data(), "The Third One$", 14);
  // Forty characters plus the end marker fill a 41-byte slot, and the marker is not part of the
  // returned title.
  std::memcpy(info.chapterTitles[1].data(), "0123456789012345678901234567890123456789$", 41);
  // The highest scalar value must survive the round trip, so that value itself is accepted.
  info.unicodeMap[0x81] = 0x10FFFF;
  const std::vector<std::uint8_t> bytes = written(info);
  ASSERT_EQ(bytes.size(), BookInfoFileBytes);
  EXPECT_EQ(0, std::memcmp(bytes.data(), "FOLIANBK\x01\x00", 10));
  BookInfo back{};
  ASSERT_TRUE(parse_book_info(bytes.data(), bytes.size(), back));
  EXPECT_TRUE(same(info, back));
  EXPECT_EQ(title_of(back, 3), "The Third One");
  EXPECT_EQ(title_of(back, 1).size(), 40u);
  EXPECT_EQ(title_of(back, 2), "");
  EXPECT_EQ(back.unicodeMap[0x81], 0x10FFFFu);
}

TEST(BookInfo, MalformedFilesAreRefusedAndLeaveTheRecordAlone) {
  const std::vector<std::uint8_t> good = written(default_book_info());
  ASSERT_FALSE(good.empty());
  // Field offsets in a version 1 file.
  constexpr std::size_t copyrightLength = 12 + 37 + 18 + 10 + 10;
  constexpr std::size_t firstSection = copyrightLength + 1 + 74;
  constexpr std::size_t titleIndex = firstSection + 17;
  constexpr std::size_t titles = titleIndex + 17;
  // Titles take 16 slots of 41 bytes, and the map that follows has 4 bytes per entry.
  constexpr std::size_t unicodeMap = titles + 16 * 41;
  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
  };
  const Case cases[] = {
      {"magic", 0, 'X'},
      {"version", 8, 2},
      {"size field", 10, 0},
      {"copyright too long", copyrightLength, 75},
      {"first chapter at section 0", firstSection, 0},
      {"chapter table not ascending", firstSection + 5, 3},
      {"last entry not 27", firstSection + 16, 26},
      {"chapter 0 in the title index", titleIndex + 2, 0},
      {"chapter 17 in the title index", titleIndex + 2, 17},
      {"a chapter titled twice", titleIndex + 2, 1},
      {"no end of the title index", titleIndex + 16, 5},
      {"a title without its end", titles + 41 * 4 + 9, ' '},
      {"surrogate scalar", unicodeMap + 4 * 0x41 + 1, 0xD8},
      {"scalar above the last", unicodeMap + 4 * 0x41 + 2, 0x11},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bytes = good;
    bytes[c.at] = c.value;
    BookInfo info = default_book_info();
    // The '#' fill shows whether a refused parse wrote anything into the record.
    info.titleLine.fill('#');
    EXPECT_FALSE(parse_book_info(bytes.data(), bytes.size(), info)) << c.name;
    EXPECT_EQ(info.titleLine[0], '#') << c.name;
  }
  BookInfo info;
  // Empty, header only and one byte short are all refused.
  for (std::size_t size : {std::size_t{0}, std::size_t{12}, good.size() - 1}) {
    EXPECT_FALSE(parse_book_info(good.data(), size, info)) << size;
  }
  std::vector<std::uint8_t> longer = good;
  longer.push_back(0);
  // One extra byte is refused too, so the size must match exactly.
  EXPECT_FALSE(parse_book_info(longer.data(), longer.size(), info));
  std::vector<std::uint8_t> small(BookInfoFileBytes - 1);
  // The writer returns 0 rather than writing into a buffer that is too small.
  EXPECT_EQ(write_book_info(default_book_info(), small.data(), small.size()), 0u);
}

TEST(BookInfo, RandomBytesNeverParseIntoAnInvalidRecord) {
  const std::vector<std::uint8_t> good = written(default_book_info());
  std::mt19937 random(3);
  for (int round = 0; round < 5'000; ++round) {
    std::vector<std::uint8_t> bytes = good;
    for (int i = 0; i < 3; ++i)
      bytes[12 + random() % (bytes.size() - 12)] = static_cast<std::uint8_t>(random());
    BookInfo info;
    if (parse_book_info(bytes.data(), bytes.size(), info)) {
      // An accepted mutation must write back identically, so the parser accepts only files the
      // writer could produce.
      ASSERT_EQ(written(info), bytes);
    }
  }
}

}  // namespace
}  // namespace folian
