#include "desktopservices.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

void show_box(QMessageBox::Icon icon, const QString& text) {
  // No parent: the box is centred on the screen, and it blocks the whole application.
  QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
  box.setTextFormat(Qt::PlainText);  // text from files may look like markup
  box.exec();
}

}  // namespace

QString error_box_text(std::string_view text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!shown.isEmpty() && shown.back() > u'.') shown += u'.';
  return shown;
}

void DesktopServices::ShowMessage(std::string_view text) {
  show_box(QMessageBox::NoIcon,
           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void DesktopServices::ShowError(std::string_view text) {
  show_box(QMessageBox::Critical, error_box_text(text));
}

void DesktopServices::RequestEnd() {
  // exit(), not quit(): quit() would first close every window, and the close handler saves.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}
