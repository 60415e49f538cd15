/*
 * Reports whether the display changed since the last call. It compares a snapshot of the registers
 * and a copy of the memory being shown: all four planes in mode 0x12, otherwise the text memory
 * and the font. Each call brings the copies up to date.
 */
#include "platform/hosts/window/display_watch.h"

#include <algorithm>
#include <cstring>

namespace folian {

namespace {

// Compares `bytes` with the copy at `at` and brings the copy up to date.
bool differs(std::vector<std::uint8_t>& copy, std::size_t at, const void* bytes, std::size_t count) {
  if (std::memcmp(copy.data() + at, bytes, count) == 0) return false;
  std::memcpy(copy.data() + at, bytes, count);
  return true;
}

}  // namespace

bool DisplayWatch::changed(const Pc& pc) {
  Registers now;
  now.mode = pc.mode();
  now.presetRowScan = pc.preset_row_scan();
  now.startAddress = pc.start_address();
  now.cursorLocation = pc.cursor_location();
  now.cursorStart = pc.cursor_start();
  now.cursorEnd = pc.cursor_end();
  now.paletteRegisters = pc.palette_registers();
  now.dac = pc.dac();
  // The first call always reports a change.
  bool changed = !seen_ || !(now == registers_);
  registers_ = now;
  seen_ = true;

  const bool graphics = now.mode == 0x12;
  const std::size_t bytes = graphics ? 4 * GraphicsPlaneBytes : TextMemoryBytes + FontBytes;
  // A mode switch resizes the copy, which counts as a change.
  if (memory_.size() != bytes) {
    memory_.assign(bytes, 0);
    changed = true;
  }
  if (graphics) {
    // `|=` does not short-circuit, so every plane's copy is updated even after an earlier plane
    // differed.
    for (int p = 0; p < 4; ++p)
      changed |=
          differs(memory_, static_cast<std::size_t>(p) * GraphicsPlaneBytes, pc.plane(p), GraphicsPlaneBytes);
  } else {
    changed |= differs(memory_, 0, pc.text_memory(), TextMemoryBytes);
    changed |= differs(memory_, TextMemoryBytes, pc.font().data(), FontBytes);
  }
  return changed;
}

}  // namespace folian
