// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/descriptor_posix.h"
#include "platform/signalexit.h"
#include "platform/status.h"

namespace hranovo {

// An exclusive lock on a lock file, held while the object lives, among the processes of one
// machine. The system drops it when the process ends however it ends, so a lock never outlives
// its holder. Releasing it removes the lock file, so that nothing is left beside the file it
// guards; a process that opened the lock file meanwhile sees that and locks the file at the name
// anew, so that two processes never both hold the lock.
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
  // Removes the lock file, while it is still the one locked, and gives up the lock.
  void release();

 private:
  FileDescriptor fd_;
  // The command line's end by a signal removes the lock file too.
  std::optional<RemovedAtSignalExit> removed_at_exit_;
  std::string path_;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
};

}  // namespace hranovo
