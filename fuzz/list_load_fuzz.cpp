// SPDX-License-Identifier: GPL-3.0-or-later
// Loads any bytes as the list file and checks what every load promises.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/checks.h"
#include "grid/grid.h"
#include "platform/text.h"
#include "storage/listfile.h"

using hranovo::fuzz::is_utf8;
using hranovo::fuzz::require;

// Checks in two stages. The first holds for every input: the list is compared entry by entry with
// the output of split_lines and upst. An input that brought messages then leaves once their count
// and summary are checked, so the start, the touching and the save-and-load round trip are asked
// only of a list without messages.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hranovo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Loaded loaded = load_list_bytes(bytes);
  const BorderList& list = loaded.list;
  const std::vector<std::string>& messages = loaded.messages;
  require(loaded.error.ok(), "far below the limits every input loads");

  require(!list.empty(), "the list is never empty");
  const std::vector<std::string> lines = split_lines(bytes);
  // When split_lines gives no lines, the list must still hold one entry; the loop below then
  // compares nothing.
  require(list.size() == std::max<std::size_t>(lines.size(), 1), "one entry for every line");
  for (std::size_t i = 0; i < lines.size(); ++i)
    require(list[i] == upst(lines[i]), "every entry is its line upper-cased");

  require(loaded.usable == messages.empty(), "the list is unusable iff faults were shown");
  for (const std::string& message : messages)
    require(is_utf8(message), "messages are well-formed UTF-8");
  if (!messages.empty()) {
    require(messages.size() <= lines.size() + 2, "at most one report for every line");
    // The summary leaves itself out of its count: 4 messages must end with summary_message(3).
    require(messages.back() == summary_message(static_cast<int>(messages.size() - 1)),
            "the summary comes last and counts every report before it");
    return 0;
  }

  require(fx(list[0]) == fx(kStartLocator) && fy(list[0]) == fy(kStartLocator),
          "an accepted list starts at the start locator");
  // Starts at 1 because each entry is compared with its predecessor, so a list of one entry
  // passes.
  for (std::size_t i = 1; i < list.size(); ++i)
    require(touches(list[i - 1], list[i]),
            "in an accepted list every entry touches the one before");

  // What the next save writes loads back as the same list.
  const Loaded reloaded = load_list_bytes(format_list(list));
  require(reloaded.list == list && reloaded.messages.empty(),
          "an accepted list survives a save and a load");
  return 0;
}
