// SPDX-License-Identifier: GPL-3.0-or-later
#include "doubleclick.h"

#include <algorithm>
#include <cstdlib>

bool DoubleClickBox::secondPress(QPoint position, quint64 time, int interval) {
  // The gap is measured from the stored press: with an interval of 400 and a press at 1000, one at
  // 1399 counts and one at 1400 does not. An interval of zero or less lets no press count as
  // second.
  const bool second = first_.has_value() && time >= first_->time &&
                      time - first_->time < quint64(std::max(interval, 0)) &&
                      std::abs(position.x() - first_->position.x()) <= kReach &&
                      std::abs(position.y() - first_->position.y()) <= kReach;
  if (second) {
    first_.reset();
  } else {
    first_ = Press{position, time};
  }
  return second;
}
