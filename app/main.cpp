#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <cstdio>
#include <memory>
#include <string>

#include "Unit1.h"
#include "apptitle.h"
#include "desktopservices.h"
#include "displaycheck.h"
#include "endsignals.h"
#include "platform/files.h"
#include "platform/places.h"

namespace {

// The list file is written before the program is made to end from outside; a failure can only
// be told on the terminal then, since no one may be there to read a box, and the border goes to
// a rescue copy, whose path is told there too. True iff the list file was written.
bool save_before_end(TForm1& form) {
  const hranovo::Status status = form.saveBeforeEnd();
  if (status.ok()) return true;
  std::fprintf(stderr, "hranovo: %s\n", status.text().c_str());
  std::string rescue;
  if (const hranovo::Status rescued = form.saveRescueCopy(rescue); rescued.ok()) {
    std::fprintf(stderr, "hranovo: Hranice je uložena do \"%s\".\n",
                 hranovo::path_text(rescue).c_str());
  } else {
    std::fprintf(stderr, "hranovo: %s\n", rescued.text().c_str());
  }
  return false;
}

// The folder of the executable as the file system names it, whatever bytes its name holds.
std::string executable_folder() {
  std::string folder = hranovo::executable_directory();
  if (folder.empty())
    folder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
  return folder;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!require_display(argv[0])) return 1;

  std::unique_ptr<QApplication> application;
  {
    const DisplayOpenGuard guard(argv[0]);
    application = std::make_unique<QApplication>(argc, argv);
  }
  // Not the display name: Qt would add that to the window's caption.
  QCoreApplication::setApplicationName(application_title(QCoreApplication::applicationFilePath()));

  DesktopServices services;
  TForm1 form(executable_folder(), QGuiApplication::primaryScreen()->size(), services);
  // Another Hranovo has the list file open: its error box has been shown, nothing was written.
  if (form.startRefused()) return 1;

  // Log-off, shutdown and end signals write the list file as closing the window does.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { save_before_end(form); });
  EndSignals end_signals;
  QObject::connect(&end_signals, &EndSignals::received, &form,
                   [&form](int) { QCoreApplication::exit(save_before_end(form) ? 0 : 1); });

  Form1->show();
  return QApplication::exec();
}
