#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace hranovo {

// Makes the folder at path, and every missing folder above it, readable and writable by the
// owner alone (mode 0700). A folder that is there already is left as it is, its mode too. Fails
// with "Cannot create folder "<path>". <reason>" when a part of the path cannot be made or is not
// a folder.
Status make_private_folder(const std::string& path);

// The folder of this user's data files for the program called name: $XDG_DATA_HOME/name, or
// ~/.local/share/name when XDG_DATA_HOME is unset, empty or not an absolute path. The home folder
// is $HOME, or the user database's entry when HOME is unset or empty; nullopt when neither
// names an absolute path.
std::optional<std::string> user_data_folder(std::string_view name);

}  // namespace hranovo
