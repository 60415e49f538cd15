// Turns the bytes a terminal sends into the PC's key presses and mouse events.
//
// A small state machine fed one byte at a time. It accepts the common forms of
// each key (xterm, tmux, rxvt and the Linux console differ), SGR mouse reports
// (left and right presses and releases, the wheel), UTF-8 characters that the book's
// character map holds, and bracketed paste. An Escape key alone is told from
// the start of a sequence by time: the host calls `timeout` when no byte has
// followed for a short while.
//
// The decoder holds what it decoded until the host takes it, and never drops
// any: the host feeds a byte only while `has_room`, so a paste of any length
// arrives whole at the speed the program reads it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/hosts/common/character_map.h"
#include "platform/pc.h"

namespace folian {

struct TerminalInput {
  enum class Kind : std::uint8_t { Key, Mouse, Wheel };
  Kind kind = Kind::Key;
  KeyPress key{};             // Key; Wheel: Down (towards the reader) or Up
  std::uint16_t events = 0;   // Mouse: driver event bits (0x02 left pressed ... 0x10 right released)
  std::uint16_t buttons = 0;  // Mouse: bit 0 left down, bit 1 right down, after the event
};

class EscapeDecoder {
 public:
  static constexpr int LoneEscapeMilliseconds = 50;
  static constexpr std::size_t SequenceBytesMax = 32;
  static constexpr std::size_t ParamsMax = 4;
  // Inputs one fed byte can give at most: an Escape, a space that stood for a
  // pasted line end, and the byte's own key.
  static constexpr std::size_t InputsPerByteMax = 3;
  // Room for a whole sequence cut short by silence (its Escape and every byte).
  static constexpr std::size_t QueueMax = 64;
  static_assert(QueueMax >= 1 + SequenceBytesMax + 1);

  // Characters beyond ASCII are looked up in `map` (code page 437 when null).
  explicit EscapeDecoder(const CharacterMap* map = nullptr) : map_(map) {}

  // Call only while `has_room`.
  void feed(std::uint8_t byte);
  bool has_room() const { return queueCount_ + InputsPerByteMax <= QueueMax; }
  // Nothing decoded is waiting to be taken.
  bool empty() const { return queueCount_ == 0; }
  // No byte came for LoneEscapeMilliseconds: a pending Escape is the key
  // itself. Call only when `empty`.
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
  void push(const TerminalInput& input);
  void character(char32_t unicode);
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
  const CharacterMap* map_;
  // Inside a bracketed paste: line ends and tabs become one space between the
  // words they separate, so a pasted line never presses Enter.
  bool pasting_ = false;
  bool pastedText_ = false;
  bool pastedBreak_ = false;

  std::array<TerminalInput, QueueMax> queue_{};
  std::size_t queueHead_ = 0;
  std::size_t queueCount_ = 0;
};

}  // namespace folian
