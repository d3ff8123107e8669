// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QWidget>

#include "view/keys.h"

// Makes the map take the keyboard focus and turns the keys pressed on it into map keys: the
// arrows, Space, Enter (both), Backspace, with no modifier but the keypad's. A click key held
// down clicks once, not again with every repeat; an arrow held down goes on moving. Every other
// key goes its usual way.
class MapKeys : public QObject {
  Q_OBJECT
 public:
  explicit MapKeys(QWidget* map);

 signals:
  void pressed(hranovo::MapKey key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};
