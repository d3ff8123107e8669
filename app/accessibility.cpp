// SPDX-License-Identifier: GPL-3.0-or-later
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

#include "bannerlabel.h"
#include "mapimage.h"

namespace {

// The banner as a status bar whose one line of text is its value and its text.
class BannerAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit BannerAccessible(BannerLabel* banner)
      : QAccessibleWidget(banner, QAccessible::StatusBar) {}

  // Only the value is answered here, read from the banner at the moment of the call; name and
  // description fall through to the base class, which takes them from the widget.
  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return banner()->text();
    return QAccessibleWidget::text(kind);
  }
  // Qt finds the text interface only through this call. The static_cast matters because the text
  // interface is the second base class, whose address differs from that of the object, and a void
  // pointer cannot be adjusted later.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The text, read only and never selected.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // The end is exclusive: start 2 and end 5 give the three characters at 2, 3 and 4.
  QString text(int start, int end) const override {
    return banner()->text().mid(start, end - start);
  }
  int characterCount() const override { return int(banner()->text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  // The whole text counts as one run without attributes.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  BannerLabel* banner() const { return static_cast<BannerLabel*>(widget()); }
};

// Returning null for other objects lets Qt go on to its other factories.
QAccessibleInterface* make_interface(const QString&, QObject* object) {
  if (auto* banner = qobject_cast<BannerLabel*>(object)) return new BannerAccessible(banner);
  if (auto* map = qobject_cast<MapImage*>(object))
    return new QAccessibleWidget(map, QAccessible::Graphic);
  return nullptr;
}

}  // namespace

void install_accessibility() {
  // The static initialiser runs once, so a repeated call installs no second factory.
  static const bool installed = [] {
    QAccessible::installFactory(make_interface);
    return true;
  }();
  (void)installed;
}
