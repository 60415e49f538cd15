// Bad input: folian-make says what is wrong, exits with 1 and leaves nothing
// in the output directory.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tool_fixtures.h"

namespace folian::testing {
namespace {

namespace fs = std::filesystem;

// One refusal case: `plain` means `source` is a corpus file name, passed with --plain, rather than
// book text written to disk.
struct BadBook {
  const char* name;
  std::string source;  // a book source, or a corpus file name with `plain`
  bool plain;
  const char* message;  // part of the complaint
};

// The field tests use this to build values of a given length, and the expected message quotes that
// length.
std::string long_text(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

// Cuts the fixture at its last "\n# ", which drops the final chapter heading and everything after
// it.
std::string without_last_chapter() {
  std::string book = book_around("Text.");
  return book.substr(0, book.rfind("\n# "));
}

// Adds one more "##" section inside the first chapter's text.
std::string with_extra_section() {
  return book_around("Text.\n\n##\nOne section too many.");
}

std::vector<BadBook> bad_books() {
  return {
      {"TitleTooLong", book_around("Text.", "Title: " + long_text('T', 38) + "\n"), false,
       "the title line has 38"},
      {"AuthorTooLong", book_around("Text.", "Author: " + long_text('A', 19) + "\n"), false,
       "the author line"},
      {"YearsTooLong", book_around("Text.", "Years: 1800-1900-2000\n"), false, "the years line"},
      {"ChapterTitleTooLong", "Title: T\n\n# " + long_text('C', 41) + book_around("Text.").substr(15), false,
       "the chapter title has 41"},
      {"FifteenChapters", without_last_chapter(), false, "15 chapters"},
      {"TwentySevenTextSections", with_extra_section(), false, "28 sections"},
      {"NoteLeftOpen", book_around("A note [^that never ends.\n\nNext paragraph."), false,
       "line 4, column 8: a note left open"},
      {"ControlCharacter", book_around("A sign \u0007 here."), false, "line 4, column 8: the control character"},
      {"BookOverTheLimits", "bovary.txt", true, "over the limit of 8,076"},
  };
}

class CompileErrors : public ::testing::TestWithParam<BadBook> {};

TEST_P(CompileErrors, RefusesWithExitCodeOneAndWritesNothing) {
  const BadBook& bad = GetParam();
  if (!fs::exists(folian_make_path())) GTEST_SKIP() << "folian-make not built at " << folian_make_path();
  // Each case has its own work directory, named after the case, and any leftovers of an earlier
  // run are removed first.
  const fs::path work = fs::temp_directory_path() / ("folian-make-test-" + std::string(bad.name));
  fs::remove_all(work);
  // The output directory exists and is empty before the run, so the emptiness check at the end
  // shows that the tool wrote nothing.
  fs::create_directories(work / "out");
  fs::path input = work / "book.txt";
  if (bad.plain) {
    input = corpus_dir() / bad.source;
    if (!fs::exists(input)) GTEST_SKIP() << "no corpus";
  } else {
    std::ofstream(input, std::ios::binary) << bad.source;
  }
  // Standard error goes to err.txt so the complaint can be searched. The --text file is placed
  // inside out/, so writing it would also fail the emptiness check.
  const std::string command = folian_make_path().string() + (bad.plain ? " --plain " : " ") + input.string() +
                              " -o " + (work / "out").string() + " --text " +
                              (work / "out" / "text.txt").string() + " 2>" + (work / "err.txt").string();
  const int status = std::system(command.c_str());
  // std::system returns a wait status, and WEXITSTATUS means something only after WIFEXITED holds.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string complaint = read_text(work / "err.txt");
  EXPECT_NE(complaint.find(bad.message), std::string::npos) << complaint;
  EXPECT_TRUE(fs::is_empty(work / "out"));
  fs::remove_all(work);
}

// Cases are reported by their `name`, so each name must be a valid test-name identifier.
INSTANTIATE_TEST_SUITE_P(BadInput, CompileErrors, ::testing::ValuesIn(bad_books()),
                         [](const auto& param) { return std::string(param.param.name); });

// Shows that the fixture compiles on its own, so each refusal above comes from the part that case
// changes. An exit status of 0 also means a normal exit with code 0.
TEST(CompileErrors, TheFixtureBookItselfCompiles) {
  const fs::path work = fs::temp_directory_path() / "folian-make-test-good";
  fs::remove_all(work);
  fs::create_directories(work);
  std::ofstream(work / "book.txt", std::ios::binary) << book_around("Text.");
  if (!fs::exists(folian_make_path())) GTEST_SKIP();
  const std::string command = folian_make_path().string() + " " + (work / "book.txt").string() + " -o " +
                              (work / "out").string() + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"FOLIAN.DCO", "FOLIAN.TCO", "FOLIAN.BKI"})
    EXPECT_TRUE(fs::exists(work / "out" / name));
  fs::remove_all(work);
}

}  // namespace
}  // namespace folian::testing
