/*
 * Reads, checks and writes the fixed-layout book info file, and builds the default info.
 * parse_book_info checks the size, magic, version and declared size, then copies the fixed fields
 * in file order through each_field into a scratch BookInfo and reads 256 little-endian scalars
 * after them. The caller's info is replaced only when valid() accepts the scratch copy.
 * write_book_info walks the same each_field order the other way, so the reader and the writer
 * cannot drift apart, and valid() guards both directions.
 */
#include "book/book_info.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "book/cp437.h"

namespace folian {

namespace {

constexpr char Magic[8] = {'F', 'O', 'L', 'I', 'A', 'N', 'B', 'K'};
constexpr std::size_t CopyrightWordColumn = 38;  // screen column 44, the line starting at column 6
// Strictly rising from 1, as valid() requires of every chapter table.
constexpr std::array<std::uint8_t, ChapterCount + 1> DefaultChapterFirstSection = {
    1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 15, 17, 20, 22, 24, 26, 27};
constexpr std::uint32_t UnicodeScalarMax = 0x10FFFF;

// Centres `text` in a space-filled line, rounding the left gap down: "Folian" (6) in a 40-wide
// line starts at (40 - 6) / 2 = 17. Text longer than the line is cut to its first N characters and
// starts at column 0.
template <std::size_t N>
void put_centred(std::array<char, N>& line, std::string_view text) {
  line.fill(' ');
  const std::size_t length = text.size() < N ? text.size() : N;
  std::memcpy(line.data() + (N - length) / 2, text.data(), length);
}

bool valid_scalar(std::uint32_t scalar) {
  // Surrogates (0xD800-0xDFFF) and values past 0x10FFFF are not Unicode scalars, so a map holding
  // one is refused.
  return scalar <= UnicodeScalarMax && (scalar < 0xD800 || scalar > 0xDFFF);
}

// The number of titles, or -1 when the index breaks its rules: chapter
// numbers 1 ... 16, each once, ended by 0xFF, and only 0xFF after the end.
int title_count(const BookInfo& info) {
  std::array<bool, ChapterCount + 1> seen{};
  // Stays -1 until the first 0xFF is met; an index with no 0xFF at all therefore comes back as -1.
  int count = -1;
  for (std::size_t j = 0; j < ChapterTitleIndexBytes; ++j) {
    const std::uint8_t chapter = info.chapterTitleIndex[j];
    if (count >= 0) {
      if (chapter != ChapterTitleIndexEnd) return -1;
      continue;
    }
    if (chapter == ChapterTitleIndexEnd) {
      // The position of the first 0xFF is the title count: {3, 1, 0xFF, 0xFF, ...} gives 2.
      count = static_cast<int>(j);
    } else if (chapter < 1 || chapter > ChapterCount || seen[chapter]) {
      return -1;
    } else {
      seen[chapter] = true;
    }
  }
  return count;
}

bool valid(const BookInfo& info) {
  if (info.copyrightLength > CopyrightLineCharsMax) return false;
  const auto& first = info.chapterFirstSection;
  // Sections start at 1, and the extra last entry closes the table at SectionCount.
  if (first[0] < 1 || first[ChapterCount] != SectionCount) return false;
  for (std::size_t c = 1; c <= ChapterCount; ++c) {
    if (first[c] <= first[c - 1]) return false;
  }
  const int titles = title_count(info);
  if (titles < 0) return false;
  for (int j = 0; j < titles; ++j) {
    // chapter_title_length gives the full slot size when a slot has no '$', so this refuses an
    // unended title; slots past the count are not checked.
    if (chapter_title_length(info, j) >= ChapterTitleSlotBytes) return false;
  }
  for (std::uint32_t scalar : info.unicodeMap) {
    if (!valid_scalar(scalar)) return false;
  }
  return true;
}

// Copies the fixed fields in file order, one direction or the other.
template <typename Copy>
void each_field(Copy&& copy, BookInfo& info) {
  // unicodeMap is left out because it is stored as four little-endian bytes per entry rather than
  // copied raw.
  copy(info.titleLine.data(), info.titleLine.size());
  copy(info.authorLine.data(), info.authorLine.size());
  copy(info.yearsLine.data(), info.yearsLine.size());
  copy(info.versionText.data(), info.versionText.size());
  copy(&info.copyrightLength, 1);
  copy(info.copyrightLine.data(), info.copyrightLine.size());
  copy(info.chapterFirstSection.data(), info.chapterFirstSection.size());
  copy(info.chapterTitleIndex.data(), info.chapterTitleIndex.size());
  for (auto& title : info.chapterTitles) copy(title.data(), title.size());
}

std::uint16_t u16_at(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

BookInfo default_book_info() {
  BookInfo info;
  put_centred(info.titleLine, "Folian");
  put_centred(info.authorLine, "Anonymous");
  put_centred(info.yearsLine, "1995");
  std::memcpy(info.versionText.data(), "1.56 JUL95", VersionTextChars);
  const std::string_view copyright = "The text of this book is protected by copyright.";
  static_assert(std::string_view("The text of this book is protected by ").size() == CopyrightWordColumn);
  info.copyrightLine.fill(' ');
  std::memcpy(info.copyrightLine.data(), copyright.data(), copyright.size());
  info.copyrightLength = static_cast<std::uint8_t>(copyright.size());
  info.chapterFirstSection = DefaultChapterFirstSection;
  for (std::size_t c = 0; c < ChapterCount; ++c) {
    info.chapterTitleIndex[c] = static_cast<std::uint8_t>(c + 1);
    auto& title = info.chapterTitles[c];
    title.fill(' ');
    // snprintf also puts a zero after the '$'; for c = 0 it writes "Chapter 1$" (10 characters),
    // and title[10] turns that zero back into a space.
    const int length = std::snprintf(title.data(), title.size(), "Chapter %zu$", c + 1);
    title[static_cast<std::size_t>(length)] = ' ';  // no terminating zero in the record
  }
  info.chapterTitleIndex[ChapterCount] = ChapterTitleIndexEnd;
  info.unicodeMap = Cp437ToUnicode;
  return info;
}

int chapter_title_slot(const BookInfo& info, int chapter) {
  for (std::size_t j = 0; j < ChapterTitleIndexBytes; ++j) {
    // Entries after the first 0xFF never match, even if they hold a chapter number.
    if (info.chapterTitleIndex[j] == ChapterTitleIndexEnd) return -1;
    if (info.chapterTitleIndex[j] == chapter) return static_cast<int>(j);
  }
  return -1;
}

std::size_t chapter_title_length(const BookInfo& info, int slot) {
  // An out-of-range slot, including -1 from chapter_title_slot, counts as an empty title.
  if (slot < 0 || static_cast<std::size_t>(slot) >= ChapterCount) return 0;
  const auto& title = info.chapterTitles[static_cast<std::size_t>(slot)];
  const void* end = std::memchr(title.data(), ChapterTitleEnd, title.size());
  return end == nullptr ? ChapterTitleSlotBytes
                        : static_cast<std::size_t>(static_cast<const char*>(end) - title.data());
}

bool parse_book_info(const std::uint8_t* bytes, std::size_t size, BookInfo& info) {
  if (bytes == nullptr || size != BookInfoFileBytes || std::memcmp(bytes, Magic, sizeof Magic) != 0)
    return false;
  // Bytes 8-9 hold the version and bytes 10-11 the file size, both little-endian; the fixed fields
  // start at byte 12.
  if (u16_at(bytes + 8) != BookInfoVersion || u16_at(bytes + 10) != BookInfoFileBytes) return false;
  // Parsing into a scratch copy leaves `info` untouched when valid() refuses the result.
  BookInfo read;
  const std::uint8_t* at = bytes + 12;
  each_field([&at](void* field, std::size_t length) { std::memcpy(field, at, length), at += length; }, read);
  for (std::uint32_t& scalar : read.unicodeMap) {
    scalar = static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
             static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    at += 4;
  }
  if (!valid(read)) return false;
  info = read;
  return true;
}

std::size_t write_book_info(const BookInfo& info, std::uint8_t* out, std::size_t capacity) {
  if (out == nullptr || capacity < BookInfoFileBytes || !valid(info)) return 0;
  std::memcpy(out, Magic, sizeof Magic);
  out[8] = static_cast<std::uint8_t>(BookInfoVersion);
  out[9] = static_cast<std::uint8_t>(BookInfoVersion >> 8);
  out[10] = static_cast<std::uint8_t>(BookInfoFileBytes);
  out[11] = static_cast<std::uint8_t>(BookInfoFileBytes >> 8);
  std::uint8_t* at = out + 12;
  // each_field takes a non-const BookInfo, so it is given a copy; the writing lambda only reads
  // from it.
  BookInfo copy = info;
  each_field([&at](void* field, std::size_t length) { std::memcpy(at, field, length), at += length; }, copy);
  for (std::uint32_t scalar : info.unicodeMap) {
    for (int k = 0; k < 4; ++k) *at++ = static_cast<std::uint8_t>(scalar >> (8 * k));
  }
  // With the layout above this is always BookInfoFileBytes.
  return static_cast<std::size_t>(at - out);
}

}  // namespace folian
