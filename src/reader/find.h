// Find: the typed word is matched against the vocabulary's spellings, which
// gives up to ten matching entries; then the token stream is scanned for the
// first token that names one of them, and the layout is set up to lay the page
// that shows it with the word highlighted. Find again goes on from the
// occurrence found last.
//
// The scans read the reader's own token reader. They leave it anywhere (a scan
// that skips tokens undecoded also leaves the once-only counter behind), so
// the layout must be restarted afterwards: a found word restarts it here, and
// the reader re-lays its page after a search that fails.
#pragma once

#include <array>
#include <cstdint>

#include "book/token_reader.h"
#include "book/vocabulary.h"
#include "layout/layout.h"

namespace folian {

class Screen;
class Input;

enum class FindOutcome : std::uint8_t { Cancelled, Found, NotFound };

inline constexpr int SearchWordMax = 67;
inline constexpr int FindMatchesMax = 10;

class Find {
 public:
  Find(const Vocabulary& vocabulary, TokenReader& reader, Layout& layout)
      : vocabulary_(vocabulary), reader_(reader), layout_(layout) {}
  Find(const Find&) = delete;
  Find& operator=(const Find&) = delete;

  // The prompt over rows 1-5: the last word is offered for editing. False
  // when it was cancelled or left empty. Ended with Down, later occurrences
  // than the page on screen are searched for only.
  bool ask_word(Screen& screen, Input& input);

  // A new search from the start of the book; true when the layout has been
  // set up to show an occurrence.
  bool search_from_beginning();
  // The occurrence after the one found last; false with no search yet,
  // nothing matched, or the end of the book reached.
  bool find_next();

  // The bookmark description editor has used the line editor's buffer: the
  // next prompt starts empty.
  void forget_word() { length_ = 0; }

  const std::uint8_t* word() const { return word_.data(); }
  int word_length() const { return length_; }
  int match_count() const { return matchCount_; }
  std::uint32_t last_match() const { return lastMatch_; }

 private:
  bool match_word();
  void match_pass();
  bool spelling_matches(const Spelling& spelling) const;
  void add_match(std::uint32_t entry);
  bool names_match(const WordToken& token) const;
  bool is_end_of_text(const WordToken& token) const;
  std::uint32_t seek(int section);
  bool next_match(std::uint32_t& count);
  bool is_before_search_point(std::uint32_t count) const;
  bool scan_on(std::uint32_t count, std::uint32_t after);

  const Vocabulary& vocabulary_;
  TokenReader& reader_;
  Layout& layout_;

  std::array<std::uint8_t, SearchWordMax> word_{};  // searchWord, as last typed
  int length_ = 0;
  int searchLength_ = 0;
  std::array<std::uint32_t, FindMatchesMax> matchValues_{};
  std::array<std::uint16_t, FindMatchesMax> matchClasses_{};
  int matchCount_ = 0;
  bool capsRetry_ = false;
  bool exhausted_ = false;
  std::uint32_t lastMatch_ = 0;
  // Where the page shown ended when the search was started with Down.
  TextPosition searchFrom_{};
};

}  // namespace folian
