// Optimal parse of a spelling into alphabet symbols and fragment references,
// by the raw nibbles each costs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folian::make {

struct SymbolCosts {
  std::array<int, 256> cost{};   // raw nibbles of a byte's cheapest symbol; Unreachable when none
  std::array<int, 256> index{};  // that symbol's alphabet index, or -1
};
inline constexpr int Unreachable = 1 << 20;

SymbolCosts symbol_costs();

struct ParsedPiece {
  bool fragment = false;
  int value = 0;  // fragment list index, or alphabet index
};

class FragmentParser {
 public:
  // `referenceCost` per fragment (raw nibbles); all 3 when empty.
  FragmentParser(const std::vector<std::string>& fragments, const SymbolCosts& costs,
                 std::vector<int> referenceCost = {});

  // Returns the raw nibbles of the cheapest parse; counts fragment uses, and
  // collects the stretches left to symbols, when asked to.
  long parse(std::string_view s, std::vector<std::size_t>* uses, std::vector<std::string>* literal,
             std::vector<ParsedPiece>* pieces = nullptr) const;

 private:
  // The fragments' trie. The root, where every parse step starts, has a
  // table of its children; the nodes below it, which have one or two
  // children each, keep them in a list, so the trie costs 16 bytes a node
  // instead of a kilobyte.
  struct Node {
    int firstChild = -1;
    int nextSibling = -1;
    int fragment = -1;
    std::uint8_t byte = 0;
  };
  int child(int node, std::uint8_t b) const;
  int add_child(int node, std::uint8_t b);

  std::array<int, 256> rootChild_;
  std::vector<Node> nodes_;
  const SymbolCosts& costs_;
  std::vector<int> referenceCost_;
  std::vector<std::size_t> lengths_;
};

}  // namespace folian::make
