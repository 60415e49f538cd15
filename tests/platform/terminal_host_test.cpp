#include "platform/hosts/terminal/terminal_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace folian {
namespace {

// The host reading its keys from a pipe in place of a terminal: what is
// written to the pipe is what the terminal would send.
struct PipedHost {
  int pipeFds[2] = {-1, -1};
  int nullFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  CharacterMap map;
  TerminalSession session{(::pipe(pipeFds), pipeFds[0]), nullFd};
  TerminalHost host{session, map, map, RendererOptions{}};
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

TEST(TerminalHost, TheWheelMovesThreeLinesWhereTheMouseCountsAndNothingInAKeyboardRead) {
  PipedHost piped;
  piped.send_and_close("\x1b[<65;1;1M\x1b[<64;1;1Mx");
  // Read as the reader loop reads: idling until keys come.
  while (piped.pc.keys_queued() < 7) piped.pc.idle();
  std::string scans;
  while (piped.pc.keys_queued() > 0) scans += std::to_string(piped.pc.read_key().scan) + " ";
  EXPECT_EQ(scans, "80 80 80 72 72 72 45 ");
  // Inside the keyboard service's read (a dialog), the wheel gives nothing.
  PipedHost dialog;
  dialog.send_and_close("\x1b[<65;1;1Mx");
  EXPECT_EQ(dialog.pc.read_key(), (KeyPress{0x2D, 'x'}));
}

TEST(TerminalHost, ALoneEscapeIsAKeyAfterASilenceAndASequenceIsNot) {
  PipedHost piped;
  ASSERT_EQ(::write(piped.pipeFds[1], "\x1b[6~\x1b", 5), 5);
  EXPECT_EQ(piped.pc.read_key(), (KeyPress{0x51, 0xE0}));  // Page Down
  EXPECT_EQ(piped.pc.read_key(), (KeyPress{0x01, 0x1B}));  // the silence made it Escape
  EXPECT_FALSE(piped.pc.closing());
}

TEST(TerminalHost, AProgramWaitingOnlyForAKeySleepsUntilOneComes) {
  PipedHost piped;
  // The program looked at the clock once (a delay), then waits for a key.
  piped.pc.tick_count();
  piped.pc.idle();
  const std::uint64_t before = piped.host.wakeups();
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    piped.send_and_close("k");
  });
  const KeyPress key = piped.pc.read_key();
  typist.join();
  EXPECT_EQ(key.ch, 'k');
  // Over 400 ms of waiting (7 ticks), one wake-up: the key.
  EXPECT_LE(piped.host.wakeups() - before, 2U);
}

}  // namespace
}  // namespace folian
