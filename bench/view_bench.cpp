// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of painting the map and of following the pointer, beside the cost of only filling a
// bitmap of the map's size.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/fixtures.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "tests/support/fixtures.h"
#include "view/mapdraw.h"
#include "view/pointer.h"

namespace hranovo::bench {
namespace {

int map_width(int cellsize) { return kColumns * cellsize + 1; }
int map_height(int cellsize) { return kRows * cellsize + 1; }

// One whole repaint into the map bitmap that lives for the run, as after every click.
void BM_Redraw(benchmark::State& state) {
  const int cellsize = static_cast<int>(state.range(0));
  const BorderList border = winding_border(static_cast<std::size_t>(state.range(1)));
  Bitmap mapbmp(map_width(cellsize), map_height(cellsize));
  for (auto _ : state) {
    vykresli(mapbmp, cellsize, border);
    benchmark::DoNotOptimize(mapbmp.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Redraw)
    ->ArgsProduct({{5, 8}, {1, 1'000, kCellCount, 100'000}})
    ->Unit(benchmark::kMicrosecond);

// Writes colour over n pixels at memory speed: the inner loop of a fixed length is one the
// compiler turns into vector stores, which a plain loop of unknown length does not become.
void fill_pixels(std::uint32_t* pixels, std::size_t n, std::uint32_t colour) {
  constexpr std::size_t kBlock = 16;
  std::size_t i = 0;
  for (; i + kBlock <= n; i += kBlock) {
    for (std::size_t k = 0; k < kBlock; ++k) pixels[i + k] = colour;
  }
  for (; i < n; ++i) pixels[i] = colour;
}

// The floor for a repaint: every pixel of a buffer of the map bitmap's size written once with one
// colour, a different one each time.
void BM_FillBaseline(benchmark::State& state) {
  const int cellsize = static_cast<int>(state.range(0));
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(map_width(cellsize)) *
                                    static_cast<std::size_t>(map_height(cellsize)));
  std::uint32_t colour = kYellow.pixel();
  for (auto _ : state) {
    fill_pixels(pixels.data(), pixels.size(), colour);
    benchmark::ClobberMemory();
    colour ^= 1;  // a different picture each time, so no pass can be skipped
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pixels.size() * 4));
}
BENCHMARK(BM_FillBaseline)->Arg(5)->Arg(8)->Unit(benchmark::kMicrosecond);

// One pointer-move event's work: the cell under the pointer, the touch test and the status line.
// The pointer sweeps the map diagonally, over touching and far cells alike.
void BM_PointerMove(benchmark::State& state) {
  constexpr int kCellsize = 5;
  const Grid& cells = built_grid();
  const BorderList border = winding_border(1'000);
  int step = 0;
  for (auto _ : state) {
    const int x = step % map_width(kCellsize);
    const int y = step % map_height(kCellsize);
    step += 3;
    const PointerCell cell = pointer_cell(x, y, kCellsize);
    std::string line = status_line(cells, border, cell.column, cell.row);  // with the touch test
    benchmark::DoNotOptimize(line.data());
  }
}
BENCHMARK(BM_PointerMove);

}  // namespace
}  // namespace hranovo::bench
