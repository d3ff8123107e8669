// SPDX-License-Identifier: GPL-3.0-or-later
#include "borders/borderdata.h"

#include <charconv>
#include <cstdlib>
#include <utility>

#include "borders/embedded.h"

namespace hranovo {

namespace {

// The words of a line, split at single blanks.
std::vector<std::string_view> words_of(std::string_view line) {
  // Two blanks in a row give an empty word: "1  1" becomes three words. An empty line gives one
  // empty word, so callers may read words[0] without a check.
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (true) {
    const std::size_t blank = line.find(' ', start);
    // After the last blank the count is npos less start, still more than what is left, so substr
    // takes the rest of the line.
    words.push_back(line.substr(start, blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

// A decimal number from 0 to max without sign or leading zero.
bool parse_number(std::string_view text, std::int32_t max, std::int32_t& value) {
  // Each number has one spelling: "0" passes but "03" does not. This lets format_borders reproduce
  // a file's numbers exactly.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return false;
  // from_chars alone would take a minus sign and would stop quietly at a letter.
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  // A number too large for 32 bits, such as 99999999999, comes back as an error. One that fits but
  // exceeds max is still stored in value, so callers must go by the result.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value <= max;
}

bool is_code(std::string_view text) {
  return text.size() == 2 && text[0] >= 'A' && text[0] <= 'Z' && text[1] >= 'A' && text[1] <= 'Z';
}

bool is_name(std::string_view text) {
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return false;
  // A byte above 127 is refused whether char is signed, when it is below the blank, or unsigned,
  // when it is above the tilde.
  for (const char c : text)
    if (c < ' ' || c > '~') return false;
  return true;
}

// Reads the bytes once from front to back, so an object serves for one run. next_line moves the
// offset and the line number together, and fault puts that number into its message.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : bytes_(bytes) {}

  Status run(Borders& borders) {
    std::string_view line;
    if (!next_line(line)) return fault("the file is empty");
    if (line != "hranovo-borders 1") return fault("not a borders file of version 1");
    std::size_t points_left = 0;
    while (next_line(line)) {
      // While a ring still lacks points, each line must be a point; even "end" is then a fault.
      if (points_left > 0) {
        if (Status point = add_point(line, borders); !point.ok()) return point;
        --points_left;
        continue;
      }
      if (!line.empty() && line[0] == '#') continue;
      if (line == "end") {
        if (Status last = check_country(borders); !last.ok()) return last;
        if (borders.countries.empty()) return fault("no country before the end");
        // No line is read here, so the number is raised by hand to name the line after the end.
        if (offset_ != bytes_.size()) {
          ++line_number_;
          return fault("text after the end line");
        }
        return Status::Ok();
      }
      const std::vector<std::string_view> words = words_of(line);
      if (words[0] == "country") {
        if (Status last = check_country(borders); !last.ok()) return last;
        if (words.size() < 3 || !is_code(words[1]))
          return fault("a country needs a code and a name");
        // Cut from the line because a name may hold blanks. In "country CZ Czech Republic" the
        // name starts at 7 + 2 + 2 = 11, the 2 at the end being the two blanks.
        const std::string_view name = line.substr(words[0].size() + words[1].size() + 2);
        if (!is_name(name)) return fault("a country's name is printable ASCII between blanks");
        // Refuses a repeated code as well as a descending one.
        if (!borders.countries.empty() && words[1] <= borders.countries.back().code)
          return fault("country codes must ascend");
        borders.countries.push_back({std::string(words[1]), std::string(name), {}});
      } else if (words[0] == "ring") {
        if (borders.countries.empty()) return fault("a ring before any country");
        std::int32_t count = 0;
        if (words.size() != 2 || !parse_number(words[1], 10'000'000, count) || count < 3)
          return fault("a ring needs a count of at least 3 points");
        borders.countries.back().rings.emplace_back();
        points_left = static_cast<std::size_t>(count);
      } else {
        return fault("unknown line");
      }
    }
    if (points_left > 0) return fault("the file ends inside a ring");
    return fault("the file ends before its end line");
  }

 private:
  // The next line without its LF; a last line without LF is an error for the caller.
  bool next_line(std::string_view& line) {
    if (offset_ >= bytes_.size()) {
      // Counted even when nothing is left, so a file that stops early is reported at the line that
      // should have followed.
      ++line_number_;
      return false;
    }
    const std::size_t lf = bytes_.find('\n', offset_);
    ++line_number_;
    if (lf == std::string_view::npos) {
      // The line is still handed out, and add_point and check_country refuse it. An unended line
      // that reaches neither leaves the file without its end line, which is a fault too.
      unended_ = true;
      line = bytes_.substr(offset_);
      offset_ = bytes_.size();
      return true;
    }
    line = bytes_.substr(offset_, lf - offset_);
    offset_ = lf + 1;
    return true;
  }

  Status fault(std::string_view what) const {
    return Status::Error("line " + std::to_string(line_number_) + ": " + std::string(what));
  }

  Status add_point(std::string_view line, Borders& borders) {
    const std::vector<std::string_view> words = words_of(line);
    LatticePoint point;
    if ((words.size() != 2 && words.size() != 3) ||
        !parse_number(words[0], kMapWidthUnits, point.x) ||
        !parse_number(words[1], kMapHeightUnits, point.y))
      return fault("a point is X Y within the map, with \"e\" after them for the map's edge");
    if (words.size() == 3 && words[2] != "e") return fault("a point's mark can only be \"e\"");
    if (unended_) return fault("the line has no line end");
    // run adds a ring before it expects points, so both calls of back() have an element.
    BorderRing& ring = borders.countries.back().rings.back();
    ring.points.push_back(point);
    // Pushed together with the point, so both vectors keep the same length and one index serves
    // for both.
    ring.along_edge.push_back(words.size() == 3);
    return Status::Ok();
  }

  Status check_country(const Borders& borders) const {
    if (unended_) return fault("the line has no line end");
    if (!borders.countries.empty() && borders.countries.back().rings.empty())
      return fault("the country before this line has no ring");
    return Status::Ok();
  }

  std::string_view bytes_;
  std::size_t offset_ = 0;
  std::size_t line_number_ = 0;
  bool unended_ = false;
};

}  // namespace

// The pointer leads into countries and holds only while that vector is unchanged.
const Country* Borders::find(std::string_view code) const {
  for (const Country& country : countries)
    if (country.code == code) return &country;
  return nullptr;
}

Status parse_borders(std::string_view bytes, Borders& borders) {
  borders = Borders{};
  Status status = Parser(bytes).run(borders);
  // run fills borders as it goes, so a fault leaves the countries read until then, which must not
  // reach the caller.
  if (!status.ok()) borders = Borders{};
  return status;
}

std::string format_borders(const Borders& borders) {
  std::string text = "hranovo-borders 1\n";
  for (const Country& country : borders.countries) {
    text += "country " + country.code + " " + country.name + "\n";
    for (const BorderRing& ring : country.rings) {
      text += "ring " + std::to_string(ring.points.size()) + "\n";
      for (std::size_t i = 0; i < ring.points.size(); ++i) {
        text += std::to_string(ring.points[i].x) + " " + std::to_string(ring.points[i].y);
        text += ring.along_edge[i] ? " e\n" : "\n";
      }
    }
  }
  return text + "end\n";
}

const Borders& builtin_borders() {
  // Initialised on the first call, once even when threads race, and the reference stays valid
  // until the program exits.
  static const Borders borders = [] {
    Borders parsed;
    // The file is checked when it is embedded and by the tests; a fault here is a broken build.
    if (!parse_borders(embedded_borders_file(), parsed).ok()) std::abort();
    return parsed;
  }();
  return borders;
}

}  // namespace hranovo
