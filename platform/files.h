// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace hranovo {

// Paths are bytes, as the file system holds them. path_text gives a path as a person reads it:
// a path in UTF-8 as it is, any other by the Windows-1250 rule of the list file's text.
std::string path_text(std::string_view path);

// True iff a regular file (or a link to one) stands at path; a directory does not count.
bool file_exists(const std::string& path);

// True iff anything but a directory stands at path: a file, a pipe, a device, or a link, even a
// dangling one or one to any of these. A link to a directory counts as the directory.
bool name_taken_by_non_directory(const std::string& path);

// True iff a directory, or a link to one, stands at path.
bool directory_exists(const std::string& path);

// Which file stands at a path at one moment, and in what state: two identities are equal only when
// no save or write can have happened in between.
struct FileIdentity {
  bool exists = false;  // false: nothing stands at the path; the other fields are then 0
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at path, links followed.
FileIdentity identity_of(const std::string& path);

// Reads the whole file at path into bytes. On failure bytes is empty and the error reads
// "Cannot open file "<path>". <reason>"; a file of more than max_bytes, or one that grows past
// them while it is read, fails with the reason "File too large"; at most one byte past max_bytes
// is read. A pipe at path is not waited for, so that one put in a file's place hangs nobody. When
// read is given, it gets the identity of the file that was read.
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

// Replaces the file at path by bytes, or creates it. The bytes go into a temporary file of a name
// of its own beside it (temporary_file_prefix followed by six letters or digits), are flushed to
// the disk and replace the file by one rename, which is then flushed with the folder; so the file
// at path is always either the old or the new content. Temporary files that earlier saves left
// when they were killed are removed first; one that a running save still writes is left alone.
//
// On failure the old file is untouched, the temporary file is removed, and the error reads
// "Cannot create file "<path>". <reason>", or "Stream write error" when the bytes could not all be
// written. Only a failed flush of the folder comes after the rename: the new content is then in
// place, and the save is still reported as failed.
//
// The file is replaced only when the running user may write it: a file with no owner write bit is
// read-only whoever runs the program, and any other one needs the user's own write permission.
// Only a regular file is replaced: a directory, a pipe or a device at path, or at the end of a
// link there, fails the write and stays. A link stays a link and the file it leads to is replaced,
// except that the superuser follows no link that another user owns or that leads to another
// user's file (the reason is then "Permission denied"). A replaced file keeps its permission bits
// and its owner and group; a save that cannot keep them fails.
Status write_file_atomically(const std::string& path, std::string_view bytes);

// write_file_atomically, but the file is replaced only when what stands at path just before the
// rename still has the identity expected, or nothing stands there; otherwise nothing is written,
// changed is set and the result is ok. On success written holds the identity of the new file, also
// when only the flush of the folder failed.
Status replace_file_if_unchanged(const std::string& path, std::string_view bytes,
                                 const FileIdentity& expected, FileIdentity& written,
                                 bool& changed);

// The start of the names of the temporary files that saves to path use.
std::string temporary_file_prefix(const std::string& path);

// True iff the superuser runs the program and path is a symbolic link that it must not follow
// (owned by another user, or leading to another user's file).
bool link_refused_to_superuser(const std::string& path);

// Creates the directory at path and the ones above it that are missing, with mode 0700 for those
// created. True iff the directory exists afterwards.
bool make_directories(const std::string& path);

// Removes the file at path; true iff it is gone.
bool remove_file(const std::string& path);

}  // namespace hranovo
