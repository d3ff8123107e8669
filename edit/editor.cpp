// SPDX-License-Identifier: GPL-3.0-or-later
#include "edit/editor.h"

#include <algorithm>
#include <utility>

#include "storage/startup.h"
#include "view/mapdraw.h"
#include "view/pointer.h"

namespace hranovo {

int cellsize_for_screen(int screen_width, int screen_height) {
  return std::max(1, std::min((screen_width - 20) / kColumns, (screen_height - 70) / kRows));
}

Editor::Editor(EditorWindow& window)
    : window_(window), cells_(std::make_unique<Grid>()), borderlist_{std::string(kStartLocator)} {}

Status Editor::start_up(int screen_width, int screen_height, const std::string& directory) {
  borderlist_.assign(1, std::string(kStartLocator));
  cellsize_ = cellsize_for_screen(screen_width, screen_height);
  window_.place(cellsize_);
  build_grid(*cells_);
  mapbmp_.emplace(kColumns * cellsize_ + 1, kRows * cellsize_ + 1);
  const FilePaths paths = file_paths_in(directory);
  gridfilename_ = paths.gridfilename;
  listfilename_ = paths.listfilename;
  listfile_.emplace(listfilename_);
  // Another Hranovo holds the list file: the error is shown at once and the program ends with
  // status 1, having read and written nothing.
  bool declined = false;
  const auto open_anyway = [&](const std::string& question) {
    declined = !window_.ask(question);
    return !declined;
  };
  if (Status locked = listfile_->lock(open_anyway); !locked.ok()) {
    start_refused_ = true;
    return declined ? Status::Ok() : locked;  // the user's no, said in the question's box
  }
  if (!lock_warning().empty()) window_.show_message(lock_warning());
  if (Status status = take(fill_border_list(paths, *cells_, *listfile_)); !status.ok())
    return status;
  vykresli();
  return Status::Ok();
}

Status Editor::take(Loaded loaded) {
  borderlist_ = std::move(loaded.list);
  history_ = {};  // undo goes back to the border as loaded, and no further
  for (const std::string& message : loaded.messages) window_.show_message(message);
  // A faulty list file: its faults have been shown; the window shows for a moment and the program
  // ends. An unreadable one: its error is shown, and the program ends likewise. Nothing writes
  // the list file in that run (save), so the next start finds it as it was.
  if (!loaded.usable) {
    end_requested_ = true;
    window_.request_end();
  }
  return std::move(loaded.error);
}

void Editor::pointer_moved(int x, int y) {
  const PointerCell cell = pointer_cell(x, y, cellsize_);
  curx_ = cell.column;
  cury_ = cell.row;
  status_shown_ = true;
  show_status();
}

void Editor::show_status() { window_.show_status(status_line(*cells_, borderlist_, curx_, cury_)); }

SaveOutcome Editor::clicked(ClickKind kind) {
  switch (kind) {
    case ClickKind::kPlain:
      break;
    case ClickKind::kCutBack:
      if (std::optional<BorderEdit> edit = cut_edit(borderlist_, curx_, cury_))
        return changed(history_.make(borderlist_, std::move(*edit)));
      return Status::Ok();
    case ClickKind::kStretch:
      if (std::optional<BorderEdit> edit = stretch_edit(*cells_, borderlist_, curx_, cury_))
        return changed(history_.make(borderlist_, std::move(*edit)));
      return Status::Ok();
  }
  if (std::optional<BorderEdit> edit = click_edit(*cells_, borderlist_, curx_, cury_))
    history_.make(borderlist_, std::move(*edit));
  vykresli();
  if (status_shown_) show_status();
  if (save_due_after_click(borderlist_)) return save();
  return Status::Ok();
}

SaveOutcome Editor::undo() { return changed(history_.undo(borderlist_)); }

SaveOutcome Editor::redo() { return changed(history_.redo(borderlist_)); }

SaveOutcome Editor::changed(std::size_t entries) {
  if (entries == 0) return Status::Ok();
  vykresli();
  if (status_shown_) show_status();
  // Several entries at once are more than a click's work to lose.
  if (save_due_after_click(borderlist_) || entries > 1) return save();
  return Status::Ok();
}

SaveOutcome Editor::key_pressed(MapKey key) {
  if (key == MapKey::kBorders) {
    borders_shown_ = !borders_shown_;
    if (map_drawn_) show_map();
    return Status::Ok();
  }
  if (cellsize_ < 1) return Status::Ok();  // start-up has not sized the map
  if (key == MapKey::kUndo) return undo();
  if (key == MapKey::kRedo) return redo();
  const KeyAction action = key_action(key, curx_, cury_, cellsize_, borderlist_);
  if (action.move) pointer_moved(action.move->x, action.move->y);
  if (action.click) return clicked(action.kind);
  return Status::Ok();
}

void Editor::vykresli() {
  hranovo::vykresli(*mapbmp_, cellsize_, borderlist_);
  map_drawn_ = true;
  show_map();
}

void Editor::set_borders(Borders borders) {
  map_with_borders_.set_borders(std::move(borders));
  if (map_drawn_ && borders_shown_) show_map();
}

void Editor::show_map() {
  window_.show_map(borders_shown_ ? map_with_borders_.over(*mapbmp_, cellsize_) : *mapbmp_);
}

bool Editor::testik(std::int32_t column, std::int32_t row) const {
  return hranovo::testik(*cells_, borderlist_, column, row);
}

SaveOutcome Editor::savedata() {
  if (!listfile_) listfile_.emplace(listfilename_);
  return listfile_->save(borderlist_);
}

Status Editor::loaddata2() {
  if (!listfile_) listfile_.emplace(listfilename_);
  return take(listfile_->load());
}

SaveOutcome Editor::save() {
  if (end_requested_ || start_refused_) return Status::Ok();
  return savedata();
}

const std::string& Editor::save_path() const {
  return listfile_ ? listfile_->save_path() : listfilename_;
}

Status Editor::save_rescue_copy(std::string& path) const {
  if (listfile_) return listfile_->save_rescue_copy(borderlist_, path);
  return ListFileSession(listfilename_).save_rescue_copy(borderlist_, path);
}

const std::string& Editor::lock_warning() const {
  static const std::string none;
  return listfile_ ? listfile_->lock_warning() : none;
}

}  // namespace hranovo
