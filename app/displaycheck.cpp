// SPDX-License-Identifier: GPL-3.0-or-later
#include "displaycheck.h"

#include <QString>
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

// Qt's word that the platform plugin asked for is not installed at all, kept for its fatal
// message; then the display is not what failed.
bool plugin_missing = false;

bool is_plugin_message(const QMessageLogContext& context) {
  return context.category != nullptr && std::strcmp(context.category, "qt.qpa.plugin") == 0;
}

void end_when_display_fails(QtMsgType type, const QMessageLogContext& context,
                            const QString& message) {
  if (type == QtFatalMsg && plugin_missing) {
    // Qt's own text names the missing plugin and lists the ones there are.
    std::fprintf(stderr, "%s: %s\n", guarded_program, message.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (type == QtFatalMsg) {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display == nullptr || *display == '\0') display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "%s: the display \"%s\" cannot be opened, so there is nowhere to show the "
                 "window; start it in a running desktop session, or without one as "
                 "\"xvfb-run %s\"; for a picture of the border without a display use "
                 "\"hranovo-cli render\".\n",
                 guarded_program, display != nullptr ? display : "", guarded_program);
    std::fflush(stderr);
    std::_Exit(1);
  }
  if (is_plugin_message(context) && message.startsWith(u"Could not find the Qt platform plugin"))
    plugin_missing = true;
  // Once the display failed, the plugin loader's follow-up lines only repeat it in other words.
  else if (is_plugin_message(context))
    return;
  if (previous_handler != nullptr) previous_handler(type, context, message);
}

}  // namespace

bool require_display(const char* program) {
  if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
  std::fprintf(stderr,
               "%s: no display is set (DISPLAY and WAYLAND_DISPLAY are empty), so there is "
               "nowhere to show the window; start it in a desktop session, or without one as "
               "\"xvfb-run %s\"; for a picture of the border without a display use "
               "\"hranovo-cli render\".\n",
               program, program);
  return false;
}

DisplayOpenGuard::DisplayOpenGuard(const char* program) {
  guarded_program = program;
  previous_handler = qInstallMessageHandler(end_when_display_fails);
}

DisplayOpenGuard::~DisplayOpenGuard() { qInstallMessageHandler(previous_handler); }
