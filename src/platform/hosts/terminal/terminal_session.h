// Raw mode, the alternate screen and mouse reports on the controlling terminal,
// and everything put back on every way out: a normal end, a fatal signal
// (SIGTERM, SIGHUP, SIGINT, SIGQUIT, a crash), and Ctrl+Z (put back while
// stopped, taken again on `fg`).
//
// The signal handlers only write(2) a restore string prepared in advance and
// reset the terminal modes, then re-raise the signal with its old action; a
// resize or a resume only sets a flag that the host reads between frames.
#pragma once

#include <cstddef>
#include <string_view>

namespace folian {

class TerminalSession {
 public:
  TerminalSession(int inputFd, int outputFd);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // False when the input is not a terminal (nothing is changed then).
  bool enter();
  // Puts the terminal back as it was; safe to call more than once.
  void leave();
  bool active() const;

  // Writes all of `bytes` with the terminal signals held off, so that a frame's
  // escape sequences are never cut in half by a restore.
  void write_frame(std::string_view bytes) const;

  // A SIGWINCH, or a resume after Ctrl+Z, since the last call.
  bool take_resized();
  bool take_resumed();
  // The terminal's size in cells; false when it cannot be asked.
  bool size(int& rows, int& columns) const;

  int input_fd() const { return inputFd_; }
  int output_fd() const { return outputFd_; }

  static constexpr std::string_view EnterSequence =
      "\x1b[?1049h\x1b[?7l\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  static constexpr std::string_view RestoreSequence =
      "\x1b[r\x1b[?2004l\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[0 q\x1b[?25h\x1b[?7h\x1b[?1049l";

 private:
  int inputFd_;
  int outputFd_;
};

}  // namespace folian
