// SPDX-License-Identifier: GPL-3.0-or-later
// Loads any bytes as the list file and checks what every load promises.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/checks.h"
#include "grid/grid.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "storage/listfile.h"

using hranovo::fuzz::is_utf8;
using hranovo::fuzz::require;

// Loads the input through both loaders and requires the same list, messages and end request from
// each. It then checks the entries against the split lines, and the messages against the end
// request. Input that drew messages stops after the check of its summary; a list without any must
// start at the start cell, run through touching cells and survive a round trip through
// format_list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace hranovo;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Starts filled so that entries surviving the load would show up in the size and content checks
  // below.
  BorderList list{"JN99JM", "JN99JN"};  // what the list held before the load
  CollectingSink sink;
  load_list_bytes(list, bytes, sink);

  // Far below the limits, the load that keeps to them loads the same.
  BorderList limited{"JN99JM", "JN99JN"};
  CollectingSink limited_sink;
  // The load must stay first in the chain: && runs left to right, and the comparisons after it
  // read what it filled in.
  require(load_list_bytes_within_limits(limited, bytes, limited_sink) && limited == list &&
              limited_sink.messages == sink.messages &&
              limited_sink.end_requested == sink.end_requested,
          "below the limits both loads agree");

  require(!list.empty(), "the list is never empty");
  const std::vector<std::string> lines = split_lines(bytes);
  // Input without lines still gives a list of one entry, max(0, 1) = 1; the loop below then
  // compares nothing.
  require(list.size() == std::max<std::size_t>(lines.size(), 1), "one entry for every line");
  for (std::size_t i = 0; i < lines.size(); ++i)
    require(list[i] == upst(lines[i]), "every entry is its line upper-cased");

  require(sink.end_requested == !sink.messages.empty(),
          "the end is requested iff faults were shown");
  for (const std::string& message : sink.messages)
    require(is_utf8(message), "messages are well-formed UTF-8");
  if (!sink.messages.empty()) {
    // The summary counts as a message too: three lines allow five messages, the summary and up to
    // four reports.
    require(sink.messages.size() <= lines.size() + 2, "at most one report for every line");
    // With three messages the summary must say 2, as it leaves itself out.
    require(sink.messages.back() == "Celkem chyb : " + std::to_string(sink.messages.size() - 1) +
                                        ", tento soubor nelze použít.",
            "the summary comes last and counts every report before it");
    return 0;
  }

  // Compares coordinates rather than text, so a different spelling with the same fx and fy passes.
  require(fx(list[0]) == fx(kStartLocator) && fy(list[0]) == fy(kStartLocator),
          "an accepted list starts at the start locator");
  for (std::size_t i = 1; i < list.size(); ++i)
    require(touches(list[i - 1], list[i]),
            "in an accepted list every entry touches the one before");

  // What the next save writes loads back as the same list.
  BorderList reloaded;
  CollectingSink quiet;
  // Equal entries are not enough: the second load must also stay without messages.
  load_list_bytes(reloaded, format_list(list), quiet);
  require(reloaded == list && quiet.messages.empty(),
          "an accepted list survives a save and a load");
  return 0;
}
