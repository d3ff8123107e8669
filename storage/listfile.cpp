#include "storage/listfile.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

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

// The checks of a list file's lines in file order: the first line as read against the start
// locator, then every line, upper-cased, against the line before it. Each fault is reported as it
// is found; a line that does not touch is still the one the next line must touch.
class ChainCheck {
 public:
  explicit ChainCheck(MessageSink& sink) : sink_(sink) {}

  // The first line, before upper-casing: it must lie where the start locator lies. A fault here
  // is counted and also makes line 1 a fault.
  void first_line(std::string_view read) {
    if (fx(read) != column_ || fy(read) != row_) {
      sink_.ShowMessage(kFirstLineMessage);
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
    sink_.ShowMessage(kFirstLineMessage);
    ++faults_;
  }

  // The summary and the request to end, when any fault was found.
  void finish() {
    if (faults_ == 0) return;
    sink_.ShowMessage(summary_message(faults_));
    sink_.RequestEnd();
  }

 private:
  // Rare, and kept out of the loops that call line().
  [[gnu::cold]] void report(std::size_t line_number, std::string_view line) {
    sink_.ShowMessage(line_message(line_number, line));
    ++faults_;
    fault_ = false;
  }

  MessageSink& sink_;
  std::int32_t column_ = fx(kStartLocator);  // of the line before, at first the start locator
  std::int32_t row_ = fy(kStartLocator);
  int faults_ = 0;
  bool fault_ = false;  // set by the first-line check or by a line that does not touch
};

// upst without a copy; a byte is written only when it changes, so an upper-case list is only read.
void upper_case_in_place(std::string& s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

// The usual line of a list file, as savedata writes every entry: six characters, then CR LF. A
// file of a long border is almost nothing else, so such a line is tested and upper-cased as one
// 8-byte word, and its entry is built with a length known here, without a loop over its bytes.
// Every other line takes the general way (line_at, upper_case_in_place), which gives the same.
constexpr std::size_t kUsualLineBytes = 8;
constexpr std::size_t kUsualLineLength = 6;

constexpr std::uint64_t kEveryByte = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

// The 8 bytes at p as one word, byte i in bits 8i to 8i + 7 on any machine.
std::uint64_t word_at(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Writes word to the 8 bytes at p, in word_at's order.
void put_word(char* p, std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(p, &word, sizeof word);
}

// True iff some byte of word is below n (the classic test; exact for the word as a whole).
// REQUIRES: n <= 0x80
constexpr bool has_byte_below(std::uint64_t word, unsigned char n) {
  return ((word - kEveryByte * n) & ~word & kHighBits) != 0;
}

// True iff some byte of word is n or above.
// REQUIRES: n <= 0x80
constexpr bool has_byte_from(std::uint64_t word, unsigned char n) {
  // The high bit of each byte: its low 7 bits are at least n, or it is set already.
  return ((((word & ~kHighBits) + kEveryByte * (0x80 - n)) | word) & kHighBits) != 0;
}

// True iff word is six bytes from the blank up (so no CR, LF or NUL), then CR, then LF. A line
// with a control character in it is not usual and takes the general way.
constexpr bool is_usual_line(std::uint64_t word) {
  constexpr std::uint64_t kLineEndPlaces = std::uint64_t{0xFFFF} << 48;
  constexpr std::uint64_t kCrLf = std::uint64_t{'\r'} << 48 | std::uint64_t{'\n'} << 56;
  // The line end's places filled with high bytes, so that only the six characters are tested.
  return (word & kLineEndPlaces) == kCrLf && !has_byte_below(word | kLineEndPlaces, ' ');
}

// upper_case_in_place on the bytes of a word: the bytes from a to z lose 32, all others stay.
constexpr std::uint64_t upper_case_word(std::uint64_t word) {
  // Capitals and digits, all below a, are the usual case: nothing to change.
  if (!has_byte_from(word, 'a')) return word;
  const std::uint64_t low7 = word & ~kHighBits;
  // The high bit of each byte: its low 7 bits are at least 'a', and more than 'z'.
  const std::uint64_t from_a = low7 + kEveryByte * (0x80 - 'a');
  const std::uint64_t past_z = low7 + kEveryByte * (0x80 - 'z' - 1);
  const std::uint64_t lower = from_a & ~past_z & ~word & kHighBits;
  return word ^ (lower >> 2);  // 0x80 >> 2 is 32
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

bool list_fits(const BorderList& list) {
  if (list.size() > kMaxListLines) return false;
  std::size_t size = 0;
  for (const std::string& entry : list) size += entry.size() + 2;
  return size <= kMaxListFileBytes;
}

bool loaded_list_fits(const BorderList& list, std::string_view bytes) {
  if (list.size() > kMaxListLines) return false;
  // Saved, every line's end becomes CR LF, at most one byte more than in the text but for the
  // last line's, which may be missing.
  if (text_before_nul(bytes).size() + list.size() + 1 <= kMaxListFileBytes) return true;
  return list_fits(list);
}

Status check_list_fits(const BorderList& list, const std::string& listfilename) {
  if (list_fits(list)) return Status::Ok();
  return Status::Error("Cannot create file \"" + path_text(listfilename) + "\". " +
                       std::strerror(EFBIG));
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

void load_list_bytes(BorderList& list, std::string_view bytes, MessageSink& sink) {
  list.clear();
  // Room for every line. A file that begins with a usual line is taken for one that savedata
  // wrote, of eight bytes a line, which spares a pass over it; any other file is counted. Should a
  // line that is not usual come later, the lines from there on are counted, so that the list grows
  // at most once.
  const bool looks_usual = bytes.size() >= kUsualLineBytes && is_usual_line(word_at(bytes.data()));
  list.reserve(looks_usual ? bytes.size() / kUsualLineBytes + 1
                           : count_lines(text_before_nul(bytes)));
  bool counted = !looks_usual;
  ChainCheck check(sink);

  // One pass: each line is checked as it is taken into the list, while it is still in the cache.
  for (std::size_t start = 0; text_goes_on(bytes, start);) {
    if (!list.empty() && !counted) {
      list.reserve(list.size() + count_lines(text_before_nul(bytes.substr(start))));
      counted = true;
    }
    // A line of any form, by the general rules; the first line always comes this way.
    const TextLine read = line_at(bytes, start);
    if (list.empty()) check.first_line(read.bytes);
    std::string& line = list.emplace_back(read.bytes);
    upper_case_in_place(line);
    check.line(list.size(), line);
    start = read.next;

    // The usual lines that follow it. None holds a NUL byte, so none goes past the text's end.
    while (bytes.size() - start >= kUsualLineBytes) {
      const std::uint64_t word = word_at(bytes.data() + start);
      if (!is_usual_line(word)) break;
      char usual[kUsualLineBytes];
      put_word(usual, upper_case_word(word));
      check.line(list.size() + 1, std::string_view(usual, kUsualLineLength));
      list.emplace_back(usual, kUsualLineLength);
      start += kUsualLineBytes;
    }
  }

  if (list.empty()) {
    // Nothing to check against: the file cannot be used, and the list keeps its start.
    list.assign(1, std::string(kStartLocator));
    check.no_lines();
  }
  check.finish();
}

Status loaddata2(BorderList& list, const std::string& listfilename, MessageSink& sink,
                 FileIdentity* loaded) {
  list.clear();
  const auto refuse = [&](Status status) {
    list.assign(1, std::string(kStartLocator));
    sink.RequestEnd();
    return status;
  };
  const auto cannot_open = [&](int error) {
    return Status::Error("Cannot open file \"" + path_text(listfilename) + "\". " +
                         std::strerror(error));
  };
  if (link_refused_to_superuser(listfilename)) return refuse(cannot_open(EACCES));
  std::string bytes;
  if (Status status = read_whole_file(listfilename, bytes, kMaxListFileBytes, loaded); !status.ok())
    return refuse(status);
  // The checks' messages are told only for a list that is not refused as a whole.
  CollectingSink checked;
  load_list_bytes(list, bytes, checked);
  if (!loaded_list_fits(list, bytes)) return refuse(cannot_open(EFBIG));
  for (const std::string& message : checked.messages) sink.ShowMessage(message);
  if (checked.end_requested) sink.RequestEnd();
  return Status::Ok();
}

}  // namespace hranovo
