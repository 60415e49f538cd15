/*
 * Loads a console font as the machine's ROM font. The file is opened through zlib's gz functions,
 * so plain and gzip files read alike. read_header checks that a PSF1 or PSF2 header describes 8 x
 * 16 glyphs and leaves the file at the first glyph, and then FontBytes of glyph data are read.
 * install_rom_font hands the result, or a blank font, to the machine.
 */
#include "platform/rom_font.h"

#include <cstring>

#include "platform/pc.h"
#include "platform/zlib_library.h"

namespace folian {

namespace {

constexpr std::uint8_t Psf1Magic[2] = {0x36, 0x04};
constexpr std::uint8_t Psf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr unsigned GlyphCount = 256;
constexpr unsigned GlyphHeight = 16;

// Little-endian: bytes 20 00 00 00 give 32.
std::uint32_t le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// A file read through zlib, whether compressed or not.
class FontFile {
 public:
  FontFile(const ZlibFunctions& zlib, gzFile file) : zlib_(zlib), file_(file) {}
  ~FontFile() { (void)zlib_.gzclose(file_); }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  bool read_exact(void* buffer, unsigned count) {
    // A short read and an error result both fail, since only the exact count passes.
    return zlib_.gzread(file_, buffer, count) == static_cast<int>(count);
  }
  bool skip(unsigned count) {
    std::uint8_t scratch[64];
    while (count > 0) {
      // Skips in pieces of up to 64 bytes: skipping 100 reads 64, then 36.
      const unsigned piece = count < sizeof scratch ? count : static_cast<unsigned>(sizeof scratch);
      if (!read_exact(scratch, piece)) return false;
      count -= piece;
    }
    return true;
  }

 private:
  const ZlibFunctions& zlib_;
  gzFile file_;
};

// The header of either PSF version; leaves the file at the first glyph.
RomFontStatus read_header(FontFile& file) {
  std::uint8_t head[32];
  if (!file.read_exact(head, 4)) return RomFontStatus::Malformed;
  if (head[0] == Psf1Magic[0] && head[1] == Psf1Magic[1]) {
    // A PSF1 header is just these four bytes, and its last byte must equal the glyph height.
    return head[3] == GlyphHeight ? RomFontStatus::Loaded : RomFontStatus::Malformed;
  }
  if (std::memcmp(head, Psf2Magic, 4) != 0 || !file.read_exact(head + 4, 28)) return RomFontStatus::Malformed;
  const std::uint32_t headerSize = le32(head + 8);
  const std::uint32_t length = le32(head + 16);
  const std::uint32_t glyphSize = le32(head + 20);
  const std::uint32_t height = le32(head + 24);
  const std::uint32_t width = le32(head + 28);
  // Each glyph row must be one byte, so 16 rows make 16 bytes; at least 256 glyphs are needed.
  if (width != 8 || height != GlyphHeight || glyphSize != GlyphHeight || length < GlyphCount ||
      headerSize < 32 || headerSize > 4096) {
    return RomFontStatus::Malformed;
  }
  // A header of 40 bytes skips the 8 bytes left after the 32 already read.
  return file.skip(headerSize - 32) ? RomFontStatus::Loaded : RomFontStatus::Malformed;
}

}  // namespace

RomFontStatus read_psf_font(const char* path, std::array<std::uint8_t, FontBytes>& glyphs) {
  // Without zlib no font file can be read, compressed or not.
  const ZlibLibrary library;
  const ZlibFunctions* zlib = library.functions();
  if (zlib == nullptr) return RomFontStatus::Missing;
  gzFile opened = zlib->gzopen(path, "rb");
  if (opened == nullptr) return RomFontStatus::Missing;
  FontFile file(*zlib, opened);
  RomFontStatus status = read_header(file);
  if (status == RomFontStatus::Loaded && !file.read_exact(glyphs.data(), FontBytes)) {
    status = RomFontStatus::Malformed;
  }
  return status;
}

RomFontStatus install_rom_font(Pc& pc, const char* path) {
  std::array<std::uint8_t, FontBytes> glyphs{};
  const RomFontStatus status = read_psf_font(path, glyphs);
  // A failed read may leave part of a font behind; zeroing gives a blank font instead.
  if (status != RomFontStatus::Loaded) glyphs.fill(0);
  pc.set_rom_font(glyphs.data());
  return status;
}

}  // namespace folian
