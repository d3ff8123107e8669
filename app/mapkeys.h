// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QWidget>

#include "view/keys.h"

// What a click, or a click key, does with the keyboard modifiers held: with Ctrl alone it cuts
// back, with Shift alone it stretches, and with none (or any other) it is the plain click.
// The keypad's modifier does not count.
hranovo::ClickKind click_kind(Qt::KeyboardModifiers modifiers);

// Makes the map take the keyboard focus and turns the keys pressed on it into map keys: the
// arrows, Space, Enter (both), Backspace, with no modifier but the keypad's, and Space and Enter
// with Ctrl or Shift alone as click_kind gives them. A click key held down clicks once, not again
// with every repeat; an arrow held down goes on moving. Every other key goes its usual way.
class MapKeys : public QObject {
  Q_OBJECT
 public:
  explicit MapKeys(QWidget* map);

 signals:
  void pressed(hranovo::MapKey key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
