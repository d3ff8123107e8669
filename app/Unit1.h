// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string_view>

#include "bannerlabel.h"
#include "edit/editor.h"
#include "mapimage.h"
#include "platform/bitmap.h"
#include "platform/status.h"
#include "services.h"

// The main window: the banner label over the map image, around the program's state and its
// editing rules in editor. Creating it builds the whole state (FormCreate) while the window is
// still hidden, so every message of start-up is shown before the window. Afterwards a pointer
// move over the map names the cell under it in the banner, a click appends or takes back a cell
// of the border and redraws the map, and closing the window writes the list file.
//
// The handlers return the error that ended them; the window shows it in the error box, as the
// platform does with a failure that leaves a handler.
class TForm1 : public QWidget, private hranovo::EditorWindow {
  Q_OBJECT
 public:
  // data_folder (bytes, as the file system names it) holds the list file and the grid file: the
  // executable's folder, or the one the command line names. screen is the primary display's size
  // in its own pixels (device pixels, not the logical ones of a scaled screen). Messages, errors,
  // questions and the request to end go through services.
  TForm1(const std::string& data_folder, QSize screen, WindowServices& services,
         QWidget* parent = nullptr);

  // The start-up sequence, run once by the constructor. An error ends it at its step; the
  // window then opens with what was built so far, unless another Hranovo holds the list file
  // (startRefused).
  hranovo::Status FormCreate();
  // Writes the list file as the window closes, unless start-up has asked to end.
  hranovo::SaveOutcome FormClose();

  // Writes the border list to the list file.
  hranovo::SaveOutcome savedata();
  // Loads and checks the list file on its own; start-up does it as part of filling the list.
  hranovo::Status loaddata2();
  // Paints the whole map into the map bitmap and shows it in Image1.
  void vykresli();
  // True iff the cell at (column, row) touches the last entry of the border list.
  bool testik(std::int32_t column, std::int32_t row) const;

  // The pointer at (x, y) on the map: notes its cell in editor.curx(), editor.cury() and shows
  // the status line.
  void Image1MouseMove(int x, int y);
  // A click on the map: edits the border at the pointer cell as kind says, redraws, shows the
  // status line for the pointer cell as it now stands, and saves (see Editor::clicked).
  hranovo::SaveOutcome Image1Click(hranovo::ClickKind kind = hranovo::ClickKind::kPlain);

  // Writes the list file when the program is made to end without its window being closed (the
  // session ends, a signal). Writes nothing when start-up has already asked to end, since the
  // list file was found faulty or unreadable then and must stay as it is.
  hranovo::SaveOutcome saveBeforeEnd();
  // Writes the border list to a new rescue copy, for when saveBeforeEnd failed; sets path to it.
  hranovo::Status saveRescueCopy(std::string& path) const { return editor.save_rescue_copy(path); }
  // True when another Hranovo held the list file at start-up: the window is not to be shown, and
  // the program ends with status 1.
  bool startRefused() const { return editor.start_refused(); }

  // The state of the program, built by FormCreate and kept for the whole run.
  hranovo::Editor editor;

  MapImage* Image1;
  BannerLabel* Label1;

  // The outer size that start-up gave the window, frame and title bar included.
  QSize outerSize() const { return outer_size_; }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The window's keys, wherever the focus is: H shows or hides the real country borders over the
  // map, Ctrl+Z undoes the border's last change, Ctrl+Y and Ctrl+Shift+Z redo, and F1 or ?
  // shows the box of keys and clicks.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Shows status in the error box when it is an error; true when it was one.
  bool showIfError(const hranovo::Status& status);
  // Shows a failed save as showIfError does, and the message of a save into a conflict copy in a
  // message box; true when the save failed.
  bool showIfError(const hranovo::SaveOutcome& saved);
  // Sizes the client area so that the outer size is outer_size_ with the frame known now.
  void fitFrame();

  // What the editor shows in the window; show_map hands the finished map over to Image1.
  void place(int cellsize) override;
  void show_map(const hranovo::Bitmap& mapbmp) override;
  void show_status(std::string_view line) override;
  void show_message(std::string_view text) override;
  void request_end() override;
  bool ask(std::string_view question) override;

  std::string data_folder_;
  QSize screen_;
  WindowServices& services_;
  QSize outer_size_;
};
