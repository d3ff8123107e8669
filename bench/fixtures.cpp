#include "bench/fixtures.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "storage/gridfile.h"
#include "storage/listfile.h"

namespace hranovo::bench {

namespace {

struct Place {
  int column;
  int row;
};

// Cell number i of a walk over the whole map, row by row: odd rows westwards to eastwards, even
// rows back. Consecutive cells touch, also where one row turns into the next.
Place serpentine_place(int i) {
  const int row = i / kColumns + 1;
  const int step = i % kColumns;
  const int column = row % 2 == 1 ? step + 1 : kColumns - step;
  return {column, row};
}

int serpentine_index(Place place) {
  const int step = place.row % 2 == 1 ? place.column - 1 : kColumns - place.column;
  return (place.row - 1) * kColumns + step;
}

class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "hranovo-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const Grid& built_grid() {
  static const Grid cells = [] {
    Grid g;
    build_grid(g);
    return g;
  }();
  return cells;
}

BorderList winding_border(std::size_t entries) {
  const Grid& cells = built_grid();
  BorderList border;
  border.reserve(entries);
  int i = serpentine_index({fx(kStartLocator), fy(kStartLocator)});
  int direction = 1;
  while (border.size() < entries) {
    const Place place = serpentine_place(i);
    border.push_back(cells(place.column, place.row).loc.str());
    if (i + direction < 0 || i + direction >= kCellCount) direction = -direction;
    i += direction;
  }
  return border;
}

std::string grid_file_bytes(std::int32_t max_order) {
  const Grid& cells = built_grid();
  std::string bytes(kGridFileSize, '\0');
  const auto put_int32 = [&bytes](std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(bits >> (8 * i));
  };
  for (int i = 0; i < kCellCount; ++i) {
    const Place place = serpentine_place(i);
    const TCell& cell = cells(place.column, place.row);
    const std::size_t record =
        (static_cast<std::size_t>(place.column - 1) * kRows + (place.row - 1)) * kGridRecordSize;
    put_int32(record, cell.x);
    put_int32(record + 4, cell.y);
    bytes[record + 8] = static_cast<char>(cell.loc.length);
    std::copy(cell.loc.chars.begin(), cell.loc.chars.end(), bytes.begin() + record + 9);
    put_int32(record + 16, i + 1 == kCellCount ? max_order : i + 1);
  }
  return bytes;
}

const std::string& scratch_directory() {
  static const ScratchDirectory directory;
  return directory.path();
}

const std::string& list_file_with(std::size_t lines) {
  static std::map<std::size_t, std::string> written;
  auto [it, fresh] = written.try_emplace(lines);
  if (fresh) {
    it->second = scratch_directory() + "/list-" + std::to_string(lines) + ".v6m";
    if (!savedata(winding_border(lines), it->second).ok())
      throw std::runtime_error("cannot write " + it->second);
  }
  return it->second;
}

}  // namespace hranovo::bench
