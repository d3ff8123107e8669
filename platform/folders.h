// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/status.h"

namespace hranovo {

// Makes the folder at path, and every missing folder above it, open to its owner alone. A folder
// that is there already is left as it is, its permissions too. Fails with
// file_error(kCreateFolder, path, …), the reason of the step that failed, when a part of the path
// cannot be made or is not a folder. The program's one way to make folders.
Status make_private_folder(const std::string& path);

}  // namespace hranovo
