#include "ui/input.h"

#include "ui/scan_codes.h"

namespace folian {

namespace {

using mouse::LeftPressed;
using mouse::LeftReleased;
using mouse::RightPressed;
using mouse::RightReleased;
constexpr std::uint16_t EventMask = LeftPressed | LeftReleased | RightPressed | RightReleased;  // 0x1E

using mouse::LeftDown;
using mouse::RightDown;

// A hold gives its first "-" once more than this many ticks have passed since
// the press, then one every further six ticks.
constexpr std::uint32_t HoldRepeatTicks = 5;

constexpr std::uint16_t SpeedNotChosen = 99;
constexpr std::uint16_t FirstMouseSpeed = 1;

constexpr std::uint8_t SpeakerBits = 0x03;     // timer 2 gate and speaker data
constexpr std::uint16_t BeepDivisor = 0x1050;  // 1193182 / 4176: about 285.7 Hz
constexpr std::uint16_t BeepTicks = 5;

constexpr KeyPress Click{scan::None, '+'};
constexpr KeyPress Repeat{scan::None, '-'};

}  // namespace

Input::Input(Pc& pc, std::uint16_t& scrollSpeed) : pc_(pc), scrollSpeed_(scrollSpeed) {}

Input::~Input() {
  if (mouseInstalled_) remove_mouse();
}

// The driver calls this between any two steps of the program, so it only
// gathers: the key reader takes both words at once.
void Input::mouse_event(std::uint16_t events, std::uint16_t buttons) {
  mouseButtons = static_cast<std::uint16_t>(mouseButtons | buttons);
  mouseEvents = static_cast<std::uint16_t>(mouseEvents | events);
}

// On the real machine this runs with interrupts off; here the handler runs
// only inside the host's idle, so a plain exchange is the critical section.
void Input::take_mouse_words(std::uint16_t& buttons, std::uint16_t& events) {
  buttons = mouseButtons;
  events = mouseEvents;
  mouseButtons = 0;
  mouseEvents = 0;
}

bool Input::poll_held_right(KeyPress& key) {
  std::uint16_t buttons = 0;
  std::uint16_t events = 0;
  take_mouse_words(buttons, events);  // anything else in them (a left press) is lost
  if ((events & RightReleased) != 0) {
    rightHeld = 0;
    if (repeatFired == 0) {
      key = Click;
      return true;
    }
    repeatFired = 0;  // a hold ends silently
    return false;
  }
  const std::uint32_t now = ticks_now();
  if (now - rightPressTime > HoldRepeatTicks) {
    rightPressTime = now;
    repeatFired = 1;
    key = Repeat;
    return true;
  }
  return false;
}

bool Input::poll_fresh_mouse(KeyPress& key) {
  std::uint16_t buttons = 0;
  std::uint16_t events = 0;
  take_mouse_words(buttons, events);
  if ((buttons & LeftDown) != 0) {
    if (speedMarker == SpeedNotChosen) scrollSpeed_ = FirstMouseSpeed;
    key = KeyPress{scan::Space, static_cast<std::uint8_t>(events & 0xFF)};
    return true;
  }
  if ((buttons & RightDown) != 0) {
    if ((events & RightReleased) != 0) {
      key = Click;
      return true;
    }
    rightHeld = 1;
    rightPressTime = ticks_now();
  }
  return false;  // only releases were seen, or a hold has begun
}

bool Input::poll_input(KeyPress& key) {
  if (rightHeld == 1) {
    if (poll_held_right(key)) return true;
  } else if (mouseEvents != 0) {
    if (poll_fresh_mouse(key)) return true;
  }
  if (!pc_.key_waiting()) return false;
  rightHeld = 0;  // a keystroke cancels a pending right press
  key = pc_.read_key();
  return true;
}

KeyPress Input::read_key() {
  pc_.touch_display();
  KeyPress key;
  while (!poll_input(key)) pc_.idle();
  return key;
}

KeyPress Input::read_keyboard_only() {
  pc_.touch_display();
  return pc_.read_key();
}

void Input::flush_keyboard() {
  // A closing host reports a key forever; there is nothing real to discard then.
  while (!pc_.closing() && pc_.key_waiting()) pc_.read_key();
}

std::uint32_t Input::ticks_now() {
  return pc_.tick_count();
}

// Only the low half of the count is watched, as the BIOS clock's two halves
// are not read together; a single wrap of that half is allowed for, so a delay
// stays below 65536 ticks. A closing host may stop its clock, so the wait ends
// with it.
void Input::delay_ticks(std::uint16_t ticks) {
  pc_.touch_display();
  const std::uint32_t start = pc_.tick_count() & 0xFFFF;
  const std::uint32_t target = start + ticks;
  for (;;) {
    std::uint32_t now = pc_.tick_count() & 0xFFFF;
    if (now < start) now += 0x10000;
    if (target <= now || pc_.closing()) return;
    pc_.idle();
  }
}

void Input::beep() {
  pc_.set_speaker_gate(static_cast<std::uint8_t>(pc_.speaker_gate() | SpeakerBits));
  pc_.set_timer2_divisor(BeepDivisor);
  delay_ticks(BeepTicks);
  pc_.set_speaker_gate(static_cast<std::uint8_t>(pc_.speaker_gate() & ~SpeakerBits));
}

bool Input::install_mouse() {
  if (!pc_.mouse_reset()) return false;
  pc_.set_mouse_handler(this, EventMask);
  mouseInstalled_ = true;
  return true;
}

void Input::remove_mouse() {
  pc_.remove_mouse_handler();
  mouseInstalled_ = false;
}

}  // namespace folian
