#include "platform/hosts/terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace folian {
namespace {

// The host reading its keys from a pipe in place of a terminal: what is
// written to the pipe is what the terminal would send.
struct PipedHost {
  int pipeFds[2] = {-1, -1};
  int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  CharacterMap map;
  TerminalSession session{(::pipe(pipeFds), pipeFds[0]), nullFd};
  TerminalHost host{session, map, ColourDepth::TrueColour};
  Pc pc{host, PcConfig{}};

  ~PipedHost() {
    for (int fd : {pipeFds[0], pipeFds[1], nullFd}) {
      if (fd >= 0) ::close(fd);
    }
  }
  void send_and_close(const std::string& bytes) {
    ASSERT_EQ(::write(pipeFds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(pipeFds[1]);
    pipeFds[1] = -1;
  }
  // What the program reads before the input ends (the host then gives Escape).
  std::string typed() {
    std::string text;
    for (KeyPress key = pc.read_key(); key.ch != 0x1B; key = pc.read_key()) text += static_cast<char>(key.ch);
    return text;
  }
};

TEST(TerminalHost, APasteLongerThanTheKeyboardBufferArrivesWhole) {
  // A bookmark description of 77 characters, pasted, then typed keys after it.
  const std::string description =
      "The lighthouse keeper's daughter rows out at dawn against the wind, unafraid.";
  ASSERT_EQ(description.size(), 77U);
  PipedHost piped;
  piped.send_and_close("\x1b[200~" + description + "\x1b[201~" + "\r" + std::string(100, 'x'));
  EXPECT_EQ(piped.typed(), description + "\r" + std::string(100, 'x'));
}

}  // namespace
}  // namespace folian
