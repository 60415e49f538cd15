// The window host's costs: rendering a frame from the machine's display (it
// must stay far below the 14 ms of a frame) and presenting 70 frames a second
// while the display registers scroll the text a scan line a frame.
//
// The pacing run needs a display: run it under Xvfb or a desktop, e.g.
//   xvfb-run -a bench/window_render_bench --benchmark_filter=Pacing
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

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

// Three seconds of scrolling a scan line a frame: every retrace wait should
// present exactly the next display frame.
void BM_PacingScrollAt70FramesASecond(benchmark::State& state) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    state.SkipWithError("no video: set DISPLAY or run under Xvfb");
    return;
  }
  for (auto _ : state) {
    SdlEvents events;
    const CharacterMap map;
    WindowHost host(events, map, WindowOptions{"Folian pacing", 2, true});
    if (!host.open()) {
      state.SkipWithError(SDL_GetError());
      break;
    }
    Pc pc(host, PcConfig{});
    fill_noise(pc, 3);
    const auto started = std::chrono::steady_clock::now();
    std::uint64_t previous = host.frame_number();
    int missed = 0;
    int presented = 0;
    for (int step = 0; step < 3 * 70; ++step) {
      pc.crtc_set_preset_row_scan(static_cast<std::uint8_t>(step % 16));
      pc.crtc_set_start_address(static_cast<std::uint16_t>((step / 16 % 150) * ScreenColumns));
      pc.wait_vertical_retrace();
      const std::uint64_t frame = host.frame_number();
      if (step > 0 && frame != previous + 1) missed += static_cast<int>(frame - previous) - 1;
      previous = frame;
      ++presented;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    state.counters["presented"] = presented;
    state.counters["clock_frames"] = seconds * 70.0;
    state.counters["missed"] = missed;
    state.counters["vsync"] = host.video().vsync() ? 1 : 0;
  }
  SDL_Quit();
}
BENCHMARK(BM_PacingScrollAt70FramesASecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace folian
