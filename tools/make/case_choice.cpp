// Sentence capitals: the engine capitalises the first word after a full stop,
// question or exclamation mark (and at a section start), swapping the case of
// an ASCII initial; a case mark (0xC3) keeps or swaps the initial, and the
// all-capitals mark (0xCE) takes 0x20 off every following character.
#include <algorithm>
#include <cmath>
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

struct Candidate {
  std::uint8_t mark = 0;  // 0, CaseMark or AllCapitals
  std::string stored;
};

// Every (mark, stored spelling) that the engine turns into `typed`.
std::vector<Candidate> candidates_for(const std::string& typed, bool capitaliseNext) {
  std::vector<Candidate> out;
  const char first = typed[0];
  const bool letter = is_upper(first) || is_lower(first);
  std::string plain = typed;
  if (capitaliseNext && letter) plain[0] = swap_case(first);
  out.push_back({0, plain});
  if (letter) {
    // With a sentence start the mark keeps the initial; in mid-sentence it swaps it.
    std::string marked = typed;
    if (!capitaliseNext) marked[0] = swap_case(first);
    out.push_back({ctl::CaseMark, marked});
  }
  const bool capitals = typed.size() >= 2 && std::all_of(typed.begin(), typed.end(), is_upper);
  if (capitals) {
    std::string lower = typed;
    for (char& c : lower) c = static_cast<char>(c + 0x20);
    out.push_back({ctl::AllCapitals, lower});
    // The capital initial stays as it is, so "Holmes" serves "HOLMES" too.
    lower[0] = first;
    out.push_back({ctl::AllCapitals, lower});
  }
  return out;
}

struct Occurrence {
  std::size_t section = 0, index = 0;
  std::vector<Candidate> candidates;
  std::size_t chosen = 0;
};

// What the flags do inside a punctuation token.
void follow_punctuation(const std::string& bytes, bool& capitaliseNext, std::vector<bool>& noteStack) {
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

// Nibbles of a spelling's symbols: capitals and rare letters cost more than
// the common small letters.
int spelling_nibbles(const std::string& s) {
  static const SymbolCosts costs = symbol_costs();
  int n = 0;
  for (const char ch : s) n += std::min(costs.cost[static_cast<std::uint8_t>(ch)], 3);
  return n;
}

constexpr double NibbleWeight = 7.0;

// Estimated bits of a word token and its share of the vocabulary, from how
// often the stored spelling is used.
class CostModel {
 public:
  CostModel(const std::vector<Occurrence>& occurrences, double entryWeight) : entryWeight_(entryWeight) {
    for (const Occurrence& o : occurrences) ++count_[o.candidates[o.chosen].stored];
    std::vector<std::pair<std::size_t, const std::string*>> order;
    for (const auto& [s, n] : count_) order.emplace_back(n, &s);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    static constexpr std::size_t limits[] = {15, 47, 175, 431, 943, 5039};
    static constexpr double bits[] = {5, 7, 10, 12, 14, 18};
    for (std::size_t r = 0; r < order.size(); ++r) {
      std::size_t c = 0;
      while (c < 6 && r >= limits[c]) ++c;
      tokenBits_[*order[r].second] = c < 6 ? bits[c] : 18;
    }
  }

  double cost(const Candidate& k, bool counted) const {
    const double entry = entryWeight_ * (4 + NibbleWeight * static_cast<double>(spelling_nibbles(k.stored)));
    const double markBits = k.mark == 0 ? 0 : k.mark == ctl::CaseMark ? 6 : 9;
    const auto it = count_.find(k.stored);
    const std::size_t n = (it == count_.end() ? 0 : it->second) + (counted ? 0 : 1);
    if (n <= 1) return markBits + 5 + entry;
    const auto bitsIt = tokenBits_.find(k.stored);
    const double tokenBits = bitsIt == tokenBits_.end() ? 18 : bitsIt->second;
    return markBits + tokenBits + entry / static_cast<double>(n);
  }

 private:
  std::unordered_map<std::string, std::size_t> count_;
  std::unordered_map<std::string, double> tokenBits_;
  double entryWeight_;
};

std::vector<Occurrence> collect(std::vector<SectionTokens>& sections) {
  std::vector<Occurrence> occurrences;
  for (std::size_t s = 0; s < sections.size(); ++s) {
    bool capitaliseNext = true;
    std::vector<bool> notes;
    SectionTokens& tokens = sections[s];
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (tokens[i].kind == TokenKind::Punctuation) {
        follow_punctuation(tokens[i].bytes, capitaliseNext, notes);
      } else if (tokens[i].kind == TokenKind::Word) {
        occurrences.push_back({s, i, candidates_for(tokens[i].bytes, capitaliseNext), 0});
        capitaliseNext = false;
      }
    }
  }
  return occurrences;
}

// Where reading on from the section before would not leave a sentence start,
// the section opens with a reset, so that its first word looks the same
// whichever way the reader arrives.
void reset_section_starts(std::vector<SectionTokens>& sections) {
  for (std::size_t s = 1; s < sections.size(); ++s) {
    bool capitaliseNext = true;
    std::vector<bool> notes;
    for (const BookToken& t : sections[s - 1]) {
      if (t.kind == TokenKind::Punctuation) follow_punctuation(t.bytes, capitaliseNext, notes);
      if (t.kind == TokenKind::Word) capitaliseNext = false;
    }
    if (capitaliseNext) continue;
    SectionTokens& tokens = sections[s];
    const std::string reset(1, static_cast<char>(ctl::Reset));
    if (!tokens.empty() && tokens[0].kind == TokenKind::Punctuation &&
        tokens[0].bytes.size() < SpellingCharsMax) {
      tokens[0].bytes.insert(0, reset);
    } else {
      tokens.insert(tokens.begin(), BookToken{reset, TokenKind::Punctuation, 0, 0});
    }
  }
}

// Verse and kept lines begin with a capital though no sentence ends before
// them: a reset after the line end makes the capital the engine's own, so the
// word keeps its small-letter spelling. The reset clears the styles, which
// are switched on again at once.
void restart_capitalised_lines(std::vector<SectionTokens>& sections) {
  for (SectionTokens& tokens : sections) {
    bool capitaliseNext = true, italics = false, poetry = false, quotation = false;
    std::vector<bool> notes;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      BookToken& t = tokens[i];
      if (t.kind == TokenKind::Word) capitaliseNext = false;
      if (t.kind != TokenKind::Punctuation) continue;
      follow_punctuation(t.bytes, capitaliseNext, notes);
      for (const char ch : t.bytes) {
        const auto c = static_cast<std::uint8_t>(ch);
        italics ^= c == ctl::Italics;
        poetry ^= c == ctl::Poetry;
        quotation ^= c == ctl::Quotation;
      }
      const bool lineStart = static_cast<std::uint8_t>(t.bytes.back()) == ctl::LineEnd;
      const bool capitalFollows = i + 1 < tokens.size() && tokens[i + 1].kind == TokenKind::Word &&
                                  tokens[i + 1].bytes[0] >= 'A' && tokens[i + 1].bytes[0] <= 'Z';
      if (!lineStart || !capitalFollows || capitaliseNext || !notes.empty()) continue;
      std::string reset(1, static_cast<char>(ctl::Reset));
      if (italics) reset.push_back(static_cast<char>(ctl::Italics));
      if (poetry) reset.push_back(static_cast<char>(ctl::Poetry));
      if (quotation) reset.push_back(static_cast<char>(ctl::Quotation));
      if (t.bytes.size() + reset.size() > SpellingCharsMax) continue;
      t.bytes += reset;
      capitaliseNext = true;
    }
  }
}

}  // namespace

void choose_cases(std::vector<SectionTokens>& sections, double entryWeight) {
  reset_section_starts(sections);
  restart_capitalised_lines(sections);
  std::vector<Occurrence> occurrences = collect(sections);
  for (int round = 0; round < 3; ++round) {
    const CostModel model(occurrences, entryWeight);
    for (Occurrence& o : occurrences) {
      std::size_t best = o.chosen;
      double bestCost = model.cost(o.candidates[o.chosen], true);
      for (std::size_t k = 0; k < o.candidates.size(); ++k) {
        if (k == o.chosen) continue;
        const double c = model.cost(o.candidates[k], false);
        if (c < bestCost) best = k, bestCost = c;
      }
      o.chosen = best;
    }
  }
  // Rewrite the sections back to front within each, so indices stay valid.
  for (auto it = occurrences.rbegin(); it != occurrences.rend(); ++it) {
    const Candidate& k = it->candidates[it->chosen];
    SectionTokens& tokens = sections[it->section];
    BookToken& word = tokens[it->index];
    word.bytes = k.stored;
    if (k.mark != 0) {
      const BookToken mark{std::string(1, static_cast<char>(k.mark)), TokenKind::Mark, word.line,
                           word.column};
      tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(it->index), mark);
    }
  }
  if (!sections.empty()) {
    sections.back().push_back(
        BookToken{std::string(1, static_cast<char>(ctl::EndOfText)), TokenKind::End, 0, 0});
  }
}

}  // namespace folian::make
