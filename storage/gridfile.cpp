// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/gridfile.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/files.h"
#include "platform/recordfile.h"
#include "storage/listfile.h"

namespace hranovo {

namespace {

// Decodes the records of a grid file over the cells and turns their orders into a border list.
// loaddata reads the bytes, converts them, saves the list through the session, and removes the
// grid file only after that save has succeeded. The conversion replaces cells before it knows
// whether all records came, so short input changes cells but adds nothing to the list.
constexpr std::size_t kLocatorPlaces = 6;

// The cast to unsigned char keeps bytes of 0x80 and above from spreading their sign: FE FF FF FF
// becomes 0xFFFFFFFE, which is -2. The caller must see to it that four bytes stand at offset.
std::int32_t int32_at(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value |= std::uint32_t{static_cast<unsigned char>(bytes[offset + i])} << (8 * i);
  return static_cast<std::int32_t>(value);
}

void put_int32(std::string& bytes, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(bits >> (8 * i));
}

}  // namespace

TCell decode_grid_record(std::string_view record) {
  TCell cell;
  cell.x = int32_at(record, 0);
  cell.y = int32_at(record, 4);
  // A length byte of 255 becomes 6, so the length never reaches past the six places of chars.
  cell.loc.length = static_cast<std::uint8_t>(
      std::min<std::size_t>(static_cast<unsigned char>(record[8]), kLocatorPlaces));
  // All six places are copied whatever the length, so those past it survive a round trip.
  std::copy_n(record.begin() + 9, kLocatorPlaces, cell.loc.chars.begin());
  cell.order = int32_at(record, 16);
  return cell;
}

std::string encode_grid_record(const TCell& cell) {
  std::string record(kGridRecordSize, '\0');
  put_int32(record, 0, cell.x);
  put_int32(record, 4, cell.y);
  // The length goes out as it is; only decoding limits it to 6.
  record[8] = static_cast<char>(cell.loc.length);
  std::copy(cell.loc.chars.begin(), cell.loc.chars.end(), record.begin() + 9);
  put_int32(record, 16, cell.order);
  return record;
}

Status convert_grid_bytes(std::string_view bytes, Grid& cells, BorderList& list) {
  std::array<TCell, kCellCount>& storage = cells.storage();
  // The smaller of the two counts ignores bytes past the last cell and leaves out a record cut
  // short: 39 bytes give one whole record.
  const std::size_t whole = std::min(bytes.size() / kGridRecordSize, storage.size());
  for (std::size_t k = 0; k < whole; ++k)
    storage[k] = decode_grid_record(bytes.substr(k * kGridRecordSize, kGridRecordSize));
  if (whole < storage.size()) return Status::Error("Read beyond end of file");

  // One stable sort by order keeps equal orders in storage order, and its cost does not grow
  // with the size of the orders.
  std::vector<std::size_t> border;
  for (std::size_t k = 0; k < storage.size(); ++k) {
    if (storage[k].order >= 1 && storage[k].loc.length == kLocatorPlaces) border.push_back(k);
  }
  std::stable_sort(border.begin(), border.end(), [&](std::size_t a, std::size_t b) {
    return storage[a].order < storage[b].order;
  });
  list.reserve(list.size() + border.size());
  for (std::size_t k : border) list.push_back(storage[k].loc.str());
  return Status::Ok();
}

Loaded loaddata(const std::string& gridfilename, Grid& cells, ListFileSession& listfile) {
  Loaded loaded;
  RecordFile gridfile;
  if (!gridfile.open(gridfilename).ok()) {
    loaded.messages.push_back("Chyba I/O při čtení souboru : " + gridfilename);
    return loaded;
  }
  std::string bytes;
  const Status read = gridfile.read(kGridFileSize, bytes);
  gridfile.close();

  // A read error leaves bytes short: its whole records still replace their cells.
  const Status converted = convert_grid_bytes(bytes, cells, loaded.list);
  // A read error comes before the conversion's own, because the short bytes it leaves would
  // otherwise be reported as an early end of file.
  if (!read.ok()) {
    loaded.error = read;
  } else if (!converted.ok()) {
    loaded.error = converted;
  } else if (const SaveOutcome saved = listfile.save(loaded.list); !saved.ok()) {
    loaded.error = Status::Error(saved.text());
  } else {
    if (!saved.text().empty()) loaded.messages.push_back(saved.text());  // the copy that holds it
    remove_file(gridfilename);
  }
  return loaded;
}

}  // namespace hranovo
