/*
 * Puts the terminal into raw mode and the alternate screen for one session, and gives it back on
 * leave, on a fatal signal and on a stop. The state lives in one static record that the signal
 * handlers share. `enter` saves the modes, derives the raw copy, installs the handlers (keeping
 * the old actions), then takes the terminal. `leave` restores the terminal, puts the old actions
 * back and clears the record's descriptors. SIGWINCH and SIGCONT only set flags, which
 * `take_resized` and `take_resumed` read and clear.
 */
#include "platform/hosts/terminal/terminal_session.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace folian {

namespace {

// Each of these gets `on_fatal`, which gives the terminal back and re-raises the signal under the
// action saved at `enter`.
constexpr int FatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int SignalSlots = 65;

// What the signal handlers need. A handler can reach nothing but static
// storage, so this one record is the exception to "no globals"; only one
// terminal session is ever active in a process.
struct SignalShared {
  int inputFd = -1;
  int outputFd = -1;
  termios saved{};
  termios raw{};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
  // Indexed by signal number, so every signal installed must be below SignalSlots.
  struct sigaction old[SignalSlots] {};
};
SignalShared shared;

void write_all(int fd, const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t put = ::write(fd, bytes, length);
    if (put < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += put;
    length -= static_cast<std::size_t>(put);
  }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void restore_terminal() {
  // The flag makes each taking give the terminal back at most once, so a fatal signal during
  // `leave`, or `leave` after a handler already restored, writes the restore bytes once.
  if (shared.active == 0) return;
  shared.active = 0;
  write_all(shared.outputFd, TerminalSession::RestoreSequence.data(),
            TerminalSession::RestoreSequence.size());
  tcsetattr(shared.inputFd, TCSANOW, &shared.saved);
}

void take_terminal() {
  tcsetattr(shared.inputFd, TCSANOW, &shared.raw);
  write_all(shared.outputFd, TerminalSession::EnterSequence.data(), TerminalSession::EnterSequence.size());
  shared.active = 1;
}

void on_fatal(int signal) {
  const int saved = errno;
  restore_terminal();
  // The saved action goes back before the raise, so the re-raised signal is handled by it rather
  // than by `on_fatal` again.
  sigaction(signal, &shared.old[signal], nullptr);
  raise(signal);  // delivered with the old action once this handler returns
  errno = saved;
}

void on_stop(int signal) {
  const int saved = errno;
  restore_terminal();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  // The default action makes the raised SIGTSTP really stop the process; `on_continue` puts
  // `on_stop` back after the resume.
  sigaction(signal, &stop, nullptr);
  raise(signal);
  errno = saved;
}

void install(int signal, void (*handler)(int), bool keepOld);

void on_continue(int) {
  const int saved = errno;
  install(SIGTSTP, on_stop, false);
  // The input descriptor is -1 once `leave` has run, so a resume after the session ended takes
  // nothing.
  if (shared.inputFd >= 0) {
    take_terminal();
    shared.resumed = 1;
  }
  errno = saved;
}

void on_resize(int) {
  shared.resized = 1;
}

void install(int signal, void (*handler)(int), bool keepOld) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, keepOld ? &shared.old[signal] : nullptr);
  // A signal the caller chose to ignore (nohup, a background job) stays ignored.
  if (keepOld && shared.old[signal].sa_handler == SIG_IGN) sigaction(signal, &shared.old[signal], nullptr);
}

void make_raw(termios& raw) {
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  // ISIG stays on: Ctrl+C, Ctrl+\ and Ctrl+Z act as everywhere else, and the
  // handlers put the terminal back first.
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  // With VMIN and VTIME both 0, read returns at once with whatever bytes are there, or with none.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
}

}  // namespace

TerminalSession::TerminalSession(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

TerminalSession::~TerminalSession() {
  leave();
}

bool TerminalSession::enter() {
  // Only one session may be taken at a time. The modes saved here are the ones every restore sets
  // again.
  if (shared.active != 0 || !isatty(inputFd_) || tcgetattr(inputFd_, &shared.saved) != 0) return false;
  shared.inputFd = inputFd_;
  shared.outputFd = outputFd_;
  shared.raw = shared.saved;
  make_raw(shared.raw);
  // The handlers are in place before the terminal is taken, so any signal arriving after raw mode
  // starts finds a handler that restores.
  for (int signal : FatalSignals) install(signal, on_fatal, true);
  install(SIGTSTP, on_stop, true);
  install(SIGCONT, on_continue, true);
  install(SIGWINCH, on_resize, true);
  take_terminal();
  return true;
}

void TerminalSession::leave() {
  // Only the session that entered may leave. The destructor calls this, so a session that never
  // entered, or has already left, changes nothing.
  if (shared.inputFd != inputFd_ || shared.outputFd != outputFd_) return;
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  // With every signal blocked, no handler runs between the restore and the return of the old
  // actions.
  sigprocmask(SIG_BLOCK, &all, &previous);
  restore_terminal();
  if (shared.inputFd >= 0) {
    for (int signal : FatalSignals) sigaction(signal, &shared.old[signal], nullptr);
    for (int signal : {SIGTSTP, SIGCONT, SIGWINCH}) sigaction(signal, &shared.old[signal], nullptr);
  }
  shared.inputFd = -1;
  shared.outputFd = -1;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool TerminalSession::active() const {
  // After a handler has restored the terminal, the flag is 0 even though this session still owns
  // the record.
  return shared.active != 0 && shared.inputFd == inputFd_;
}

void TerminalSession::write_frame(std::string_view bytes) const {
  sigset_t held;
  sigset_t previous;
  sigemptyset(&held);
  // These are the signals whose handlers restore or take the terminal; a crash signal is not held.
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&held, signal);
  sigprocmask(SIG_BLOCK, &held, &previous);
  if (shared.active != 0) write_all(outputFd_, bytes.data(), bytes.size());
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

bool TerminalSession::take_resized() {
  const bool was = shared.resized != 0;
  shared.resized = 0;
  return was;
}

bool TerminalSession::take_resumed() {
  const bool was = shared.resumed != 0;
  shared.resumed = 0;
  return was;
}

bool TerminalSession::size(int& rows, int& columns) const {
  winsize ws{};
  // A size of zero rows or zero columns counts as unknown.
  if (ioctl(outputFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return false;
  rows = ws.ws_row;
  columns = ws.ws_col;
  return true;
}

}  // namespace folian
