// Continuous reading through the scripted host, in virtual time.
#include <gtest/gtest.h>

#include <optional>

#include "platform/hosts/script/script_run.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::corpus_book;
using testing::sample_book_dir;
using Screen25 = std::vector<std::string>;

std::vector<std::string> with(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

ScriptRun run(const std::filesystem::path& book, const std::vector<std::string>& keys) {
  ScriptRun result = run_script(book, with({"Enter"}, keys));
  EXPECT_TRUE(result.ok) << result.error;
  return result;
}

// The number of Down presses after `before` that show `screen`, if any up to `most`.
std::optional<int> downs_showing(const std::filesystem::path& book, const std::vector<std::string>& before,
                                 const Screen25& screen, int most) {
  std::vector<std::string> keys = before;
  for (int k = 0; k <= most; ++k) {
    if (run(book, keys).text == screen) return k;
    keys.push_back("Down");
  }
  return std::nullopt;
}

TEST(ContinuousReading, StoppingShowsWhatTheSameNumberOfDownPressesShows) {
  const auto jekyll = corpus_book("jekyll");
  for (const auto& book : {sample_book_dir(), jekyll}) {
    if (book.empty()) continue;
    for (const std::vector<std::string>& scroll :
         std::vector<std::vector<std::string>>{{"Space", "wait:40", "Esc"},
                                               {"Space", "+", "+", "wait:60", "Esc"},
                                               {"Space", "-", "wait:90", "Esc"}}) {
      const std::vector<std::string> before = {"PgDn"};
      const ScriptRun scrolled = run(book, with(before, scroll));
      const auto lines = downs_showing(book, before, scrolled.text, 40);
      ASSERT_TRUE(lines.has_value()) << book << " " << scroll[1];
      EXPECT_GT(*lines, 0);
      // The row-start table names the window's rows: paging on and back agrees too.
      std::vector<std::string> downs(static_cast<std::size_t>(*lines), "Down");
      for (const char* next : {"PgDn", "PgUp", "Up"}) {
        EXPECT_EQ(run(book, with(with(before, scroll), {next})).text,
                  run(book, with(with(before, downs), {next})).text)
            << book << " " << scroll[1] << " then " << next;
      }
    }
  }
}

TEST(ContinuousReading, SpaceTwiceAtOncePausesUntilTheNextKey) {
  const ScriptRun paused = run(sample_book_dir(), {"Space", "Space", "wait:200", "Esc"});
  const ScriptRun oneLine = run(sample_book_dir(), {"Down"});
  EXPECT_EQ(paused.text, oneLine.text);
}

TEST(ContinuousReading, AnUnknownKeyBeepsAndScrollingGoesOn) {
  const ScriptRun scrolled = run(sample_book_dir(), {"Space", "x", "wait:40", "Esc"});
  EXPECT_EQ(scrolled.beeps, 1);
  EXPECT_NE(scrolled.text, run(sample_book_dir(), {"Down"}).text);
}

TEST(ContinuousReading, PgDnFinishesTheLineAndPagesOnFromTheWindow) {
  const ScriptRun scrolled = run(sample_book_dir(), {"Space", "wait:20", "PgDn"});
  const auto lines =
      downs_showing(sample_book_dir(), {}, run(sample_book_dir(), {"Space", "wait:20", "Esc"}).text, 10);
  ASSERT_TRUE(lines.has_value());
  std::vector<std::string> downs(static_cast<std::size_t>(*lines), "Down");
  EXPECT_EQ(scrolled.text, run(sample_book_dir(), with(downs, {"PgDn"})).text);
}

TEST(ContinuousReading, TheWindowComesHomeAfterTheLastRowWithoutAJump) {
  // At the fastest speed a line takes two frames: 200 lines in a few seconds.
  const auto jekyll = corpus_book("jekyll");
  if (jekyll.empty()) GTEST_SKIP() << "the corpus is not at hand";
  const ScriptRun scrolled = run(jekyll, {"Space", "+", "+", "+", "+", "wait:120", "Esc"});
  std::vector<std::string> downs;
  for (int k = 0; k < 150; ++k) downs.push_back("Down");
  const auto more = downs_showing(jekyll, downs, scrolled.text, 150);
  ASSERT_TRUE(more.has_value());
  EXPECT_GT(150 + *more, 154) << "the window should have passed row 178";
}

TEST(ContinuousReading, TheEndOfTheBookStopsWithTheLastLineAtTheBottom) {
  // The last line of the text, as paging to the end shows it.
  ScriptOptions traced;
  traced.trace = true;
  const ScriptRun paging =
      run_script(sample_book_dir(), with({"Enter"}, std::vector<std::string>(2000, "PgDn")), traced);
  std::size_t last = 1;
  while (last + 1 < paging.traced.size() && paging.traced[last + 1].text != paging.traced[last].text) ++last;
  std::string lastLine;
  for (const auto& line : paging.traced[last].text)
    if (!line.empty()) lastLine = line;
  // Start three pages before the end, at the fastest speed.
  std::vector<std::string> keys(last - 4, "PgDn");
  keys.insert(keys.end(), {"Space", "+", "+", "+", "+", "wait:2000"});
  const ScriptRun atEnd = run(sample_book_dir(), keys);
  EXPECT_TRUE(atEnd.waiting);
  EXPECT_EQ(atEnd.beeps, 0);
  // The book's last text line is followed by the empty line that the end of
  // the text ends: both at the bottom.
  EXPECT_EQ(atEnd.text.at(23), lastLine);
  EXPECT_TRUE(atEnd.text.at(24).empty());
  // Forward movement does nothing there; Space neither.
  for (const char* key : {"PgDn", "Down", "Space"}) {
    EXPECT_EQ(run(sample_book_dir(), with(keys, {key})).text, atEnd.text) << key;
  }
}

}  // namespace
}  // namespace folian
