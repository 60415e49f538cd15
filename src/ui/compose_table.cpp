#include "ui/compose_table.h"

#include <array>
#include <cstddef>

namespace folian {

namespace {

struct ComposePair {
  std::uint8_t a, b, result;
};

constexpr ComposePair Pairs[] = {
    {'a', '\'', 0xA0}, {'a', '"', 0x84}, {'a', '`', 0x85}, {'a', '^', 0x83},  //
    {'e', '\'', 0x82}, {'e', '"', 0x89}, {'e', '`', 0x8A}, {'e', '^', 0x88},  //
    {'i', '"', 0x8B},  {'i', '^', 0x8C},                                      //
    {'o', '\'', 0xA2}, {'o', '"', 0x94}, {'o', '^', 0x93},                    //
    {'u', '\'', 0xA3}, {'u', '"', 0x81}, {'u', '`', 0x97},                    //
    {'E', '\'', 0x90}, {'E', '^', 0x9D},                                      //
    {'U', '"', 0x9A},                                                         //
    {'a', 'e', 0x91},  {'c', ',', 0x87}, {'n', '~', 0xA4}, {'L', '-', 0x9C},  //
    {'1', '2', 0xAB},  {'1', '4', 0xAC},
};
constexpr std::size_t PairCount = sizeof(Pairs) / sizeof(Pairs[0]);

// Groups of a first character, then its (second character, result) pairs,
// then 0; a 0 where a first character would stand ends the table. Every pair
// sits in the groups of both its characters, so a lookup reads one group.
constexpr std::size_t GroupCountMax = 2 * PairCount;
constexpr std::size_t TableBytes = 2 * GroupCountMax + 4 * PairCount + 1;

constexpr std::array<std::uint8_t, TableBytes> build_table() {
  std::array<std::uint8_t, TableBytes> table{};
  std::array<std::uint8_t, GroupCountMax> firsts{};
  std::size_t firstCount = 0;
  for (const ComposePair& pair : Pairs) {
    for (const std::uint8_t c : {pair.a, pair.b}) {
      bool known = false;
      for (std::size_t i = 0; i < firstCount; ++i) known = known || firsts[i] == c;
      if (!known) firsts[firstCount++] = c;
    }
  }
  std::size_t next = 0;
  for (std::size_t i = 0; i < firstCount; ++i) {
    table[next++] = firsts[i];
    for (const ComposePair& pair : Pairs) {
      if (pair.a == firsts[i]) table[next++] = pair.b, table[next++] = pair.result;
      if (pair.b == firsts[i]) table[next++] = pair.a, table[next++] = pair.result;
    }
    table[next++] = 0;
  }
  table[next] = 0;
  return table;
}

constexpr std::array<std::uint8_t, TableBytes> ComposeTable = build_table();

// The pairs of `first`'s group, or the end of the table when it has none.
std::size_t find_group(std::uint8_t first) {
  std::size_t at = 0;
  while (ComposeTable[at] != 0) {
    if (ComposeTable[at] == first) return at + 1;
    ++at;
    while (ComposeTable[at] != 0) at += 2;
    ++at;
  }
  return TableBytes;
}

}  // namespace

bool compose_group_exists(std::uint8_t first) {
  return first != 0 && find_group(first) < TableBytes;
}

bool compose_character(std::uint8_t first, std::uint8_t second, std::uint8_t& result) {
  if (first == 0 || second == 0) return false;
  for (std::size_t at = find_group(first); at < TableBytes && ComposeTable[at] != 0; at += 2) {
    if (ComposeTable[at] == second) {
      result = ComposeTable[at + 1];
      return true;
    }
  }
  return false;
}

}  // namespace folian
