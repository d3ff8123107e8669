// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// What the main window asks of the application around it: the modal message box, the error box
// for a failure that ended a handler, the yes-or-no question, and the request to end. The program
// shows real boxes (DesktopServices); the widget tests record what would have been shown.
class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // Shows one message (UTF-8) in the modal message box and returns once the user has dismissed it.
  virtual void ShowMessage(std::string_view text) = 0;
  // Shows the error box for text (UTF-8) and returns once the user has dismissed it.
  virtual void ShowError(std::string_view text) = 0;
  // Shows question (UTF-8) with the buttons Ano and Ne, Ne the default; true iff Ano was chosen.
  virtual bool Ask(std::string_view question) = 0;
  // Asks the application to end. Only queues the request: returns at once, and the caller
  // carries on to its normal end.
  virtual void RequestEnd() = 0;
};
