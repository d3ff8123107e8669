// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileerror.h"
#include "platform/status.h"

namespace hranovo {

// Which file stands at a path at one moment, and in what state: two identities are equal only when
// no save or write can have happened in between.
struct FileIdentity {
  bool exists = false;  // false: nothing stands at the path; the other fields are then 0
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;
  // Who may read and write it, as the system writes them; no part of the identity: a file made
  // read-only keeps its content, and a save then fails until it may be written again.
  std::uint32_t permissions = 0;

  friend bool operator==(const FileIdentity& a, const FileIdentity& b) {
    return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size &&
           a.mtime_ns == b.mtime_ns;
  }
};

// The identity of the file at path, links followed.
FileIdentity identity_of(const std::string& path);

// A file as this program last read or wrote it: which file it was and every byte it held.
struct FileSnapshot {
  FileIdentity identity;
  std::string bytes;
};

// The path of the file that path names, every link on the way resolved: one name for one file
// however it is reached. For a file that is not there, its folder resolved and its own name.
std::string resolved_path(const std::string& path);

// Reads the whole file at path into bytes. On failure bytes is empty and the error is
// file_error(kOpen, path, …); a file of more than max_bytes, or one that grows past them while it
// is read, fails with the reason "File too large"; at most one byte past max_bytes is read. A pipe
// at path is not waited for, so that one put in a file's place hangs nobody. When read is given,
// it gets the identity of the file that was read.
Status read_whole_file(const std::string& path, std::string& bytes,
                       std::size_t max_bytes = std::numeric_limits<std::size_t>::max(),
                       FileIdentity* read = nullptr);

// read_whole_file for a file that the user names to be read, such as a command's input: a pipe or
// a FIFO there is waited for and read to its end, as a device is.
Status read_named_input(const std::string& path, std::string& bytes,
                        std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Reads standard input to its end, within max_bytes as read_whole_file does. The error reads
// "Cannot read standard input. <reason>", "File too large" past max_bytes.
Status read_standard_input(std::string& bytes,
                           std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Replaces the file at path by bytes, or creates it, so that whatever happens (a kill, a crash, a
// full disk) the file at path is always either the whole old or the whole new content. The bytes
// first go into a temporary file of a name of its own beside it (temporary_file_prefix followed by
// six letters or digits), which replaces the file in one step once it is safely on the disk; the
// save is done only when that step is on the disk too. Temporary files that earlier saves left
// when they were killed are removed first; one that a running save still writes is left alone.
//
// On failure the old file is untouched, no temporary file is left, and the error is
// file_error(kCreate, path, …), or "Stream write error" when the bytes could not all be written.
// Only a failure to make the replacement itself durable comes after it: the new content is then
// in place, and the save is still reported as failed.
//
// The file is replaced only when the running user may write it: a file marked read-only is
// read-only whoever runs the program, the administrator included. Only a regular file is
// replaced: a folder, a pipe or a device at path, or at the end of a link there, fails the write
// and stays. A link stays a link and the file it leads to is replaced, except that the
// administrator follows no link that another user owns or that leads to another user's file, nor,
// anywhere on the way to path, a link that another user made in a folder not theirs (the reason is
// then "Permission denied"). A replaced file keeps its permissions and its owner; a
// save that cannot keep them fails.
Status write_file_atomically(const std::string& path, std::string_view bytes);

// A file's new content, for write_files_atomically.
struct NewContent {
  std::string path;
  std::string_view bytes;
};

// Replaces or creates the files of one output as a set, each by the rules of
// write_file_atomically: every new content first goes whole into a temporary file beside its file
// and onto the disk, and only when all of them are there do they take their names, one after the
// other; then the files at stale (side files that describe the old content, such as an index) are
// removed. A failure before the renames, the first file's error, leaves every old file as it was
// and no temporary file; only a failure among the renames themselves, which the same checks came
// before, can leave the files renamed before it new.
Status write_files_atomically(const std::vector<NewContent>& files,
                              const std::vector<std::string>& stale);

// What a write that may find the file changed did.
struct WriteResult {
  enum class Outcome {
    kWritten,    // the new content is in place
    kChanged,    // nothing written: the file at path is no longer the one expected
    kNameTaken,  // nothing written: something stands at the name of a new file already
    kFailed,     // nothing written, see error (or only the new content's durability failed)
  };
  Outcome outcome = Outcome::kFailed;
  Status error = Status::Ok();  // kFailed alone
  // The new file's identity whenever it is in place: for kWritten, and for a kFailed whose new
  // content is in place all the same.
  FileIdentity written;
};

// write_file_atomically, but the file is replaced only while it is still the file expected, with
// the same identity and every byte the same as read anew right before it is replaced, or nothing
// at all stands at path; otherwise nothing is written and the outcome is kChanged. Whatever now
// stands where the file was (another file, one this user may not write, a pipe, a folder, a
// link) counts as a change, never as a failure; where no file was expected, a file that came
// counts as a change. The bytes are compared because a network share may answer questions about
// a file from a cache, but not the opening and reading of it.
WriteResult replace_file_if_unchanged(const std::string& path, std::string_view bytes,
                                      const FileSnapshot& expected);

// Writes bytes to a new file at path as write_file_atomically writes, whole or not at all and on
// the disk before it is done, with the permissions that the file of permissions_of had (the
// default ones when it does not exist) but always writable by its owner. The name is taken only
// when nothing stands there at the moment the file gets it; otherwise nothing is written and the
// outcome is kNameTaken, so that two writers of new files never take one name. No link at path is
// followed, nor by the administrator another user's link on the way to it, as above.
WriteResult write_new_file(const std::string& path, std::string_view bytes,
                           const FileIdentity& permissions_of);

// The start of the names of the temporary files that saves to path use.
std::string temporary_file_prefix(const std::string& path);

// True iff the administrator runs the program and path is a link that it must not follow (owned
// by another user, or leading to another user's file), or way_refused_to_superuser(path).
bool link_refused_to_superuser(const std::string& path);

// True iff the administrator runs the program and the way to path, followed as the system follows
// it, takes a link that another user made in a folder not theirs.
bool way_refused_to_superuser(const std::string& path);

// Removes the file at path; true iff it is gone.
bool remove_file(const std::string& path);

}  // namespace hranovo
