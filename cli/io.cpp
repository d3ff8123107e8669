#include "cli/io.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/messages.h"
#include "storage/listfile.h"
#include "storage/listsession.h"

namespace hranovo::cli {

namespace {

constexpr char16_t kFirstByteUnit = 0xDC00;  // + the byte, which is 0x80 or above

// The length of the UTF-8 sequence at the start of bytes, or 0 when none starts there.
std::size_t utf8_length(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length;
  char32_t code;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(bytes[k]);
    if ((next & 0xC0) != 0x80) return 0;
    code = code << 6 | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF are no UTF-8.
  if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

QString argument_text(std::string_view bytes) {
  QString text;
  while (!bytes.empty()) {
    std::size_t run = 0;
    for (std::size_t length; run < bytes.size() && (length = utf8_length(bytes.substr(run))) > 0;)
      run += length;
    text += QString::fromUtf8(bytes.data(), static_cast<qsizetype>(run));
    bytes.remove_prefix(run);
    if (!bytes.empty()) {
      text += QChar(static_cast<char16_t>(kFirstByteUnit + static_cast<unsigned char>(bytes[0])));
      bytes.remove_prefix(1);
    }
  }
  return text;
}

}  // namespace

QStringList arguments_of(int argc, char* argv[]) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << argument_text(argv[i]);
  return arguments;
}

std::string local_path(const QString& path) {
  std::string bytes;
  qsizetype done = 0;
  const auto flush = [&](qsizetype end) {
    bytes += path.mid(done, end - done).toStdString();
    done = end;
  };
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t unit = path[i].unicode();
    const bool after_high = i > 0 && path[i - 1].isHighSurrogate();
    if (unit >= kFirstByteUnit + 0x80 && unit <= kFirstByteUnit + 0xFF && !after_high) {
      flush(i);
      bytes += static_cast<char>(unit - kFirstByteUnit);
      done = i + 1;
    }
  }
  flush(path.size());
  return bytes;
}

Status read_input(const QString& path, std::string& bytes, std::size_t max_bytes) {
  if (path != kStandardStream) return read_whole_file(local_path(path), bytes, max_bytes);
  bytes.clear();
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
    if (got > max_bytes - bytes.size()) {
      bytes.clear();
      return Status::Error("Cannot read standard input. File too large");
    }
    bytes.append(buffer, got);
  }
  if (std::ferror(stdin)) {
    bytes.clear();
    return Status::Error("Cannot read standard input");
  }
  return Status::Ok();
}

Status read_border(const QString& path, BorderList& list) {
  std::string bytes;
  if (Status read = read_input(path, bytes, kMaxListFileBytes); !read.ok()) return read;
  CollectingSink ignored;  // the check's verdict does not matter here
  load_list_bytes(list, bytes, ignored);
  return Status::Ok();
}

Status write_output(const QString& path, std::string_view bytes) {
  if (path != kStandardStream) return write_file_atomically(local_path(path), bytes);
  print_output(bytes);
  return finish_output();
}

Status write_list_file(const QString& path, const BorderList& list) {
  if (path == kStandardStream) return write_output(path, format_list(list));
  return save_list_locked(list, local_path(path));
}

void print_output(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void print_error(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }

Status finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return Status::Error("Cannot write standard output");
  return Status::Ok();
}

}  // namespace hranovo::cli
