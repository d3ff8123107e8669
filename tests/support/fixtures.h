// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "storage/borderlist.h"

// What the tests, the benchmarks and the fuzzers make their inputs from and read their results
// with, written once here so that no two of them drift apart.
namespace hranovo {

// The grid as start-up builds it, built once for the whole process.
const Grid& built_grid();
// A grid of one's own as start-up builds it, to change.
std::unique_ptr<Grid> new_built_grid();

// The bytes of a grid file of cells: every cell's record in storage order.
std::string grid_file_bytes(const Grid& cells);

// The bytes of a list file of lines: every line followed by CR LF, as the program writes it.
std::string list_file_bytes(const std::vector<std::string>& lines);

// A border running east from the start locator along its row, entries entries long:
// "JN99JM", "JN99KM", ...
// REQUIRES: 1 <= entries <= 15
BorderList chain_east(int entries);

// Paths are UTF-8 bytes, as the core takes them, whatever the system's code page: on Windows a
// std::filesystem::path made from a narrow string would read it in the ANSI code page instead.
std::filesystem::path fs_path(const std::string& utf8);
std::string utf8_path(const std::filesystem::path& path);

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  // False when no directory could be made; path() is empty then.
  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  // The names of everything in the directory.
  std::set<std::string> names() const;

 private:
  std::string path_;
};

// Writes bytes as the whole content of the file at path.
void write_file(const std::string& path, const std::string& bytes);

// The whole content of the file at path; empty when it cannot be read.
std::string file_contents(const std::string& path);

}  // namespace hranovo
