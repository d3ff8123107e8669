// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace hranovo {

// The folder that holds the running executable, as bytes; empty when the system does not tell.
std::string executable_directory();

// The folder for the program's state files: $XDG_STATE_HOME/hranovo, or ~/.local/state/hranovo
// when that is unset or not absolute. Empty when no home folder is known either.
std::string state_directory();

// The folder for the user's data files, the border among them: $XDG_DATA_HOME/hranovo, or
// ~/.local/share/hranovo when that is unset or not absolute. Empty when no home folder is known
// either.
std::string data_directory();

// The local time now as YYYYMMDD-HHMMSS.
std::string local_timestamp();

}  // namespace hranovo
