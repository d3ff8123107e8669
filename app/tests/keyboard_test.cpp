// SPDX-License-Identifier: GPL-3.0-or-later
// The main window from the keyboard alone and through a screen reader's eyes: keys through the
// window system's event path, and the banner and the map as Qt's accessibility interfaces show
// them.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "appicon.h"
#include "platform/fileerror.h"
#include "services.h"
#include "tests/support/window_services.h"

class KeyboardTest : public QObject {
  Q_OBJECT

 private:
  // The window shown and active with the map holding the focus, where keys go: each waited for,
  // as the window system does them in its own time.
  std::unique_ptr<TForm1> startShown() {
    constexpr int kDeadlineMs = 20000;
    auto form = std::make_unique<TForm1>(QFile::encodeName(directory_->path()).toStdString(),
                                         QSize(1024, 768), services_);
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get(), kDeadlineMs)) return nullptr;
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get(), kDeadlineMs)) return nullptr;
    const bool focused = QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == static_cast<QWidget*>(form->Image1); },
        kDeadlineMs);
    return focused ? std::move(form) : nullptr;
  }

  // A key as the window system delivers it, to the widget with the focus.
  static void press(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(form.windowHandle(), key, modifiers);
  }

 private slots:
  void init() {
    directory_ = std::make_unique<QTemporaryDir>();
    QVERIFY(directory_->isValid());
    services_ = RecordingServices();
  }

  void keysDrawTheBorderWithThePointerAndClickPaths() {
    auto form = startShown();
    QVERIFY(form);
    const QString title = form->Label1->text();

    press(*form, Qt::Key_Space);  // no pointer cell yet: nothing
    QCOMPARE(form->Label1->text(), title);
    press(*form, Qt::Key_Right);  // the pointer onto the border's last cell
    QCOMPARE(form->Label1->text(), QStringLiteral("(JN99JM)   > JN99JM <    (2)  :-)"));
    press(*form, Qt::Key_Right);
    QCOMPARE(form->Label1->text(), QStringLiteral("(JN99JM)   > JN99KM <    (2)  :-)"));
    press(*form, Qt::Key_Return);
    press(*form, Qt::Key_Down);
    press(*form, Qt::Key_Enter, Qt::KeypadModifier);
    press(*form, Qt::Key_Right);
    press(*form, Qt::Key_Space);
    QCOMPARE(entries_of(*form), (QStringList{"JN99JM", "JN99KM", "JN99KL", "JN99LL"}));
    QCOMPARE(form->editor.curx(), 84);
    QCOMPARE(form->editor.cury(), 61);

    // A held click key clicks once; keys with Ctrl or Alt are not the map's.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(form->Image1, &repeat);
    press(*form, Qt::Key_Right, Qt::ControlModifier);
    QCOMPARE(entries_of(*form).size(), 4);
    QCOMPARE(form->editor.curx(), 84);

    // Backspace: a click on the last cell, wherever the pointer is.
    press(*form, Qt::Key_Up);
    press(*form, Qt::Key_Up);
    press(*form, Qt::Key_Backspace);
    QCOMPARE(entries_of(*form), (QStringList{"JN99JM", "JN99KM", "JN99KL"}));
    QCOMPARE(form->editor.curx(), 84);
    QCOMPARE(form->editor.cury(), 61);
    // The banner tells the border as it now stands, without another key or move.
    QCOMPARE(form->Label1->text(), QStringLiteral("(JN99KL)   > JN99LL <    (4)  :-)"));

    // H, which the map does not take, still reaches the window.
    press(*form, Qt::Key_H);
    QVERIFY(form->editor.borders_shown());
    QVERIFY(services_.errors.empty());
  }

  // Space and Enter with Shift stretch and with Ctrl cut back at the keyboard pointer; Ctrl+Z
  // undoes, Ctrl+Y and Ctrl+Shift+Z redo, also while the map has no focus; F1 and ? show the box
  // of keys and clicks.
  void keysUndoRedoCutAndStretch() {
    auto form = startShown();
    QVERIFY(form);
    // From (82, 60) to (86, 61) at a shallow angle.
    const QStringList stretched{"JN99JM", "JN99KM", "JN99LM", "JN99ML", "JN99NL"};
    const QStringList cut{"JN99JM", "JN99KM"};
    for (int i = 0; i < 5; ++i) press(*form, Qt::Key_Right);  // the start cell, then (86, 60)
    press(*form, Qt::Key_Down);
    press(*form, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(entries_of(*form), stretched);
    QCOMPARE(form->Label1->text(), QStringLiteral("(JN99NL)   > JN99NL <    (6)  :-)"));
    press(*form, Qt::Key_Space, Qt::ShiftModifier);  // on the last entry: nothing
    QCOMPARE(entries_of(*form), stretched);
    for (int i = 0; i < 3; ++i) press(*form, Qt::Key_Left);
    press(*form, Qt::Key_Up);
    press(*form, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(entries_of(*form), cut);
    QCOMPARE(form->Label1->text(), QStringLiteral("(JN99KM)   > JN99KM <    (3)  :-)"));

    press(*form, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(entries_of(*form), stretched);
    QCOMPARE(form->Label1->text(), QStringLiteral("(JN99NL)   > JN99KM <    (6)  "));
    form->Image1->clearFocus();
    press(*form, Qt::Key_Z, Qt::ControlModifier);
    press(*form, Qt::Key_Z, Qt::ControlModifier);  // nothing more to undo
    QCOMPARE(entries_of(*form), QStringList{"JN99JM"});
    press(*form, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(entries_of(*form), stretched);
    form->Image1->setFocus();
    press(*form, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(entries_of(*form), cut);
    press(*form, Qt::Key_Y, Qt::ControlModifier);  // nothing more to redo
    QCOMPARE(entries_of(*form), cut);
    // Keys with Alt are not the map's.
    press(*form, Qt::Key_Space, Qt::AltModifier);
    press(*form, Qt::Key_Z, Qt::AltModifier);
    QCOMPARE(entries_of(*form), cut);

    QVERIFY(services_.messages.empty());
    press(*form, Qt::Key_F1);
    press(*form, Qt::Key_Question, Qt::ShiftModifier);
    const std::string help = hranovo::keys_help(form->editor.listfilename());
    QCOMPARE(services_.messages, (std::vector<std::string>{help, help}));
    QVERIFY(help.find(hranovo::path_text(form->editor.listfilename())) != std::string::npos);
    QVERIFY(services_.errors.empty());
  }

  void theMouseAndTheKeysShareOnePointer() {
    auto form = startShown();
    QVERIFY(form);
    // The mouse over cell (90, 50), then a key: the key goes on from there.
    QTest::mouseMove(form->windowHandle(), form->Image1->pos() + QPoint(89 * 5 + 2, 49 * 5 + 2));
    QCOMPARE(form->editor.curx(), 90);
    press(*form, Qt::Key_Left);
    QCOMPARE(form->editor.curx(), 89);
    QCOMPARE(form->editor.cury(), 50);
    // At the map's edge an arrow that way does nothing.
    QTest::mouseMove(form->windowHandle(), form->Image1->pos() + QPoint(2, 2));
    press(*form, Qt::Key_Left);
    press(*form, Qt::Key_Up);
    QCOMPARE(form->editor.curx(), 1);
    QCOMPARE(form->editor.cury(), 1);
  }

  // What a screen reader is told of changes needs a platform with accessibility: atspi.sh.
  void bannerAndMapAreNamedAndTheBannerShowsItsText() {
    auto form = startShown();
    QVERIFY(form);

    QAccessibleInterface* banner = QAccessible::queryAccessibleInterface(form->Label1);
    QVERIFY(banner != nullptr);
    QCOMPARE(banner->role(), QAccessible::StatusBar);
    QCOMPARE(banner->text(QAccessible::Name), QStringLiteral("Stav"));
    QVERIFY(!banner->text(QAccessible::Description).isEmpty());
    QCOMPARE(banner->text(QAccessible::Value), form->Label1->text());

    QAccessibleInterface* map = QAccessible::queryAccessibleInterface(form->Image1);
    QVERIFY(map != nullptr);
    QCOMPARE(map->role(), QAccessible::Graphic);
    QCOMPARE(map->text(QAccessible::Name), QStringLiteral("Mapa"));
    QVERIFY(map->text(QAccessible::Description).contains(QStringLiteral("Backspace")));
    QVERIFY(map->state().focusable);
    QVERIFY(map->state().focused);

    // Both are found from the window, as a screen reader walks it.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QStringList names;
    for (int i = 0; i < window->childCount(); ++i)
      names << window->child(i)->text(QAccessible::Name);
    QVERIFY2(names.contains(QStringLiteral("Stav")) && names.contains(QStringLiteral("Mapa")),
             qPrintable(names.join(u',')));

    press(*form, Qt::Key_Right);
    const QString line = QStringLiteral("(JN99JM)   > JN99JM <    (2)  :-)");
    QCOMPARE(banner->text(QAccessible::Value), line);
    QAccessibleTextInterface* text = banner->textInterface();
    QVERIFY(text != nullptr);
    QCOMPARE(text->characterCount(), int(line.size()));
    QCOMPARE(text->text(0, text->characterCount()), line);
  }

  void messageBoxesAreReadable() {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("hranovo"),
                    QString::fromUtf8("Na řádku : 3 nenavazuje lokátor"), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(&box);
    QStringList texts;
    for (int i = 0; i < dialog->childCount(); ++i)
      texts << dialog->child(i)->text(QAccessible::Name);
    QVERIFY2(texts.contains(QString::fromUtf8("Na řádku : 3 nenavazuje lokátor")),
             qPrintable(texts.join(u',')));
  }

  void theWindowsIconIsTheInstalledOne() {
    const QIcon icon = application_icon();
    QVERIFY(!icon.isNull());
    const QImage picture = icon.pixmap(64, 64).toImage();
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.pixelColor(32, 4), QColor(166, 202, 240));  // the sky-blue frame
  }

 private:
  std::unique_ptr<QTemporaryDir> directory_;
  RecordingServices services_;
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
