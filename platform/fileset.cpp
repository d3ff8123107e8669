// SPDX-License-Identifier: GPL-3.0-or-later
// The files of one output as a set, by each system's replacements.
#include <vector>

#include "platform/files.h"
#include "platform/replacement.h"

namespace hranovo {

Status write_files_atomically(const std::vector<NewContent>& files,
                              const std::vector<std::string>& stale) {
  std::vector<std::unique_ptr<Replacement>> replacements;
  for (const NewContent& file : files) {
    replacements.push_back(prepare_replacement(file.path, file.bytes));
    if (!replacements.back()->ready()) return replacements.back()->error();
  }
  for (const auto& replacement : replacements)
    if (WriteResult put = replacement->put_in_place(); !put.error.ok()) return put.error;
  for (const std::string& path : stale) remove_file(path);
  return Status::Ok();
}

}  // namespace hranovo
