#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/messages.h"
#include "platform/status.h"
#include "storage/borderlist.h"

namespace hranovo {

// The largest list file that loads: 2 Mi lines of one locator each, more than a hundred times
// every cell of the map. A larger file cannot have been drawn by hand; it is refused as too large
// so that no file can exhaust the memory or keep start-up busy for long.
inline constexpr std::size_t kMaxListFileBytes = 16 * 1024 * 1024;

// The list file's text: every entry's bytes followed by CR LF.
std::string format_list(const BorderList& list);

// Writes the whole list to listfilename, atomically. On failure the file and the list are
// unchanged and the error is returned.
Status savedata(const BorderList& list, const std::string& listfilename);

// Loads and checks the list file into list, reporting each fault through sink in file order,
// then a summary, and then asking sink to end the application. Returns an error only when the
// file cannot be read; list then holds the start locator alone and the end is requested too,
// so that the unread file is never overwritten.
Status loaddata2(BorderList& list, const std::string& listfilename, MessageSink& sink);

// loaddata2 on the file's bytes.
void load_list_bytes(BorderList& list, std::string_view bytes, MessageSink& sink);

// ASCII a-z to A-Z; every other byte unchanged.
std::string upst(std::string_view s);

}  // namespace hranovo
