// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/fixtures.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

#include "storage/gridfile.h"

namespace hranovo {

// Supplies grids, file contents and scratch directories. Both grid functions rest on build_grid:
// one shares a const instance, the other hands over a fresh one. The byte builders work in memory;
// write_file puts such bytes on disk and file_contents reads them back, with paths held as UTF-8
// strings until fs_path converts them.
const Grid& built_grid() {
  static const std::unique_ptr<Grid> cells = new_built_grid();
  return *cells;
}

std::unique_ptr<Grid> new_built_grid() {
  auto cells = std::make_unique<Grid>();
  build_grid(*cells);
  return cells;
}

std::string grid_file_bytes(const Grid& cells) {
  std::string bytes;
  bytes.reserve(kGridFileSize);
  for (const TCell& cell : cells.storage()) bytes += encode_grid_record(cell);
  return bytes;
}

std::string list_file_bytes(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

BorderList chain_east(int entries) {
  BorderList border;
  // The std::string makes + join text, where a bare literal plus a char would move a pointer. With
  // i = 14 the letter is X, the last within the limit of 15.
  for (int i = 0; i < entries; ++i) border.push_back(std::string("JN99") + char('J' + i) + "M");
  return border;
}

std::filesystem::path fs_path(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_path(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

ScratchDir::ScratchDir() {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) return;
  // create_directory is true only for a folder it made, so a name that another test took at the
  // same moment is never shared.
  std::random_device random;
  // A taken name leaves path_ empty, so another is drawn; after 100 failures ok() is false.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path folder = temp / ("hranovo-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(folder, error)) path_ = utf8_path(folder);
  }
}

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(fs_path(path_), ignored);
}

std::set<std::string> ScratchDir::names() const {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(fs_path(path_)))
    found.insert(utf8_path(entry.path().filename()));
  return found;
}

void write_file(const std::string& path, const std::string& bytes) {
  // The temporary stream closes as this statement ends, so the bytes are flushed before the caller
  // goes on.
  std::ofstream(fs_path(path), std::ios::binary) << bytes;
}

std::string file_contents(const std::string& path) {
  std::ifstream in(fs_path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace hranovo
