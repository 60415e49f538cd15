// The toolkit's tests: one emulated PC on the test host, with the screen and
// input services on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "support/fake_host.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian::test {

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
