// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Clicks on a window at times the test chooses, stamped as the window system stamps them; QTest's
// own clicks always lie a double-click time apart, so they never show what a quick second click
// does.
#include <QPoint>
#include <QTest>
#include <QWindow>
#include <algorithm>

// A time after every mouse event that QTest has sent so far, in milliseconds.
inline int timed_clicks_start() {
  return QTest::lastMouseTimestamp + 10 * QTest::mouseDoubleClickInterval;
}

// Moves the pointer to at (window pixels) and presses and releases button there, all at time
// (milliseconds). QTest's later clicks come a double-click time after it.
inline void timed_click(QWindow* window, Qt::MouseButton button, QPoint at, int time) {
  const QPointF global = window->mapToGlobal(QPointF(at));
  qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove, {}, time);
  qt_handleMouseEvent(window, at, global, button, button, QEvent::MouseButtonPress, {}, time);
  qt_handleMouseEvent(window, at, global, Qt::NoButton, button, QEvent::MouseButtonRelease, {},
                      time);
  QTest::lastMouseTimestamp =
      std::max(QTest::lastMouseTimestamp, time + QTest::mouseDoubleClickInterval);
}
