#include "displaycheck.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

const char* guarded_program = "hranovo";
QtMessageHandler previous_handler = nullptr;

void end_when_display_fails(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
  if (type == QtFatalMsg) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr || *display == '\0') display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "%s: the display \"%s\" cannot be opened, so there is nowhere to show the "
                 "window; start it in a running desktop session, or without one as "
                 "\"xvfb-run %s\".\n",
                 guarded_program, display != nullptr ? display : "", guarded_program);
    std::fflush(stderr);
    std::_Exit(1);
  }
  // The plugin loader's follow-up lines only repeat the failure in other words.
  if (context.category != nullptr && std::strcmp(context.category, "qt.qpa.plugin") == 0) return;
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

bool require_display(const char* program) {
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
  std::fprintf(stderr,
               "%s: no display is set (DISPLAY and WAYLAND_DISPLAY are empty), so there is "
               "nowhere to show the window; start it in a desktop session, or without one as "
               "\"xvfb-run %s\".\n",
               program, program);
  return false;
}

DisplayOpenGuard::DisplayOpenGuard(const char* program) {
  guarded_program = program;
  previous_handler = qInstallMessageHandler(end_when_display_fails);
}

DisplayOpenGuard::~DisplayOpenGuard() { qInstallMessageHandler(previous_handler); }
