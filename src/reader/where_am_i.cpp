#include "reader/where_am_i.h"

#include <cassert>
#include <cstddef>
#include <limits>

#include "ui/scan_codes.h"

namespace folian {

namespace {

constexpr int LineRow = 24;
constexpr int SaveLeft = 2;
constexpr int SaveWidth = 78;
constexpr std::uint8_t LineAttr = 0x53;

constexpr char ChapterWord[] = "Chapter ";
constexpr char Separator[] = "; ";
constexpr char PerCentWords[] = " per cent";

// Writes the characters of a text into the line from `used` on; what would
// not fit is left out.
void append(WhereAmILine& line, const char* text, int length) {
  assert(line.used + length <= WhereAmILineCells);
  if (length > WhereAmILineCells - line.used) length = WhereAmILineCells - line.used;
  Screen::put_text(line.cells.data() + line.used, text, length);
  line.used += length;
}

// A number (a chapter, or a per cent of at most 100) in decimal without
// leading zeros.
void append_number(WhereAmILine& line, int value) {
  assert(value >= 0 && value <= 999);
  if (value < 0) value = 0;
  char digits[std::numeric_limits<int>::digits10 + 1];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n > 0) append(line, &digits[--n], 1);
}

}  // namespace

int per_cent_into_chapter(const ChapterTables& tables, int chapter, std::uint32_t tokenNumber) {
  assert(chapter >= 1 && chapter <= static_cast<int>(ChapterCount));
  const auto index = static_cast<std::size_t>(chapter);
  const std::uint32_t first = tables.vocabulary.section_start(tables.firstSection[index - 1]);
  const std::uint32_t next = tables.vocabulary.section_start(tables.firstSection[index]);
  // A top row still at the end of the help text stands before the chapter.
  if (tokenNumber <= first || next <= first) return 0;
  // The chapter holds the position, so its token number is at most the next
  // chapter's start; only a damaged stream that runs on past the end of the
  // book lays rows beyond it, and those lie at the chapter's end.
  if (tokenNumber >= next) return 100;
  return static_cast<int>((tokenNumber - first) * 100 / (next - first));
}

WhereAmILine where_am_i_line(const BookInfo& info, int chapter, int perCent) {
  WhereAmILine line;
  line.cells.fill(ScreenCell{' ', LineAttr});
  const int slot = chapter_title_slot(info, chapter);
  if (slot >= 0) {
    const std::size_t length = chapter_title_length(info, slot);
    assert(length <= ChapterTitleCharsMax);
    append(line, info.chapterTitles[static_cast<std::size_t>(slot)].data(), static_cast<int>(length));
  } else {
    append(line, ChapterWord, sizeof ChapterWord - 1);
    append_number(line, chapter);
  }
  append(line, Separator, sizeof Separator - 1);
  append_number(line, perCent);
  append(line, PerCentWords, sizeof PerCentWords - 1);
  return line;
}

WhereAmIOutcome where_am_i(Screen& screen, Input& input, const Layout& layout, const ChapterTables& tables) {
  screen.save_area(LineRow, SaveLeft, 1, SaveWidth);
  const TextPosition& top = layout.row_starts()[0];
  const int chapter = chapter_of_position(tables, layout, top);
  const WhereAmILine line =
      where_am_i_line(tables.info, chapter, per_cent_into_chapter(tables, chapter, top.tokenNumber));
  screen.write_row(LineRow, (ScreenColumns - line.used) / 2, line.cells.data(), line.used, line.used);
  const KeyPress key = input.read_key();
  screen.restore_area();
  if (key.scan == scan::Esc) return WhereAmIOutcome{true, key};
  return WhereAmIOutcome{false, key};
}

}  // namespace folian
