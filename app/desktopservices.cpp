#include "desktopservices.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

QString error_box_text(std::string_view text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!shown.isEmpty() && shown.back() > u'.') shown += u'.';
  return shown;
}

void DesktopServices::run_box(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);  // text from files may look like markup
  ++boxes_open_;
  box.exec();
  --boxes_open_;
  if (end_requested_ && boxes_open_ == 0) queue_end();
}

void DesktopServices::show_box(QMessageBox::Icon icon, const QString& text) {
  // No parent: the box is centred on the screen, and it blocks the whole application.
  QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
  run_box(box);
}

bool DesktopServices::Ask(std::string_view question) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                  QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size())));
  QPushButton* const yes = box.addButton(QStringLiteral("Ano"), QMessageBox::YesRole);
  QPushButton* const no = box.addButton(QStringLiteral("Ne"), QMessageBox::NoRole);
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  run_box(box);
  return box.clickedButton() == yes;
}

void DesktopServices::ShowMessage(std::string_view text) {
  show_box(QMessageBox::NoIcon,
           QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void DesktopServices::ShowError(std::string_view text) {
  show_box(QMessageBox::Critical, error_box_text(text));
}

void DesktopServices::RequestEnd() {
  end_requested_ = true;
  queue_end();
}

void DesktopServices::queue_end() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [this] {
        // A box's own event loop takes queued calls too; ending now would close the box unread
        // (the start-up error box follows the request when the list file cannot be read). The
        // box queues the end again once it is closed. exit(), not quit(): quit() would first
        // close every window, and the close handler saves.
        if (boxes_open_ == 0) QCoreApplication::exit(0);
      },
      Qt::QueuedConnection);
}
