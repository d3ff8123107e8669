// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/io.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "platform/console.h"
#include "platform/fileerror.h"
#include "platform/filekind.h"
#include "platform/filelock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "storage/listfile.h"
#include "storage/listsession.h"

namespace hranovo::cli {

namespace {

// Turns command-line text into paths and moves bytes between the commands and files, standard
// streams and devices. Arguments come in through arguments_of, and local_path undoes its byte
// escapes before a path reaches the file system. Output passes check_output first, which refuses
// without writing; the write functions call it again, since a command may have worked for a while
// in between. Regular files are then written under a lock, while streams and devices skip the
// locking and take their bytes directly.
constexpr char16_t kFirstByteUnit = 0xDC00;  // + the byte, which is 0x80 or above

// Alternates between the longest run of whole UTF-8 sequences, decoded in one go, and a single
// byte that starts none. The bytes 61 E9 62 give "a", U+DCE9, "b". Each round consumes at least
// one byte, so the loop ends.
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
  // argv[0] is kept, so the indexes match argv's.
  for (int i = 0; i < argc; ++i) arguments << argument_text(argv[i]);
  return arguments;
}

std::string local_path(const QString& path) {
  std::string bytes;
  qsizetype done = 0;
  // Converts the pending text from done up to end as one piece, so that a surrogate pair in it is
  // encoded as one character.
  const auto flush = [&](qsizetype end) {
    bytes += path.mid(done, end - done).toStdString();
    done = end;
  };
  for (qsizetype i = 0; i < path.size(); ++i) {
    const char16_t unit = path[i].unicode();
    const bool after_high = i > 0 && path[i - 1].isHighSurrogate();
    // A low surrogate in this range is also the second half of some real characters: U+1F480 is
    // D83D DC80. Only one without a high surrogate before it stands for a byte; without that test
    // such a character would be torn apart.
    if (unit >= kFirstByteUnit + 0x80 && unit <= kFirstByteUnit + 0xFF && !after_high) {
      flush(i);
      bytes += static_cast<char>(unit - kFirstByteUnit);
      // Skips the escape itself, which the next flush would otherwise encode as text.
      done = i + 1;
    }
  }
  flush(path.size());
  return bytes;
}

Status read_input(const QString& path, std::string& bytes, std::size_t max_bytes) {
  if (path == kStandardStream) return read_standard_input(bytes, max_bytes);
  return read_named_input(local_path(path), bytes, max_bytes);
}

Loaded load_list_input(const QString& path) {
  // A stream is read here, to its end: the start never waits for a pipe, so loaddata2 does not.
  if (path != kStandardStream && file_kind(local_path(path)) != FileKind::kOther)
    return loaddata2(local_path(path));
  std::string bytes;
  // A failed read is returned as an unusable Loaded, so callers have one error to look at.
  if (Status read = read_input(path, bytes, kMaxListFileBytes); !read.ok()) {
    Loaded unread;
    unread.usable = false;
    unread.error = std::move(read);
    return unread;
  }
  Loaded loaded = load_list_bytes(bytes);
  if (!loaded.error.ok())
    loaded.error = path == kStandardStream
                       ? Status::Error("Cannot read standard input. File too large")
                       : file_error(FileAction::kOpen, local_path(path), EFBIG);
  return loaded;
}

Status read_border(const QString& path, BorderList& list) {
  // The check's verdict does not matter here, only the lines, upper-cased.
  Loaded loaded = load_list_input(path);
  // On failure list keeps what it held before.
  if (loaded.error.ok()) list = std::move(loaded.list);
  return loaded.error;
}

Status check_output(const Output& output) {
  if (output.path == kStandardStream) {
    if (output.kind == OutputKind::kPicture && standard_output_is_terminal())
      return Status::Error("Standard output is a terminal; a PNG picture is not written to one");
    return Status::Ok();
  }
  const std::string path = local_path(output.path);
  // "NUL" alone is Windows' /dev/null.
  if (const std::string device = reserved_device_name(path);
      !device.empty() && (device != "NUL" || path.size() != 3))
    return file_error(FileAction::kCreate, path,
                      device + " is the name of a device on Windows, not of a file");
  // The cases that break go on to the lock check below; a device or a pipe returns early, as there
  // is no list file in it to lock.
  switch (file_kind(path)) {
    case FileKind::kDirectory:
      return file_error(FileAction::kCreate, path, "It is a folder");
    case FileKind::kRegularFile:
    case FileKind::kDanglingLink:
      if (output.kind == OutputKind::kListFile && !output.force)
        return Status::Error("File \"" + path_text(path) + "\" exists; --force replaces it");
      break;
    case FileKind::kMissing:
      break;
    case FileKind::kOther:
      return Status::Ok();
  }
  // Before any output is written, so that a command refused here has changed nothing.
  FileLock window;
  // The lock is only tried here, in a local variable; write_output takes its own for the write.
  return lock_against_windows(window, path);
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
  // Declared in the scope of the write, so that the lock object lives until write_file_atomically
  // has returned.
  FileLock window;
  if (Status locked = lock_against_windows(window, path); !locked.ok()) return locked;
  return write_file_atomically(path, bytes);
}

Status write_output(const Output& output, const QByteArray& bytes) {
  return write_output(output,
                      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

Status write_output_set(const std::vector<std::pair<Output, std::string>>& files,
                        const std::vector<QString>& stale) {
  // All outputs are checked before the first is locked or written, so one refused file stops the
  // whole set.
  for (const auto& [output, bytes] : files)
    if (Status checked = check_output(output); !checked.ok()) return checked;
  // A stream or a device takes its bytes as they come: no set to replace whole.
  if (files.size() == 1 && (files.front().first.path == kStandardStream ||
                            file_kind(local_path(files.front().first.path)) == FileKind::kOther))
    return write_output(files.front().first, files.front().second);
  // One lock object for each file, at the same index, all kept until the set is written.
  std::vector<FileLock> windows(files.size());
  std::vector<NewContent> contents;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::string path = local_path(files[i].first.path);
    if (Status locked = lock_against_windows(windows[i], path); !locked.ok()) return locked;
    contents.push_back({path, files[i].second});
  }
  std::vector<std::string> stale_paths;
  for (const QString& path : stale) stale_paths.push_back(local_path(path));
  return write_files_atomically(contents, stale_paths);
}

// Goes from the cheap test to the costly one: identity, then kind and size, and the contents only
// when the sizes agree.
Status check_not_input(const QString& in, const QString& out, std::string_view names) {
  if (in == kStandardStream || out == kStandardStream) return Status::Ok();
  const std::string in_path = local_path(in), out_path = local_path(out);
  if (same_file(in_path, out_path)) return Status::Error(std::string(names) + " are the same file");
  // Through two mounts of one folder (a share mounted twice) one file has two identities; a file
  // at out with exactly in's bytes is taken for in, as no output is meant to be a copy of it.
  if (file_kind(in_path) != FileKind::kRegularFile || file_kind(out_path) != FileKind::kRegularFile)
    return Status::Ok();
  const FileIdentity in_file = identity_of(in_path), out_file = identity_of(out_path);
  // Empty files all hold the same bytes, so equality would prove nothing about them.
  if (in_file.size == 0 || in_file.size != out_file.size) return Status::Ok();
  std::string in_bytes, out_bytes;
  const std::size_t size = static_cast<std::size_t>(in_file.size);
  // A file that cannot be read within the size just seen counts as different, and the command goes
  // on.
  if (!read_whole_file(in_path, in_bytes, size).ok() ||
      !read_whole_file(out_path, out_bytes, size).ok() || in_bytes != out_bytes)
    return Status::Ok();
  return Status::Error(std::string(names) +
                       " hold the same bytes: the same file, seen through another mount?");
}

std::optional<qsizetype> choose_format(const QList<OutputFormat>& formats, const QString& given,
                                       const QString& out, QString& problem) {
  // The format that out's extension names, -1 for none.
  qsizetype by_name = -1;
  // Lower-cased to match the formats' extensions. Only the part after the last dot counts:
  // "map.v2.KML" gives "kml".
  const QString extension = out == kStandardStream ? QString() : QFileInfo(out).suffix().toLower();
  // The loop does not stop at a match, so the last format that claims an extension wins.
  for (qsizetype i = 0; i < formats.size() && !extension.isEmpty(); ++i) {
    if (formats[i].extensions.contains(extension)) by_name = i;
  }
  if (given.isEmpty()) {
    // Without a given format, "out" yields index 0, which needs a non-empty formats, and a known
    // extension yields its own index. An extension that no format claims falls through to the
    // error.
    if (by_name >= 0 || extension.isEmpty()) return by_name < 0 ? 0 : by_name;
    problem = QStringLiteral("No format is known for the extension of \"%1\": --format names one")
                  .arg(out);
    return std::nullopt;
  }

  for (qsizetype i = 0; i < formats.size(); ++i) {
    if (formats[i].name.compare(given, Qt::CaseInsensitive) != 0) continue;
    // Only an extension that belongs to another format contradicts: "kml" with "out.geojson" is
    // refused where geojson is a format, while an unclaimed extension leaves by_name at -1 and the
    // given format stands.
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

Status write_list_file(const Output& output, const BorderList& list) {
  // A device or a pipe holds no list file to lock, and no lock file is made beside it.
  if (output.path == kStandardStream || file_kind(local_path(output.path)) == FileKind::kOther)
    return write_output(output, format_list(list));
  // The rule about --force is applied here, as save_list_locked is not told of output.force.
  if (Status checked = check_output(output); !checked.ok()) return checked;
  return save_list_locked(list, local_path(output.path));
}

void print_output(std::string_view bytes) { write_standard(StandardStream::kOutput, bytes); }

void print_error(std::string_view bytes) { write_standard(StandardStream::kError, bytes); }

Status finish_output() {
  // Output is buffered, so a full disk may show only at the flush; ferror also reports a write
  // that failed earlier, as the stream keeps its error flag.
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return Status::Error("Cannot write standard output");
  return Status::Ok();
}

}  // namespace hranovo::cli
