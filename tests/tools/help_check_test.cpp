// The help section must fill exactly the 25 rows of the help page at width 80:
// the standard help does, a help of 24 or 26 lines (fixtures) or any other
// count is refused, saying how many lines it takes.
#include "help_check.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "compiler.h"
#include "tool_fixtures.h"

namespace folian::testing {
namespace {

namespace fs = std::filesystem;

// Path of a help text kept among the test fixtures.
fs::path fixture(const char* name) {
  return source_dir() / "tests" / "tools" / "fixtures" / name;
}

std::string lines_of_text(int count) {
  std::string help;
  for (int i = 0; i < count; ++i) help += "Help line " + std::to_string(i + 1) + ".\\\n";
  return help;
}

// Concatenates count copies of text; a count of 0 gives an empty string.
std::string repeated(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += text;
  return out;
}

struct HelpCase {
  const char* name;
  std::string help;
  // The number of lines the help is expected to take, which the refusal message must name.
  int lines;  // at width 80
};

// For WrappedParagraph, 16 * 25 + 1 = 401 words make 25 full lines of 16 words and one word over,
// so 26 lines, which is one line too many.
std::vector<HelpCase> help_cases() {
  return {
      {"Standard", std::string(make::standard_help_text()), 25},
      {"TwentyFourLines", read_text(fixture("help-24-lines.txt")), 24},
      {"TwentySixLines", read_text(fixture("help-26-lines.txt")), 26},
      {"OneLine", "Press any key.\\\n", 1},
      {"TwentyFivePlainLines", lines_of_text(25), 25},
      {"ThreePagesAndABit", lines_of_text(80), 80},
      // One paragraph that the engine wraps: 16 words of four letters a line.
      {"WrappedParagraph", repeated("word ", 16 * 25 + 1), 26},
  };
}

class HelpPage : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpPage, IsLaidAtWidthEightyAndRefusedUnlessItFillsTwentyFiveRows) {
  const HelpCase& c = GetParam();
  make::CompileOptions options;
  options.helpText = c.help;
  const make::CompileResult result = make::compile_source(book_around("Text of the book."), options);
  // Only a help of exactly ScreenRows lines may compile. The literal 25 checked next assumes
  // ScreenRows is 25.
  if (c.lines == ScreenRows) {
    ASSERT_TRUE(result.ok) << result.error;
    std::string error;
    // The compiled help page is measured again, independently of the compile's own check.
    EXPECT_EQ(make::measure_help_page(result.book.dco, result.book.tco, error).lines, 25);
    return;
  }
  ASSERT_FALSE(result.ok);
  // The message names the count with the right noun: 24 gives "takes 24 lines at width 80", and 1
  // gives "takes 1 line".
  EXPECT_NE(result.error.find("the help section takes " + std::to_string(c.lines) +
                              (c.lines == 1 ? " line" : " lines") + " at width 80"),
            std::string::npos)
      << result.error;
}

// Each instance is named after its case, so a failure shows as, for example,
// Helps/HelpPage.TwentySixLines.
INSTANTIATE_TEST_SUITE_P(Helps, HelpPage, ::testing::ValuesIn(help_cases()),
                         [](const auto& param) { return std::string(param.param.name); });

// Both books compile with the standard help, since neither sets a help text.
TEST(HelpPage, TheSampleBookAndAPlainTextPass) {
  const fs::path sample = source_dir() / "books" / "sample" / "book.txt";
  make::CompileOptions options;
  options.baseDir = sample.parent_path();
  const make::CompileResult book = make::compile_source(read_text(sample), options);
  EXPECT_TRUE(book.ok) << book.error;
  std::string text;
  for (int p = 0; p < 40; ++p) text += "Paragraph " + std::to_string(p) + " of a plain text.\n\n";
  const make::CompileResult plain = make::compile_plain(text);
  EXPECT_TRUE(plain.ok) << plain.error;
}

TEST(HelpPage, FolianMakeRefusesAShortHelpWithExitCodeOneAndWritesNothing) {
  if (!fs::exists(folian_make_path())) GTEST_SKIP() << "folian-make not built at " << folian_make_path();
  const fs::path work = fs::temp_directory_path() / "folian-make-test-short-help";
  // The work folder is wiped first, so output left by an earlier run cannot make the empty-folder
  // check fail.
  fs::remove_all(work);
  fs::create_directories(work / "out");
  std::ofstream(work / "book.txt", std::ios::binary) << book_around("Text.");
  // Standard error is redirected to err.txt so its message can be searched afterwards.
  const std::string command = folian_make_path().string() + " " + (work / "book.txt").string() + " -o " +
                              (work / "out").string() + " --help-section " +
                              fixture("help-24-lines.txt").string() + " --text " +
                              (work / "out" / "text.txt").string() + " 2>" + (work / "err.txt").string();
  const int status = std::system(command.c_str());
  // WIFEXITED and WEXITSTATUS are the POSIX macros that decode what std::system returns.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(read_text(work / "err.txt").find("takes 24 lines at width 80"), std::string::npos);
  // Nothing may be written on refusal, not even the --text dump asked for inside out.
  EXPECT_TRUE(fs::is_empty(work / "out"));
  fs::remove_all(work);
}

}  // namespace
}  // namespace folian::testing
