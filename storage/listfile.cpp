#include "storage/listfile.h"

#include "grid/grid.h"
#include "platform/files.h"
#include "platform/text.h"

namespace hranovo {

namespace {

constexpr std::string_view kFirstLineMessage = "Soubor MUSÍ začínat lokátorem JN99JM";

std::string line_message(std::size_t line_number, std::string_view line) {
  return "Na řádku : " + std::to_string(line_number) + " nenavazuje lokátor [" +
         cp1250_to_utf8(line) + "] na lokátor předchozí";
}

std::string summary_message(int faults) {
  return "Celkem chyb : " + std::to_string(faults) + ", tento soubor nelze použít.";
}

// upst without a copy; a byte is written only when it changes, so an upper-case list is only read.
void upper_case_in_place(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

}  // namespace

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

Status savedata(const BorderList& list, const std::string& listfilename) {
  return write_file_atomically(listfilename, format_list(list));
}

std::string upst(std::string_view s) {
  std::string upper(s);
  upper_case_in_place(upper);
  return upper;
}

void load_list_bytes(BorderList& list, std::string_view bytes, MessageSink& sink) {
  const std::string_view text = text_before_nul(bytes);
  list.clear();
  list.reserve(count_lines(text));

  std::int32_t previous_column = fx(kStartLocator);
  std::int32_t previous_row = fy(kStartLocator);
  int faults = 0;
  bool fault = false;

  // One pass: each line is checked as it is taken into the list, while it is still in the cache.
  for_each_line(text, [&](std::string_view read) {
    // The first line is compared as read, before upper-casing.
    if (list.empty() && (fx(read) != previous_column || fy(read) != previous_row)) {
      sink.ShowMessage(kFirstLineMessage);
      ++faults;
      fault = true;
    }
    std::string& line = list.emplace_back(read);
    upper_case_in_place(line);
    const std::int32_t column = fx(line);
    const std::int32_t row = fy(line);
    if (!touches(column, row, previous_column, previous_row)) fault = true;
    if (fault) {
      sink.ShowMessage(line_message(list.size(), line));
      ++faults;
      fault = false;
    }
    previous_column = column;
    previous_row = row;
  });

  if (list.empty()) {
    // Nothing to check against: the file cannot be used, and the list keeps its start.
    list.assign(1, std::string(kStartLocator));
    sink.ShowMessage(kFirstLineMessage);
    ++faults;
  }
  if (faults > 0) {
    sink.ShowMessage(summary_message(faults));
    sink.RequestEnd();
  }
}

Status loaddata2(BorderList& list, const std::string& listfilename, MessageSink& sink) {
  list.clear();
  std::string bytes;
  if (Status status = read_whole_file(listfilename, bytes, kMaxListFileBytes); !status.ok()) {
    list.assign(1, std::string(kStartLocator));
    sink.RequestEnd();
    return status;
  }
  load_list_bytes(list, bytes, sink);
  return Status::Ok();
}

}  // namespace hranovo
