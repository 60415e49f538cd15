// Copying text through the scripted host: the first and the final word chosen
// on the page, the destination menu, the file written line for line with the
// page's columns as UTF-8 text with LF line ends, the file-exists menu and its numbering, a stretch
// across a page down, the printer, and the way back to the page of the C key.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export/copy_output.h"
#include "export/file_name_field.h"
#include "reader_script.h"
#include "support/books.h"
#include "ui/scan_codes.h"

namespace folian {
namespace {

using testing::book_copy;
using testing::reading;
using testing::sample_book_dir;
using testing::with;

// Three pages in: prose on every row, left margin 12; row 0 begins with "a".
const std::vector<std::string> ProsePage(3, "PgDn");
// First word: the page's first word; final word: two rows down near the same
// column ("keeper" on row 2); then the file item of the destination menu.
const std::vector<std::string> ThreeLines = {"c", "Enter", "Down", "Down", "Enter"};
const std::vector<std::string> ToFile = {"Down", "Enter"};

std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string rtrim(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The output lines without their LF; every line must end with LF, and no CR
// is left.
std::vector<std::string> lines_of(const std::string& text) {
  EXPECT_EQ(text.find('\r'), std::string::npos) << "a CR in a copy";
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    EXPECT_NE(end, std::string::npos) << "a line without LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The page's rows 0-2, the third cut after "keeper".
std::vector<std::string> three_lines_of(const ScriptRun& page) {
  return {rtrim(page.text[0]), rtrim(page.text[1]), page.text[2].substr(0, 18)};
}

void expect_same_page(const ScriptRun& run, const ScriptRun& page, const std::string& what) {
  EXPECT_EQ(run.text, page.text) << what;
  EXPECT_EQ(run.attrs, page.attrs) << what;
}

TEST(Copy, AFewLinesToAFileKeepThePagesColumnsAndTheReaderComesBack) {
  const auto dir = book_copy(sample_book_dir(), "copy-lines");
  const ScriptRun page = reading(dir, ProsePage);
  const ScriptRun run = reading(dir, with(ProsePage, with(ThreeLines, ToFile)));
  EXPECT_EQ(run.beeps, 0);
  EXPECT_TRUE(run.waiting);
  expect_same_page(run, page, "after the copy");

  const std::string text = file_text(dir / "COPIED.001");
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 3U) << text;
  const std::vector<std::string> want = three_lines_of(page);
  EXPECT_EQ(lines[0], want[0]);
  EXPECT_EQ(lines[1], want[1]);
  // The last line keeps its length as laid: the rest after "keeper" blanked.
  EXPECT_EQ(lines[2].substr(0, 18), want[2]);
  EXPECT_EQ(rtrim(lines[2]), want[2]);
  EXPECT_GT(lines[2].size(), 18U);
  for (const std::string& line : lines) EXPECT_LE(testing::cell_count(line), 80);

  // Tab shows the page of the C key: it is also the previous position.
  const ScriptRun tab = reading(book_copy(sample_book_dir(), "copy-lines-tab"),
                                with(ProsePage, with(ThreeLines, with(ToFile, {"Tab"}))));
  expect_same_page(tab, page, "after Tab");
}

TEST(Copy, OneWordAndAFinalWordBeforeTheFirstGiveOneBlankedLine) {
  const auto dir = book_copy(sample_book_dir(), "copy-one-word");
  const ScriptRun page = reading(dir, ProsePage);
  // "store" (column 14) alone; then "for" chosen first and "a" (before it) as final.
  reading(dir, with(ProsePage, with({"c", "Right", "Enter", "Enter"}, ToFile)));
  reading(dir, with(ProsePage, with({"c", "Right", "Right", "Enter", "Left", "Left", "Enter"},
                                    {"Down", "Enter", "Down", "Down", "Enter"})));
  const std::vector<std::string> one = lines_of(file_text(dir / "COPIED.001"));
  ASSERT_EQ(one.size(), 1U);
  EXPECT_EQ(one[0], std::string(14, ' ') + "store" + std::string(one[0].size() - 19, ' '));
  EXPECT_EQ(one[0].size(), rtrim(page.text[0]).size());
  // Both blankings on the first word's line: nothing but spaces.
  const std::vector<std::string> none = lines_of(file_text(dir / "COPIED.002"));
  ASSERT_EQ(none.size(), 1U);
  EXPECT_EQ(rtrim(none[0]), "");
}

TEST(Copy, TheFileExistsMenuNumbersOnOverwritesAndAppends) {
  const auto dir = book_copy(sample_book_dir(), "copy-exists");
  const ScriptRun page = reading(dir, ProsePage);
  const std::vector<std::string> copy = with(ProsePage, with(ThreeLines, ToFile));
  const ScriptRun menu = reading(dir, copy);  // COPIED.001
  const std::string first = file_text(dir / "COPIED.001");

  const ScriptRun asked = reading(dir, copy);
  EXPECT_NE(asked.text[4].find("Use new file: COPIED            .002"), std::string::npos) << asked.text[4];

  reading(dir, with(copy, {"Down", "Down", "Enter"}));  // the new name
  EXPECT_EQ(file_text(dir / "COPIED.002"), first);
  reading(dir, with(copy, {"Down", "Enter"}));  // append to COPIED.001
  EXPECT_EQ(file_text(dir / "COPIED.001"), first + "───\n" + first);
  const ScriptRun over = reading(dir, with(copy, {"Enter"}));  // overwrite COPIED.001
  EXPECT_EQ(file_text(dir / "COPIED.001"), first);
  expect_same_page(over, page, "after overwriting");

  // With .002 taken as well, the proposal passes over it to .003.
  const ScriptRun third = reading(dir, copy);
  EXPECT_NE(third.text[4].find("COPIED            .003"), std::string::npos) << third.text[4];
}

TEST(Copy, AStretchAcrossAPageDownEndsOnTheNextPageAndComesBack) {
  const auto dir = book_copy(sample_book_dir(), "copy-page-down");
  const ScriptRun page = reading(dir, ProsePage);
  const ScriptRun next = reading(dir, with(ProsePage, {"PgDn"}));
  const ScriptRun run = reading(dir, with(ProsePage, with({"c", "Enter", "PgDn", "Enter"}, ToFile)));
  EXPECT_EQ(run.beeps, 0);
  expect_same_page(run, page, "after the copy");
  const std::vector<std::string> lines = lines_of(file_text(dir / "COPIED.001"));
  ASSERT_EQ(lines.size(), 26U);
  for (int row = 0; row < 25; ++row)
    EXPECT_EQ(rtrim(lines[static_cast<std::size_t>(row)]), rtrim(page.text[static_cast<std::size_t>(row)]))
        << row;
  // The final word: the first word of the next page, on its row 0.
  const std::string& top = next.text[0];
  const std::size_t wordEnd = top.find(' ', 12);
  EXPECT_EQ(rtrim(lines[25]), top.substr(0, wordEnd));

  const ScriptRun tab =
      reading(book_copy(sample_book_dir(), "copy-page-down-tab"),
              with(ProsePage, with({"c", "Enter", "PgDn", "Enter"}, with(ToFile, {"Tab"}))));
  expect_same_page(tab, page, "after Tab");
}

TEST(Copy, AFourthPageDownBeeps) {
  const auto dir = book_copy(sample_book_dir(), "copy-fourth");
  const ScriptRun run = reading(dir, with(ProsePage, {"c", "Enter", "PgDn", "PgDn", "PgDn", "PgDn"}));
  EXPECT_EQ(run.beeps, 1);
}

TEST(Copy, EscapeAtEachStepLeavesThePageAndWritesNothing) {
  const auto dir = book_copy(sample_book_dir(), "copy-escape");
  const ScriptRun page = reading(dir, ProsePage);
  const std::vector<std::vector<std::string>> ways = {
      {"c", "Esc"},
      {"c", "Enter", "Esc"},
      {"c", "Enter", "Down", "Enter", "Esc"},
      {"c", "Enter", "Down", "Enter", "Down", "Esc"},
  };
  for (const auto& keys : ways) {
    const ScriptRun run = reading(dir, with(ProsePage, keys));
    expect_same_page(run, page, keys.back() + " after " + std::to_string(keys.size()) + " keys");
    EXPECT_EQ(run.beeps, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "COPIED.001"));
  }
  reading(dir, with(ProsePage, with(ThreeLines, ToFile)));
  const std::string first = file_text(dir / "COPIED.001");
  const ScriptRun run = reading(dir, with(ProsePage, with(ThreeLines, {"Down", "Enter", "Esc"})));
  expect_same_page(run, page, "Esc in the file-exists menu");
  EXPECT_EQ(file_text(dir / "COPIED.001"), first);
  EXPECT_FALSE(std::filesystem::exists(dir / "COPIED.002"));
}

// A base of blanks (or a folder ending in a backslash) names no file: the
// copy says so instead of making the hidden file ".001".
TEST(Copy, ANameWithoutABaseCannotBeOpened) {
  const auto dir = book_copy(sample_book_dir(), "copy-blank-name");
  const ScriptRun page = reading(dir, ProsePage);
  const auto files = [&dir] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  };
  std::filesystem::create_directory(dir / "DIR");
  const std::vector<std::string> before = files();
  // The base blanked from its first place; a folder and nothing after it.
  const std::vector<std::vector<std::string>> names = {{"Space"}, {"d", "i", "r", "\\", "Space"}};
  for (const auto& typed : names) {
    const std::vector<std::string> copy = with(ProsePage, with(ThreeLines, with({"Down"}, typed)));
    const ScriptRun shown = reading(dir, with(copy, {"Enter"}));
    EXPECT_NE(shown.text[2].find("Cannot open the file; press any key"), std::string::npos) << shown.text[2];
    EXPECT_EQ(shown.beeps, 1);
    const ScriptRun after = reading(dir, with(copy, {"Enter", "x"}));
    expect_same_page(after, page, "after the message");
    EXPECT_EQ(files(), before) << "nothing was created";
    EXPECT_TRUE(std::filesystem::is_empty(dir / "DIR"));
  }
}

// Overwriting a name that is a FIFO with no reader would wait for one for
// ever; the copy says the file cannot be opened instead.
TEST(Copy, OverwritingAFifoNeverWaitsForAReader) {
  const auto dir = book_copy(sample_book_dir(), "copy-fifo");
  ASSERT_EQ(::mkfifo((dir / "COPIED.001").c_str(), 0644), 0);
  const std::vector<std::string> overwrite = with(ProsePage, with(ThreeLines, with(ToFile, {"Enter"})));
  const ScriptRun shown = reading(dir, overwrite);
  EXPECT_NE(shown.text[2].find("Cannot open the file; press any key"), std::string::npos) << shown.text[2];
  EXPECT_EQ(std::filesystem::status(dir / "COPIED.001").type(), std::filesystem::file_type::fifo);
}

TEST(Copy, APrinterThatIsNotWorkingIsAskedAgainUntilEscape) {
  const auto dir = book_copy(sample_book_dir(), "copy-no-printer");
  ::unsetenv("FOLIAN_PRINTER");
  const ScriptRun page = reading(dir, ProsePage);
  // LPT2, as the destination menu steps to it with Right.
  const std::vector<std::string> toLpt2 = with(ProsePage, with(ThreeLines, {"Right", "Enter"}));
  const ScriptRun shown = reading(dir, toLpt2);
  EXPECT_NE(shown.text[2].find("The printer is not working; press ENTER to retry, or ESCAPE to give up"),
            std::string::npos);
  EXPECT_EQ(shown.beeps, 1);
  const ScriptRun retried = reading(dir, with(toLpt2, {"Enter", "x"}));
  EXPECT_EQ(retried.beeps, 3);
  EXPECT_NE(retried.text[2].find("The printer is not working"), std::string::npos);
  const ScriptRun given = reading(dir, with(toLpt2, {"Enter", "Esc"}));
  expect_same_page(given, page, "after giving up");
}

TEST(Copy, APrinterNamedByTheEnvironmentGetsTheSameLinesAsAFile) {
  const auto dir = book_copy(sample_book_dir(), "copy-printer");
  const auto spool = dir / "spool";
  ::setenv("FOLIAN_PRINTER", spool.c_str(), 1);
  const ScriptRun run = reading(dir, with(ProsePage, with(ThreeLines, {"Enter"})));
  ::unsetenv("FOLIAN_PRINTER");
  EXPECT_EQ(run.beeps, 0);
  reading(dir, with(ProsePage, with(ThreeLines, ToFile)));
  EXPECT_EQ(file_text(spool), file_text(dir / "COPIED.001"));
}

// A copy is UTF-8 text as the screen reads: the book's own characters through
// its character map, the dash's two line pieces as box lines, LF at the end.
TEST(Copy, ALineWithTheBooksOwnCharactersIsWrittenAsUtf8) {
  const auto dir = testing::small_book("copy-utf8", "don’t—café\n\nAnd more words after it.");
  const ScriptRun page = reading(dir, {});
  int row = 0;
  while (row < 25 && page.text[static_cast<std::size_t>(row)].find("caf") == std::string::npos) ++row;
  ASSERT_LT(row, 25);
  // The word (spaces bound it) chosen as first and final word.
  std::vector<std::string> keys = {"c"};
  for (int r = 0; r < row; ++r) keys.push_back("Down");
  reading(dir, with(keys, {"Enter", "Enter", "Down", "Enter"}));
  const std::string text = file_text(dir / "COPIED.001");
  const std::vector<std::string> lines = lines_of(text);
  ASSERT_EQ(lines.size(), 1U) << text;
  // The screen's dash is a line piece and its end (shown as an em dash); the
  // copy's translation makes both line pieces.
  const std::string& shown = page.text[static_cast<std::size_t>(row)];
  const std::size_t column = shown.find("don");
  ASSERT_NE(column, std::string::npos);
  EXPECT_EQ(rtrim(lines[0]), std::string(column, ' ') + "don’t──café");
}

// The file name field's editing keys, one case a row: keys typed from place 0
// of "COPIED            .001", the field and the place after them.
TEST(CopyFileName, EditingKeysKeepEachPartCharactersThenSpaces) {
  struct Case {
    std::vector<KeyPress> keys;
    const char* field;
    int place;
    bool beeped;
  };
  const KeyPress left{scan::Left, 0}, right{scan::Right, 0}, end{scan::End, 0}, del{scan::Del, 0};
  const KeyPress bs{scan::Backspace, 8}, space{scan::Space, ' '}, dot{0x34, '.'};
  const auto ch = [](char c) { return KeyPress{0x1E, static_cast<std::uint8_t>(c)}; };
  const std::vector<Case> cases = {
      {{ch('n'), ch('o')}, "NOPIED            .001", 2, false},
      {{dot}, "COPIED            .001", 19, false},
      {{dot, left}, "COPIED            .001", 6, false},
      {{end}, "COPIED            .001", 21, false},
      {{ch('a'), space}, "A                 .001", 19, false},
      {{del}, "OPIED             .001", 0, false},
      {{right, right, bs}, "CPIED             .001", 1, false},
      {{dot, space}, "COPIED            .   ", 19, false},
      {{dot, right, right, right, right}, "COPIED            .001", 21, false},
      {{ch('_')}, "COPIED            .001", 0, true},
      {{ch('c'), ch(':'), ch('\\')}, "C:\\IED            .001", 3, false},
  };
  for (const Case& c : cases) {
    FileNameField field;
    bool beeped = false;
    for (const KeyPress key : c.keys) beeped |= !field.edit(key);
    EXPECT_EQ(std::string(field.places().data(), FileNamePlaces), c.field) << c.field;
    EXPECT_EQ(field.edit_place(), c.place) << c.field;
    EXPECT_EQ(beeped, c.beeped) << c.field;
  }
}

TEST(CopyFileName, NumbersStepThroughDigitsThenLettersAndStopAtZ) {
  FileNameField field;
  field.set_text("COPIED            .008");
  std::string seen;
  while (field.step_number()) seen += field.places()[21];
  EXPECT_EQ(seen, "9ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  std::array<char, FileSystemNameMax> name{};
  field.file_system_name(name);
  EXPECT_STREQ(name.data(), "COPIED.00Z");
  field.set_text("DIR\\NOTES         .   ");
  EXPECT_TRUE(field.file_system_name(name));
  EXPECT_STREQ(name.data(), "DIR/NOTES");
  for (const char* baseless :
       {"                  .001", "DIR\\              .001", "                  .   "}) {
    field.set_text(baseless);
    EXPECT_FALSE(field.file_system_name(name)) << baseless;
    EXPECT_STREQ(name.data(), "") << baseless;
  }
}

TEST(CopyOutput, CharactersAPrinterCannotShowBecomePlainOrAsterisks) {
  EXPECT_EQ(CopyOutput::plain_character(0xA9), 0x22);
  EXPECT_EQ(CopyOutput::plain_character(0xAA), 0x22);
  EXPECT_EQ(CopyOutput::plain_character(0xC5), 0xC4);
  EXPECT_EQ(CopyOutput::plain_character(0xC4), 0xC4);
  EXPECT_EQ(CopyOutput::plain_character(0xA0), 0x2A);
  EXPECT_EQ(CopyOutput::plain_character(0xAB), 0x2A);
  EXPECT_EQ(CopyOutput::plain_character(0x82), 0x82);
  EXPECT_EQ(CopyOutput::plain_character(0x9D), 0x20);
  EXPECT_EQ(CopyOutput::plain_character(0x1F), 0x2A);
}

}  // namespace
}  // namespace folian
