// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/editor.h"

#include <algorithm>

#include "storage/listfile.h"
#include "storage/startup.h"
#include "view/mapdraw.h"
#include "view/pointer.h"

namespace hranovo {

// Runs the border editor between a window and a message sink: start-up fills the state, pointer
// moves set the current cell, and clicks act on that cell, redraw, and may save. List file access
// goes through one session, which start-up creates, or the first load or save if none exists.
// Start-up and loading report through a sink that sets the end flag before forwarding the request,
// so a save made during that call already writes nothing.
class Editor::NotingSink final : public MessageSink {
 public:
  explicit NotingSink(Editor& editor) : editor_(editor) {}
  void ShowMessage(std::string_view text) override { editor_.messages_.ShowMessage(text); }
  void RequestEnd() override {
    editor_.end_requested_ = true;
    editor_.messages_.RequestEnd();
  }

 private:
  Editor& editor_;
};

int cellsize_for_screen(int screen_width, int screen_height) {
  // The tighter direction wins: 1920 by 1080 gives min(1900 / 144, 1010 / 120) = min(13, 8) = 8.
  return std::max(1, std::min((screen_width - 20) / kColumns, (screen_height - 70) / kRows));
}

Editor::Editor(EditorWindow& window, MessageSink& messages)
    : cells(std::make_unique<Grid>()),
      borderlist{std::string(kStartLocator)},
      window_(window),
      messages_(messages) {}

Status Editor::start_up(int screen_width, int screen_height, const std::string& directory) {
  borderlist.assign(1, std::string(kStartLocator));
  cellsize = cellsize_for_screen(screen_width, screen_height);
  window_.place(cellsize);
  build_grid(*cells);
  mapbmp.emplace(kColumns * cellsize + 1, kRows * cellsize + 1);
  const FilePaths paths = file_paths_in(directory);
  gridfilename = paths.gridfilename;
  listfilename = paths.listfilename;
  listfile_.emplace(listfilename);
  if (Status locked = listfile_->lock(); !locked.ok()) {
    start_refused_ = true;
    return locked;
  }
  // Asked only after lock() succeeded, since a refused lock has already returned above.
  if (!lock_warning().empty()) messages_.ShowMessage(lock_warning());
  NotingSink sink(*this);
  if (Status status = fill_border_list(paths, borderlist, *cells, sink, *listfile_); !status.ok()) {
    return status;
  }
  vykresli();
  return Status::Ok();
}

void Editor::pointer_moved(int x, int y) {
  const PointerCell cell = pointer_cell(x, y, cellsize);
  curx = cell.column;
  cury = cell.row;
  window_.show_status(status_line(*cells, borderlist, curx, cury));
}

SaveOutcome Editor::clicked() {
  click_cell(*cells, borderlist, curx, cury);
  vykresli();
  // The redraw comes first, so the map shows the edit even when this save fails.
  if (save_due_after_click(borderlist)) return save();
  return Status::Ok();
}

void Editor::vykresli() {
  // The qualification is needed: the member of the same name hides the free function.
  hranovo::vykresli(*mapbmp, cellsize, borderlist);
  map_drawn_ = true;
  show_map();
}

void Editor::toggle_borders() {
  borders_shown_ = !borders_shown_;
  // Before the first drawing only the flag flips, and vykresli() applies it later.
  if (map_drawn_) show_map();
}

void Editor::show_map() {
  window_.show_map(borders_shown_ ? map_with_borders_.over(*mapbmp, cellsize) : *mapbmp);
}

bool Editor::testik(std::int32_t column, std::int32_t row) const {
  return hranovo::testik(*cells, borderlist, column, row);
}

SaveOutcome Editor::savedata() {
  if (!listfile_) listfile_.emplace(listfilename);
  return listfile_->save(borderlist);
}

Status Editor::loaddata2() {
  if (!listfile_) listfile_.emplace(listfilename);
  NotingSink sink(*this);
  return listfile_->load(borderlist, sink);
}

SaveOutcome Editor::save() {
  // Ok here means nothing was written, not that the border is on disk.
  if (end_requested_ || start_refused_) return Status::Ok();
  return savedata();
}

Status Editor::save_rescue_copy(std::string& path) const {
  if (listfile_) return listfile_->save_rescue_copy(borderlist, path);
  // A const method cannot fill listfile_, so a temporary session does the work.
  return ListFileSession(listfilename).save_rescue_copy(borderlist, path);
}

const std::string& Editor::lock_warning() const {
  // Static, because the returned reference must outlive the call.
  static const std::string none;
  return listfile_ ? listfile_->lock_warning() : none;
}

}  // namespace hranovo
