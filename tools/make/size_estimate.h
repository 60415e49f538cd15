// What a text needs at the least, found in one pass over its bytes before any
// of it is decoded: every run of word characters is a token of its own (a run
// longer than 45 characters several), and no token is shorter than 5 bits.
// A text whose least need is beyond the token stream's room is refused at
// once, whatever its size, in time and memory that grow with the bytes alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace folian::make {

struct SizeEstimate {
  std::size_t bytes = 0;
  std::size_t wordRuns = 0;  // runs of letters and digits
  std::size_t leastTokens = 0;
  std::size_t leastTokenStreamBytes = 0;
};

SizeEstimate estimate_size(std::string_view utf8);

// A text of more bytes than this is not read: a book that fits the token
// stream holds far less, however much of the text is blank.
inline constexpr std::size_t InputBytesMax = 8u << 20;

// Whether the text can be one book at all; if not, `error` names the limit and
// the overshoot and suggests --volumes.
bool may_fit_one_book(const SizeEstimate& estimate, std::string& error);

// How many books a text needs at the least.
std::size_t least_volumes(const SizeEstimate& estimate);

}  // namespace folian::make
