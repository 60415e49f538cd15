// A small stand-in for the reader that the host tests run on the machine: it
// shows what it is given, so a test can see each key, click, beep and wait.
//   - every key's character is appended to row 1 ("typed"), its scan code
//     (two hex digits) to row 2;
//   - 'b' beeps (5 ticks), 't' writes the tick count on row 3, 'g' switches to
//     mode 12h, Escape leaves like the reader: mode 3, "Bye", 42 ticks, exit 0;
//   - mouse events are shown on row 4 as "events/buttons" pairs.
#pragma once

#include <cstdio>
#include <string>

#include "platform/pc.h"

namespace folian::test {

class StubProgram final : public MouseHandler {
 public:
  explicit StubProgram(Pc& pc) : pc_(pc) {}

  void mouse_event(std::uint16_t events, std::uint16_t buttons) override {
    char text[16];
    std::snprintf(text, sizeof text, "%02X/%02X ", events, buttons);
    write(4, mouseColumn_, text);
    mouseColumn_ += 6;
  }

  int run() {
    pc_.set_mode(3);
    if (pc_.mouse_reset()) pc_.set_mouse_handler(this, 0x1E);
    write(0, 0, "Ready");
    int column = 0;
    for (;;) {
      const KeyPress key = pc_.read_key();
      if (key.ch == 0x1B) return leave();
      pc_.text_memory()[ScreenColumns + column].ch = key.ch;
      char scan[4];
      std::snprintf(scan, sizeof scan, "%02X", key.scan);
      write(2, column * 2, scan);
      ++column;
      if (key.ch == 'b') beep();
      if (key.ch == 't') write(3, 0, std::to_string(pc_.tick_count()).c_str());
      if (key.ch == 'g') pc_.set_mode(0x12);
    }
  }

  void delay(std::uint32_t ticks) {
    const std::uint32_t start = pc_.tick_count();
    while (pc_.tick_count() - start < ticks) pc_.idle();
  }

 private:
  void write(int row, int column, const char* text) {
    for (int i = 0; text[i] != 0; ++i)
      pc_.text_memory()[row * ScreenColumns + column + i].ch = static_cast<std::uint8_t>(text[i]);
  }
  void beep() {
    pc_.set_speaker_gate(pc_.speaker_gate() | 3);
    pc_.set_timer2_divisor(0x1050);
    delay(5);
    pc_.set_speaker_gate(pc_.speaker_gate() & ~3);
  }
  int leave() {
    pc_.remove_mouse_handler();
    pc_.set_mode(3);
    write(0, 0, "Bye");
    delay(42);
    return 0;
  }

  Pc& pc_;
  int mouseColumn_ = 0;
};

inline int run_stub_program(Pc& pc) {
  return StubProgram(pc).run();
}

}  // namespace folian::test
