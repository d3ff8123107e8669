// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/history.h"

#include <cassert>
#include <iterator>
#include <utility>

namespace hranovo {

// The same swap serves both directions: run twice on one change, it restores both the list and the
// change. With keep 2, two entries in the list and three in other, it leaves five in the list and
// none in other, and returns 3.
std::size_t BorderHistory::exchange(BorderList& borderlist, Change& change) {
  assert(change.keep <= borderlist.size());
  const auto keep = borderlist.begin() + static_cast<std::ptrdiff_t>(change.keep);
  BorderList tail(std::make_move_iterator(keep), std::make_move_iterator(borderlist.end()));
  borderlist.resize(change.keep);
  borderlist.insert(borderlist.end(), std::make_move_iterator(change.other.begin()),
                    std::make_move_iterator(change.other.end()));
  change.other = std::move(tail);
  return change.other.size() + (borderlist.size() - change.keep);
}

std::size_t BorderHistory::make(BorderList& borderlist, BorderEdit edit) {
  const auto keep = borderlist.begin() + static_cast<std::ptrdiff_t>(edit.keep);
  // Copied before apply_edit replaces these entries; for a plain append, where keep equals the
  // list's size, the copy is empty.
  Change change{edit.keep, BorderList(keep, borderlist.end())};
  apply_edit(borderlist, edit);
  undone_.clear();
  done_.push_back(std::move(change));
  return done_.back().other.size() + edit.added.size();
}

std::size_t BorderHistory::undo(BorderList& borderlist) {
  if (done_.empty()) return 0;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  // After the swap the moved change holds the entries that redo will put back.
  return exchange(borderlist, undone_.back());
}

std::size_t BorderHistory::redo(BorderList& borderlist) {
  if (undone_.empty()) return 0;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  return exchange(borderlist, done_.back());
}

}  // namespace hranovo
