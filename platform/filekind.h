// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace hranovo {

// What stands at a path, links followed: the one question the program asks about a path before
// it reads or writes there.
enum class FileKind {
  kMissing,       // nothing at all
  kDanglingLink,  // a symbolic link to nothing
  kRegularFile,
  kDirectory,
  kOther,  // a device, a pipe or a socket
};

FileKind file_kind(const std::string& path);

// The device that path names in place of a file or a folder, in upper case: on Windows, where a
// part of the path whose name before its first dot or colon (blanks at its end left out) is CON,
// PRN, AUX, NUL, COM1 to COM9 or LPT1 to LPT9, in any case, opens that device ("nul.txt",
// "C:\maps\Aux\x"); empty for any other path, and always on POSIX, which has no such names.
std::string reserved_device_name(std::string_view path);

// True iff a and b are the same file, links followed; false when either is missing.
bool same_file(const std::string& a, const std::string& b);

// True iff the process's standard output is a terminal.
bool standard_output_is_terminal();

// Makes the standard streams carry bytes as they are: on Windows they translate line ends and
// stop reading at 0x1A otherwise. Nothing to do on POSIX.
void use_binary_standard_streams();

// Writes bytes into what stands at path as it is, for a device or a pipe: the file is opened
// for writing without being created, truncated or replaced, and not by the administrator through
// another user's link on the way (way_refused_to_superuser: the reason is "Permission denied").
// With refuse_terminal a terminal there fails the write before any byte. Errors are
// file_error(kCreate, path, …) when it cannot be opened and file_error(kWrite, path, …) when the
// bytes do not all go out.
Status write_file_directly(const std::string& path, std::string_view bytes,
                           bool refuse_terminal = false);

}  // namespace hranovo
