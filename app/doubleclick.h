// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QtGlobal>
#include <optional>

// Tells which presses of a button are the second press of a double-click: one that comes within
// the double-click time of the press before it and lies in a box 4 pixels wide and high centred
// on that press, at most 2 pixels from it in each direction. Presses 5 pixels apart, such as on
// the centres of neighbouring cells of the smallest map, are each a press of their own. The press
// after the second of a double-click starts afresh.
class DoubleClickBox {
 public:
  static constexpr int kReach = 2;  // pixels from the first press, each way

  // Takes a press at position (pixels) at time (milliseconds, as input events count them) and
  // returns whether it is the second press of a double-click; interval is the double-click time
  // in milliseconds.
  bool secondPress(QPoint position, quint64 time, int interval);
  // A press of another button: the next press starts afresh.
  void reset() { first_.reset(); }

 private:
  struct Press {
    QPoint position;
    quint64 time;
  };
  std::optional<Press> first_;
};
