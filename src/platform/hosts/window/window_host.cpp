/*
 * Drives the window side of the emulated PC: its clock, picture, keyboard, mouse and speaker. Time
 * is the performance counter since construction plus skipped_, converted by scaled into timer
 * ticks or 70 Hz frames. While shown() is false, idle and wait_retrace move skipped_ forward
 * instead of sleeping. Otherwise they show the display and then wait in wait_until, which passes
 * SDL events to handle_event. wait_until returns early on input that reached the PC, except during
 * a whole retrace wait.
 */
#include "platform/hosts/window/window_host.h"

#include <algorithm>
#include <utility>

#include "platform/raster/display_view.h"

namespace folian {

namespace {

constexpr std::uint64_t BlinkStepFrames = 8;
using mouse::LeftDown;
using mouse::LeftPressed;
using mouse::LeftReleased;
using mouse::RightDown;
using mouse::RightPressed;
using mouse::RightReleased;

std::uint64_t scaled(std::uint64_t value, std::uint64_t multiplier, std::uint64_t divisor, bool roundUp) {
  // The 128-bit product keeps large counts times large multipliers from overflowing. roundUp gives
  // a ceiling, e.g. scaled(7, 3, 2, true) = 11 and scaled(7, 3, 2, false) = 10.
  const unsigned __int128 product = static_cast<unsigned __int128>(value) * multiplier;
  return static_cast<std::uint64_t>(roundUp ? (product + divisor - 1) / divisor : product / divisor);
}

}  // namespace

WindowHost::WindowHost(WindowEvents& events, const CharacterMap& map, WindowOptions options)
    : events_(events), options_(options), keyboard_(map) {
  // At least 1, so the divisions by frequency_ never divide by zero.
  frequency_ = std::max<std::uint64_t>(SDL_GetPerformanceFrequency(), 1);
  start_ = SDL_GetPerformanceCounter();
}

bool WindowHost::open() {
  if (!video_.open(options_.title, options_.scale)) return false;
  SDL_StartTextInput();
  return true;
}

std::uint64_t WindowHost::now_counts() const {
  return SDL_GetPerformanceCounter() - start_ + skipped_;
}

std::uint64_t WindowHost::tick_start(std::uint64_t tick) const {
  // Rounded up, so it is the first count whose tick number is tick. frame_start does the same for
  // frame_number.
  return scaled(tick, PitTickDivisor * frequency_, PitHz, true);
}

std::uint64_t WindowHost::frame_start(std::uint64_t frame) const {
  return scaled(frame, frequency_, FramesPerSecond, true);
}

std::uint64_t WindowHost::frame_number() const {
  return scaled(now_counts(), FramesPerSecond, frequency_, false);
}

BlinkPhase WindowHost::phase_now() const {
  return options_.blinking ? blink_phase_at(frame_number()) : BlinkPhase{};
}

std::uint32_t WindowHost::ticks() {
  return static_cast<std::uint32_t>(scaled(now_counts(), PitHz, PitTickDivisor * frequency_, false));
}

void WindowHost::idle(Pc& pc) {
  const std::uint64_t nextTick = tick_start(std::uint64_t{ticks()} + 1);
  if (!shown()) return skip_to(nextTick);
  show(pc, false);
  wait_until(pc, nextTick, false);
}

void WindowHost::wait_retrace(Pc& pc) {
  const std::uint64_t nextFrame = frame_start(frame_number() + 1);
  if (!shown()) return skip_to(nextFrame);
  show(pc, true);
  wait_until(pc, nextFrame, true);
}

void WindowHost::speaker_changed(Pc& pc) {
  // Sounds only with both gate bits 0 and 1 set, and never after the window has closed.
  const bool on = (pc.speaker_gate() & 0x03) == 0x03 && !closed_;
  speaker_.set(on, pc.timer2_divisor());
}

void WindowHost::skip_to(std::uint64_t target) {
  const std::uint64_t now = now_counts();
  if (target > now) skipped_ += target - now;
}

void WindowHost::show(Pc& pc, bool always) {
  if (!shown()) return;
  const BlinkPhase phase = phase_now();
  const bool phaseMoved =
      phase.cursorShown != shownPhase_.cursorShown || phase.charactersShown != shownPhase_.charactersShown;
  shownPhase_ = phase;
  // Rendering only when the display or the blink moved on; presenting only
  // when the picture changed, unless a retrace or the window asks for it.
  bool changed = false;
  // An empty presented_ forces the first render. An unchanged display with the same blink phase
  // skips rendering.
  if (watch_.changed(pc) || phaseMoved || presented_.pixels.empty()) {
    render_frame(DisplayView::of(pc), phase, scratch_);
    // Frame equality compares size and every pixel, so writes that render identically neither
    // upload nor present.
    changed = scratch_ != presented_;
  }
  if (!changed && !always && !exposed_ && readBack_ == nullptr) return;
  if (changed) {
    // The swap keeps the old buffer in scratch_ for reuse by the next render.
    std::swap(scratch_, presented_);
    video_.upload(presented_);
  }
  video_.present(readBack_);
  readBack_ = nullptr;
  exposed_ = false;
  ++presentedCount_;
}

void WindowHost::wait_until(Pc& pc, std::uint64_t deadline, bool wholeWait) {
  for (;;) {
    if (!shown()) return;
    const std::uint64_t now = now_counts();
    // The blink goes on while the program waits (a retrace wait shows it
    // with its next frame anyway).
    const bool blinkMoved = !wholeWait && options_.blinking &&
                            (phase_now().cursorShown != shownPhase_.cursorShown ||
                             phase_now().charactersShown != shownPhase_.charactersShown);
    if (exposed_ || blinkMoved) show(pc, false);
    if (now >= deadline) return;
    std::uint64_t wake = deadline;
    if (!wholeWait && options_.blinking) {
      const std::uint64_t frame = scaled(now, FramesPerSecond, frequency_, false);
      // Wakes at the next multiple of eight frames, where the blink can turn. For example, at
      // frame 13 it wakes at frame 16's start.
      wake = std::min(wake, frame_start((frame / BlinkStepFrames + 1) * BlinkStepFrames));
    }
    // Rounded up to whole milliseconds, and at least 1, so the wait never turns into a busy poll.
    const auto timeoutMs = static_cast<int>(scaled(wake - now, 1000, frequency_, true));
    SDL_Event event;
    // A handled event ends a partial wait, so the program sees its key or click at once. A retrace
    // wait always runs to the next frame.
    if (events_.next(event, std::max(timeoutMs, 1)) && handle_event(pc, event) && !wholeWait) return;
  }
}

bool WindowHost::handle_event(Pc& pc, const SDL_Event& event) {
  // Cleared per event, so only this event's keystrokes are pushed.
  keys_.clear();
  switch (event.type) {
    case SDL_QUIT:
      close_window(pc);
      return true;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        close_window(pc);
        return true;
      }
      exposed_ = true;  // shown, moved, resized: present again
      return false;
    case SDL_KEYDOWN:
      keyboard_.key_down(event.key, keys_);
      break;
    case SDL_KEYUP:
      keyboard_.key_up(event.key, keys_);
      break;
    case SDL_TEXTINPUT:
      keyboard_.text_input(event.text.text, keys_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) {
        mouseButtons_ =
            static_cast<std::uint16_t>(pressed ? mouseButtons_ | LeftDown : mouseButtons_ & ~LeftDown);
        pc.mouse_event(pressed ? LeftPressed : LeftReleased, mouseButtons_);
        return true;
      }
      if (event.button.button == SDL_BUTTON_RIGHT) {
        mouseButtons_ =
            static_cast<std::uint16_t>(pressed ? mouseButtons_ | RightDown : mouseButtons_ & ~RightDown);
        pc.mouse_event(pressed ? RightPressed : RightReleased, mouseButtons_);
        return true;
      }
      return false;
    }
    default:
      return false;
  }
  for (const KeyPress& key : keys_) pc.push_key(key);
  // True only when a keystroke reached the PC. Mouse buttons return true above, and any other
  // window event only sets exposed_.
  return !keys_.empty();
}

void WindowHost::close() {
  if (video_.is_open()) SDL_StopTextInput();
  speaker_.release();
  video_.close();
}

void WindowHost::close_window(Pc& pc) {
  // closed_ makes a second close request do nothing, and keeps the speaker silent from then on.
  if (closed_) return;
  closed_ = true;
  close();
  pc.request_close();
}

}  // namespace folian
