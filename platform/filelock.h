// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/descriptor_posix.h"
#include "platform/signalexit.h"
#include "platform/status.h"

namespace hranovo {

// An exclusive lock on a lock file, held while the object lives, among the processes of one
// machine. The system drops it when the process ends however it ends, so a lock never outlives
// its holder. Releasing it removes the lock file, so that nothing is left beside the file it
// guards; a process that opened the lock file meanwhile sees that and locks the file at the name
// anew, so that two processes never both hold the lock. Taking the lock file away from its
// holder (a deletion, a rename) frees no lock: the folder keeps the holder's claim on the name
// (POSIX), or the file cannot be deleted nor renamed while it is held (Win32).
class FileLock {
 public:
  enum class Outcome {
    kTaken,       // the lock is held
    kHeld,        // another process holds it
    kNoLockFile,  // none is there and none can be made: the folder cannot be written
    kUnavailable  // no lock can be had: see error (something else than a file stands at the
                  // name, the lock file cannot be opened, or the system has no locks there)
  };

  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { release(); }

  // Takes the lock on the file at path, creating it when it is missing; waits for nobody. A link
  // there is not followed. error is set for kUnavailable alone, to file_error(kOpen, path, …).
  Outcome take(const std::string& path, Status& error);

  bool held() const { return fd_.valid(); }
  // The first bytes of the lock file as take() found it, kTaken or kHeld: what its holder wrote.
  const std::string& found() const { return found_; }
  // Replaces what the lock file holds by bytes, on the disk (and so on a share's server) when it
  // returns true.
  // REQUIRES: held().
  bool rewrite(std::string_view bytes);
  // Gives up the lock and leaves the lock file as it is, for another holder's file.
  void abandon();
  // True iff another process holds the lock at path, also when its file was taken away.
  static bool held_elsewhere(const std::string& path);
  // Removes the lock file, while it is still the one locked, and gives up the lock.
  void release();

 private:
  FileDescriptor fd_;
  // What keeps the claim when the file is taken away: the folder, locked at the file's name
  // (POSIX); a second handle of the file that lets no one delete it (Win32). Unset where the
  // system gives no such lock.
  FileDescriptor guard_;
  // The command line's end by a signal removes the lock file too.
  std::optional<RemovedAtSignalExit> removed_at_exit_;
  std::string path_;
  std::string found_;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

}  // namespace hranovo
