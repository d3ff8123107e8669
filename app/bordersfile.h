// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "arguments.h"
#include "borders/borderdata.h"
#include "platform/status.h"

// The borders of the file that --borders names (the polygons of --layer, chosen by --where),
// read by "hranovo-cli borders" in cli_folder: GDAL reads GIS files for the command-line tool
// only, so the window runs it and parses the borders file it writes. The program is found and the
// names are passed as the bytes they are, never recoded. What hranovo-cli says on
// standard error besides (a file without a CRS) goes to this program's standard error. The error
// is hranovo-cli's own text when it fails, without the command's name, or says why it could not
// be run, or that it did not end within 60 s (a file that never ends, such as a FIFO without a
// writer).
// REQUIRES: arguments.borders is set
hranovo::Status read_borders_file(const Arguments& arguments, const std::string& cli_folder,
                                  hranovo::Borders& borders);
