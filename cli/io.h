// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bitmap.h"
#include "platform/status.h"
#include "storage/borderlist.h"
#include "storage/listfile.h"

namespace hranovo::cli {

// The name that stands for standard input or standard output in place of a file.
inline const QString kStandardStream = QStringLiteral("-");

// The command line's arguments as text that keeps every byte: UTF-8 is decoded, and each byte that
// is not part of UTF-8 becomes one of the code units U+DC80 to U+DCFF, which local_path turns
// back into the byte. So a file name in any encoding reaches the file system unchanged.
QStringList arguments_of(int argc, char* argv[]);

// The path as the file system takes it: the bytes that arguments_of read.
std::string local_path(const QString& path);

// Reads all bytes of the file at path, a pipe's to its end, or of standard input for "-"; refuses
// more than max_bytes, reading at most one byte more, so that a device or an endless stream cannot
// exhaust memory.
Status read_input(const QString& path, std::string& bytes, std::size_t max_bytes = SIZE_MAX);

// Loads and checks the list file at path, or standard input for "-", exactly as the program's
// start does (loaddata2).
Loaded load_list_input(const QString& path);

// The border in the list file at path (or standard input for "-"): its lines upper-cased, as
// loaded, whether or not they pass the check; the error when it cannot be loaded.
Status read_border(const QString& path, BorderList& list);

// What a command writes, which decides what becomes of a file that is already at its output.
enum class OutputKind {
  kListFile,  // may hold a user's work: an existing file is replaced only when forced
  kPicture,   // a PNG: replaced, and never written to a terminal
  kData,      // geodata and other text: replaced
};

// Where a command writes, and how.
struct Output {
  QString path;  // "-" for standard output
  OutputKind kind = OutputKind::kData;
  bool force = false;  // --force, for a list file
};

// The one rule for every output, checked before the command does its work and again when it
// writes: a folder is an error, and so is an existing file for a list file without force, a
// terminal for a picture, a file that a window holds as its list file, or a name that Windows
// keeps for a device ("aux.kml", "COM1.v6m"; "NUL" alone is its /dev/null). A device or a pipe
// takes every kind; --force is never needed for one.
Status check_output(const Output& output);

// Writes bytes to output after check_output: to standard output for "-"; to a regular file, or
// a new one, atomically (it holds the old bytes or the new ones, never a part), but never over a
// list file that a window holds ("Soubor "<path>" už má otevřený jiný Hranovo."); into a device or
// a pipe directly.
Status write_output(const Output& output, std::string_view bytes);
Status write_output(const Output& output, const QByteArray& bytes);

// Writes the files of one output, such as a Shapefile's or a map's with its world file, as a set
// (write_files_atomically), after every one of them passed check_output and none is held by a
// window: a failure leaves every old file whole. Then removes the files at stale, side files that
// described the old content. A stream or a device alone is written to as write_output does.
Status write_output_set(const std::vector<std::pair<Output, std::string>>& files,
                        const std::vector<QString>& stale);

// The error "<names> are the same file" when out names the file at in, links followed, so that no
// command writes over its own input; names are the two as the command's help calls them, such as
// "FILE and OUT". So is an existing out that holds exactly in's bytes, which is how one file
// looks through two mounts of its folder. Standard input and output are no file here.
Status check_not_input(const QString& in, const QString& out, std::string_view names);

// One format that a command can write, and the extensions of the output's name that ask for it.
struct OutputFormat {
  QString name;
  QStringList extensions;  // lower case, without the dot
};

// The format for an output named out: the one that given (a --format value, empty when not
// given) names, or else the one that out's extension names, or else, for a name without an
// extension, formats.front(). nullopt with problem set when given names no format or one that
// out's extension contradicts, or when nothing is given and no format claims the extension.
std::optional<qsizetype> choose_format(const QList<OutputFormat>& formats, const QString& given,
                                       const QString& out, QString& problem);

// Writes list as a list file to output, a kListFile, by the rule of write_output. A file is
// written under the list file's lock, as the window holds it: while a window has it open this
// fails with "Soubor "<path>" už má otevřený jiný Hranovo.". Every command that writes a list
// file uses this.
Status write_list_file(const Output& output, const BorderList& list);

// Bytes for standard output and standard error, as they are; UTF-8 text as characters on a
// console (write_standard).
void print_output(std::string_view bytes);
void print_error(std::string_view bytes);

// Flushes standard output; an error when anything written to it was lost.
Status finish_output();

}  // namespace hranovo::cli
