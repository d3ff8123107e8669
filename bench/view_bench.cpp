// The cost of painting the map, beside the cost of only filling a bitmap of its size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "grid/grid.h"

namespace hranovo::bench {
namespace {

int map_width(int cellsize) { return kColumns * cellsize + 1; }
int map_height(int cellsize) { return kRows * cellsize + 1; }

// The floor for a repaint: every pixel of a map-sized buffer written once with one colour.
void BM_FillBaseline(benchmark::State& state) {
  const int cellsize = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(map_width(cellsize)) *
                                    static_cast<std::size_t>(map_height(cellsize)));
  std::uint32_t colour = 0xFFFFFF00u;
  for (auto _ : state) {
    std::uint32_t* p = pixels.data();
    for (std::size_t i = 0, n = pixels.size(); i < n; ++i) p[i] = colour;
    benchmark::ClobberMemory();
    colour ^= 1;  // a different picture each time, so no pass can be skipped
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size() * 4));
}
BENCHMARK(BM_FillBaseline)->Arg(5)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hranovo::bench
