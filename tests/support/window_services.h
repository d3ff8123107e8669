// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Unit1.h"
#include "services.h"

// What the window tests and the window benchmark give the main window in place of the
// application around it: it shows no box and ends nothing, and records instead, in order, what
// would have been shown and asked.
class RecordingServices final : public WindowServices {
 public:
  void ShowMessage(std::string_view text) override {
    messages.emplace_back(text);
    for (const QWidget* window : QApplication::topLevelWidgets())
      if (qobject_cast<const TForm1*>(window) != nullptr && window->isVisible())
        message_while_visible = true;
    told("message: " + std::string(text));
  }
  void ShowError(std::string_view text) override {
    errors.emplace_back(text);
    told("error: " + std::string(text));
  }
  bool Ask(std::string_view question) override {
    questions.emplace_back(question);
    told("question: " + std::string(question));
    return answer;
  }
  void RequestEnd() override {
    ++end_requests;
    told("the window asked to end");
  }

  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> questions;
  bool answer = false;                 // the default button, Ne
  bool message_while_visible = false;  // a main window was visible at a message
  int end_requests = 0;
  // Run as each box would open and at each request to end, with what it was.
  std::function<void(const std::string& what)> on_told;

 private:
  void told(const std::string& what) {
    if (on_told) on_told(what);
  }
};

// The entries of form's border list.
inline QStringList entries_of(const TForm1& form) {
  QStringList list;
  for (const std::string& entry : form.editor.borderlist()) list << QString::fromStdString(entry);
  return list;
}
