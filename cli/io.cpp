#include "cli/io.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "storage/listfile.h"
#include "storage/listsession.h"

namespace hranovo::cli {

namespace {

constexpr char16_t kFirstByteUnit = 0xDC00;  // + the byte, which is 0x80 or above

QString argument_text(std::string_view bytes) {
  QString text;
  while (!bytes.empty()) {
    std::size_t run = 0;
    for (std::size_t length;
         run < bytes.size() && (length = utf8_sequence_length(bytes.substr(run))) > 0;)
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
