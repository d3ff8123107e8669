// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace hranovo {

// The border: locators in order, first the start locator. Never empty while the program runs:
// the drawing and the pointer handling read its last entry at any time. Entries are the list
// file's bytes (Windows-1250), upper-cased when loaded.
using BorderList = std::vector<std::string>;

}  // namespace hranovo
