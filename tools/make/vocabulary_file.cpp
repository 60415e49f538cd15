// FOLIAN.DCO: the font patch record, the class bases, the section tables and
// the three nibble streams, little-endian, back to back.
#include "compile_steps.h"

namespace folian::make {

namespace {

// Writes the low 16 bits, low byte first.
void put16(std::vector<std::uint8_t>& out, std::size_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<std::uint8_t> assemble_vocabulary_file(const std::vector<std::uint8_t>& fontRecord,
                                                   const VocabularyPlan& plan, const SpellingStreams& streams,
                                                   const TokenStreamImage& tokens) {
  std::vector<std::uint8_t> out;
  // The font record's length comes before it, so a reader can skip over it.
  put16(out, fontRecord.size());
  append(out, fontRecord);
  // 7 is the number of 32-bit class bases that follow, one per entry of plan.base.
  put16(out, 7);
  for (const std::uint32_t base : plan.base) put32(out, base);
  put16(out, plan.entryCount);
  put16(out, streams.lengthStream.size());
  // Each seek record takes 7 bytes: byte position (4), bits left (1), once-only counter (2).
  for (const SeekRecord& r : tokens.seek) {
    put32(out, r.bytePosition);
    out.push_back(r.bitsLeft);
    put16(out, r.onceOnlyCounter);
  }
  for (const std::uint32_t start : tokens.starts) put32(out, start);
  append(out, streams.lengthStream);
  // The spelling stream's size comes before the dictionary stream's, but the dictionary bytes are
  // written first; a reader has to follow this exact order.
  put16(out, streams.spellingStream.size());
  put16(out, streams.dictionaryStream.size());
  append(out, streams.dictionaryStream);
  append(out, streams.spellingStream);
  return out;
}

}  // namespace folian::make
