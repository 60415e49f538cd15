// Sentence capitals: the engine capitalises the first word after a full stop,
// question or exclamation mark (and at a section start), swapping the case of
// an ASCII initial; a case mark (0xC3) keeps or swaps the initial, and the
// all-capitals mark (0xCE) takes 0x20 off every following character.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "book_tokens.h"
#include "fragment_parser.h"

namespace folian::make {

namespace {

bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
char swap_case(char c) {
  return static_cast<char>(c ^ 0x20);
}

// A way to store a word: the case mark before it (0, CaseMark or
// AllCapitals) and the stored spelling with its cost in nibbles.
struct Candidate {
  std::uint8_t mark = 0;
  std::uint8_t nibbles = 0;
  std::uint32_t stored = 0;
};

// The candidates of one typed word after or away from a sentence start; all
// the word's uses share them.
struct Candidates {
  std::array<Candidate, 4> list{};
  std::uint8_t count = 0;
};

// Nibbles of a spelling's symbols: capitals and rare letters cost more than
// the common small letters.
int spelling_nibbles(const std::string& s) {
  static const SymbolCosts costs = symbol_costs();
  int n = 0;
  for (const char ch : s) n += std::min(costs.cost[static_cast<std::uint8_t>(ch)], 3);
  return n;
}

// Every (mark, stored spelling) that the engine turns into `typed`.
Candidates candidates_for(const std::string& typed, bool capitaliseNext, SpellingStore& spellings) {
  Candidates out;
  const auto add = [&](std::uint8_t mark, const std::string& stored) {
    out.list[out.count++] =
        Candidate{mark, static_cast<std::uint8_t>(spelling_nibbles(stored)), spellings.intern(stored)};
  };
  const char first = typed[0];
  const bool letter = is_upper(first) || is_lower(first);
  std::string plain = typed;
  if (capitaliseNext && letter) plain[0] = swap_case(first);
  add(0, plain);
  if (letter) {
    // With a sentence start the mark keeps the initial; in mid-sentence it swaps it.
    std::string marked = typed;
    if (!capitaliseNext) marked[0] = swap_case(first);
    add(ctl::CaseMark, marked);
  }
  const bool capitals = typed.size() >= 2 && std::all_of(typed.begin(), typed.end(), is_upper);
  if (capitals) {
    std::string lower = typed;
    for (char& c : lower) c = static_cast<char>(c + 0x20);
    add(ctl::AllCapitals, lower);
    // The capital initial stays as it is, so "Holmes" serves "HOLMES" too.
    lower[0] = first;
    add(ctl::AllCapitals, lower);
  }
  return out;
}

// A word's use: its candidates (shared by all uses of the same typed word in
// the same position) and the one chosen. Uses are kept in text order, so the
// token each stands for is found again by walking the sections.
struct Occurrence {
  std::uint32_t candidates = 0;
  std::uint8_t chosen = 0;
};

// What the flags do inside a punctuation token.
void follow_punctuation(std::string_view bytes, bool& capitaliseNext, std::vector<bool>& noteStack) {
  for (const char ch : bytes) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (c == '.' || c == '?' || c == '!' || c == ctl::Reset) {
      capitaliseNext = true;
    } else if (c == ctl::Note) {
      if (noteStack.empty()) {
        noteStack.push_back(capitaliseNext);
      } else {
        capitaliseNext = noteStack.back();
        noteStack.pop_back();
      }
    }
  }
}

constexpr double NibbleWeight = 7.0;

// Estimated bits of a word token and its share of the vocabulary, from how
// often the stored spelling is used.
class CostModel {
 public:
  CostModel(const std::vector<Occurrence>& occurrences, const std::vector<Candidates>& candidates,
            const SpellingStore& spellings, double entryWeight)
      : count_(spellings.size(), 0), tokenBits_(spellings.size(), 18), entryWeight_(entryWeight) {
    std::vector<std::uint32_t> seen;
    for (const Occurrence& o : occurrences) {
      const std::uint32_t stored = candidates[o.candidates].list[o.chosen].stored;
      if (count_[stored]++ == 0) seen.push_back(stored);
    }
    // Spellings of equal use are ranked in the order a hash table of the
    // spellings, filled in order of first use, gives them: the books made so
    // far were ranked so, and a tie decides which of two words is cheaper.
    std::unordered_map<std::string_view, std::uint32_t> table;
    for (const std::uint32_t stored : seen) table.emplace(spellings.view(stored), stored);
    std::vector<std::pair<std::size_t, std::uint32_t>> order;
    order.reserve(table.size());
    for (const auto& [s, stored] : table) order.emplace_back(count_[stored], stored);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    static constexpr std::size_t limits[] = {15, 47, 175, 431, 943, 5039};
    static constexpr double bits[] = {5, 7, 10, 12, 14, 18};
    for (std::size_t r = 0; r < order.size(); ++r) {
      std::size_t c = 0;
      while (c < 6 && r >= limits[c]) ++c;
      tokenBits_[order[r].second] = c < 6 ? bits[c] : 18;
    }
  }

  double cost(const Candidate& k, bool counted) const {
    const double entry = entryWeight_ * (4 + NibbleWeight * static_cast<double>(k.nibbles));
    const double markBits = k.mark == 0 ? 0 : k.mark == ctl::CaseMark ? 6 : 9;
    const std::size_t n = count_[k.stored] + (counted ? 0 : 1);
    if (n <= 1) return markBits + 5 + entry;
    return markBits + tokenBits_[k.stored] + entry / static_cast<double>(n);
  }

 private:
  std::vector<std::uint32_t> count_;  // uses of each stored spelling, as chosen
  std::vector<double> tokenBits_;
  double entryWeight_;
};

// Every word's use in text order, with the candidates of each typed word
// made once for a sentence start and once for mid-sentence.
void collect(const std::vector<SectionTokens>& sections, SpellingStore& spellings,
             std::vector<Occurrence>& occurrences, std::vector<Candidates>& candidates) {
  constexpr std::uint32_t None = ~std::uint32_t{0};
  std::vector<std::uint32_t> listOf(2 * spellings.size(), None);
  for (const SectionTokens& tokens : sections) {
    bool capitaliseNext = true;
    std::vector<bool> notes;
    for (const BookToken& t : tokens) {
      if (t.kind == TokenKind::Punctuation) {
        follow_punctuation(spellings.view(t.spelling), capitaliseNext, notes);
      } else if (t.kind == TokenKind::Word) {
        std::uint32_t& list = listOf[2 * std::size_t{t.spelling} + (capitaliseNext ? 1 : 0)];
        if (list == None) {
          list = static_cast<std::uint32_t>(candidates.size());
          candidates.push_back(
              candidates_for(std::string(spellings.view(t.spelling)), capitaliseNext, spellings));
        }
        occurrences.push_back(Occurrence{list, 0});
        capitaliseNext = false;
      }
    }
  }
}

// Where reading on from the section before would not leave a sentence start,
// the section opens with a reset, so that its first word looks the same
// whichever way the reader arrives.
void reset_section_starts(SpellingStore& spellings, std::vector<SectionTokens>& sections) {
  for (std::size_t s = 1; s < sections.size(); ++s) {
    bool capitaliseNext = true;
    std::vector<bool> notes;
    for (const BookToken& t : sections[s - 1]) {
      if (t.kind == TokenKind::Punctuation)
        follow_punctuation(spellings.view(t.spelling), capitaliseNext, notes);
      if (t.kind == TokenKind::Word) capitaliseNext = false;
    }
    if (capitaliseNext) continue;
    SectionTokens& tokens = sections[s];
    std::string reset(1, static_cast<char>(ctl::Reset));
    if (!tokens.empty() && tokens[0].kind == TokenKind::Punctuation &&
        spellings.view(tokens[0].spelling).size() < SpellingCharsMax) {
      tokens[0].spelling = spellings.intern(reset.append(spellings.view(tokens[0].spelling)));
    } else {
      tokens.insert(tokens.begin(), BookToken{spellings.intern(reset), TokenKind::Punctuation});
    }
  }
}

// Verse and kept lines begin with a capital though no sentence ends before
// them: a reset after the line end makes the capital the engine's own, so the
// word keeps its small-letter spelling. The reset clears the styles, which
// are switched on again at once.
void restart_capitalised_lines(SpellingStore& spellings, std::vector<SectionTokens>& sections) {
  for (SectionTokens& tokens : sections) {
    bool capitaliseNext = true, italics = false, poetry = false, quotation = false;
    std::vector<bool> notes;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      BookToken& t = tokens[i];
      if (t.kind == TokenKind::Word) capitaliseNext = false;
      if (t.kind != TokenKind::Punctuation) continue;
      const std::string_view bytes = spellings.view(t.spelling);
      follow_punctuation(bytes, capitaliseNext, notes);
      for (const char ch : bytes) {
        const auto c = static_cast<std::uint8_t>(ch);
        italics ^= c == ctl::Italics;
        poetry ^= c == ctl::Poetry;
        quotation ^= c == ctl::Quotation;
      }
      const bool lineStart = static_cast<std::uint8_t>(bytes.back()) == ctl::LineEnd;
      const auto initial = [&](std::size_t k) { return spellings.view(tokens[k].spelling)[0]; };
      const bool capitalFollows = i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
                                  initial(i + 1) >= 'A' && initial(i + 1) <= 'Z';
      if (!lineStart || !capitalFollows || capitaliseNext || !notes.empty()) continue;
      std::string reset(1, static_cast<char>(ctl::Reset));
      if (italics) reset.push_back(static_cast<char>(ctl::Italics));
      if (poetry) reset.push_back(static_cast<char>(ctl::Poetry));
      if (quotation) reset.push_back(static_cast<char>(ctl::Quotation));
      if (bytes.size() + reset.size() > SpellingCharsMax) continue;
      t.spelling = spellings.intern(std::string(bytes) + reset);
      capitaliseNext = true;
    }
  }
}

}  // namespace

void choose_cases(SpellingStore& spellings, std::vector<SectionTokens>& sections, double entryWeight) {
  reset_section_starts(spellings, sections);
  restart_capitalised_lines(spellings, sections);
  std::vector<Occurrence> occurrences;
  std::vector<Candidates> candidates;
  collect(sections, spellings, occurrences, candidates);
  for (int round = 0; round < 3; ++round) {
    const CostModel model(occurrences, candidates, spellings, entryWeight);
    for (Occurrence& o : occurrences) {
      const Candidates& ks = candidates[o.candidates];
      std::uint8_t best = o.chosen;
      double bestCost = model.cost(ks.list[o.chosen], true);
      for (std::uint8_t k = 0; k < ks.count; ++k) {
        if (k == o.chosen) continue;
        const double c = model.cost(ks.list[k], false);
        if (c < bestCost) best = k, bestCost = c;
      }
      o.chosen = best;
    }
  }
  // Each word takes its chosen spelling, with its mark as a token before it.
  const std::uint32_t caseMark = spellings.intern(std::string(1, static_cast<char>(ctl::CaseMark)));
  const std::uint32_t allCapitals = spellings.intern(std::string(1, static_cast<char>(ctl::AllCapitals)));
  std::size_t next = 0;
  for (SectionTokens& tokens : sections) {
    const std::size_t first = next;
    std::size_t marks = 0;
    for (const BookToken& t : tokens) {
      if (t.kind != TokenKind::Word) continue;
      const Occurrence& o = occurrences[next++];
      marks += candidates[o.candidates].list[o.chosen].mark != 0 ? 1 : 0;
    }
    SectionTokens out;
    out.reserve(tokens.size() + marks);
    next = first;
    for (BookToken t : tokens) {
      if (t.kind == TokenKind::Word) {
        const Occurrence& o = occurrences[next++];
        const Candidate& k = candidates[o.candidates].list[o.chosen];
        if (k.mark != 0)
          out.push_back(BookToken{k.mark == ctl::CaseMark ? caseMark : allCapitals, TokenKind::Mark});
        t.spelling = k.stored;
      }
      out.push_back(t);
    }
    tokens = std::move(out);
  }
  if (!sections.empty()) {
    sections.back().push_back(
        BookToken{spellings.intern(std::string(1, static_cast<char>(ctl::EndOfText))), TokenKind::End});
  }
}

}  // namespace folian::make
