// Nibble streams of the vocabulary file: packing (high nibble first), the
// escape layer of the spelling stream, and the word-length codes.
#pragma once

#include <cstdint>
#include <vector>

namespace folian::make {

using Nibbles = std::vector<std::uint8_t>;

// Raw nibbles of the spelling stream for a sequence of logical nibbles. A
// lone logical 14 at the very end is written as 14, 0.
Nibbles escape_nibbles(const Nibbles& logical);

// Packs nibbles two to a byte, high nibble first; an odd count gets a low 0.
std::vector<std::uint8_t> pack_nibbles(const Nibbles& nibbles);

// The length code of a stored spelling of 0 ... 45 bytes.
void append_length_code(Nibbles& out, std::size_t length);

// Logical nibbles of the symbol with alphabet index `index`.
void append_symbol(Nibbles& out, int index);

// Raw nibbles that one symbol costs on its own.
int symbol_raw_cost(int index);

}  // namespace folian::make
