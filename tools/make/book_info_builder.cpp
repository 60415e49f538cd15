// FOLIAN.BKI: the title-screen lines (centred in their fields), the version
// text, the reminder's copyright line, the chapter tables and titles, and the
// character map, all in the book's own character codes.
#include <algorithm>

#include "compile_steps.h"
#include "folian_limits.h"

namespace folian::make {

namespace {

// Each scalar becomes exactly one byte through map.code, so the output is as long as the input.
// That is why widths checked on the u32string source still hold here.
std::string to_codes(const CharacterMap& map, const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) out.push_back(static_cast<char>(map.code(c)));
  return out;
}

// The field is blanked and the text is placed with (N - n) / 2 spaces before it; anything past N
// is cut off. Example: 10 codes in a 40-byte field start at byte 15.
template <std::size_t N>
void put_centred(std::array<char, N>& field, const std::string& text) {
  field.fill(' ');
  const std::size_t n = std::min(N, text.size());
  std::copy_n(text.begin(), n, field.begin() + static_cast<std::ptrdiff_t>((N - n) / 2));
}

}  // namespace

bool make_book_info(const BookSource& book, const CharacterMap& map, BookInfo& info,
                    std::vector<std::uint8_t>& bytes, std::string& error) {
  info = default_book_info();
  put_centred(info.titleLine, to_codes(map, book.title));
  put_centred(info.authorLine, to_codes(map, book.author));
  put_centred(info.yearsLine, to_codes(map, book.years));
  // An empty version leaves the version text from default_book_info untouched.
  if (!book.version.empty()) {
    info.versionText.fill(' ');
    const std::string v = to_codes(map, book.version);
    std::copy(v.begin(), v.end(), info.versionText.begin());
  }
  const std::string copyright = to_codes(map, book.copyright);
  info.copyrightLine.fill(' ');
  std::copy(copyright.begin(), copyright.end(), info.copyrightLine.begin());
  // The length is stored separately because the field is padded with spaces.
  info.copyrightLength = static_cast<std::uint8_t>(copyright.size());
  for (std::size_t c = 0; c < ChapterCount; ++c) {
    info.chapterFirstSection[c] = static_cast<std::uint8_t>(book.chapters[c].firstSection);
  }
  // The entry after the last chapter holds SectionCount, so chapter c runs from entry c up to
  // entry c + 1.
  info.chapterFirstSection[ChapterCount] = SectionCount;
  info.chapterTitleIndex.fill(ChapterTitleIndexEnd);
  std::size_t slot = 0;
  for (auto& title : info.chapterTitles) title.fill(' ');
  // Untitled chapters take no slot. Titled chapters fill the slots in order, and each index entry
  // holds the chapter number plus one. Unused index entries keep ChapterTitleIndexEnd. Each title
  // is closed by ChapterTitleEnd, so a slot must be longer than its title.
  for (std::size_t c = 0; c < ChapterCount; ++c) {
    if (book.chapters[c].title.empty()) continue;
    info.chapterTitleIndex[slot] = static_cast<std::uint8_t>(c + 1);
    const std::string t = to_codes(map, book.chapters[c].title);
    std::copy(t.begin(), t.end(), info.chapterTitles[slot].begin());
    info.chapterTitles[slot][t.size()] = ChapterTitleEnd;
    ++slot;
  }
  for (std::size_t i = 0; i < 256; ++i) info.unicodeMap[i] = map.scalarOf[i];
  bytes.assign(BookInfoFileBytes, 0);
  // A return of 0 means the info could not be written. Otherwise the buffer is cut to the bytes
  // actually written.
  const std::size_t written = write_book_info(info, bytes.data(), bytes.size());
  if (written == 0) {
    error = "the book's built-in data breaks its own rules";
    return false;
  }
  bytes.resize(written);
  return true;
}

}  // namespace folian::make
