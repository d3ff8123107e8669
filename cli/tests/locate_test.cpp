// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli locate: locators and their places.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Runs the locate command and compares its output byte for byte: locator, column, row, then the
// latitude and longitude of the cell's centre, parted by tabs. The _data slots supply rows for the
// tests of the same name, and the rejecting test puts a good locator ahead of the bad one.
class CliLocateTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Column 1 starts at 12° E and row 1 at 52° N, with cells of 5' by 2.5'. JN99JM starts at 18.75°
  // E, 81 steps on, so its column is 82. Outside the 144 by 120 grid the count simply goes on
  // through zero and below: JO72AX lies 24 rows north of row 1, which gives -23.
  void locate_data() {
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("north-west corner")
        << "JO61AX" << QByteArray("JO61AX\t1\t1\t51.9791667\t12.0416667");
    QTest::newRow("north-east corner")
        << "KO11XX" << QByteArray("KO11XX\t144\t1\t51.9791667\t23.9583333");
    QTest::newRow("south-west corner")
        << "JN67AA" << QByteArray("JN67AA\t1\t120\t47.0208333\t12.0416667");
    QTest::newRow("south-east corner")
        << "KN17XA" << QByteArray("KN17XA\t144\t120\t47.0208333\t23.9583333");
    QTest::newRow("start") << "JN99JM" << QByteArray("JN99JM\t82\t60\t49.5208333\t18.7916667");
    QTest::newRow("small letters")
        << "jn99Jm" << QByteArray("JN99JM\t82\t60\t49.5208333\t18.7916667");
    QTest::newRow("north of the grid")
        << "JO72AX" << QByteArray("JO72AX\t25\t-23\t52.9791667\t14.0416667");
    QTest::newRow("south-east of the grid")
        << "KN20AA" << QByteArray("KN20AA\t145\t288\t40.0208333\t24.0416667");
    QTest::newRow("south-west of the world")
        << "AA00AA" << QByteArray("AA00AA\t-2303\t3408\t-89.9791667\t-179.9583333");
    QTest::newRow("north-east of the world")
        << "RR99XX" << QByteArray("RR99XX\t2016\t-911\t89.9791667\t179.9583333");
  }

  void locate() {
    QFETCH(QString, locator);
    QFETCH(QByteArray, line);
    const Run run = run_cli({"locate", locator});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, line + '\n');
    QCOMPARE(run.err, QByteArray());
  }

  // A repeated locator is printed again, neither merged nor sorted.
  void locateKeepsTheOrderOfItsArguments() {
    const Run run = run_cli({"locate", "KN17XA", "JO61AX", "KN17XA"});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, QByteArray("KN17XA\t144\t120\t47.0208333\t23.9583333\n"
                                 "JO61AX\t1\t1\t51.9791667\t12.0416667\n"
                                 "KN17XA\t144\t120\t47.0208333\t23.9583333\n"));
  }

  // A locator is two letters A to R, two digits and two letters A to X. Most rows keep the length
  // of six and break one place.
  void locateRejectsWhatIsNoLocator_data() {
    QTest::addColumn<QString>("argument");
    QTest::newRow("five characters") << "JN99J";
    QTest::newRow("seven characters") << "JN99JMA";
    QTest::newRow("empty") << "";
    QTest::newRow("field letter S") << "SN99JM";
    QTest::newRow("sub-square letter Y") << "JN99JY";
    QTest::newRow("letter for a digit") << "JNA9JM";
    QTest::newRow("digit for a letter") << "JN99J1";
    QTest::newRow("letter with a háček") << "JN99JŽ";
    QTest::newRow("blank inside") << "JN 9JM";
  }

  void locateRejectsWhatIsNoLocator() {
    // The argument returns in the message as UTF-8, so the háček must survive the way in and out.
    QFETCH(QString, argument);
    // A good locator before the bad one: nothing at all is printed.
    const QString problem = error_problem(run_cli({"locate", "JN99JM", argument}),
                                          "\"" + argument.toUtf8() + "\" is not a locator");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }
};

QTEST_GUILESS_MAIN(CliLocateTest)
#include "locate_test.moc"
