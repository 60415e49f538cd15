// Key presses as a US keyboard and the keyboard BIOS's extended read give them.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace folian {

// The key that types a character: printable ASCII by its US key (shifted or
// not), control characters as Ctrl with their letter, code page 437 letters
// above 0x7F with scan code 0.
KeyPress key_for_character(std::uint8_t ch);

// Ctrl with a letter ('a'..'z' or 'A'..'Z').
KeyPress ctrl_letter_key(char letter);

namespace keys {
inline constexpr KeyPress Up{0x48, 0xE0};
inline constexpr KeyPress Down{0x50, 0xE0};
inline constexpr KeyPress Left{0x4B, 0xE0};
inline constexpr KeyPress Right{0x4D, 0xE0};
inline constexpr KeyPress Home{0x47, 0xE0};
inline constexpr KeyPress End{0x4F, 0xE0};
inline constexpr KeyPress PageUp{0x49, 0xE0};
inline constexpr KeyPress PageDown{0x51, 0xE0};
inline constexpr KeyPress Insert{0x52, 0xE0};
inline constexpr KeyPress Delete{0x53, 0xE0};
inline constexpr KeyPress CtrlLeft{0x73, 0xE0};
inline constexpr KeyPress CtrlRight{0x74, 0xE0};
inline constexpr KeyPress CtrlHome{0x77, 0xE0};
inline constexpr KeyPress CtrlEnd{0x75, 0xE0};
inline constexpr KeyPress CtrlPageUp{0x84, 0xE0};
inline constexpr KeyPress CtrlPageDown{0x76, 0xE0};
inline constexpr KeyPress Enter{0x1C, 0x0D};
inline constexpr KeyPress KeypadEnter{0xE0, 0x0D};
inline constexpr KeyPress Escape{0x01, 0x1B};
inline constexpr KeyPress Tab{0x0F, 0x09};
inline constexpr KeyPress ShiftTab{0x0F, 0x00};
inline constexpr KeyPress Backspace{0x0E, 0x08};
inline constexpr KeyPress Space{0x39, 0x20};
// Function key n (1-12), plain, with Shift, with Ctrl and with Alt.
KeyPress function_key(int n);
KeyPress shift_function_key(int n);
KeyPress ctrl_function_key(int n);
KeyPress alt_function_key(int n);
}  // namespace keys

}  // namespace folian
