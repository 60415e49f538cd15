/*
 * Turns the plan's stored spellings into three packed nibble streams: a length code per spelling,
 * a dictionary of up to 256 fragments, and the spellings themselves. encode_spellings joins all
 * spellings into one text and asks choose_fragments for fragments. number_fragments counts how
 * often an unweighted parse uses each fragment and gives the most used ones the numbers that cost
 * least to reference. A second parse, charged those real reference costs, cuts the text into
 * symbols and fragment references. The streams are written in that order.
 */
#include "spelling_coder.h"

#include <algorithm>
#include <numeric>

#include "book/symbol_alphabet.h"
#include "fragment_parser.h"
#include "nibble_stream.h"

namespace folian::make {

namespace {

// True when either nibble of the byte is 14, e.g. 0xE3 or 0x3E; the parse charges 4 nibbles for
// such a reference instead of 3.
bool has_escape_nibble(int number) {
  return (number >> 4) == 14 || (number & 15) == 14;
}

// Fragment numbers by preference: those without a nibble 14 cost three raw
// nibbles per reference, the others more.
std::vector<int> number_order() {
  // 225 numbers have neither nibble equal to 14 and come first; the 31 that have one follow.
  std::vector<int> order;
  for (int k = 0; k < 256; ++k) {
    if (!has_escape_nibble(k)) order.push_back(k);
  }
  for (int k = 0; k < 256; ++k) {
    if (has_escape_nibble(k)) order.push_back(k);
  }
  return order;
}

// The dictionary indexed by fragment number, most used fragments on the
// cheapest numbers; gaps below the highest number hold a one-byte filler.
std::vector<std::string> number_fragments(const std::vector<std::string>& fragments,
                                          const std::vector<std::string>& spellings,
                                          const SymbolCosts& costs) {
  FragmentParser parser(fragments, costs);
  std::vector<std::size_t> uses(fragments.size(), 0);
  // Counts uses with plain symbol costs, before any number and hence any reference cost is known.
  for (const std::string& s : spellings) parser.parse(s, &uses, nullptr);
  std::vector<std::size_t> byUse(fragments.size());
  std::iota(byUse.begin(), byUse.end(), 0);
  // The stable sort keeps fragments with equal use in their chosen order.
  std::stable_sort(byUse.begin(), byUse.end(),
                   [&](std::size_t a, std::size_t b) { return uses[a] > uses[b]; });
  const std::vector<int> order = number_order();
  std::vector<std::string> numbered;
  // Needs at most 256 fragments, the length of `order`. With 16 fragments the numbers are 0 to 13,
  // 15 and 16, so number 14 is a gap filled with "e".
  for (std::size_t k = 0; k < byUse.size(); ++k) {
    const auto number = static_cast<std::size_t>(order[k]);
    if (numbered.size() <= number) numbered.resize(number + 1, "e");
    numbered[number] = fragments[byUse[k]];
  }
  return numbered;
}

std::vector<std::uint8_t> dictionary_stream(const std::vector<std::string>& numbered) {
  Nibbles n;
  // The first 256 nibbles hold each number's fragment length, 0 past the highest number; the
  // fragment bytes follow in number order.
  for (std::size_t k = 0; k < 256; ++k)
    n.push_back(k < numbered.size() ? static_cast<std::uint8_t>(numbered[k].size()) : 0);
  for (const std::string& f : numbered) {
    for (const char ch : f) {
      const auto b = static_cast<std::uint8_t>(ch);
      const int index = symbol_index_of(b);
      // Symbols at index 0 to 14 take one nibble; any other byte is 15 followed by its high and
      // low nibble.
      if (index >= 0 && index <= 14) {
        n.push_back(static_cast<std::uint8_t>(index));
      } else {
        n.push_back(15), n.push_back(b >> 4), n.push_back(b & 15);
      }
    }
  }
  return pack_nibbles(n);
}

}  // namespace

std::vector<std::string> stored_spellings(const VocabularyPlan& plan) {
  std::vector<std::string> all;
  for (const auto& cls : plan.stored) all.insert(all.end(), cls.begin(), cls.end());
  return all;
}

SpellingStreams encode_spellings(const VocabularyPlan& plan) {
  SpellingStreams out;
  Nibbles lengths{0};
  const std::vector<std::string> spellings = stored_spellings(plan);
  // The spellings are one text to the decoder (the lengths cut it into
  // entries), so fragments may run on from one entry into the next.
  std::string joined;
  for (const std::string& s : spellings) {
    append_length_code(lengths, s.size());
    joined += s;
  }
  out.spellingTextBytes = joined.size();
  // Passed as one spelling, so fragment choice and use counts see runs that cross entry
  // boundaries.
  const std::vector<std::string> text{joined};
  const SymbolCosts costs = symbol_costs();
  const std::vector<std::string> numbered = number_fragments(choose_fragments(text), text, costs);
  out.fragmentCount = numbered.size();
  std::vector<int> referenceCost(numbered.size());
  for (std::size_t k = 0; k < numbered.size(); ++k)
    referenceCost[k] = has_escape_nibble(static_cast<int>(k)) ? 4 : 3;
  FragmentParser parser(numbered, costs, referenceCost);
  Nibbles logical;
  std::vector<ParsedPiece> pieces;
  parser.parse(joined, nullptr, nullptr, &pieces);
  // A fragment reference is 15 and then the number's high and low nibble, in the logical nibbles
  // before escaping.
  for (const ParsedPiece& p : pieces) {
    if (p.fragment) {
      logical.push_back(15), logical.push_back(static_cast<std::uint8_t>(p.value >> 4));
      logical.push_back(static_cast<std::uint8_t>(p.value & 15));
    } else {
      append_symbol(logical, p.value);
    }
  }
  for (const auto& cls : plan.words) {
    for (const std::string& w : cls) out.spellingStoreBytes += w.size();
  }
  const Nibbles raw = escape_nibbles(logical);
  // The parity is tested on the escaped nibbles, while the trailing 14 is tested on the logical
  // ones.
  if (raw.size() % 2 == 1 || (!logical.empty() && logical.back() == 14)) {
    ++out.spellingTextBytes;  // the padding decodes as one more byte after the last word
    ++out.spellingStoreBytes;
  }
  out.lengthStream = pack_nibbles(lengths);
  out.dictionaryStream = dictionary_stream(numbered);
  out.spellingStream = pack_nibbles(raw);
  return out;
}

}  // namespace folian::make
