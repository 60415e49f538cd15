// Any vocabulary file start: the font patch record decodes into the slot
// glyphs only, never beyond 1,296 bytes, and leaves every other glyph alone.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "book/font_patch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  folian::Font rom;
  for (std::size_t i = 0; i < rom.size(); ++i) rom[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const folian::FontPatchRecord record = folian::split_font_patch_record(data, size);
  if (record.vocabularyOffset > size) std::abort();
  const std::uint8_t replacements[] = {0};
  folian::Font font{};
  folian::build_font(rom.data(), replacements, record.bytes, record.length, font);
  for (int code = 0; code < 256; ++code) {
    const bool slot = std::find(folian::GlyphSlotCodes.begin(), folian::GlyphSlotCodes.end(), code) !=
                      folian::GlyphSlotCodes.end();
    if (slot) continue;
    if (!std::equal(font.begin() + code * 16, font.begin() + code * 16 + 16, rom.begin() + code * 16))
      std::abort();
  }
  folian::Font again = rom;
  if (folian::decode_font_patch(data, size, again) > folian::FontPatchBytesMax) std::abort();
  return 0;
}
