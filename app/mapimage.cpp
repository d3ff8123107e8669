// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapimage.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QtMath>

QPoint MapImage::pixel_of(const QMouseEvent* event) const {
  const QPointF position = event->position() * devicePixelRatioF();
  return {qFloor(position.x()), qFloor(position.y())};
}

QRect MapImage::pixel_rect() const {
  return {QPoint(), (QSizeF(size()) * devicePixelRatioF()).toSize()};
}

MapImage::MapImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // moves without a button held count too
}

void MapImage::setPicture(const QImage& picture) {
  picture_ = picture;
  updateOpacity();
  // Painted at once, not when the event loop comes to it: a save that follows may wait for the
  // disk.
  repaint();
}

void MapImage::updateOpacity() {
  // Where the picture covers the whole image, Qt need not paint the background under it first.
  const bool covers = !picture_.hasAlphaChannel() && picture_.width() >= pixel_rect().width() &&
                      picture_.height() >= pixel_rect().height();
  setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void MapImage::resizeEvent(QResizeEvent* event) {
  updateOpacity();
  QWidget::resizeEvent(event);
}

void MapImage::paintEvent(QPaintEvent*) {
  // One pixel of the picture to one pixel of the screen, on a scaled screen too; the painter keeps
  // to what is exposed. The copy shares the pixels and carries the ratio.
  QImage shown = picture_;
  shown.setDevicePixelRatio(devicePixelRatioF());
  QPainter painter(this);
  painter.drawImage(QPointF(), shown);
}

void MapImage::reportPointer(QPoint position) {
  last_pointer_ = position;
  emit pointerMoved(position.x(), position.y());
}

void MapImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = pixel_of(event);
  // Qt keeps sending moves outside the image while any button that went down over it is held;
  // only the left button's drag counts.
  if (dragging_ || pixel_rect().contains(position)) reportPointer(position);
}

void MapImage::mousePressEvent(QMouseEvent* event) { pressed(*event); }

void MapImage::mouseDoubleClickEvent(QMouseEvent* event) { pressed(*event); }

void MapImage::pressed(const QMouseEvent& event) {
  if (event.button() != Qt::LeftButton) {
    double_click_.reset();
    return;
  }
  dragging_ = true;
  click_armed_ =
      !double_click_.secondPress(pixel_of(&event), event.timestamp(),
                                 QGuiApplication::styleHints()->mouseDoubleClickInterval());
}

void MapImage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !dragging_) return;
  const bool click = click_armed_ && pixel_rect().contains(pixel_of(event));
  dragging_ = false;
  click_armed_ = false;
  if (!click) return;
  // A release may come without a move to its own position first.
  if (last_pointer_ != pixel_of(event)) reportPointer(pixel_of(event));
  emit clicked(event->modifiers());
}
