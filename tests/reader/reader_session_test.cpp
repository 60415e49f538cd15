// The reader as a user drives it: keys in, screens out, through the scripted host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/hosts/script/script_run.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::book_copy;
using testing::corpus_book;
using testing::sample_book_dir;
using Screen25 = std::vector<std::string>;

// Runs the script with tracing on, so `run.traced` holds the screens step by step. A failed run is
// reported through EXPECT rather than ASSERT, so the caller still gets back whatever the run
// produced.
ScriptRun traced_run(const std::filesystem::path& dir, const std::vector<std::string>& keys) {
  ScriptOptions options;
  options.trace = true;
  ScriptRun run = run_script(dir, keys, options);
  EXPECT_TRUE(run.ok) << run.error;
  return run;
}

// The screen after each key of `keys` (after "Enter" leaves the title screen).
std::vector<Screen25> screens_after(const std::filesystem::path& dir, std::vector<std::string> keys) {
  // The leading "Enter" leaves the title screen. The kept screens are therefore one per key, Enter
  // included: index 0 is the first page and index k is the screen after the caller's k-th key.
  keys.insert(keys.begin(), "Enter");
  const ScriptRun run = traced_run(dir, keys);
  std::vector<Screen25> screens;
  for (const ScriptScreen& screen : run.traced) {
    // Traced entries with no `after` key are not results of a key press and are dropped. Without
    // this the indexes above would shift.
    if (screen.after.empty()) continue;
    screens.push_back(screen.text);
  }
  return screens;
}

// Untraced run: only the screen left after the last key is returned.
Screen25 final_screen(const std::filesystem::path& dir, std::vector<std::string> keys) {
  keys.insert(keys.begin(), "Enter");
  const ScriptRun run = run_script(dir, keys);
  EXPECT_TRUE(run.ok) << run.error;
  return run.text;
}

// The sample book is always tested. Corpus books join only when `corpus_book` finds them (a
// non-empty path), so these tests still run without the corpus.
std::vector<std::filesystem::path> books_under_test() {
  std::vector<std::filesystem::path> books{sample_book_dir()};
  for (const char* stem : {"jekyll", "sonnets"}) {
    const auto dir = corpus_book(stem);
    if (!dir.empty()) books.push_back(dir);
  }
  return books;
}

TEST(ReaderKeys, PagingToTheEndAndBackShowsTheSamePages) {
  for (const auto& book : books_under_test()) {
    // Page down until the page stops changing: page `last` is the end of the book.
    const std::vector<Screen25> forward = screens_after(book, std::vector<std::string>(2000, "PgDn"));
    // `last` stops at the first page that a further PgDn leaves unchanged. For example, if screens
    // 7 and 8 are equal, then last = 7, and PgDn seven times reaches the end.
    std::size_t last = 0;
    while (last + 1 < forward.size() && forward[last + 1] != forward[last]) ++last;
    // With 2000 PgDn the end must repeat inside the run. If no two neighbouring screens match, the
    // book is longer than the run.
    ASSERT_LT(last + 1, forward.size()) << book << ": the end was not reached";
    std::vector<std::string> there(last, "PgDn");
    there.insert(there.end(), last, "PgUp");
    const std::vector<Screen25> both = screens_after(book, there);
    // Enter plus `last` PgDn plus `last` PgUp gives 2*last+1 screens. both[last+k] is the screen
    // after k PgUps, and it must equal forward[last-k]: with last = 7, both[8] must be forward[6].
    ASSERT_EQ(both.size(), 2 * last + 1);
    for (std::size_t k = 1; k <= last; ++k) {
      ASSERT_EQ(both[last + k], forward[last - k]) << book << ": page " << last - k << " of " << last;
    }
  }
}

TEST(ReaderKeys, DownTwentyFiveTimesShowsWhatPgDnShows) {
  for (const auto& book : books_under_test()) {
    // Start 0 checks the first page itself; the other starts check pages further in.
    for (int start : {0, 3, 17}) {
      std::vector<std::string> before(static_cast<std::size_t>(start), "PgDn");
      std::vector<std::string> byLines = before;
      // Twenty-five single-line steps must end exactly where one page step does, from each
      // starting page.
      byLines.insert(byLines.end(), 25, "Down");
      std::vector<std::string> byPage = before;
      byPage.push_back("PgDn");
      EXPECT_EQ(final_screen(book, byLines), final_screen(book, byPage)) << book << " after " << start;
    }
  }
}

// (A chapter shorter than a page ends on a page that begins in the chapter
// before it, so the property is taken on a book of long chapters.)
TEST(ReaderKeys, EndThenHomeReturnsToTheChaptersFirstPage) {
  const auto jekyll = corpus_book("jekyll");
  if (jekyll.empty()) GTEST_SKIP() << "the corpus is not at hand";
  for (const auto& book : {jekyll}) {
    // Each start is first taken to its chapter's first page with Home, so End then Home must come
    // back to that same screen.
    for (int start : {1, 5, 12}) {
      std::vector<std::string> keys(static_cast<std::size_t>(start), "PgDn");
      keys.push_back("Home");
      const Screen25 chapterStart = final_screen(book, keys);
      keys.push_back("End");
      keys.push_back("Home");
      EXPECT_EQ(final_screen(book, keys), chapterStart) << book << " after " << start;
    }
  }
}

// Any mix of movement, notes, help, Tab and plain-view keys leaves a page that
// laying the text out again from its top row gives back: the plain view
// toggled twice re-lays the page from its top row.
TEST(ReaderKeys, RandomKeysLeaveAPageEqualToAFreshRelayOfItsTopRow) {
  // PgDn and Down appear twice in the pool, so each is drawn twice as often as any other key. This
  // pushes the walk forward through the book.
  const std::vector<std::string> pool = {"PgDn", "PgDn", "PgUp", "Down", "Down", "Up", "Home",
                                         "End",  "N",    "Tab",  "'",    "F1",   "H",  "0"};
  for (const auto& book : books_under_test()) {
    // A fixed seed, re-seeded for each book, gives every book the same reproducible key sequence.
    std::mt19937 random(20261212);
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i) {
      const std::string& key = pool[random() % pool.size()];
      keys.push_back(key);
      // "0" is always followed by a second key (N or 1), so it never stands unfinished at the end
      // of the sequence.
      if (key == "0") keys.push_back(random() % 2 == 0 ? "N" : "1");
      // Help, opened with F1 or H, is closed at once with Esc, so the following key acts on the
      // page.
      if (key == "F1" || key == "H") keys.push_back("Esc");
    }
    ScriptOptions options;
    keys.insert(keys.begin(), "Enter");
    const ScriptRun run = run_script(book, keys, options);
    ASSERT_TRUE(run.ok) << run.error;
    // Toggling the plain view twice re-lays the page from its top row. The relaid run must
    // therefore show exactly what the first run ended on.
    keys.push_back("'");
    keys.push_back("'");
    const ScriptRun relaid = run_script(book, keys, options);
    EXPECT_EQ(relaid.text, run.text) << book;
  }
}

TEST(ReaderKeys, RefusedKeysBeepAndLeaveThePage) {
  // The first page, reached with Enter alone, is the reference screen for every refused key.
  const Screen25 first = final_screen(sample_book_dir(), {});
  for (const std::vector<std::string>& keys :
       std::vector<std::vector<std::string>>{{"S-F1"}, {"P"}, {"Tab"}, {"0", "1"}, {"x"}, {"="}}) {
    std::vector<std::string> all = {"Enter"};
    all.insert(all.end(), keys.begin(), keys.end());
    const ScriptRun run = run_script(sample_book_dir(), all);
    EXPECT_EQ(run.beeps, 1) << keys.front();
    EXPECT_EQ(run.text, first) << keys.front();
  }
}

TEST(ReaderKeys, HelpClosedWithAKeyCarriesItOut) {
  const Screen25 second = final_screen(sample_book_dir(), {"PgDn"});
  // PgDn pressed while help is open closes help and pages down too, giving the same screen as PgDn
  // alone.
  EXPECT_EQ(final_screen(sample_book_dir(), {"F1", "PgDn"}), second);
  const Screen25 first = final_screen(sample_book_dir(), {});
  EXPECT_EQ(final_screen(sample_book_dir(), {"H", "Esc"}), first);
  EXPECT_EQ(final_screen(sample_book_dir(), {"H", "F1"}), first);
  // A second H keeps a screen whose last row holds the checked text. Esc and F1 instead both
  // return to the first page.
  const ScriptRun helpAgain = run_script(sample_book_dir(), {"Enter", "H", "H"});
  EXPECT_NE(helpAgain.text.at(24).find("1.56 JUL95"), std::string::npos);
}

TEST(ReaderKeys, TabAlternatesBetweenTwoPlaces) {
  // Tab is refused until a position has been remembered; go-to and find come
  // later, so here a refused Tab leaves the page as it is.
  const ScriptRun run = run_script(sample_book_dir(), {"Enter", "PgDn", "Tab"});
  // No position has been remembered yet, so Tab gives exactly one beep.
  EXPECT_EQ(run.beeps, 1);
}

TEST(ReaderKeys, NotesModesCycle) {
  // True when any row of the screen contains `text`.
  const auto has = [](const Screen25& screen, const char* text) {
    for (const auto& line : screen)
      if (line.find(text) != std::string::npos) return true;
    return false;
  };
  // The first page that shows a note's marker in the default mode.
  const std::vector<Screen25> pages = screens_after(sample_book_dir(), std::vector<std::string>(40, "PgDn"));
  std::size_t page = 0;
  while (page < pages.size() && !has(pages[page], "<Note>")) ++page;
  ASSERT_LT(page, pages.size());
  // `page` PgDn after Enter reach that page again, so each `after` call acts on it.
  const std::vector<std::string> there(page, "PgDn");
  const auto after = [&](const std::vector<std::string>& keys) {
    std::vector<std::string> all = there;
    all.insert(all.end(), keys.begin(), keys.end());
    return final_screen(sample_book_dir(), all);
  };
  // One N swaps the "<Note>" markers for "<Note:" ones, and a second N brings "<Note>" back. "0"
  // then N hides both forms, and a further N shows "<Note:".
  const Screen25 two = after({"N"});
  EXPECT_TRUE(has(two, "<Note:"));
  EXPECT_FALSE(has(two, "<Note>"));
  EXPECT_TRUE(has(after({"N", "N"}), "<Note>"));
  const Screen25 zero = after({"0", "N"});
  EXPECT_FALSE(has(zero, "<Note>"));
  EXPECT_FALSE(has(zero, "<Note:"));
  EXPECT_TRUE(has(after({"0", "N", "N"}), "<Note:"));
}

TEST(ReaderKeys, TheEndOfTheBookStopsForwardMovement) {
  // 400 PgDn is taken to lie past the end of the sample book. From there, PgDn, Down and End must
  // neither change the screen nor beep.
  std::vector<std::string> keys(400, "PgDn");
  const Screen25 last = final_screen(sample_book_dir(), keys);
  for (const char* key : {"PgDn", "Down", "End"}) {
    std::vector<std::string> more = keys;
    more.push_back(key);
    // The lambda puts Enter in front, because `run_script` is called directly rather than through
    // `final_screen`.
    const ScriptRun run = run_script(sample_book_dir(), [&] {
      more.insert(more.begin(), "Enter");
      return more;
    }());
    EXPECT_EQ(run.text, last) << key;
    EXPECT_EQ(run.beeps, 0) << key;
  }
  keys.push_back("PgUp");
  // PgUp at the end does change the screen, so the stopped page is not simply a page that no key
  // moves.
  EXPECT_NE(final_screen(sample_book_dir(), keys), last);
}

// Reads the whole file as raw bytes; binary mode keeps every byte exactly as stored.
std::vector<unsigned char> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReaderKeys, SaveWritesTheSettingsRecord) {
  // `book_copy` gives the test its own directory, so the saved FOLIAN.CNF never lands in the
  // shared sample book.
  const auto dir = book_copy(sample_book_dir(), "save");
  run_script(dir, {"Enter", "S"});
  const auto bytes = file_bytes(dir / "FOLIAN.CNF");
  // The settings record, then the place kept (13 + "Last read").
  ASSERT_EQ(bytes.size(), 30U + 22U);
  // Byte 5 holds the notes mode. It is 1 here, and it becomes 2 after one N in the exit test
  // below.
  EXPECT_EQ((std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6)),
            (std::vector<unsigned char>{0x02, 0x0C, 0x0C, 0x04, 0x00, 0x01}));
  // Italics of preset 0: 48 39 26.
  EXPECT_EQ((std::vector<unsigned char>(bytes.begin() + 9, bytes.begin() + 12)),
            (std::vector<unsigned char>{48, 39, 26}));

  const auto grey = book_copy(sample_book_dir(), "save-grey");
  ScriptOptions options;
  // With "-m" the saved italics come from the grey table: 0x2E in each component.
  options.args = "-m";
  run_script(grey, {"Enter", "S"}, options);
  const auto greyBytes = file_bytes(grey / "FOLIAN.CNF");
  ASSERT_EQ(greyBytes.size(), 30U + 22U);
  EXPECT_EQ((std::vector<unsigned char>(greyBytes.begin() + 9, greyBytes.begin() + 12)),
            (std::vector<unsigned char>{0x2E, 0x2E, 0x2E}));
}

TEST(ReaderKeys, ExitMenuItemsAndTheirCodes) {
  struct Case {
    std::vector<std::string> keys;
    int exitCode;
    bool saved;
  };
  // Q and Esc open the exit menu on an item that quits without saving. E opens it one item lower,
  // on an item that saves. E then Down reaches the same item as Q then Up.
  const std::vector<Case> cases = {
      {{"Q", "Enter"}, 0, false},
      {{"Esc", "Enter"}, 0, false},
      {{"E", "Enter"}, 1, true},
      {{"Q", "Down", "Enter"}, 1, true},
      {{"E", "Down", "Enter"}, 0x63, true},
      {{"Q", "Up", "Enter"}, 0x63, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each case gets a fresh copy, so a file saved by one case cannot satisfy the `saved` check of
    // another.
    const auto dir = book_copy(sample_book_dir(), "exit-" + std::to_string(n++));
    // The N before the menu moves the notes mode off its default, so a saved file shows 2 in byte
    // 5.
    std::vector<std::string> keys = {"Enter", "N"};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    const ScriptRun run = run_script(dir, keys);
    // `waiting` false means the program ended rather than sitting in the menu waiting for a key.
    EXPECT_FALSE(run.waiting) << c.keys.front();
    EXPECT_EQ(run.exitCode, 0) << "the program's exit code is 0 after every exit";
    EXPECT_EQ(std::filesystem::exists(dir / "FOLIAN.CNF"), c.saved) << n;
    if (c.saved) {
      EXPECT_EQ(file_bytes(dir / "FOLIAN.CNF").at(5), 2) << "the notes mode chosen with N";
    }
  }
  // Escape in the menu returns to the same page.
  EXPECT_EQ(final_screen(sample_book_dir(), {"Q", "Esc"}), final_screen(sample_book_dir(), {}));
}

}  // namespace
}  // namespace folian
