// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopservices.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/text.h"

namespace {

// Keeps a dialog centred on the primary screen while it is shown: placed by its own size as it
// shows and as it takes its final size, then moved once by its frame, title bar included, as soon
// as Qt knows that frame. After that the user may move it anywhere.
class ScreenCentring final : public QObject {
 public:
  explicit ScreenCentring(QDialog& dialog) : dialog_(dialog) { dialog.installEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (watched != &dialog_ || moved_by_frame_ ||
        (type != QEvent::Show && type != QEvent::Resize && type != QEvent::Move &&
         type != QEvent::ActivationChange)) {
      return false;
    }
    // Show comes before the dialog's own showing places it; a window manager's frame shows in
    // the moves and activations that follow its framing.
    const QWindow* handle = dialog_.windowHandle();
    const QMargins frame =
        handle != nullptr && handle->isVisible() ? handle->frameMargins() : QMargins();
    if (!frame.isNull()) {
      moved_by_frame_ = true;
      centre(frame);
    } else if (type == QEvent::Show || type == QEvent::Resize) {
      centre(frame);
    }
    return false;
  }

 private:
  void centre(const QMargins& frame) {
    const QSize outer = dialog_.size().grownBy(frame);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A dialog larger than the screen keeps its title bar on it.
    const QPoint corner(screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
                        screen.y() + std::max(0, (screen.height() - outer.height()) / 2));
    dialog_.setAttribute(Qt::WA_Moved);  // so that the dialog's own showing leaves it there
    dialog_.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), dialog_.size()));
  }

  QDialog& dialog_;
  bool moved_by_frame_ = false;
};

// Writes "hranovo: <text>" on standard error as one line; any other control character, such as
// one in a path, is shown escaped, so that nothing in the text can steer the terminal.
void tell_on_stderr(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  hranovo::write_standard(hranovo::StandardStream::kError,
                          "hranovo: " + hranovo::escape_controls(text) + "\n");
}

}  // namespace

int exec_centred(QDialog& dialog) {
  const ScreenCentring centring(dialog);
  return dialog.exec();
}

QString error_box_text(std::string_view text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  if (!shown.isEmpty() && shown.back() > u'.') shown += u'.';
  return shown;
}

void DesktopServices::run_box(QMessageBox& box) {
  box.setTextFormat(Qt::PlainText);  // text from files may look like markup
  ++boxes_open_;
  exec_centred(box);
  --boxes_open_;
  if (end_requested_ && boxes_open_ == 0) queue_end();
}

void DesktopServices::show_box(QMessageBox::Icon icon, const QString& text, std::string_view told) {
  if (end_requested_)
    tell_on_stderr(std::string(told));
  else if (starting_)
    start_up_boxes_.emplace_back(told);
  // No parent: the box blocks the whole application.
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
  show_box(QMessageBox::NoIcon, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
           text);
}

// Standard error tells the error's text as the program's other errors there, without the box's
// full stop.
void DesktopServices::ShowError(std::string_view text) {
  show_box(QMessageBox::Critical, error_box_text(text), text);
}

void DesktopServices::RequestEnd() {
  end_requested_ = true;
  for (const std::string& told : start_up_boxes_) tell_on_stderr(told);
  start_up_boxes_.clear();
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
        if (boxes_open_ == 0) QCoreApplication::exit(1);
      },
      Qt::QueuedConnection);
}
