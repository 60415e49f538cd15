// The window host's costs: rendering a frame from the machine's display (it
// must stay far below the 14 ms of a frame) and presenting 70 frames a second
// while the display registers scroll the text a scan line a frame.
//
// The pacing run needs a display: run it under Xvfb or a desktop, e.g.
//   xvfb-run -a bench/window_render_bench --benchmark_filter=Pacing
// PACING_SCALE=1 sets the window scale of the pacing run (2 otherwise).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "platform/hosts/window/frame_renderer.h"
#include "platform/hosts/window/window_host.h"
#include "platform/raster/vga_raster.h"

namespace folian {
namespace {

class QuietHost final : public Host {
 public:
  std::uint32_t ticks() override { return 0; }
  void idle(Pc&) override {}
  void wait_retrace(Pc&) override {}
  void speaker_changed(Pc&) override {}
};

void fill_noise(Pc& pc, std::uint8_t mode) {
  std::mt19937 random(5);
  std::array<std::uint8_t, FontBytes> font{};
  for (auto& byte : font) byte = static_cast<std::uint8_t>(random());
  pc.set_rom_font(font.data());
  pc.set_mode(mode);
  for (std::size_t i = 0; i < TextMemoryCells; ++i)
    pc.text_memory()[i] =
        ScreenCell{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
  for (std::size_t offset = 0; offset < GraphicsPlaneBytes; ++offset)
    pc.write_planes(offset, static_cast<std::uint8_t>(random()));
  pc.crtc_set_preset_row_scan(7);
  pc.crtc_set_start_address(4000);
}

void BM_RenderTextFrame(benchmark::State& state) {
  QuietHost host;
  Pc pc(host, PcConfig{});
  fill_noise(pc, 3);
  Frame frame;
  for (auto _ : state) {
    render_frame(DisplayView::of(pc), BlinkPhase{}, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderTextFrame)->Unit(benchmark::kMicrosecond);

void BM_RenderPictureFrame(benchmark::State& state) {
  QuietHost host;
  Pc pc(host, PcConfig{});
  fill_noise(pc, 0x12);
  Frame frame;
  for (auto _ : state) {
    render_frame(DisplayView::of(pc), BlinkPhase{}, frame);
    benchmark::DoNotOptimize(frame.pixels.data());
  }
}
BENCHMARK(BM_RenderPictureFrame)->Unit(benchmark::kMicrosecond);

// The rasteriser behind the scripted host's pictures, for comparison.
void BM_RasteriseTextImage(benchmark::State& state) {
  QuietHost host;
  Pc pc(host, PcConfig{});
  fill_noise(pc, 3);
  Image image;
  for (auto _ : state) {
    rasterise(DisplayView::of(pc), image);
    benchmark::DoNotOptimize(image.rgb.data());
  }
}
BENCHMARK(BM_RasteriseTextImage)->Unit(benchmark::kMicrosecond);

// The machine's own stalls. On a virtual machine a processor, or the whole
// guest, is sometimes held for tens of milliseconds; no program on it can
// present a frame then. One thread per processor, pinned to it, wakes every
// millisecond and notes each gap in its own waking, so that a missed frame can
// be told apart: missed by the machine (its interval holds a stall) or missed
// by the window host (it does not).
class StallWatch {
 public:
  using Clock = std::chrono::steady_clock;
  struct Stall {
    Clock::time_point from;
    Clock::time_point to;
  };

  StallWatch() {
    const unsigned processors = std::max(1U, std::thread::hardware_concurrency());
    stalls_.resize(processors);
    for (unsigned cpu = 0; cpu < processors; ++cpu) threads_.emplace_back([this, cpu] { watch(cpu); });
  }
  StallWatch(const StallWatch&) = delete;
  StallWatch& operator=(const StallWatch&) = delete;
  ~StallWatch() { stop(); }

  void stop() {
    running_ = false;
    for (std::thread& thread : threads_)
      if (thread.joinable()) thread.join();
  }

  // The time of [from, to] that no stall covered. Call after stop().
  [[nodiscard]] Clock::duration uncovered(Clock::time_point from, Clock::time_point to) const {
    std::vector<Stall> inside;
    for (const auto& perCpu : stalls_)
      for (const Stall& stall : perCpu)
        if (stall.to > from && stall.from < to)
          inside.push_back({std::max(from, stall.from), std::min(to, stall.to)});
    std::sort(inside.begin(), inside.end(), [](const Stall& a, const Stall& b) { return a.from < b.from; });
    Clock::duration covered{};
    Clock::time_point reached = from;
    for (const Stall& stall : inside) {
      const auto begin = std::max(reached, stall.from);
      if (stall.to > begin) covered += stall.to - begin;
      reached = std::max(reached, stall.to);
    }
    return (to - from) - covered;
  }

  [[nodiscard]] std::size_t count() const {
    std::size_t total = 0;
    for (const auto& perCpu : stalls_) total += perCpu.size();
    return total;
  }

 private:
  static constexpr auto Period = std::chrono::milliseconds(1);
  static constexpr auto Slack = std::chrono::milliseconds(4);

  void watch(unsigned cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof(set), &set);
    auto previous = Clock::now();
    while (running_) {
      std::this_thread::sleep_for(Period);
      const auto now = Clock::now();
      if (now - previous > Period + Slack) stalls_[cpu].push_back({previous + Period, now});
      previous = now;
    }
  }

  std::atomic<bool> running_{true};
  std::vector<std::vector<Stall>> stalls_;
  std::vector<std::thread> threads_;
};

int pacing_scale() {
  const char* scale = std::getenv("PACING_SCALE");
  return scale != nullptr ? std::atoi(scale) : 2;
}

// Three seconds of scrolling a scan line a frame: every retrace wait should
// present exactly the next display frame. "missed" counts every display frame
// of the clock that passed without a present; "host_missed" only those whose
// interval, less the machine's stalls, still ran over one and a half frames.
void BM_PacingScrollAt70FramesASecond(benchmark::State& state) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    state.SkipWithError("no video: set DISPLAY or run under Xvfb");
    return;
  }
  using Clock = StallWatch::Clock;
  constexpr auto FramePeriod = std::chrono::nanoseconds(1'000'000'000 / 70);
  struct Miss {
    Clock::time_point from;
    Clock::time_point to;
    int frames;
  };
  for (auto _ : state) {
    SdlEvents events;
    const CharacterMap map;
    WindowHost host(events, map, WindowOptions{"Folian pacing", pacing_scale(), true});
    if (!host.open()) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    Pc pc(host, PcConfig{});
    fill_noise(pc, 3);
    pc.wait_vertical_retrace();  // the first present maps the window
    StallWatch watch;
    std::vector<Miss> misses;
    const auto started = Clock::now();
    auto previousTime = started;
    std::uint64_t previous = host.frame_number();
    int presented = 0;
    for (int step = 0; step < 3 * 70; ++step) {
      pc.crtc_set_preset_row_scan(static_cast<std::uint8_t>(step % 16));
      pc.crtc_set_start_address(static_cast<std::uint16_t>((step / 16 % 150) * ScreenColumns));
      pc.wait_vertical_retrace();
      const auto now = Clock::now();
      const std::uint64_t frame = host.frame_number();
      if (frame > previous + 1) misses.push_back({previousTime, now, static_cast<int>(frame - previous - 1)});
      previous = frame;
      previousTime = now;
      ++presented;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    watch.stop();
    int missed = 0;
    int hostMissed = 0;
    for (const Miss& miss : misses) {
      missed += miss.frames;
      if (watch.uncovered(miss.from, miss.to) > FramePeriod * 3 / 2) hostMissed += miss.frames;
    }
    state.counters["presented"] = presented;
    state.counters["clock_frames"] = seconds * 70.0;
    state.counters["missed"] = missed;
    state.counters["host_missed"] = hostMissed;
    state.counters["machine_stalls"] = static_cast<double>(watch.count());
    state.counters["vsync"] = host.video().vsync() ? 1 : 0;
  }
  SDL_Quit();
}
BENCHMARK(BM_PacingScrollAt70FramesASecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same pacing with no window at all: the frames this machine misses for a
// program that only sleeps from one frame to the next.
void BM_PacingMachineAlone(benchmark::State& state) {
  using Clock = StallWatch::Clock;
  constexpr auto FramePeriod = std::chrono::nanoseconds(1'000'000'000 / 70);
  for (auto _ : state) {
    StallWatch watch;
    const auto started = Clock::now();
    auto previousTime = started;
    std::int64_t previous = 0;
    std::vector<std::pair<Clock::time_point, Clock::time_point>> misses;
    int missed = 0;
    for (int step = 0; step < 3 * 70; ++step) {
      const auto now = Clock::now();
      const std::int64_t frame = (now - started) / FramePeriod;
      if (step > 0 && frame > previous + 1) {
        missed += static_cast<int>(frame - previous - 1);
        misses.emplace_back(previousTime, now);
      }
      previous = frame;
      previousTime = now;
      std::this_thread::sleep_until(started + FramePeriod * (frame + 1));
    }
    watch.stop();
    int unexplained = 0;
    for (const auto& [from, to] : misses)
      if (watch.uncovered(from, to) > FramePeriod * 3 / 2) ++unexplained;
    state.counters["missed"] = missed;
    state.counters["unexplained"] = unexplained;
    state.counters["machine_stalls"] = static_cast<double>(watch.count());
  }
}
BENCHMARK(BM_PacingMachineAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace folian
