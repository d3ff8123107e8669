// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "edit/editor.h"

namespace hranovo {

// Records what an Editor would show in its window.
class RecordingWindow final : public EditorWindow {
 public:
  void place(int cellsize) override { placed.push_back(cellsize); }
  void show_map(const Bitmap& mapbmp) override {
    ++maps_shown;
    shown.assign(mapbmp.data(), mapbmp.data() + std::size_t{1} * mapbmp.width() * mapbmp.height());
  }
  void show_status(std::string_view line) override { status = line; }
  void show_message(std::string_view text) override { messages.emplace_back(text); }
  void request_end() override { ++end_requests; }
  bool ask(std::string_view question) override {
    questions.emplace_back(question);
    return answer;
  }

  std::vector<int> placed;
  int maps_shown = 0;
  std::vector<std::uint32_t> shown;  // the pixels of the map shown last
  std::string status;
  std::vector<std::string> messages;  // in the order shown
  int end_requests = 0;
  std::vector<std::string> questions;  // in the order asked
  bool answer = false;                 // to every question
};

}  // namespace hranovo
