/*
 * Writes the vocabulary file's nibble streams. append_symbol gives logical nibbles, each 14 adding
 * 14 to the index; escape_nibbles rewrites the 14s as raw escape sequences, and pack_nibbles puts
 * two nibbles to a byte. symbol_raw_cost runs one symbol through the first two steps.
 */
#include "nibble_stream.h"

#include <algorithm>
#include <cassert>

namespace folian::make {

// Runs of 3 to 6 fourteens become 14 and run + 7, and longer runs are split into pieces of at most
// 6; two become 14, 14; a lone 14 takes the next nibble y along, as 14, y when y is at most 9,
// otherwise as 14, 15, y. A run of 8 gives 14, 13, 14, 14.
Nibbles escape_nibbles(const Nibbles& logical) {
  Nibbles raw;
  std::size_t i = 0;
  while (i < logical.size()) {
    if (logical[i] != 14) {
      raw.push_back(logical[i++]);
      continue;
    }
    std::size_t run = 0;
    while (i + run < logical.size() && logical[i + run] == 14) ++run;
    i += run;
    while (run >= 3) {
      const std::size_t piece = std::min<std::size_t>(run, 6);
      raw.push_back(14), raw.push_back(static_cast<std::uint8_t>(piece + 7));
      run -= piece;
    }
    if (run == 2) {
      raw.push_back(14), raw.push_back(14);
    } else if (run == 1) {
      const std::uint8_t y = i < logical.size() ? logical[i] : 0;
      if (y <= 9) {
        raw.push_back(14), raw.push_back(y);
      } else {
        raw.push_back(14), raw.push_back(15), raw.push_back(y);
      }
      if (i < logical.size()) ++i;
    }
  }
  return raw;
}

std::vector<std::uint8_t> pack_nibbles(const Nibbles& nibbles) {
  std::vector<std::uint8_t> bytes((nibbles.size() + 1) / 2, 0);
  for (std::size_t i = 0; i < nibbles.size(); ++i) {
    assert(nibbles[i] < 16);
    bytes[i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? nibbles[i] << 4 : nibbles[i]);
  }
  return bytes;
}

// 20 gives 15, 4; 0 gives 15, 15, 15.
void append_length_code(Nibbles& out, std::size_t length) {
  assert(length <= 45);
  if (length == 0) {
    out.insert(out.end(), {15, 15, 15});
  } else if (length <= 15) {
    out.push_back(static_cast<std::uint8_t>(length - 1));
  } else if (length <= 30) {
    out.push_back(15), out.push_back(static_cast<std::uint8_t>(length - 16));
  } else {
    out.push_back(15), out.push_back(15), out.push_back(static_cast<std::uint8_t>(length - 31));
  }
}

// Index 30 gives 14, 14, 2.
void append_symbol(Nibbles& out, int index) {
  if (index < 14) {
    out.push_back(static_cast<std::uint8_t>(index));
    return;
  }
  for (int k = 0; k < index / 14; ++k) out.push_back(14);
  out.push_back(static_cast<std::uint8_t>(index % 14));
}

int symbol_raw_cost(int index) {
  Nibbles logical;
  append_symbol(logical, index);
  return static_cast<int>(escape_nibbles(logical).size());
}

}  // namespace folian::make
