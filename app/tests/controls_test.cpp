// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces around the main window: the application's title, the message and error boxes, the
// request to end, the banner label, the map image and the end signals.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <functional>
#include <vector>

#include "Unit1.h"
#include "apptitle.h"
#include "bannerlabel.h"
#include "desktopservices.h"
#include "endsignals.h"
#include "mapimage.h"
#include "services.h"
#include "tests/support/window_services.h"
#include "timed_clicks.h"

namespace {

// What the tests wait for, they wait for up to this long: a busy machine meets it too.
constexpr int kDeadlineMs = 20000;

// What a message box showed.
struct ShownBox {
  QString title;
  QString text;
  // Kept because text() gives back the same string whether the box renders it as markup or not;
  // the format alone tells the two apart.
  Qt::TextFormat format = Qt::AutoText;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QRect geometry;
  int buttons = 0;
};

// Runs show, which opens a modal box, and dismisses the box with its OK button.
ShownBox shown_by(const std::function<void()>& show) {
  ShownBox shown;
  QTimer poll;
  // show blocks in the box's own event loop, so the box can only be reached from a timer that
  // fires inside that loop. The captured locals outlive it, as show returns before they go.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // The box may not be up yet at this tick; the timer simply tries again 10 ms later.
    if (box == nullptr || !box->isVisible()) return;
    poll.stop();
    // Everything is read before the click, which ends the box's loop and may end the box with it.
    shown = {box->windowTitle(), box->text(),     box->textFormat(),
             box->icon(),        box->geometry(), static_cast<int>(box->buttons().size())};
    box->button(QMessageBox::Ok)->click();
  });
  // The timer has to run before show is called, because show does not return until the box is
  // dismissed.
  poll.start(10);
  show();
  return shown;
}

// The columns of an image that hold anything but the background colour.
std::pair<int, int> ink_columns(const QImage& image, QColor background) {
  // -1 stands for no ink found so far, so an image of nothing but background gives {-1, -1}.
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      if (image.pixelColor(x, y) != background) {
        // first is set once, while last moves on with every inked column: ink in columns 3, 4 and
        // 7 gives {3, 7}. One differing pixel settles a column, hence the break.
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

QImage filled(QSize size, QRgb colour) {
  // on_screen converts to this same format, since QImage's == finds images of different formats
  // unequal.
  QImage image(size, QImage::Format_RGB32);
  image.fill(colour);
  return image;
}

// A click of a mouse button, some time after the click before it, at an offset in pixels from
// the first click.
struct TimedClick {
  Qt::MouseButton button;
  QPoint offset;
  enum After { Soon, Late } after;  // just within the double-click time, or just beyond it
};
using TimedClicks = QList<TimedClick>;

// A window that accepts each close event and counts it, so that a test can tell an application
// that ended from one whose windows were closed.
class ClosingCounter : public QWidget {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    event->accept();
  }
};

}  // namespace

// Lets QtTest carry a list of clicks in a data column. The macro specialises a Qt template and so
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TimedClicks)

class ControlsTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls the slot of the same name without _data once for every row added here.
  void applicationTitle_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain name") << "/opt/x/hranovo"
                                << "hranovo";
    // The name is cut at its first full stop, giving HRANOVO, and all but its first character is
    // then lowered: Hranovo.
    QTest::newRow("up to the first full stop") << "/opt/x/HRANOVO.tar.gz"
                                               << "Hranovo";
    QTest::newRow("first character kept as it is") << "/opt/x/hRaNoVo"
                                                   << "hranovo";
    // The full stop in x.y does not cut anything, because just the part after the last slash
    // counts.
    QTest::newRow("full stop in a folder name") << "/opt/x.y/Prog"
                                                << "Prog";
    // The lowering has to work on Unicode letters: Č stays as the first character, while Ř becomes
    // ř.
    QTest::newRow("letters with diacritics")
        << QString::fromUtf8("/x/ČTVRŤ.bin") << QString::fromUtf8("Čtvrť");
    QTest::newRow("nothing before the full stop") << "/opt/x/.hidden"
                                                  << "";
  }

  void applicationTitle() {
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(application_title(path), title);
  }

  // A full stop is added when the last character sorts after the full stop itself. In ASCII the
  // parenthesis is 41, the hyphen 45, the full stop 46 and the slash 47, so the rows sit on both
  // sides of the limit.
  void errorBoxText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a letter gains a full stop")
        << "Cannot create file \"/x/zapiscl6.v6m\". Is a directory"
        << "Cannot create file \"/x/zapiscl6.v6m\". Is a directory.";
    QTest::newRow("ends in a full stop") << "Done."
                                         << "Done.";
    QTest::newRow("ends in a parenthesis, which sorts before") << "(x)"
                                                               << "(x)";
    QTest::newRow("ends in a hyphen, just before") << "x-"
                                                   << "x-";
    QTest::newRow("ends in a slash, just after") << "x/"
                                                 << "x/.";
    QTest::newRow("ends in a letter with diacritics")
        << QString::fromUtf8("chyba č") << QString::fromUtf8("chyba č.");
    // An empty text has no last character to look at and must stay empty.
    QTest::newRow("empty") << ""
                           << "";
  }

  void errorBoxText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(error_box_text(text.toStdString()), shown);
  }

  void boxesShowPlainTextUnderTheTitle() {
    QCoreApplication::setApplicationName(QStringLiteral("Hranovo"));
    DesktopServices services;
    // Text that Qt would take for rich text if the format were left to AutoText; the box must show
    // the tags as characters.
    const QString markup = QString::fromUtf8("Na řádku : 2 [<b>x</b><img src=a>]");
    const ShownBox message = shown_by([&] { services.ShowMessage(markup.toStdString()); });
    QCOMPARE(message.text, markup);
    QCOMPARE(message.format, Qt::PlainText);
    QCOMPARE(message.title, QStringLiteral("Hranovo"));
    QCOMPARE(message.icon, QMessageBox::NoIcon);
    QCOMPARE(message.buttons, 1);
    const QPoint screen_centre = QGuiApplication::primaryScreen()->geometry().center();
    // QRect::center rounds to whole pixels, so the box may be off by a little: the distances
    // across and down may add up to 2.
    QVERIFY2((message.geometry.center() - screen_centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2")
                            .arg(message.geometry.center().x())
                            .arg(message.geometry.center().y())));

    const ShownBox error = shown_by([&] { services.ShowError("Stream write error"); });
    // The last character is a letter, so the box shows the text with the full stop that
    // errorBoxText checks.
    QCOMPARE(error.text, QStringLiteral("Stream write error."));
    QCOMPARE(error.format, Qt::PlainText);
    QCOMPARE(error.title, QStringLiteral("Hranovo"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.buttons, 1);
  }

  void questionBoxOffersAnoAndNeWithNeTheDefault() {
    QCoreApplication::setApplicationName(QStringLiteral("Hranovo"));
    DesktopServices services;
    const QString question = QString::fromUtf8("Zavřít přesto?");
    // Answers the box with key, or with a click on the button named click; notes what it showed.
    const auto answer = [&](int key, const QString& click, QStringList& buttons, QString& fallback,
                            QString& text) {
      // The same polling as in shown_by, which cannot serve here because it presses OK, a button
      // this box does not offer.
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        poll.stop();
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        fallback = box->defaultButton() != nullptr ? box->defaultButton()->text() : QString();
        text = box->text();
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->windowTitle(), QStringLiteral("Hranovo"));
        // A non-empty click wins and key is then ignored; with an empty click the key goes to the
        // box.
        if (!click.isEmpty()) {
          for (QAbstractButton* button : box->buttons())
            if (button->text() == click) button->click();
        } else {
          QTest::keyClick(box, static_cast<Qt::Key>(key));
        }
      });
      poll.start(10);
      return services.Ask(question.toStdString());
    };
    QStringList buttons;
    QString fallback;
    QString text;
    // Return presses the default button. That is Ne, so Ask gives false.
    QVERIFY(!answer(Qt::Key_Return, QString(), buttons, fallback, text));
    QCOMPARE(buttons, (QStringList{QStringLiteral("Ano"), QStringLiteral("Ne")}));
    QCOMPARE(fallback, QStringLiteral("Ne"));
    QCOMPARE(text, question);
    // answer appends to buttons but overwrites fallback and text, so the list alone needs clearing
    // between calls.
    buttons.clear();
    // Escape must count as a refusal too.
    QVERIFY(!answer(Qt::Key_Escape, QString(), buttons, fallback, text));
    buttons.clear();
    QVERIFY(answer(0, QStringLiteral("Ano"), buttons, fallback, text));
  }

  // Only a start that cannot go on asks to end: the program then ends with status 1.
  void requestToEndOnlyQueuesAndClosesNoWindow() {
    ClosingCounter window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kDeadlineMs));
    // The temporary is gone at the end of this statement, so the queued request must not depend on
    // the object that made it.
    DesktopServices().RequestEnd();
    QVERIFY(window.isVisible());                                          // nothing happened yet
    // Status 99 cannot be mistaken for the 1 that the request is to give, so a request that got
    // lost shows as a failed comparison instead of a hang.
    QTimer::singleShot(kDeadlineMs, [] { QCoreApplication::exit(99); });  // in case it never ends
    // The request was made before this loop started. QCoreApplication::exit does nothing without a
    // running loop, so the request has to be held until the loop can act on it.
    QCOMPARE(QCoreApplication::exec(), 1);
    QCOMPARE(window.closes, 0);
  }

  void requestToEndWaitsForAnOpenBox() {
    // As at a start whose list file cannot be read: the request comes first, the error box after.
    DesktopServices services;
    services.RequestEnd();
    // The box runs an event loop of its own while the request is still pending. The request must
    // not take the box away before its text has been read and OK pressed, and must still end the
    // main loop afterwards.
    const ShownBox error = shown_by([&] { services.ShowError("Cannot open file"); });
    QCOMPARE(error.text, QStringLiteral("Cannot open file."));
    QTimer::singleShot(kDeadlineMs, [] { QCoreApplication::exit(99); });
    QCOMPARE(QCoreApplication::exec(), 1);
  }

  void bannerFont() {
    // The form gets a fresh, empty directory, which is deleted with this object; being declared
    // first, it outlives the form.
    const QTemporaryDir directory;
    QVERIFY(directory.isValid());
    RecordingServices services;
    const TForm1 form(QFile::encodeName(directory.path()).toStdString(), {1024, 768}, services);
    // QFontInfo describes the font actually found, whereas QFont would only repeat what was asked
    // for.
    const QFontInfo info(form.Label1->font());
    QCOMPARE(info.pixelSize(), 29);
    QVERIFY(info.bold());
    // fontconfig stands a metric-compatible face in for Arial where Arial itself is missing.
    QVERIFY2(info.family() == "Arial" || info.family() == "Liberation Sans",
             qPrintable(info.family()));
  }

  void bannerCentresItsText() {
    BannerLabel label;
    label.resize(400, 33);
    label.setColours(Qt::yellow, Qt::red);
    label.setText(QStringLiteral("JN99JM"));
    const QImage image = label.grab().toImage();
    // Opposite corners are background, so the colour fills the whole label and not just the area
    // behind the text.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::yellow));
    QCOMPARE(image.pixelColor(399, 32), QColor(Qt::yellow));
    const auto [first, last] = ink_columns(image, Qt::yellow);
    // This also fails for a label without ink, where first is -1.
    QVERIFY(first > 0);
    // The columns run from 0 to 399, so 399 - last is the blank width on the right. Ink from 150
    // to 249 leaves 150 on each side; the 2 allows for rounding and for the uneven blank edges of
    // the letters.
    QVERIFY2(qAbs(first - (399 - last)) <= 2,
             qPrintable(QStringLiteral("ink from %1 to %2").arg(first).arg(last)));
  }

  void bannerCutsAWideTextAtBothEnds() {
    const QString text = QStringLiteral("(JN99JM)   > JN99KM <    (2)  :-) (JN99JM)   > JN99KM");
    BannerLabel wide;
    wide.resize(1200, 33);
    // Both labels keep the font they were made with, so the width measured with one holds for the
    // other.
    const int text_width = QFontMetrics(wide.font()).horizontalAdvance(text);
    BannerLabel narrow;
    narrow.resize(text_width / 2, 33);
    for (BannerLabel* label : {&wide, &narrow}) {
      label->setColours(Qt::yellow, Qt::red);
      label->setText(text);
    }
    QCOMPARE(narrow.size(), QSize(text_width / 2, 33));  // the label keeps its size

    // The narrow label shows the middle of what the wide one shows.
    const int wide_left = (wide.width() - text_width) / 2;
    // Negative, since the text is wider than the label. With a text of 600 the label is 300 wide,
    // narrow_left is -150, and 150 pixels are cut at each end.
    const int narrow_left = (narrow.width() - text_width) / 2;
    const int left_cut = -narrow_left;
    const int right_cut = text_width - narrow.width() - left_cut;
    // An odd width cannot be split evenly: 601 in a label of 300 cuts 150 on the left and 151 on
    // the right.
    QVERIFY2(qAbs(left_cut - right_cut) <= 1, qPrintable(QString::number(left_cut - right_cut)));
    // The column of the wide label that matches column 0 of the narrow one. In a text of 600,
    // wide_left is 300 and narrow_left -150, so the copy starts at 450.
    const QImage middle =
        wide.grab().toImage().copy(wide_left - narrow_left, 0, narrow.width(), narrow.height());
    QCOMPARE(narrow.grab().toImage(), middle);
  }

  void mapImageShowsThePictureAtItsCornerAndTheBackgroundElsewhere_data() {
    QTest::addColumn<QSize>("picture");
    // A default QSize is -1 x -1 and not valid: setPicture is then not called, and no pixel below
    // counts as covered.
    QTest::newRow("no picture") << QSize();
    QTest::newRow("smaller than the image") << QSize(10, 5);
    QTest::newRow("as large as the image") << QSize(20, 10);
    QTest::newRow("larger than the image") << QSize(30, 15);
  }

  void mapImageShowsThePictureAtItsCornerAndTheBackgroundElsewhere() {
    QFETCH(QSize, picture);
    const QColor background(166, 202, 240);
    const QColor red(255, 0, 0);
    QWidget window;
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, background);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    window.resize(60, 40);
    auto* image = new MapImage(&window);
    image->setGeometry(5, 5, 20, 10);
    if (picture.isValid()) image->setPicture(filled(picture, qRgb(255, 0, 0)));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kDeadlineMs));

    // Shown as the window paints it, and again after the image has grown past every picture.
    for (const QSize size : {QSize(20, 10), QSize(40, 20)}) {
      image->resize(size);
      // The window is grabbed, not the image alone, because the background to be seen belongs to
      // the parent.
      const QImage shown = window.grab().toImage();
      for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
          const bool covered = x < picture.width() && y < picture.height();
          QVERIFY2(shown.pixelColor(5 + x, 5 + y) == (covered ? red : background),
                   qPrintable(QStringLiteral("pixel %1, %2 of an image of %3 x %4")
                                  .arg(x)
                                  .arg(y)
                                  .arg(size.width())
                                  .arg(size.height())));
        }
      }
    }
  }

  void mapImageKeepsEveryPictureAsItWasHandedOver() {
    // The owner draws on in the picture it handed over, which Qt's images share until written.
    const QRgb yellow = qRgb(255, 255, 0);
    QImage drawing = filled(QSize(8, 4), yellow);
    MapImage image;
    image.resize(8, 4);
    image.setPicture(drawing);
    // Held across the next hand-over to show that the image replaces its picture instead of
    // drawing into pixels that others share.
    const QImage first = image.picture();

    // Writing makes drawing take pixels of its own, which leaves the image's picture yellow.
    drawing.fill(qRgb(255, 0, 0));
    QCOMPARE(image.picture().pixel(7, 3), yellow);  // unchanged until handed over
    image.setPicture(drawing);
    QCOMPARE(image.picture(), drawing);
    QCOMPARE(first.pixel(7, 3), yellow);  // a copy held of the last one stays as it was

    drawing.fill(qRgb(0, 0, 0));
    QCOMPARE(image.picture().pixel(0, 0), qRgb(255, 0, 0));

    // A new size, one pixel larger each way than the pictures before it and than the widget
    // itself, must be taken over whole.
    const QImage larger = filled(QSize(9, 5), qRgb(0, 0, 255));
    image.setPicture(larger);
    QCOMPARE(image.picture(), larger);
  }

  // What the window system shows, read back from the window's own backing store.
  static QImage on_screen(QWidget& window) {
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  void mapImageHasPaintedEveryPictureWhenTheHandOverReturns() {
    // Hand-overs that change a few pixels, as a click does, at the corners and edges, and none or
    // all of them.
    const QSize size(30, 20);
    const QRgb yellow = qRgb(255, 255, 0);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(192, 220, 192);
    // The steps build on each other, as all of them draw into the same picture; a pixel the image
    // failed to repaint in one step would still be wrong in the next.
    const struct {
      const char* name;
      std::vector<QRect> changed;
      QRgb colour;
    } steps[] = {
        {"first pixel", {QRect(0, 0, 1, 1)}, red},
        {"last pixel", {QRect(29, 19, 1, 1)}, red},
        {"first and last pixel of a row", {QRect(0, 7, 1, 1), QRect(29, 7, 1, 1)}, green},
        {"two cells far apart", {QRect(3, 2, 4, 4), QRect(21, 14, 4, 4)}, green},
        {"nothing", {}, red},
        {"a whole column", {QRect(12, 0, 1, 20)}, red},
        {"everything", {QRect(QPoint(0, 0), size)}, green},
    };
    QWidget window;
    // The window is exactly as large as the image, so the whole screen picture can be compared
    // with drawing.
    window.resize(size);
    auto* image = new MapImage(&window);
    image->setGeometry(QRect(QPoint(0, 0), size));
    QImage drawing = filled(size, yellow);
    image->setPicture(drawing);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kDeadlineMs));
    // Settles the first paint, so that a difference later on comes from a hand-over.
    QCOMPARE(on_screen(window), drawing);
    for (const auto& step : steps) {
      for (const QRect& rect : step.changed) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
          for (int x = rect.left(); x <= rect.right(); ++x) drawing.setPixel(x, y, step.colour);
        }
      }
      // A repaint merely queued with QWidget::update would not have happened by the time the
      // screen is read.
      image->setPicture(drawing);  // no event is processed before the screen is read
      QVERIFY2(on_screen(window) == drawing, step.name);
      QVERIFY2(image->picture() == drawing, step.name);
    }
  }

  void mapImageTellsDoubleClicksByASmallBox_data() {
    QTest::addColumn<TimedClicks>("clicks");
    QTest::addColumn<int>("clicked");
    // A second left press is the second of a double-click only within the double-click time and
    // at most 2 pixels from the first press each way.
    for (int distance = 0; distance <= 5; ++distance) {
      for (const TimedClick::After after : {TimedClick::Soon, TimedClick::Late}) {
        // At distance 0 the five offsets would coincide, so there is one. The loops give 1 + 5 * 5
        // = 26 offsets, each soon and late: 52 rows.
        const QList<QPoint> offsets = distance == 0 ? QList<QPoint>{{0, 0}}
                                                    : QList<QPoint>{{distance, 0},
                                                                    {-distance, 0},
                                                                    {0, distance},
                                                                    {0, -distance},
                                                                    {distance, -distance}};
        for (const QPoint offset : offsets) {
          // A second press of a double-click gives no click, so such a pair counts 1 and any other
          // pair 2.
          const bool second = after == TimedClick::Soon && distance <= 2;
          QTest::addRow("%s, %d,%d apart", after == TimedClick::Soon ? "soon" : "late", offset.x(),
                        offset.y())
              << TimedClicks{{Qt::LeftButton, {0, 0}, TimedClick::Soon},
                             {Qt::LeftButton, offset, after}}
              << (second ? 1 : 2);
        }
      }
    }
    const TimedClick again{Qt::LeftButton, {0, 0}, TimedClick::Soon};
    // The first press clicks, the second completes the double-click, and the third starts anew and
    // clicks: 2.
    QTest::newRow("a third quick click after a double-click clicks")
        << TimedClicks{again, again, again} << 2;
    QTest::newRow("a right click between starts afresh")
        << TimedClicks{again, {Qt::RightButton, {0, 0}, TimedClick::Soon}, again} << 2;
    // Each press is compared with the one just before it, 5 pixels away and so outside the box,
    // which makes all 4 click.
    QTest::newRow("quick clicks 5 pixels apart along a row each click")
        << TimedClicks{again,
                       {Qt::LeftButton, {5, 0}, TimedClick::Soon},
                       {Qt::LeftButton, {10, 0}, TimedClick::Soon},
                       {Qt::LeftButton, {15, 0}, TimedClick::Soon}}
        << 4;
  }

  void mapImageTellsDoubleClicksByASmallBox() {
    QFETCH(TimedClicks, clicks);
    QFETCH(int, clicked);
    QWidget window;
    window.resize(120, 120);
    auto* image = new MapImage(&window);
    // The clicks start at 50, 50 in the window and go at most 15 pixels from there, well inside
    // the image, so no release is lost at an edge.
    image->setGeometry(10, 10, 100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, kDeadlineMs));
    const QSignalSpy spy(image, &MapImage::clicked);
    // Taken from the running desktop, since the limit is the user's setting and not a constant.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    int time = timed_clicks_start();
    for (const TimedClick& click : clicks) {
      // The limit itself is already too late: with an interval of 400 ms, Soon is 399 after the
      // click before and Late is 400.
      time += click.after == TimedClick::Soon ? interval - 1 : interval;
      timed_click(window.windowHandle(), click.button, QPoint(50, 50) + click.offset, time);
    }
    QCOMPARE(spy.count(), clicked);
  }

  void endSignalsArriveOnTheEventLoop_data() {
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGINT") << SIGINT;
  }

  void endSignalsArriveOnTheEventLoop() {
    QFETCH(int, signalNumber);
    // The word struct is needed, as the function sigaction hides the type of the same name.
    struct sigaction before {};
    // With nullptr for the new action the call changes nothing and just reads the present one.
    QCOMPARE(sigaction(signalNumber, nullptr, &before), 0);
    {
      // Lives in a block of its own, so that its destructor has run before the handler is read
      // again below.
      EndSignals end_signals;
      QVERIFY(end_signals.installed());
      int received = 0;
      connect(&end_signals, &EndSignals::received, [&received](int number) { received = number; });
      // raise returns only after the handler has run, so received still being 0 on the next line
      // shows that the handler itself does not emit.
      QCOMPARE(std::raise(signalNumber), 0);
      QCOMPARE(received, 0);  // not inside the handler, but on the event loop
      // Runs the event loop until the signal arrives or the deadline passes.
      QTRY_COMPARE_WITH_TIMEOUT(received, signalNumber, kDeadlineMs);
    }
    struct sigaction after {};
    QCOMPARE(sigaction(signalNumber, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);  // given back
  }

  void endSignalsIgnoredFromTheStartStayIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction before {};
    // Ignores SIGHUP and keeps the former action in before, to be put back at the end of the test.
    QCOMPARE(sigaction(SIGHUP, &ignore, &before), 0);  // as nohup starts the program
    {
      EndSignals end_signals;
      QVERIFY(end_signals.installed());
      struct sigaction during {};
      QCOMPARE(sigaction(SIGHUP, nullptr, &during), 0);
      // Creating EndSignals must leave an ignored signal alone, or a program started to survive a
      // hang-up would end with it.
      QVERIFY(during.sa_handler == SIG_IGN);
      int received = 0;
      connect(&end_signals, &EndSignals::received, [&received](int number) { received = number; });
      // Has no effect while SIGHUP is ignored.
      QCOMPARE(std::raise(SIGHUP), 0);
      QCOMPARE(std::raise(SIGTERM), 0);  // the others are still caught
      QTRY_COMPARE(received, SIGTERM);
    }
    struct sigaction after {};
    // One call does both: it reads into after what EndSignals left behind and restores the action
    // from before the test.
    QCOMPARE(sigaction(SIGHUP, &before, &after), 0);
    QVERIFY(after.sa_handler == SIG_IGN);
  }
};

// Supplies main with a QApplication, which the widgets need. The moc file after it is included
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(ControlsTest)
#include "controls_test.moc"
