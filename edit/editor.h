// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "borders/layer.h"
#include "edit/history.h"
#include "grid/grid.h"
#include "platform/bitmap.h"
#include "platform/status.h"
#include "storage/borderlist.h"
#include "storage/listfile.h"
#include "storage/listsession.h"
#include "view/keys.h"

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
  // Shows one message (UTF-8) and returns once the user has dismissed it.
  virtual void show_message(std::string_view text) = 0;
  // Asks the application to end. Only queues the request: returns at once, and the caller
  // carries on to its normal end.
  virtual void request_end() = 0;
  // Asks a question (UTF-8) that the user answers yes or no, no by default; true for yes.
  virtual bool ask(std::string_view question) = 0;
};

// The program's whole state and its editing rules, without the window: the grid, the border,
// the cell size, the map bitmap, the pointer cell and the two files beside the executable.
// start_up builds it; afterwards pointer moves name the cell under the pointer in the status
// line, and clicks edit the border, redraw the map and save at every fifth length.
//
// The editor holds the list file for its whole run (see ListFileSession): another Hranovo on the
// same file is refused at its start, and a list file that another program changed meanwhile is
// not overwritten; the border then goes to a copy beside it.
class Editor {
 public:
  // window must outlive the editor.
  explicit Editor(EditorWindow& window);
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // The start-up sequence, in this order: the border holds the start locator alone; cellsize
  // from the screen; the window placed and sized for it; the grid built; mapbmp created black;
  // the two file paths in directory (the executable's, as bytes); the lock on the list file; the
  // border list filled from the files there; the first drawing. An error ends it at its step and
  // is returned; what was built so far stays, and an error while the border list is filled
  // leaves the map undrawn. When the lock is held elsewhere start_refused() is true afterwards;
  // when the lock file names a holder on a machine that cannot be asked, the window asks whether
  // to open the file anyway, and a no refuses the start with no error of its own.
  Status start_up(int screen_width, int screen_height, const std::string& directory);

  // The pointer at (x, y) relative to the map's top-left corner: notes its cell in curx, cury
  // and shows the status line.
  // REQUIRES: start_up has run (it sets cellsize before any step that can fail).
  void pointer_moved(int x, int y);
  // A click on the map, acting on the pointer cell. A plain click takes back or appends a cell,
  // redraws, and saves when the length is a multiple of 5 (even when the click changed nothing).
  // A cut-back or a stretch that changes the border is a change (see undo); one that does not
  // does nothing. Returns the save's outcome.
  // REQUIRES: start_up has run.
  SaveOutcome clicked(ClickKind kind = ClickKind::kPlain);
  // Undoes the border's last change, back to the border as start-up left it; redo makes the last
  // undone change again, and any other change drops what could be redone. After each change
  // (a click's too) the map is redrawn and the status line shown again for the pointer cell as
  // it now stands, once the pointer has been over the map; the list file is written when the
  // length is then a multiple of 5, or when the change took away or put in several entries at
  // once. An undo or redo with nothing to undo or redo does nothing.
  // REQUIRES: start_up has run.
  SaveOutcome undo();
  SaveOutcome redo();
  // A key pressed on the map: the borders key shows or hides the real country borders; undo and
  // redo are undo() and redo(); every other key moves the pointer and clicks as the mouse would
  // (key_action), through pointer_moved and clicked, so every rule of both holds. Returns the
  // click's outcome. Nothing but the borders key acts before start-up has sized the map.
  SaveOutcome key_pressed(MapKey key);

  // Paints the whole map into mapbmp and shows it, with the real borders over it while they are
  // shown.
  // REQUIRES: start_up has created mapbmp.
  void vykresli();
  // The borders that the borders key shows from now on, in place of the built-in ones.
  void set_borders(Borders borders);
  // True while the real country borders are shown over the map; they start hidden.
  bool borders_shown() const { return borders_shown_; }
  // True iff the cell at (column, row) touches the last entry of borderlist.
  bool testik(std::int32_t column, std::int32_t row) const;
  // Writes borderlist to the list file (or to the copy after a conflict), whatever start-up
  // found.
  SaveOutcome savedata();
  // Loads and checks the list file on its own, as start-up does when it finds one.
  Status loaddata2();

  // Writes the list file unless start-up has asked to end: the list file was faulty or unreadable
  // then and stays as it is. Every save after start-up goes through it: the clicks at every fifth
  // length and each end of the program that writes the list file. Between saves the changes exist
  // only in memory: an end without any save (a kill, a crash, the power) loses them.
  SaveOutcome save();
  // Where the next save writes: the list file, or the copy after a conflict.
  const std::string& save_path() const;
  // Writes borderlist to a new rescue copy in the state folder, with the list file's
  // permissions; sets path to it, or on failure to where it was tried.
  Status save_rescue_copy(std::string& path) const;
  // What to tell once when the run goes on without the lock it should hold (see
  // ListFileSession::lock_warning); start-up shows it as a message. Empty otherwise.
  const std::string& lock_warning() const;
  // True once a load has asked the application to end: the list file was faulty or unreadable.
  bool end_requested() const { return end_requested_; }
  // True when another Hranovo held the list file at start-up: nothing was read or written, and
  // nothing will be.
  bool start_refused() const { return start_refused_; }

  // The state, built by start_up and kept for the whole run.
  const BorderList& borderlist() const { return borderlist_; }
  const std::string& listfilename() const { return listfilename_; }
  const std::string& gridfilename() const { return gridfilename_; }
  int cellsize() const { return cellsize_; }
  // Null until start-up has created it.
  const Bitmap* mapbmp() const { return mapbmp_ ? &*mapbmp_ : nullptr; }
  // The pointer cell; 0, 0 until the first pointer move.
  std::int32_t curx() const { return curx_; }
  std::int32_t cury() const { return cury_; }

 private:
  // Takes over what a load found: its list, its messages shown in order, the end requested when
  // the list is not usable. Returns its error.
  Status take(Loaded loaded);
  // Shows mapbmp, or the copy with the borders over it while they are shown.
  void show_map();
  // Shows the status line for the pointer cell.
  void show_status();
  // After a change of entries entries (none: nothing changed), other than by a plain click:
  // redraws, shows the status line and saves as undo() says.
  SaveOutcome changed(std::size_t entries);

  EditorWindow& window_;
  std::unique_ptr<Grid> cells_;
  BorderList borderlist_;
  std::string listfilename_;
  std::string gridfilename_;
  int cellsize_ = 0;
  std::optional<Bitmap> mapbmp_;
  std::int32_t curx_ = 0;
  std::int32_t cury_ = 0;
  bool status_shown_ = false;  // from the first pointer move on
  BorderHistory history_;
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
