// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/status.h"
#include "storage/borderlist.h"

namespace hranovo {

// The largest border that loads and saves: 2 Mi lines, more than a hundred times every cell of the
// map, and 16 MiB as savedata writes it (every line followed by CR LF), which lines of one locator
// each just fill. A larger one cannot have been drawn by hand; it is refused as too large so that
// no file can exhaust the memory or keep start-up busy for long. Loading and saving check the same
// limits, so whatever loads and is saved again loads at the next start.
inline constexpr std::size_t kMaxListLines = 2 * 1024 * 1024;
inline constexpr std::size_t kMaxListFileBytes = 16 * 1024 * 1024;

// True iff list is within both limits.
bool list_fits(const BorderList& list);

// The list file's text: every entry's bytes followed by CR LF.
std::string format_list(const BorderList& list);

// Writes the whole list to listfilename, atomically. On failure the file and the list are
// unchanged and the error is returned; a list beyond the limits fails with "Cannot create file
// "<path>". File too large".
Status savedata(const BorderList& list, const std::string& listfilename);

// The error of savedata for a list beyond the limits, or ok.
Status check_list_fits(const BorderList& list, const std::string& listfilename);

// Loads and checks the list file into list, reporting each fault through sink in file order,
// then a summary, and then asking sink to end the application. Returns an error only when the
// file cannot be read or is beyond the limits ("File too large"), or when the superuser would
// have to follow a link that is not its own ("Permission denied"); list then holds the start
// locator alone and the end is requested too, so that the unread file is never overwritten.
// loaded, when given, gets the file as it was read.
Status loaddata2(BorderList& list, const std::string& listfilename, MessageSink& sink,
                 FileSnapshot* loaded = nullptr);

// loaddata2 on the file's bytes, whatever their size.
void load_list_bytes(BorderList& list, std::string_view bytes, MessageSink& sink);

// load_list_bytes for bytes that must keep within the limits, as loaddata2 has them: returns
// false for a list beyond them, and list then holds the start locator alone and sink has been told
// nothing. Bytes of more lines than the limit are refused before any line is made.
bool load_list_bytes_within_limits(BorderList& list, std::string_view bytes, MessageSink& sink);

// ASCII a-z to A-Z; every other byte unchanged.
std::string upst(std::string_view s);

}  // namespace hranovo
