// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "platform/text.h"
#include "storage/listfile.h"

namespace hranovo::cli {

// Passes FILE to load_list_input, prints the messages it returns on standard output and turns the
// outcome into the exit status. A load error ends with status 2 before a message is printed; after
// that, usable alone chooses between 0 and 1, whether or not there were messages.
int run_check(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("check"),
      QStringLiteral(
          "Loads and checks FILE exactly as the program's start does, and prints each message "
          "that the start would show, one a line, in UTF-8 and in the same order. Prints nothing "
          "when the file is accepted. A line of FILE in a message shows its control characters as "
          "\\xHH and, when it is longer than %1 characters, its start followed by \"…\".\n\n"
          "Exit status: 0 accepted, 1 faults found, 2 the file cannot be read or wrong usage.")
          .arg(kShownLineLength));
  command_line.add_argument(QStringLiteral("FILE"),
                            QStringLiteral("The list file, or - for standard input."));
  if (const auto status = command_line.parse(arguments, 1, 1)) return *status;

  const Loaded loaded = load_list_input(command_line.positional().at(0));
  if (!loaded.error.ok()) return command_line.error(loaded.error.text());
  // A message may quote a line of FILE, so it is escaped before the newline is added; each message
  // then stays on one line.
  for (const std::string& message : loaded.messages) print_output(escape_controls(message) + '\n');
  return loaded.usable ? kExitOk : kExitFaults;
}

}  // namespace hranovo::cli
