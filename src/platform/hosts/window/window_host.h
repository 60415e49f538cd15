// The window host: the machine's display in an SDL window, exactly as a VGA
// scans it out; keys by physical key, the mouse's two buttons, the beep as a
// square tone; the clock from SDL's performance counter.
//
// Every wait sleeps in SDL's event wait. An idle program wakes once a tick (so
// its delays count) or at input, and the window is presented only when its
// picture changed; a retrace wait presents one frame and sleeps to the next
// 1/70 s boundary, so the display registers the program writes between
// retraces move the picture a frame at a time. Closing the window ends the
// program without saving: the machine is asked to close, the window goes, and
// from then on time runs without waiting so the program leaves at once.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/hosts/common/character_map.h"
#include "platform/hosts/window/display_watch.h"
#include "platform/hosts/window/frame_renderer.h"
#include "platform/hosts/window/pc_keyboard.h"
#include "platform/hosts/window/speaker_tone.h"
#include "platform/hosts/window/window_events.h"
#include "platform/hosts/window/window_video.h"
#include "platform/pc.h"

namespace folian {

struct WindowOptions {
  const char* title = "Folian";
  int scale = 0;         // whole scale of the first window size; 0: what fits the desktop
  bool blinking = true;  // the cursor and blinking characters blink
};

class WindowHost final : public Host {
 public:
  static constexpr std::uint64_t FramesPerSecond = 70;
  static constexpr std::uint64_t PitHz = 1'193'182;
  static constexpr std::uint64_t PitTickDivisor = 65'536;

  // SDL's video must be initialised before `open`.
  WindowHost(WindowEvents& events, const CharacterMap& map, WindowOptions options = {});
  // Opens the window; false when it cannot (SDL_GetError says why). Without
  // a window, time runs without waiting, as after a close.
  bool open();
  // Takes the window away (the program has ended).
  void close();

  std::uint32_t ticks() override;
  void idle(Pc& pc) override;
  void wait_retrace(Pc& pc) override;
  void speaker_changed(Pc& pc) override;

  // Gives the machine what one event means; true when that was input (a
  // keystroke, a mouse button) or the window's close.
  bool handle_event(Pc& pc, const SDL_Event& event);

  // The frame the window shows now, as rendered (before scaling).
  const Frame& presented() const { return presented_; }
  std::uint64_t presented_count() const { return presentedCount_; }
  // The next present also reads the window's whole output into `target`.
  void read_back_next(Frame* target) { readBack_ = target; }
  bool closed() const { return closed_; }
  const SpeakerTone& speaker() const { return speaker_; }
  const WindowVideo& video() const { return video_; }
  // The display frame (1/70 s since the host started) now.
  std::uint64_t frame_number() const;

 private:
  std::uint64_t now_counts() const;
  std::uint64_t tick_start(std::uint64_t tick) const;
  std::uint64_t frame_start(std::uint64_t frame) const;
  BlinkPhase phase_now() const;
  // Renders the display; uploads it when it changed and presents it when it
  // changed or `always`.
  void show(Pc& pc, bool always);
  // Handles events until `deadline` (counts); returns early at input unless `wholeWait`.
  void wait_until(Pc& pc, std::uint64_t deadline, bool wholeWait);
  void close_window(Pc& pc);
  // With no window to show: the clock jumps to `target` instead of waiting for it.
  void skip_to(std::uint64_t target);
  bool shown() const { return !closed_ && video_.is_open(); }

  WindowEvents& events_;
  WindowOptions options_;
  PcKeyboard keyboard_;
  WindowVideo video_;
  SpeakerTone speaker_;
  std::uint64_t frequency_ = 1;
  std::uint64_t start_ = 0;
  std::uint64_t skipped_ = 0;
  bool closed_ = false;
  bool exposed_ = false;
  std::uint16_t mouseButtons_ = 0;
  BlinkPhase shownPhase_{};
  DisplayWatch watch_;
  Frame presented_;
  Frame scratch_;
  Frame* readBack_ = nullptr;
  std::uint64_t presentedCount_ = 0;
  std::vector<KeyPress> keys_;
};

}  // namespace folian
