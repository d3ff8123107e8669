#pragma once

#include <string_view>

#include "platform/messages.h"

// What the main window asks of the application around it: the modal message box, the error box
// for a failure that ended a handler, and the request to end. The program shows real boxes
// (DesktopServices); the widget tests record what would have been shown.
class WindowServices : public hranovo::MessageSink {
 public:
  // Shows the error box for text (UTF-8) and returns once the user has dismissed it.
  virtual void ShowError(std::string_view text) = 0;
};
