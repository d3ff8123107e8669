// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/files.h"

// The first step of write_file_atomically, which files.cpp and files_win32.cpp each make their
// system's way, and the set of files that fileset.cpp writes with it.
namespace hranovo {

// The new content of the file at path, written whole to a temporary file beside it and put on
// the disk, ready to take the file's name; refused where write_file_atomically refuses. Until it
// is put in place nothing at path has changed; one that is not put in place removes its
// temporary file.
class Replacement {
 public:
  virtual ~Replacement() = default;
  bool ready() const { return ready_; }
  const Status& error() const { return error_; }  // why not ready
  // REQUIRES: ready(). The temporary file takes the file's name.
  virtual WriteResult put_in_place() = 0;

 protected:
  // What the system's constructor ends with: refused for error, or ready.
  void refuse(Status error) { error_ = std::move(error); }
  void make_ready() { ready_ = true; }

 private:
  Status error_ = Status::Ok();
  bool ready_ = false;
};

std::unique_ptr<Replacement> prepare_replacement(const std::string& path, std::string_view bytes);

}  // namespace hranovo
