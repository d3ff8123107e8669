#include "cli/io.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/filekind.h"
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

Status check_output(const Output& output) {
  if (output.path == kStandardStream) {
    if (output.kind == OutputKind::kPicture && standard_output_is_terminal())
      return Status::Error("Standard output is a terminal; a PNG picture is not written to one");
    return Status::Ok();
  }
  const std::string path = local_path(output.path);
  switch (file_kind(path)) {
    case FileKind::kDirectory:
      return Status::Error("Cannot create file \"" + path + "\". It is a folder");
    case FileKind::kRegularFile:
    case FileKind::kDanglingLink:
      if (output.kind == OutputKind::kListFile && !output.force)
        return Status::Error("File \"" + path + "\" exists; --force replaces it");
      return Status::Ok();
    case FileKind::kMissing:
    case FileKind::kOther:
      return Status::Ok();
  }
  return Status::Ok();
}

Status write_output(const Output& output, std::string_view bytes) {
  if (Status checked = check_output(output); !checked.ok()) return checked;
  if (output.path == kStandardStream) {
    print_output(bytes);
    return finish_output();
  }
  const std::string path = local_path(output.path);
  if (file_kind(path) == FileKind::kOther)
    return write_file_directly(path, bytes, output.kind == OutputKind::kPicture);
  return write_file_atomically(path, bytes);
}

std::optional<qsizetype> choose_format(const QList<OutputFormat>& formats, const QString& given,
                                       const QString& out, QString& problem) {
  // The format that out's extension names, -1 for none.
  qsizetype by_name = -1;
  const QString extension = out == kStandardStream ? QString() : QFileInfo(out).suffix().toLower();
  for (qsizetype i = 0; i < formats.size() && !extension.isEmpty(); ++i) {
    if (formats[i].extensions.contains(extension)) by_name = i;
  }
  if (given.isEmpty()) return by_name < 0 ? 0 : by_name;

  for (qsizetype i = 0; i < formats.size(); ++i) {
    if (formats[i].name.compare(given, Qt::CaseInsensitive) != 0) continue;
    if (by_name >= 0 && by_name != i) {
      problem = QStringLiteral("The format %1 contradicts the name \"%2\", which asks for %3")
                    .arg(formats[i].name, out, formats[by_name].name);
      return std::nullopt;
    }
    return i;
  }
  problem = QStringLiteral("Unknown format \"%1\"").arg(given);
  return std::nullopt;
}

void print_output(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stdout); }

void print_error(std::string_view bytes) { std::fwrite(bytes.data(), 1, bytes.size(), stderr); }

Status finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return Status::Error("Cannot write standard output");
  return Status::Ok();
}

}  // namespace hranovo::cli
