// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fileerror.h"

namespace hranovo {

namespace {

Status cannot_create(const std::string& path, int error) {
  return file_error(FileAction::kCreateFolder, path, error);
}

// Makes one folder; true when it is there as a folder afterwards, made now or before.
bool make_one(const std::string& path, int& error) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  error = errno;
  struct stat st {};
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = ENOTDIR;
  }
  return false;
}

}  // namespace

Status make_private_folder(const std::string& path) {
  int error = 0;
  // Each folder from the top down, so that every one made gets the mode; "a//b" and a trailing
  // slash make no empty step.
  for (std::size_t end = path.find('/', 1); end != std::string::npos;
       end = path.find('/', end + 1)) {
    if (path[end - 1] == '/') continue;
    if (!make_one(path.substr(0, end), error)) return cannot_create(path, error);
  }
  if (!path.empty() && path.back() != '/' && !make_one(path, error))
    return cannot_create(path, error);
  return Status::Ok();
}

}  // namespace hranovo
