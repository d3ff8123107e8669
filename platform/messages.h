// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace hranovo {

// Where the core's messages to the user go. The window shows each as a modal box; the command
// line tool and the tests collect them in order.
class MessageSink {
 public:
  virtual ~MessageSink() = default;

  // Shows one message (UTF-8) and returns once the user has dismissed it.
  virtual void ShowMessage(std::string_view text) = 0;

  // Asks the application to end. Only queues the request: returns at once, and the caller
  // carries on to its normal end.
  virtual void RequestEnd() = 0;
};

// Keeps every message in order and remembers whether the end was requested.
class CollectingSink : public MessageSink {
 public:
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void RequestEnd() override { end_requested = true; }

  std::vector<std::string> messages;
  bool end_requested = false;
};

}  // namespace hranovo
