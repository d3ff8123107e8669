// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace hranovo {

// The standard streams, where text for a person goes.
enum class StandardStream { kOutput, kError };

// Writes bytes to the stream. A console shows UTF-8 text as its characters whatever its code page
// (on Windows the text goes to it as UTF-16); a file, a pipe or a device gets the bytes unchanged.
void write_standard(StandardStream stream, std::string_view bytes);

// For a window program: makes the standard streams that lead nowhere lead to the console of the
// program that started it, when it has one (cmd, PowerShell); Windows starts a window program
// without them. True when standard output then leads somewhere: always on POSIX, where the
// streams are what the starter gave; false on Windows for a start from Explorer or a shortcut.
bool attach_standard_streams();

}  // namespace hranovo
