// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/listsession.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/places.h"
#include "storage/listfile.h"

namespace hranovo {

namespace {

// A name beside base + suffix that nothing holds yet: the suffix, or it with "-2", "-3", ….
std::string free_name(const std::string& base, const std::string& suffix) {
  std::string name = base + suffix;
  for (int n = 2; name_taken_by_non_directory(name) || directory_exists(name); ++n)
    name = base + "-" + std::to_string(n) + suffix;
  return name;
}

// Takes lock on the list file's lock file; where none can be made, goes on without.
Status take_lock(FileLock& lock, const std::string& listfilename) {
  Status error = Status::Ok();
  switch (lock.take(lock_file_for(listfilename), error)) {
    case FileLock::Outcome::kHeld:
      return lock_held_error(listfilename);
    case FileLock::Outcome::kFailed:
      return error;
    case FileLock::Outcome::kTaken:
    case FileLock::Outcome::kNoLockFile:
      break;
  }
  return Status::Ok();
}

}  // namespace

std::string lock_file_for(const std::string& listfilename) { return listfilename + ".lock"; }

Status lock_held_error(const std::string& listfilename) {
  return Status::Error("Soubor \"" + path_text(listfilename) + "\" už má otevřený jiný Hranovo.");
}

Status save_list_locked(const BorderList& list, const std::string& listfilename) {
  FileLock lock;
  if (Status locked = take_lock(lock, listfilename); !locked.ok()) return locked;
  return savedata(list, listfilename);
}

Status lock_against_windows(FileLock& lock, const std::string& path) {
  const std::string lock_file = lock_file_for(path);
  if (!name_taken_by_non_directory(lock_file)) return Status::Ok();
  // Only a held lock says that a window has the file; any other outcome leaves the write to go on.
  Status ignored = Status::Ok();
  if (lock.take(lock_file, ignored) == FileLock::Outcome::kHeld) return lock_held_error(path);
  return Status::Ok();
}

ListFileSession::ListFileSession(std::string listfilename)
    : listfilename_(std::move(listfilename)), save_path_(listfilename_) {}

Status ListFileSession::lock() { return take_lock(lock_, listfilename_); }

Loaded ListFileSession::load() {
  FileIdentity identity;
  Loaded loaded = loaddata2(listfilename_, &identity);
  if (loaded.error.ok()) known_ = identity;
  return loaded;
}

Status ListFileSession::save(const BorderList& list) {
  if (Status fits = check_list_fits(list, save_path_); !fits.ok()) return fits;
  const std::string text = format_list(list);
  if (save_path_ != listfilename_) return write_file_atomically(save_path_, text);

  bool changed = false;
  FileIdentity written;
  if (Status status = replace_file_if_unchanged(listfilename_, text, known_, written, changed);
      !status.ok() || !changed) {
    if (written.exists) known_ = written;
    return status;
  }

  const std::string copy = free_name(listfilename_ + ".conflict-" + local_timestamp(), "");
  if (Status status = write_file_atomically(copy, text); !status.ok()) return status;
  save_path_ = copy;
  return Status::Error("Soubor \"" + path_text(listfilename_) +
                       "\" mezitím změnil jiný program. Hranice je uložena do \"" +
                       path_text(copy) + "\".");
}

Status ListFileSession::save_rescue_copy(const BorderList& list, std::string& path) {
  path.clear();
  const std::string folder = state_directory();
  if (folder.empty()) return Status::Error("Cannot create file \"~/.local/state/hranovo\"");
  if (!make_directories(folder))
    return Status::Error("Cannot create file \"" + path_text(folder) + "\". " +
                         std::strerror(errno));
  const std::string copy = free_name(folder + "/zapiscl6-" + local_timestamp(), ".v6m");
  if (Status status = write_file_atomically(copy, format_list(list)); !status.ok()) return status;
  path = copy;
  return Status::Ok();
}

}  // namespace hranovo
