// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/listfile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include "grid/grid.h"
#include "platform/files.h"
#include "platform/text.h"

namespace hranovo {

namespace {

// The checks of a list file's lines in file order: the first line as read against the start
// locator, then every line, upper-cased, against the line before it. Each fault is reported as it
// is found; a line that does not touch is still the one the next line must touch.
class ChainCheck {
 public:
  explicit ChainCheck(std::vector<std::string>& messages) : messages_(messages) {}

  // The first line, before upper-casing: it must lie where the start locator lies. A fault here
  // is counted and also makes line 1 a fault.
  void first_line(std::string_view read) {
    if (fx(read) != column_ || fy(read) != row_) {
      messages_.emplace_back(kFirstLineMessage);
      ++faults_;
      fault_ = true;
    }
  }

  // The line_number-th line, upper-cased.
  void line(std::size_t line_number, std::string_view line) {
    const std::int32_t column = fx(line);
    const std::int32_t row = fy(line);
    if (!touches(column, row, column_, row_)) fault_ = true;
    if (fault_) report(line_number, line);
    column_ = column;
    row_ = row;
  }

  // A file without lines cannot start at the start locator.
  void no_lines() {
    messages_.emplace_back(kFirstLineMessage);
    ++faults_;
  }

  // The summary, when any fault was found; true iff none was.
  bool finish() {
    if (faults_ == 0) return true;
    messages_.push_back(summary_message(faults_));
    return false;
  }

 private:
  void report(std::size_t line_number, std::string_view line) {
    messages_.push_back(line_message(line_number, line));
    ++faults_;
    fault_ = false;
  }

  std::vector<std::string>& messages_;
  std::int32_t column_ = fx(kStartLocator);  // of the line before, at first the start locator
  std::int32_t row_ = fy(kStartLocator);
  int faults_ = 0;
  bool fault_ = false;  // set by the first-line check or by a line that does not touch
};

// upst without a copy.
void upper_case_in_place(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

// The checks of loaded.list, the lines just split from a list file, each upper-cased in place; a
// file without lines leaves the start locator alone in the list. Returns the list's length as
// savedata would write it, summed on the way.
std::size_t check_lines(Loaded& loaded) {
  BorderList& list = loaded.list;
  ChainCheck check(loaded.messages);
  std::size_t saved_size = 0;
  if (list.empty()) {
    // Nothing to check against: the file cannot be used, and the list keeps its start.
    list.assign(1, std::string(kStartLocator));
    check.no_lines();
    saved_size = kStartLocator.size() + 2;
  } else {
    check.first_line(list.front());
    for (std::size_t i = 0; i < list.size(); ++i) {
      upper_case_in_place(list[i]);
      check.line(i + 1, list[i]);
      saved_size += list[i].size() + 2;
    }
  }
  loaded.usable = check.finish();
  return saved_size;
}

// What a load refused as a whole gives: the start locator alone, not usable, and error.
Loaded refused(Status error) {
  Loaded loaded;
  loaded.usable = false;
  loaded.error = std::move(error);
  return loaded;
}

}  // namespace

std::string line_message(std::size_t line_number, std::string_view line) {
  return "Na řádku : " + std::to_string(line_number) + " nenavazuje lokátor [" + shown_line(line) +
         "] na lokátor předchozí";
}

std::string summary_message(int faults) {
  return "Celkem chyb : " + std::to_string(faults) + ", tento soubor nelze použít.";
}

std::string format_list(const BorderList& list) {
  std::size_t size = 0;
  for (const std::string& entry : list) size += entry.size() + 2;
  std::string text;
  text.reserve(size);
  for (const std::string& entry : list) {
    text += entry;
    text += "\r\n";
  }
  return text;
}

bool list_fits(const BorderList& list) {
  if (list.size() > kMaxListLines) return false;
  std::size_t size = 0;
  for (const std::string& entry : list) size += entry.size() + 2;
  return size <= kMaxListFileBytes;
}

Status check_list_fits(const BorderList& list, const std::string& listfilename) {
  if (list_fits(list)) return Status::Ok();
  return file_error(FileAction::kCreate, listfilename, EFBIG);
}

Status savedata(const BorderList& list, const std::string& listfilename) {
  if (Status fits = check_list_fits(list, listfilename); !fits.ok()) return fits;
  return write_file_atomically(listfilename, format_list(list));
}

std::string upst(std::string_view s) {
  std::string upper(s);
  upper_case_in_place(upper);
  return upper;
}

Loaded load_list_bytes(std::string_view bytes) {
  if (std::optional<BorderList> lines = split_lines(bytes, kMaxListLines)) {
    Loaded loaded;
    loaded.list = std::move(*lines);
    if (check_lines(loaded) <= kMaxListFileBytes) return loaded;
  }
  return refused(Status::Error(std::strerror(EFBIG)));
}

Loaded loaddata2(const std::string& listfilename, FileSnapshot* loaded) {
  const auto cannot_open = [&](int error) {
    return file_error(FileAction::kOpen, listfilename, error);
  };
  if (link_refused_to_superuser(listfilename)) return refused(cannot_open(EACCES));
  std::string bytes;
  FileIdentity read;
  if (Status status = read_whole_file(listfilename, bytes, kMaxListFileBytes, &read); !status.ok())
    return refused(std::move(status));
  Loaded list = load_list_bytes(bytes);
  if (!list.error.ok()) {
    list.error = cannot_open(EFBIG);
  } else if (loaded != nullptr) {
    *loaded = {read, std::move(bytes)};
  }
  return list;
}

}  // namespace hranovo
