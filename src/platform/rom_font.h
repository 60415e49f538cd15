// The display's own 8 x 16 font, read at start like a video BIOS holds it in ROM.
//
// The font comes from the console font of the system (a PSF file, usually
// gzip-compressed) whose first 256 glyphs are in code page 437 order.
#pragma once

#include <array>
#include <cstdint>

#include "folian_limits.h"

namespace folian {

class Pc;

inline constexpr const char* DefaultRomFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

enum class RomFontStatus : std::uint8_t { Loaded, Missing, Malformed };

// Reads the first 256 glyphs of an 8 x 16 PSF1 or PSF2 font (plain or gzip).
RomFontStatus read_psf_font(const char* path, std::array<std::uint8_t, FontBytes>& glyphs);

// Gives the font at `path` to the machine as its ROM font; a blank font when the
// file is missing or not an 8 x 16 font. Returns what was found.
RomFontStatus install_rom_font(Pc& pc, const char* path = DefaultRomFontPath);

}  // namespace folian
