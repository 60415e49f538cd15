// Keyboard scan codes. Commands are bound to the key, never to the character it
// types, so the grey and keypad cursor keys act alike and Num Lock does not
// matter.
#pragma once

#include <cstdint>

namespace folian {

using ScanCode = std::uint8_t;

namespace scan {

inline constexpr ScanCode None = 0x00;  // mouse "+" and "-" arrive with scan code 0
inline constexpr ScanCode Esc = 0x01;
inline constexpr ScanCode Digit1 = 0x02;
inline constexpr ScanCode Digit2 = 0x03;
inline constexpr ScanCode Digit3 = 0x04;
inline constexpr ScanCode Digit4 = 0x05;
inline constexpr ScanCode Digit5 = 0x06;
inline constexpr ScanCode Digit6 = 0x07;
inline constexpr ScanCode Digit7 = 0x08;
inline constexpr ScanCode Digit8 = 0x09;
inline constexpr ScanCode Digit9 = 0x0A;
inline constexpr ScanCode Digit0 = 0x0B;
inline constexpr ScanCode Minus = 0x0C;
inline constexpr ScanCode Equals = 0x0D;  // the key that carries "+"
inline constexpr ScanCode Backspace = 0x0E;
inline constexpr ScanCode Tab = 0x0F;
inline constexpr ScanCode Enter = 0x1C;
inline constexpr ScanCode Space = 0x39;

inline constexpr ScanCode F1 = 0x3B;
inline constexpr ScanCode F2 = 0x3C;
inline constexpr ScanCode F3 = 0x3D;
inline constexpr ScanCode F4 = 0x3E;
inline constexpr ScanCode F5 = 0x3F;
inline constexpr ScanCode F6 = 0x40;
inline constexpr ScanCode F7 = 0x41;
inline constexpr ScanCode F8 = 0x42;
inline constexpr ScanCode F9 = 0x43;
inline constexpr ScanCode F10 = 0x44;
inline constexpr ScanCode ShiftF1 = 0x54;

inline constexpr ScanCode Home = 0x47;
inline constexpr ScanCode Up = 0x48;
inline constexpr ScanCode PgUp = 0x49;
inline constexpr ScanCode KeypadMinus = 0x4A;
inline constexpr ScanCode Left = 0x4B;
inline constexpr ScanCode Right = 0x4D;
inline constexpr ScanCode KeypadPlus = 0x4E;
inline constexpr ScanCode End = 0x4F;
inline constexpr ScanCode Down = 0x50;
inline constexpr ScanCode PgDn = 0x51;
inline constexpr ScanCode Ins = 0x52;
inline constexpr ScanCode Del = 0x53;
inline constexpr ScanCode CtrlLeft = 0x73;
inline constexpr ScanCode CtrlRight = 0x74;
inline constexpr ScanCode KeypadEnter = 0xE0;  // the extended read's scan code for keypad Enter

// Letters, by the key that types them.
inline constexpr ScanCode Q = 0x10;
inline constexpr ScanCode W = 0x11;
inline constexpr ScanCode E = 0x12;
inline constexpr ScanCode R = 0x13;
inline constexpr ScanCode T = 0x14;
inline constexpr ScanCode Y = 0x15;
inline constexpr ScanCode U = 0x16;
inline constexpr ScanCode I = 0x17;
inline constexpr ScanCode O = 0x18;
inline constexpr ScanCode P = 0x19;
inline constexpr ScanCode A = 0x1E;
inline constexpr ScanCode S = 0x1F;
inline constexpr ScanCode D = 0x20;
inline constexpr ScanCode F = 0x21;
inline constexpr ScanCode G = 0x22;
inline constexpr ScanCode H = 0x23;
inline constexpr ScanCode J = 0x24;
inline constexpr ScanCode K = 0x25;
inline constexpr ScanCode L = 0x26;
inline constexpr ScanCode Z = 0x2C;
inline constexpr ScanCode X = 0x2D;
inline constexpr ScanCode C = 0x2E;
inline constexpr ScanCode V = 0x2F;
inline constexpr ScanCode B = 0x30;
inline constexpr ScanCode N = 0x31;
inline constexpr ScanCode M = 0x32;

}  // namespace scan
}  // namespace folian
