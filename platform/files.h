#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace hranovo {

// True iff a regular file (or a link to one) stands at path; a directory does not count.
bool file_exists(const std::string& path);

// Reads the whole file at path into bytes. On failure bytes is empty and the error reads
// "Cannot open file "<path>". <reason>"; a file of more than max_bytes, or one that grows past
// them while it is read, fails with the reason "File too large".
Status read_whole_file(const std::string& path, std::string& bytes,
                       std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// Replaces the file at path by bytes, or creates it. The bytes go into a temporary file beside
// it, are flushed to the disk and replace the file by one rename, so the file at path is always
// either the old or the new content. On failure the old file is untouched, the temporary file is
// removed, and the error reads "Cannot create file "<path>". <reason>", or "Stream write error"
// when the bytes could not all be written. A file with no owner write bit is read-only, whoever
// runs the program. Only a regular file is replaced: a directory, a pipe or a device at path, or
// at the end of a link there, fails the write and stays. A replaced file keeps its permission
// bits.
Status write_file_atomically(const std::string& path, std::string_view bytes);

// The name of the temporary file that write_file_atomically uses for path. A save that was
// killed may leave it behind; the next save to path replaces it.
std::string temporary_file_for(const std::string& path);

// Removes the file at path; true iff it is gone.
bool remove_file(const std::string& path);

}  // namespace hranovo
