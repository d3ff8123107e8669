// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "accessibility.h"
#include "mapkeys.h"

#include <QCloseEvent>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QWindow>
#include <QtMath>
#include <cmath>

namespace {

QColor qt_colour(hranovo::Colour colour) { return {colour.red, colour.green, colour.blue}; }

QString caption() {
  return QString::fromUtf8(
             "Hranovo - pomocný program pro tvorbu hranic republik pomocí lokátorů.") +
         QString(64, u' ') + QStringLiteral("verze 2");
}

// The label's font. Its height is given as the height of the characters without the internal
// leading, which is the em size that QFont's pixel size sets.
QFont banner_font() {
  QFont font(QStringLiteral("Arial"));
  font.setBold(true);
  font.setPixelSize(29);
  return font;
}

}  // namespace

TForm1::TForm1(const std::string& data_folder, QSize screen, WindowServices& services,
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      editor(*this),
      Image1(new MapImage(this)),
      Label1(new BannerLabel(this)),
      data_folder_(data_folder),
      screen_(screen),
      services_(services) {
  install_accessibility();  // before anything asks for the controls' accessible interfaces
  setWindowTitle(caption());
  QPalette background = palette();
  background.setColor(QPalette::Window, qt_colour(hranovo::kSkyBlue));
  setPalette(background);
  setAutoFillBackground(true);

  // The design layout, which start-up then sizes from the screen.
  resize(734, 647);
  Image1->setGeometry(5, 40, 722, 603);
  Label1->setGeometry(2, 2, 729, 33);
  Label1->setColours(qt_colour(hranovo::kYellow), qt_colour(hranovo::kRed));
  Label1->setFont(banner_font());
  Label1->setText(QString::fromUtf8("Tvorba hranic republik pomocí lokátorů"));

  Label1->setAccessibleName(QString::fromUtf8("Stav"));
  Label1->setAccessibleDescription(QString::fromUtf8(
      "Poslední lokátor hranice, lokátor pod ukazatelem, pořadí, které by v hranici měl, a :-), "
      "když se posledního lokátoru dotýká."));
  Image1->setAccessibleName(QString::fromUtf8("Mapa"));
  Image1->setAccessibleDescription(QString::fromUtf8(
      "Mapa 144 × 120 lokátorů. Šipky posunou ukazatel o buňku, mezera nebo Enter klikne na "
      "buňku pod ukazatelem, Backspace vezme zpět poslední buňku hranice, Ctrl+Z vrátí "
      "poslední změnu, Ctrl+Y ji udělá znovu, H ukáže nebo skryje skutečné hranice států, F1 "
      "ukáže všechny klávesy a kliky."));

  connect(Image1, &MapImage::pointerMoved, this, &TForm1::Image1MouseMove);
  connect(Image1, &MapImage::clicked, this, [this](Qt::KeyboardModifiers modifiers) {
    showIfError(Image1Click(click_kind(modifiers)));
  });
  connect(new MapKeys(Image1), &MapKeys::pressed, this,
          [this](hranovo::MapKey key) { showIfError(editor.key_pressed(key)); });
  Image1->setFocus();

  const hranovo::Status started = FormCreate();
  // A refused start ends the program after its box (main). The end is asked before the box, so
  // that its text goes to the terminal too as it shows.
  if (startRefused()) services_.RequestEnd();
  showIfError(started);
}

hranovo::Status TForm1::FormCreate() {
  // The rule leaves 20 and 70 of the screen's pixels around the map for the banner and the
  // margins; on a scaled screen these are larger by the scale, so their growth is taken off the
  // screen first, and the window still fits.
  const qreal growth = devicePixelRatioF() - 1;
  const QSize room = screen_ - QSize(qCeil(20 * growth), qCeil(70 * growth));
  return editor.start_up(room.width(), room.height(), data_folder_);
}

namespace {

// The logical length that covers pixels screen pixels at ratio.
int covering(int pixels, qreal ratio) { return qCeil(pixels / ratio - 1e-9); }

// The first logical position from position on that falls on a whole screen pixel at ratio, so
// that the map's pixels meet the screen's.
int on_pixel(int position, qreal ratio) {
  for (int candidate = position; candidate < position + 8; ++candidate)
    if (std::abs(candidate * ratio - std::round(candidate * ratio)) < 1e-6) return candidate;
  return position;
}

}  // namespace

void TForm1::place(int cellsize) {
  using hranovo::kColumns;
  using hranovo::kRows;
  // cellsize is in the screen's pixels; the widgets take logical lengths, which a scaled screen
  // shows larger.
  const qreal ratio = devicePixelRatioF();
  move(1, 1);
  const QRect map(on_pixel(5, ratio), on_pixel(40, ratio), covering(kColumns * cellsize + 1, ratio),
                  covering(kRows * cellsize + 1, ratio));
  // 14 right of the map and 29 below it, as on an unscaled screen.
  outer_size_ = QSize(map.right() + 1 + 14, map.bottom() + 1 + 29);
  fitFrame();
  Image1->setGeometry(map);
}

hranovo::SaveOutcome TForm1::FormClose() { return editor.save(); }

hranovo::SaveOutcome TForm1::savedata() { return editor.savedata(); }

hranovo::Status TForm1::loaddata2() { return editor.loaddata2(); }

void TForm1::vykresli() { editor.vykresli(); }

void TForm1::show_map(const hranovo::Bitmap& mapbmp) {
  // A copy, so that drawing on into mapbmp changes nothing on screen until the next hand-over.
  // The bitmap's pixels are 0xFFRRGGBB words without row padding, the layout of Format_RGB32.
  Image1->setPicture(QImage(reinterpret_cast<const uchar*>(mapbmp.data()), mapbmp.width(),
                            mapbmp.height(), qsizetype{mapbmp.width()} * 4, QImage::Format_RGB32)
                         .copy());
}

void TForm1::show_status(std::string_view line) {
  Label1->setText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

void TForm1::show_message(std::string_view text) { services_.ShowMessage(text); }

void TForm1::request_end() { services_.RequestEnd(); }

bool TForm1::ask(std::string_view question) { return services_.Ask(question); }

bool TForm1::testik(std::int32_t column, std::int32_t row) const {
  return editor.testik(column, row);
}

void TForm1::Image1MouseMove(int x, int y) { editor.pointer_moved(x, y); }

hranovo::SaveOutcome TForm1::Image1Click(hranovo::ClickKind kind) { return editor.clicked(kind); }

hranovo::SaveOutcome TForm1::saveBeforeEnd() { return editor.save(); }

bool TForm1::showIfError(const hranovo::Status& status) {
  if (status.ok()) return false;
  services_.ShowError(status.text());
  return true;
}

bool TForm1::showIfError(const hranovo::SaveOutcome& saved) {
  switch (saved.kind()) {
    case hranovo::SaveOutcome::Kind::kSaved:
      return false;
    case hranovo::SaveOutcome::Kind::kSavedElsewhere:
      services_.ShowMessage(saved.text());
      return false;
    case hranovo::SaveOutcome::Kind::kFailed:
      break;
  }
  services_.ShowError(saved.text());
  return true;
}

void TForm1::fitFrame() {
  if (outer_size_.isEmpty()) return;
  // Asked of the window itself each time: the widget's own copy of the frame is refreshed only
  // by moves and resizes, while a window manager may report its frame later.
  const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
  const QSize client =
      outer_size_ - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
  if (client != size() || minimumSize() != maximumSize()) setFixedSize(client);
}

bool TForm1::event(QEvent* event) {
  // The frame is known only once a window manager has framed the shown window, which moves the
  // client area; at the latest the window is activated then.
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::ActivationChange:
      fitFrame();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  Label1->setGeometry(2, 2, width() - 5, 33);  // follows the right edge, 3 pixels inside it
  QWidget::resizeEvent(event);
}

void TForm1::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  const bool plain = (modifiers & ~Qt::ShiftModifier) == 0;
  const int key = event->key();
  if (key == Qt::Key_H && plain) {
    if (!event->isAutoRepeat()) showIfError(editor.key_pressed(hranovo::MapKey::kBorders));
    return;
  }
  // Held down, undo and redo go on, as in every editor.
  if (key == Qt::Key_Z && modifiers == Qt::ControlModifier) {
    showIfError(editor.key_pressed(hranovo::MapKey::kUndo));
    return;
  }
  if ((key == Qt::Key_Y && modifiers == Qt::ControlModifier) ||
      (key == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
    showIfError(editor.key_pressed(hranovo::MapKey::kRedo));
    return;
  }
  // ? takes Shift on most keyboards, AltGr on some.
  const bool typed = (modifiers & ~(Qt::ShiftModifier | Qt::GroupSwitchModifier)) == 0;
  if ((key == Qt::Key_F1 && modifiers == Qt::NoModifier) || (key == Qt::Key_Question && typed)) {
    if (!event->isAutoRepeat()) services_.ShowMessage(hranovo::keys_help(editor.save_path()));
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
  // The user closes the window: the list file is written. When the border went to a conflict
  // copy instead, that is a save: the close ends after the box that says where. When the save
  // fails the error is shown and then the question whether to close anyway and lose the changes
  // (default: no); the window stays open unless the user gives the changes up.
  if (showIfError(FormClose()) &&
      !services_.Ask("Hranici se nepodařilo uložit. Zavřít přesto a přijít o neuložené změny?")) {
    event->ignore();  // the next close tries again
    return;
  }
  event->accept();
}
