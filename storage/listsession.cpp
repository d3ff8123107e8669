// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/listsession.h"

#include <cerrno>
#include <utility>

#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/folders.h"
#include "platform/places.h"
#include "storage/listfile.h"

namespace hranovo {

namespace {

// Writes text to a new file named base + suffix, or, when something holds that name, base + "-2"
// + suffix, "-3", …: each name is taken only when it is free at that very moment. Sets path.
WriteResult write_copy(const std::string& base, const std::string& suffix, const std::string& text,
                       const FileIdentity& permissions_of, std::string& path) {
  for (int n = 1;; ++n) {
    path = n == 1 ? base + suffix : base + "-" + std::to_string(n) + suffix;
    WriteResult result = write_new_file(path, text, permissions_of);
    if (result.outcome != WriteResult::Outcome::kNameTaken) return result;
  }
}

// Takes lock on the list file's lock file. Fails with lock_held_error; sets warning where no
// lock can be had.
Status take_lock(FileLock& lock, const std::string& listfilename, std::string* warning) {
  Status error = Status::Ok();
  switch (lock.take(lock_file_for(listfilename), error)) {
    case FileLock::Outcome::kHeld:
      return lock_held_error(listfilename);
    case FileLock::Outcome::kUnavailable:
      if (warning != nullptr)
        *warning = error.text() + ". Hranovo běží bez zámku: jiný Hranovo na souboru \"" +
                   path_text(listfilename) +
                   "\" se nepozná, změny jiných programů se ale nepřepíšou.";
      break;
    case FileLock::Outcome::kTaken:
    case FileLock::Outcome::kNoLockFile:
      break;
  }
  return Status::Ok();
}

}  // namespace

std::string lock_file_for(const std::string& listfilename) {
  return resolved_path(listfilename) + ".lock";
}

Status lock_held_error(const std::string& listfilename) {
  return Status::Error("Soubor \"" + path_text(listfilename) + "\" už má otevřený jiný Hranovo.");
}

Status save_list_locked(const BorderList& list, const std::string& listfilename) {
  FileLock lock;
  if (Status locked = take_lock(lock, listfilename, nullptr); !locked.ok()) return locked;
  return savedata(list, listfilename);
}

SaveOutcome SaveOutcome::SavedElsewhere(const std::string& changed, const std::string& copy) {
  return {Kind::kSavedElsewhere, "Soubor \"" + path_text(changed) +
                                     "\" mezitím změnil jiný program. Hranice je uložena do \"" +
                                     path_text(copy) + "\"."};
}

Status lock_against_windows(FileLock& lock, const std::string& path) {
  // A name ending in .lock beside a list file, or one that a window holds, is a window's lock
  // file: written over, it would let a second window open the held list file.
  const std::string resolved = resolved_path(path);
  constexpr std::string_view kLockSuffix = ".lock";
  if (resolved.ends_with(kLockSuffix)) {
    const std::string list_file = resolved.substr(0, resolved.size() - kLockSuffix.size());
    if (file_kind(list_file) != FileKind::kMissing || FileLock::held_elsewhere(resolved))
      return Status::Error("File \"" + path_text(path) + "\" is the lock file of \"" +
                           path_text(list_file) + "\"");
  }
  const std::string lock_file = lock_file_for(path);
  // Its file taken away, a window's lock is still held.
  if (file_kind(lock_file) != FileKind::kRegularFile)
    return FileLock::held_elsewhere(lock_file) ? lock_held_error(path) : Status::Ok();
  // Only a held lock says that a window has the file; any other outcome leaves the write to go on.
  Status ignored = Status::Ok();
  if (lock.take(lock_file, ignored) == FileLock::Outcome::kHeld) return lock_held_error(path);
  return Status::Ok();
}

ListFileSession::ListFileSession(std::string listfilename)
    : listfilename_(std::move(listfilename)), save_path_(listfilename_) {}

Status ListFileSession::lock() { return take_lock(lock_, listfilename_, &lock_warning_); }

Loaded ListFileSession::load() {
  FileSnapshot read;
  Loaded loaded = loaddata2(listfilename_, &read);
  if (loaded.error.ok()) known_ = std::move(read);
  return loaded;
}

SaveOutcome ListFileSession::save(const BorderList& list) {
  if (Status fits = check_list_fits(list, save_path_); !fits.ok()) return fits;
  std::string text = format_list(list);
  const WriteResult result = replace_file_if_unchanged(save_path_, text, known_);
  if (result.outcome != WriteResult::Outcome::kChanged) {
    if (result.written.exists) known_ = {result.written, std::move(text)};
    return result.error;
  }

  std::string copy;
  const WriteResult made =
      write_copy(listfilename_ + ".conflict-" + local_timestamp(), "", text, known_.identity, copy);
  if (!made.written.exists) return made.error;
  const std::string changed = std::exchange(save_path_, copy);
  known_ = {made.written, std::move(text)};
  if (made.outcome != WriteResult::Outcome::kWritten) return made.error;
  return SaveOutcome::SavedElsewhere(changed, copy);
}

Status ListFileSession::save_rescue_copy(const BorderList& list, std::string& path) const {
  path = state_directory();
  if (path.empty()) {
    path = "~/.local/state/hranovo";
    return file_error(FileAction::kCreateFolder, path, ENOENT);
  }
  if (Status made = make_private_folder(path); !made.ok()) return made;
  const WriteResult made = write_copy(path + "/zapiscl6-" + local_timestamp(), ".v6m",
                                      format_list(list), known_.identity, path);
  return made.error;
}

}  // namespace hranovo
