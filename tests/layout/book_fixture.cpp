/*
 * Builds test books in memory and lays them out. build_book pads the sections to the full count,
 * collects every distinct token spelling, sorts the spellings by byte value and encodes them as
 * class-5 vocabulary entries. It then writes each section's tokens into a bit stream as indices
 * into that sorted list, recording each section's seek position and first token number. Reading
 * owns an emulated PC, screen, vocabulary, token reader and layout, all wired to a ScriptPort. The
 * port snapshots the screen as a Page when the layout waits on a full screen or at end of text,
 * then feeds scripted commands until one returns true.
 */
#include "layout/book_fixture.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "book/symbol_alphabet.h"
#include "book/token_fixture.h"
#include "book/vocabulary_fixture.h"

namespace folian::test {

namespace {

using testing::Nibbles;

// Orders spellings by unsigned byte value, so bytes of 0x80 and above sort after ASCII; comparing
// plain char, which may be signed, could put them first.
bool byte_less(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// Bytes outside the symbol alphabet become one-byte fragments.
struct Fragments {
  // Maps each fragment byte to its fragment number, numbered in order of first appearance.
  std::map<std::uint8_t, int> number;
  Nibbles dictionary;

  // Collects each byte that symbol_index_of places outside the alphabet (a negative result), once
  // each. The dictionary is then 256 nibbles, 1 for each fragment number in use and 0 for the
  // rest, followed by each fragment's escape nibble 15 and its byte's high and low nibbles.
  // Example: if 0x3B and then 0x3F were the first two such bytes, the dictionary would begin 1, 1,
  // 0, ... and end 15, 3, 11, 15, 3, 15.
  explicit Fragments(const std::vector<std::string>& words) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& w : words)
      for (char ch : w) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (symbol_index_of(b) < 0 && number.count(b) == 0) {
          number[b] = static_cast<int>(bytes.size());
          bytes.push_back(b);
        }
      }
    // A fragment number has to fit in two nibbles, which allows at most 256 fragments.
    assert(bytes.size() <= 256);
    for (std::size_t i = 0; i < 256; ++i) dictionary.push_back(i < bytes.size() ? 1 : 0);
    for (std::uint8_t b : bytes)
      dictionary.insert(dictionary.end(),
                        {15, static_cast<std::uint8_t>(b >> 4), static_cast<std::uint8_t>(b & 15)});
  }

  // A byte in the alphabet is appended as its symbol. Any other byte becomes the escape nibble 15
  // followed by its fragment number split into two nibbles; fragment 18 becomes 15, 1, 2.
  void append(Nibbles& logical, std::uint8_t b) const {
    const auto found = number.find(b);
    if (found == number.end()) {
      testing::append_symbol(logical, b);
      return;
    }
    logical.insert(logical.end(), {15, static_cast<std::uint8_t>(found->second >> 4),
                                   static_cast<std::uint8_t>(found->second & 15)});
  }
};

// Entries come in sorted order, and a word's first letter is not stored. Instead, a count of '_'
// marks advances a running letter (0 for none, 1 to 26 for a to z) modulo 27. Example: after a
// word starting with 'c' (3), a word starting with 'f' (6) gets 3 marks and stores only its tail.
// A word not starting with a lowercase letter has target 0, so after 'c' it gets (0 - 3 + 27) % 27
// = 24 marks and keeps its whole spelling.
testing::VocabularyFixture encode_class5(const std::vector<std::string>& words) {
  testing::VocabularyFixture f;
  const Fragments fragments(words);
  f.dictionary = fragments.dictionary;
  for (std::size_t c = 0; c < 7; ++c) f.bases[c] = 1;
  f.bases[6] = static_cast<std::uint32_t>(1 + words.size());
  Nibbles logical;
  int letter = 0;
  for (const std::string& word : words) {
    const auto first = static_cast<unsigned char>(word[0]);
    // A leading '_' would be indistinguishable from a mark.
    assert(first != '_');
    const int target = (first >= 'a' && first <= 'z') ? first - 'a' + 1 : 0;
    const int marks = (target - letter + 27) % 27;
    letter = target;
    std::string stored(static_cast<std::size_t>(marks), '_');
    stored += target != 0 ? word.substr(1) : word;
    testing::append_length_code(f.lengths, stored.size());
    for (char ch : stored) fragments.append(logical, static_cast<std::uint8_t>(ch));
  }
  f.entryCount = static_cast<std::uint16_t>(1 + words.size());
  f.spelling = testing::escape(logical);
  return f;
}

}  // namespace

// Pads to SectionCount with filler sections and adds one more token to the last section. Each
// distinct spelling is numbered by its place in byte order, so a token's value is its index in the
// sorted vocabulary.
BookBytes build_book(std::vector<Section> sections) {
  assert(sections.size() <= SectionCount);
  while (sections.size() < SectionCount) sections.push_back({"Section", " ", "filler", ".", "~"});
  sections.back().push_back("\xC4");
  std::vector<std::string> words;
  for (const Section& s : sections)
    for (const std::string& t : s) {
      // The encoder reads word[0], so an empty spelling is not allowed.
      assert(!t.empty());
      words.push_back(t);
    }
  std::sort(words.begin(), words.end(), byte_less);
  // After sorting, unique leaves a spelling that occurs many times as one entry.
  words.erase(std::unique(words.begin(), words.end()), words.end());
  assert(words.size() <= 4096);
  std::map<std::string, std::uint32_t> value;
  for (std::size_t i = 0; i < words.size(); ++i) value[words[i]] = static_cast<std::uint32_t>(i);

  testing::VocabularyFixture f = encode_class5(words);
  testing::BitWriter writer;
  std::uint32_t count = 0;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const std::uint32_t b = writer.position();
    // A seek record holds the byte offset and the number of bits left in that byte. Example: at
    // bit position 13 the section starts in byte 1 with 8 - 5 = 3 bits left.
    f.seek[s] = SectionSeekRecord{b / 8, static_cast<std::uint8_t>(8 - b % 8), 0};
    // starts[s] is the running number of section s's first token, and starts[SectionCount] ends up
    // as the total, so section s holds starts[s + 1] - starts[s] tokens.
    f.starts[s] = count;
    for (const std::string& t : sections[s]) {
      writer.token(5, value[t]);
      ++count;
    }
  }
  f.starts[SectionCount] = count;
  BookBytes book;
  book.vocabulary = f.bytes();
  book.stream = writer.words();
  book.stream.push_back(0);
  return book;
}

// Splits wherever Layout::is_word_character changes between word and non-word. A '|' ends the
// current token without starting one, so "a|b" gives "a" and "b" while "||" adds nothing. Example:
// "go, on" gives "go", ", " and "on".
Section tokens_of(const std::string& text) {
  Section tokens;
  std::string current;
  bool currentIsWord = false;
  for (char ch : text) {
    if (ch == '|') {
      if (!current.empty()) tokens.push_back(current);
      current.clear();
      continue;
    }
    const bool word = Layout::is_word_character(static_cast<std::uint8_t>(ch));
    if (!current.empty() && word != currentIsWord) {
      tokens.push_back(current);
      current.clear();
    }
    currentIsWord = word;
    current.push_back(ch);
  }
  if (!current.empty()) tokens.push_back(current);
  return tokens;
}

// Counts every call and ends the run once awaitLimit is passed, so a layout that never stops
// cannot hang the test. After any snapshot, commands are taken from the script's front: one
// returning false is used up and the next is tried, one returning true resumes the layout, and an
// empty script ends the run.
CommandOutcome ScriptPort::await_command() {
  if (++awaits > awaitLimit) return CommandOutcome::Leave;
  if (layout->current_row() >= ScreenRows || layout->end_of_text()) {
    Page page;
    // Reads the screen as one block from cell (0, 0), row by row with ScreenColumns cells per row.
    const ScreenCell* cells = screen->cell(0, 0);
    for (int r = 0; r < ScreenRows; ++r) {
      std::string row;
      std::vector<std::uint8_t> attrs;
      for (int c = 0; c < ScreenColumns; ++c) {
        row.push_back(static_cast<char>(cells[r * ScreenColumns + c].ch));
        attrs.push_back(cells[r * ScreenColumns + c].attr);
      }
      page.rows.push_back(row);
      page.attrs.push_back(attrs);
    }
    // The page's top is the start of screen row 0 in the layout's row start table.
    page.top = layout->row_starts()[0];
    pages.push_back(page);
  }
  while (!script.empty()) {
    Command command = script.front();
    script.pop_front();
    if (command(*layout)) return CommandOutcome::GoOn;
  }
  return CommandOutcome::Leave;
}

// Members are built in dependency order: the PC before the screen, and the vocabulary loaded and
// the reader primed before the layout is made over them. The load is checked only by assert; the
// void cast keeps builds without asserts free of an unused-variable warning.
Reading::Reading(const BookBytes& book, int left, int right, int notesMode) : bytes(book) {
  pc = std::make_unique<Pc>(host, PcConfig{});
  screen = std::make_unique<Screen>(*pc);
  vocabulary = std::make_unique<Vocabulary>();
  const bool loaded = vocabulary->load(bytes.vocabulary.data(), bytes.vocabulary.size());
  assert(loaded);
  (void)loaded;
  reader.attach(bytes.stream.data(), static_cast<std::uint32_t>(bytes.stream.size()));
  reader.prime(32);
  settings.leftMargin = left;
  settings.rightMargin = right;
  settings.notesMode = static_cast<std::uint8_t>(notesMode);
  layout = std::make_unique<Layout>(*vocabulary, reader, *screen, settings, port);
  // The margins go into the settings and are also applied through apply_margins.
  layout->apply_margins(left, right);
  screen->clear_reading_area(BLANK_CELL);
  // The port gets its layout and screen only once both exist; await_command dereferences both.
  port.layout = layout.get();
  port.screen = screen.get();
}

// Clears the pages of any earlier run and replaces the script, so the result holds only this run's
// pages. The returned reference belongs to the port and changes on the next run.
const std::vector<Page>& Reading::run_from_section(int section, std::vector<Command> commands) {
  port.pages.clear();
  port.script.assign(commands.begin(), commands.end());
  layout->restart_at_section(section);
  layout->set_current_row(0);
  layout->run();
  return port.pages;
}

// Takes the same snapshot as await_command, but on demand and cell by cell, so it works even when
// the layout has not stopped on a full page.
Page Reading::page_now() const {
  Page page;
  for (int r = 0; r < ScreenRows; ++r) {
    std::string row;
    std::vector<std::uint8_t> attrs;
    for (int c = 0; c < ScreenColumns; ++c) {
      const ScreenCell& cell = *screen->cell(r, c);
      row.push_back(static_cast<char>(cell.ch));
      attrs.push_back(cell.attr);
    }
    page.rows.push_back(row);
    page.attrs.push_back(attrs);
  }
  page.top = layout->row_starts()[0];
  return page;
}

// Cuts the row using the layout's current left margin and text width, so a Page must be read with
// the margins it was laid with. Example: with margins 12 and 12 the text is columns 12 through 67.
std::string Reading::row_text(const Page& page, int row) const {
  std::string text = page.rows[static_cast<std::size_t>(row)].substr(
      static_cast<std::size_t>(layout->left_margin()), static_cast<std::size_t>(layout->text_width()));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace folian::test
