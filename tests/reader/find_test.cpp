// Find and find again through the scripted host, on the sample book.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/hosts/script/script_run.h"
#include "support/books.h"

namespace folian {
namespace {

using testing::book_copy;
using testing::sample_book_dir;
using Screen25 = std::vector<std::string>;

const std::string NoFurther = "No further occurrences.";
const std::string NotFound = "Not Found!";

std::vector<std::string> keys_of(std::vector<std::string> keys) {
  keys.insert(keys.begin(), "Enter");  // past the title screen
  return keys;
}

ScriptRun run(const std::vector<std::string>& keys, const std::filesystem::path& book = sample_book_dir()) {
  ScriptRun result = run_script(book, keys_of(keys));
  EXPECT_TRUE(result.ok) << result.error;
  return result;
}

std::vector<std::string> with(std::vector<std::string> keys, const std::vector<std::string>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

bool shows(const Screen25& screen, const std::string& text) {
  return std::any_of(screen.begin(), screen.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A UTF-8 screen line cut into its 80 cells.
std::vector<std::string> cells_of(const std::string& line) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < line.size();) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(line[i]);
    if (lead >= 0xF0) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = 3;
    } else if (lead >= 0xC0) {
      length = 2;
    }
    cells.push_back(line.substr(i, length));
    i += length;
  }
  return cells;
}

// The runs of cells in the highlight attribute 0x53, as text.
std::vector<std::string> highlighted(const ScriptRun& result) {
  std::vector<std::string> spans;
  for (std::size_t row = 0; row < result.attrs.size() && row < result.text.size(); ++row) {
    const std::vector<std::string> cells = cells_of(result.text[row]);
    std::string span;
    for (std::size_t column = 0; column * 2 + 1 < result.attrs[row].size(); ++column) {
      const bool lit = result.attrs[row].compare(column * 2, 2, "53") == 0;
      if (lit && column < cells.size()) span += cells[column];
      if (!lit && !span.empty()) spans.push_back(span), span.clear();
    }
    if (!span.empty()) spans.push_back(span);
  }
  return spans;
}

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool word_highlighted(const ScriptRun& result, const std::string& word) {
  const std::vector<std::string> spans = highlighted(result);
  return std::any_of(spans.begin(), spans.end(),
                     [&](const std::string& s) { return lower(s) == lower(word); });
}

std::string typed(const std::string& word) {
  return "\"" + word + "\"";
}

TEST(Find, ThePromptAndItsWaysOut) {
  const ScriptRun prompt = run({"PgDn", "F"});
  EXPECT_TRUE(prompt.waiting);
  EXPECT_EQ(prompt.text.at(2).find(" ║ Find: "), 0U);
  EXPECT_NE(
      prompt.text.at(3).find("[Type a word to be found, then press ENTER to search from the beginning of"),
      std::string::npos);
  EXPECT_NE(prompt.text.at(4).find("the book, or DOWN ARROW to search forward from the current position.]"),
            std::string::npos);
  // The field: 68 cells from column 9 in the highlight attribute.
  std::string field;
  for (int i = 0; i < 68; ++i) field += "53";
  EXPECT_EQ(prompt.attrs.at(2).substr(2 * 9, 2 * 68), field);
  EXPECT_NE(prompt.attrs.at(2).substr(16, 2), "53");
  EXPECT_NE(prompt.attrs.at(2).substr(154, 2), "53");

  // Escape, or Enter on an empty word, puts the page back untouched.
  const Screen25 page = run({"PgDn"}).text;
  for (const std::vector<std::string>& keys : std::vector<std::vector<std::string>>{
           {"PgDn", "F", "Esc"}, {"PgDn", "F", "Enter"}, {"PgDn", "F", "\"lamp\"", "Esc"}}) {
    const ScriptRun closed = run(keys);
    EXPECT_EQ(closed.text, page) << keys.back();
    EXPECT_EQ(closed.beeps, 0) << keys.back();
  }
}

TEST(Find, AWordIsFoundFromTheStartInAnyCaseAndHighlighted) {
  const ScriptRun found = run({"PgDn", "PgDn", "F", typed("slippery"), "Enter"});
  EXPECT_TRUE(shows(found.text, "slippery"));
  EXPECT_TRUE(word_highlighted(found, "slippery"));
  EXPECT_EQ(found.beeps, 0);
  for (const char* variant : {"Slippery", "SLIPPERY", "sLIPPERY"}) {
    const ScriptRun other = run({"F", typed(variant), "Enter"});
    EXPECT_EQ(other.text, found.text) << variant;
    EXPECT_EQ(other.attrs, found.attrs) << variant;
  }
  // The next prompt offers the word as searched for: lowered.
  const ScriptRun again = run({"F", typed("SLIPPERY"), "Enter", "F"});
  EXPECT_EQ(again.text.at(2).find(" ║ Find: slippery "), 0U);
}

// F and then A until there is nothing more: every page shows the word
// highlighted, the highlight moves on every time, and the occurrences are
// those of the book's text (the "# " lines of its source are chapter titles
// for the go-to menu, not text).
TEST(Find, FindAgainVisitsEveryOccurrenceThenSaysSo) {
  struct Case {
    const char* word;
    int occurrences;
  };
  for (const Case& c : {Case{"outlasted", 1}, Case{"slippery", 2}, Case{"admiralty", 3}, Case{"tides", 13}}) {
    std::vector<std::string> keys = {"F", typed(c.word), "Enter"};
    ScriptRun previous = run(keys);
    int finds = 0;
    while (!shows(previous.text, NoFurther) && finds <= c.occurrences) {
      ++finds;
      EXPECT_TRUE(word_highlighted(previous, c.word)) << c.word << " occurrence " << finds;
      keys.push_back("A");
      const ScriptRun next = run(keys);
      if (!shows(next.text, NoFurther)) {
        EXPECT_NE(next.attrs, previous.attrs) << c.word << " " << finds;
      }
      if (shows(next.text, NoFurther)) {
        EXPECT_EQ(next.beeps, 0) << c.word;
        // The message closed with Esc leaves the page of the last occurrence
        // (laid again, so without its highlight); A again shows the message again.
        EXPECT_EQ(run(with(keys, {"Esc"})).text, previous.text) << c.word;
        EXPECT_TRUE(shows(run(with(keys, {"Esc", "A"})).text, NoFurther)) << c.word;
        EXPECT_FALSE(word_highlighted(run(with(keys, {"Esc"})), c.word)) << c.word;
      }
      previous = next;
    }
    EXPECT_EQ(finds, c.occurrences) << c.word;
  }
}

TEST(Find, NotFoundRestoresThePageAndCarriesOutTheClosingKey) {
  const std::vector<std::string> there = {"PgDn", "PgDn"};
  const Screen25 page = run(there).text;
  const Screen25 next = run(with(there, {"PgDn"})).text;
  // A word of no entry, and a word that occurs on the help page only.
  for (const char* word : {"zzqx", "bookmark"}) {
    const std::vector<std::string> find = with(there, {"F", typed(word), "Enter"});
    const ScriptRun message = run(find);
    EXPECT_TRUE(shows(message.text, NotFound)) << word;
    EXPECT_EQ(message.beeps, 1) << word;
    EXPECT_EQ(run(with(find, {"Esc"})).text, page) << word;
    EXPECT_EQ(run(with(find, {"PgDn"})).text, next) << word;
    // The previous position is the restored page itself.
    EXPECT_EQ(run(with(find, {"Esc", "Tab"})).text, page) << word;
  }
  // A with no search yet: the other message, without a beep.
  const ScriptRun none = run(with(there, {"A"}));
  EXPECT_TRUE(shows(none.text, NoFurther));
  EXPECT_EQ(none.beeps, 0);
  EXPECT_EQ(run(with(there, {"A", "PgDn"})).text, next);
}

TEST(Find, DownSearchesOnFromThePageShown) {
  const std::vector<std::string> first = {"F", typed("slippery"), "Enter"};
  const ScriptRun second = run(with(first, {"A"}));
  // From the first page, Down finds what Enter finds.
  EXPECT_EQ(run({"F", typed("slippery"), "Down"}).attrs, run(first).attrs);
  // With the first occurrence on the page, Down (on the offered word) skips it.
  const ScriptRun down = run(with(first, {"F", "Down"}));
  EXPECT_EQ(down.text, second.text);
  EXPECT_TRUE(word_highlighted(down, "slippery"));
  // From the last occurrence's page nothing further is found.
  const ScriptRun none = run(with(first, {"F", "Down", "F", "Down"}));
  EXPECT_TRUE(shows(none.text, NotFound));
  EXPECT_EQ(run(with(first, {"F", "Down", "F", "Down", "Esc"})).text, second.text);
}

// The rows that hold a highlighted cell.
std::vector<int> highlighted_rows(const ScriptRun& result) {
  std::vector<int> rows;
  for (std::size_t row = 0; row < result.attrs.size(); ++row) {
    for (std::size_t at = 0; at + 1 < result.attrs[row].size(); at += 2) {
      if (result.attrs[row].compare(at, 2, "53") == 0) {
        rows.push_back(static_cast<int>(row));
        break;
      }
    }
  }
  return rows;
}

// The word a screen line begins with, when it is a plain word of letters
// (followed by a space or a stop); empty otherwise.
std::string first_word(const std::string& line) {
  std::size_t begin = line.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  std::size_t end = begin;
  while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end]))) ++end;
  if (end == begin || (end < line.size() && std::string(" ,.;:").find(line[end]) == std::string::npos))
    return {};
  return line.substr(begin, end - begin);
}

// A search that ran to the end of the text (find again past the last
// occurrence, or a word found on the help page only) leaves the next F as
// able as the first one.
TEST(Find, FindStartsAfreshAfterAScanReachedTheEnd) {
  const std::vector<std::string> find = {"F", typed("lighthouse"), "Enter"};
  const ScriptRun fresh = run(find);
  ASSERT_TRUE(word_highlighted(fresh, "lighthouse"));
  for (const std::vector<std::string>& before : std::vector<std::vector<std::string>>{
           {"F", typed("yacht"), "Enter", "A", "A", "Esc"}, {"F", typed("bookmark"), "Enter", "Esc"}}) {
    const ScriptRun after = run(with(before, find));
    EXPECT_EQ(after.text, fresh.text) << before[1];
    EXPECT_EQ(after.attrs, fresh.attrs) << before[1];
    EXPECT_EQ(run(with(before, with(find, {"A"}))).text, run(with(find, {"A"})).text) << before[1];
  }
}

// Down searches from the end of the page shown: a word that begins the next
// page is found there, on the line that begins that page.
TEST(Find, DownFindsTheFirstWordOfTheNextPage) {
  int tried = 0;
  std::vector<std::string> pages;
  for (int page = 1; page <= 12; ++page) {
    pages.push_back("PgDn");
    const ScriptRun next = run(with(pages, {"PgDn"}));
    const std::string word = first_word(next.text.at(0));
    if (word.empty()) continue;
    ++tried;
    const ScriptRun found = run(with(pages, {"F", typed(word), "Down"}));
    EXPECT_FALSE(shows(found.text, NotFound)) << word;
    const std::vector<int> rows = highlighted_rows(found);
    ASSERT_FALSE(rows.empty()) << word;
    EXPECT_EQ(found.text.at(static_cast<std::size_t>(rows.front())), next.text.at(0)) << word;
    EXPECT_TRUE(word_highlighted(found, word)) << word;
  }
  EXPECT_GE(tried, 6);
}

// A word on the first line of the book's text (section 1, whose approach
// starts at its first token) is shown on the first page, highlighted.
TEST(Find, AWordOnTheFirstLineOfTheTextIsShownOnTheFirstPage) {
  const auto dir = testing::small_book(
      "find-first-line",
      "Marigold lanterns swing above quiet harbours while patient keepers polish brass fittings, trimming "
      "wicks beside salt windows each evening.");
  ASSERT_FALSE(dir.empty());
  const ScriptRun first = run({}, dir);
  const std::size_t row = static_cast<std::size_t>(
      std::find_if(first.text.begin(), first.text.end(),
                   [](const std::string& line) { return !first_word(line).empty(); }) -
      first.text.begin());
  ASSERT_LT(row, first.text.size());
  ASSERT_NE(first.text[row].find("Marigold"), std::string::npos);
  for (const char* word : {"marigold", "lanterns", "quiet"}) {
    const ScriptRun found = run({"PgDn", "F", typed(word), "Enter"}, dir);
    EXPECT_EQ(found.text, first.text) << word;
    EXPECT_EQ(highlighted_rows(found), std::vector<int>{static_cast<int>(row)}) << word;
    EXPECT_TRUE(word_highlighted(found, word)) << word;
  }
}

TEST(Find, AWordInAHiddenNoteShowsTheNotesInFull) {
  const auto dir = book_copy(sample_book_dir(), "find-note");
  const ScriptRun found = run({"F", typed("differ"), "Enter", "S"}, dir);
  EXPECT_TRUE(word_highlighted(found, "differ"));
  EXPECT_TRUE(shows(found.text, "<Note: "));
  std::ifstream in(dir / "FOLIAN.CNF", std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_GE(bytes.size(), 6U);
  EXPECT_EQ(bytes[5], 2) << "the notes mode";
  // Tab returns to the page before the find with its notes mode.
  EXPECT_EQ(run({"F", typed("differ"), "Enter", "Tab"}).text, run({}).text);
}

TEST(Find, TabReturnsToThePageBeforeTheFind) {
  const std::vector<std::string> there = {"PgDn", "PgDn", "PgDn"};
  const std::vector<std::string> find = with(there, {"F", typed("tides"), "Enter"});
  const ScriptRun found = run(find);
  EXPECT_EQ(run(with(find, {"Tab"})).text, run(there).text);
  EXPECT_EQ(run(with(find, {"Tab", "Tab"})).text, found.text);
  // Find again remembers its page too.
  EXPECT_EQ(run(with(find, {"A", "Tab"})).text, found.text);
}

// Finds mixed with movement, notes and Tab leave a page that laying the text
// out again from its top row gives back (the plain view toggled twice).
TEST(Find, FindsAmongOtherKeysLeaveAPageEqualToAFreshRelay) {
  const std::vector<std::vector<std::string>> pool = {{"PgDn"},
                                                      {"PgDn"},
                                                      {"PgUp"},
                                                      {"Down"},
                                                      {"Up"},
                                                      {"N"},
                                                      {"Tab"},
                                                      {"A"},
                                                      {"A"},
                                                      {"F", "\"the\"", "Enter"},
                                                      {"F", "\"which\"", "Down"},
                                                      {"F", "\"light\"", "Enter"},
                                                      {"F", "\"zzqx\"", "Enter"},
                                                      {"F", "Down"},
                                                      {"F", "\"differ\"", "Enter"}};
  std::vector<std::filesystem::path> books = {sample_book_dir()};
  if (const auto jekyll = testing::corpus_book("jekyll"); !jekyll.empty()) books.push_back(jekyll);
  for (const auto& book : books) {
    std::mt19937 random(20260301);
    std::vector<std::string> keys;
    for (int i = 0; i < 400; ++i) {
      const auto& step = pool[random() % pool.size()];
      keys.insert(keys.end(), step.begin(), step.end());
    }
    keys.push_back("Down");  // closes a message still shown, as a command of its own
    const ScriptRun result = run(keys, book);
    EXPECT_FALSE(shows(result.text, NotFound) || shows(result.text, NoFurther)) << book;
    EXPECT_EQ(run(with(keys, {"'", "'"}), book).text, result.text) << book;
  }
}

}  // namespace
}  // namespace folian

namespace folian {
namespace {

// Typed text is cut as the compiler cuts the book's, accents are ignored and
// the plain apostrophe stands for ’; the sequence is highlighted where it stands.
TEST(FindTyped, SequencesAccentsAndApostrophesAreFoundAsTheyStand) {
  const auto book = testing::small_book(
      "find-typed",
      "They don\u2019t know it. A well-known man, Ian Murdock, met Fern\u00e1ndez in version 2.0 "
      "today.[^A hidden aside for notes.] More words close the paragraph end\n\n"
      "there begins another paragraph.");
  ASSERT_FALSE(book.empty());
  struct Case {
    const char* typed;
    const char* shown;  // highlighted
  };
  const Case cases[] = {
      {"don't", "don\u2019t"},     {"well-known", "well-known"}, {"Ian Murdock", "Ian Murdock"},
      {"fernandez", "Fern\u00e1ndez"}, {"2.0", "2.0"},           {"murdock, met", "Murdock, met"},
  };
  for (const Case& c : cases) {
    const ScriptRun found = run({"F", typed(c.typed), "Enter"}, book);
    EXPECT_FALSE(shows(found.text, NotFound)) << c.typed;
    EXPECT_TRUE(word_highlighted(found, c.shown)) << c.typed << ": " << ::testing::PrintToString(highlighted(found));
  }
  // Not across a paragraph end, and not where the words stand apart.
  for (const char* missing : {"end there", "ian met", "don't know it today"}) {
    EXPECT_TRUE(shows(run({"F", typed(missing), "Enter"}, book).text, NotFound)) << missing;
  }
  // In a hidden note, as a single word is: the notes are shown in full.
  const ScriptRun inNote = run({"F", typed("hidden aside"), "Enter"}, book);
  EXPECT_TRUE(shows(inNote.text, "<Note: ")) << ::testing::PrintToString(inNote.text);
  EXPECT_TRUE(word_highlighted(inNote, "hidden aside")) << ::testing::PrintToString(highlighted(inNote));
}

}  // namespace
}  // namespace folian
