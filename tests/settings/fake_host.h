// A small host and machine for the settings tests: virtual ticks that move one
// tick per idle, keys fed through Pc::push_key, a count of beeps, a watch on
// the configuration message while the program waits, and a temporary
// directory per test that stands for the program's current directory.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "settings/bookmark_store.h"
#include "settings/colour_tables.h"
#include "settings/configuration.h"
#include "settings/settings_block.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian::test {

using Bytes = std::vector<std::uint8_t>;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "folian-settings-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    fd_ = ::open(path_.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
  }
  ~TempDir() {
    ::close(fd_);
    std::error_code ignored;
    // A test may have made parts of the directory read-only.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  int fd() const { return fd_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::symlink_status(path_ / name, ignored));
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

class FakeHost final : public Host {
 public:
  std::uint32_t clock = 1000;
  int idleCalls = 0;
  // A wait that never ends would hang the test: past this many idles the
  // machine is closed instead, and the program sees Escape.
  int idleLimit = 10'000;
  int beeps = 0;
  // Set when an idle finds the configuration message on row 2.
  bool messageSeen = false;
  // Runs inside idle, so a test can look at a dialog while it waits for a key.
  std::function<void(Pc&)> onIdle;

  std::uint32_t ticks() override { return clock; }
  void idle(Pc& pc) override {
    ++idleCalls;
    ++clock;
    if (row_text(pc, 2, 3, 58) == "Cannot access configuration file FOLIAN.CNF; press any key") {
      messageSeen = true;
    }
    if (onIdle) onIdle(pc);
    if (idleCalls > idleLimit) pc.request_close();
  }
  void wait_retrace(Pc&) override {}
  void speaker_changed(Pc& pc) override {
    const bool on = (pc.speaker_gate() & 0x03) == 0x03;
    if (on && !speakerOn_) ++beeps;
    speakerOn_ = on;
  }

  static std::string row_text(const Pc& pc, int row, int column, int count) {
    std::string text;
    const ScreenCell* cells = pc.text_memory() + row * ScreenColumns + column;
    for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(cells[i].ch));
    return text;
  }

 private:
  bool speakerOn_ = false;
};

inline PcConfig config_in(const TempDir& dir) {
  PcConfig config;
  config.directoryFd = dir.fd();
  config.mousePresent = false;
  return config;
}

// One reader's settings on its own emulated PC, in the given directory.
struct SettingsMachine {
  explicit SettingsMachine(const TempDir& dir) : pc(host, config_in(dir)) { screen.attach_input(&input); }

  void press(std::uint8_t scan, std::uint8_t ch = 0) { pc.push_key(KeyPress{scan, ch}); }
  // Clears the message watch and queues the key that will close a message.
  void expect_message() {
    host.messageSeen = false;
    press(0x39, ' ');
  }
  bool keys_left() { return !pc.closing() && pc.key_waiting(); }

  FakeHost host;
  Pc pc;
  ColourTables tables;
  SettingsBlock settings;
  BookmarkStore bookmarks;
  Input input{pc, settings.scrollSpeed};
  Screen screen{pc};
  Configuration config{pc, screen, input, tables, settings, bookmarks};
};

}  // namespace folian::test
