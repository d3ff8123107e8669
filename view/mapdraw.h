// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/bitmap.h"
#include "storage/borderlist.h"

namespace hranovo {

// Paints the whole map into mapbmp: every cell yellow, the border's cells money green, its last
// cell red, and the red border line from the start corner through the cells' centres. Grid-line
// pixels are left as they are.
// REQUIRES: cellsize >= 1; mapbmp is 144 * cellsize + 1 by 120 * cellsize + 1 pixels.
void vykresli(Bitmap& mapbmp, int cellsize, const BorderList& borderlist);

}  // namespace hranovo
