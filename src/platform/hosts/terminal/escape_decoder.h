// Turns the bytes a terminal sends into the PC's key presses and mouse events.
//
// A small state machine fed one byte at a time. It accepts the common forms of
// each key (xterm, tmux, rxvt and the Linux console differ), SGR mouse reports
// (left and right presses and releases) and UTF-8 letters that code page 437
// holds. An Escape key alone is told from the start of a sequence by time: the
// host calls `timeout` when no byte has followed for a short while.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/pc.h"

namespace folian {

struct TerminalInput {
  enum class Kind : std::uint8_t { Key, Mouse };
  Kind kind = Kind::Key;
  KeyPress key{};             // Key
  std::uint16_t events = 0;   // Mouse: driver event bits (0x02 left pressed ... 0x10 right released)
  std::uint16_t buttons = 0;  // Mouse: bit 0 left down, bit 1 right down, after the event
};

class EscapeDecoder {
 public:
  static constexpr int LoneEscapeMilliseconds = 50;
  static constexpr std::size_t SequenceBytesMax = 32;
  static constexpr std::size_t ParamsMax = 4;

  void feed(std::uint8_t byte);
  // No byte came for LoneEscapeMilliseconds: a pending Escape is the key itself.
  void timeout();
  // In the middle of a sequence (the host should time the silence).
  bool pending() const { return state_ != State::Ground; }
  // The next decoded input, oldest first.
  bool take(TerminalInput& input);

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, CsiBracket, Ss3, Utf8 };

  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void csi(std::uint8_t byte);
  void ss3(std::uint8_t byte);
  void utf8(std::uint8_t byte);
  void finish_csi(std::uint8_t final);
  void finish_tilde(std::uint8_t final);
  void finish_mouse(bool press);
  void finish_letter(std::uint8_t final, int modifiers);
  void abandon();
  void key(KeyPress key);
  void reset_sequence();
  int param(std::size_t index, int absent) const;

  State state_ = State::Ground;
  std::array<std::uint8_t, SequenceBytesMax> sequence_{};  // the bytes after ESC
  std::size_t sequenceLength_ = 0;
  std::array<int, ParamsMax> params_{};
  std::size_t paramCount_ = 0;
  bool paramStarted_ = false;
  std::uint8_t privateMarker_ = 0;
  char32_t utf8Value_ = 0;
  int utf8Remaining_ = 0;
  std::uint16_t mouseButtons_ = 0;

  std::array<TerminalInput, 16> queue_{};
  std::size_t queueHead_ = 0;
  std::size_t queueCount_ = 0;
};

}  // namespace folian
