// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "platform/descriptor_posix.h"
#include "platform/status.h"

namespace hranovo {

// A file of fixed-size records, opened for reading and writing as such files are opened, though
// it is only read through this class. Other programs are not locked out meanwhile. Closed when
// destroyed.
class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile() { close(); }

  // Opens the existing regular file at path for reading and writing. Fails, with
  // file_error(kOpen, path, …), when it is missing, is not a regular file, cannot be opened for
  // writing, or is marked read-only: such a file is read-only whoever runs the program.
  Status open(const std::string& path);

  // Appends up to count further bytes of the file to bytes; fewer only at the end of the file.
  // On a read error bytes keeps what was read before it, and the error is
  // file_error(kRead, path, …).
  // REQUIRES: the file is open.
  Status read(std::size_t count, std::string& bytes);

  void close();

 private:
  FileDescriptor fd_;
  std::string path_;
};

}  // namespace hranovo
