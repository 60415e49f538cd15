#include "reader/continuous_reading.h"

#include <algorithm>

#include "reader/key_table.h"
#include "ui/scan_codes.h"

namespace folian {

namespace {
constexpr std::uint16_t WindowBytes = ScreenRows * RowBytes;  // 4,000
constexpr std::uint16_t ParkingByte = 20'000;                 // row 125
constexpr int LastRow = ReadingAreaRows - 1;                  // 178
constexpr std::uint8_t LinesScanRows = 16;
}  // namespace

void ContinuousReading::show_window() {
  // The registers take effect with the next frame; writing them just after a
  // retrace keeps the picture from tearing.
  pc_.wait_vertical_retrace();
  pc_.crtc_set_preset_row_scan(rowScan);
  pc_.crtc_set_start_address(static_cast<std::uint16_t>(windowStart / 2));
  pc_.crtc_set_cursor_location(static_cast<std::uint16_t>(belowWindow / 2));
  pc_.touch_display();
}

void ContinuousReading::copy_window_rows(std::uint16_t fromByte, std::uint16_t toByte) {
  ScreenCell* area = pc_.text_memory();
  std::copy_n(area + fromByte / 2, WindowBytes / 2, area + toByte / 2);
}

ContinuousReading::KeyAction ContinuousReading::handle_key(KeyPress key) {
  for (;;) {
    bool pause = false;
    if (key.scan == scan::Space) {
      if (paused) {
        paused = false;
        sinceResume = 0;
        return KeyAction::Flush;
      }
      pause = true;
    } else {
      const bool wasPaused = paused;
      paused = false;
      if (key.ch == '-') {
        input_.speedMarker = 0;
        if (scrollSpeed_ < SlowestSpeed) ++scrollSpeed_;
        return KeyAction::Flush;
      }
      if (key.ch == '+' || key.scan == scan::Equals) {
        input_.speedMarker = 0;
        if (scrollSpeed_ > 0) --scrollSpeed_;
        return KeyAction::Flush;
      }
      if (in_key_table(key.scan)) {
        // The rest of the line goes at the fastest speed; the key acts after it.
        pendingStop = key.scan;
        savedSpeed = scrollSpeed_;
        scrollSpeed_ = 0;
        return KeyAction::Flush;
      }
      input_.beep();
      if (!wasPaused) return KeyAction::Step;
      pause = true;
    }
    if (pause) {
      // A Space just after a resume is taken as a repeat and ignored.
      if (sinceResume < 3) return KeyAction::Flush;
      paused = true;
      input_.flush_keyboard();
      key = input_.read_key();
      if (pc_.closing()) key = KeyPress{scan::Esc, 0x1B};
    }
  }
}

void ContinuousReading::step() {
  const std::uint16_t speed = scrollSpeed_;
  if (speed >= 4) input_.delay_ticks(DelayTable[std::min<std::size_t>(speed - 4U, DelayTable.size() - 1)]);
  if (speed >= 3) {
    rowScan = static_cast<std::uint8_t>(rowScan + 1);
  } else {
    const std::uint8_t stepLines = static_cast<std::uint8_t>(8 >> speed);  // 8, 4, 2
    rowScan = static_cast<std::uint8_t>((rowScan & ~(stepLines - 1)) + stepLines);
  }
}

ScrollOutcome ContinuousReading::scroll_one_line(std::uint8_t& stopKey) {
  do {
    show_window();
    if (sinceResume < 3) ++sinceResume;
    KeyPress key;
    if (pendingStop == 0 && input_.poll_input(key)) {
      if (handle_key(key) == KeyAction::Flush) input_.flush_keyboard();
    }
    step();
  } while (rowScan < LinesScanRows);

  rowScan = 0;
  if (layout_.end_of_text()) {
    // The end of the book stops as if Escape had been pressed; a command key
    // given during the last line is dropped, its speed change undone.
    if (pendingStop != 0) scrollSpeed_ = savedSpeed;
    pendingStop = scan::Esc;
  } else if (pendingStop != 0) {
    scrollSpeed_ = savedSpeed;
  } else {
    return ScrollOutcome::LineDone;
  }
  move_window_home();
  stopKey = pendingStop;
  pendingStop = 0;
  return ScrollOutcome::Stopped;
}

void ContinuousReading::move_window_home() {
  // Rows are never copied over the rows on display, so the picture does not
  // jump: a window that overlaps rows 0 to 25 is parked first.
  if (windowStart <= WindowBytes + RowBytes) {
    copy_window_rows(static_cast<std::uint16_t>(windowStart + RowBytes), ParkingByte);
    windowStart = ParkingByte;
    belowWindow = ParkingByte + WindowBytes;
    show_window();
    windowStart = ParkingByte - RowBytes;
  }
  copy_window_rows(static_cast<std::uint16_t>(windowStart + RowBytes), 0);
  layout_.set_current_row(ScreenRows);
  windowStart = 0;
  belowWindow = WindowBytes;
  show_window();
}

void ContinuousReading::advance_window() {
  RowStartTable& starts = layout_.row_starts();
  if (layout_.current_row() < LastRow) {
    layout_.set_current_row(layout_.current_row() + 1);
    windowStart = static_cast<std::uint16_t>(windowStart + RowBytes);
    belowWindow = static_cast<std::uint16_t>(belowWindow + RowBytes);
  } else {
    copy_window_rows(static_cast<std::uint16_t>(windowStart + RowBytes), 0);
    layout_.set_current_row(ScreenRows);
    windowStart = 0;
    belowWindow = WindowBytes;
  }
  std::copy(starts.begin() + 1, starts.end(), starts.begin());
}

}  // namespace folian
