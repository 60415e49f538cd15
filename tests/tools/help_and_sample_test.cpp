// The standard help section fills exactly one help page, and the sample book
// has the shape the reader is built for.
#include <gtest/gtest.h>

#include <algorithm>

#include "book/book_info.h"
#include "book/font_patch.h"
#include "engine_reading.h"
#include "psf_font.h"
#include "tool_fixtures.h"
#include "utf8.h"

namespace folian::testing {
namespace {

// Splits the text into rows at each newline, after decoding UTF-8 to code points, so a row's size
// counts characters and not bytes. Blank rows in the middle are kept, but a final newline adds no
// empty last row: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::u32string> lines_of(const std::string& text) {
  std::vector<std::u32string> lines;
  std::u32string line;
  for (const char32_t c : make::from_utf8_lossy(text)) {
    if (c == U'\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Compiles the sample book's source, passing the book's own folder as the compile's base
// directory.
make::CompileResult compile_sample() {
  const std::filesystem::path path = source_dir() / "books" / "sample" / "book.txt";
  make::CompileOptions options;
  options.baseDir = path.parent_path();
  return make::compile_source(read_text(path), options);
}

TEST(StandardHelp, FillsTwentyFiveRowsOfEightyColumnsAndLeavesRoomForTheVersion) {
  const make::CompileResult result = compile_sample();
  ASSERT_TRUE(result.ok) << result.error;
  // Section 0 alone is the help section, so its rows are the help page.
  const std::vector<std::u32string> rows = lines_of(read_sections(result.book, 0, 0));
  ASSERT_EQ(rows.size(), 25u);
  for (const std::u32string& row : rows) EXPECT_LE(row.size(), 78u) << make::to_utf8(row);
  // The last of the 25 rows is held to 69 characters, nine fewer than the other rows may take.
  EXPECT_LE(rows[24].size(), 69u);
  // The key names are searched for in the UTF-8 bytes, not in the decoded rows.
  const std::string all = read_sections(result.book, 0, 0);
  for (const char* key : {"PgDn", "PgUp", "Home", "End", "Tab", "Space", "F1", "Esc", "where am I"}) {
    EXPECT_NE(all.find(key), std::string::npos) << key;
  }
}

TEST(SampleBook, HasTheChapterTableAndTitlesTheReaderExpects) {
  const make::CompileResult result = compile_sample();
  ASSERT_TRUE(result.ok) << result.error;
  const BookInfo& info = result.book.info;
  // Seventeen ascending section numbers for sixteen chapters, so each neighbouring pair bounds one
  // chapter; a step such as 6 to 8 means a chapter of two sections.
  const std::array<std::uint8_t, 17> table = {1, 2, 3, 4, 5, 6, 8, 10, 12, 13, 15, 17, 20, 22, 24, 26, 27};
  EXPECT_EQ(info.chapterFirstSection, table);
  for (int c = 1; c <= 16; ++c) EXPECT_EQ(chapter_title_slot(info, c), c - 1);
  BookInfo parsed;
  // Round trip: the serialised book info must parse back with the same chapter titles.
  ASSERT_TRUE(parse_book_info(result.book.bki.data(), result.book.bki.size(), parsed));
  EXPECT_EQ(parsed.chapterTitles, info.chapterTitles);
  EXPECT_EQ(std::string(info.versionText.data(), 10), "1.56 JUL95");
  const std::string copyright(info.copyrightLine.data(), info.copyrightLength);
  EXPECT_EQ(copyright.find("copyright"), 38u);  // columns 44-52 of the reminder
}

TEST(SampleBook, CharactersOutsideCodePage437GetGlyphSlotsWithTheirUnicodeShapes) {
  const make::CompileResult result = compile_sample();
  ASSERT_TRUE(result.ok) << result.error;
  make::PsfFont unicodeFont;
  std::string error;
  ASSERT_TRUE(make::read_psf_font(make::UnicodeFontPath, unicodeFont, error)) << error;
  Font font{};
  // The font record's length is a little-endian 16-bit value in the first two bytes, and the
  // record follows from byte 2. For example, bytes 0x00 0x10 give 4096.
  const std::size_t recordLength = result.book.dco[0] | (result.book.dco[1] << 8);
  // Decoding must fill every glyph slot, so the byte count returned is the slot count times the
  // glyph size.
  EXPECT_EQ(decode_font_patch(result.book.dco.data() + 2, recordLength, font), GlyphSlotCount * GlyphBytes);
  int slots = 0;
  // Only codes that are glyph slots and that map to one of the four test scalars are compared;
  // every other code is skipped.
  for (std::size_t code = 0; code < 256; ++code) {
    const char32_t scalar = result.book.info.unicodeMap[code];
    if (std::find(GlyphSlotCodes.begin(), GlyphSlotCodes.end(), code) == GlyphSlotCodes.end()) continue;
    if (scalar != U'\u00F8' && scalar != U'\u0153' && scalar != U'\u0101' && scalar != U'\u201C') continue;
    const make::Glyph* expected = unicodeFont.glyph_for(scalar);
    ASSERT_NE(expected, nullptr);
    // The glyph for a code starts at code * 16 in the decoded font.
    EXPECT_TRUE(std::equal(expected->begin(), expected->end(), font.begin() + code * 16)) << std::hex << code;
    ++slots;
  }
  EXPECT_EQ(slots, 4);  // ø, œ, ā and the opening quote
  const std::string text = read_sections(result.book, 1, 26);
  for (const char* word : {"Søren", "Cœur-de-Lion", "Māori", "Núñez", "Müller", "José", "Æsir"}) {
    EXPECT_NE(text.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace folian::testing
