// SPDX-License-Identifier: GPL-3.0-or-later
#include "displaycheck.h"

// A Windows session always has its desktop, and no variable names it: the window opens there.
bool require_display(const char*) { return true; }

DisplayOpenGuard::DisplayOpenGuard(const char*) {}

DisplayOpenGuard::~DisplayOpenGuard() = default;
