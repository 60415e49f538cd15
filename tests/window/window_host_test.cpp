/*
 * Drives WindowHost under SDL's offscreen or dummy drivers, with no real display. ScriptedEvents
 * feeds SDL events to the host one step at a time, waiting until the Pc has read every queued key,
 * and ends with a quit. The tests compare a key script's picture with ScriptHost's and check
 * whole-scale display and that register changes move the picture by whole scan lines, one frame
 * per retrace. They also cover the 640x480 plane mode, the speaker, the tick clock and the square
 * wave's frequency.
 */
#include "platform/hosts/window/window_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>

#include "platform/hosts/script/script_host.h"
#include "platform/raster/vga_raster.h"
#include "platform/stub_program.h"

namespace folian {
namespace {

// SDL with its offscreen (or dummy) video and audio drivers: no display needed.
class WindowHostTest : public ::testing::Test {
 protected:
  // Audio goes to the dummy driver and rendering to software before SDL starts. The offscreen
  // video driver is tried first and dummy second; if neither initialises, the test is skipped
  // rather than failed.
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    for (const char* driver : {"offscreen", "dummy"}) {
      setenv("SDL_VIDEODRIVER", driver, 1);
      if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) return;
    }
    GTEST_SKIP() << "SDL video cannot start: " << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};

// A script of events, one given whenever the machine has read everything
// given so far; after them, the window's close.
class ScriptedEvents final : public WindowEvents {
 public:
  explicit ScriptedEvents(std::vector<std::vector<SDL_Event>> steps) : steps_(std::move(steps)) {}
  const Pc* pc = nullptr;

  // No event is given, after a sleep of at most 2 ms, while no Pc is attached, while the Pc still
  // has keys queued, or once the quit has gone out. So a step is handed over only after the
  // previous step's keys were read. part_ walks a step's events over successive calls, so a
  // click's press and release come one per call. given_ moves past the step count once SDL_QUIT is
  // returned, so the quit is given only once.
  bool next(SDL_Event& event, int timeoutMs) override {
    if (pc == nullptr || pc->keys_queued() > 0 || given_ > steps_.size()) {
      SDL_Delay(static_cast<Uint32>(std::min(timeoutMs, 2)));
      return false;
    }
    if (given_ == steps_.size()) {
      ++given_;
      event = SDL_Event{};
      event.type = SDL_QUIT;
      return true;
    }
    const std::vector<SDL_Event>& step = steps_[given_];
    event = step[part_++];
    if (part_ == step.size()) {
      part_ = 0;
      ++given_;
    }
    return true;
  }

 private:
  std::vector<std::vector<SDL_Event>> steps_;
  std::size_t given_ = 0;
  std::size_t part_ = 0;
};

std::vector<SDL_Event> key(SDL_Scancode scancode, std::uint16_t mod = KMOD_NONE) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  event.key.keysym.mod = mod;
  // The offscreen driver has no keymap: a US layout's symbols for the keys used here.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    event.key.keysym.sym = 'a' + (scancode - SDL_SCANCODE_A);
  if (scancode == SDL_SCANCODE_1) event.key.keysym.sym = '1';
  if (scancode == SDL_SCANCODE_EQUALS) event.key.keysym.sym = '=';
  return {event};
}

// The press and release differ only in type and state, and they go out as one step.
std::vector<SDL_Event> click(Uint8 button) {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = button;
  down.button.state = SDL_PRESSED;
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  return {down, up};
}

// Seed 11 gives both machines in a test the same font, so their pictures can be compared.
std::array<std::uint8_t, FontBytes> noisy_font() {
  std::mt19937 random(11);
  std::array<std::uint8_t, FontBytes> font{};
  for (auto& byte : font) byte = static_cast<std::uint8_t>(random());
  return font;
}

Frame frame_of(const DisplayView& view) {
  Image image;
  rasterise(view, image);
  Frame frame;
  frame.width = image.width;
  frame.height = image.height;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) frame.pixels.push_back(pixel_of(image.pixel(x, y)));
  }
  return frame;
}

TEST_F(WindowHostTest, AfterAKeyScriptTheWindowShowsTheScriptedHostsPicture) {
  struct Step {
    const char* scriptKey;
    std::vector<SDL_Event> events;
  };
  // Each script key name is paired with the SDL events that should type the same key in the
  // window.
  const std::vector<Step> steps = {
      {"h", key(SDL_SCANCODE_H)},
      {"H", key(SDL_SCANCODE_H, KMOD_LSHIFT)},
      {"!", key(SDL_SCANCODE_1, KMOD_RSHIFT)},
      {"+", key(SDL_SCANCODE_EQUALS, KMOD_LSHIFT)},
      {"F1", key(SDL_SCANCODE_F1)},
      {"S-F1", key(SDL_SCANCODE_F1, KMOD_LSHIFT)},
      {"C-Left", key(SDL_SCANCODE_LEFT, KMOD_LCTRL)},
      {"PgDn", key(SDL_SCANCODE_PAGEDOWN)},
      {"KP-Enter", key(SDL_SCANCODE_KP_ENTER)},
      {"S-Tab", key(SDL_SCANCODE_TAB, KMOD_LSHIFT)},
      {"C-v", key(SDL_SCANCODE_V, KMOD_RCTRL)},
      {"Space", key(SDL_SCANCODE_SPACE)},
      {"click", click(SDL_BUTTON_LEFT)},
      {"rclick", click(SDL_BUTTON_RIGHT)},
      {"Del", key(SDL_SCANCODE_DELETE)},
  };
  const std::array<std::uint8_t, FontBytes> font = noisy_font();

  std::vector<std::string> scriptKeys;
  std::vector<std::vector<SDL_Event>> windowSteps;
  for (const Step& step : steps) {
    scriptKeys.emplace_back(step.scriptKey);
    windowSteps.push_back(step.events);
  }
  ScriptHost scripted(scriptKeys);
  Pc scriptedPc(scripted, PcConfig{});
  scriptedPc.set_rom_font(font.data());
  test::run_stub_program(scriptedPc);
  const Frame expected = frame_of(scripted.display(scriptedPc));

  ScriptedEvents events(windowSteps);
  WindowOptions options;
  // With blinking off, the presented frame is compared with the rasteriser's picture, which takes
  // no blink phase.
  options.scale = 1;
  options.blinking = false;
  WindowHost host(events, CharacterMap{}, options);
  ASSERT_TRUE(host.open()) << SDL_GetError();
  Pc pc(host, PcConfig{});
  pc.set_rom_font(font.data());
  // The Pc is attached only now; until then ScriptedEvents gives nothing.
  events.pc = &pc;
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(test::run_stub_program(pc), 0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  // The SDL_QUIT after the last step is expected to close the window and put the Pc into its
  // closing state.
  EXPECT_TRUE(host.closed());
  EXPECT_TRUE(pc.closing());
  ASSERT_EQ(host.presented().width, 720);
  EXPECT_TRUE(host.presented() == expected) << "the window differs from the scripted host's picture";
  // The stub's goodbye waits 42 ticks (2.3 s): a closed window does not wait for it.
  EXPECT_LT(seconds, 2.0);
}

TEST_F(WindowHostTest, TheWindowShowsThePresentedFrameAtAWholeScale) {
  ScriptedEvents events({});
  WindowOptions options;
  options.scale = 1;
  WindowHost host(events, CharacterMap{}, options);
  ASSERT_TRUE(host.open()) << SDL_GetError();
  Pc pc(host, PcConfig{});
  const std::array<std::uint8_t, FontBytes> font = noisy_font();
  pc.set_rom_font(font.data());
  pc.set_mode(3);
  pc.set_cursor_type(0x20, 0);
  for (std::size_t i = 0; i < TextMemoryCells; ++i)
    pc.text_memory()[i] = ScreenCell{static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i % 127)};
  Frame output;
  // The next presented output is read back into output at the window's size. Sampling every third
  // row and fifth column, each pixel inside the fitted rectangle must equal the frame pixel at its
  // coordinates divided by the scale.
  host.read_back_next(&output);
  pc.wait_vertical_retrace();
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(host.video().window(), &width, &height);
  ASSERT_EQ(output.width, width);
  ASSERT_EQ(output.height, height);
  const FrameRect rect = fit_frame(width, height, 720, 400);
  const int scale = rect.width / 720;
  ASSERT_GE(scale, 1);
  const Frame& frame = host.presented();
  for (int y = 0; y < rect.height; y += 3) {
    for (int x = 0; x < rect.width; x += 5) {
      ASSERT_EQ(output.at(rect.x + x, rect.y + y), frame.at(x / scale, y / scale)) << x << "," << y;
    }
  }
}

// Continuous reading moves the display one scan line a frame through the
// preset row scan, and a character row at a time through the start address.
TEST_F(WindowHostTest, DisplayRegistersChangedBetweenFramesMoveThePictureByWholeScanLines) {
  ScriptedEvents events({});
  WindowOptions options;
  options.scale = 1;
  options.blinking = false;
  WindowHost host(events, CharacterMap{}, options);
  ASSERT_TRUE(host.open()) << SDL_GetError();
  Pc pc(host, PcConfig{});
  const std::array<std::uint8_t, FontBytes> font = noisy_font();
  pc.set_rom_font(font.data());
  pc.set_mode(3);
  pc.set_cursor_type(0x20, 0);
  std::mt19937 random(3);
  for (std::size_t i = 0; i < TextMemoryCells; ++i)
    pc.text_memory()[i] =
        ScreenCell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};

  constexpr int Steps = 20;
  std::vector<Frame> frames;
  const std::uint64_t presentedBefore = host.presented_count();
  const auto started = std::chrono::steady_clock::now();
  for (int step = 0; step < Steps; ++step) {
    // The scan lines split into the preset row scan (lines mod 16) and a start address advanced by
    // ScreenColumns cells per whole row. For example, step 7 is 21 lines, giving row scan 5 and
    // one row.
    const int scanLines = step * 3;  // a faster speed: three scan lines a frame
    pc.crtc_set_preset_row_scan(static_cast<std::uint8_t>(scanLines % 16));
    pc.crtc_set_start_address(static_cast<std::uint16_t>(scanLines / 16 * ScreenColumns));
    pc.wait_vertical_retrace();
    frames.push_back(host.presented());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Every retrace presents exactly one frame, and frames are paced at 1/70 s, so 20 retraces take
  // at least 19/70 s, less 2 ms of slack.
  EXPECT_EQ(host.presented_count() - presentedBefore, static_cast<std::uint64_t>(Steps));
  EXPECT_GE(seconds, (Steps - 1) / 70.0 - 0.002) << "one frame a 1/70 s";

  const Frame& first = frames[0];
  for (int step = 1; step < Steps; ++step) {
    const int shift = step * 3;
    bool same = true;
    // Each frame must equal the first moved up by its shift, compared over the rows both frames
    // still show.
    for (int y = 0; y + shift < 400 && same; ++y) {
      for (int x = 0; x < 720 && same; ++x) same = frames[step].at(x, y) == first.at(x, y + shift);
    }
    EXPECT_TRUE(same) << "frame " << step << " is not the first moved up by " << shift << " scan lines";
    EXPECT_FALSE(frames[step] == frames[step - 1]);
  }
}

TEST_F(WindowHostTest, ThePictureModeGivesA640By480Frame) {
  ScriptedEvents events({});
  WindowHost host(events, CharacterMap{}, WindowOptions{});
  ASSERT_TRUE(host.open()) << SDL_GetError();
  Pc pc(host, PcConfig{});
  pc.set_mode(0x12);
  for (const int mask : {0x01, 0x02, 0x04, 0x08}) {
    pc.set_map_mask(static_cast<std::uint8_t>(mask));
    // Plane mask gets every fifth byte from offset mask onward, each set to mask * 37 truncated to
    // a byte, so the planes differ.
    for (std::size_t offset = mask; offset < GraphicsPlaneBytes; offset += 5)
      pc.write_planes(offset, static_cast<std::uint8_t>(mask * 37U));
  }
  pc.wait_vertical_retrace();
  ASSERT_EQ(host.presented().width, 640);
  ASSERT_EQ(host.presented().height, 480);
  EXPECT_TRUE(host.presented() == frame_of(DisplayView::of(pc)));
}

TEST_F(WindowHostTest, TheBeepSoundsWhileTheSpeakerGateIsOnAndTheClockCountsTicks) {
  ScriptedEvents events({});
  WindowHost host(events, CharacterMap{}, WindowOptions{});
  Pc pc(host, PcConfig{});
  // The speaker is tested without opening the window. The tone is expected only with gate 0x03;
  // 0x01 alone or 0x00 is silent. Divisor 0x1050 (4176) gives 1'193'182 / 4176, about 285.7 Hz.
  pc.set_timer2_divisor(0x1050);
  pc.set_speaker_gate(0x01);
  EXPECT_FALSE(host.speaker().sounding());
  pc.set_speaker_gate(0x03);
  EXPECT_TRUE(host.speaker().sounding());
  EXPECT_NEAR(host.speaker().hz(), 285.7, 0.05);
  pc.set_speaker_gate(0x00);
  EXPECT_FALSE(host.speaker().sounding());

  const std::uint32_t before = host.ticks();
  SDL_Delay(120);  // 2.2 ticks
  const std::uint32_t after = host.ticks();
  // 120 ms is about 2.2 ticks; the upper bound of 4 leaves room for a late delay and tick
  // boundaries.
  EXPECT_GE(after - before, 2U);
  EXPECT_LE(after - before, 4U);
}

TEST(SpeakerTone, TheSquareWaveHasTheTimersFrequency) {
  std::vector<std::int16_t> samples(44'100);
  double phase = 0.0;
  // The two half-second calls share phase, so the wave runs on across the boundary; 285.7 cycles
  // in one second give about 286 rises from negative to positive.
  fill_square_wave(samples.data(), 22'050, 44'100, 1'193'182.0 / 0x1050, phase);
  fill_square_wave(samples.data() + 22'050, 22'050, 44'100, 1'193'182.0 / 0x1050, phase);
  int rises = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) rises += samples[i - 1] < 0 && samples[i] > 0;
  EXPECT_NEAR(rises, 286, 1);  // one second, continuous across the two calls
}

}  // namespace
}  // namespace folian
