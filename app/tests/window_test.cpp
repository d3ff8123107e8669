// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it: start-up over the files beside the executable,
// pointer moves and clicks through the window system's event path, and closing.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "borders/borderdata.h"
#include "borders/layer.h"
#include "grid/grid.h"
#include "platform/fileerror.h"
#include "services.h"
#include "storage/listfile.h"
#include "tests/support/fixtures.h"
#include "tests/support/window_services.h"
#include "timed_clicks.h"

namespace {

// The list file of a border running east from the start locator, entries entries long.
QByteArray chain_east(int entries) {
  // The count includes the start cell, so chain_east(1) is the file that a first start writes, and
  // chain_east(2) is that file after one click on the east neighbour, JN99KM.
  return QByteArray::fromStdString(hranovo::list_file_bytes(hranovo::chain_east(entries)));
}

// Reads the strings as UTF-8, which the Czech messages need, and keeps their order, so a
// comparison also checks the order in which the texts were told.
QStringList texts(const std::vector<std::string>& strings) {
  QStringList list;
  for (const std::string& text : strings) list << QString::fromStdString(text);
  return list;
}

// One thing the user does with the mouse at a pixel of the map image, or a press of a key.
struct Step {
  // QuickClick: a click just within the double-click time of the quick click before it.
  enum Kind {
    Move,
    Press,
    Release,
    Click,
    CtrlClick,
    ShiftClick,
    AltClick,
    CtrlZ,
    CtrlY,
    DoubleClick,
    QuickClick,
    RightPress,
    RightRelease,
    KeyH
  } kind;
  // Counted from the map image's top-left corner, not the window's. It may lie outside the map, as
  // {-1, 298} does in a drag off the left edge. The key steps ignore it and pass {}.
  QPoint pixel;
};
using Steps = QList<Step>;

// The centre of cell (column, row) on the map with cell size 5.
QPoint centre(int column, int row) { return {(column - 1) * 5 + 3, (row - 1) * 5 + 3}; }

}  // namespace

// Lets Steps be a column type for QTest::addColumn and QFETCH. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Steps)

class WindowTest : public QObject {
  Q_OBJECT

 private:
  // start() hands the same directory to the window, so this is the file the window loads and
  // saves. A test that plants a file, a directory or a lock must use this path before it calls
  // start().
  QString listPath() const { return directory_->filePath(QStringLiteral("zapiscl6.v6m")); }

  // Takes the list file's write permission away, or gives it back; its content stays.
  bool makeListReadOnly(bool read_only) const {
    // Returns false if the permissions could not be set, so callers wrap it in QVERIFY. The owner
    // may read in both modes, so listBytes() still works on a read-only list.
    return QFile::setPermissions(
        listPath(), read_only ? QFile::ReadOwner | QFile::ReadGroup
                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  }

  // Opening with WriteOnly cuts an existing file to nothing first, so the file ends up holding
  // exactly these bytes. A failed check returns from this helper alone; the test is marked failed,
  // but its caller runs on.
  void writeList(const QByteArray& bytes) {
    QFile file(listPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }

  // The marker text keeps a missing file apart from an empty one. Tests remove the file and look
  // for the marker afterwards to prove that a step did not save.
  QByteArray listBytes() const {
    if (!QFile::exists(listPath())) return "(no file)";
    return QByteArray::fromStdString(
        hranovo::file_contents(QFile::encodeName(listPath()).toStdString()));
  }

  // The constructor runs the whole start-up, reading and writing files, but leaves the window
  // hidden. The default screen gives cell size 5, the size that centre() reckons with. What
  // start-up reports can be read from services_ as soon as this returns.
  std::unique_ptr<TForm1> start(QSize screen = {1024, 768}) {
    return std::make_unique<TForm1>(QFile::encodeName(directory_->path()).toStdString(), screen,
                                    services_);
  }

  // Up to a deadline that a busy machine meets too.
  static constexpr int kDeadlineMs = 20000;

  // Has to come before play(): windowHandle() is null until the widget has a native window, and
  // events or screen grabs mean little before the window is exposed. It returns false if the
  // deadline passes.
  static bool showAndWait(TForm1& form) {
    form.show();
    return QTest::qWaitForWindowExposed(&form, kDeadlineMs);
  }

  // Plays steps on the window, as the window system delivers them.
  static void play(TForm1& form, const Steps& steps) {
    QWindow* window = form.windowHandle();
    // Read once for each call, so that the quick clicks of one call are timed against each other.
    // It lies ten double-click times after QTest's last mouse event, so the first quick click
    // cannot pair with a click from an earlier call.
    int time = timed_clicks_start();
    for (const Step& step : steps) {
      // Turns a map pixel into a window pixel. With the image at (5, 40), centre(83, 60) is (413,
      // 298) on the map and (418, 338) in the window.
      const QPoint at = form.Image1->pos() + step.pixel;
      switch (step.kind) {
        case Step::Move:
          QTest::mouseMove(window, at);
          break;
        case Step::Press:
          QTest::mousePress(window, Qt::LeftButton, {}, at);
          break;
        case Step::Release:
          QTest::mouseRelease(window, Qt::LeftButton, {}, at);
          break;
        case Step::Click:
          QTest::mouseClick(window, Qt::LeftButton, {}, at);
          break;
        case Step::CtrlClick:
          QTest::mouseClick(window, Qt::LeftButton, Qt::ControlModifier, at);
          break;
        case Step::ShiftClick:
          QTest::mouseClick(window, Qt::LeftButton, Qt::ShiftModifier, at);
          break;
        case Step::AltClick:
          QTest::mouseClick(window, Qt::LeftButton, Qt::AltModifier, at);
          break;
        case Step::CtrlZ:
          QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
          break;
        case Step::CtrlY:
          QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
          break;
        case Step::DoubleClick:
          QTest::mouseDClick(window, Qt::LeftButton, {}, at);
          break;
        case Step::QuickClick:
          // Qt takes two presses as a double-click when they lie less than the interval apart, so
          // one millisecond below it is the longest gap that still counts. With an interval of
          // 400, the clicks come 399, 798 and 1197 ms after the start time.
          time += QGuiApplication::styleHints()->mouseDoubleClickInterval() - 1;
          timed_click(window, Qt::LeftButton, at, time);
          break;
        case Step::RightPress:
          QTest::mousePress(window, Qt::RightButton, {}, at);
          break;
        case Step::RightRelease:
          QTest::mouseRelease(window, Qt::RightButton, {}, at);
          break;
        case Step::KeyH:
          QTest::keyClick(window, Qt::Key_H);
          break;
      }
    }
  }

  // Held by pointer so that init() can replace it; destroying a QTemporaryDir removes the folder
  // with its files. It must outlive the windows of a test, which still save and lock files in it.
  std::unique_ptr<QTemporaryDir> directory_;
  // Stands in for the message boxes: it records messages, errors, questions and end requests, and
  // gives the answer to a question. So no test waits for a person, and each can count what was
  // told.
  RecordingServices services_;

 private slots:
  // QTest calls this before each test function and before each data row, so every case starts with
  // an empty folder. The fresh services_ also drops an answer or an on_told callback that an
  // earlier test set, which may refer to that test's local variables.
  void init() {
    directory_ = std::make_unique<QTemporaryDir>();
    QVERIFY(directory_->isValid());
    services_ = RecordingServices();
  }

  void startWithoutFilesWritesTheStartLocatorAndDrawsIt() {
    const auto form = start();
    QVERIFY(!form->isVisible());  // start-up ran before the window is shown
    // The list is already on disk although nothing was clicked or closed: start-up itself writes
    // it when no file is there.
    QCOMPARE(listBytes(), QByteArray("JN99JM\r\n"));
    QCOMPARE(entries_of(*form), QStringList{"JN99JM"});
    QVERIFY(services_.messages.empty());
    QVERIFY(services_.errors.empty());
    QCOMPARE(services_.end_requests, 0);

    QCOMPARE(form->windowTitle(),
             QString::fromUtf8("Hranovo - pomocný program pro tvorbu hranic republik pomocí "
                               "lokátorů.") +
                 QString(64, u' ') + "verze 2");
    // 69 characters of text, 64 spaces and 7 characters for the version make 140. QString counts
    // UTF-16 units, so each accented letter here counts as one; a count of UTF-8 bytes would come
    // out higher.
    QCOMPARE(form->windowTitle().size(), 140);
    QCOMPARE(form->Label1->text(), QString::fromUtf8("Tvorba hranic republik pomocí lokátorů"));
    // Cell size 5 gives 144 * 5 + 1 = 721 by 120 * 5 + 1 = 601 pixels; the extra pixel each way
    // lies beyond the last cell's five.
    QCOMPARE(form->Image1->geometry(), QRect(5, 40, 721, 601));
    QVERIFY(!form->Image1->picture().isNull());
  }

  // A cell size c needs a window of 144 * c + 20 by 120 * c + 70. At 1024 x 768, size 5 needs 740
  // x 670, while size 6 would need 790 rows. At 1920 x 1080, size 8 needs 1030 rows and size 9
  // would need 1150.
  void sizesFollowTheScreen_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("cellsize");
    QTest::newRow("1024 x 768, the height decides") << QSize(1024, 768) << 5;
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 8;
    QTest::newRow("800 x 600") << QSize(800, 600) << 4;
    QTest::newRow("smallest screen for 1") << QSize(164, 190) << 1;
    // One pixel less than size 1 needs, in either direction or down to no screen at all, still
    // gives 1. A cell size of 0 would leave an image of a single pixel.
    QTest::newRow("one pixel too narrow") << QSize(163, 190) << 1;
    QTest::newRow("one pixel too low") << QSize(164, 189) << 1;
    QTest::newRow("no screen at all") << QSize(0, 0) << 1;
  }

  void sizesFollowTheScreen() {
    QFETCH(QSize, screen);
    QFETCH(int, cellsize);
    const auto form = start(screen);
    QCOMPARE(form->editor.cellsize(), cellsize);
    QCOMPARE(form->outerSize(), QSize(144 * cellsize + 20, 120 * cellsize + 70));
    QCOMPARE(form->Image1->geometry(), QRect(5, 40, 144 * cellsize + 1, 120 * cellsize + 1));
    // The bitmap and the widget must agree in size, because the picture is shown unscaled and a
    // map pixel is read straight from a mouse position.
    QCOMPARE(QSize(form->editor.mapbmp()->width(), form->editor.mapbmp()->height()),
             form->Image1->size());
  }

  void shownWindowKeepsItsOuterGeometryAndLayout() {
    const auto form = start();
    QVERIFY(showAndWait(*form));
    // Tried again until the deadline, because the window manager may place and frame the window
    // after it is first exposed. The size includes the frame: 144 * 5 + 20 by 120 * 5 + 70.
    QTRY_COMPARE_WITH_TIMEOUT(form->frameGeometry(), QRect(1, 1, 740, 670), kDeadlineMs);
    QCOMPARE(form->minimumSize(), form->maximumSize());  // not resizable
    QCOMPARE(form->Label1->geometry(), QRect(2, 2, form->width() - 5, 33));
    QCOMPARE(form->Image1->geometry(), QRect(5, 40, 721, 601));
    QVERIFY(!(form->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);

    // The strip between label and image shows the background.
    const QImage window = form->grab().toImage();
    // The label covers rows 2 to 34 and the image starts at row 40, so row 37 belongs to neither.
    // The point (3, 3) checked next lies inside the label.
    QCOMPARE(window.pixelColor(100, 37), QColor(166, 202, 240));
    QCOMPARE(window.pixelColor(3, 3), QColor(255, 255, 0));
  }

  void handedOverPictureIsACopyOfTheMap() {
    const auto form = start();
    const QImage picture = form->Image1->picture();
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    // This QImage only wraps the editor's memory, four bytes to a pixel, and copies nothing. It
    // stays valid no longer than the form's bitmap does.
    const QImage map(reinterpret_cast<const uchar*>(form->editor.mapbmp()->data()),
                     form->editor.mapbmp()->width(), form->editor.mapbmp()->height(),
                     form->editor.mapbmp()->width() * 4, QImage::Format_RGB32);
    QCOMPARE(picture, map);

    // The start cell red, with the diagonal from its bottom-right corner into it.
    QCOMPARE(picture.pixelColor(410, 300), QColor(255, 0, 0));
    // Cell (82, 60) lies between the grid lines x = 405 and 410 and y = 295 and 300, so its inner
    // pixels run from (406, 296) to (409, 299). This is the last of them, next to the corner.
    QCOMPARE(picture.pixelColor(409, 299), QColor(255, 0, 0));
    QCOMPARE(picture.pixelColor(406, 296), QColor(255, 0, 0));
    // The bottom-left corner of the same cell: the diagonal does not touch it, so the grid line
    // keeps its black.
    QCOMPARE(picture.pixelColor(405, 300), QColor(0, 0, 0));
    QCOMPARE(picture.pixelColor(1, 1), QColor(255, 255, 0));

    // Drawing on changes nothing shown until the next hand-over.
    // As the drawing does into the editor's bitmap between hand-overs.
    const_cast<hranovo::Bitmap*>(form->editor.mapbmp())->set_pixel(1, 1, hranovo::kRed);
    // The bitmap's pixel is red by now, so yellow here shows that the widget holds pixels of its
    // own and not a view of the editor's memory.
    QCOMPARE(form->Image1->picture().pixelColor(1, 1), QColor(255, 255, 0));

    // Shown unscaled at the image's top-left corner.
    QVERIFY(showAndWait(*form));
    // Images of different formats never compare equal in Qt, so the grab is first brought to the
    // picture's format.
    QCOMPARE(form->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
  }

  // The banner reads (last entry), > pointer cell <, then a number one above the count of entries:
  // 2 for a border of one. The smile follows when the pointer cell is the last cell or touches it.
  void pointerMovesNameTheCell_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QString>("status");
    QTest::newRow("east neighbour") << Steps{{Step::Move, centre(83, 60)}} << QPoint(83, 60)
                                    << QStringLiteral("(JN99JM)   > JN99KM <    (2)  :-)");
    QTest::newRow("two cells further east") << Steps{{Step::Move, centre(85, 60)}} << QPoint(85, 60)
                                            << QStringLiteral("(JN99JM)   > JN99MM <    (2)  ");
    QTest::newRow("the last cell itself") << Steps{{Step::Move, centre(82, 60)}} << QPoint(82, 60)
                                          << QStringLiteral("(JN99JM)   > JN99JM <    (2)  :-)");
    // Pixels 0 to 719 and 0 to 599 make up the 144 by 120 cells. Column 720 and row 600 lie one
    // past them and still count as the last cell, (144, 120).
    QTest::newRow("last pixel column and row")
        << Steps{{Step::Move, {720, 600}}} << QPoint(144, 120)
        << QStringLiteral("(JN99JM)   > KN17XA <    (2)  ");
    // With the button held, the window goes on getting moves beyond the map. Pixel -1 gives column
    // 0, which has no locator, so nothing stands between > and <. Row 60 is still told.
    QTest::newRow("drag off to the left names no cell")
        << Steps{{Step::Move, centre(83, 60)},
                 {Step::Press, centre(83, 60)},
                 {Step::Move, {-1, 298}}}
        << QPoint(0, 60) << QStringLiteral("(JN99JM)   >  <    (2)  ");
    // Unlike the left side, the right and lower sides are clamped: pixel 730 would be column 147
    // and pixel 620 row 125, but the cell stays at (144, 120).
    QTest::newRow("drag off to the right and below is clamped")
        << Steps{{Step::Press, centre(83, 60)}, {Step::Move, {730, 620}}} << QPoint(144, 120)
        << QStringLiteral("(JN99JM)   > KN17XA <    (2)  ");
    // The cell stays the one where the last move over the map left it, and the banner does not
    // change.
    QTest::newRow("a right-button drag is not followed off the map")
        << Steps{{Step::Move, centre(83, 60)},
                 {Step::RightPress, centre(83, 60)},
                 {Step::Move, {730, 298}}}
        << QPoint(83, 60) << QStringLiteral("(JN99JM)   > JN99KM <    (2)  :-)");
  }

  void pointerMovesNameTheCell() {
    QFETCH(Steps, steps);
    QFETCH(QPoint, cell);
    QFETCH(QString, status);
    const auto form = start();
    QVERIFY(showAndWait(*form));
    // Buttons left down by a drag go up again off the map, so that no later case inherits them.
    const auto release = qScopeGuard([&form] {
      // (1, 1) is a window position over the label, above the map that starts at (5, 40), so the
      // release cannot click a cell. The guard also runs when a failed check returns early, and
      // before form is destroyed, since form was made first.
      QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, {1, 1});
      QTest::mouseRelease(form->windowHandle(), Qt::RightButton, {}, {1, 1});
    });
    play(*form, steps);
    QCOMPARE(QPoint(form->editor.curx(), form->editor.cury()), cell);
    QCOMPARE(form->Label1->text(), status);
    // The smile and testik() must say the same for the pointer cell.
    QCOMPARE(form->testik(form->editor.curx(), form->editor.cury()), status.endsWith(":-)"));
    QCOMPARE(entries_of(*form), QStringList{"JN99JM"});  // moving changes no border
  }

  // The clicks column counts the image's clicked signals, not changes of the border: a click that
  // is ignored still counts, and a key press does not.
  void clicksEditTheBorder_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QStringList>("border");
    const QStringList start{"JN99JM"};
    const QStringList east = start + QStringList{"JN99KM"};
    const Step east_click{Step::Click, centre(83, 60)};
    QTest::newRow("a touching cell is appended") << Steps{east_click} << 1 << east;
    QTest::newRow("a cell touching at a corner is appended")
        << Steps{{Step::Click, centre(83, 59)}} << 1 << start + QStringList{"JN99KN"};
    QTest::newRow("a cell that does not touch is ignored")
        << Steps{{Step::Click, centre(84, 60)}} << 1 << start;
    QTest::newRow("the last cell is taken back") << Steps{east_click, east_click} << 2 << start;
    QTest::newRow("the only entry stays") << Steps{{Step::Click, centre(82, 60)}} << 1 << start;
    // Only the last entry is taken back by a click on it. Here the border has moved on to JN99KN,
    // so the click on the start cell appends it a second time; a chain may hold a cell more than
    // once.
    QTest::newRow("a cell already on the border is appended again")
        << Steps{east_click, {Step::Click, centre(83, 59)}, {Step::Click, centre(82, 60)}} << 3
        << east + QStringList{"JN99KN", "JN99JM"};
    QTest::newRow("a double-click is one click")
        << Steps{{Step::DoubleClick, centre(83, 60)}} << 1 << east;
    // Each click comes within the double-click time of the one before. All four must still count,
    // because each falls on another cell: (83, 60), (84, 60), (85, 60), then (85, 61) below it.
    QTest::newRow("quick clicks on neighbouring cells each click")
        << Steps{{Step::QuickClick, centre(83, 60)},
                 {Step::QuickClick, centre(84, 60)},
                 {Step::QuickClick, centre(85, 60)},
                 {Step::QuickClick, centre(85, 61)}}
        << 4 << east + QStringList{"JN99LM", "JN99MM", "JN99ML"};
    // Were the second click counted, it would fall on the last cell and take it back, and the
    // border would be the start cell alone.
    QTest::newRow("a quick second click on the same cell is no click")
        << Steps{{Step::QuickClick, centre(83, 60)}, {Step::QuickClick, centre(83, 60)}} << 1
        << east;
    // x = 730 lies past the map's last pixel column, 720. The press was on the map, but where the
    // button goes up decides.
    QTest::newRow("released off the map to the right: no click")
        << Steps{{Step::Press, centre(83, 60)},
                 {Step::Move, {730, 298}},
                 {Step::Release, {730, 298}}}
        << 0 << start;
    QTest::newRow("released off the map below: no click") << Steps{{Step::Press, centre(83, 60)},
                                                                   {Step::Move, {413, 620}},
                                                                   {Step::Release, {413, 620}}}
                                                          << 0 << start;
    // Cell (85, 60) does not touch the start cell, so counting the press cell would change
    // nothing; the append shows that the release cell was used.
    QTest::newRow("pressed in one cell, released in another: the release cell counts")
        << Steps{{Step::Press, centre(85, 60)}, {Step::Release, centre(83, 60)}} << 1 << east;
    QTest::newRow("the right button never clicks")
        << Steps{{Step::RightPress, centre(83, 60)}, {Step::RightRelease, centre(83, 60)}} << 0
        << start;
    // From (82, 60) to (86, 58) is four columns and two rows, so the row changes at every second
    // step: (83, 59), (84, 59), (85, 58), (86, 58). The start of the stretch is not entered again.
    const Steps stretch{{Step::ShiftClick, centre(86, 58)}};
    const QStringList stretched = start + QStringList{"JN99KN", "JN99LN", "JN99MO", "JN99NO"};
    QTest::newRow("Shift+click: the straight stretch") << stretch << 1 << stretched;
    QTest::newRow("Shift+click on the last cell: nothing")
        << Steps{{Step::ShiftClick, centre(82, 60)}} << 1 << start;
    QTest::newRow("Ctrl+click: cut back after the cell")
        << stretch + Steps{{Step::CtrlClick, centre(83, 59)}} << 2 << start + QStringList{"JN99KN"};
    // The stretch passes through (83, 59), so (83, 60) lies beside the border even though it
    // touches it.
    QTest::newRow("Ctrl+click off the border: nothing")
        << stretch + Steps{{Step::CtrlClick, centre(83, 60)}} << 2 << stretched;
    // The cut leaves the start cell alone. The first undo brings back all four cells in one step,
    // the second takes the whole stretch away, and the redo puts it back. Two clicks are counted,
    // because the keys send none.
    QTest::newRow("Ctrl+Z undoes a cut whole, Ctrl+Y makes it again")
        << stretch + Steps{{Step::CtrlClick, centre(82, 60)},
                           {Step::CtrlZ, {}},
                           {Step::CtrlZ, {}},
                           {Step::CtrlY, {}}}
        << 2 << stretched;
    // Two clicks but three undos: the third finds nothing left to undo and must leave the loaded
    // border as it is.
    QTest::newRow("Ctrl+Z back to the border as loaded") << Steps{east_click,
                                                                  {Step::Click, centre(84, 60)},
                                                                  {Step::CtrlZ, {}},
                                                                  {Step::CtrlZ, {}},
                                                                  {Step::CtrlZ, {}}}
                                                         << 2 << start;
    QTest::newRow("Alt+click is the plain click")
        << Steps{{Step::AltClick, centre(83, 60)}} << 1 << east;
  }

  void clicksEditTheBorder() {
    QFETCH(Steps, steps);
    QFETCH(int, clicks);
    QFETCH(QStringList, border);
    const auto form = start();
    QVERIFY(showAndWait(*form));
    // Must be set up before play(), because a spy records only what is emitted after it is
    // connected.
    const QSignalSpy clicked(form->Image1, &MapImage::clicked);
    play(*form, steps);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(entries_of(*form), border);
    QVERIFY(services_.errors.empty());
  }

  // After every change the banner shows the pointer cell against the border as it now stands,
  // without a pointer move: the last cell keeps its :-).
  void bannerTellsTheBorderAfterEveryChange_data() {
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QString>("banner");
    const Step east{Step::Click, centre(83, 60)};
    QTest::newRow("an append") << Steps{east}
                               << QStringLiteral("(JN99KM)   > JN99KM <    (3)  :-)");
    // The pointer has not moved from JN99KM, which is no longer on the border but still touches
    // the last cell, JN99JM, so the smile stays.
    QTest::newRow("a take-back") << Steps{east, east}
                                 << QStringLiteral("(JN99JM)   > JN99KM <    (2)  :-)");
    QTest::newRow("a click that changes nothing")
        << Steps{{Step::Click, centre(84, 60)}} << QStringLiteral("(JN99JM)   > JN99LM <    (2)  ");
    QTest::newRow("an undo") << Steps{east, {Step::CtrlZ, {}}}
                             << QStringLiteral("(JN99JM)   > JN99KM <    (2)  :-)");
    QTest::newRow("a redo") << Steps{east, {Step::CtrlZ, {}}, {Step::CtrlY, {}}}
                            << QStringLiteral("(JN99KM)   > JN99KM <    (3)  :-)");
    // The stretch adds columns 83 to 90, eight cells, to the start cell: nine entries, so the
    // banner says 10. The cut at column 85 in the next row leaves four entries and says 5.
    QTest::newRow("a stretch") << Steps{{Step::ShiftClick, centre(90, 60)}}
                               << QStringLiteral("(JN99RM)   > JN99RM <    (10)  :-)");
    QTest::newRow("a cut") << Steps{{Step::ShiftClick, centre(90, 60)},
                                    {Step::CtrlClick, centre(85, 60)}}
                           << QStringLiteral("(JN99MM)   > JN99MM <    (5)  :-)");
  }

  void bannerTellsTheBorderAfterEveryChange() {
    QFETCH(Steps, steps);
    QFETCH(QString, banner);
    const auto form = start();
    QVERIFY(showAndWait(*form));
    play(*form, steps);
    QCOMPARE(form->Label1->text(), banner);
    QVERIFY(services_.errors.empty());
  }

  // A change of several entries is saved at once; undo and redo save as a click does.
  void changesOfSeveralEntriesAreSavedAtOnce() {
    const auto form = start();
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::ShiftClick, centre(85, 60)}});
    // Four entries would not be saved after a plain click, which saves when the length is a
    // multiple of five. The file shows that the stretch was saved because it added several entries
    // at once.
    QCOMPARE(listBytes(), chain_east(4));
    play(*form, {{Step::CtrlClick, centre(83, 60)}});
    QCOMPARE(listBytes(), chain_east(2));
    play(*form, {{Step::CtrlZ, {}}});
    QCOMPARE(listBytes(), chain_east(4));
    // Single clicks follow the rule of five again: the lengths run 5, 6, 7, and only the first of
    // them is written.
    play(*form, {{Step::Click, centre(86, 60)},
                 {Step::Click, centre(87, 60)},
                 {Step::Click, centre(88, 60)}});
    QCOMPARE(listBytes(), chain_east(5));  // seven entries
    // With the file gone, a save shows by the file coming back, even where the bytes would be the
    // same as before.
    QVERIFY(QFile::remove(listPath()));
    play(*form, {{Step::CtrlZ, {}}});
    QCOMPARE(listBytes(), QByteArray("(no file)"));  // six
    play(*form, {{Step::CtrlZ, {}}});
    QCOMPARE(listBytes(), chain_east(5));
    QVERIFY(QFile::remove(listPath()));
    play(*form, {{Step::CtrlY, {}}});
    QCOMPARE(listBytes(), QByteArray("(no file)"));
    // Redo to seven entries, then undo to six and to five. Only the last of these lengths is a
    // multiple of five, so the file comes back with five.
    play(*form, {{Step::CtrlY, {}}, {Step::CtrlZ, {}}, {Step::CtrlZ, {}}});
    QCOMPARE(listBytes(), chain_east(5));
  }

  void clickRedrawsTheMap() {
    const auto form = start();
    QVERIFY(showAndWait(*form));
    // The second click falls on the cell that the first one appended, so the border is back at its
    // start, but the map has been drawn on twice.
    play(*form, {{Step::Click, centre(83, 60)}, {Step::Click, centre(83, 60)}});
    // The taken-back cell is yellow again; the grid-line pixel its line crossed stays red.
    const QImage picture = form->Image1->picture();
    QCOMPARE(picture.pixelColor(412, 297), QColor(255, 255, 0));
    // The line between the centres of cells 82 and 83 crossed the grid line x = 410 in row 298.
    // Redrawing the taken-back cell covers its inside, from x = 411, and not that pixel.
    QCOMPARE(picture.pixelColor(410, 298), QColor(255, 0, 0));
    QCOMPARE(picture.pixelColor(407, 297), QColor(255, 0, 0));
  }

  // A border of n entries ends in column 81 + n. So a click on (86, 60) appends the fifth entry to
  // a border of four, but takes back the last entry of a border of five.
  void clicksSaveAtEveryFifthLength_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("removeFileFirst");
    QTest::addColumn<QPoint>("cell");
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("appending the fifth entry saves")
        << 4 << false << QPoint(86, 60) << chain_east(5);
    QTest::newRow("taking back to four does not save")
        << 5 << false << QPoint(86, 60) << chain_east(5);
    QTest::newRow("taking back from six to five saves")
        << 6 << false << QPoint(87, 60) << chain_east(5);
    // Cell (1, 1) is far from the border, so the click changes nothing. What counts is the length
    // after the click, not whether it changed: five is written again.
    QTest::newRow("a click changing nothing at five saves again")
        << 5 << true << QPoint(1, 1) << chain_east(5);
    QTest::newRow("a click changing nothing at four does not save")
        << 4 << true << QPoint(1, 1) << QByteArray("(no file)");
  }

  void clicksSaveAtEveryFifthLength() {
    QFETCH(int, entries);
    QFETCH(bool, removeFileFirst);
    QFETCH(QPoint, cell);
    QFETCH(QByteArray, file);
    writeList(chain_east(entries));
    const auto form = start();
    QVERIFY(showAndWait(*form));
    // Removed only after start(), when the border is already in memory; without the file, start()
    // would begin a new border of one entry.
    if (removeFileFirst) QVERIFY(QFile::remove(listPath()));
    play(*form, {{Step::Click, centre(cell.x(), cell.y())}});
    QCOMPARE(listBytes(), file);
  }

  void clickShowsTheMapBeforeItsSaveEnds() {
    // The fifth entry's save fails, and its error box opens before the handler returns and any
    // event is processed: the window system must show the new map by then.
    writeList(chain_east(4));
    const auto form = start();
    QVERIFY(showAndWait(*form));
    // Only after start(), so that loading goes undisturbed and the first write to fail is the one
    // that the fifth entry brings.
    QVERIFY(makeListReadOnly(true));
    QImage shown;
    // Called while the error is being told, still inside the click's handler. It grabs the window
    // from the screen, not from the widget, so it sees what the window system shows at that
    // moment.
    services_.on_told = [&](const std::string&) {
      shown =
          form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    play(*form, {{Step::Click, centre(86, 60)}});
    // One error proves that the save was tried and failed, so on_told did run and the grab was
    // made at the right time.
    QCOMPARE(services_.errors.size(), std::size_t{1});
    const QPoint map = form->Image1->pos();
    QCOMPARE(shown.copy(QRect(map, form->Image1->size())), form->Image1->picture());
    // The cell just clicked is the new last cell and so is red. This tells the new map apart from
    // an old one that is still on the screen.
    QCOMPARE(shown.pixelColor(map + centre(86, 60)), QColor(255, 0, 0));
  }

  void closeWritesTheList() {
    auto form = start();
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Click, centre(83, 60)}});
    // Two entries do not make a multiple of five, so the file still holds what start-up wrote; the
    // second entry can only come from the close.
    QCOMPARE(listBytes(), chain_east(1));
    QVERIFY(form->close());
    QCOMPARE(listBytes(), chain_east(2));
    QVERIFY(services_.errors.empty());
    // Closing only hides the window. The lock goes with the TForm1 object, so until that is
    // destroyed another window on the same file is refused.
    QVERIFY(QFile::exists(listPath() + QStringLiteral(".lock")));
    form.reset();  // as main() ends
    QVERIFY2(!QFile::exists(listPath() + QStringLiteral(".lock")), "the lock file stays");
  }

  void closeThatCannotWriteKeepsTheWindowOpenUnlessTheChangesAreGivenUp() {
    const auto form = start();
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Click, centre(83, 60)}});
    QVERIFY(makeListReadOnly(true));

    // The error, then the question; its default keeps the window.
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    // One error and one question for one close; the refused close must not try the write twice.
    QCOMPARE(services_.errors.size(), std::size_t{1});
    QVERIFY2(services_.errors[0].starts_with(hranovo::file_error(hranovo::FileAction::kCreate,
                                                                 form->editor.listfilename(),
                                                                 std::string_view())
                                                 .text()),
             services_.errors[0].c_str());
    QCOMPARE(texts(services_.questions),
             QStringList{QString::fromUtf8(
                 "Hranici se nepodařilo uložit. Zavřít přesto a přijít o neuložené změny?")});

    // Every further close writes again.
    QVERIFY(makeListReadOnly(false));
    QVERIFY(form->close());
    QCOMPARE(listBytes(), chain_east(2));
    // Still the one question from the first close: a write that succeeds asks nothing.
    QCOMPARE(services_.questions.size(), std::size_t{1});

    // Ano closes even though nothing could be written.
    QVERIFY(showAndWait(*form));
    QVERIFY(makeListReadOnly(true));
    // The user gives up the changes. The count of two questions below shows that this close, too,
    // tried to write first and asked only after that failed.
    services_.answer = true;
    QVERIFY(form->close());
    QCOMPARE(services_.questions.size(), std::size_t{2});
  }

  void startUpErrorSkipsTheRestAndTheWindowStillOpens() {
    // A grid file cut short: its error ends start-up before the first drawing.
    QFile grid(directory_->filePath(QStringLiteral("mrizkalo.csx")));
    QVERIFY(grid.open(QIODevice::WriteOnly));
    // A whole grid file has 345600 bytes, so reading runs out of data after 1000. With no list
    // file in the folder, the grid file is the one that start-up reads.
    QCOMPARE(grid.write(QByteArray(1000, '\0')), qint64{1000});
    grid.close();
    const auto form = start();
    QCOMPARE(texts(services_.errors), QStringList{"Read beyond end of file"});
    QVERIFY(services_.messages.empty());
    QCOMPARE(services_.end_requests, 0);
    QVERIFY(form->Image1->picture().isNull());  // no map drawn at start-up

    QVERIFY(showAndWait(*form));
    // With no picture handed over, the image area shows the window's background colour. The click
    // that follows must still edit the border and bring the first picture.
    QCOMPARE(form->Image1->grab().toImage().pixelColor(300, 300), QColor(166, 202, 240));
    play(*form, {{Step::Click, centre(83, 60)}});
    QCOMPARE(entries_of(*form), (QStringList{"JN99JM", "JN99KM"}));
    QVERIFY(!form->Image1->picture().isNull());
  }

  void aDirectoryAsTheListFileIsReportedAndEndsWithoutWriting() {
    // A directory has the list file's name, so opening it fails with EISDIR on any system that
    // follows POSIX.
    QVERIFY(QDir(directory_->path()).mkdir(QStringLiteral("zapiscl6.v6m")));
    const auto form = start();
    QCOMPARE(
        texts(services_.errors),
        QStringList{QString::fromStdString(
            hranovo::file_error(hranovo::FileAction::kOpen, form->editor.listfilename(), EISDIR)
                .text())});
    QCOMPARE(services_.end_requests, 1);
    QVERIFY(form->close());
    QVERIFY(services_.questions.empty());
    // Neither start-up nor the close may put anything into the directory that stands in the file's
    // place.
    QVERIFY(QDir(listPath()).isEmpty());
  }

  void secondWindowOnTheSameFileIsRefusedBeforeItAppears() {
    writeList(chain_east(6));
    auto first = start();
    QVERIFY(services_.errors.empty());
    // Services of its own, so that the refusal can be told apart from what the first window
    // reports.
    RecordingServices second_services;
    const auto second = std::make_unique<TForm1>(
        QFile::encodeName(directory_->path()).toStdString(), QSize(1024, 768), second_services);
    QVERIFY(second->startRefused());
    QVERIFY(!second->isVisible());
    QCOMPARE(texts(second_services.errors),
             QStringList{QString::fromStdString("Soubor \"" + first->editor.listfilename() +
                                                "\" už má otevřený jiný Hranovo.")});
    QVERIFY(second_services.messages.empty());
    // The refused window writes nothing, however it ends.
    QVERIFY(second->saveBeforeEnd().ok());
    // No question is asked and no write is tried: closing a refused window succeeds at once, and
    // the first window's six entries stay in the file.
    QVERIFY(second->close());
    QCOMPARE(listBytes(), chain_east(6));

    // Once the first has ended, the file is free again.
    QVERIFY(first->close());
    // Destroying the form is what frees the lock; after close() alone the third window would be
    // refused like the second.
    first.reset();
    const auto third = start();
    QVERIFY(!third->startRefused());
    QVERIFY(services_.errors.empty());
  }

  void noLockToBeHadIsSaidOnceAndTheWindowRunsAndSaves() {
    // Planted at the lock file's name in a shared folder: no lock can be had there.
    QVERIFY(QDir(directory_->path()).mkdir(QStringLiteral("zapiscl6.v6m.lock")));
    const auto form = start();
    QVERIFY(!form->startRefused());
    QVERIFY(services_.errors.empty());
    // Told as a message and not as an error: the window goes on without a lock, and the edit and
    // the close below save as usual.
    QCOMPARE(services_.messages.size(), std::size_t{1});
    QVERIFY2(services_.messages[0].starts_with(
                 hranovo::file_error(hranovo::FileAction::kOpen, listPath().toStdString() + ".lock",
                                     EISDIR)
                     .text() +
                 ". Hranovo běží bez zámku"),
             services_.messages[0].c_str());
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Click, centre(83, 60)}});
    QVERIFY(form->close());
    QCOMPARE(listBytes(), chain_east(2));
    QCOMPARE(services_.messages.size(), std::size_t{1});
  }

  void listFileChangedMeanwhileIsKeptAndTheBorderGoesToACopy() {
    writeList(chain_east(5));
    const auto form = start();
    QVERIFY(showAndWait(*form));
    // Six entries are not saved by the click, so the window's border and the file already differ
    // when the other program writes.
    play(*form, {{Step::Click, centre(87, 60)}});  // six entries, no save yet
    const QByteArray theirs = "JN99JM\r\nJN99IM\r\n";
    writeList(theirs);  // another program's save

    // Saved into the copy: the close ends after the box that says where, with no question.
    QVERIFY(form->close());
    QVERIFY(services_.errors.empty());
    QVERIFY(services_.questions.empty());
    QCOMPARE(services_.messages.size(), std::size_t{1});
    const std::string& error = services_.messages[0];
    const std::string prefix = "Soubor \"" + form->editor.listfilename() +
                               "\" mezitím změnil jiný program. Hranice je uložena do \"";
    QVERIFY2(error.starts_with(prefix) && error.ends_with("\"."), error.c_str());
    // The path stands between the prefix and the closing quote with its full stop. Those last two
    // characters are the 2 taken off the length.
    const QString copy =
        QString::fromStdString(error.substr(prefix.size(), error.size() - prefix.size() - 2));
    // The name is the list file's own with .conflict-, eight digits, a hyphen and six digits
    // added, so the copy lies beside the file that it could not replace.
    QVERIFY2(QRegularExpression(QStringLiteral("^zapiscl6\\.v6m\\.conflict-\\d{8}-\\d{6}$"))
                 .match(QFileInfo(copy).fileName())
                 .hasMatch(),
             qPrintable(copy));
    QFile saved(copy);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), chain_east(6));
    QCOMPARE(listBytes(), theirs);

    // From then on the copy is the file saved, and the other program's file stays.
    services_.answer = false;
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Click, centre(88, 60)}});
    QVERIFY(form->close());
    // Still one message: the second close saves into the copy without telling it again. The copy
    // then holds seven entries, and the other program's file is untouched.
    QCOMPARE(services_.messages.size(), std::size_t{1});
    QFile again(copy);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), chain_east(7));
    QCOMPARE(listBytes(), theirs);
  }

  void borderPastTheLimitsIsNotSavedAndTheWindowStays() {
    // The largest border that loads: the start cell again and again, as a chain may hold it.
    QByteArray largest;
    largest.reserve(qsizetype{hranovo::kMaxListFileBytes});
    // Every line repeats the start cell, which is allowed because a cell follows on from itself.
    // This fills the list to its limit of lines, and it must still load without a message.
    for (std::size_t i = 0; i < hranovo::kMaxListLines; ++i) largest += "JN99JM\r\n";
    writeList(largest);
    const auto form = start();
    QVERIFY(services_.messages.empty());
    QVERIFY(services_.errors.empty());
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Click, centre(83, 60)}});  // one entry more, no save due yet

    QVERIFY(!form->close());
    // The refusal comes from the size of the border and not from the disk: EFBIG is the reason
    // given, and the old file is still whole afterwards.
    QCOMPARE(
        texts(services_.errors),
        QStringList{QString::fromStdString(
            hranovo::file_error(hranovo::FileAction::kCreate, form->editor.listfilename(), EFBIG)
                .text())});
    QCOMPARE(services_.questions.size(), std::size_t{1});
    QVERIFY(form->isVisible());
    QVERIFY(listBytes() == largest);
  }

  void rescueCopyHoldsTheBorderWhenTheEndCannotSave() {
    QTemporaryDir state;
    QVERIFY(state.isValid());
    // Set before the window is made, so that the rescue copy lands in this test's own folder and
    // not in the user's. The guard below unsets it on every way out, for the tests that follow.
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    const auto restore = qScopeGuard([] { qunsetenv("XDG_STATE_HOME"); });
    const auto form = start();
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Click, centre(83, 60)}});
    QVERIFY(makeListReadOnly(true));
    // The save must fail first: the rescue copy is what remains when the list file itself cannot
    // be written.
    QVERIFY(!form->saveBeforeEnd().ok());

    std::string rescue;
    // Returns the path of the copy through its argument. The folder hranovo did not exist in the
    // fresh state directory, so making it is part of the call.
    QVERIFY(form->saveRescueCopy(rescue).ok());
    const QFileInfo info(QString::fromStdString(rescue));
    QCOMPARE(info.dir().path(), state.filePath(QStringLiteral("hranovo")));
    QVERIFY2(QRegularExpression(QStringLiteral("^zapiscl6-\\d{8}-\\d{6}\\.v6m$"))
                 .match(info.fileName())
                 .hasMatch(),
             rescue.c_str());
    QFile file(info.filePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), chain_east(2));
  }

  void onlyAGridFileGivesTheConvertedMap() {
    // The grid file as the older program wrote it: the built grid, with a border of three cells
    // running north from the start cell.
    const auto cells = hranovo::new_built_grid();
    (*cells)(82, 59).order = 2;
    (*cells)(82, 58).order = 3;
    const std::string grid = hranovo::grid_file_bytes(*cells);
    const QString gridPath = directory_->filePath(QStringLiteral("mrizkalo.csx"));
    QFile file(gridPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 144 * 120 cells of 20 bytes each make 345600 bytes.
    QCOMPARE(file.write(grid.data(), qint64(grid.size())), qint64{345600});
    file.close();

    const auto form = start();
    QVERIFY(services_.messages.empty());
    QVERIFY(services_.errors.empty());
    // JN99JM stands twice: the list begins with the start locator, and the three cells of the
    // grid's border follow, the first of them the start cell itself.
    QCOMPARE(entries_of(*form), (QStringList{"JN99JM", "JN99JM", "JN99JN", "JN99JO"}));
    QCOMPARE(listBytes(), QByteArray("JN99JM\r\nJN99JM\r\nJN99JN\r\nJN99JO\r\n"));
    // After the conversion the list file takes over. The grid file is gone, so a later start does
    // not convert it again.
    QVERIFY(!QFile::exists(gridPath));

    // The map shows the converted border: the last cell red, the one before it money green.
    const QImage picture = form->Image1->picture();
    // x = 407 lies inside column 82. Rows 287, 292 and 297 lie inside cell rows 58, 59 and 60,
    // which is the border read backwards from its last cell.
    QCOMPARE(picture.pixelColor(407, 287), QColor(255, 0, 0));
    QCOMPARE(picture.pixelColor(407, 292), QColor(192, 220, 192));
    QCOMPARE(picture.pixelColor(407, 297), QColor(192, 220, 192));
  }

  void faultyListFileIsReportedAndNeverWritten() {
    // The start locator in lower case does not pass, although the messages quote it in upper case.
    // The second line is no locator at all and would be markup if it were not shown as plain
    // characters.
    const QByteArray faulty = "jn99jm\r\n<b>x</b>\r\n";
    writeList(faulty);
    const auto form = start();
    const QStringList expected{
        QString::fromUtf8("Soubor MUSÍ začínat lokátorem JN99JM"),
        QString::fromUtf8("Na řádku : 1 nenavazuje lokátor [JN99JM] na lokátor předchozí"),
        QString::fromUtf8("Na řádku : 2 nenavazuje lokátor [<B>X</B>] na lokátor předchozí"),
        QString::fromUtf8("Celkem chyb : 3, tento soubor nelze použít."),
    };
    QCOMPARE(texts(services_.messages), expected);
    // The messages must come during start-up, before the window is on the screen.
    QVERIFY(!services_.message_while_visible);
    QCOMPARE(services_.end_requests, 1);
    QVERIFY(form->editor.end_requested());
    QVERIFY(!form->Image1->picture().isNull());  // the last step still drew

    // Neither a close nor the end of the session writes the faulty file.
    QVERIFY(showAndWait(*form));
    // A border that was refused counts as nothing to save: the call reports success and leaves the
    // file alone.
    QVERIFY(form->saveBeforeEnd().ok());
    QVERIFY(form->close());
    QCOMPARE(listBytes(), faulty);
    QVERIFY(services_.errors.empty());
  }

  void endOfSessionWritesTheList() {
    const auto form = start();
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Click, centre(83, 60)}});
    // The end of a session saves without a close and whatever the length is; two entries would not
    // be saved by a click.
    QVERIFY(form->saveBeforeEnd().ok());
    QCOMPARE(listBytes(), chain_east(2));
  }

  void fileBytesShowAsTheirCharacters() {
    // The byte E8 followed by a line end is not valid UTF-8, yet it must show as the letter č.
    // What follows the six characters of a locator is kept and shown in upper case, and the entry
    // still counts as cell JN99JN.
    writeList("JN99JM\r\nJN99JN<img src=x>\xE8\r\n");
    const auto form = start();
    QVERIFY(services_.messages.empty());
    QVERIFY(showAndWait(*form));
    play(*form, {{Step::Move, centre(82, 59)}});
    QCOMPARE(form->Label1->text(),
             QString::fromUtf8("(JN99JN<IMG SRC=X>č)   > JN99JN <    (3)  :-)"));
  }
  void keyHShowsTheBordersOverTheMap_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<Steps>("steps");
    const Step h{Step::KeyH, {}};
    const Step east{Step::Click, centre(83, 60)};
    const Step further{Step::Click, centre(84, 60)};
    const QSize small(1024, 768);  // cell size 5
    QTest::newRow("H once") << small << Steps{h};
    QTest::newRow("H twice") << small << Steps{h, h};
    QTest::newRow("clicks between the presses")
        << small << Steps{east, h, further, {Step::Move, centre(10, 10)}, h};
    QTest::newRow("clicks with the layer on") << small << Steps{h, east, further};
    // Three presses, so the layer is on at the end. The second click on the same cell takes it
    // back while the layer is off, so the layer has to come back over a map that changed
    // meanwhile.
    QTest::newRow("on, a click, off, a click taken back, on")
        << small << Steps{h, east, h, further, further, h};
    QTest::newRow("a pointer move, then three presses")
        << small << Steps{{Step::Move, centre(83, 60)}, h, east, h, h};
    QTest::newRow("cell size 8, a click with the layer on")
        << QSize(1300, 1100) << Steps{east, h, further};
    QTest::newRow("cell size 8, off again") << QSize(1300, 1100) << Steps{h, east, h, further};
  }

  void keyHShowsTheBordersOverTheMap() {
    QFETCH(QSize, screen);
    QFETCH(Steps, steps);
    // The same steps without the key, for a second window. Its picture is what the map should look
    // like under the layer, so H must not affect the border or its drawing.
    Steps without_h;
    int presses = 0;
    for (const Step& step : steps) {
      if (step.kind == Step::KeyH)
        ++presses;
      else
        without_h.append(step);
    }

    QImage shown;
    int cellsize = 0;
    {
      const auto form = start(screen);
      QVERIFY(showAndWait(*form));
      play(*form, steps);
      QCOMPARE(form->editor.borders_shown(), presses % 2 == 1);
      // A deep copy, because the form is destroyed at the end of this block while the picture is
      // compared after it.
      shown = form->Image1->picture().copy();
      cellsize = form->editor.cellsize();
      // The map bitmap itself never holds the layer.
      const QImage map(reinterpret_cast<const uchar*>(std::as_const(*form->editor.mapbmp()).data()),
                       form->editor.mapbmp()->width(), form->editor.mapbmp()->height(),
                       QImage::Format_RGB32);
      // Pure blue is the layer's colour and not one of the map's, so a single blue pixel here
      // would mean that the layer was drawn into the map itself and could not be taken off again.
      for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x) QVERIFY(map.pixel(x, y) != qRgb(0, 0, 255));
    }
    // The first window left its border in the file. Without it, the second window starts from the
    // start cell as the first did, so both play their clicks on the same border.
    QVERIFY(QFile::remove(listPath()));
    const auto plain = start(screen);
    QVERIFY(showAndWait(*plain));
    QVERIFY(!plain->editor.borders_shown());  // it starts off on every start
    play(*plain, without_h);
    const QImage expected = plain->Image1->picture();
    QCOMPARE(shown.size(), expected.size());

    hranovo::Bitmap layer(expected.width(), expected.height());
    hranovo::BordersLayer(hranovo::builtin_borders(), cellsize).draw(layer);
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        // An odd number of presses leaves the layer on. Then a pixel is blue where the layer draws
        // and otherwise equals the plain map's; after an even number the two pictures must be the
        // same everywhere.
        const bool on_layer = presses % 2 == 1 && layer.pixel(x, y) == qRgb(0, 0, 255);
        const QRgb want = on_layer ? qRgb(0, 0, 255) : expected.pixel(x, y);
        if (shown.pixel(x, y) != want)
          QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 instead of %4")
                               .arg(x)
                               .arg(y)
                               .arg(shown.pixel(x, y), 8, 16)
                               .arg(want, 8, 16)));
      }
    }
  }

  // Borders set while the layer is shown (as hranovo --borders sets them, before the window
  // shows) replace the built-in ones at once, and H hides and shows them as it did those.
  void setBordersReplaceTheBuiltInOnes() {
    const auto form = start();
    QVERIFY(showAndWait(*form));
    QWindow* window = form->windowHandle();
    const QImage map = form->Image1->picture().copy();
    const int cellsize = form->editor.cellsize();
    hranovo::Borders square;
    square.countries.push_back({"XX", "Square", {}});
    square.countries[0].rings.push_back(
        {{{7500, 3750}, {13500, 3750}, {13500, 6750}, {7500, 6750}}, {false, false, false, false}});
    // Builds the expected picture apart from the window: it draws the layer alone on an empty
    // bitmap and copies only its blue pixels over the map taken before the first H.
    const auto over_map = [&](const hranovo::Borders& borders) {
      hranovo::Bitmap layer(map.width(), map.height());
      hranovo::BordersLayer(borders, cellsize).draw(layer);
      QImage picture = map;
      for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
          if (layer.pixel(x, y) == qRgb(0, 0, 255)) picture.setPixel(x, y, qRgb(0, 0, 255));
      return picture;
    };
    QTest::keyClick(window, Qt::Key_H);
    QCOMPARE(form->Image1->picture(), over_map(hranovo::builtin_borders()));
    // No key follows: the picture must change in this call, with no trace of the built-in borders
    // left.
    form->editor.set_borders(square);
    QCOMPARE(form->Image1->picture(), over_map(square));
    QTest::keyClick(window, Qt::Key_H);
    QCOMPARE(form->Image1->picture(), map);
    QTest::keyClick(window, Qt::Key_H);
    QCOMPARE(form->Image1->picture(), over_map(square));
    // Makes sure that the comparisons above mean something: if both sets of borders drew the same
    // pixels, a replacement that did nothing would pass too.
    QVERIFY(over_map(square) != over_map(hranovo::builtin_borders()));
  }

  void keysOtherThanPlainHLeaveTheLayerAlone() {
    const auto form = start();
    QVERIFY(showAndWait(*form));
    QWindow* window = form->windowHandle();
    QTest::keyClick(window, Qt::Key_H, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_H, Qt::AltModifier);
    QTest::keyClick(window, Qt::Key_G);
    QVERIFY(!form->editor.borders_shown());
    // Shift does not count as a modifier that sets the key apart, so a capital H switches the
    // layer as well.
    QTest::keyClick(window, Qt::Key_H, Qt::ShiftModifier);
    QVERIFY(form->editor.borders_shown());
  }
};

// Supplies main(), with a QApplication, and runs the private slots in the order they are declared.
// Q_OBJECT stands in a .cpp file here, so the code that moc makes for the class has to be included
// below.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
