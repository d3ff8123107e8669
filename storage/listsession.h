// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/status.h"
#include "storage/borderlist.h"
#include "storage/listfile.h"

namespace hranovo {

// The lock file beside a list file, which every Hranovo that writes the list file holds.
std::string lock_file_for(const std::string& listfilename);

// The error of a lock that another Hranovo holds.
Status lock_held_error(const std::string& listfilename);

// Writes list to listfilename as savedata does, holding the list file's lock meanwhile; fails
// with lock_held_error when another Hranovo holds it. For the one-off writes of the tools.
Status save_list_locked(const BorderList& list, const std::string& listfilename);

// Holds, in lock, the lock of a list file at path for a write of something else there, so that
// no output of a tool replaces a list file that a window has open: fails with lock_held_error
// while another Hranovo holds it. Unlike save_list_locked it makes no lock file: where none
// stands, no window has the file open.
Status lock_against_windows(FileLock& lock, const std::string& path);

// One run's hold on its list file. It keeps the lock beside the file for as long as it lives, and
// the identity of the file as this run loaded or last saved it. A save replaces the file only
// while it is still that file in that state, or writes it anew when it is gone; when another
// program changed it, replaced it or put a link to another file in its place, the border goes to
// a copy
// "<list file>.conflict-<YYYYMMDD-HHMMSS>" beside it, and so do all later saves, so that neither
// border is lost.
class ListFileSession {
 public:
  explicit ListFileSession(std::string listfilename);

  const std::string& listfilename() const { return listfilename_; }
  // Where the next save writes: the list file, or the copy after a conflict.
  const std::string& save_path() const { return save_path_; }

  // Takes the lock. Fails with lock_held_error when another Hranovo holds it. Where no lock file
  // can be made (a folder this user may not write) the run goes on without: no save can replace
  // the list file there either.
  Status lock();

  // loaddata2, noting the file as loaded.
  Loaded load();

  // Writes list as savedata does, to save_path(). The list file is replaced only while it is the
  // file as loaded or last saved, or written anew when none stands there; otherwise the
  // border goes to a new copy, and the error says where:
  // "Soubor "<list file>" mezitím změnil jiný program. Hranice je uložena do "<copy>"."
  Status save(const BorderList& list);

  // Writes list to a new file "zapiscl6-<YYYYMMDD-HHMMSS>.v6m" in the state folder (see
  // state_directory), for when no save can reach the list file as the program is ending. Sets
  // path to it.
  static Status save_rescue_copy(const BorderList& list, std::string& path);

 private:
  std::string listfilename_;
  std::string save_path_;
  FileLock lock_;
  FileIdentity known_;  // the list file as loaded or last saved; nothing at first
};

}  // namespace hranovo
