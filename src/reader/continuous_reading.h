// Continuous reading: the text scrolls upward a scan line at a time through
// the display's own scrolling (preset row scan and start address), while the
// layout engine writes each new line below the window in video memory.
#pragma once

#include <array>
#include <cstdint>

#include "layout/layout.h"
#include "platform/pc.h"
#include "ui/input.h"

namespace folian {

// Ticks to wait before each scan-line step at speeds 4 to 9.
inline constexpr std::array<std::uint8_t, 6> DelayTable = {1, 2, 3, 6, 10, 15};
inline constexpr std::uint8_t SlowestSpeed = 9;

enum class ScrollOutcome : std::uint8_t { LineDone, Stopped };

class ContinuousReading {
 public:
  ContinuousReading(Pc& pc, Input& input, Layout& layout, std::uint16_t& scrollSpeed)
      : pc_(pc), input_(input), layout_(layout), scrollSpeed_(scrollSpeed) {}

  // Scrolls the line just laid below the window into view. Stopped: a key
  // (or the end of the book, as Escape) ended the scrolling; the window is
  // back on rows 0 to 24 and `stopKey` holds the key's scan code.
  ScrollOutcome scroll_one_line(std::uint8_t& stopKey);
  // After a line is done: the next line goes one row further down.
  void advance_window();

  std::uint8_t rowScan = 0;
  std::uint16_t windowStart = 0;  // bytes into the reading area
  std::uint16_t belowWindow = 4000;
  bool paused = false;
  std::uint8_t pendingStop = 0;
  std::uint16_t savedSpeed = 0;
  std::uint8_t sinceResume = 3;

 private:
  enum class KeyAction : std::uint8_t { Flush, Step };
  KeyAction handle_key(KeyPress key);
  void step();
  void show_window();
  void move_window_home();
  void copy_window_rows(std::uint16_t fromByte, std::uint16_t toByte);

  Pc& pc_;
  Input& input_;
  Layout& layout_;
  std::uint16_t& scrollSpeed_;
};

}  // namespace folian
