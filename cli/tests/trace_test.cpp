// SPDX-License-Identifier: GPL-3.0-or-later
// hranovo-cli trace: a real border as a list file.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Runs the trace command and checks its list both as text and by feeding it to the check command,
// which must accept it. The tests also fix the rule for an existing OUT: it keeps its bytes
// without --force and is replaced with it.
class CliTraceTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void traceToStandardOutputPassesTheCheck() {
    const Run trace = run_cli({"trace", "-"});
    QCOMPARE(trace.exit_code, 0);
    QCOMPARE(trace.err, QByteArray());
    QCOMPARE(trace.out.count("\r\n"), 411);
    QVERIFY(trace.out.startsWith("JN99JM\r\n"));
    QVERIFY(trace.out.endsWith("\r\nJN99JM\r\n"));
    const Run check = run_cli({"check", "-"}, trace.out);
    QCOMPARE(check.exit_code, 0);
    QCOMPARE(check.out + check.err, QByteArray());

    // Each list must also differ from the default one, so options that are accepted but have no
    // effect would show.
    for (const QStringList& options :
         {QStringList{"--country", "sk", "--clockwise"}, QStringList{"-c", "PL", "--thin"}}) {
      const Run other = run_cli(QStringList{"trace"} + options + QStringList{"-"});
      QCOMPARE(other.exit_code, 0);
      QCOMPARE(run_cli({"check", "-"}, other.out).exit_code, 0);
      QVERIFY(other.out != trace.out);
    }
  }

  void traceReplacesAFileOnlyWithForce() {
    QTemporaryDir dir;
    const QString out = write_fixture(dir, QStringLiteral("trace.v6m"), "mine\r\n");
    const Run refused = run_cli({"trace", out});
    const QString problem = error_problem(refused, "exists; --force replaces it");
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(read_file(out), QByteArray("mine\r\n"));

    const Run forced = run_cli({"trace", "--force", "--country", "SK", out});
    QCOMPARE(forced.exit_code, 0);
    QCOMPARE(forced.out + forced.err, QByteArray());
    // A file and standard output must get the same bytes, whichever spelling of the country option
    // is used.
    QCOMPARE(read_file(out), run_cli({"trace", "-c", "SK", "-"}).out);
    QCOMPARE(read_file(out).count("\r\n"), 301);
  }
};

QTEST_GUILESS_MAIN(CliTraceTest)
#include "trace_test.moc"
