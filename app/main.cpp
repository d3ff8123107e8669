#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSessionManager>
#include <cstdio>
#include <memory>

#include "Unit1.h"
#include "apptitle.h"
#include "desktopservices.h"
#include "displaycheck.h"
#include "endsignals.h"

namespace {

// The list file is written before the program is made to end from outside; a failure can only
// be told on the terminal then, since no one may be there to read a box. True iff nothing failed.
bool save_before_end(TForm1& form) {
  const hranovo::Status status = form.saveBeforeEnd();
  if (!status.ok()) std::fprintf(stderr, "hranovo: %s\n", status.text().c_str());
  return status.ok();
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
  TForm1 form(QCoreApplication::applicationDirPath(), QGuiApplication::primaryScreen()->size(),
              services);

  // Log-off, shutdown and end signals write the list file as closing the window does.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form,
                   [&form](QSessionManager&) { save_before_end(form); });
  EndSignals end_signals;
  QObject::connect(&end_signals, &EndSignals::received, &form,
                   [&form](int) { QCoreApplication::exit(save_before_end(form) ? 0 : 1); });

  Form1->show();
  return QApplication::exec();
}
