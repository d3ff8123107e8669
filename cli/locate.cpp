// SPDX-License-Identifier: GPL-3.0-or-later
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/io.h"
#include "grid/geo.h"
#include "grid/grid.h"
#include "storage/listfile.h"

namespace hranovo::cli {

// Checks locators and prints each one's grid cell and centre, in two passes over the arguments.
// The first pass puts each argument through upst and tests the result, and the second computes and
// prints. Because printing waits until the whole list has passed, a bad last argument leaves no
// lines of the earlier ones behind.
int run_locate(const QStringList& arguments) {
  CommandLine command_line(
      QStringLiteral("locate"),
      QStringLiteral(
          "Prints one line for each LOCATOR: the locator, its column and row as the program "
          "computes them (also outside the map's 144 x 120 cells), and the latitude and "
          "longitude of its cell's centre in degrees with 7 decimals, as every output has them, "
          "separated by tabs:\n"
          "  JN99JM<TAB>82<TAB>60<TAB>49.5208333<TAB>18.7916667\n\n"
          "A locator is six characters: two field letters A to R, two digits and two sub-square "
          "letters A to X. Small letters count as capitals, as in the list file. Anything else "
          "is a usage error, and then nothing is printed.\n\n"
          "Exit status: 0, or 2 on wrong usage."));
  command_line.add_argument(QStringLiteral("LOCATOR..."),
                            QStringLiteral("The locators to find, such as JN99JM."));
  // A status here means that the run is already decided, and it becomes the exit status; an empty
  // one lets the command go on.
  if (const auto status = command_line.parse(arguments, 1, -1)) return *status;

  std::vector<std::string> locators;
  for (const QString& argument : command_line.positional()) {
    // The message below quotes the argument as typed, while the upst form is what is tested,
    // computed with and printed.
    std::string locator = upst(argument.toStdString());
    if (!is_maidenhead_locator(locator))
      return command_line.usage_error(
          QStringLiteral("The argument \"%1\" is not a locator such as JN99JM").arg(argument));
    locators.push_back(std::move(locator));
  }

  for (const std::string& locator : locators) {
    // No bounds test follows, so cells beyond the map are printed too, and a repeated locator gets
    // a line each time.
    const std::int32_t column = fx(locator);
    const std::int32_t row = fy(locator);
    const GeoPoint centre = cell_centre(column, row);
    // Without an L in the markers, QString formats numbers in the C locale, so the decimal mark is
    // a point under any user locale.
    print_output(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                     .arg(QString::fromStdString(locator))
                     .arg(column)
                     .arg(row)
                     .arg(centre.latitude, 0, 'f', 7)
                     .arg(centre.longitude, 0, 'f', 7)
                     .toStdString());
  }
  return kExitOk;
}

}  // namespace hranovo::cli
