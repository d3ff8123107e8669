// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <QSizeF>
#include <memory>
#include <optional>
#include <string>

#include "Unit1.h"
#include "appicon.h"
#include "apptitle.h"
#include "arguments.h"
#include "bordersfile.h"
#include "desktopservices.h"
#include "displaycheck.h"
#include "endsignals.h"
#include "installation.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/places.h"

namespace {

// Tells "hranovo: <text>" on standard error, as its characters on a console.
void tell(const std::string& text) {
  hranovo::write_standard(hranovo::StandardStream::kError, "hranovo: " + text + "\n");
}

// The list file is written before the program is made to end from outside, as on a close of the
// window: when the session ends (log-off, shutdown) and on a signal to end (SIGTERM, SIGHUP,
// SIGINT), after which the program ends with status 1 when the save failed and 0 when the border
// was saved, into a conflict copy too. What happened can only be told on the terminal then, since
// no one may be there to read a box: the conflict copy's message says where the border went, and
// after a failure the border goes to a rescue copy in the state folder instead, whose path is
// told there too, or, when that fails as well, both paths tried. True iff the border was saved.
bool save_before_end(TForm1& form) {
  const hranovo::SaveOutcome saved = form.saveBeforeEnd();
  if (!saved.text().empty()) tell(saved.text());
  if (saved.ok()) return true;
  std::string rescue;
  if (const hranovo::Status rescued = form.saveRescueCopy(rescue); rescued.ok()) {
    tell("Hranice je uložena do \"" + hranovo::path_text(rescue) + "\".");
  } else {
    // Nothing else will keep the border: where it was tried, so that room can be made there
    // before anything else is closed.
    tell(rescued.text());
    tell("Hranici se nepodařilo uložit nikam, ani do \"" +
         hranovo::path_text(form.editor.save_path()) + "\", ani do \"" +
         hranovo::path_text(rescue) + "\".");
  }
  return false;
}

// The status of an end by a signal: 0 once the border is saved; 1 when it could not be, or when
// start-up found the list file faulty or unreadable and the program ends as after its boxes.
int signalled_end(TForm1& form) {
  const bool saved = save_before_end(form);
  return saved && !form.editor.end_requested() ? 0 : 1;
}

// Once an end signal came, every box is dismissed unread, the one shown and any that the way out
// shows (the question after a failed save at a close, the rest of start-up's boxes): no one may be
// there to answer, and the program must reach its normal end.
class BoxesAtTheEnd : public QObject {
 public:
  BoxesAtTheEnd() { qApp->installEventFilter(this); }

  void dismissAll() {
    dismissing_ = true;
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dismiss(box);
  }
  bool dismissing() const { return dismissing_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (dismissing_ && event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QDialog*>(watched)) dismiss(box);
    }
    return false;
  }

 private:
  // Queued, so that the box's own event loop takes it.
  static void dismiss(QDialog* box) {
    QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
  }

  bool dismissing_ = false;
};

// The folder of the executable as the file system names it, whatever bytes its name holds.
std::string executable_folder() {
  std::string folder = hranovo::executable_directory();
  if (folder.empty())
    folder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  return folder;
}

// The folder that holds the list file, the grid file and the lock file: the one the arguments
// name, or else the user's data folder for an installed program and the executable's for any
// other; the data folder is made when missing. nullopt, after saying why on the terminal and
// in the error box (a launcher has no terminal), when there is none.
std::optional<std::string> data_folder(const Arguments& arguments, WindowServices& services) {
  if (!arguments.data_dir && !arguments.user_data) {
    const std::string beside = executable_folder();
    if (!is_install_folder(beside)) return beside;
  }
  const std::string folder = arguments.data_dir ? *arguments.data_dir : hranovo::data_directory();
  const hranovo::Status status =
      !folder.empty() ? hranovo::make_private_folder(folder)
                      : hranovo::Status::Error(
                            "The home folder is not known, so there is no data folder; name one "
                            "with --data-dir DIR");
  if (status.ok()) return folder;
  tell(status.text());
  services.ShowError(status.text());
  return std::nullopt;
}

// The application object. Qt sees the program's name alone: every argument was the program's own,
// and a folder named like one of Qt's options ("-reverse") must not be taken for it.
std::unique_ptr<QApplication> start_application(char* argv[]) {
  static int qt_argc = 1;
  std::unique_ptr<QApplication> application;
  {
    const DisplayOpenGuard guard(argv[0]);
    application = std::make_unique<QApplication>(qt_argc, argv);
  }
  // Not the display name: Qt would add that to the window's caption. The X11 WM_CLASS is this
  // name too, which the desktop entry's StartupWMClass names.
  QCoreApplication::setApplicationName(application_title(QCoreApplication::applicationFilePath()));
  return application;
}

// Writes what --help, --version or a usage error says to the stream and returns status. A window
// program started from Explorer or a shortcut has no stream that leads anywhere: a box shows it
// then, an error box for an error (status other than 0).
int tell_and_end(bool attached, hranovo::StandardStream stream, const std::string& text, int status,
                 char* argv[]) {
  if (attached) {
    hranovo::write_standard(stream, text);
    return status;
  }
  const std::unique_ptr<QApplication> application = start_application(argv);
  DesktopServices services;
  const std::string shown = text.ends_with('\n') ? text.substr(0, text.size() - 1) : text;
  if (status == 0)
    services.ShowMessage(shown);
  else
    services.ShowError(shown);
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  const Arguments arguments = parse_arguments(argc, argv);
  const bool attached = hranovo::attach_standard_streams();
  switch (arguments.action) {
    case Arguments::Action::kHelp:
      return tell_and_end(attached, hranovo::StandardStream::kOutput, help_text(), 0, argv);
    case Arguments::Action::kVersion:
      return tell_and_end(attached, hranovo::StandardStream::kOutput, version_line(), 0, argv);
    case Arguments::Action::kUsageError:
      return tell_and_end(attached, hranovo::StandardStream::kError, usage_error_line(arguments), 2,
                          argv);
    case Arguments::Action::kRun:
      break;
  }
  if (!require_display(argv[0])) return 1;

  const std::unique_ptr<QApplication> application = start_application(argv);
  QGuiApplication::setDesktopFileName(desktop_file_name());
  QApplication::setWindowIcon(application_icon());

  DesktopServices services;
  // The borders of --borders are read before anything else, so that a file that gives none ends
  // the program as a wrong argument does, having made and read nothing else.
  std::optional<hranovo::Borders> borders;
  if (arguments.borders) {
    borders.emplace();
    if (const hranovo::Status read = read_borders_file(arguments, executable_folder(), *borders);
        !read.ok()) {
      tell(read.text());
      services.ShowError(read.text());
      return 2;
    }
  }
  const std::optional<std::string> folder = data_folder(arguments, services);
  if (!folder) return 1;
  // End signals write the list file as closing the window does. Set up before start-up, so that a
  // signal while one of its boxes is shown ends the program the same way, through its normal end,
  // which removes the list file's lock file: the boxes are dismissed, and the end comes once
  // start-up is over.
  EndSignals end_signals;
  TForm1* started = nullptr;
  BoxesAtTheEnd boxes;
  QObject::connect(&end_signals, &EndSignals::received, &end_signals, [&](int) {
    boxes.dismissAll();
    if (started == nullptr) return;  // the end comes once start-up is over
    QCoreApplication::exit(signalled_end(*started));
  });
  // The map's cell size comes from the screen's own pixels: on a scaled screen (125 %, 150 %,
  // 200 %) the map is as large, and the same pixels, as on an unscaled one of that size.
  const QScreen* screen = QGuiApplication::primaryScreen();
  TForm1 form(*folder, (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize(), services);
  if (borders) form.editor.set_borders(std::move(*borders));
  // Another Hranovo has the list file open: its error box has been shown, nothing was read or
  // written, and the program ends with status 1 without showing the window.
  if (form.startRefused()) return 1;
  services.StartUpEnded();
  if (const std::string& warning = form.editor.lock_warning(); !warning.empty()) tell(warning);
  if (boxes.dismissing()) return signalled_end(form);
  started = &form;

  // Log-off and shutdown write the list file as closing the window does.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { save_before_end(form); });

  form.show();
  return QApplication::exec();
}
