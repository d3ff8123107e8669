#include "mapimage.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>
#include <QtMath>
#include <cstring>

namespace {

QPoint pixel_of(const QMouseEvent* event) {
  const QPointF position = event->position();
  return {qFloor(position.x()), qFloor(position.y())};
}

// Whether b's pixels alone, copied into a's memory, make a an equal picture, and its pixels are
// whole bytes.
bool same_layout(const QImage& a, const QImage& b) {
  return a.size() == b.size() && a.format() == b.format() &&
         a.devicePixelRatio() == b.devicePixelRatio() && a.colorCount() == 0 &&
         b.colorCount() == 0 && a.depth() >= 8 && a.depth() % 8 == 0;
}

}  // namespace

MapImage::MapImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);  // moves without a button held count too
}

void MapImage::setPicture(const QImage& picture) {
  QRect changed;
  if (!same_layout(picture_, picture)) {
    // Shown as handed over, without a copy: the first map is on screen without first writing
    // a copy into fresh memory, which costs as much as drawing the map. The image takes its own
    // copy once it has painted.
    picture_ = picture;
    borrowed_ = true;
    changed = rect();
  } else if (picture.constBits() != picture_.constBits()) {
    changed = copyChanges(picture);
  }
  updateOpacity();
  // Painted at once, so the new map is on screen before whatever the handler does next (a save
  // may wait for the disk); only what changed, which after a click is a few cells.
  if (!changed.isEmpty()) repaint(changed);
}

void MapImage::takeOwnCopy() {
  if (!borrowed_) return;
  picture_ = picture_.copy();
  borrowed_ = false;
}

QRect MapImage::copyChanges(const QImage& picture) {
  // A picture like the last one is copied into the memory that one held: every redraw hands
  // over a map of the same size, and fresh memory would cost more than the copy itself. Only
  // rows that differ are written. bits() first parts from any copy of the old picture still
  // held elsewhere.
  takeOwnCopy();
  uchar* const to = picture_.bits();
  const int pixel_bytes = picture.depth() / 8;
  const qsizetype row_bytes = qsizetype{picture.width()} * pixel_bytes;
  QRect changed;
  for (int y = 0; y < picture.height(); ++y) {
    uchar* const old_row = to + y * picture_.bytesPerLine();
    const uchar* const new_row = picture.constScanLine(y);
    if (std::memcmp(old_row, new_row, row_bytes) == 0) continue;
    qsizetype first = 0;
    while (std::memcmp(old_row + first, new_row + first, pixel_bytes) == 0) first += pixel_bytes;
    qsizetype end = row_bytes;
    while (std::memcmp(old_row + end - pixel_bytes, new_row + end - pixel_bytes, pixel_bytes) == 0)
      end -= pixel_bytes;
    std::memcpy(old_row + first, new_row + first, end - first);
    changed |= QRect(int(first / pixel_bytes), y, int((end - first) / pixel_bytes), 1);
  }
  return changed;
}

void MapImage::updateOpacity() {
  // Where the picture covers the whole image, Qt need not paint the background under it first.
  const bool covers =
      !picture_.hasAlphaChannel() && picture_.width() >= width() && picture_.height() >= height();
  setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void MapImage::resizeEvent(QResizeEvent* event) {
  updateOpacity();
  QWidget::resizeEvent(event);
}

void MapImage::paintEvent(QPaintEvent* event) {
  const QRect exposed = event->rect() & picture_.rect();
  if (exposed.isEmpty()) return;
  QPainter painter(this);
  painter.drawImage(exposed.topLeft(), picture_, exposed);
  // Once the picture is on screen, and before the next click can come, when the event loop
  // has nothing else to do.
  if (borrowed_) QTimer::singleShot(0, this, &MapImage::takeOwnCopy);
}

void MapImage::reportPointer(QPoint position) {
  reported_ = true;
  last_reported_ = position;
  emit pointerMoved(position.x(), position.y());
}

void MapImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint position = pixel_of(event);
  // Qt keeps sending moves outside the image while any button that went down over it is held;
  // only the left button's drag counts.
  if (dragging_ || rect().contains(position)) reportPointer(position);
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
  const bool click = click_armed_ && rect().contains(pixel_of(event));
  dragging_ = false;
  click_armed_ = false;
  if (!click) return;
  // A release may come without a move to its own position first.
  if (!reported_ || last_reported_ != pixel_of(event)) reportPointer(pixel_of(event));
  emit clicked();
}
