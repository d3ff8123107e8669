// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/history.h"

#include <cassert>
#include <iterator>
#include <utility>

namespace hranovo {

void BorderHistory::swap_tail(BorderList& borderlist, std::size_t keep, BorderList& with) {
  assert(keep <= borderlist.size());
  BorderList tail(std::make_move_iterator(borderlist.begin() + static_cast<std::ptrdiff_t>(keep)),
                  std::make_move_iterator(borderlist.end()));
  borderlist.resize(keep);
  borderlist.insert(borderlist.end(), std::make_move_iterator(with.begin()),
                    std::make_move_iterator(with.end()));
  with = std::move(tail);
}

std::size_t BorderHistory::make(BorderList& borderlist, BorderEdit edit) {
  Change change{edit.keep, {}, {}};
  change.taken.assign(borderlist.begin() + static_cast<std::ptrdiff_t>(edit.keep),
                      borderlist.end());
  apply_edit(borderlist, edit);
  change.put = std::move(edit.added);
  undone_.clear();
  done_.push_back(std::move(change));
  return done_.back().taken.size() + done_.back().put.size();
}

std::size_t BorderHistory::undo(BorderList& borderlist) {
  if (done_.empty()) return 0;
  Change& change = done_.back();
  // The border's tail goes back into the change, as what to put in again.
  swap_tail(borderlist, change.keep, change.taken);
  std::swap(change.taken, change.put);
  undone_.push_back(std::move(change));
  done_.pop_back();
  return undone_.back().taken.size() + undone_.back().put.size();
}

std::size_t BorderHistory::redo(BorderList& borderlist) {
  if (undone_.empty()) return 0;
  Change& change = undone_.back();
  swap_tail(borderlist, change.keep, change.put);
  std::swap(change.taken, change.put);
  done_.push_back(std::move(change));
  undone_.pop_back();
  return done_.back().taken.size() + done_.back().put.size();
}

}  // namespace hranovo
