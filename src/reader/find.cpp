#include "reader/find.h"

#include <cstring>

#include "ui/line_editor.h"
#include "ui/screen.h"

namespace folian {

namespace {

constexpr int PromptTop = 1;
constexpr int PromptLeft = 1;
constexpr int PromptWidth = 78;
constexpr int FieldRow = 2;
constexpr int FieldColumn = 9;
constexpr ScreenCell FieldCell{0x20, 0x53};
constexpr const char* PromptLines[] = {
    "Find:",
    "[Type a word to be found, then press ENTER to search from the beginning of",
    "the book, or DOWN ARROW to search forward from the current position.]",
};

// The one-character word that ends the text.
constexpr std::uint8_t EndOfTextCharacter = 0xC4;

bool is_capital(std::uint8_t c) {
  return c >= 'A' && c <= 'Z';
}
bool is_small(std::uint8_t c) {
  return c >= 'a' && c <= 'z';
}
std::uint8_t other_case(std::uint8_t c) {
  if (is_capital(c)) return static_cast<std::uint8_t>(c + ('a' - 'A'));
  if (is_small(c)) return static_cast<std::uint8_t>(c - ('a' - 'A'));
  return c;
}

}  // namespace

bool Find::ask_word(Screen& screen, Input& input) {
  screen.save_area(PromptTop, PromptLeft, 5, PromptWidth);
  screen.box_top(PromptTop, PromptLeft, PromptWidth);
  for (const char* line : PromptLines)
    screen.box_line(line, static_cast<int>(std::strlen(line)), PromptWidth);
  screen.box_bottom();
  screen.fill_cells(static_cast<std::size_t>(Screen::row_offset(FieldRow) + FieldColumn * 2),
                    SearchWordMax + 1, FieldCell);
  searchFrom_ = TextPosition{};
  EditField field{word_.data(), SearchWordMax, length_, FieldRow, FieldColumn, true};
  const EditOutcome outcome = edit_line(screen, input, field);
  length_ = field.length < 0 ? 0 : (field.length > SearchWordMax ? SearchWordMax : field.length);
  screen.restore_area();
  if (outcome == EditOutcome::Cancelled || length_ == 0) return false;
  if (outcome == EditOutcome::AcceptedByDown) searchFrom_ = layout_.page_end();
  return true;
}

void Find::set_word(const std::uint8_t* text, int length) {
  length_ = length < 0 ? 0 : (length > SearchWordMax ? SearchWordMax : length);
  std::memcpy(word_.data(), text, static_cast<std::size_t>(length_));
  searchFrom_ = TextPosition{};
}

bool Find::search_from_beginning() {
  exhausted_ = false;
  matchCount_ = 0;
  capsRetry_ = false;
  if (!match_word()) return false;
  plan_scan();
  return scan_on(seek(0), 0);
}

bool Find::find_next() {
  if (matchCount_ == 0 || exhausted_) return false;
  // A count equal to a section's start is the last token of the section before.
  return scan_on(seek(layout_.section_of(lastMatch_, 1)), lastMatch_);
}

// Cuts the typed text as the compiler cuts the book's: runs of word
// characters and runs of other characters; spaces alone (between words, or at
// either end) are no tokens.
void Find::cut_typed_text() {
  typed_ = word_;
  // Where the book's ’ is a word character, "don't" is one word in the book.
  const std::uint8_t apostrophe = code_showing(characters_, 0x2019);
  if (apostrophe != 0 && Layout::is_word_character(apostrophe)) {
    for (int i = 0; i < length_; ++i) {
      if (typed_[static_cast<std::size_t>(i)] == 0x27) typed_[static_cast<std::size_t>(i)] = apostrophe;
    }
  }
  partCount_ = 0;
  int i = 0;
  while (i < length_) {
    const bool word = Layout::is_word_character(typed_[static_cast<std::size_t>(i)]);
    bool spacesOnly = true;
    int j = i;
    for (; j < length_ && Layout::is_word_character(typed_[static_cast<std::size_t>(j)]) == word; ++j) {
      if (typed_[static_cast<std::size_t>(j)] != ' ') spacesOnly = false;
    }
    if (word || !spacesOnly) {
      parts_[static_cast<std::size_t>(partCount_++)] = Part{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(j - i)};
    }
    i = j;
  }
  searchLength_ = partCount_ > 0 ? parts_[0].length : 0;
}

// Matches the word in lower case, and when nothing matches, in capitals; a
// word matched in capitals stays in capitals for the next prompt.
bool Find::match_word() {
  fold_ = make_fold_table(characters_);
  for (std::uint8_t& c : word_) {
    if (is_capital(c)) c = other_case(c);
  }
  const std::array<std::uint8_t, SearchWordMax> kept = word_;
  for (;;) {
    cut_typed_text();
    if (partCount_ > 0) match_pass();
    if (matchCount_ > 0) return true;
    if (capsRetry_) {
      word_ = kept;
      return false;
    }
    for (std::uint8_t& c : word_) {
      if (is_small(c)) c = other_case(c);
    }
    capsRetry_ = true;
  }
}

void Find::match_pass() {
  const std::uint32_t entries = vocabulary_.entry_count();
  for (std::uint32_t k = 1; k < entries && matchCount_ < FindMatchesMax; ++k) {
    const Spelling spelling = vocabulary_.spelling_of(k);
    if (spelling.length != static_cast<std::uint32_t>(searchLength_)) continue;
    if (spelling_matches(spelling)) add_match(k);
  }
}

// The first letter matches in either case, unless the word is one character
// long; every other character must be equal. Accents are ignored throughout.
bool Find::spelling_matches(const Spelling& spelling) const {
  const std::uint8_t* typed = typed_.data() + parts_[0].offset;
  const std::uint8_t first = folded(typed[0]);
  const std::uint8_t stored = folded(spelling.bytes[0]);
  const bool firstMatches =
      stored == first || (searchLength_ > 1 && first != other_case(first) && stored == other_case(first));
  if (!firstMatches) return false;
  for (int i = 1; i < searchLength_; ++i) {
    if (folded(spelling.bytes[i]) != folded(typed[i])) return false;
  }
  return true;
}

namespace {
// Codes in a stored spelling that change style or case but show nothing.
bool is_mark(std::uint8_t c) {
  return c == 0xC0 || c == 0xC1 || c == 0xC3 || c == 0xCD || c == 0xCE;
}
std::uint8_t small(std::uint8_t c) {
  return is_capital(c) ? other_case(c) : c;
}
}  // namespace

// A stored token spells a part, in any case and without regard to accents;
// its marks are passed over, and spaces may follow the part (". " for ".").
bool Find::part_matches(const Part& part, const Spelling& spelling) const {
  const std::uint8_t* typed = typed_.data() + part.offset;
  int t = 0;
  for (std::uint32_t i = 0; i < spelling.length; ++i) {
    const std::uint8_t c = spelling.bytes[i];
    if (is_mark(c)) continue;
    if (t == part.length) {
      if (c != ' ') return false;
      continue;
    }
    if (small(folded(c)) != small(folded(typed[t]))) return false;
    ++t;
  }
  return t == part.length;
}

// The tokens after a matching first word spell the other parts. Tokens of
// marks alone (italics on or off) are passed over. `count` ends at the last.
bool Find::rest_matches(std::uint32_t& count) {
  const std::uint32_t total = vocabulary_.section_start(static_cast<int>(SectionCount));
  for (int p = 1; p < partCount_; ++p) {
    Spelling spelling{};
    for (;;) {
      const WordToken token = reader_.read_token();
      ++count;
      if (count > total || reader_.overran() || is_end_of_text(token)) return false;
      spelling = vocabulary_.spelling_of(vocabulary_.word_for(token.wordClass, token.value));
      bool marksOnly = spelling.length > 0;
      for (std::uint32_t i = 0; i < spelling.length && marksOnly; ++i) marksOnly = is_mark(spelling.bytes[i]);
      if (!marksOnly) break;
    }
    if (!part_matches(parts_[static_cast<std::size_t>(p)], spelling)) return false;
  }
  return true;
}

// An entry's class is the last class whose base is not above it.
void Find::add_match(std::uint32_t entry) {
  int wordClass = 0;
  for (int c = 0; c < static_cast<int>(WordClassCount); ++c) {
    if (vocabulary_.class_base(c) <= entry) wordClass = c;
  }
  const auto slot = static_cast<std::size_t>(matchCount_++);
  matchValues_[slot] = entry - vocabulary_.class_base(wordClass);
  matchClasses_[slot] = static_cast<std::uint16_t>(wordClass);
}

bool Find::is_end_of_text(const WordToken& token) const {
  const Spelling spelling = vocabulary_.spelling_of(vocabulary_.word_for(token.wordClass, token.value));
  return spelling.length == 1 && spelling.bytes[0] == EndOfTextCharacter;
}

std::uint32_t Find::seek(int section) {
  reader_.seek_section(vocabulary_.section_seek(section));
  return vocabulary_.section_start(section);
}

// Sequences are looked for where their first word stands; their other words
// follow within this many tokens (italics marks included).
constexpr std::uint32_t SequenceReachTokens = 256;

// A section may hold the start of an occurrence when a later word of the
// sequence stands in it, or in the sections after it within reach.
SectionMask Find::reaching(SectionMask holding) const {
  SectionMask reach = 0;
  const auto last = static_cast<int>(SectionCount);
  for (int s = 0; s < last; ++s) {
    for (int t = s; t < last; ++t) {
      if ((holding >> t & 1) != 0) {
        reach |= SectionMask{1} << s;
        break;
      }
      if (t > s && vocabulary_.section_start(t + 1) - vocabulary_.section_start(s + 1) >= SequenceReachTokens) break;
    }
  }
  return reach;
}

// Marks the entries that stop the fast reading and, with the index, chooses
// the sections to read. The help page is never read: nothing found there is
// shown.
void Find::plan_scan() {
  stops_.fill(0);
  const auto stop_at = [this](std::uint32_t entry) {
    if (entry < VocabularyEntriesMax) stops_[entry / 64] |= std::uint64_t{1} << (entry % 64);
  };
  SectionMask first = 0;
  for (int i = 0; i < matchCount_; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    const std::uint32_t entry = vocabulary_.word_for(matchClasses_[slot], matchValues_[slot]);
    stop_at(entry);
    if (sectionWords_ != nullptr) first |= sectionWords_->sections_holding(entry);
  }
  std::array<SectionMask, SearchWordMax> holding{};
  const std::uint32_t entries = vocabulary_.entry_count();
  for (std::uint32_t k = 1; k < entries; ++k) {
    const Spelling spelling = vocabulary_.spelling_of(k);
    if (spelling.length == 1 && spelling.bytes[0] == EndOfTextCharacter) stop_at(k);
    if (sectionWords_ == nullptr) continue;
    for (int p = 1; p < partCount_; ++p) {
      const Part& part = parts_[static_cast<std::size_t>(p)];
      if (spelling.length >= part.length && part_matches(part, spelling))
        holding[static_cast<std::size_t>(p)] |= sectionWords_->sections_holding(k);
    }
  }
  indexed_ = sectionWords_ != nullptr && sectionWords_->usable();
  sections_ = first & ~SectionMask{1};
  for (int p = 1; p < partCount_; ++p) sections_ &= reaching(holding[static_cast<std::size_t>(p)]);
}

// Reads on to the next token that names a matching entry, counting tokens;
// false at the end of the text. With the index, a section is read from its
// own seek record, and only when it may hold an occurrence.
bool Find::next_match(std::uint32_t& count) {
  const std::uint32_t total = vocabulary_.section_start(static_cast<int>(SectionCount));
  const auto last = static_cast<int>(SectionCount);
  for (;;) {
    if (count >= total) return false;
    std::uint32_t stretch = total - count;
    if (indexed_) {
      int s = last - 1;
      while (s > 0 && vocabulary_.section_start(s) > count) --s;
      if (count == vocabulary_.section_start(s)) {
        while (s < last && (sections_ >> s & 1) == 0) ++s;
        if (s == last) return false;
        count = seek(s);
      }
      stretch = vocabulary_.section_start(s + 1) - count;
    }
    bool stopped = false;
    WordToken token;
    count += reader_.read_each(stretch, [&](const WordToken& read) {
      if (!stops_scan(vocabulary_.word_for(read.wordClass, read.value))) return true;
      token = read;
      stopped = true;
      return false;
    });
    if (count > total || reader_.overran()) return false;
    if (!stopped) continue;
    if (is_end_of_text(token)) return false;
    lastMatchEnd_ = count;
    if (partCount_ == 1) return true;
    // The reader goes back to the first word, where the scan goes on from.
    const TokenReader atFirst = reader_;
    const bool whole = rest_matches(lastMatchEnd_);
    reader_ = atFirst;
    if (whole) return true;
  }
}

// Whether an occurrence (every matching word has the typed length) lies
// before the point a search with Down starts from: the end of the page shown.
// A word that the page shows only in part lies before it too.
bool Find::is_before_search_point(std::uint32_t count) const {
  if (count != searchFrom_.tokenNumber) return count < searchFrom_.tokenNumber;
  return searchFrom_.remaining < searchLength_;
}

// Scans from a place `count` tokens into the text to the first occurrence
// after token `after` that is not on the help page nor before the search's
// starting point, and sets up its page.
bool Find::scan_on(std::uint32_t count, std::uint32_t after) {
  for (;;) {
    if (!next_match(count)) {
      exhausted_ = true;
      return false;
    }
    if (count <= after) continue;
    lastMatch_ = count;
    if (layout_.section_of(count, 1) == 0 || is_before_search_point(count)) continue;
    FindApproach approach = layout_.find_approach_for(count);
    approach.foundLastToken = lastMatchEnd_;
    layout_.set_find_approach(approach);
    return true;
  }
}

}  // namespace folian
