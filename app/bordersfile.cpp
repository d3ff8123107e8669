// SPDX-License-Identifier: GPL-3.0-or-later
#include "bordersfile.h"

#include "platform/childrun.h"
#include "platform/console.h"
#include "platform/fileerror.h"

namespace {

// How long the window waits for hranovo-cli before it gives up on a file that never ends.
constexpr int kCliSeconds = 60;

// hranovo-cli's error without the name of the command, which the user never ran.
std::string without_command(std::string error) {
  while (!error.empty() && (error.back() == '\n' || error.back() == '\r' || error.back() == ' '))
    error.pop_back();
  const std::string prefix = "hranovo-cli borders: ";
  return error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error;
}

}  // namespace

hranovo::Status read_borders_file(const Arguments& arguments, const std::string& cli_folder,
                                  hranovo::Borders& borders) {
  // Each value after "=", so that one beginning with "-" is never taken for an option; every
  // name goes as the bytes it is.
  std::vector<std::string> cli_arguments{"borders", "--boundary=" + *arguments.borders};
  if (arguments.layer) cli_arguments.push_back("--layer=" + *arguments.layer);
  if (arguments.where) cli_arguments.push_back("--where=" + *arguments.where);
  cli_arguments.push_back("-");

  const std::string program = cli_folder + "/hranovo-cli";
  const hranovo::ChildRun cli = hranovo::run_child(program, cli_arguments, kCliSeconds);
  switch (cli.end) {
    case hranovo::ChildRun::End::kNotStarted:
      return hranovo::Status::Error("The file of --borders cannot be read: its reader \"" +
                                    hranovo::path_text(program) +
                                    "\" could not be started: " + cli.error);
    case hranovo::ChildRun::End::kTimedOut:
      return hranovo::Status::Error("\"" + hranovo::path_text(*arguments.borders) +
                                    "\" was not read within " + std::to_string(kCliSeconds) +
                                    " s: it may never end, as a pipe without a writer");
    case hranovo::ChildRun::End::kCrashed:
      return hranovo::Status::Error("The reader of --borders crashed");
    case hranovo::ChildRun::End::kExited:
      break;
  }
  if (cli.exit_code != 0) {
    const std::string said = without_command(cli.err);
    return hranovo::Status::Error(!said.empty() ? said
                                                : "The reader of --borders ended with status " +
                                                      std::to_string(cli.exit_code));
  }
  hranovo::write_standard(hranovo::StandardStream::kError, cli.err);
  if (const hranovo::Status parsed = hranovo::parse_borders(cli.out, borders); !parsed.ok())
    return hranovo::Status::Error("The reader of --borders gave no borders: " + parsed.text());
  return hranovo::Status::Ok();
}
