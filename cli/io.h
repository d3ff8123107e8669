#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/status.h"
#include "storage/borderlist.h"

namespace hranovo::cli {

// The name that stands for standard input or standard output in place of a file.
inline const QString kStandardStream = QStringLiteral("-");

// The path as the file system takes it.
std::string local_path(const QString& path);

// Reads all bytes of the file at path, or of standard input for "-"; refuses more than max_bytes,
// so that a device or an endless stream cannot exhaust memory.
Status read_input(const QString& path, std::string& bytes, std::size_t max_bytes = SIZE_MAX);

// The border in the list file at path (or standard input for "-"): its lines upper-cased, as
// loaded, whether or not they pass the check.
Status read_border(const QString& path, BorderList& list);

// Replaces the file at path by bytes atomically, or writes them to standard output for "-".
Status write_output(const QString& path, std::string_view bytes);

// True iff anything stands at path, a dangling link included.
bool something_at(const std::string& path);

// The map as PNG; empty when the encoder fails.
QByteArray png_of(const Bitmap& map);

// Bytes for standard output and standard error, as they are.
void print_output(std::string_view bytes);
void print_error(std::string_view bytes);

// Flushes standard output; an error when anything written to it was lost.
Status finish_output();

}  // namespace hranovo::cli
