// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "storage/borderlist.h"
#include "view/pointer.h"

namespace hranovo {

// The changes of the border in one run, to undo and redo, back to the border as it was loaded.
// Every change replaces the border's entries from some place on (BorderEdit), so each is kept as
// the entries it took away and those it put in: memory in proportion to what changed, and an undo
// or redo moves only those entries. Nothing of it is stored.
class BorderHistory {
 public:
  // Makes edit on borderlist and keeps it to undo; what could be redone is dropped. Returns the
  // number of entries taken away and put in.
  // REQUIRES: as apply_edit
  std::size_t make(BorderList& borderlist, BorderEdit edit);
  // Undoes the last change not yet undone, if any; returns the number of entries that changed
  // (0: nothing to undo).
  std::size_t undo(BorderList& borderlist);
  // Makes the last undone change again, if any; returns as undo.
  std::size_t redo(BorderList& borderlist);

 private:
  struct Change {
    std::size_t keep = 0;
    // The entries from keep on that the border does not hold now: those before the change while
    // it is done, those after it while it is undone.
    BorderList other;
  };
  // Exchanges borderlist's entries from change.keep on with change.other; returns the number of
  // entries that changed.
  static std::size_t exchange(BorderList& borderlist, Change& change);

  std::vector<Change> done_;
  std::vector<Change> undone_;
};

}  // namespace hranovo
