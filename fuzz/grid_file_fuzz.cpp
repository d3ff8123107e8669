// SPDX-License-Identifier: GPL-3.0-or-later
// Converts any bytes as the grid file and checks what the conversion promises, then hands its
// result to the list file and the pointer handling as start-up and the window would.
//
// The first byte chooses how the rest is read, so that short inputs reach whole files too:
//   'P'        the rest patches the file of a freshly built grid: each patch is a record number
//              (2 bytes, little-endian, modulo the record count) and a record's 20 bytes;
//   otherwise  the rest is the grid file as it stands, mostly ending before its last record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/checks.h"
#include "grid/grid.h"
#include "storage/gridfile.h"
#include "storage/listfile.h"
#include "tests/support/fixtures.h"
#include "view/pointer.h"

using hranovo::built_grid;
using hranovo::fuzz::is_utf8;
using hranovo::fuzz::require;

namespace {

using namespace hranovo;

// The grid file that holds the built grid.
const std::string& built_grid_file() {
  static const std::string bytes = grid_file_bytes(built_grid());
  return bytes;
}

std::string grid_file_from(std::string_view input) {
  if (input.empty() || input[0] != 'P') return std::string(input.substr(input.empty() ? 0 : 1));
  std::string bytes = built_grid_file();
  for (input.remove_prefix(1); input.size() >= 2 + kGridRecordSize;
       input.remove_prefix(2 + kGridRecordSize)) {
    const std::size_t record =
        (static_cast<unsigned char>(input[0]) | static_cast<unsigned char>(input[1]) << 8) %
        kCellCount;
    std::copy_n(input.begin() + 2, kGridRecordSize, bytes.begin() + record * kGridRecordSize);
  }
  return bytes;
}

bool same_cell(const TCell& a, const TCell& b) {
  return a.x == b.x && a.y == b.y && a.loc.length == b.loc.length && a.loc.chars == b.loc.chars &&
         a.order == b.order;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes =
      grid_file_from(std::string_view(reinterpret_cast<const char*>(data), size));
  Grid cells = built_grid();
  BorderList list{std::string(kStartLocator)};
  const Status status = convert_grid_bytes(bytes, cells, list);

  const auto& storage = cells.storage();
  const std::size_t whole = std::min(bytes.size() / kGridRecordSize, storage.size());
  for (std::size_t k = 0; k < storage.size(); ++k) {
    require(same_cell(storage[k], k < whole ? decode_grid_record(std::string_view(bytes).substr(
                                                  k * kGridRecordSize, kGridRecordSize))
                                            : built_grid().storage()[k]),
            "each whole record replaces its cell, and only those");
  }

  if (bytes.size() < kGridFileSize) {
    require(!status.ok() && status.text() == "Read beyond end of file",
            "a file short of its last record is read beyond its end");
    require(list == BorderList{std::string(kStartLocator)}, "a short file appends nothing");
    // The window opens on the cells that the whole records replaced.
    if (whole > 0) {
      const auto column = static_cast<std::int32_t>((whole - 1) / kRows) + 1;
      const auto row = static_cast<std::int32_t>((whole - 1) % kRows) + 1;
      require(is_utf8(status_line(cells, list, column, row)), "the status line is UTF-8");
      if (const auto edit = click_edit(cells, list, column, row)) apply_edit(list, *edit);
      require(!list.empty(), "a click never empties the list");
    }
    return 0;
  }
  require(status.ok(), "a whole file converts");

  // The border: every cell with a place and a whole locator, by place, then in storage order.
  std::vector<std::pair<std::int32_t, std::size_t>> border;
  for (std::size_t k = 0; k < storage.size(); ++k) {
    if (storage[k].order >= 1 && storage[k].loc.length == 6)
      border.emplace_back(storage[k].order, k);
  }
  std::sort(border.begin(), border.end());
  require(list.size() == border.size() + 1 && list[0] == kStartLocator,
          "the border follows the start locator");
  for (std::size_t i = 0; i < border.size(); ++i)
    require(list[i + 1] == storage[border[i].second].loc.str(), "the border comes in its order");

  // At the next start the saved list is loaded and checked; the window shows its last entry.
  const BorderList reloaded = load_list_bytes(format_list(list)).list;
  require(!reloaded.empty(), "the reloaded list is never empty");
  for (std::size_t i = 0; i < std::min<std::size_t>(border.size(), 8); ++i) {
    const std::int32_t column = static_cast<std::int32_t>(border[i].second / kRows) + 1;
    const std::int32_t row = static_cast<std::int32_t>(border[i].second % kRows) + 1;
    require(is_utf8(status_line(cells, list, column, row)), "the status line is UTF-8");
    if (const auto edit = click_edit(cells, list, column, row)) apply_edit(list, *edit);
    require(!list.empty(), "a click never empties the list");
  }
  return 0;
}
