// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/fileerror.h"

#include <cstring>

#include "platform/text.h"

namespace hranovo {

namespace {

// Builds the Status text of a failed file operation from the action tried, the path in readable
// form and a reason. The overload that takes an error code turns it into the system's text and
// passes it to the other, so both give the same wording.
bool is_utf8(std::string_view s) {
  for (std::size_t length; !s.empty(); s.remove_prefix(length)) {
    if ((length = utf8_sequence_length(s)) == 0) return false;
  }
  return true;
}

std::string_view tried(FileAction action) {
  switch (action) {
    case FileAction::kOpen:
      return "Cannot open file";
    case FileAction::kCreate:
      return "Cannot create file";
    case FileAction::kRead:
      return "Cannot read file";
    case FileAction::kWrite:
      return "Cannot write file";
    case FileAction::kCreateFolder:
      return "Cannot create folder";
  }
  // Reached only for a value that is none of the enumerators.
  return "Cannot use file";
}

}  // namespace

std::string path_text(std::string_view path) {
  // One bad sequence sends the whole path through cp1250_to_utf8, including the parts that are
  // valid UTF-8.
  return is_utf8(path) ? std::string(path) : cp1250_to_utf8(path);
}

std::string system_reason(int error) { return std::strerror(error); }

Status file_error(FileAction action, std::string_view path, std::string_view reason) {
  std::string text(tried(action));
  text += " \"";
  text += path_text(path);
  text += "\". ";
  text += reason;
  return Status::Error(std::move(text));
}

Status file_error(FileAction action, std::string_view path, int error) {
  return file_error(action, path, system_reason(error));
}

}  // namespace hranovo
