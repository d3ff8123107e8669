// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "grid/grid.h"
#include "platform/status.h"
#include "storage/borderlist.h"
#include "storage/listfile.h"
#include "storage/listsession.h"

namespace hranovo {

// The grid file: the older store of the border, the whole grid as records, every cell carrying
// its place in the border. No header, no trailer; one 20-byte record per cell in the grid's
// storage order: record k (from 0) is column k / 120 + 1, row k % 120 + 1. The place of a record
// alone decides its cell. All numbers little-endian:
//
//   offset size  field
//        0    4  x       column, signed 32-bit; taken over unchecked
//        4    4  y       row, signed 32-bit; taken over unchecked
//        8    1  length  characters of the locator, 0 to 6 (a larger value reads as 6)
//        9    6  chars   the locator's characters; only the first length count
//       15    1  -       alignment, never read
//       16    4  order   signed 32-bit: place in the border from 1; 0 or less: not on it
inline constexpr std::size_t kGridRecordSize = 20;
inline constexpr std::size_t kGridFileSize = kGridRecordSize * kCellCount;  // 345,600 bytes

// The cell that a record holds, as the table above reads it.
// REQUIRES: record.size() >= kGridRecordSize
TCell decode_grid_record(std::string_view record);

// The record of cell, as the table above lays it out, with the alignment byte 0. The program
// only reads grid files; the tests, benchmarks and fuzzers write theirs with this.
std::string encode_grid_record(const TCell& cell);

// Reads the grid file's bytes over cells in storage order and, when all records are whole,
// appends to list (after what it holds) the locators of the cells whose order is 1 or more, by
// order, equal orders in storage order (column, then row north to south). A locator of fewer
// than six characters names no cell and is left out; its cell still takes its record. Bytes
// after the last record are ignored.
// When bytes end before the last whole record, returns "Read beyond end of file" and appends
// nothing; the whole records before the end have replaced their cells, the cell of a record cut
// short keeps its content.
Status convert_grid_bytes(std::string_view bytes, Grid& cells, BorderList& list);

// Converts the grid file at gridfilename at start-up, when no list file exists: reads it over
// cells, appends its border to the start locator, writes the list file through listfile and, once
// that is written, deletes the grid file. So the border is never only in memory: when the save
// fails, its error is returned and the grid file stays for the next start. A grid file that cannot
// be opened for reading and writing gives the message "Chyba I/O při čtení souboru : <path>" and
// is left alone; the list is the start locator alone, and there is no error. A file that ends too
// early gives convert_grid_bytes' error; it stays, and the list file is not written. The list is
// usable in every case. REQUIRES: cells holds the built grid.
Loaded loaddata(const std::string& gridfilename, Grid& cells, ListFileSession& listfile);

}  // namespace hranovo
