// Choosing the fragment dictionary: frequent pieces of spelling whose
// reference (three nibbles) is cheaper than their symbols, picked greedily by
// saving and refined against an optimal parse of the real spellings.
#include <algorithm>
#include <array>
#include <queue>
#include <string_view>
#include <unordered_set>

#include "book/symbol_alphabet.h"
#include "fragment_parser.h"
#include "spelling_coder.h"

namespace folian::make {

namespace {

constexpr std::size_t FragmentLengthMax = 11;
constexpr int ReferenceCost = 3;

// Nibbles a fragment costs in the dictionary: its length and its symbols.
int dictionary_cost(std::string_view f) {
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

// Every piece of the given stretches up to FragmentLengthMax long that is
// used more than once, with its uses. The pieces are held as places in one copy of the stretches, sorted by
// length and then bytes, 12 bytes each: a table of strings cost five times
// that, and this is the largest thing the vocabulary's coding holds.
class SubstringCounts {
 public:
  SubstringCounts(const std::vector<std::string>& stretches, const SymbolCosts& costs) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> spans;  // start and end in joined_
    for (const std::string& s : stretches) {
      const auto at = static_cast<std::uint32_t>(joined_.size());
      joined_ += s;
      spans.emplace_back(at, static_cast<std::uint32_t>(joined_.size()));
    }
    std::vector<std::uint32_t> starts;
    for (std::uint8_t n = 1; n <= FragmentLengthMax; ++n) {
      starts.clear();
      for (const auto& [from, to] : spans) {
        for (std::uint32_t i = from; i + n <= to; ++i) {
          if (n == 1 && costs.cost[static_cast<std::uint8_t>(joined_[i])] <= ReferenceCost) continue;
          starts.push_back(i);
        }
      }
      std::sort(starts.begin(), starts.end(),
                [&](std::uint32_t a, std::uint32_t b) { return piece(a, n) < piece(b, n); });
      for (std::size_t i = 0; i < starts.size();) {
        std::size_t j = i + 1;
        while (j < starts.size() && piece(starts[j], n) == piece(starts[i], n)) ++j;
        // A piece used once is never worth a fragment, and taking a fragment
        // only lowers the counts of the pieces inside it: it is left out.
        if (j - i >= 2) entries_.push_back(Entry{starts[i], n, static_cast<std::int32_t>(j - i)});
        i = j;
      }
    }
    entries_.shrink_to_fit();
  }

  struct Entry {
    std::uint32_t start = 0;
    std::uint8_t length = 0;
    std::int32_t uses = 0;
  };

  const std::vector<Entry>& entries() const { return entries_; }
  std::string_view piece(const Entry& e) const { return piece(e.start, e.length); }

  // The entry of `s`, or nullptr when the stretches hold it at most once.
  Entry* find(std::string_view s) {
    const auto before = [&](const Entry& e, std::string_view key) {
      return e.length != key.size() ? e.length < key.size() : piece(e) < key;
    };
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), s, before);
    return it != entries_.end() && it->length == s.size() && piece(*it) == s ? &*it : nullptr;
  }

 private:
  std::string_view piece(std::uint32_t start, std::size_t n) const {
    return std::string_view(joined_).substr(start, n);
  }

  std::string joined_;
  std::vector<Entry> entries_;
};

long gain_of(std::string_view f, long count, const SymbolCosts& costs) {
  return count * (plain_cost(costs, f) - ReferenceCost) - dictionary_cost(f);
}

// Greedy choice with suppression: once a fragment is taken, the pieces inside
// it lose the uses it covers.
void add_greedy(const std::vector<std::string>& stretches, const SymbolCosts& costs, std::size_t room,
                std::vector<std::string>& chosen) {
  SubstringCounts counts(stretches, costs);
  std::unordered_set<std::string> taken(chosen.begin(), chosen.end());
  using Entry = std::pair<long, std::string_view>;
  std::priority_queue<Entry> heap;
  for (const SubstringCounts::Entry& e : counts.entries()) {
    if (e.uses >= 2) {
      const long g = gain_of(counts.piece(e), e.uses, costs);
      if (g > 0) heap.emplace(g, counts.piece(e));
    }
  }
  while (!heap.empty() && chosen.size() < room) {
    auto [g, f] = heap.top();
    heap.pop();
    const long current = gain_of(f, counts.find(f)->uses, costs);
    if (current != g) {
      if (current > 0) heap.emplace(current, f);
      continue;
    }
    const std::string fragment(f);
    if (taken.count(fragment)) continue;
    taken.insert(fragment);
    chosen.push_back(fragment);
    const long uses = counts.find(f)->uses;
    for (std::size_t i = 0; i < f.size(); ++i) {
      for (std::size_t n = 1; n <= f.size() - i; ++n) {
        if (n == f.size()) continue;
        if (SubstringCounts::Entry* e = counts.find(f.substr(i, n)))
          e->uses -= static_cast<std::int32_t>(uses);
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
