// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>

#include "doubleclick.h"

// Shows a picture unscaled at its top-left corner, one pixel of it to one pixel of the screen on a
// scaled screen too (what it does not cover shows the parent's background), and reports the
// pointer over it in the picture's pixels:
// - pointerMoved for every movement over the image, and during a drag that began with a
//   left-button press over it wherever the pointer goes (then negative left of or above the
//   image, beyond its size right of or below it);
// - clicked when the left button is released inside the image after a single left press; the
//   second press of a double-click and its release give no click. A left press is the second of
//   a double-click when it comes within the desktop's double-click time of the left press before
//   it and at most 2 pixels from it each way (DoubleClickBox). Right and middle buttons neither
//   click nor drag. clicked carries the keyboard modifiers held at the release.
// Before clicked, the release point has always been reported by pointerMoved.
class MapImage : public QWidget {
  Q_OBJECT
 public:
  explicit MapImage(QWidget* parent = nullptr);

  const QImage& picture() const { return picture_; }
  // Shows picture from now on, and has painted it when it returns, so that the new map is on
  // screen before whatever the caller does next. The image holds picture as handed over (Qt's
  // images share their pixels until one is written): one that wraps memory of its owner's must
  // have that memory stay as it is while the image holds it.
  void setPicture(const QImage& picture);

 signals:
  void pointerMoved(int x, int y);
  void clicked(Qt::KeyboardModifiers modifiers);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Where the pointer of event is, and the widget's extent, in the picture's pixels.
  QPoint pixel_of(const QMouseEvent* event) const;
  QRect pixel_rect() const;
  void reportPointer(QPoint position);
  // A press of any button, whether Qt took it for the second press of a double-click or not:
  // the image tells double-clicks by a box of its own, smaller than Qt's.
  void pressed(const QMouseEvent& event);
  void updateOpacity();

  QImage picture_;
  bool dragging_ = false;     // the left button went down over the image and is still down
  bool click_armed_ = false;  // that press was a single press, not the second of a double-click
  std::optional<QPoint> last_pointer_;  // the last position sent as pointerMoved, if any
  DoubleClickBox double_click_;         // which left presses are the second of a double-click
};
