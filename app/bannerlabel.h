// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// One line of text on an opaque background, centred both ways. A text wider than the label is
// cut at both edges by equal parts, so its middle stays visible; the label never changes its
// size for its text. The text is drawn as it is, never read as markup.
class BannerLabel : public QWidget {
  Q_OBJECT
 public:
  explicit BannerLabel(QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  // Repaints, and tells a screen reader of the change, only when the text differs from the one
  // shown.
  void setText(const QString& text);

  void setColours(QColor background, QColor text);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QColor background_ = Qt::white;
  QColor text_colour_ = Qt::black;
};
