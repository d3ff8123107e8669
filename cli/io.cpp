#include "cli/io.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <filesystem>

#include "platform/files.h"
#include "platform/messages.h"
#include "storage/listfile.h"

namespace hranovo::cli {

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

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

bool something_at(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

QByteArray png_of(const Bitmap& map) {
  // Bitmap pixels are 0xFFRRGGBB words without row padding, the layout of Format_RGB32.
  const QImage image(reinterpret_cast<const uchar*>(map.data()), map.width(), map.height(),
                     static_cast<qsizetype>(map.width()) * 4, QImage::Format_RGB32);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) png.clear();
  return png;
}

void print_output(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void print_error(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }

Status finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return Status::Error("Cannot write standard output");
  return Status::Ok();
}

}  // namespace hranovo::cli
