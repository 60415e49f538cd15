// Tells cheaply whether anything a VGA would scan out has changed since the
// last look: a copy of the display memory and registers, compared byte for
// byte (text memory is written directly, so no change counter covers it).
// Comparing is some fifty times cheaper than rendering a frame.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/pc.h"

namespace folian {

class DisplayWatch {
 public:
  // True when the display differs from the one seen at the last call (or
  // there was none); the copy is brought up to date.
  bool changed(const Pc& pc);
  // Forgets the copy: the next look reports a change.
  void reset() { seen_ = false; }

 private:
  struct Registers {
    std::uint8_t mode = 0;
    std::uint8_t presetRowScan = 0;
    std::uint16_t startAddress = 0;
    std::uint16_t cursorLocation = 0;
    std::uint8_t cursorStart = 0;
    std::uint8_t cursorEnd = 0;
    std::array<std::uint8_t, 17> paletteRegisters{};
    std::array<Rgb6, 256> dac{};
    friend bool operator==(const Registers&, const Registers&) = default;
  };

  bool seen_ = false;
  Registers registers_;
  std::vector<std::uint8_t> memory_;  // text memory and font, or the four planes
};

}  // namespace folian
