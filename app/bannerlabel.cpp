// SPDX-License-Identifier: GPL-3.0-or-later
#include "bannerlabel.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>

BannerLabel::BannerLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // paintEvent covers every pixel
}

void BannerLabel::setText(const QString& text) {
  if (text == text_) return;
  QAccessibleTextUpdateEvent changed(this, 0, text_, text);  // a screen reader hears the change
  text_ = text;
  update();
  QAccessible::updateAccessibility(&changed);
}

void BannerLabel::setColours(QColor background, QColor text) {
  background_ = background;
  text_colour_ = text;
  update();
}

void BannerLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);

  // The text's box is placed by hand rather than by alignment flags, so that a text wider than
  // the label starts left of it by half the excess and loses as much on the right.
  const QFontMetrics metrics(font());
  const int text_width = metrics.horizontalAdvance(text_);
  const int text_height = metrics.ascent() + metrics.descent();
  const int left = (width() - text_width) / 2;
  const int baseline = (height() - text_height) / 2 + metrics.ascent();
  painter.setPen(text_colour_);
  painter.drawText(left, baseline, text_);
}
