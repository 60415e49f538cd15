// The row-start cache changes where a hidden pass starts, never what a page
// shows: the same commands show the same pages with the cache and without
// it, on generated books, the corpus and books whose first section is huge
// (prose with notes and wide runs, wrapped verse), in every notes mode and at
// several margins; and the whole-book paging properties hold on the huge
// books.
#include "layout/row_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include "compiler.h"
#include "layout/book_fixture.h"
#include "layout/book_generator.h"
#include "layout/huge_section_book.h"
#include "layout/paging_properties.h"

namespace folian::test {
namespace {

// The sanitized build runs about ten times slower: there the huge section is a
// quarter of its size (still many pages of checkpoints); the plain build lays
// it whole.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t HugeTokens = 30'000;
#else
// The sanitized build lays a quarter of the section because it runs about ten times slower.
constexpr std::size_t HugeTokens = 120'000;
#endif

// Each huge book is compiled once per test process and kept in a static map keyed by matter, wide
// runs and size. std::map keeps its nodes in place on insertion, so the references handed out stay
// valid.
const CompiledTestBook& huge_book(HugeMatter matter, bool wideRuns = false, std::size_t tokens = HugeTokens) {
  static std::map<std::tuple<HugeMatter, bool, std::size_t>, CompiledTestBook> books;
  const auto key = std::make_tuple(matter, wideRuns, tokens);
  auto found = books.find(key);
  if (found != books.end()) return found->second;
  // Compiling the huge section source is the costly step that the map avoids repeating.
  const make::CompileResult result = make::compile_source(huge_section_source(matter, tokens, wideRuns));
  EXPECT_TRUE(result.ok) << result.error;
  return books.emplace(key, test_book_of(result.book)).first->second;
}

const CompiledTestBook& corpus_book(const std::string& name) {
  // Corpus books are cached by file name in the same way.
  static std::map<std::string, CompiledTestBook> books;
  auto found = books.find(name);
  if (found != books.end()) return found->second;
  // The file is read whole in binary mode and compiled as plain text.
  std::ifstream file("/work/shared/corpus/" + name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  const make::CompileResult result = make::compile_plain(text.str());
  EXPECT_TRUE(result.ok) << result.error;
  return books.emplace(name, test_book_of(result.book)).first->second;
}

// A random walk that favours the backward moves and reaches deep into long
// sections through End and a find's approach to any token.
std::vector<Command> random_walk(Reading& reading, std::uint32_t seed, int count) {
  std::mt19937 random(seed);
  std::vector<Command> commands;
  // Find targets are drawn from the token after section 1's start up to the start of the last
  // section, inclusive.
  const std::uint32_t first = reading.vocabulary->section_start(1) + 1;
  const std::uint32_t last = reading.vocabulary->section_start(static_cast<int>(SectionCount));
  for (int i = 0; i < count; ++i) {
    // Fourteen kinds: line up has two and page up three, against one each for page down and line
    // down, so the walk leans backward.
    const int kind = static_cast<int>(random() % 14);
    const int left = static_cast<int>(random() % 20), right = static_cast<int>(random() % 20);
    // Every draw happens on every step, so the same seed yields the same walk for the cached and
    // the plain reading.
    const std::uint32_t token = first + static_cast<std::uint32_t>(random() % (last - first + 1));
    // Each command captures its own reading. random_walk is called once per reading, which is why
    // it takes the reading as a parameter.
    commands.push_back([kind, left, right, token, &reading](Layout& layout) {
      switch (kind) {
        case 0:
          return layout.page_down();
        case 1:
          return layout.line_down();
        case 2:
        case 3:
          return layout.line_up();
        case 4:
        case 5:
        case 6:
          return layout.page_up();
        case 7:
          return layout.chapter_end();
        case 8:
          return layout.chapter_start();
        case 9:
          // A find only sets the approach and returns true; no re-lay is requested here.
          layout.set_find_approach(layout.find_approach_for(token));
          return true;
        case 10:
          reading.settings.notesMode = static_cast<std::uint8_t>((reading.settings.notesMode + 1) % 3);
          return layout.relay_at_top();
        case 11: {
          layout.apply_margins(left, right);
          reading.screen->clear_reading_area(BLANK_CELL);
          const TextPosition top = layout.row_starts()[0];
          layout.set_margins_changed((top.flags & LayoutFlags::ContinuationLine) != 0);
          layout.set_margins_changed_in_note((top.style & StyleBits::Notes) != 0);
          return layout.relay_at_top();
        }
        case 12:
          reading.settings.plainCharacters = !reading.settings.plainCharacters;
          return layout.relay_at_top();
        default:
          // Kind 13 resumes at the top instead of re-laying it.
          return layout.resume_at_top();
      }
    });
  }
  return commands;
}

struct Setting {
  int left, right, notesMode;
};

// The two readings differ only in the row cache, and both run the same seeded walk, so any
// difference in a page comes from the cache.
void expect_cache_changes_nothing(const BookBytes& book, const ChapterFirstSection& chapters,
                                  const Setting& setting, std::uint32_t seed, int commands,
                                  const std::string& label) {
  Reading cached(book, setting.left, setting.right, setting.notesMode);
  Reading plain(book, setting.left, setting.right, setting.notesMode);
  plain.layout->set_row_cache_enabled(false);
  // Both readings get the same chapter table through one chained assignment.
  cached.settings.chapterFirstSection = plain.settings.chapterFirstSection = chapters;
  const std::vector<Page> a = cached.run_from_section(1, random_walk(cached, seed, commands));
  const std::vector<Page> b = plain.run_from_section(1, random_walk(plain, seed, commands));
  // A different page count means a command succeeded in one reading and not in the other.
  ASSERT_EQ(a.size(), b.size()) << label;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i] && a[i].top == b[i].top) continue;
    std::string rows;
    for (std::size_t r = 0; r < a[i].rows.size(); ++r) {
      if (a[i].rows[r] != b[i].rows[r] || a[i].attrs[r] != b[i].attrs[r])
        rows += "\n  row " + std::to_string(r) + " cached [" + a[i].rows[r] + "]\n         plain  [" +
                b[i].rows[r] + "]";
    }
    // FAIL stops at the first differing page and prints both top tokens next to the differing
    // rows.
    FAIL() << label << ": page " << i << " of " << a.size() << " differs (top token " << a[i].top.tokenNumber
           << " / " << b[i].top.tokenNumber << ")" << rows;
  }
}

// Six settings; each test picks one as seed modulo six.
const Setting Settings[] = {{12, 12, 1}, {0, 0, 2}, {19, 19, 0}, {3, 17, 2}, {12, 12, 0}, {19, 0, 1}};

TEST(RowCache, TheSameCommandsShowTheSamePagesWithAndWithoutItOnGeneratedBooks) {
  for (std::uint32_t seed = 1; seed <= 12; ++seed) {
    // Seeds 1 to 12 use each setting twice, each time with a different book.
    const Setting& setting = Settings[seed % std::size(Settings)];
    expect_cache_changes_nothing(build_book(generate_book(seed)), LayoutSettings{}.chapterFirstSection,
                                 setting, seed, 80, "generated " + std::to_string(seed));
  }
}

TEST(RowCache, TheSameCommandsShowTheSamePagesWithAndWithoutItOnTheCorpus) {
  std::uint32_t seed = 100;
  for (const char* name : {"jekyll.txt", "sonnets.txt", "opticks.txt"}) {
    const CompiledTestBook& book = corpus_book(name);
    // Seeds 100 to 108, three walks per corpus book, each with its own setting.
    for (int i = 0; i < 3; ++i, ++seed) {
      expect_cache_changes_nothing(book.bytes, book.chapters, Settings[seed % std::size(Settings)], seed, 60,
                                   name);
    }
  }
}

TEST(RowCache, TheSameCommandsShowTheSamePagesWithAndWithoutItInAHugeSection) {
  for (HugeMatter matter : {HugeMatter::Prose, HugeMatter::Verse}) {
    // Only the prose book gets wide runs here.
    const CompiledTestBook& book = huge_book(matter, matter == HugeMatter::Prose);
    // This checks that the compiled book holds nearly all the requested tokens, so the section
    // really is huge.
    ASSERT_GT(book.tokens, HugeTokens - 1'000);
    for (int notesMode = 0; notesMode < 3; ++notesMode) {
      for (const Setting margins : {Setting{12, 12, 0}, Setting{0, 0, 0}, Setting{19, 19, 0}}) {
        const Setting setting{margins.left, margins.right, notesMode};
        // The seed is derived from the notes mode and the left margin, for example notes 1 and
        // margin 12 give 19.
        const auto seed = static_cast<std::uint32_t>(7 * notesMode + margins.left);
        expect_cache_changes_nothing(book.bytes, book.chapters, setting, seed, 24,
                                     (matter == HugeMatter::Prose ? "prose" : "verse") +
                                         std::string(" notes ") + std::to_string(notesMode) + " margin " +
                                         std::to_string(margins.left));
      }
    }
  }
}

// The huge books paged to the end and back, in every notes mode and at several
// margins; without the cache on a quarter of the section, since every page up
// then lays the section up to its page.
TEST(RowCache, PagingForwardAndBackInAHugeSectionShowsTheSamePages) {
  for (HugeMatter matter : {HugeMatter::Prose, HugeMatter::Verse}) {
    // The call asks for no wide runs, so prose here is a different cached book from the one used
    // by the test above.
    const CompiledTestBook& book = huge_book(matter);
    const std::string label = matter == HugeMatter::Prose ? "prose" : "verse";
    for (const Setting& setting : {Setting{12, 12, 1}, Setting{0, 0, 2}, Setting{19, 19, 0}}) {
      Reading reading(book.bytes, setting.left, setting.right, setting.notesMode);
      reading.settings.chapterFirstSection = book.chapters;
      expect_forward_and_back_agree(reading, label + " margin " + std::to_string(setting.left), 20'000);
    }
    const CompiledTestBook& smaller = huge_book(matter, false, 30'000);
    Reading plain(smaller.bytes, 12, 12, 2);
    // Without the cache every page up lays the section up to its page, hence the smaller book.
    plain.layout->set_row_cache_enabled(false);
    plain.settings.chapterFirstSection = smaller.chapters;
    expect_forward_and_back_agree(plain, label + " without the cache", 20'000);
  }
}

TEST(RowCache, TwentyFiveLinesDownEqualOnePageDownInAHugeSection) {
  for (HugeMatter matter : {HugeMatter::Prose, HugeMatter::Verse}) {
    const CompiledTestBook& book = huge_book(matter);
    for (int notesMode = 0; notesMode < 3; ++notesMode) {
      // From the section's last page (End), back a page, then down by lines
      // and by a page.
      auto walk = [](bool byLines) {
        // End, then two page ups, leaves a page whose next page down is still possible.
        std::vector<Command> commands{[](Layout& layout) { return layout.chapter_end(); },
                                      [](Layout& layout) { return layout.page_up(); },
                                      [](Layout& layout) { return layout.page_up(); }};
        if (byLines) {
          for (int i = 0; i < 25; ++i) commands.push_back([](Layout& layout) { return layout.line_down(); });
        } else {
          commands.push_back([](Layout& layout) { return layout.page_down(); });
        }
        return commands;
      };
      Reading lines(book.bytes, 12, 12, notesMode), pages(book.bytes, 12, 12, notesMode);
      lines.settings.chapterFirstSection = pages.settings.chapterFirstSection = book.chapters;
      const Page a = lines.run_from_section(1, walk(true)).back();
      const Page b = pages.run_from_section(1, walk(false)).back();
      EXPECT_TRUE(a == b) << notesMode;
      EXPECT_EQ(a.top, b.top);
    }
  }
}

TEST(RowCache, AnyCommandSequenceInAHugeSectionLeavesAPageEqualToAFreshRelay) {
  for (HugeMatter matter : {HugeMatter::Prose, HugeMatter::Verse}) {
    const CompiledTestBook& book = huge_book(matter);
    // The cache stays on, the default, for these four walks per book.
    for (std::uint32_t seed = 1; seed <= 4; ++seed) expect_relay_agrees(book.bytes, book.chapters, seed);
  }
}

TEST(RowCache, AnyCommandSequenceLeavesAPageEqualToAFreshRelayWithoutIt) {
  for (std::uint32_t seed = 1; seed <= 10; ++seed)
    expect_relay_agrees(build_book(generate_book(seed % 5 + 1)), LayoutSettings{}.chapterFirstSection, seed,
                        false);
}

// The store itself: lookups by token and by line, a key that fills the pool
// alone keeps every other checkpoint at twice the spacing, and a new key takes
// the least recently used key's room.
LineCheckpoint checkpoint_at(std::uint32_t line) {
  LineCheckpoint c{};
  c.line = line;
  c.tokenCounter = 10 * line;
  return c;
}

TEST(RowCache, AKeyThatFillsThePoolKeepsEveryOtherCheckpoint) {
  auto cache = std::make_unique<RowCache>();
  // A new key gets an empty slot whose first due line is one stride.
  const int slot = cache->slot_for(RowCacheKey{1, 12, 56, 1});
  std::uint32_t line = cache->due_line(slot);
  EXPECT_EQ(line, static_cast<std::uint32_t>(RowCacheStrideLines));
  // Appending at each due line fills the pool exactly.
  for (std::size_t i = 0; i < RowCacheCheckpoints; ++i, line = cache->due_line(slot))
    cache->append(slot, checkpoint_at(line));
  EXPECT_EQ(cache->checkpoints(slot), RowCacheCheckpoints);
  EXPECT_EQ(cache->stride(slot), static_cast<std::uint32_t>(RowCacheStrideLines));
  // One more checkpoint overflows the pool: the slot drops every other checkpoint and doubles its
  // spacing.
  cache->append(slot, checkpoint_at(line));
  EXPECT_EQ(cache->checkpoints(slot), RowCacheCheckpoints / 2 + 1);
  EXPECT_EQ(cache->stride(slot), 2u * RowCacheStrideLines);
  const std::uint32_t stride = 2 * RowCacheStrideLines;
  // Every kept line is a multiple of the doubled spacing, in order.
  const LineCheckpoint* c = cache->last_at_or_before_line(slot, 10 * stride + stride - 1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->line, 10 * stride);
  c = cache->last_before_token(slot, 10 * (10 * stride));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->line, 9 * stride);
  // Token 10 × stride is the first kept checkpoint, so nothing lies before it.
  EXPECT_EQ(cache->last_before_token(slot, 10 * stride), nullptr);
  EXPECT_EQ(cache->last_at_or_before_line(slot, stride - 1), nullptr);
  // Any line past the end returns the last appended checkpoint.
  EXPECT_EQ(cache->last_at_or_before_line(slot, 1'000'000)->line, line);
}

TEST(RowCache, ANewKeyTakesTheRoomOfTheLeastRecentlyUsed) {
  auto cache = std::make_unique<RowCache>();
  const int a = cache->slot_for(RowCacheKey{1, 12, 56, 1});
  const int b = cache->slot_for(RowCacheKey{2, 12, 56, 1});
  // Half the pool each: a and b together fill it.
  for (std::uint32_t i = 1; i <= RowCacheCheckpoints / 2; ++i) {
    cache->append(a, checkpoint_at(i));
    cache->append(b, checkpoint_at(i));
  }
  // Finding a marks it as used, which leaves b as the least recently used key.
  EXPECT_EQ(cache->find(RowCacheKey{1, 12, 56, 1}), a);  // b is now the older
  const int c = cache->slot_for(RowCacheKey{3, 12, 56, 1});
  // c's first checkpoint needs room, so b's slot is freed, while a keeps all its checkpoints.
  cache->append(c, checkpoint_at(1));
  EXPECT_EQ(cache->find(RowCacheKey{2, 12, 56, 1}), -1);
  EXPECT_EQ(cache->checkpoints(a), RowCacheCheckpoints / 2);
  EXPECT_EQ(cache->checkpoints(c), 1u);
  for (std::size_t k = 0; k < RowCacheKeys; ++k)
    (void)cache->slot_for(RowCacheKey{static_cast<std::uint8_t>(10 + k), 0, 80, 2});
  EXPECT_EQ(cache->find(RowCacheKey{1, 12, 56, 1}), -1);
}

}  // namespace
}  // namespace folian::test
