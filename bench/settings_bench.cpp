// Start-up's reading of FOLIAN.CNF: none, the largest file the reader writes
// (a settings record and a full bookmark store), and a sparse 100 MB file
// whose zero bytes are skipped record reading by record reading.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "settings/fake_host.h"

namespace {

using folian::test::Bytes;
using folian::test::SettingsMachine;
using folian::test::TempDir;

Bytes settings_record() {
  Bytes record = {2, 12, 12, 4, 0, 1};
  record.resize(30, 20);
  return record;
}

// 95 bookmarks with descriptions of 77 characters.
Bytes full_file() {
  Bytes file = settings_record();
  for (std::uint8_t i = 0; i < 95; ++i) {
    const Bytes header = {1, i, 0, 0, 0, 0, 0x80, 0, 1, 12, 12, 0, 77};
    file.insert(file.end(), header.begin(), header.end());
    file.insert(file.end(), 77, 'a');
  }
  return file;
}

void read_at_startup(benchmark::State& state, const TempDir& dir) {
  for (auto _ : state) {
    SettingsMachine m(dir);
    m.config.load_at_startup();
    benchmark::DoNotOptimize(m.settings.leftMargin);
    if (m.host.beeps != 0) state.SkipWithError("the configuration was not read");
  }
}

void ConfigurationAbsent(benchmark::State& state) {
  TempDir dir;
  read_at_startup(state, dir);
}
BENCHMARK(ConfigurationAbsent)->Unit(benchmark::kMicrosecond);

void ConfigurationFullStore(benchmark::State& state) {
  TempDir dir;
  dir.write("FOLIAN.CNF", full_file());
  read_at_startup(state, dir);
  state.counters["fileBytes"] = static_cast<double>(full_file().size());
}
BENCHMARK(ConfigurationFullStore)->Unit(benchmark::kMicrosecond);

void ConfigurationSparse100MB(benchmark::State& state) {
  TempDir dir;
  dir.write("FOLIAN.CNF", settings_record());
  if (::truncate((dir / "FOLIAN.CNF").c_str(), 100 << 20) != 0) state.SkipWithError("no sparse file");
  read_at_startup(state, dir);
}
BENCHMARK(ConfigurationSparse100MB)->Unit(benchmark::kMicrosecond);

}  // namespace
