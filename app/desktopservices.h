// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "services.h"

// The error box's text: the error's text with a full stop added when its last character sorts
// after the full stop (so "... denied" gains one and "... denied." or "...)" do not).
QString error_box_text(std::string_view text);

// Shows dialog modally, centred on the screen by its size and, once Qt knows it, by its frame with
// the title bar, and returns what QDialog::exec() returns. Every box goes through it.
int exec_centred(QDialog& dialog);

// The message boxes and the request to end of the running program. Every box is modal, plain
// text, centred on the screen and carries the application's name as its caption.
//
// A start that ends the program tells what its boxes said on standard error too, one line each as
// "hranovo: <text>", since a launcher or a script shows no box: the boxes shown before the request
// to end when it is made, and every box after it as it is shown.
class DesktopServices final : public WindowServices {
 public:
  void ShowMessage(std::string_view text) override;
  void ShowError(std::string_view text) override;
  bool Ask(std::string_view question) override;

  // Queues the end of the event loop and returns at once; a request made before the loop runs
  // is taken as soon as it starts, and one made while a box is open waits until it is closed.
  // Windows are not closed on the way, so no close handler runs. The program then ends with
  // status 1: only start-up asks to end, when it cannot go on.
  void RequestEnd() override;

  // Start-up is over: the boxes shown from now on are no longer kept for a request to end.
  void StartUpEnded() {
    start_up_boxes_.clear();
    starting_ = false;
  }

 private:
  void run_box(QMessageBox& box);
  // told: the box's text as standard error tells it.
  void show_box(QMessageBox::Icon icon, const QString& text, std::string_view told);
  void queue_end();

  int boxes_open_ = 0;
  bool end_requested_ = false;
  bool starting_ = true;
  std::vector<std::string> start_up_boxes_;  // told, until the end is requested
};
