// Choosing the fragment dictionary: frequent pieces of spelling whose
// reference (three nibbles) is cheaper than their symbols, picked greedily by
// saving and refined against an optimal parse of the real spellings.
#include <algorithm>
#include <array>
#include <queue>
#include <unordered_map>
#include <unordered_set>

#include "book/symbol_alphabet.h"
#include "fragment_parser.h"
#include "spelling_coder.h"

namespace folian::make {

namespace {

constexpr std::size_t FragmentLengthMax = 11;
constexpr int ReferenceCost = 3;

// Nibbles a fragment costs in the dictionary: its length and its symbols.
int dictionary_cost(const std::string& f) {
  int cost = 1;
  for (const char ch : f) {
    const int index = symbol_index_of(static_cast<std::uint8_t>(ch));
    cost += index >= 0 && index <= 14 ? 1 : 3;
  }
  return cost;
}

int plain_cost(const SymbolCosts& costs, std::string_view s) {
  int cost = 0;
  for (const char ch : s) cost += costs.cost[static_cast<std::uint8_t>(ch)];
  return cost;
}

// Substring counts within the given stretches.
std::unordered_map<std::string, long> count_substrings(const std::vector<std::string>& stretches,
                                                       const SymbolCosts& costs) {
  std::unordered_map<std::string, long> counts;
  for (const std::string& s : stretches) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      for (std::size_t n = 1; n <= FragmentLengthMax && i + n <= s.size(); ++n) {
        if (n == 1 && costs.cost[static_cast<std::uint8_t>(s[i])] <= ReferenceCost) continue;
        ++counts[s.substr(i, n)];
      }
    }
  }
  return counts;
}

long gain_of(const std::string& f, long count, const SymbolCosts& costs) {
  return count * (plain_cost(costs, f) - ReferenceCost) - dictionary_cost(f);
}

// Greedy choice with suppression: once a fragment is taken, the pieces inside
// it lose the uses it covers.
void add_greedy(const std::vector<std::string>& stretches, const SymbolCosts& costs, std::size_t room,
                std::vector<std::string>& chosen) {
  std::unordered_map<std::string, long> counts = count_substrings(stretches, costs);
  std::unordered_set<std::string> taken(chosen.begin(), chosen.end());
  using Entry = std::pair<long, std::string>;
  std::priority_queue<Entry> heap;
  for (const auto& [f, n] : counts) {
    if (n >= 2) {
      const long g = gain_of(f, n, costs);
      if (g > 0) heap.emplace(g, f);
    }
  }
  while (!heap.empty() && chosen.size() < room) {
    auto [g, f] = heap.top();
    heap.pop();
    const long current = gain_of(f, counts[f], costs);
    if (current != g) {
      if (current > 0) heap.emplace(current, f);
      continue;
    }
    if (taken.count(f)) continue;
    taken.insert(f);
    chosen.push_back(f);
    const long uses = counts[f];
    for (std::size_t i = 0; i < f.size(); ++i) {
      for (std::size_t n = 1; n <= f.size() - i; ++n) {
        if (n == f.size()) continue;
        auto it = counts.find(f.substr(i, n));
        if (it != counts.end()) it->second -= uses;
      }
    }
  }
}

std::vector<std::string> required_bytes(const std::vector<std::string>& spellings) {
  std::array<bool, 256> seen{};
  for (const std::string& s : spellings) {
    for (const char ch : s) seen[static_cast<std::uint8_t>(ch)] = true;
  }
  std::vector<std::string> required;
  for (int b = 0; b < 256; ++b) {
    if (seen[static_cast<std::size_t>(b)] && symbol_index_of(static_cast<std::uint8_t>(b)) < 0) {
      required.emplace_back(1, static_cast<char>(b));
    }
  }
  return required;
}

}  // namespace

std::vector<std::string> choose_fragments(const std::vector<std::string>& spellings) {
  const SymbolCosts costs = symbol_costs();
  const std::vector<std::string> required = required_bytes(spellings);
  std::vector<std::string> chosen = required;
  add_greedy(spellings, costs, FragmentCount, chosen);
  std::vector<std::string> best = chosen;
  long bestCost = -1;
  for (int round = 0; round < 4; ++round) {
    FragmentParser parser(chosen, costs);
    std::vector<std::size_t> uses(chosen.size(), 0);
    std::vector<std::string> literal;
    long cost = 0;
    for (const std::string& s : spellings) cost += parser.parse(s, &uses, &literal);
    for (const std::string& f : chosen) cost += dictionary_cost(f);
    if (bestCost < 0 || cost < bestCost) best = chosen, bestCost = cost;
    // Drop the fragments that do not pay for themselves and refill from the
    // stretches the parse still spells symbol by symbol.
    std::vector<std::string> kept = required;
    for (std::size_t f = required.size(); f < chosen.size(); ++f) {
      if (gain_of(chosen[f], static_cast<long>(uses[f]), costs) > 0) kept.push_back(chosen[f]);
    }
    chosen = std::move(kept);
    add_greedy(literal, costs, FragmentCount, chosen);
  }
  return best;
}

}  // namespace folian::make
