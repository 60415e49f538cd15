// The book's built-in data (FOLIAN.BKI): the title-screen lines, the version
// text, the reminder's copyright line, the chapter tables and titles, and the
// Unicode scalar of each character code for hosts that show Unicode. The
// reader reads it beside the book's files or uses the copy built into it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

inline constexpr std::size_t CopyrightLineCharsMax = 74;  // row 1 from column 6
inline constexpr std::size_t ChapterTitleIndexBytes = ChapterCount + 1;
inline constexpr std::uint8_t ChapterTitleIndexEnd = 0xFF;
inline constexpr char ChapterTitleEnd = '$';
// One title slot: up to 40 characters and the '$' that ends it.
inline constexpr std::size_t ChapterTitleSlotBytes = ChapterTitleCharsMax + 1;

struct BookInfo {
  // Fixed-width lines, padded with spaces, written as they stand.
  std::array<char, TitleLineChars> titleLine{};
  std::array<char, AuthorLineChars> authorLine{};
  std::array<char, YearsLineChars> yearsLine{};
  std::array<char, VersionTextChars> versionText{};
  // Row 1 of the reminder from column 6; "copyright" belongs at columns 44-52.
  std::array<char, CopyrightLineCharsMax> copyrightLine{};
  std::uint8_t copyrightLength = 0;
  // Entry c - 1 is the first section of chapter c; entry 16 is 27.
  std::array<std::uint8_t, ChapterCount + 1> chapterFirstSection{};
  // The chapter numbers that have a title, in title order, ended by 0xFF
  // (unused entries are 0xFF too).
  std::array<std::uint8_t, ChapterTitleIndexBytes> chapterTitleIndex{};
  // Title j (for chapterTitleIndex[j]), ended by '$'; the bytes after the '$'
  // are not part of it.
  std::array<std::array<char, ChapterTitleSlotBytes>, ChapterCount> chapterTitles{};
  // The scalar each character code of the book's font stands for.
  std::array<std::uint32_t, 256> unicodeMap{};
};

// Size of a version 1 file; every field has a fixed place (docs/book-info-format.md).
inline constexpr std::size_t BookInfoFileBytes =
    8 + 2 + 2 + TitleLineChars + AuthorLineChars + YearsLineChars + VersionTextChars + 1 +
    CopyrightLineCharsMax + (ChapterCount + 1) + ChapterTitleIndexBytes +
    ChapterCount * ChapterTitleSlotBytes + 256 * 4;
inline constexpr std::uint16_t BookInfoVersion = 1;
static_assert(BookInfoFileBytes == 1'876);

// Title "Folian", 16 chapters over the usual chapter table, each titled
// "Chapter N", version "1.56 JUL95", and code page 437 as the character map.
BookInfo default_book_info();

// Refuses (false, `info` untouched) a file of another size, magic or version,
// or with a field that breaks its rules.
bool parse_book_info(const std::uint8_t* bytes, std::size_t size, BookInfo& info);
// Writes the file; returns the bytes written, or 0 when `capacity` is too small
// or `info` itself breaks the rules.
std::size_t write_book_info(const BookInfo& info, std::uint8_t* out, std::size_t capacity);

// Position j of `chapter` (1 ... 16) in the title index, or -1 when it has no title.
int chapter_title_slot(const BookInfo& info, int chapter);
// Characters of title slot j before its '$'.
std::size_t chapter_title_length(const BookInfo& info, int slot);

}  // namespace folian
