// The terminal host: the machine's display drawn on the terminal, its keyboard
// and mouse read from the terminal, its clock the monotonic clock.
//
// Every wait sleeps in poll(2) and draws only what changed. An idle program
// that reads the clock (a delay counting ticks) wakes once a tick; one that
// only waits for a key sleeps until input comes (the terminal blinks blinking
// cells itself). A retrace wait sleeps to the next 1/70 s frame boundary.
//
// Keys are held while the terminal is too small to show the page, and on a
// 24-row terminal the first Page Down brings a page's unseen last row into
// view before the page is left.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/terminal/escape_decoder.h"
#include "platform/hosts/terminal/terminal_renderer.h"
#include "platform/hosts/terminal/terminal_session.h"
#include "platform/pc.h"

namespace folian {

class TerminalHost final : public Host {
 public:
  // `map` reads typed characters; `shown` shows the codes (the same map, or
  // one for a terminal whose charset is not UTF-8).
  TerminalHost(TerminalSession& session, const CharacterMap& map, const CharacterMap& shown,
               RendererOptions options);

  std::uint32_t ticks() override;
  void idle(Pc& pc) override;
  void wait_retrace(Pc& pc) override;
  void speaker_changed(Pc& pc) override;

  // Draws what changed since the last frame.
  void draw(Pc& pc);
  // What stays on the normal screen after the program: the rows of text page 0
  // down to the cursor, through the character map, each ended by a line feed.
  std::string final_text(const Pc& pc) const;
  // How many times the host's waits have woken up (for the tests).
  std::uint64_t wakeups() const { return wakeups_; }

 private:
  std::uint64_t now_ns() const;
  // Waits for input until `deadline` (ns since start); returns early when
  // input was handed over, unless `wholeWait`.
  void wait_until(Pc& pc, std::uint64_t deadline, bool wholeWait);
  bool read_input(Pc& pc);
  // Feeds the bytes read but not yet decoded while the machine's keyboard
  // buffer has room, and hands over what they give; true when anything was.
  bool deliver(Pc& pc);
  bool hand_over(Pc& pc);
  void follow_signals(Pc& pc);

  TerminalSession& session_;
  const CharacterMap& shown_;
  TerminalRenderer renderer_;
  EscapeDecoder decoder_;
  // Bytes read from the terminal and not yet fed to the decoder: a paste
  // waits here while the program works through the keys before it.
  std::array<std::uint8_t, 256> unread_{};
  std::size_t unreadStart_ = 0;
  std::size_t unreadEnd_ = 0;
  std::uint64_t startNs_ = 0;
  std::uint64_t lastByteNs_ = 0;
  bool speakerOn_ = false;
  bool clockRead_ = true;  // the program read the clock since it last idled
  std::uint64_t wakeups_ = 0;
  bool inputClosed_ = false;
  std::string frame_;
};

}  // namespace folian
