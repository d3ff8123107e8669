#pragma once

#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "storage/borderlist.h"

namespace hranovo::cli {

// The name that stands for standard input or standard output in place of a file.
inline const QString kStandardStream = QStringLiteral("-");

// The command line's arguments as text that keeps every byte: UTF-8 is decoded, and each byte that
// is not part of UTF-8 becomes one of the code units U+DC80 to U+DCFF, which local_path turns
// back into the byte. So a file name in any encoding reaches the file system unchanged.
QStringList arguments_of(int argc, char* argv[]);

// The path as the file system takes it: the bytes that arguments_of read.
std::string local_path(const QString& path);

// Reads all bytes of the file at path, or of standard input for "-"; refuses more than max_bytes,
// so that a device or an endless stream cannot exhaust memory.
Status read_input(const QString& path, std::string& bytes, std::size_t max_bytes = SIZE_MAX);

// The border in the list file at path (or standard input for "-"): its lines upper-cased, as
// loaded, whether or not they pass the check.
Status read_border(const QString& path, BorderList& list);

// Replaces the file at path by bytes atomically, or writes them to standard output for "-".
Status write_output(const QString& path, std::string_view bytes);

// Writes list as a list file at path, or to standard output for "-". A file is written under
// the list file's lock, as the window holds it: while a window has it open this fails with
// "Soubor "<path>" už má otevřený jiný Hranovo.". Every command that writes a list file uses
// this.
Status write_list_file(const QString& path, const BorderList& list);

// Bytes for standard output and standard error, as they are.
void print_output(std::string_view bytes);
void print_error(std::string_view bytes);

// Flushes standard output; an error when anything written to it was lost.
Status finish_output();

}  // namespace hranovo::cli
