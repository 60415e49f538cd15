// The terminal renderer's cost per frame: a whole page that changed (a page
// turn, every cell different), a full redraw after a resize, and a frame with
// nothing to send (what every idle tick pays).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/hosts/terminal/terminal_renderer.h"
#include "platform/pc.h"

namespace {

class StillHost final : public folian::Host {
 public:
  std::uint32_t ticks() override { return 0; }
  void idle(folian::Pc&) override {}
  void wait_retrace(folian::Pc&) override {}
  void speaker_changed(folian::Pc&) override {}
};

// A page of text in the reader's colours with some italics, as two pages of
// text memory (rows 0-24 and 25-49) that differ in every cell.
void fill_pages(folian::Pc& pc) {
  folian::ScreenCell* cells = pc.text_memory();
  for (int i = 0; i < 50 * folian::ScreenColumns; ++i) {
    const int word = i / 7;
    cells[i].ch = static_cast<std::uint8_t>(i % 7 == 6 ? ' ' : 'a' + (i * 7 + word) % 26);
    cells[i].attr = static_cast<std::uint8_t>(word % 5 == 0 ? 0x78 : 0x79);
    if (i >= 25 * folian::ScreenColumns) cells[i].ch = static_cast<std::uint8_t>(cells[i].ch ^ 0x20);
  }
}

struct Fixture {
  StillHost host;
  folian::Pc pc{host, folian::PcConfig{}};
  folian::CharacterMap map;
  folian::TerminalRenderer renderer{map, folian::ColourDepth::TrueColour};
  std::string out;
  Fixture() {
    pc.set_mode(3);
    fill_pages(pc);
    out.reserve(1 << 16);
  }
  void frame() {
    out.clear();
    renderer.render(folian::DisplayView::of(pc), out);
  }
};

void BM_PageTurn(benchmark::State& state) {
  Fixture f;
  f.frame();
  std::uint16_t start = 0;
  for (auto _ : state) {
    start = static_cast<std::uint16_t>(start == 0 ? 25 * folian::ScreenColumns : 0);
    f.pc.crtc_set_start_address(start);
    f.frame();
    benchmark::DoNotOptimize(f.out.data());
  }
  state.counters["bytes"] = static_cast<double>(f.out.size());
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMicrosecond);

void BM_FullRedraw(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    f.renderer.invalidate();
    f.frame();
    benchmark::DoNotOptimize(f.out.data());
  }
  state.counters["bytes"] = static_cast<double>(f.out.size());
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

void BM_NothingChanged(benchmark::State& state) {
  Fixture f;
  f.frame();
  for (auto _ : state) {
    f.frame();
    benchmark::DoNotOptimize(f.out.data());
  }
}
BENCHMARK(BM_NothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
