// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/status.h"
#include "storage/borderlist.h"
#include "storage/listfile.h"

namespace hranovo {

// The lock file of a list file: beside the file that its path leads to, links resolved, so that
// every name of one file shares one lock.
std::string lock_file_for(const std::string& listfilename);

// The error of a lock that another Hranovo holds.
Status lock_held_error(const std::string& listfilename);

// Asked, with a question (UTF-8), whether to open a list file whose lock file names a holder on
// another machine, which cannot be asked whether it still runs: true opens it.
using OpenAnyway = std::function<bool(const std::string& question)>;

// Writes list to listfilename as savedata does, holding the list file's lock meanwhile; fails
// with lock_held_error when another Hranovo holds it. For the one-off writes of the tools, which
// lock only against a window that holds the file: no lock file of theirs stays.
Status save_list_locked(const BorderList& list, const std::string& listfilename);

// Holds, in lock, the lock of a list file at path for a write of something else there, so that
// no output of a tool replaces a list file that a window has open: fails with lock_held_error
// while another Hranovo holds it. Unlike save_list_locked it makes no lock file: where none
// stands, no window has the file open unless its lock file was taken away. Nor does an output
// replace a lock file: a path ending in ".lock" beside a list file, or one that a window holds,
// fails with "File "<path>" is the lock file of "<list file>"".
Status lock_against_windows(FileLock& lock, const std::string& path);

// What a save did: the border is in the file saved to, or in a new copy because that file was
// changed meanwhile (with the message that says where), or nowhere new (with the error).
// Made from a Status as a save to the file itself: ok is saved, an error failed.
class [[nodiscard]] SaveOutcome {
 public:
  enum class Kind { kSaved, kSavedElsewhere, kFailed };

  SaveOutcome(Status status)  // NOLINT: a plain save's outcome is its Status
      : kind_(status.ok() ? Kind::kSaved : Kind::kFailed), text_(status.text()) {}
  // "Soubor "<changed>" mezitím změnil jiný program. Hranice je uložena do "<copy>"."
  static SaveOutcome SavedElsewhere(const std::string& changed, const std::string& copy);

  Kind kind() const { return kind_; }
  // True unless the save failed: the border is whole in a file.
  bool ok() const { return kind_ != Kind::kFailed; }
  // The message of kSavedElsewhere, the error of kFailed; empty for kSaved.
  const std::string& text() const { return text_; }

 private:
  SaveOutcome(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

// One run's hold on its list file. It keeps the lock beside the file for as long as it lives, and
// the file as this run loaded or last saved it (which file, and every byte). A save replaces the
// file only while it is still that file with those bytes, or writes it anew when nothing stands
// there; when anything else stands there (another program's save, a file this user may not
// write, a pipe, a folder, a link to another file) the border goes to a new copy
// "<list file>.conflict-<YYYYMMDD-HHMMSS>" beside it, and later saves go to that copy, guarded the
// same way, so that no border is lost. Copies get the list file's permissions and never take a
// name that something holds.
class ListFileSession {
 public:
  explicit ListFileSession(std::string listfilename);

  const std::string& listfilename() const { return listfilename_; }
  // Where the next save writes: the list file, or the copy after a conflict.
  const std::string& save_path() const { return save_path_; }

  // Takes the lock and writes into the lock file who holds it: this machine's name, the process
  // id and when the process started. Fails with lock_held_error when another Hranovo holds it,
  // and with "Soubor "<path>" už má otevřený jiný Hranovo na počítači "<machine>"." when the lock
  // file names a holder that still runs on this machine (on a share, whose locks one mount does
  // not see of another). A holder that has ended is taken over. When the lock file names another
  // machine, open_anyway is asked; without it, or when it says no, the lock fails with
  // "Soubor "<path>" má podle zámku otevřený Hranovo na počítači "<machine>", a zda ještě běží,
  // nelze z tohoto počítače zjistit." and the lock file stays as it was. Where no lock file
  // can be made (a folder this user may not write) the run goes on without: no save can replace
  // the list file there either. Where no lock can be had at all (the name is taken by something
  // else, or the system gives no locks there, as on some network shares) the run goes on
  // without, guarded by the save's check alone, and lock_warning() says so.
  Status lock(const OpenAnyway& open_anyway = nullptr);
  // The message to show once when the run goes on without a lock that it should have; empty
  // otherwise.
  const std::string& lock_warning() const { return lock_warning_; }

  // loaddata2, noting the file as loaded.
  Loaded load();

  // Writes list as savedata does, to save_path(), guarded as above.
  SaveOutcome save(const BorderList& list);

  // Writes list to a new file "zapiscl6-<YYYYMMDD-HHMMSS>.v6m" in the state folder (see
  // state_directory), with the list file's permissions, for when no save can reach the list file
  // as the program is ending. Sets path to it, or on failure to where it was tried (the copy, or
  // the state folder that could not be made).
  Status save_rescue_copy(const BorderList& list, std::string& path) const;

 private:
  std::string listfilename_;
  std::string save_path_;
  FileLock lock_;
  std::string lock_warning_;
  FileSnapshot known_;  // the file at save_path_ as loaded or last saved; nothing at first
};

}  // namespace hranovo
