// The reader's key table: 30 scan codes, each selecting one handler entry.
// A scan code at position p selects entry 29 - p; a scan code that is not in
// the table selects entry 0, the beep — as does the table's last code, Shift+F1.
#pragma once

#include <array>
#include <cstdint>

namespace folian {

inline constexpr std::array<std::uint8_t, 30> ReaderKeyTable = {
    0x49,  // PgUp
    0x51,  // PgDn
    0x50,  // Down
    0x48,  // Up
    0x47,  // Home
    0x4F,  // End
    0x22,  // G
    0x2B,  // backslash
    0x4B,  // Left
    0x4D,  // Right
    0x21,  // F
    0x1E,  // A
    0x11,  // W
    0x39,  // Space
    0x30,  // B
    0x0F,  // Tab
    0x2E,  // C
    0x1F,  // S
    0x32,  // M
    0x20,  // D
    0x28,  // '
    0x3B,  // F1
    0x23,  // H
    0x19,  // P
    0x31,  // N
    0x0B,  // 0 (main block)
    0x01,  // Esc
    0x12,  // E
    0x10,  // Q
    0x54,  // Shift+F1
};

// Handler entries, numbered as the table selects them.
enum class KeyHandler : std::uint8_t {
  Beep = 0,  // also Shift+F1
  Quit = 1,
  ExitSecond = 2,
  Escape = 3,
  NotesZero = 4,
  NotesNext = 5,
  Picture = 6,
  HelpH = 7,
  HelpF1 = 8,
  PlainView = 9,
  Colours = 10,
  Margins = 11,
  Save = 12,
  Copy = 13,
  Tab = 14,
  Bookmarks = 15,
  Space = 16,
  WhereAmI = 17,
  FindAgain = 18,
  Find = 19,
  GoToRight = 20,
  GoToLeft = 21,
  BookmarkGo = 22,
  GoTo = 23,
  ChapterEnd = 24,
  ChapterStart = 25,
  LineUp = 26,
  LineDown = 27,
  PageDown = 28,
  PageUp = 29,
};

// The handler entry a scan code selects.
constexpr KeyHandler handler_for(std::uint8_t scanCode) {
  for (std::size_t p = 0; p < ReaderKeyTable.size(); ++p) {
    if (ReaderKeyTable[p] == scanCode) return static_cast<KeyHandler>(29 - p);
  }
  return KeyHandler::Beep;
}

// Whether the scan code stands in the table at all (continuous reading treats
// every such key, Shift+F1 included, as a command key).
constexpr bool in_key_table(std::uint8_t scanCode) {
  for (std::uint8_t code : ReaderKeyTable) {
    if (code == scanCode) return true;
  }
  return false;
}

static_assert(handler_for(0x49) == KeyHandler::PageUp);
static_assert(handler_for(0x54) == KeyHandler::Beep);
static_assert(handler_for(0x01) == KeyHandler::Escape);
static_assert(handler_for(0x02) == KeyHandler::Beep);

}  // namespace folian
