// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "grid/grid.h"
#include "platform/files.h"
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

// What loading found, for the program to act on.
struct Loaded {
  // The border as loaded: the file's lines upper-cased, or the start locator alone when the file
  // gave no line or could not be read. Never empty.
  BorderList list{std::string(kStartLocator)};
  // What to show the user (UTF-8), in file order, the summary last.
  std::vector<std::string> messages;
  // False when faults were found or the file could not be read: the program must not go on with
  // this list nor write over the file, which then stays as it is for the next start.
  bool usable = true;
  // Why the file could not be read; ok when it was.
  Status error = Status::Ok();
};

// Loads and checks the list file: every fault is a message in file order, then a summary, and the
// list is then not usable. The file cannot be read, is beyond the limits ("File too large") or is
// a link that the superuser would have to follow and that is not its own ("Permission denied"):
// the error, with the start locator alone, not usable, so that the unread file is never
// overwritten. loaded, when given, gets the file as it was read, when it could be read.
Loaded loaddata2(const std::string& listfilename, FileSnapshot* loaded = nullptr);

// loaddata2 on the file's bytes. Bytes beyond the limits are refused before any line is made, with
// the error "File too large" and no message.
Loaded load_list_bytes(std::string_view bytes);

// The messages of loading a faulty list file (UTF-8), in the order they come: the first line
// lies elsewhere than the start locator; the line_number-th line (its bytes, upper-cased, shown as
// shown_line shows them: escaped and cut) does not touch the one before it; the summary of all
// faults.
inline constexpr std::string_view kFirstLineMessage = "Soubor MUSÍ začínat lokátorem JN99JM";
std::string line_message(std::size_t line_number, std::string_view line);
std::string summary_message(int faults);

// ASCII a-z to A-Z; every other byte unchanged.
std::string upst(std::string_view s);

}  // namespace hranovo
