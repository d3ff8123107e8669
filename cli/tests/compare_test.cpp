// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli compare: a border against a real one.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Runs the command-line tool's compare command as a process would be used from a shell and checks
// exit code, error stream, text report, CSV, picture and GIS layer. Inputs are mostly borders that
// the tool's own trace command has just written, either whole, cut short or with a detour added,
// so the expected figures follow from a known change. Exit code 0 goes with a file that matches
// the border and 1 with one that differs. The table-driven test takes its rows from a data method,
// while the other tests build their own input.
class CliCompareTest : public QObject {
  Q_OBJECT

 private:
  // Holds the input file of the escaping test; the tests that write output make a directory of
  // their own.
  QTemporaryDir dir_;

 private slots:
  // Qt Test calls this before the other slots and runs none of them if it fails, so a missing
  // temporary directory is reported once here.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Qt Test calls this before compare() and then runs compare() for each row added here. The head
  // column is a prefix, so a row can stop where the remaining digits don't matter.
  void compare_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QByteArray>("head");  // the output's first lines

    const QByteArray czechia = run_cli({"trace", "-"}).out;
    const QByteArray slovakia = run_cli({"trace", "-c", "SK", "-"}).out;
    QTest::newRow("a trace") << QStringList{} << czechia << 0
                             << QByteArray(
                                    "# standard input, tolerance 1\n"
                                    "coverage\t1.0000\t1.0000\nnear\t1.0000\n"
                                    "farthest\t0\t0.0\n");
    // Tolerance 0 demands the very same cells, and the reversed trace still scores 1.0000 twice:
    // the direction in which the file walks the border doesn't count.
    QTest::newRow("a trace, exactly, clockwise")
        << QStringList{"-t", "0"} << run_cli({"trace", "--clockwise", "-"}).out << 0
        << QByteArray("# standard input, tolerance 0\ncoverage\t1.0000\t1.0000\n");
    // A record is eight bytes, so 300 * 8 keeps the first 300 records whole. Coverage falls to
    // 0.7335 exactly and 0.7433 within the tolerance, yet near stays 1.0000, because what the file
    // does hold lies on the border.
    QTest::newRow("an unfinished trace")
        << QStringList{"--tolerance", "1"} << czechia.left(300 * 8) << 1
        << QByteArray(
               "# standard input, tolerance 1\ncoverage\t0.7335\t0.7433\nnear\t1.0000\n"
               "farthest\t25\t");
    QTest::newRow("Slovakia against Czechia's border")
        << QStringList{"--country", "CZ"} << slovakia << 1
        << QByteArray("# standard input, tolerance 1\ncoverage\t0.1");
    // Both the country code and the locators in the file are in small letters here, and the match
    // is still complete.
    QTest::newRow("small letters are upper-cased")
        << QStringList{"-c", "sk"} << slovakia.toLower() << 0
        << QByteArray("# standard input, tolerance 1\ncoverage\t1.0000");
  }

  void compare() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, file);
    QFETCH(int, exit_code);
    QFETCH(QByteArray, head);
    const Run run = run_cli(QStringList{"compare"} + options + QStringList{"-"}, file);
    QCOMPARE(run.exit_code, exit_code);
    QCOMPARE(run.err, QByteArray());
    QVERIFY2(run.out.startsWith(head), run.out.constData());
    // Checks the shape of the whole report, beyond the prefix above. The output ends in a line
    // feed, so split() yields a last empty piece, which the pattern's empty last alternative
    // accepts.
    for (const QByteArray& line : run.out.split('\n')) {
      static const QRegularExpression kLine(QStringLiteral(
          "^(# standard input, tolerance "
          "\\d+|coverage\t[01]\\.\\d{4}\t[01]\\.\\d{4}|near\t[01]\\.\\d{4}|farthest\t\\d+\t\\d+\\."
          "\\d|"
          "missed\t[A-X]{2}\\d\\d[A-X]{2}\t[A-X]{2}\\d\\d[A-X]{2}\t\\d+|far\t\\S+\t\\d+\t\\d+\\."
          "\\d|)$"));
      QVERIFY2(kLine.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    }
  }

  // A far line is the file's: its control characters are escaped in the report.
  void compareShowsAFarLineEscaped() {
    // The added bytes form a terminal control sequence (ESC ] 0 ; text BEL, which sets a window
    // title). Printed raw, it would act on the terminal of whoever reads the report.
    const QString in = write_fixture(dir_, QStringLiteral("far.v6m"),
                                     list_file({"JN99JM", "JO61AX\x1b]0;X\x07", "JN99JM"}));
    const Run run = run_cli({"compare", in});
    QCOMPARE(run.exit_code, 1);
    // The doubled backslashes stand for one printed backslash: the report shows the four
    // characters \x1B in place of the ESC byte.
    QVERIFY2(run.out.contains("\nfar\tJO61AX\\x1B]0;X\\x07\t"), run.out.constData());
    QVERIFY(!run.out.contains('\x1b'));
  }

  void comparePictureMarksFarCells() {
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("compare.png"));
    // Czechia's trace with a detour four columns east of JN99JM, into Slovakia.
    QByteArray file = run_cli({"trace", "-"}).out;
    // Offset 8 is just after the first record. The detour goes out to JN99NM and returns by the
    // same cells to JN99JM, so the rest of the trace still follows on.
    file.insert(8, list_file({"JN99KM", "JN99LM", "JN99MM", "JN99NM", "JN99MM", "JN99LM", "JN99KM",
                              "JN99JM"}));
    const Run run = run_cli({"compare", "--png", png, "-t", "1", "-"}, file);
    QCOMPARE(run.exit_code, 1);
    // JN99MM is passed twice, out and back, but has one line. Its 2 cells make 12.0 km and the 3
    // of JN99NM make 18.0, so a column is about 6 km wide here.
    QVERIFY2(run.out.endsWith("\nfar\tJN99MM\t2\t12.0\nfar\tJN99NM\t3\t18.0\n"),
             run.out.constData());
    const QImage image = decode_png(read_file(png));
    // Cells are 8 pixels apart, and the extra pixel closes the grid at the right and bottom edges:
    // 1153 by 961.
    QCOMPARE(image.size(), QSize(144 * 8 + 1, 120 * 8 + 1));
    // JN99NM is column 86, row 60: filled magenta inside its grid lines.
    QCOMPARE(image.pixel(85 * 8 + 1, 59 * 8 + 1), qRgb(255, 0, 255));
    // Counting from 1, column 86 spans x 680 to 688 and row 60 spans y 472 to 480. The two magenta
    // points, (681, 473) and (687, 479), are opposite inner corners; (688, 480) is where the grid
    // lines cross.
    QCOMPARE(image.pixel(86 * 8 - 1, 60 * 8 - 1), qRgb(255, 0, 255));
    QCOMPARE(image.pixel(86 * 8, 60 * 8), qRgb(0, 0, 0));
  }

  // --format csv gives the same figures as one table for scripts.
  void compareAsCsv() {
    const QByteArray far = list_file({"JN99JM", "JN99KM", "JO61AX", "JN99JM"});
    const Run text = run_cli({"compare", "-"}, far);
    const Run csv = run_cli({"compare", "--format", "csv", "-"}, far);
    QCOMPARE(csv.exit_code, 1);
    QCOMPARE(csv.exit_code, text.exit_code);
    QCOMPARE(csv.err, QByteArray());
    const QList<QByteArray> rows = csv.out.split('\n');
    // Rows end in CR LF, so splitting at the line feed leaves the carriage return on each piece.
    QCOMPARE(rows.first(), QByteArray("figure,exactly,within,first,last,count,cells,km\r"));
    QStringList kinds;
    for (const QByteArray& row : rows.mid(1)) {
      if (row.isEmpty()) continue;
      // Eight columns need seven commas in each row, also where a figure leaves columns empty.
      QVERIFY2(row.endsWith('\r') && row.count(',') == 7, row.constData());
      kinds << QString::fromLatin1(row.left(row.indexOf(',')));
    }
    // As many rows of each kind as the text has lines.
    QStringList text_kinds;
    // mid(1) drops the text report's "#" line, as it dropped the CSV header above, so both lists
    // hold just the figures, in order.
    for (const QByteArray& line : text.out.split('\n').mid(1))
      if (!line.isEmpty()) text_kinds << QString::fromLatin1(line.left(line.indexOf('\t')));
    QCOMPARE(kinds, text_kinds);
    QVERIFY(kinds.contains(QStringLiteral("far")));
    // A far cell fills the column named first and leaves exactly, within, last and count empty;
    // cells and km follow.
    QVERIFY(csv.out.contains("\r\nfar,,,JO61AX,,,"));
  }

  // --out writes every missed and every far cell as a layer, with the distances as fields.
  void compareOutIsALayerOfTheCells() {
    SKIP_IF(without_gis_formats());
    QTemporaryDir dir;
    const QString in = write_fixture(dir, QStringLiteral("far.v6m"),
                                     list_file({"JN99JM", "JN99KM", "JO61AX", "JN99JM"}));
    const QString out = dir.filePath(QStringLiteral("diff.gpkg"));
    const Run run = run_cli({"compare", "--out", out, in});
    QCOMPARE(run.exit_code, 1);
    qsizetype missed = 0, far = 0;
    for (const QByteArray& line : run.out.split('\n')) {
      const QList<QByteArray> fields = line.split('\t');
      // A missed line stands for a run of cells, from its first to its last, with their count in
      // the fourth field. The layer has a feature per cell, so the counts are summed, while a far
      // line adds one.
      if (fields[0] == "missed") missed += fields[3].toLongLong();
      if (fields[0] == "far") ++far;
    }
    // Without missed cells the later query for near ones would pass without testing anything.
    QVERIFY(missed > 0 && far == 1);
    const QString summary = QString::fromUtf8(run_gdal("ogrinfo", {"-so", "-al", out}));
    QVERIFY2(summary.contains(QStringLiteral("Feature Count: %1\n").arg(missed + far)),
             qPrintable(summary));
    for (const char* field : {"kind: String", "locator: String", "cells: Integer", "km: Real"})
      QVERIFY2(summary.contains(QLatin1String(field)), qPrintable(summary));
    const QString far_cell =
        QString::fromUtf8(run_gdal("ogrinfo", {"-al", "-q", "-where", "kind = 'far'", out}));
    QVERIFY2(far_cell.contains(QLatin1String("locator (String) = JO61AX")), qPrintable(far_cell));
    // Every missed cell's distance is from FILE's nearest cell, at least 2 at tolerance 1.
    const QString near = QString::fromUtf8(
        run_gdal("ogrinfo", {"-al", "-q", "-where", "kind = 'missed' AND cells < 2", out}));
    QVERIFY2(!near.contains(QLatin1String("OGRFeature")), qPrintable(near));
  }
};

// Starts a QCoreApplication without a GUI, so the test runs without a display; QImage doesn't need
// one.
QTEST_GUILESS_MAIN(CliCompareTest)
#include "compare_test.moc"
