// Find: the typed word is matched against the vocabulary's spellings, which
// gives up to ten matching entries; then the token stream is scanned for the
// first token that names one of them, and the layout is set up to lay the page
// that shows it with the word highlighted. Find again goes on from the
// occurrence found last.
//
// Typed text with spaces or inner punctuation ("don't", "well-known", "Ian
// Murdock") is cut as the compiler cuts text: runs of word characters are
// words, runs of other characters are signs, and a space between two words is
// no token at all. The first word is matched as above; the tokens that follow
// a match must then spell the rest, in any case. Accents are ignored (through
// the book's character map) and the plain apostrophe stands for ’.
//
// With the book's index of the sections each word stands in, a search reads
// only the sections where the first word stands and every other word stands
// in that section or close after it.
//
// The scans read the reader's own token reader. They leave it anywhere (a scan
// that skips tokens undecoded also leaves the once-only counter behind), so
// the layout must be restarted afterwards: a found word restarts it here, and
// the reader re-lays its page after a search that fails.
#pragma once

#include <array>
#include <cstdint>

#include "book/section_words.h"
#include "book/token_reader.h"
#include "book/vocabulary.h"
#include "layout/layout.h"
#include "reader/search_folding.h"

namespace folian {

class Screen;
class Input;

enum class FindOutcome : std::uint8_t { Cancelled, Found, NotFound };

inline constexpr int SearchWordMax = 67;
inline constexpr int FindMatchesMax = 10;

class Find {
 public:
  // Without `sectionWords` every section is read.
  Find(const Vocabulary& vocabulary, TokenReader& reader, Layout& layout,
       const std::array<std::uint32_t, 256>& characters, const SectionWords* sectionWords = nullptr)
      : vocabulary_(vocabulary),
        reader_(reader),
        layout_(layout),
        characters_(characters),
        sectionWords_(sectionWords) {}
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

  // Puts a word in the buffer as if it had been typed (at most 67 characters).
  void set_word(const std::uint8_t* text, int length);

  // The bookmark description editor has used the line editor's buffer: the
  // next prompt starts empty.
  void forget_word() { length_ = 0; }

  const std::uint8_t* word() const { return word_.data(); }
  int word_length() const { return length_; }
  int match_count() const { return matchCount_; }
  std::uint32_t last_match() const { return lastMatch_; }
  int part_count() const { return partCount_; }

 private:
  // A piece of the typed text: a word or a run of signs.
  struct Part {
    std::uint8_t offset = 0;
    std::uint8_t length = 0;
  };
  void cut_typed_text();
  bool rest_matches(std::uint32_t& count);
  bool part_matches(const Part& part, const Spelling& spelling) const;
  std::uint8_t folded(std::uint8_t c) const { return fold_[c]; }
  bool match_word();
  void match_pass();
  bool spelling_matches(const Spelling& spelling) const;
  void add_match(std::uint32_t entry);
  void plan_scan();
  SectionMask reaching(SectionMask holding) const;
  bool stops_scan(std::uint32_t entry) const {
    return entry < VocabularyEntriesMax && (stops_[entry / 64] >> (entry % 64) & 1) != 0;
  }
  bool is_end_of_text(const WordToken& token) const;
  std::uint32_t seek(int section);
  bool next_match(std::uint32_t& count);
  bool is_before_search_point(std::uint32_t count) const;
  bool scan_on(std::uint32_t count, std::uint32_t after);

  const Vocabulary& vocabulary_;
  TokenReader& reader_;
  Layout& layout_;
  const std::array<std::uint32_t, 256>& characters_;  // the book's character map
  const SectionWords* sectionWords_ = nullptr;
  // The sections a scan reads (those that may hold the first word of an
  // occurrence), when the index is used.
  SectionMask sections_ = SectionWords::AllSections;
  bool indexed_ = false;
  // The entries that stop the scan's fast reading: the matches of the first
  // word and the word that ends the text.
  std::array<std::uint64_t, (VocabularyEntriesMax + 63) / 64> stops_{};
  FoldTable fold_{};
  // The typed text as searched (the plain apostrophe as the book's ’ where
  // that is a word character), and its parts.
  std::array<std::uint8_t, SearchWordMax> typed_{};
  std::array<Part, SearchWordMax> parts_{};
  int partCount_ = 0;
  std::uint32_t lastMatchEnd_ = 0;  // the token count of the found sequence's last token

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
