/*
 * Exercises Input on one emulated machine: keys, mouse actions turned into keystrokes, tick
 * delays, the beep and shutdown. Tests queue keys and mouse events on the Pc, then poll or read
 * through Input. Blocking reads advance FakeHost's clock one tick per idle, while poll_ticks sets
 * the clock itself. Mouse tests need install_mouse first, which MouseMachine does. Results are
 * checked through the returned keys, Input's mouseEvents, mouseButtons, rightHeld and repeatFired
 * words, scrollSpeed and the count of times the speaker came on.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "machine.h"
#include "ui/scan_codes.h"

namespace folian::test {
namespace {

// The first argument of Pc::mouse_event carries these event bits; the second carries the buttons
// still down after the event.
constexpr std::uint16_t LeftPressed = 0x02, LeftReleased = 0x04, RightPressed = 0x08, RightReleased = 0x10;
constexpr std::uint16_t LeftDown = 0x01, RightDown = 0x02;

// Turns poll_input's out-parameter into an optional, so one expression can compare the key or test
// for none.
std::optional<KeyPress> poll(Machine& m) {
  KeyPress key;
  if (m.input.poll_input(key)) return key;
  return std::nullopt;
}

// Polls once per tick from the current clock up to `lastTick`; returns what
// each tick yielded, as characters ('.' for nothing).
std::string poll_ticks(Machine& m, std::uint32_t lastTick) {
  std::string yielded;
  // The bound is inclusive, and the loop leaves the clock at lastTick + 1. From clock c it yields
  // lastTick - c + 1 characters, e.g. 20 for pressed + 19.
  for (; m.host.clock <= lastTick; ++m.host.clock) {
    const auto key = poll(m);
    yielded.push_back(key ? static_cast<char>(key->ch) : '.');
  }
  return yielded;
}

// Fails the test at construction if the machine reports no mouse.
struct MouseMachine : Machine {
  MouseMachine() { EXPECT_TRUE(input.install_mouse()); }
};

TEST(Keyboard, WithoutAMouseDriverKeysPassStraightThrough) {
  Machine m(false);
  EXPECT_FALSE(m.input.install_mouse());
  m.pc.mouse_event(LeftPressed, LeftDown);
  EXPECT_EQ(m.input.mouseEvents, 0);
  EXPECT_FALSE(poll(m));
  m.press(scan::PgDn, 0xE0);
  EXPECT_EQ(poll(m), (KeyPress{scan::PgDn, 0xE0}));
  m.press(scan::A, 'a');
  m.press(scan::B, 'b');
  m.input.flush_keyboard();
  EXPECT_FALSE(m.pc.key_waiting());
}

// The press yields Space at once. A lone release yields nothing, and a press and release gathered
// together still give exactly one Space.
TEST(Mouse, LeftClickYieldsOneSpaceWhetherPressAndReleaseComeTogetherOrApart) {
  MouseMachine m;
  m.pc.mouse_event(LeftPressed, LeftDown);
  EXPECT_EQ(poll(m)->scan, scan::Space);
  m.pc.mouse_event(LeftReleased, 0);
  EXPECT_FALSE(poll(m));
  m.pc.mouse_event(LeftPressed, LeftDown);
  m.pc.mouse_event(LeftReleased, 0);
  EXPECT_EQ(poll(m)->scan, scan::Space);
  EXPECT_FALSE(poll(m));
  EXPECT_EQ(m.input.mouseEvents, 0);
  EXPECT_EQ(m.input.mouseButtons, 0);
}

TEST(Mouse, LeftClickSetsSpeedOneOnlyWhileNoSpeedWasChosen) {
  struct Case {
    std::uint16_t marker, speedAfter;
  };
  // Only marker 99 drops the speed to 1; 0 and 7 keep the default 4.
  for (const Case c : {Case{99, 1}, Case{0, 4}, Case{7, 4}}) {
    MouseMachine m;
    m.input.speedMarker = c.marker;
    m.pc.mouse_event(LeftPressed, LeftDown);
    EXPECT_EQ(poll(m)->scan, scan::Space);
    EXPECT_EQ(m.scrollSpeed, c.speedAfter) << "marker " << c.marker;
  }
}

TEST(Mouse, RightClickWithinFiveTicksYieldsPlus) {
  struct Case {
    const char* name;
    std::uint32_t releaseAfter;  // ticks; 0: release in the same batch as the press
  };
  for (const Case c : {Case{"same batch", 0}, Case{"next tick", 1}, Case{"fifth tick", 5}}) {
    MouseMachine m;
    m.pc.mouse_event(RightPressed, RightDown);
    if (c.releaseAfter == 0) m.pc.mouse_event(RightReleased, 0);
    const std::uint32_t pressed = m.host.clock;
    // Polls each tick while the button is held. With 5 this polls ticks pressed..pressed+4 for
    // five '.', then the release is polled at pressed+5 for '+'. With 0 the release is already
    // queued, so one poll gives '+'.
    std::string seen = poll_ticks(m, pressed + c.releaseAfter - (c.releaseAfter ? 1 : 0));
    if (c.releaseAfter != 0) {
      m.pc.mouse_event(RightReleased, 0);
      seen += poll_ticks(m, m.host.clock);
    }
    EXPECT_EQ(seen.back(), '+') << c.name;
    EXPECT_EQ(seen.substr(0, seen.size() - 1), std::string(seen.size() - 1, '.')) << c.name;
    EXPECT_EQ(m.input.rightHeld, 0);
    EXPECT_FALSE(poll(m)) << c.name;
  }
}

TEST(Mouse, HoldingRightGivesMinusOnTheSixthTickThenEverySixAndEndsSilently) {
  MouseMachine m;
  const std::uint32_t pressed = m.host.clock;
  m.pc.mouse_event(RightPressed, RightDown);
  // The '-' characters fall at offsets 6, 12 and 18 from the press.
  EXPECT_EQ(poll_ticks(m, pressed + 19), "......-.....-.....-.");
  m.pc.mouse_event(RightReleased, 0);
  EXPECT_FALSE(poll(m));
  EXPECT_EQ(m.input.rightHeld, 0);
  EXPECT_EQ(m.input.repeatFired, 0);
  // clock + 10 inclusive gives 11 polls.
  EXPECT_EQ(poll_ticks(m, m.host.clock + 10), std::string(11, '.'));
}

TEST(Mouse, AKeystrokeCancelsAPendingRightPressAndTheLaterReleaseYieldsNothing) {
  MouseMachine m;
  m.pc.mouse_event(RightPressed, RightDown);
  EXPECT_FALSE(poll(m));
  m.press(scan::PgDn, 0xE0);
  EXPECT_EQ(poll(m), (KeyPress{scan::PgDn, 0xE0}));
  EXPECT_EQ(m.input.rightHeld, 0);
  m.pc.mouse_event(RightReleased, 0);
  EXPECT_EQ(poll_ticks(m, m.host.clock + 10), std::string(11, '.'));
}

// The left press and release are gathered while right is down, yet neither gives Space nor changes
// the speed. The right release then yields '+' with scan code 0.
TEST(Mouse, ALeftClickWhileRightIsHeldIsLost) {
  MouseMachine m;
  m.pc.mouse_event(RightPressed, RightDown);
  EXPECT_FALSE(poll(m));
  m.pc.mouse_event(LeftPressed, LeftDown | RightDown);
  m.pc.mouse_event(LeftReleased, RightDown);
  EXPECT_FALSE(poll(m));
  m.pc.mouse_event(RightReleased, 0);
  EXPECT_EQ(poll(m), (KeyPress{0, '+'}));
  EXPECT_FALSE(poll(m));
  EXPECT_EQ(m.scrollSpeed, 4);
}

TEST(Mouse, ReadKeyWaitsThroughIdleForAMouseAction) {
  MouseMachine m;
  m.host.onIdle = [&](Pc& pc) {
    if (m.host.idleCalls == 3) pc.mouse_event(LeftPressed, LeftDown);
  };
  EXPECT_EQ(m.input.read_key().scan, scan::Space);
  // Exactly three idles means read_key polls before each idle and stops as soon as the injected
  // press is seen.
  EXPECT_EQ(m.host.idleCalls, 3);
}

TEST(Mouse, KeyboardOnlyReadsLeaveTheMouseWordsAlone) {
  MouseMachine m;
  m.pc.mouse_event(LeftPressed, LeftDown);
  m.press(scan::Enter, 0x0D);
  EXPECT_EQ(m.input.read_keyboard_only(), (KeyPress{scan::Enter, 0x0D}));
  EXPECT_EQ(m.input.mouseEvents, LeftPressed);
  EXPECT_EQ(m.input.mouseButtons, LeftDown);
}

TEST(Mouse, RemovedHandlerGathersNothing) {
  MouseMachine m;
  m.input.remove_mouse();
  m.pc.mouse_event(LeftPressed, LeftDown);
  EXPECT_EQ(m.input.mouseEvents, 0);
}

TEST(Delay, LastsItsTicksAcrossTheWrapOfTheLowHalf) {
  // From 0xFFFD, for example, the clock must reach 0x10002, so the wait has to survive the low 16
  // bits wrapping to zero.
  for (const std::uint32_t start : {0x0000u, 0xFFFAu, 0xFFFBu, 0xFFFDu, 0xFFFFu, 0x1FFFEu}) {
    Machine m;
    m.host.clock = start;
    m.input.delay_ticks(5);
    EXPECT_EQ(m.host.clock - start, 5u) << std::hex << start;
  }
}

TEST(Delay, ZeroTicksReturnsWithoutWaiting) {
  Machine m;
  m.input.delay_ticks(0);
  EXPECT_EQ(m.host.idleCalls, 0);
}

TEST(Beep, SoundsFiveTicksAtTheDivisorAndLeavesTheGatesOtherBits) {
  // 0x4C comes back as 0x4C and 0x01 as 0x00: only the two low gate bits are cleared, after being
  // set once for the tone.
  for (const int gate : {0x00, 0xFC, 0x4C, 0x01}) {
    Machine m;
    m.pc.set_speaker_gate(static_cast<std::uint8_t>(gate));
    const std::uint32_t start = m.host.clock;
    m.input.beep();
    EXPECT_EQ(m.host.speakerOnEvents, 1);
    EXPECT_EQ(m.pc.timer2_divisor(), 0x1050);
    EXPECT_EQ(m.host.clock - start, 5u);
    EXPECT_EQ(m.pc.speaker_gate(), gate & 0xFC) << gate;
  }
}

TEST(Closing, EveryWaitEndsWhenTheHostGoesAway) {
  Machine m;
  // With the clock stopped, only the close request can end these waits. The beep still switches
  // the speaker on once and leaves it off.
  m.host.ticksPerIdle = 0;  // a stopped clock
  m.pc.request_close();
  m.input.delay_ticks(100);
  m.input.beep();
  m.input.flush_keyboard();
  EXPECT_EQ(m.input.read_key().scan, scan::Esc);
  EXPECT_EQ(m.input.read_keyboard_only().scan, scan::Esc);
  EXPECT_EQ(m.host.speakerOnEvents, 1);
  EXPECT_EQ(m.pc.speaker_gate() & 0x03, 0);
}

}  // namespace
}  // namespace folian::test
