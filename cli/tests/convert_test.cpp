// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli convert: a grid file into a list file.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Checks that convert turns a numbered grid into a list of locators, and what happens around the
// output file: replacing it, a border with a gap, a lock held elsewhere and two runs at once. The
// exit codes tell the outcomes apart: 0 for a sound border, 1 for one that was written but has
// errors, 2 when the list file is locked and left alone. Expected lists are built with the same
// helper as the input fixtures and compared byte for byte.
class CliConvertTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void convert() {
    QTemporaryDir dir;
    // Cells numbered above zero make up the border, in the order of their numbers; the cells with
    // 0 and -4 must not appear in the list.
    const QByteArray grid =
        grid_file({{"JN99JM", 1}, {"JN99JN", 2}, {"JN99JO", 3}, {"KN17XA", 0}, {"JO61AX", -4}});
    QCOMPARE(grid.size(), 345600);
    const QString grid_path = write_fixture(dir, QStringLiteral("mrizkalo.csx"), grid);
    const QString list_path = dir.filePath(QStringLiteral("zapiscl6.v6m"));
    // The list opens with a JN99JM line of its own, ahead of the numbered cells. As cell 1 is
    // JN99JM too, the locator stands there twice.
    const QByteArray expected = list_file({"JN99JM", "JN99JM", "JN99JN", "JN99JO"});

    Run run = run_cli({"convert", grid_path, list_path});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out + run.err, QByteArray());
    QCOMPARE(read_file(list_path), expected);
    QCOMPARE(read_file(grid_path), grid);  // the grid file stays as it was

    // The converted list passes the check, as at the program's next start.
    run = run_cli({"check", list_path});
    QCOMPARE(run.exit_code, 0);

    // Puts a different border in the list file, so that the next comparison can pass only if
    // --force really replaced it.
    write_fixture(dir, QStringLiteral("zapiscl6.v6m"), list_file({"JN99JM", "JN99IM"}));
    run = run_cli({"convert", "--force", grid_path, list_path});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(read_file(list_path), expected);

    // With "-" for both names the grid comes from standard input and the list goes to standard
    // output, with nothing else mixed in.
    run = run_cli({"convert", "-", "-"}, grid);
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, QByteArray());
  }

  // A border with a gap is converted whole, and the start's messages for the file are told.
  void convertOfABorderWithAGap() {
    QTemporaryDir dir;
    const QString grid_path = write_fixture(dir, QStringLiteral("mrizkalo.csx"),
                                            grid_file({{"JN99JM", 1}, {"JN99LM", 2}}));
    const QString list_path = dir.filePath(QStringLiteral("zapiscl6.v6m"));
    const QByteArray expected = list_file({"JN99JM", "JN99JM", "JN99LM"});
    const QByteArray told = QByteArray(
        "Na řádku : 3 nenavazuje lokátor [JN99LM] na lokátor "
        "předchozí\nCelkem chyb : 1, tento soubor nelze použít.\n");

    Run run = run_cli({"convert", grid_path, list_path});
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, told);
    QCOMPARE(read_file(list_path), expected);
    run = run_cli({"check", list_path});  // as check tells it
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.out, told);

    // With the list on standard output the messages must stay on the error stream, or they would
    // end up inside the list. The check command, whose result they are, prints them to standard
    // output.
    run = run_cli({"convert", grid_path, "-"});
    QCOMPARE(run.exit_code, 1);
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err, told);
  }

  // A held lock must stop the tool even with --force, which permits replacing a file but not one
  // that is in use.
  void convertWritesNoListFileThatAWindowHolds() {
    QTemporaryDir dir;
    const QString grid_path =
        write_fixture(dir, QStringLiteral("mrizkalo.csx"), grid_file({{"JN99JN", 1}}));
    const QByteArray theirs = list_file({"JN99JM", "JN99IM"});
    const QString list_path = write_fixture(dir, QStringLiteral("zapiscl6.v6m"), theirs);
    const std::string list = QFile::encodeName(list_path).toStdString();

    // This process stands for the window that has the file open.
    hranovo::FileLock window;
    hranovo::Status error = hranovo::Status::Ok();
    // The lock is taken under the name the tool itself derives from the list path; under another
    // name the two would not meet.
    QCOMPARE(window.take(hranovo::lock_file_for(list), error), hranovo::FileLock::Outcome::kTaken);
    Run run = run_cli({"convert", "--force", grid_path, list_path});
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.err, QByteArray::fromStdString("hranovo-cli convert: Soubor \"" + list +
                                                "\" už má otevřený jiný Hranovo.\n"));
    QCOMPARE(read_file(list_path), theirs);
    // Another name of the held file shares its lock.
    const QString alias = dir.filePath(QStringLiteral("alias.v6m"));
    QVERIFY(QFile::link(list_path, alias));
    // The trace command writes to the link here, so this also shows that the lock guards a second
    // command and not just convert.
    run = run_cli({"trace", "--force", alias});
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(read_file(list_path), theirs);

    // The same command that was refused succeeds once the lock is released, so the lock was the
    // cause of the refusal.
    window.release();
    run = run_cli({"convert", "--force", grid_path, list_path});
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(read_file(list_path), list_file({"JN99JM", "JN99JN"}));
    QVERIFY2(!QFile::exists(list_path + QStringLiteral(".lock")), "the tool's lock file stays");
  }

  // Two processes write different borders to one path, twenty times over, since a single pair
  // might not overlap. Whatever the timing, the file must equal one border or the other, never a
  // mixture.
  void concurrentConvertsEachLeaveAWholeFile() {
    QTemporaryDir dir;
    const QString first = write_fixture(dir, QStringLiteral("a.csx"), grid_file({{"JN99JN", 1}}));
    const QString second = write_fixture(dir, QStringLiteral("b.csx"), grid_file({{"JN99JL", 1}}));
    const QString list_path = dir.filePath(QStringLiteral("zapiscl6.v6m"));
    const QByteArray from_first = list_file({"JN99JM", "JN99JN"});
    const QByteArray from_second = list_file({"JN99JM", "JN99JL"});
    for (int pair = 0; pair < 20; ++pair) {
      QProcess a;
      QProcess b;
      // Both are started before either is waited for, so that they can overlap. --force is needed
      // as the list file exists from the second pair on.
      a.start(QStringLiteral(HRANOVO_CLI), {"convert", "--force", first, list_path});
      b.start(QStringLiteral(HRANOVO_CLI), {"convert", "--force", second, list_path});
      QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
      const QByteArray bytes = read_file(list_path);
      // One of them may find the other holding the lock; the file holds a whole border.
      QVERIFY2(a.exitCode() == 0 || b.exitCode() == 0, qPrintable(QString::number(pair)));
      // At least one succeeded, so in this branch exactly one did and the file must be that one's:
      // if only a ended with 0, the list ends in JN99JN. When both succeed, either may have
      // written last.
      if (b.exitCode() != 0 || a.exitCode() != 0) {
        QCOMPARE(bytes, a.exitCode() == 0 ? from_first : from_second);
      } else {
        QVERIFY(bytes == from_first || bytes == from_second);
      }
      // The three are the two grid files and the list; a lock or temporary file left beside them
      // would raise the count.
      QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);  // and no lock file
    }
  }
};

QTEST_GUILESS_MAIN(CliConvertTest)
#include "convert_test.moc"
