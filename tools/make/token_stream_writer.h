// The token stream: word tokens packed from the most significant bit of each
// 32-bit little-endian word, with the section tables that let the reader
// start at any section.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "folian_limits.h"
#include "vocabulary_plan.h"

namespace folian::make {

struct SeekRecord {
  std::uint32_t bytePosition = 0;
  std::uint8_t bitsLeft = 8;
  std::uint16_t onceOnlyCounter = 0;
};

struct TokenStreamImage {
  std::vector<std::uint8_t> bytes;
  std::vector<SeekRecord> seek;       // one per section
  std::vector<std::uint32_t> starts;  // tokens before each section, then the total
};

TokenStreamImage write_token_stream(const VocabularyPlan& plan);

}  // namespace folian::make
