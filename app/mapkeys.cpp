// SPDX-License-Identifier: GPL-3.0-or-later
#include "mapkeys.h"

#include <QKeyEvent>
#include <optional>

namespace {

// Gives the map key for a key press, or nullopt for a press that is not the map's: Ctrl+Space
// gives kCutBack, plain Space kClick, Ctrl+Left nullopt.
std::optional<hranovo::MapKey> map_key(const QKeyEvent& event) {
  using hranovo::MapKey;
  // Keypad arrows and the keypad's Enter carry KeypadModifier; left in, it would make the
  // comparisons with NoModifier below refuse them.
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  const bool click_key =
      event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
  if (click_key && modifiers != Qt::NoModifier) {
    // modifiers is not empty here, so kPlain means a combination that click_kind does not know,
    // not a plain click.
    switch (click_kind(modifiers)) {
      case hranovo::ClickKind::kCutBack:
        return MapKey::kCutBack;
      case hranovo::ClickKind::kStretch:
        return MapKey::kStretch;
      case hranovo::ClickKind::kPlain:
        return std::nullopt;  // Alt, Meta, both Ctrl and Shift: not the map's
    }
  }
  if (modifiers != Qt::NoModifier) return std::nullopt;
  switch (event.key()) {
    case Qt::Key_Left:
      return MapKey::kLeft;
    case Qt::Key_Right:
      return MapKey::kRight;
    case Qt::Key_Up:
      return MapKey::kUp;
    case Qt::Key_Down:
      return MapKey::kDown;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return MapKey::kClick;
    case Qt::Key_Backspace:
      return MapKey::kTakeBack;
    default:
      return std::nullopt;
  }
}

bool is_arrow(hranovo::MapKey key) {
  using hranovo::MapKey;
  return key == MapKey::kLeft || key == MapKey::kRight || key == MapKey::kUp ||
         key == MapKey::kDown;
}

}  // namespace

hranovo::ClickKind click_kind(Qt::KeyboardModifiers modifiers) {
  modifiers &= ~Qt::KeypadModifier;
  if (modifiers == Qt::ControlModifier) return hranovo::ClickKind::kCutBack;
  if (modifiers == Qt::ShiftModifier) return hranovo::ClickKind::kStretch;
  return hranovo::ClickKind::kPlain;
}

// map is also the parent, so Qt deletes this filter together with the map.
MapKeys::MapKeys(QWidget* map) : QObject(map) {
  map->setFocusPolicy(Qt::StrongFocus);
  map->installEventFilter(this);
}

bool MapKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const auto& key_event = static_cast<const QKeyEvent&>(*event);
  const std::optional<hranovo::MapKey> key = map_key(key_event);
  if (!key) return false;
  // A repeat of a click key or of Backspace emits nothing but is still consumed, so that it does
  // not travel on as an ordinary key.
  if (!key_event.isAutoRepeat() || is_arrow(*key)) emit pressed(*key);
  return true;
}
