// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of loading, checking and saving the list file, beside the cost of only reading it.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "bench/fixtures.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo::bench {
namespace {

// One load and check at start-up, the file read included, into memory never used before (see
// main).
void BM_LoadCheck(benchmark::State& state) {
  const std::string& path = list_file_with(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    Loaded loaded = loaddata2(path);
    benchmark::DoNotOptimize(loaded.list.data());
    // Nothing to show for a valid file: anything else spoils the run.
    if (!loaded.error.ok() || !loaded.usable || !loaded.messages.empty()) {
      state.SkipWithError("the list file did not load cleanly");
      break;
    }
    // The program loads once and keeps the list; freeing it is not part of the load.
    state.PauseTiming();
    loaded = Loaded();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 8);
}

// The list lengths measured: a long hand-drawn border, one entry for each cell of the map, and
// the largest list that loads, 2 Mi lines that just fill the largest file.
void list_lengths(benchmark::internal::Benchmark* family) {
  for (const std::int64_t lines : {std::int64_t{1'000}, std::int64_t{kCellCount},
                                   std::int64_t{100'000}, std::int64_t{kMaxListLines}}) {
    family->Arg(lines);
  }
  family->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_LoadCheck)->Apply(list_lengths);

// Counts the LF bytes at memory speed: the inner loop of a fixed length is one the compiler turns
// into vector instructions.
std::size_t count_line_feeds(const char* bytes, std::size_t size) {
  constexpr std::size_t kBlock = 64;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + kBlock <= size; i += kBlock) {
    std::uint8_t in_block = 0;
    for (std::size_t k = 0; k < kBlock; ++k) in_block += bytes[i + k] == '\n';
    count += in_block;
  }
  for (; i < size; ++i) count += bytes[i] == '\n';
  return count;
}

// The floor for a load: the file's bytes read into memory never used before, and their line
// feeds counted in one pass.
std::size_t read_and_count_lines(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  ::fstat(fd, &st);
  const auto size = static_cast<std::size_t>(st.st_size);
  const auto bytes = std::make_unique_for_overwrite<char[]>(size);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, bytes.get() + got, size - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return count_line_feeds(bytes.get(), got);
}

void BM_ReadBaseline(benchmark::State& state) {
  const auto lines = static_cast<std::size_t>(state.range(0));
  const std::string& path = list_file_with(lines);
  for (auto _ : state) {
    const std::size_t counted = read_and_count_lines(path);
    benchmark::DoNotOptimize(counted);
    if (counted != lines) {
      state.SkipWithError("the list file has lost lines");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 8);
}
BENCHMARK(BM_ReadBaseline)->Apply(list_lengths);

// A whole save as the window makes it: text, temporary file, fsync, rename, fsync of the
// directory.
void BM_Save(benchmark::State& state) {
  const BorderList list = winding_border(static_cast<std::size_t>(state.range(0)));
  const std::string path = scratch_directory() + "/save-" + std::to_string(state.range(0)) + ".v6m";
  for (auto _ : state) {
    if (!savedata(list, path).ok()) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0) * 8);
}
BENCHMARK(BM_Save)->Arg(1'000)->Arg(kCellCount)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The conversion of a grid file's bytes: every cell of the file carries its place in the border,
// in the order of a walk over the map row by row, while the records follow the grid column by
// column. The argument is the largest order; when it exceeds the cell count, the last cell of the
// walk takes it and the others keep their places.
void BM_Convert(benchmark::State& state) {
  const auto max_order = static_cast<std::int32_t>(state.range(0));
  const std::string bytes = grid_file_bytes(max_order);
  const auto cells = std::make_unique<Grid>();
  BorderList list;
  for (auto _ : state) {
    list.assign(1, std::string(kStartLocator));
    const Status status = convert_grid_bytes(bytes, *cells, list);
    benchmark::DoNotOptimize(list.data());
    if (!status.ok() || list.size() != kCellCount + 1) {
      state.SkipWithError("the grid file did not convert whole");
      break;
    }
  }
}
BENCHMARK(BM_Convert)->Arg(kCellCount)->Arg(2'147'483'647)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hranovo::bench
