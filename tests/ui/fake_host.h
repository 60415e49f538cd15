// A tiny host for the toolkit's tests: a virtual tick clock that moves one tick
// per idle (or as the test sets it), keys fed through Pc::push_key, a count of
// the times the speaker was switched on, and a hook that runs inside idle so a
// test can look at the screen while the toolkit waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian::test {

class FakeHost final : public Host {
 public:
  std::uint32_t clock = 1000;
  std::uint32_t ticksPerIdle = 1;
  int idleCalls = 0;
  // A toolkit loop that never ends would hang the test: past this many idles
  // the machine is closed instead, and the test sees Escape.
  int idleLimit = 100'000;
  int speakerOnEvents = 0;
  std::function<void(Pc&)> onIdle;

  std::uint32_t ticks() override { return clock; }
  void idle(Pc& pc) override {
    ++idleCalls;
    clock += ticksPerIdle;
    if (onIdle) onIdle(pc);
    if (idleCalls > idleLimit) pc.request_close();
  }
  void wait_retrace(Pc&) override {}
  void speaker_changed(Pc& pc) override {
    const bool on = (pc.speaker_gate() & 0x03) == 0x03;
    if (on && !speakerOn_) ++speakerOnEvents;
    speakerOn_ = on;
  }

 private:
  bool speakerOn_ = false;
};

inline PcConfig config_with_mouse(bool present) {
  PcConfig config;
  config.mousePresent = present;
  return config;
}

// One emulated PC with the toolkit on it.
struct Machine {
  explicit Machine(bool mouse = true) : pc(host, config_with_mouse(mouse)) { screen.attach_input(&input); }

  void press(std::uint8_t scan, std::uint8_t ch = 0) { pc.push_key(KeyPress{scan, ch}); }

  std::vector<ScreenCell> text_memory() const {
    const ScreenCell* first = pc.text_memory();
    return std::vector<ScreenCell>(first, first + TextMemoryBytes / 2);
  }
  // A different character and attribute in every cell, so a wrong restore shows.
  void fill_pattern() {
    ScreenCell* cells = pc.text_memory();
    for (std::size_t i = 0; i < TextMemoryBytes / 2; ++i) {
      cells[i] = ScreenCell{static_cast<std::uint8_t>('A' + i % 26), static_cast<std::uint8_t>(i % 7 + 1)};
    }
  }
  std::string chars(int row, int column, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(screen.cell(row, column + i)->ch));
    return text;
  }

  FakeHost host;
  Pc pc;
  std::uint16_t scrollSpeed = 4;
  Input input{pc, scrollSpeed};
  Screen screen{pc};
};

}  // namespace folian::test
