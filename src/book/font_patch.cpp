#include "book/font_patch.h"

#include <cstring>

namespace folian {

namespace {

// Writes decoded bytes into the slot glyphs, row 0 of the first slot first;
// bytes past the last slot are dropped.
class GlyphWriter {
 public:
  explicit GlyphWriter(Font& font) : font_(font) {}
  void put(std::uint8_t byte, std::size_t times) {
    for (std::size_t i = 0; i < times && written_ < FontPatchBytesMax; ++i, ++written_) {
      const std::size_t code = GlyphSlotCodes[written_ / GlyphBytes];
      font_[code * GlyphBytes + written_ % GlyphBytes] = byte;
    }
  }
  bool full() const { return written_ >= FontPatchBytesMax; }
  std::size_t written() const { return written_; }

 private:
  Font& font_;
  std::size_t written_ = 0;
};

constexpr std::size_t ReplacementEntriesMax = 256;

}  // namespace

std::size_t decode_font_patch(const std::uint8_t* record, std::size_t length, Font& font) {
  GlyphWriter out(font);
  if (record == nullptr) return 0;
  for (std::size_t i = 0; i < length && !out.full(); ++i) {
    const std::uint8_t b = record[i];
    if (b >= ZeroRunFirst && b <= ZeroRunLast) {
      out.put(0, static_cast<std::size_t>(b - ZeroRunFirst) + 2);
    } else if (b >= RepeatRunFirst && b <= LiteralEscape) {
      // A command whose operand the record lacks writes nothing.
      if (i + 1 >= length) break;
      const std::uint8_t v = record[++i];
      out.put(v, b == LiteralEscape ? 1 : static_cast<std::size_t>(b - RepeatRunFirst) + 3);
    } else {
      out.put(b, 1);
    }
  }
  return out.written();
}

void build_font(const std::uint8_t* rom8x16, const std::uint8_t* replacements9x16, const std::uint8_t* record,
                std::size_t length, Font& font) {
  if (rom8x16 != nullptr) {
    std::memcpy(font.data(), rom8x16, FontBytes);
  } else {
    font.fill(0);
  }
  if (replacements9x16 != nullptr) {
    const std::uint8_t* entry = replacements9x16;
    for (std::size_t n = 0; n < ReplacementEntriesMax && entry[0] != 0; ++n, entry += 1 + GlyphBytes) {
      std::memcpy(&font[entry[0] * GlyphBytes], entry + 1, GlyphBytes);
    }
  }
  decode_font_patch(record, length, font);
}

// The record at the start of the vocabulary file: its 16-bit length, then the
// bytes that the file actually holds of it.
FontPatchRecord split_font_patch_record(const std::uint8_t* file, std::size_t size) {
  if (file == nullptr || size < 2) return FontPatchRecord{file, 0, size};
  const std::size_t declared = static_cast<std::size_t>(file[0] | file[1] << 8);
  const std::size_t delivered = declared < size - 2 ? declared : size - 2;
  return FontPatchRecord{file + 2, delivered, 2 + delivered};
}

}  // namespace folian
