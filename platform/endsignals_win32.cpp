// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/endsignals.h"

namespace hranovo {

// A log-off or shutdown reaches the windows as messages, which Qt turns into its session's
// commit request; there are no signals to catch.
EndSignalPipe::EndSignalPipe() = default;
EndSignalPipe::~EndSignalPipe() = default;
int EndSignalPipe::take() { return 0; }

}  // namespace hranovo
