// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/status.h"

namespace hranovo {

// Paths are bytes, as the file system holds them. path_text gives a path as a person reads it:
// a path in UTF-8 as it is, any other by the Windows-1250 rule of the list file's text.
std::string path_text(std::string_view path);

// What was tried on a file when it failed.
enum class FileAction { kOpen, kCreate, kRead, kWrite, kCreateFolder };

// The error of a failed file operation, the one text every caller and test uses:
// "Cannot <open|create|read|write> file "<path>". <reason>", or "Cannot create folder "<path>".
// <reason>", with the path as path_text shows it.
Status file_error(FileAction action, std::string_view path, std::string_view reason);

// file_error with the system's own text for error, a code of <cerrno> (ENOENT, EACCES, …).
Status file_error(FileAction action, std::string_view path, int error);

// The system's text for error, a code of <cerrno>: "No such file or directory" for ENOENT.
std::string system_reason(int error);

}  // namespace hranovo
