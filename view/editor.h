// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "borders/layer.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/messages.h"
#include "platform/status.h"
#include "storage/borderlist.h"
#include "storage/listsession.h"

namespace hranovo {

// The window an Editor works in: the main window in the program, a recorder in the tests.
class EditorWindow {
 public:
  virtual ~EditorWindow() = default;

  // Puts the window at the screen's top-left corner and sizes it and its map image for
  // cellsize: the image 144 * cellsize + 1 by 120 * cellsize + 1 pixels.
  virtual void place(int cellsize) = 0;
  // Shows the finished map. mapbmp is drawn on again after this returns; what is shown must not
  // change with it.
  virtual void show_map(const Bitmap& mapbmp) = 0;
  // Shows the status line (UTF-8) in place of what the banner showed.
  virtual void show_status(std::string_view line) = 0;
};

// The program's whole state and its editing rules, without the window: the grid, the border,
// the cell size, the map bitmap, the pointer cell and the two files beside the executable.
// start_up builds it; afterwards pointer moves name the cell under the pointer in the status
// line, and clicks edit the border, redraw the map and save at every fifth length.
//
// The editor holds the list file for its whole run (see ListFileSession): another Hranovo on the
// same file is refused at its start, and a list file that another program changed meanwhile is
// not overwritten; the border then goes to a copy beside it.
//
// How the program ends, and which ends write the list file:
// - Another Hranovo holds the list file: start-up shows the error at once and the program ends
//   with status 1, having read and written nothing.
// - The user closes the window: the list file is written (save). When the border went to a
//   conflict copy instead, the box says where and the window closes. When the save fails the
//   error is shown and then the question whether to close anyway and lose the changes (default:
//   no); the window stays open unless the user gives the changes up, and every further close
//   writes again.
// - The session ends (log-off, shutdown): written as on a close; a failure can only be told on
//   the terminal, since no one may be there to read a box, and the border goes to a rescue copy
//   in the state folder instead (save_rescue_copy), whose path is told there too.
// - A signal to end (SIGTERM, SIGHUP, SIGINT): written as on the end of the session, and the
//   program ends with status 1 when the save failed, 0 when the border was saved (into a
//   conflict copy too). A signal while start-up shows a box dismisses its boxes, and the end
//   comes once start-up is over.
// Every end that runs code removes the lock file (see FileLock).
// - The list file was found faulty at start-up: its faults are shown, start-up asks to end, the
//   window shows for a moment and the program ends. Nothing writes the list file in that run,
//   so the next start reports the same faults.
// - The list file could not be read at start-up: its error is shown and start-up asks to end,
//   likewise without writing, so that the unread file is never overwritten.
// In between, changes exist only in memory: an end without any of these (a kill, a crash, the
// power) loses what changed since the last save.
class Editor {
 public:
  // window and messages must outlive the editor. Messages of start-up go to messages, and so
  // does the request to end that a faulty or unreadable list file makes.
  Editor(EditorWindow& window, MessageSink& messages);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // The start-up sequence, in this order: the border holds the start locator alone; cellsize
  // from the screen; the window placed and sized for it; the grid built; mapbmp created black;
  // the two file paths in directory (the executable's, as bytes); the lock on the list file; the
  // border list filled from the files there; the first drawing. An error ends it at its step and
  // is returned; what was built so far stays, and an error while the border list is filled
  // leaves the map undrawn. When the lock is held elsewhere start_refused() is true afterwards.
  Status start_up(int screen_width, int screen_height, const std::string& directory);

  // The pointer at (x, y) relative to the map's top-left corner: notes its cell in curx, cury
  // and shows the status line.
  // REQUIRES: start_up has run (it sets cellsize before any step that can fail).
  void pointer_moved(int x, int y);
  // A click on the map, acting on the pointer cell: takes back or appends a cell, redraws, and
  // saves when the length is a multiple of 5 (even when the click changed nothing). Returns the
  // save's outcome.
  // REQUIRES: start_up has run.
  SaveOutcome clicked();

  // Paints the whole map into mapbmp and shows it, with the real borders over it while they are
  // shown.
  // REQUIRES: start_up has created mapbmp.
  void vykresli();
  // Shows the real country borders over the map, or no longer; they start hidden. The map is
  // shown again at once, as drawn last, once there is one; the borders go over a copy of it,
  // never into mapbmp.
  void toggle_borders();
  bool borders_shown() const { return borders_shown_; }
  // True iff the cell at (column, row) touches the last entry of borderlist.
  bool testik(std::int32_t column, std::int32_t row) const;
  // Writes borderlist to the list file (or to the copy after a conflict), whatever start-up
  // found.
  SaveOutcome savedata();
  // Loads and checks the list file on its own; start-up does it as part of filling the list.
  Status loaddata2();

  // Writes the list file unless start-up has asked to end: the list file was faulty or unreadable
  // then and stays as it is. Every save after start-up goes through it: the clicks at every fifth
  // length and each of the ends above.
  SaveOutcome save();
  // Writes borderlist to a new rescue copy in the state folder; sets path to it.
  Status save_rescue_copy(std::string& path) const;
  // What to tell once when the run goes on without the lock it should hold (see
  // ListFileSession::lock_warning); start-up shows it as a message. Empty otherwise.
  const std::string& lock_warning() const;
  // True once start-up has asked the application to end.
  bool end_requested() const { return end_requested_; }
  // True when another Hranovo held the list file at start-up: nothing was read or written, and
  // nothing will be.
  bool start_refused() const { return start_refused_; }

  // The state, built by start_up and kept for the whole run.
  std::unique_ptr<Grid> cells;
  BorderList borderlist;
  std::string listfilename;
  std::string gridfilename;
  int cellsize = 0;
  std::optional<Bitmap> mapbmp;
  std::int32_t curx = 0;  // the pointer cell; 0, 0 until the first pointer move
  std::int32_t cury = 0;

 private:
  // Forwards to messages_ and notes the request to end.
  class NotingSink;

  // Shows mapbmp, or the copy with the borders over it while they are shown.
  void show_map();

  EditorWindow& window_;
  MessageSink& messages_;
  std::optional<ListFileSession> listfile_;  // from start-up on
  bool end_requested_ = false;
  bool start_refused_ = false;
  bool map_drawn_ = false;
  bool borders_shown_ = false;
  MapWithBorders map_with_borders_;
};

// The cell size for a screen of width by height pixels: the largest at which the window, the
// map's 144 by 120 cells plus 20 by 70 pixels of frame, title bar and banner, fits on it. At
// least 1, also on a screen too small for the map, which then is larger than the screen.
int cellsize_for_screen(int screen_width, int screen_height);

}  // namespace hranovo
