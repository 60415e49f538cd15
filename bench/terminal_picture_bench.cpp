// The cost of showing the book's picture on a terminal, once per picture view:
// taking the lit part of the planes, and each method's bytes for a picture of
// 288 x 216 (the largest of that shape the picture area holds): sixel at
// scale 2, half blocks in an 80 x 24 and a 200 x 60 terminal, kitty.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/hosts/terminal/terminal_picture.h"
#include "platform/pc.h"

namespace {

class StillHost final : public folian::Host {
 public:
  std::uint32_t ticks() override { return 0; }
  void idle(folian::Pc&) override {}
  void wait_retrace(folian::Pc&) override {}
  void speaker_changed(folian::Pc&) override {}
};

constexpr int Width = 288;
constexpr int Height = 216;

// A lighthouse on grey bands, centred in the planes as the picture view puts it.
struct Fixture {
  StillHost host;
  folian::Pc pc{host, folian::PcConfig{}};
  Fixture() {
    pc.set_mode(0x12);
    folian::Rgb6 ramp[16];
    for (int k = 0; k < 16; ++k) {
      const auto v = static_cast<std::uint8_t>(4 * k);
      ramp[k] = folian::Rgb6{v, v, v};
    }
    pc.set_dac_block(0, 16, ramp);
    const std::uint8_t identity[17] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
    pc.set_palette_registers(identity);
    const int left = (640 - Width) / 2;
    const int top = (479 - Height) / 2;
    for (int y = 0; y < Height; ++y) {
      for (int x = 0; x < Width; ++x) {
        int level = 1 + 14 * y / Height;
        if (std::abs(x - Width / 2) < 6 + y / 8 && y > Height / 5) level = (y / 6) % 2 != 0 ? 15 : 2;
        const std::size_t at = static_cast<std::size_t>((top + y) * 80 + (left + x) / 8);
        for (int p = 0; p < 4; ++p)
          if ((level >> p) & 1) pc.plane(p)[at] |= static_cast<std::uint8_t>(0x80 >> ((left + x) % 8));
      }
    }
  }
  folian::TerminalPicture picture() const { return folian::picture_of(folian::DisplayView::of(pc)); }
};

void BM_PictureOfThePlanes(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    folian::TerminalPicture picture = f.picture();
    benchmark::DoNotOptimize(picture.indices.data());
  }
}
BENCHMARK(BM_PictureOfThePlanes)->Unit(benchmark::kMicrosecond);

void BM_SixelScale2(benchmark::State& state) {
  const folian::TerminalPicture picture = Fixture().picture();
  std::string out;
  for (auto _ : state) {
    out.clear();
    folian::encode_sixel(picture, 2, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SixelScale2)->Unit(benchmark::kMicrosecond);

void BM_HalfBlocks(benchmark::State& state) {
  const folian::TerminalPicture picture = Fixture().picture();
  const auto rows = static_cast<int>(state.range(0));
  const auto columns = static_cast<int>(state.range(1));
  const folian::CellArea area = folian::fitted_area(picture, rows, columns, folian::CellPixels{});
  std::string out;
  for (auto _ : state) {
    out.clear();
    folian::encode_half_blocks(picture, area, folian::ColourDepth::TrueColour, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_HalfBlocks)->Args({24, 80})->Args({60, 200})->Unit(benchmark::kMicrosecond);

void BM_Kitty(benchmark::State& state) {
  const folian::TerminalPicture picture = Fixture().picture();
  const folian::CellArea area = folian::fitted_area(picture, 60, 200, folian::CellPixels{10, 20});
  std::string out;
  for (auto _ : state) {
    out.clear();
    folian::encode_kitty(picture, area, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_Kitty)->Unit(benchmark::kMicrosecond);

}  // namespace
