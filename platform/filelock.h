// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/descriptor_posix.h"
#include "platform/status.h"

namespace hranovo {

// An exclusive lock on a lock file, held while the object lives. The kernel drops it when the
// process ends however it ends, so a lock can never outlive its holder; the lock file itself
// stays, empty.
class FileLock {
 public:
  enum class Outcome {
    kTaken,       // the lock is held
    kHeld,        // another process holds it
    kNoLockFile,  // no lock file can be made there: the folder cannot be written
    kFailed       // something else than a file stands there, or the lock failed; see error
  };

  // Takes the lock on the file at path, creating it when it is missing; waits for nobody. A link
  // there is not followed. error is set for kFailed alone.
  Outcome take(const std::string& path, Status& error);

  bool held() const { return fd_.valid(); }
  void release();

 private:
  FileDescriptor fd_;
};

}  // namespace hranovo
