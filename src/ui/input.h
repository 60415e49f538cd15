// Keyboard, mouse, timer and sound: one stream of key presses (the mouse
// folded in as Space, "+" and "-"), the tick clock, tick delays and the beep.
#pragma once

#include <cstdint>

#include "platform/pc.h"

namespace folian {

class Input final : public MouseHandler {
 public:
  Input(Pc& pc, std::uint16_t& scrollSpeed);
  ~Input() override;  // removes the event handler if it was installed
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  KeyPress read_key();             // waits; mouse actions count
  bool poll_input(KeyPress& key);  // never waits
  KeyPress read_keyboard_only();   // waits; the mouse words stay untouched
  void flush_keyboard();
  std::uint32_t ticks_now();
  void delay_ticks(std::uint16_t ticks);  // ends early once the host is closing
  void beep();

  // Installs the event handler when a driver answers (start-up).
  bool install_mouse();
  void remove_mouse();
  void mouse_event(std::uint16_t events, std::uint16_t buttons) override;

  // 99 until a speed is loaded or chosen; while it is, a left click first
  // sets the scrolling speed to 1.
  std::uint16_t speedMarker = 99;

  // The event words and right-button state, visible to tests.
  std::uint16_t mouseButtons = 0;
  std::uint16_t mouseEvents = 0;
  std::uint8_t rightHeld = 0;
  std::uint8_t repeatFired = 0;
  std::uint32_t rightPressTime = 0;

 private:
  void take_mouse_words(std::uint16_t& buttons, std::uint16_t& events);
  bool poll_held_right(KeyPress& key);
  bool poll_fresh_mouse(KeyPress& key);

  Pc& pc_;
  std::uint16_t& scrollSpeed_;
  bool mouseInstalled_ = false;
};

}  // namespace folian
