// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/signalexit.h"

namespace hranovo {

// Windows has no such signals: Ctrl+C or the console's closing ends a console program through its
// control handler, outright. A temporary file that a save then leaves is removed by the next save
// to the same file, as one of a killed save is.
void exit_on_end_signals() {}

EndSignalsHeldOff::EndSignalsHeldOff() = default;
EndSignalsHeldOff::~EndSignalsHeldOff() = default;

RemovedAtSignalExit::RemovedAtSignalExit(int, const std::string&) {}
RemovedAtSignalExit::RemovedAtSignalExit(const std::string&) {}
RemovedAtSignalExit::~RemovedAtSignalExit() = default;

}  // namespace hranovo
