// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/status.h"

namespace hranovo {

// Makes the folder at path, and every missing folder above it, readable and writable by the
// owner alone (mode 0700). A folder that is there already is left as it is, its mode too. Fails
// with "Cannot create folder "<path>". <reason>" when a part of the path cannot be made or is not
// a folder.
Status make_private_folder(const std::string& path);

}  // namespace hranovo
