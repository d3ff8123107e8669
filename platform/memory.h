// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace hranovo {

// Asks the system to back a large block not yet written to with large pages, where it offers
// them: a block of many megabytes then costs a few page faults in place of thousands. Only a
// hint; a block too small for a large page is left alone.
void prefer_large_pages(void* data, std::size_t bytes);

}  // namespace hranovo
