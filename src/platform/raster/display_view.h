// What a display shows, read from the machine: the memory and registers that a
// VGA scans out. A view points into a live machine or into a snapshot of one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/pc.h"

namespace folian {

inline constexpr std::size_t TextMemoryCells = TextMemoryBytes / 2;
inline constexpr int CellWidthPixels = 9;
inline constexpr int CellHeightPixels = 16;

struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

struct DisplayView {
  std::uint8_t mode = 3;
  const ScreenCell* text = nullptr;  // TextMemoryCells cells
  std::array<const std::uint8_t*, 4> planes{};
  const std::uint8_t* font = nullptr;              // 256 glyphs of 16 bytes
  const Rgb6* dac = nullptr;                       // 256 slots
  const std::uint8_t* paletteRegisters = nullptr;  // 16 + border
  std::uint8_t presetRowScan = 0;
  std::uint16_t startAddress = 0;  // cells
  std::uint16_t cursorLocation = 0;
  std::uint8_t cursorStart = 0;
  std::uint8_t cursorEnd = 0;

  static DisplayView of(const Pc& pc);

  bool graphics() const { return mode == 0x12; }
  bool cursor_hidden() const { return (cursorStart & 0x20) != 0; }
  // The cell shown at a row and column of the screen, counted from the start
  // address; the display wraps at the end of text memory.
  const ScreenCell& visible_cell(int row, int column) const {
    return text[(startAddress + static_cast<std::size_t>(row) * ScreenColumns + column) % TextMemoryCells];
  }
  // The colour of a colour index (0-15): palette register, then DAC slot.
  Rgb8 colour(std::uint8_t index) const;
};

// A copy of everything a view needs, so a screen can be kept after the machine
// has moved on.
class DisplaySnapshot {
 public:
  static std::unique_ptr<DisplaySnapshot> of(const Pc& pc);
  DisplayView view() const;

 private:
  DisplayView registers_;
  std::array<ScreenCell, TextMemoryCells> text_{};
  std::array<std::array<std::uint8_t, GraphicsPlaneBytes>, 4> planes_{};
  std::array<std::uint8_t, FontBytes> font_{};
  std::array<Rgb6, 256> dac_{};
  std::array<std::uint8_t, 17> paletteRegisters_{};
};

// A 6-bit DAC component as 8 bits.
inline std::uint8_t dac_to_8bit(std::uint8_t v) {
  return static_cast<std::uint8_t>((v & 0x3F) * 255 / 63);
}

}  // namespace folian
