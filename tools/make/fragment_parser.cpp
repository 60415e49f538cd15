/*
 * Builds a table of the cheapest single symbol for each byte and a byte trie of fragments, then
 * finds by dynamic programming the cheapest way to spell a string from symbols and fragment
 * references. The parser keeps a reference to the SymbolCosts it is given, which must therefore
 * outlive it. parse's optional outputs are fragment use counts, the runs spelled symbol by symbol,
 * and the sequence of pieces.
 */
#include "fragment_parser.h"

#include "book/symbol_alphabet.h"
#include "nibble_stream.h"

namespace folian::make {

SymbolCosts symbol_costs() {
  SymbolCosts c;
  c.cost.fill(Unreachable);
  c.index.fill(-1);
  // Walking the indices from last to first with <= leaves the lowest index among symbols of equal
  // cost for one byte; bytes that no symbol spells stay Unreachable, with index -1.
  for (std::size_t i = SymbolAlphabet.size(); i-- > 0;) {
    const int cost = symbol_raw_cost(static_cast<int>(i));
    const std::uint8_t b = SymbolAlphabet[i];
    if (cost <= c.cost[b]) {
      c.cost[b] = cost;
      c.index[b] = static_cast<int>(i);
    }
  }
  return c;
}

FragmentParser::FragmentParser(const std::vector<std::string>& fragments, const SymbolCosts& costs,
                               std::vector<int> referenceCost)
    : costs_(costs), referenceCost_(std::move(referenceCost)) {
  if (referenceCost_.empty()) referenceCost_.assign(fragments.size(), 3);
  for (const std::string& f : fragments) lengths_.push_back(f.size());
  rootChild_.fill(-1);
  nodes_.emplace_back();
  for (std::size_t f = 0; f < fragments.size(); ++f) {
    int node = 0;
    for (const char ch : fragments[f]) node = add_child(node, static_cast<std::uint8_t>(ch));
    Node& end = nodes_[static_cast<std::size_t>(node)];
    // When two fragments spell the same bytes, the node keeps the cheaper reference, and on a tie
    // the earlier fragment.
    if (end.fragment < 0 || referenceCost_[f] < referenceCost_[static_cast<std::size_t>(end.fragment)]) {
      end.fragment = static_cast<int>(f);
    }
  }
}

int FragmentParser::child(int node, std::uint8_t b) const {
  // The root finds its child in a 256-entry table; other nodes walk their sibling list.
  if (node == 0) return rootChild_[b];
  int c = nodes_[static_cast<std::size_t>(node)].firstChild;
  while (c >= 0 && nodes_[static_cast<std::size_t>(c)].byte != b)
    c = nodes_[static_cast<std::size_t>(c)].nextSibling;
  return c;
}

int FragmentParser::add_child(int node, std::uint8_t b) {
  const int found = child(node, b);
  if (found >= 0) return found;
  const int made = static_cast<int>(nodes_.size());
  Node n;
  n.byte = b;
  if (node == 0) {
    rootChild_[b] = made;
  } else {
    // Each new child is put at the front of its parent's list.
    n.nextSibling = nodes_[static_cast<std::size_t>(node)].firstChild;
    nodes_[static_cast<std::size_t>(node)].firstChild = made;
  }
  nodes_.push_back(n);
  return made;
}

long FragmentParser::parse(std::string_view s, std::vector<std::size_t>* uses,
                           std::vector<std::string>* literal, std::vector<ParsedPiece>* pieces) const {
  const std::size_t n = s.size();
  std::vector<long> best(n + 1, 0);
  std::vector<int> choice(n + 1, -1);  // -1: symbol; otherwise fragment
  // best[i] is the least cost of spelling s from position i on. Filling it from the end means
  // best[j + 1] is already known, and one trie walk from i tries every fragment that starts there.
  for (std::size_t i = n; i-- > 0;) {
    best[i] = costs_.cost[static_cast<std::uint8_t>(s[i])] + best[i + 1];
    choice[i] = -1;
    int node = 0;
    for (std::size_t j = i; j < n; ++j) {
      node = child(node, static_cast<std::uint8_t>(s[j]));
      if (node < 0) break;
      const int f = nodes_[static_cast<std::size_t>(node)].fragment;
      if (f < 0) continue;
      const long c = referenceCost_[static_cast<std::size_t>(f)] + best[j + 1];
      // Strict < keeps the symbol on a tie: if each of the three symbols in "the" costs 1, the
      // word costs 3 either way and stays literal.
      if (c < best[i]) best[i] = c, choice[i] = f;
    }
  }
  std::string run;
  for (std::size_t i = 0; i < n;) {
    const int f = choice[i];
    if (f < 0) {
      run.push_back(s[i]);
      if (pieces) pieces->push_back({false, costs_.index[static_cast<std::uint8_t>(s[i])]});
      ++i;
      continue;
    }
    // A fragment closes the current run of symbols, which is passed to literal as one stretch.
    if (literal && !run.empty()) literal->push_back(run);
    run.clear();
    if (uses) ++(*uses)[static_cast<std::size_t>(f)];
    if (pieces) pieces->push_back({true, f});
    const std::size_t length = lengths_[static_cast<std::size_t>(f)];
    i += length;
  }
  if (literal && !run.empty()) literal->push_back(run);
  return best[0];
}

}  // namespace folian::make
