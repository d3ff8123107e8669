// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktopservices.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// The frame around an X11 window as its window manager reports it in _NET_FRAME_EXTENTS; none
// before the window manager has framed the window, and none without a window manager.
QMargins reported_frame(xcb_connection_t* connection, xcb_window_t window) {
  static const xcb_atom_t extents = [connection] {
    constexpr std::string_view name = "_NET_FRAME_EXTENTS";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.data()),
                              nullptr),
        &std::free);
    return atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
  }();
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
      xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4),
          nullptr),
      &std::free);
  if (property == nullptr || property->type != XCB_ATOM_CARDINAL || property->format != 32 ||
      xcb_get_property_value_length(property.get()) != 16) {
    return {};
  }
  const auto* widths = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
  // left, right, top, bottom
  return QMargins(int(widths[0]), int(widths[2]), int(widths[1]), int(widths[3]));
}

// The frame that the window manager has put around window; none before it has framed it. On X11
// only the frame the window manager reports counts: what Qt works out from the windows around
// it may be a frame still being built.
QMargins frame_of(const QWidget& window) {
  if (window.internalWinId() == 0) return {};
  // Other platforms than xcb may answer for X11 too, without a connection.
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 != nullptr && x11->connection() != nullptr)
    return reported_frame(x11->connection(), xcb_window_t(window.internalWinId()));
  const QWindow* handle = window.windowHandle();
  return handle != nullptr && handle->isVisible() ? handle->frameMargins() : QMargins();
}

// The last frame a window manager put around a box: the next box, before it is framed, expects
// the same, since a window manager frames boxes alike.
QMargins last_box_frame;

// Keeps a dialog's outer frame, title bar included, centred on the primary screen for as long as
// it lives. The dialog is placed before it shows, by the frame it is expected to get, and again
// once the window manager has framed it, until it stands centred in its own frame; after that
// only a change of its size or of its frame moves it, so that the user can move it away.
class ScreenCentring final : public QObject, public QAbstractNativeEventFilter {
 public:
  explicit ScreenCentring(QDialog& dialog) : dialog_(dialog) {
    dialog.installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~ScreenCentring() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &dialog_) return false;
    switch (event->type()) {
      case QEvent::Show:  // before the dialog's own showing places it by a frame it only assumes
      case QEvent::Resize:
      case QEvent::Move:
      case QEvent::ActivationChange:
        place();
        break;
      default:
        break;
    }
    return false;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    // A window manager on X11 tells the frame in a property of the dialog's window, which makes no
    // Qt event.
    if (type != "xcb_generic_event_t" || dialog_.internalWinId() == 0) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
        static_cast<const xcb_property_notify_event_t*>(message)->window ==
            dialog_.internalWinId()) {
      QMetaObject::invokeMethod(this, &ScreenCentring::place, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  void place() {
    const QMargins own = frame_of(dialog_);
    if (!own.isNull()) last_box_frame = own;
    const QMargins frame = own.isNull() ? last_box_frame : own;
    if (centred_ && dialog_.size() == placed_size_ && frame == placed_frame_) return;
    const QSize outer = dialog_.size().grownBy(frame);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A dialog larger than the screen keeps its title bar on it.
    const QPoint corner(screen.x() + std::max(0, (screen.width() - outer.width()) / 2),
                        screen.y() + std::max(0, (screen.height() - outer.height()) / 2));
    const QPoint client = corner + QPoint(frame.left(), frame.top());
    dialog_.setAttribute(Qt::WA_Moved);  // so that the dialog's own showing leaves it there
    if (dialog_.geometry().topLeft() != client) dialog_.setGeometry(QRect(client, dialog_.size()));
    placed_size_ = dialog_.size();
    placed_frame_ = frame;
    centred_ = !own.isNull() && dialog_.geometry().topLeft() == client;
  }

  QDialog& dialog_;
  bool centred_ = false;  // placed by the frame the window manager reports for the dialog
  QSize placed_size_;
  QMargins placed_frame_;
};

// Writes "hranovo: <text>" on standard error as one line.
void tell_on_stderr(std::string text) {
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  std::fprintf(stderr, "hranovo: %s\n", text.c_str());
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
