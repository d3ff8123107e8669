// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Gives the banner and the map what a screen reader asks of them: the banner is a status bar
// whose text is its value (and its text, to read by character or word), and whose changes are
// told to the screen reader; the map is a picture that takes the focus. Their names and
// descriptions are the widgets' own. Call once, before the window is made.
void install_accessibility();
