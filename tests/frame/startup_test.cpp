// Start-up and shutdown, driven through the scripted host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/hosts/script/script_run.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::book_copy;
using testing::sample_book_dir;

// Returns screen row r of the run's text; at() throws on a row past the end, so a short capture
// fails the test instead of reading out of range.
std::string row(const ScriptRun& run, int r) {
  return run.text.at(static_cast<std::size_t>(r));
}

// With no keys scripted the run stops at the title screen still waiting for input; rows 23 and 24
// hold the two prompt lines and row 8 the line containing "by".
TEST(Startup, TitleScreenShowsTheBookAndThePromptLines) {
  const ScriptRun run = run_script(sample_book_dir(), {});
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_TRUE(run.waiting);
  EXPECT_NE(row(run, 8).find("by"), std::string::npos);
  EXPECT_EQ(row(run, 23), "   Press F1 whenever you are not sure how to control this program;");
  EXPECT_EQ(row(run, 24), "   press any other key now to begin reading the book.");
  // The title box: frame 0x50 at row 4, inside 0x26 at row 6.
  EXPECT_EQ(run.attrs.at(4).substr(18 * 2, 2), "50");
  // Each attribute string holds two hex digits per column, so column 18 starts at offset 36 and
  // column 22 at offset 44.
  EXPECT_EQ(run.attrs.at(6).substr(22 * 2, 2), "26");
}

// Each case copies the sample book into its own directory, deletes one file and presses one key.
// The run must then end rather than wait, with exit code 0, exactly one beep and the file's
// message on some row.
TEST(Startup, MissingFilesEndWithTheirMessageAndExitCodeZero) {
  struct Case {
    const char* remove;
    const char* message;
  };
  for (const Case& c : {Case{"FOLIAN.DCO", "Cannot open FOLIAN.DCO - strike any key . . ."},
                        Case{"FOLIAN.TCO", "Cannot open FOLIAN.TCO - strike any key . . ."}}) {
    // Working on a copy leaves the shared sample book whole; the suffix keeps the two cases'
    // copies apart.
    const auto dir = book_copy(sample_book_dir(), std::string("missing-") + c.remove);
    std::filesystem::remove(dir / c.remove);
    const ScriptRun run = run_script(dir, {"x"});
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_FALSE(run.waiting) << c.remove;
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.beeps, 1);
    bool found = false;
    // Every row is scanned, since the test does not fix the row the message appears on.
    for (const auto& line : run.text) found = found || line.find(c.message) != std::string::npos;
    EXPECT_TRUE(found) << c.message;
  }
}

TEST(Startup, DamagedVocabularyIsAReadError) {
  const auto dir = book_copy(sample_book_dir(), "damaged");
  {
    // Keep the font patch, then a class count that is not 7.
    std::fstream file(dir / "FOLIAN.DCO", std::ios::in | std::ios::out | std::ios::binary);
    // The first two bytes are the font patch length, low byte first; the class count begins right
    // after the patch. Example: length bytes 0x10, 0x01 give 272, so the write lands at offset
    // 274.
    unsigned char length[2];
    file.read(reinterpret_cast<char*>(length), 2);
    file.seekp(2 + (length[0] | (length[1] << 8)));
    file.write("\x09\x00", 2);
  }
  const ScriptRun run = run_script(dir, {"x"});
  ASSERT_TRUE(run.ok) << run.error;
  bool found = false;
  for (const auto& line : run.text)
    found = found || line.find("Error reading FOLIAN.DCO") != std::string::npos;
  EXPECT_TRUE(found);
  EXPECT_EQ(run.exitCode, 0);
}

// Covers an unknown switch, the accepted grey spellings, and argument strings that hold no switch
// at all.
TEST(Startup, CommandLineSwitches) {
  ScriptOptions bad;
  bad.args = "/x";
  const ScriptRun badRun = run_script(sample_book_dir(), {"x"}, bad);
  // "Bad argument" is printed on the operating system's screen before the
  // mode is set; start-up then goes on to the title screen.
  ASSERT_TRUE(badRun.ok) << badRun.error;
  EXPECT_EQ(badRun.beeps, 1);
  EXPECT_EQ(row(badRun, 23), "   Press F1 whenever you are not sure how to control this program;");

  // The same bad argument with tracing on, so the screen shown before the mode is set is captured
  // as the first traced screen.
  ScriptOptions traced = bad;
  traced.trace = true;
  const ScriptRun badTrace = run_script(sample_book_dir(), {"x"}, traced);
  ASSERT_FALSE(badTrace.traced.empty());
  EXPECT_EQ(badTrace.traced.front().text.at(0), "Bad argument - strike any key . . .");

  // Each spelling must be taken without a beep: with or without a '/' or '-' prefix, in either
  // case, and after leading blanks.
  for (const char* grey : {"-m", "/G", "M", "  gray", "/mono"}) {
    ScriptOptions options;
    options.args = grey;
    const ScriptRun run = run_script(sample_book_dir(), {}, options);
    ASSERT_TRUE(run.ok) << run.error;
    EXPECT_EQ(run.beeps, 0) << grey;
  }
  // Empty text, blanks only, or a prefix with no letter after it counts as no switch, so there is
  // no beep.
  for (const char* none : {"", "   ", "/", "  -"}) {
    ScriptOptions options;
    options.args = none;
    EXPECT_EQ(run_script(sample_book_dir(), {}, options).beeps, 0) << '"' << none << '"';
  }
}

// With no display the program stops before the title screen, exits with code 1 and leaves the
// message on row 1.
TEST(Startup, NoVgaEndsWithTheSorryLineAndExitCodeOne) {
  ScriptOptions options;
  options.display = DisplayKind::None;
  const ScriptRun run = run_script(sample_book_dir(), {}, options);
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_FALSE(run.waiting);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(row(run, 1), "  Sorry; this program needs a VGA display with a 386, 486, Pentium, or P6.");
}

// Enter leaves the title screen, then Q and Enter quit. The reminder lines sit on rows 3 and 5,
// and attributes are checked at column 26 (offset 52) and column 44 (offset 88).
TEST(Shutdown, QuitShowsTheReminder) {
  const ScriptRun run = run_script(sample_book_dir(), {"Enter", "Q", "Enter"});
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_FALSE(run.waiting);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(row(run, 3), "  If you like the program, please contact the publisher and ask for more books.");
  EXPECT_EQ(row(run, 5), "                          And thanks for your support!");
  EXPECT_EQ(run.attrs.at(5).substr(26 * 2, 2), "0A");
  EXPECT_EQ(run.attrs.at(1).substr(44 * 2, 2), "8E");
}

}  // namespace
}  // namespace folian
