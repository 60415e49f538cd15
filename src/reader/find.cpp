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

bool Find::search_from_beginning() {
  exhausted_ = false;
  matchCount_ = 0;
  capsRetry_ = false;
  if (!match_word()) return false;
  return scan_on(seek(0), 0);
}

bool Find::find_next() {
  if (matchCount_ == 0 || exhausted_) return false;
  // A count equal to a section's start is the last token of the section before.
  return scan_on(seek(layout_.section_of(lastMatch_, 1)), lastMatch_);
}

// Matches the word in lower case, and when nothing matches, in capitals; a
// word matched in capitals stays in capitals for the next prompt.
bool Find::match_word() {
  searchLength_ = length_;
  for (std::uint8_t& c : word_) {
    if (is_capital(c)) c = other_case(c);
  }
  const std::array<std::uint8_t, SearchWordMax> kept = word_;
  for (;;) {
    match_pass();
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
// long; every other character must be equal.
bool Find::spelling_matches(const Spelling& spelling) const {
  const std::uint8_t first = word_[0];
  const bool firstMatches = spelling.bytes[0] == first || (searchLength_ > 1 && first != other_case(first) &&
                                                           spelling.bytes[0] == other_case(first));
  if (!firstMatches) return false;
  for (int i = 1; i < searchLength_; ++i) {
    if (spelling.bytes[i] != word_[static_cast<std::size_t>(i)]) return false;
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

bool Find::names_match(const WordToken& token) const {
  for (int i = 0; i < matchCount_; ++i) {
    const auto slot = static_cast<std::size_t>(i);
    if (matchValues_[slot] == token.value && matchClasses_[slot] == token.wordClass) return true;
  }
  return false;
}

bool Find::is_end_of_text(const WordToken& token) const {
  const Spelling spelling = vocabulary_.spelling_of(vocabulary_.word_for(token.wordClass, token.value));
  return spelling.length == 1 && spelling.bytes[0] == EndOfTextCharacter;
}

std::uint32_t Find::seek(int section) {
  reader_.seek_section(vocabulary_.section_seek(section));
  return vocabulary_.section_start(section);
}

// Reads on to the next token that names a matching entry, counting tokens;
// false at the end of the text. With one match only the tokens of its class
// are decoded (a once-only word is named by a class 0 code).
bool Find::next_match(std::uint32_t& count) {
  const std::uint32_t total = vocabulary_.section_start(static_cast<int>(SectionCount));
  for (;;) {
    WordToken token;
    if (matchCount_ == 1) {
      token = reader_.scan_to_class(matchClasses_[0], count);
    } else {
      token = reader_.read_token();
      ++count;
    }
    // Scanning for another class passes the end-of-text word undecoded: the
    // count of the text's tokens stops it then.
    if (count > total || reader_.overran() || is_end_of_text(token)) return false;
    if (names_match(token)) return true;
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
    layout_.set_find_approach(layout_.find_approach_for(count));
    return true;
  }
}

}  // namespace folian
