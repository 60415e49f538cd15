#include "platform/hosts/terminal/terminal_host.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/hosts/common/screen_text.h"
#include "platform/hosts/common/us_keyboard.h"

namespace folian {

namespace {

constexpr std::uint64_t NsPerSecond = 1'000'000'000;
constexpr std::uint64_t PitHz = 1'193'182;
constexpr std::uint64_t PitTickDivisor = 65'536;
constexpr std::uint64_t FrameHz = 70;
constexpr std::uint64_t NoDeadline = ~0ULL;
constexpr std::size_t WheelLines = 3;
constexpr std::uint64_t LoneEscapeNs = EscapeDecoder::LoneEscapeMilliseconds * 1'000'000ULL;

std::uint64_t tick_of(std::uint64_t ns) {
  return static_cast<std::uint64_t>(static_cast<unsigned __int128>(ns) * PitHz /
                                    (PitTickDivisor * NsPerSecond));
}

// The first nanosecond of a tick (rounded up).
std::uint64_t tick_start_ns(std::uint64_t tick) {
  const unsigned __int128 scaled = static_cast<unsigned __int128>(tick) * PitTickDivisor * NsPerSecond;
  return static_cast<std::uint64_t>((scaled + PitHz - 1) / PitHz);
}

}  // namespace

TerminalHost::TerminalHost(TerminalSession& session, const CharacterMap& map, const CharacterMap& shown,
                           RendererOptions options)
    : session_(session), shown_(shown), renderer_(shown, options), decoder_(&map) {
  startNs_ = now_ns();
  int rows = 0;
  int columns = 0;
  if (session_.size(rows, columns)) renderer_.resize(rows, columns);
}

std::uint64_t TerminalHost::now_ns() const {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * NsPerSecond + static_cast<std::uint64_t>(now.tv_nsec) -
         startNs_;
}

std::uint32_t TerminalHost::ticks() {
  clockRead_ = true;
  return static_cast<std::uint32_t>(tick_of(now_ns()));
}

void TerminalHost::idle(Pc& pc) {
  draw(pc);
  // A program that has not looked at the clock since it last idled waits for
  // nothing but input: no tick can matter to it.
  const std::uint64_t deadline = clockRead_ ? tick_start_ns(tick_of(now_ns()) + 1) : NoDeadline;
  clockRead_ = false;
  wait_until(pc, deadline, false);
}

void TerminalHost::wait_retrace(Pc& pc) {
  const std::uint64_t frameNs = NsPerSecond / FrameHz;
  wait_until(pc, (now_ns() / frameNs + 1) * frameNs, true);
  draw(pc);
}

void TerminalHost::speaker_changed(Pc& pc) {
  const bool on = (pc.speaker_gate() & 0x03) == 0x03 && pc.timer2_divisor() != 0;
  if (on && !speakerOn_) session_.write_frame("\a");
  speakerOn_ = on;
}

void TerminalHost::draw(Pc& pc) {
  follow_signals(pc);
  if (!session_.active()) return;
  frame_.clear();
  renderer_.render(DisplayView::of(pc), frame_);
  if (!frame_.empty()) session_.write_frame(frame_);
}

void TerminalHost::follow_signals(Pc& pc) {
  (void)pc;
  const bool resumed = session_.take_resumed();
  if (session_.take_resized() || resumed) {
    int rows = 0;
    int columns = 0;
    if (session_.size(rows, columns)) renderer_.resize(rows, columns);
    renderer_.invalidate();
  }
}

void TerminalHost::wait_until(Pc& pc, std::uint64_t deadline, bool wholeWait) {
  for (;;) {
    if (deliver(pc) && !wholeWait) return;
    const std::uint64_t now = now_ns();
    const bool unread = unreadStart_ != unreadEnd_;
    // A silence ends a lone Escape only once everything before it was taken.
    const bool silenceCounts = decoder_.pending() && !unread && decoder_.empty();
    if (silenceCounts && now - lastByteNs_ >= LoneEscapeNs) {
      decoder_.timeout();
      if (hand_over(pc) && !wholeWait) return;
      continue;
    }
    if (now >= deadline) return;
    std::uint64_t wake = deadline;
    if (silenceCounts && lastByteNs_ + LoneEscapeNs < wake) wake = lastByteNs_ + LoneEscapeNs;
    const int timeoutMs = wake == NoDeadline ? -1 : static_cast<int>((wake - now + 999'999) / 1'000'000);
    // While bytes wait for room in the keyboard buffer the terminal is not
    // read: what it holds stays there, in order.
    pollfd input{session_.input_fd(), POLLIN, 0};
    const bool watch = !inputClosed_ && !unread;
    const int ready = watch ? poll(&input, 1, timeoutMs) : poll(nullptr, 0, timeoutMs);
    ++wakeups_;
    if (ready < 0 && errno == EINTR) {
      draw(pc);  // a resize or a resume: show the page again at once
      continue;
    }
    if (ready > 0 && watch && read_input(pc) && !wholeWait) return;
  }
}

bool TerminalHost::read_input(Pc& pc) {
  const ssize_t got = ::read(session_.input_fd(), unread_.data(), unread_.size());
  if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
    // The terminal has gone away: the program leaves without saving.
    inputClosed_ = true;
    pc.request_close();
    return true;
  }
  if (got < 0) return false;
  lastByteNs_ = now_ns();
  unreadStart_ = 0;
  unreadEnd_ = static_cast<std::size_t>(got);
  return deliver(pc);
}

bool TerminalHost::deliver(Pc& pc) {
  bool any = hand_over(pc);
  while (unreadStart_ != unreadEnd_ && decoder_.has_room()) {
    decoder_.feed(unread_[unreadStart_++]);
    any = hand_over(pc) || any;
  }
  return any;
}

bool TerminalHost::hand_over(Pc& pc) {
  // Keys never act unseen: while the page cannot be shown they wait.
  if (session_.active() && renderer_.too_small()) return false;
  bool any = false;
  TerminalInput input;
  while (pc.keys_queued() + WheelLines <= KeyQueueMax && decoder_.take(input)) {
    any = true;
    if (input.kind == TerminalInput::Kind::Wheel) {
      // Three lines, as three presses of Down or Up, where the program reads
      // the mouse too; in a dialog that reads the keyboard alone it counts for
      // nothing, as the buttons do.
      if (!pc.in_keyboard_read()) {
        for (std::size_t i = 0; i < WheelLines; ++i) pc.push_key(input.key);
      }
    } else if (input.kind == TerminalInput::Kind::Key) {
      if (input.key == keys::PageDown && pc.keys_queued() == 0 && renderer_.hides_unseen_row()) {
        renderer_.reveal();  // the last row first; the next Page Down leaves the page
        continue;
      }
      pc.push_key(input.key);
    } else {
      pc.mouse_event(input.events, input.buttons);
    }
  }
  return any;
}

std::string TerminalHost::final_text(const Pc& pc) const {
  const std::vector<std::string> rows = page_zero_text(DisplayView::of(pc), shown_, pc.cursor_row());
  std::size_t used = rows.size();
  while (used > 0 && rows[used - 1].empty()) --used;
  std::string text;
  for (std::size_t i = 0; i < used; ++i) text += rows[i] + "\n";
  return text;
}

}  // namespace folian
