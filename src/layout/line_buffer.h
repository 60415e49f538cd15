// The line under construction: 120 cells, cell c standing for screen column c
// below 80; the room past the right end holds text that ran past it until the
// line is cut. A run that would pass the last cell is cut there.
#pragma once

#include <array>

#include "folian_limits.h"
#include "platform/pc.h"

namespace folian {

struct LineBuffer {
  static constexpr int LastCell = LineBufferCells - 1;
  std::array<ScreenCell, LineBufferCells> cells{};
  int cursor = 0;  // the next cell to write

  // Writes at the cursor and advances; a cell that would pass the last cell is
  // dropped (the cursor stays one past the last cell).
  void put(std::uint8_t ch, std::uint8_t attr) {
    if (cursor <= LastCell) cells[static_cast<std::size_t>(cursor++)] = ScreenCell{ch, attr};
  }
  ScreenCell& at(int cell) { return cells[static_cast<std::size_t>(cell)]; }
  const ScreenCell& at(int cell) const { return cells[static_cast<std::size_t>(cell)]; }
};

}  // namespace folian
