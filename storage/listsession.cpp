// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/listsession.h"

#include <cerrno>
#include <charconv>
#include <optional>
#include <utility>
#include <vector>

#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/folders.h"
#include "platform/places.h"
#include "platform/process.h"
#include "platform/text.h"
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

// The lines that the holder of a lock file writes into it: its machine, its process id and when
// that started, one a line. Locks are local to a machine, also on a share that two machines
// mount, so another machine's window finds the lock file free, but these lines in it.
std::string holder_lines(const ProcessIdentity& holder) {
  return holder.machine + "\n" + std::to_string(holder.id) + "\n" + std::to_string(holder.started) +
         "\n";
}

// The holder that the lines of a lock file name; nullopt for anything else, such as the empty
// lock file of an earlier version.
std::optional<ProcessIdentity> holder_in(std::string_view bytes) {
  const std::vector<std::string> lines = split_lines(bytes);
  if (lines.size() != 3 || lines[0].empty()) return std::nullopt;
  ProcessIdentity holder{lines[0]};
  for (const auto& [line, number] :
       {std::pair{&lines[1], &holder.id}, {&lines[2], &holder.started}}) {
    const char* end = line->data() + line->size();
    if (std::from_chars(line->data(), end, *number).ptr != end || line->empty())
      return std::nullopt;
  }
  return holder;
}

// The machine's name from a lock file, as a message shows it.
std::string shown_machine(const std::string& machine) {
  return escape_controls(path_text(machine));
}

// Whether the lock just taken may be kept, by what its file says of an earlier holder: refused
// while that one runs on this machine, or, on a machine that cannot be asked, unless open_anyway
// says so (no one to ask refuses). Gives the lock up, leaving the file, when refused.
Status judge_holder(FileLock& lock, const std::string& listfilename,
                    const OpenAnyway& open_anyway) {
  const std::optional<ProcessIdentity> holder = holder_in(lock.found());
  if (!holder || *holder == this_process()) return Status::Ok();
  const std::string where = "na počítači \"" + shown_machine(holder->machine) + "\"";
  switch (process_state(*holder)) {
    case ProcessState::kGone:
      return Status::Ok();  // it ended without removing its lock file
    case ProcessState::kRunning:
      lock.abandon();
      return Status::Error("Soubor \"" + path_text(listfilename) +
                           "\" už má otevřený jiný Hranovo " + where + ".");
    case ProcessState::kCannotAsk:
      break;
  }
  const std::string file = "Soubor \"" + path_text(listfilename) +
                           "\" má podle zámku otevřený Hranovo " + where +
                           ", a zda ještě běží, nelze z tohoto počítače zjistit.";
  if (open_anyway && open_anyway(file + " Otevřít ho přesto?")) return Status::Ok();
  lock.abandon();
  return Status::Error(file);
}

// Takes lock on the list file's lock file and writes this process into it. Fails with
// lock_held_error, or as judge_holder judges; sets warning where no lock can be had.
Status take_lock(FileLock& lock, const std::string& listfilename, std::string* warning,
                 const OpenAnyway& open_anyway) {
  // The administrator makes no lock file where another user's link leads: the list file there is
  // neither loaded nor written either.
  if (way_refused_to_superuser(listfilename)) return Status::Ok();
  Status error = Status::Ok();
  switch (lock.take(lock_file_for(listfilename), error)) {
    case FileLock::Outcome::kHeld:
      return lock_held_error(listfilename);
    case FileLock::Outcome::kTaken:
      if (Status judged = judge_holder(lock, listfilename, open_anyway); !judged.ok())
        return judged;
      // A lock file that this user may only read keeps what it holds.
      lock.rewrite(holder_lines(this_process()));
      break;
    case FileLock::Outcome::kUnavailable:
      if (warning != nullptr)
        *warning = error.text() + ". Hranovo běží bez zámku: jiný Hranovo na souboru \"" +
                   path_text(listfilename) +
                   "\" se nepozná, změny jiných programů se ale nepřepíšou.";
      break;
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
  if (Status locked = take_lock(lock, listfilename, nullptr, nullptr); !locked.ok()) return locked;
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
  switch (lock.take(lock_file, ignored)) {
    case FileLock::Outcome::kHeld:
      return lock_held_error(path);
    case FileLock::Outcome::kTaken:
      return judge_holder(lock, path, nullptr);
    default:
      return Status::Ok();
  }
}

// save_path_ copies the member, because the parameter has already been moved from.
ListFileSession::ListFileSession(std::string listfilename)
    : listfilename_(std::move(listfilename)), save_path_(listfilename_) {}

Status ListFileSession::lock(const OpenAnyway& open_anyway) {
  return take_lock(lock_, listfilename_, &lock_warning_, open_anyway);
}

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
