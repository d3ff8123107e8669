// SPDX-License-Identifier: GPL-3.0-or-later
// End-to-end rules of every command of the built hranovo-cli: help and usage errors, inputs and
// outputs, locks, signals and file names.

#include "cli/tests/cli_run.h"

using namespace cli_test;

// Each private slot is a test that Qt Test finds through the meta-object, so the class needs
// Q_OBJECT and the moc file included at the end. A slot with a partner named after it plus _data
// runs once per row of that partner's table, and QFETCH reads the row's columns by name and exact
// type. Except for the shared dir_ of check(), tests that need files make a directory of their
// own, so the rows can run in any order or alone.
class CliTest : public QObject {
  Q_OBJECT

 private:
  // Only check() writes here, and each of its rows overwrites the same check.v6m. Tests that
  // compare a directory before and after a command can't use it, since files left by other rows
  // would blur the result.
  QTemporaryDir dir_;

 private slots:
  // Qt Test runs this slot once before the others and, when it fails, runs none of the tests.
  // Without a usable directory check() could not tell a failed fixture from a failed command.
  void initTestCase() { QVERIFY(dir_.isValid()); }

  void helpAndUsageErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    // This column decides which branch the test takes. A row that expects help leaves the error
    // column empty and it is then not looked at; a row with both empty would be taken for a usage
    // error.
    QTest::addColumn<QByteArray>("help");  // empty: a usage error is expected
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("tool help") << QStringList{"--help"} << QByteArray("Usage: hranovo-cli ")
                               << QByteArray();
    QTest::newRow("version") << QStringList{"--version"} << QByteArray("hranovo-cli 2.0\n")
                             << QByteArray();
    QTest::newRow("tool help, short")
        << QStringList{"-h"} << QByteArray("Usage: hranovo-cli ") << QByteArray();
    QTest::newRow("version, short")
        << QStringList{"-v"} << QByteArray("hranovo-cli 2.0\n") << QByteArray();
    for (const char* command : {"check", "render", "convert", "locate", "export", "trace",
                                "compare", "area", "borders"}) {
      // The prefix is built per command, for example "Usage: hranovo-cli check [options] " with
      // the blank at its end. A command whose help leaves out "[options]" or names another command
      // therefore fails its row.
      QTest::addRow("%s help", command)
          << QStringList{command, "--help"}
          << "Usage: hranovo-cli " + QByteArray(command) + " [options] " << QByteArray();
    }

    QTest::newRow("no command") << QStringList{} << QByteArray() << QByteArray("No command given");
    QTest::newRow("unknown command")
        << QStringList{"draw"} << QByteArray() << QByteArray("Unknown command \"draw\"");
    QTest::newRow("unknown tool option")
        << QStringList{"--colour"} << QByteArray() << QByteArray("Unknown option 'colour'");
    QTest::newRow("check without file")
        << QStringList{"check"} << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("check with two files")
        << QStringList{"check", "a", "b"} << QByteArray() << QByteArray("Too many arguments");
    QTest::newRow("render unknown option") << QStringList{"render", "--zoom", "2", "a", "b"}
                                           << QByteArray() << QByteArray("Unknown option 'zoom'");
    QTest::newRow("render without output")
        << QStringList{"render", "a"} << QByteArray() << QByteArray("Missing arguments");
    // The values 0 and 65 lie just outside the range 1 to 64, so a limit moved by one shows here.
    // "5.5" makes sure that a fraction is not rounded, the empty string that a given but empty
    // value is not taken for the default, and "-1" that a value starting with a dash is still
    // judged as a size.
    for (const char* size : {"0", "65", "-1", "five", "5.5", ""}) {
      QTest::addRow("cell size \"%s\"", size)
          << QStringList{"render", "--cell-size", size, "a", "b"} << QByteArray()
          << QByteArray("The cell size must be a number from 1 to 64");
    }
    QTest::newRow("convert one file")
        << QStringList{"convert", "a"} << QByteArray() << QByteArray("Missing arguments");
    // In the usage rows a, b and the like only fill the places of the operands. The expected
    // message is about the arguments, so the arguments have to be judged before the command
    // complains about a file it can't open.
    QTest::newRow("export layer") << QStringList{"export", "--layer", "points", "a", "b"}
                                  << QByteArray() << QByteArray("Unknown layer \"points\"");
    // A name with a known extension and a --format that disagrees is refused rather than letting
    // one win. An extension that belongs to no format, such as .png in outputKinds_data(), does
    // not contradict --format.
    QTest::newRow("export format against the name")
        << QStringList{"export", "--format", "kml", "a", "b.geojson"} << QByteArray()
        << QByteArray("The format kml contradicts the name \"b.geojson\", which asks for geojson");
    QTest::newRow("world file of standard output")
        << QStringList{"render", "--world-file", "a", "-"} << QByteArray()
        << QByteArray("--world-file needs OUT.png to be a file");
    QTest::newRow("locate nothing")
        << QStringList{"locate"} << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("export format") << QStringList{"export", "--format", "gpx", "a", "b"}
                                   << QByteArray() << QByteArray("Unknown format \"gpx\"");
    QTest::newRow("export to an extension no format claims")
        << QStringList{"export", "a", "b.txt"} << QByteArray()
        << QByteArray("No format is known for the extension of \"b.txt\": --format names one");
    QTest::newRow("area to an extension no format claims")
        << QStringList{"area", "a", "b.gpx"} << QByteArray()
        << QByteArray("No format is known for the extension of \"b.gpx\"");
    QTest::newRow("export of two layers as a Shapefile")
        << QStringList{"export", "a", "b.shp"} << QByteArray()
        << QByteArray("A Shapefile holds one layer: choose it with --layer");
    QTest::newRow("area of two layers as FlatGeobuf")
        << QStringList{"area", "a", "b.fgb"} << QByteArray()
        << QByteArray("A FlatGeobuf file holds one layer: choose it with --out-layer");
    // The row names a single layer with --layer so that the rule of one layer per Shapefile is
    // met. What is left to refuse is standard output, a single stream that can't hold the several
    // files of a Shapefile.
    QTest::newRow("export of a Shapefile to standard output")
        << QStringList{"export", "--layer", "cells", "--format", "shp", "a", "-"} << QByteArray()
        << QByteArray("A Shapefile is several files: OUT's name must end in .shp");
    // --country is given so that --cells is allowed at all and its value gets judged. The next row
    // turns this round: it has a list file in place of a region and expects the complaint about
    // --cells itself.
    QTest::newRow("area rule") << QStringList{"area", "--country", "CZ", "--cells", "most"}
                               << QByteArray() << QByteArray("Unknown rule \"most\"");
    QTest::newRow("area rule of a list file")
        << QStringList{"area", "--cells", "half", "a"} << QByteArray()
        << QByteArray("--cells needs --country or --boundary");
    QTest::newRow("area of a region and a file")
        << QStringList{"area", "--country", "CZ", "a", "b"} << QByteArray()
        << QByteArray("Too many arguments: a region has no FILE");
    QTest::newRow("area of nothing") << QStringList{"area"} << QByteArray()
                                     << QByteArray("FILE, --country or --boundary is needed");
    QTest::newRow("trace of a country and a boundary")
        << QStringList{"trace", "--country", "SK", "--boundary", "b.gpkg", "-"} << QByteArray()
        << QByteArray("--country and --boundary exclude each other");
    QTest::newRow("compare with a layer but no boundary")
        << QStringList{"compare", "--layer", "x", "a"} << QByteArray()
        << QByteArray("--layer needs --boundary");
    QTest::newRow("trace with a bad feature id")
        << QStringList{"trace", "--boundary", "b.gpkg", "--fid", "one", "-"} << QByteArray()
        << QByteArray("--fid must be a number");
    // The "-" supplies the output, so the missing region is the one thing left to complain about.
    // The row after it has the region and lacks the output, which keeps the two messages apart.
    QTest::newRow("borders of nothing") << QStringList{"borders", "-"} << QByteArray()
                                        << QByteArray("--country or --boundary is needed");
    QTest::newRow("borders without output") << QStringList{"borders", "--country", "CZ"}
                                            << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("borders with a filter but no boundary")
        << QStringList{"borders", "--country", "CZ", "--where", "name = 'x'", "-"} << QByteArray()
        << QByteArray("--where needs --boundary");
    QTest::newRow("trace unknown country") << QStringList{"trace", "--country", "XY", "-"}
                                           << QByteArray() << QByteArray("Unknown country \"XY\"");
    QTest::newRow("trace without output")
        << QStringList{"trace"} << QByteArray() << QByteArray("Missing arguments");
    QTest::newRow("compare unknown country") << QStringList{"compare", "-c", "cz1", "a"}
                                             << QByteArray() << QByteArray("Unknown country");
    // As with the cell size, -1 and 145 are the nearest whole numbers outside the range, here 0 to
    // 144. The limits themselves are valid, so 0 must not be treated as a missing value.
    for (const char* tolerance : {"-1", "145", "one", ""}) {
      QTest::addRow("tolerance \"%s\"", tolerance)
          << QStringList{"compare", "--tolerance", tolerance, "a"} << QByteArray()
          << QByteArray("The tolerance must be a number from 0 to 144");
    }
    QTest::newRow("compare picture to standard output")
        << QStringList{"compare", "--png", "-", "a"} << QByteArray()
        << QByteArray("--png needs a file");
    QTest::newRow("area format") << QStringList{"area", "--format", "gpx", "a"} << QByteArray()
                                 << QByteArray("Unknown format \"gpx\"");
    QTest::newRow("area with three files")
        << QStringList{"area", "a", "b", "c"} << QByteArray() << QByteArray("Too many arguments");
  }

  // Runs the command line of the row and checks it as help or as a usage error. Nothing is put on
  // standard input and no fixture is made, because these runs should end before they need either.
  void helpAndUsageErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, help);
    QFETCH(QByteArray, error);
    const Run run = run_cli(arguments);
    if (help.isEmpty()) {
      const QString problem = error_problem(run, error);
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
      // Besides its own message a usage error must point the user to the help. The closing bracket
      // is part of the text looked for, so a mere mention of the option elsewhere is not enough.
      QVERIFY2(run.err.contains("--help)"), run.err.constData());
    } else {
      QCOMPARE(run.exit_code, 0);
      // Only the start of the text is compared, so the wording of the options can change without
      // touching the table. Asked-for help goes to standard output with status 0 and leaves
      // standard error empty, which lets it be piped into a pager.
      QVERIFY2(run.out.startsWith(help), run.out.constData());
      QCOMPARE(run.err, QByteArray());
    }
  }

  // The messages are what the command prints on standard output, in order, the total last. An
  // accepted file prints nothing and ends with 0; a rejected one ends with 1, which differs from
  // the 2 that failed commands such as those on unreadable files give.
  void check_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("accepted, small letters upper-cased")
        << list_file({"JN99JM", "JN99JN", "jn99jo"}) << 0 << QStringList{};
    QTest::newRow("accepted, LF line ends") << QByteArray("JN99JM\nJN99JN\n") << 0 << QStringList{};
    // The first line is compared as it stands, unlike the later ones, whose small letters are
    // accepted in the row "accepted, small letters upper-cased". The message still shows it
    // upper-cased, as [JN99JM]. The line breaks two rules, the start and the chain, so one line
    // makes a total of 2.
    QTest::newRow("first line in small letters")
        << list_file({"jn99jm"}) << 1
        << QStringList{"Soubor MUSÍ začínat lokátorem JN99JM",
                       "Na řádku : 1 nenavazuje lokátor [JN99JM] na lokátor předchozí",
                       "Celkem chyb : 2, tento soubor nelze použít."};
    QTest::newRow("first line a neighbour of the start")
        << list_file({"JN99KM", "JN99JM"}) << 1
        << QStringList{"Soubor MUSÍ začínat lokátorem JN99JM",
                       "Na řádku : 1 nenavazuje lokátor [JN99KM] na lokátor předchozí",
                       "Celkem chyb : 2, tento soubor nelze použít."};
    QTest::newRow("one misplaced line in a chain")
        << list_file({"JN99JM", "JN99JN", "JN99JX", "JN99JO"}) << 1
        << QStringList{"Na řádku : 3 nenavazuje lokátor [JN99JX] na lokátor předchozí",
                       "Na řádku : 4 nenavazuje lokátor [JN99JO] na lokátor předchozí",
                       "Celkem chyb : 2, tento soubor nelze použít."};
    // Byte 8E is the letter Ž in Windows-1250, and the message prints it as UTF-8. The row fails
    // if the file's bytes are passed through unchanged or are read as UTF-8, where a lone 8E is
    // invalid.
    QTest::newRow("line with a Windows-1250 letter")
        << list_file({"JN99JM", "JN99\x8EM"}) << 1
        << QStringList{"Na řádku : 2 nenavazuje lokátor [JN99ŽM] na lokátor předchozí",
                       "Celkem chyb : 1, tento soubor nelze použít."};
  }

  void check() {
    QFETCH(QByteArray, file);
    QFETCH(int, exit_code);
    QFETCH(QStringList, messages);
    const QString path = write_fixture(dir_, QStringLiteral("check.v6m"), file);
    // The same bytes are checked once by path and once from standard input through "-", and both
    // must give the same status and messages. None of the expected messages contains the name of
    // the source, so one table serves for both.
    for (const QString& source : {path, QStringLiteral("-")}) {
      const Run run = run_cli({QStringLiteral("check"), source}, file);
      QVERIFY2(run.exit_code == exit_code, qPrintable(source));
      // Faults found in a list are the result of the command, not a failure of it. They belong on
      // standard output, and standard error has to stay empty even when the status is 1.
      QCOMPARE(run.out, utf8_lines(messages));
      QCOMPARE(run.err, QByteArray());
    }
    QCOMPARE(read_file(path), file);  // the check never rewrites the file
  }

  void fileErrorsWriteNothing_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture directory
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("check a missing file")
        << QStringList{"check", "@/missing.v6m"}
        << QByteArray("check: Cannot open file \"@/missing.v6m\". No such file or directory");
    QTest::newRow("check a directory") << QStringList{"check", "@"} << QByteArray("Is a directory");
    QTest::newRow("render a missing file") << QStringList{"render", "@/missing.v6m", "@/map.png"}
                                           << QByteArray("render: Cannot open file");
    // /dev/zero never reports an end, so a command that reads its input to the end before looking
    // at the size would not return. The refusal has to come from the number of bytes read.
    QTest::newRow("render an endless device")
        << QStringList{"render", "/dev/zero", "@/map.png"}
        << QByteArray("render: Cannot open file \"/dev/zero\". File too large");
    QTest::newRow("render into a missing directory")
        << QStringList{"render", "@/list.v6m", "@/none/map.png"}
        << QByteArray("render: Cannot create file");
    QTest::newRow("export a missing file") << QStringList{"export", "@/missing.v6m", "@/b.json"}
                                           << QByteArray("export: Cannot open file");
    // The faulty line stands between two good ones, so the line number in the message is really
    // tested: counting from zero would give 1, and reporting the last line would give 3.
    QTest::newRow("export a short line") << QStringList{"export", "@/short.v6m", "@/b.json"}
                                         << QByteArray("export: Line 2: \"JN99\" is not a locator");
    // The first two letters of a Maidenhead locator run from A to R. SN99JM has the right length
    // and shape, and only its S is out of range, so a check of the shape alone would let it
    // through.
    QTest::newRow("export a line beyond the field letters")
        << QStringList{"export", "--format", "kml", "@/beyond.v6m", "@/b.kml"}
        << QByteArray("export: Line 3: \"SN99JM\" is not a locator");
    QTest::newRow("convert a missing file") << QStringList{"convert", "@/missing.csx", "@/new.v6m"}
                                            << QByteArray("convert: Cannot open file");
    QTest::newRow("convert a grid file one byte short")
        << QStringList{"convert", "@/short.csx", "@/new.v6m"}
        << QByteArray("convert: @/short.csx: Read beyond end of file");
    // The input is a good grid file, so the existing list file is the one reason to refuse. The
    // message tells the user which option overrides it, and the old list must still be there with
    // its bytes unchanged.
    QTest::newRow("convert over an existing list file")
        << QStringList{"convert", "@/grid.csx", "@/list.v6m"}
        << QByteArray("File \"@/list.v6m\" exists; --force replaces it");
    // Both sides of this command are wrong: the input is missing and the output is a folder.
    // Expecting the complaint about the folder fixes the order, in which the output is judged
    // before the input is opened.
    QTest::newRow("export into a folder, before reading the input")
        << QStringList{"export", "@/missing.v6m", "@"}
        << QByteArray("export: Cannot create file \"@\". It is a folder");
    // The picture's own name, folder.png, is free. The world file takes that name with .pgw in
    // place of .png, and the test has made a folder called folder.pgw. The second output therefore
    // has to be checked before the first is written, or a lone picture would be left behind.
    QTest::newRow("world file onto a folder")
        << QStringList{"render", "--world-file", "@/list.v6m", "@/folder.png"}
        << QByteArray("render: Cannot create file \"@/folder.pgw\". It is a folder");
    // Without --force the command could stop because the output exists, and the row would say
    // nothing about the two names being the same file. With it, only that comparison stands
    // between the command and the loss of its own input.
    QTest::newRow("convert a grid file over itself")
        << QStringList{"convert", "--force", "@/grid.csx", "@/grid.csx"}
        << QByteArray("GRIDFILE and LISTFILE are the same file");
    QTest::newRow("render over its list file")
        << QStringList{"render", "@/list.v6m", "@/list.v6m"}
        << QByteArray("render: FILE and OUT.png are the same file");
    // alias.v6m is a symbolic link to list.v6m. The two paths differ as text, so the command has
    // to compare the files that they lead to; comparing names would let it write over the list it
    // has just read.
    QTest::newRow("render over a link to its list file")
        << QStringList{"render", "@/list.v6m", "@/alias.v6m"}
        << QByteArray("render: FILE and OUT.png are the same file");
    // Here the list file itself is called map.pgw. The picture map.png does not clash with it, but
    // the world file derived from that name does, so the derived name needs the same comparison as
    // OUT.
    QTest::newRow("render's world file over its list file")
        << QStringList{"render", "--world-file", "@/map.pgw", "@/map.png"}
        << QByteArray("render: FILE and map.pgw are the same file");
    QTest::newRow("export over its list file")
        << QStringList{"export", "--format", "geojson", "@/list.v6m", "@/alias.v6m"}
        << QByteArray("export: FILE and OUT are the same file");
    QTest::newRow("area over its list file")
        << QStringList{"area", "--format", "text", "@/list.v6m", "@/list.v6m"}
        << QByteArray("area: FILE and OUT are the same file");
    QTest::newRow("compare's picture over its list file")
        << QStringList{"compare", "--png", "@/list.v6m", "@/list.v6m"}
        << QByteArray("compare: FILE and OUT.png are the same file");
  }

  // Every row gets a fresh copy of the same fixtures, runs one failing command and then compares
  // the whole directory with its earlier state. This catches a changed input, a half-written
  // output and a temporary or lock file left behind.
  void fileErrorsWriteNothing() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), list_file({"JN99JM"}));
    write_fixture(dir, QStringLiteral("short.v6m"), list_file({"JN99JM", "JN99", "JN99JM"}));
    write_fixture(dir, QStringLiteral("beyond.v6m"), list_file({"JN99JM", "JN99JM", "SN99JM"}));
    const QByteArray grid = grid_file({{"JN99JM", 1}});
    write_fixture(dir, QStringLiteral("grid.csx"), grid);
    // Dropping just the last byte leaves a file that looks right until its very end. The reader
    // has to notice that the data ran out, and no list made from the part it did read may appear.
    write_fixture(dir, QStringLiteral("short.csx"), grid.left(grid.size() - 1));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.pgw")));
    write_fixture(dir, QStringLiteral("map.pgw"), list_file({"JN99JM"}));
    // The target is given as a bare name, which a symbolic link resolves from the folder it lies
    // in. The link therefore leads to the list file of this row's directory, whatever the working
    // directory is.
    QVERIFY(QFile::link(QStringLiteral("list.v6m"), dir.filePath(QStringLiteral("alias.v6m"))));
    // The snapshot must come after the last fixture is written, or the fixtures themselves would
    // count as changes made by the command.
    const QMap<QString, QByteArray> before = snapshot(dir);

    // The directory's name is random, so the table can only hold a placeholder for it. QFETCH made
    // local copies of the columns, and replacing the placeholder in them leaves the table as it
    // was.
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace("@", dir.path().toUtf8());
    const QString problem = error_problem(run_cli(arguments), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(snapshot(dir), before);
  }

  // Inputs past their largest size, endless ones among them: refused after one byte more, so in
  // bounded time and memory.
  void hugeAndEndlessInputsAreRefused_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture directory
    QTest::addColumn<QString>("input_file");     // on standard input, when not empty
    QTest::addColumn<QByteArray>("error");

    QTest::newRow("convert an endless device")
        << QStringList{"convert", "/dev/zero", "@/new.v6m"} << QString()
        << QByteArray("convert: Cannot open file \"/dev/zero\". File too large");
    // Standard input has no name to show, so the message says what could not be read instead of
    // quoting "-". The limit is the same kind as for a file, but it has to be applied while
    // reading, as a stream has no size to ask for.
    QTest::newRow("convert an endless standard input")
        << QStringList{"convert", "-", "@/new.v6m"} << QStringLiteral("/dev/zero")
        << QByteArray("convert: Cannot read standard input. File too large");
    QTest::newRow("convert a sparse file of 20 GiB")
        << QStringList{"convert", "@/huge.csx", "@/new.v6m"} << QString()
        << QByteArray("convert: Cannot open file \"@/huge.csx\". File too large");
    QTest::newRow("convert a grid file one byte too long")
        << QStringList{"convert", "@/long.csx", "@/new.v6m"} << QString()
        << QByteArray("convert: Cannot open file \"@/long.csx\". File too large");
    QTest::newRow("check an endless device")
        << QStringList{"check", "/dev/zero"} << QString()
        << QByteArray("check: Cannot open file \"/dev/zero\". File too large");
    QTest::newRow("check an endless standard input")
        << QStringList{"check", "-"} << QStringLiteral("/dev/zero")
        << QByteArray("check: Cannot read standard input. File too large");
    QTest::newRow("export an endless standard input")
        << QStringList{"export", "-", "@/new.json"} << QStringLiteral("/dev/zero")
        << QByteArray("export: Cannot read standard input. File too large");
  }

  void hugeAndEndlessInputsAreRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, input_file);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    QFile huge(dir.filePath(QStringLiteral("huge.csx")));
    // The 20 must be a 64-bit number before the shift: 20 << 30 is 21474836480, far beyond a
    // 32-bit int. resize() only sets the length, so on a file system with sparse files no such
    // space is used; where it is refused the test is skipped, because nothing was learned about
    // the command.
    if (!huge.open(QIODevice::WriteOnly) || !huge.resize(qint64{20} << 30))
      QSKIP("the temporary folder holds no sparse file of 20 GiB");
    huge.close();
    // An input with no cells still makes a full grid file, and a single zero byte after it is
    // already too much. Together with the file one byte short this pins the accepted size from
    // both sides.
    write_fixture(dir, QStringLiteral("long.csx"), grid_file({}) + '\0');
    // Comparing names is enough to show that no output or temporary file appeared, and listing
    // them does not read the contents of the 20 GiB file.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    error.replace("@", dir.path().toUtf8());
    QElapsedTimer timer;
    timer.start();
    const QString problem = error_problem(run_cli(arguments, {}, input_file), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // The bound is 20 seconds for the whole run, the start of the process included. It is wide
    // enough for a slow machine and still far from the time that reading 20 GiB or an endless
    // device would take. It comes last, so that a wrong message is reported first.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed())));
  }

  // A pipe as FILE, whose writer comes only later: read to its end, as the file itself is.
  void pipesAreReadToTheirEnd_data() {
    QTest::addColumn<QString>("command");  // "IN" stands for the input
    QTest::addColumn<QString>("way");      // "substitution" or "fifo"
    QTest::addColumn<QByteArray>("file");

    // The list has a fault in its last line, so the right result depends on having read the whole
    // pipe. A command that stopped early would miss the error and end with 0.
    const QByteArray faulty = list_file({"JN99JM", "JN99JN", "JN99JX"});
    QTest::newRow("check, process substitution")
        << QStringLiteral("check IN") << QStringLiteral("substitution") << faulty;
    QTest::newRow("check, named FIFO")
        << QStringLiteral("check IN") << QStringLiteral("fifo") << faulty;
    QTest::newRow("export, process substitution")
        << QStringLiteral("export IN -") << QStringLiteral("substitution") << kThereAndBack;
    QTest::newRow("convert, named FIFO") << QStringLiteral("convert IN -") << QStringLiteral("fifo")
                                         << grid_file({{"JN99JM", 1}, {"JN99JN", 2}});
  }

  // Runs the same command on a pipe and on the plain file and expects the same status, output and
  // messages. The direct run is the model, so the table needs no expected text and can't fall out
  // of step with the messages.
  void pipesAreReadToTheirEnd() {
    QFETCH(QString, command);
    QFETCH(QString, way);
    QFETCH(QByteArray, file);
    QTemporaryDir dir;
    const QString path = write_fixture(dir, QStringLiteral("input"), file);
    // The pipe's writer waits before it writes, so the command finds it empty at first.
    const QString in = way == QLatin1String("fifo") ? QStringLiteral("\"$2\"")
                                                    : QStringLiteral("<(sleep 0.3; cat \"$1\")");
    // In bash -c the words after the script become $0, $1 and $2: here the command, the input file
    // and the name of the FIFO. "check IN" becomes exec "$0" check <(sleep 0.3; cat "$1") or, for
    // a FIFO, exec "$0" check "$2" after a background writer was started. exec puts the command in
    // the shell's place, so the status is the command's own; 99 marks a FIFO that could not be
    // made. The copy of command keeps IN for the direct run.
    const QString script =
        (way == QLatin1String("fifo")
             ? QStringLiteral("mkfifo \"$2\" || exit 99; (sleep 0.3; cat \"$1\" > \"$2\") & ")
             : QString()) +
        QStringLiteral("exec \"$0\" ") + QString(command).replace(QStringLiteral("IN"), in);
    // It has to be bash, as <(...) is not part of the POSIX shell language. The last argument is
    // only a name: the script creates the FIFO there, and only when the row asks for one.
    const Run piped = run_program(QStringLiteral("bash"), {"-c", script, HRANOVO_CLI, path,
                                                           dir.filePath(QStringLiteral("fifo"))});
    const Run direct = run_cli(command.replace(QStringLiteral("IN"), path).split(u' '));
    QCOMPARE(piped.err, direct.err);
    QCOMPARE(piped.exit_code, direct.exit_code);
    QCOMPARE(piped.out, direct.out);
    // Two runs that both print nothing would also be equal. This makes sure that there was
    // something to compare.
    QVERIFY(!direct.out.isEmpty());
  }

  // A file's line in a message: its control characters escaped and, when long, cut, whether the
  // message goes to a terminal or not; the program's own text around it stays as it is.
  void fileLinesInMessagesAreEscapedAndCut_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("exit_code");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // The line holds the escape sequences that colour text and set a window's title, ended by a
    // bell. Printed raw they would act on the terminal of whoever checks the file.
    const QByteArray escapes = list_file({"JN99JM", "\x1b[31mRED\x1b]0;PWNED\x07"});
    // The file's letters are upper-cased before they are shown, so the m of "[31m" appears as M,
    // while the control bytes turn into the four visible characters \x1B and \x07.
    const QByteArray shown_escapes = "\\x1B[31MRED\\x1B]0;PWNED\\x07";
    // One line that fills the largest list file.
    const QByteArray long_line =
        list_file({"JN99JM", QByteArray(hranovo::kMaxListFileBytes - 10, 'q')});
    // The small q of the file is shown as Q, and after kShownLineLength characters a single
    // ellipsis stands for the rest. The size of the message therefore does not grow with the size
    // of the line.
    const QByteArray shown_long = QByteArray(hranovo::kShownLineLength, 'Q') + "…";
    const QByteArray summary = "Celkem chyb : 1, tento soubor nelze použít.\n";

    QTest::newRow("export, escapes")
        << QStringList{"export", "@", "-"} << escapes << 2 << QByteArray()
        << "hranovo-cli export: Line 2: \"" + shown_escapes + "\" is not a locator\n";
    QTest::newRow("check, escapes") << QStringList{"check", "@"} << escapes << 1
                                    << "Na řádku : 2 nenavazuje lokátor [" + shown_escapes +
                                           "] na lokátor předchozí\n" + summary
                                    << QByteArray();
    QTest::newRow("export, a line of 16 MiB")
        << QStringList{"export", "@", "-"} << long_line << 2 << QByteArray()
        << "hranovo-cli export: Line 2: \"" + shown_long + "\" is not a locator\n";
    QTest::newRow("check, a line of 16 MiB")
        << QStringList{"check", "@"} << long_line << 1
        << "Na řádku : 2 nenavazuje lokátor [" + shown_long + "] na lokátor předchozí\n" + summary
        << QByteArray();
    // The escape sequence is here in the name and not in the file, and no file has that name.
    // Names need the same escaping as lines, but they are not upper-cased, since the user must
    // recognise the path.
    QTest::newRow("check, a name with escapes")
        << QStringList{"check", "@\x1b[2J"} << QByteArray() << 2 << QByteArray()
        << QByteArray(
               "hranovo-cli check: Cannot open file \"@\\x1B[2J\". No such file or "
               "directory\n");
  }

  // Status and both streams are compared whole, not searched for a part. A raw control byte next
  // to the escaped text, or an extra line, would otherwise go unnoticed.
  void fileLinesInMessagesAreEscapedAndCut() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(int, exit_code);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QTemporaryDir dir;
    const QString path = write_fixture(dir, QStringLiteral("lines.v6m"), file);
    arguments.replaceInStrings(QStringLiteral("@"), path);
    err.replace("@", path.toUtf8());
    const Run run = run_cli(arguments);
    QCOMPARE(run.exit_code, exit_code);
    QCOMPARE(run.out, out);
    QCOMPARE(run.err, err);
  }

  // Whatever a command writes, it never replaces a list file that a window has open.
  void noCommandReplacesAListFileThatAWindowHolds_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the held list file
    QTest::addColumn<QString>("command");

    QTest::newRow("render") << QStringList{"render", "IN", "@"} << QStringLiteral("render");
    QTest::newRow("render's world file")
        << QStringList{"render", "--world-file", "IN", "@.png"} << QStringLiteral("render");
    QTest::newRow("export") << QStringList{"export", "--format", "geojson", "IN", "@"}
                            << QStringLiteral("export");
    QTest::newRow("area") << QStringList{"area", "--format", "text", "IN", "@"}
                          << QStringLiteral("area");
    QTest::newRow("compare's picture")
        << QStringList{"compare", "--png", "@", "IN"} << QStringLiteral("compare");
    // --force takes away the refusal to replace an existing file. What stops the command then is
    // the window's hold on the file, which --force must not override.
    QTest::newRow("trace") << QStringList{"trace", "--force", "@"} << QStringLiteral("trace");
  }

  void noCommandReplacesAListFileThatAWindowHolds() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QTemporaryDir dir;
    // The world file of held.v6m.png is held.v6m.pgw: the held file is then that one. render
    // writes only a picture's name, which a list file may have too.
    const bool world = arguments.contains(QStringLiteral("--world-file"));
    // The held file must be the one that the command is about to write. With --world-file the
    // arguments name held.v6m.png, from which the command derives held.v6m.pgw; plain render gets
    // held.v6m.png itself, and the others write held.v6m.
    const QString held_name = world                  ? QStringLiteral("held.v6m.pgw")
                              : command == u"render" ? QStringLiteral("held.v6m.png")
                                                     : QStringLiteral("held.v6m");
    const QByteArray theirs = list_file({"JN99JM", "JN99JN"});
    const QString held = write_fixture(dir, held_name, theirs);
    const QString in = write_fixture(dir, QStringLiteral("in.v6m"), kThereAndBack + kThereAndBack);
    const QString stem = world ? dir.filePath(QStringLiteral("held.v6m")) : held;
    // IN has to be replaced before "@". The random part of a temporary folder's name may contain
    // the letters IN, and replacing them second would damage a path that was just put in for "@".
    arguments.replaceInStrings(QStringLiteral("IN"), in);
    arguments.replaceInStrings(QStringLiteral("@"), stem);

    // This process stands for the window that has the file open.
    hranovo::FileLock window;
    hranovo::Status error = hranovo::Status::Ok();
    // lock_file_for() gives the path of the lock that belongs to a list file, and the name goes to
    // it as the bytes the file system uses. If the lock were not really taken here, the refusal
    // expected below would have no cause, so any other outcome ends the test.
    QCOMPARE(window.take(hranovo::lock_file_for(QFile::encodeName(held).toStdString()), error),
             hranovo::FileLock::Outcome::kTaken);
    // Taken after the lock, so the window's lock file is part of the state. The refused command
    // may neither remove it nor add one of its own.
    const QMap<QString, QByteArray> before = snapshot(dir);
    Run run = run_cli(arguments);
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, "hranovo-cli " + command.toUtf8() + ": Soubor \"" + held.toUtf8() +
                          "\" už má otevřený jiný Hranovo.\n");
    QCOMPARE(snapshot(dir), before);

    // Its lock file taken away, the window holds the file still.
    QVERIFY(QFile::remove(held + QStringLiteral(".lock")));
    // The state is recorded anew because the lock file is now gone on purpose. The second refusal
    // must read the same as the first and must not bring a lock file back.
    const QMap<QString, QByteArray> without_lock_file = snapshot(dir);
    QCOMPARE(run_cli(arguments).err, run.err);
    QCOMPARE(snapshot(dir), without_lock_file);

    // Once the window is gone the same command writes.
    window.release();
    run = run_cli(arguments);
    // A refusal ends with 2, as above, so 0 and 1 both mean that the command did its work. The
    // changed contents in the next check prove that it wrote to the very file it was kept from
    // before, so the earlier refusals were due to the lock and not to bad arguments.
    QVERIFY2(run.exit_code == 0 || run.exit_code == 1, run.err.constData());
    QVERIFY(read_file(held) != theirs);
  }

  // Nor does a command write over the lock file of a list file, which would free the list file
  // for a second window.
  void noCommandWritesOverALockFile_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the lock file
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("held");  // a window holds it; otherwise the list file is there alone

    // Each command gets two rows, one with the lock held and one with a lock file that nobody
    // holds. The second shows that the name beside an existing list file is enough for the
    // refusal.
    for (const bool held : {true, false}) {
      const char* state = held ? "held" : "beside a list file";
      QTest::addRow("render, %s", state)
          << QStringList{"render", "IN", "@"} << QStringLiteral("render") << held;
      QTest::addRow("export, %s", state) << QStringList{"export", "--format", "geojson", "IN", "@"}
                                         << QStringLiteral("export") << held;
      QTest::addRow("area, %s", state)
          << QStringList{"area", "--format", "text", "IN", "@"} << QStringLiteral("area") << held;
      // --force is needed for the row to mean anything: the lock file exists, and without the
      // option convert could refuse it merely for that.
      QTest::addRow("convert, %s", state)
          << QStringList{"convert", "--force", "IN", "@"} << QStringLiteral("convert") << held;
    }
  }

  void noCommandWritesOverALockFile() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, command);
    QFETCH(bool, held);
    QTemporaryDir dir;
    const QString list = write_fixture(dir, QStringLiteral("zapiscl6.v6m"), kThereAndBack);
    const QString lock = list + QStringLiteral(".lock");
    // This is a list file, also for convert, which reads grid files. The message expected is
    // nevertheless the one about the lock file, so the output has to be refused before the input
    // is read as a grid.
    const QString in = write_fixture(dir, QStringLiteral("in.v6m"), kThereAndBack + kThereAndBack);
    arguments.replaceInStrings(QStringLiteral("IN"), in);
    arguments.replaceInStrings(QStringLiteral("@"), lock);

    hranovo::FileLock window;
    hranovo::Status error = hranovo::Status::Ok();
    if (held) {
      // The lock's own path is handed over, as it already ends in .lock; passing it through
      // lock_file_for() would ask for the lock of another file. In the other case opening for
      // writing creates an empty file, which the temporary QFile closes at once, so nothing holds
      // it.
      QCOMPARE(window.take(QFile::encodeName(lock).toStdString(), error),
               hranovo::FileLock::Outcome::kTaken);
    } else {
      QVERIFY(QFile(lock).open(QIODevice::WriteOnly));
    }
    const QMap<QString, QByteArray> before = snapshot(dir);
    const Run run = run_cli(arguments);
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.err, "hranovo-cli " + command.toUtf8() + ": File \"" + lock.toUtf8() +
                          "\" is the lock file of \"" + list.toUtf8() + "\"\n");
    QCOMPARE(snapshot(dir), before);
  }

  // A write that SIGTERM, SIGINT or SIGHUP ends: its temporary file and a list file's lock file
  // are removed, the old output stays and the status is 128 + the signal's number. strace holds the
  // write's first flush to the disk for a while, so that the signal comes while the temporary file
  // is there.
  void endSignalsDuringAWriteLeaveNoTemporaryFile_data() {
    QTest::addColumn<QStringList>("arguments");  // "@" stands for the fixture directory
    QTest::addColumn<int>("signal_number");

    for (const auto& [name, number] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT},
                                       std::pair{"SIGHUP", SIGHUP}}) {
      QTest::addRow("render, %s", name)
          << QStringList{"render", "-s", "32", "@/list.v6m", "@/out"} << number;
      QTest::addRow("convert, %s", name)
          << QStringList{"convert", "--force", "@/grid.csx", "@/out"} << number;
    }
  }

  void endSignalsDuringAWriteLeaveNoTemporaryFile() {
    QFETCH(QStringList, arguments);
    QFETCH(int, signal_number);
    // A trial run of strace on the program true shows whether tracing works at all. It may be
    // installed and still be refused ptrace, as in some containers, so looking for the program
    // would not be enough.
    if (run_program(QStringLiteral("strace"),
                    {"-qq", "-e", "trace=none", "-e", "signal=none", "true"})
            .exit_code != 0)
      QSKIP(
          "strace cannot trace here (missing, or no ptrace); scripts/install-deps.sh installs it");
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    write_fixture(dir, QStringLiteral("grid.csx"), grid_file({{"JN99JM", 1}}));
    // The old output has contents that no command here would produce, so "old" at the end proves
    // that the file was not touched, truncated or replaced.
    const QString out = write_fixture(dir, QStringLiteral("out"), "old");
    arguments.replaceInStrings(QStringLiteral("@"), dir.path());
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // -D: the command is strace's parent's child, so processId() is the command's. Only a traced
    // call can be held; what strace prints goes to a file of its own.
    QTemporaryDir trace;
    QProcess process;
    // The filter traces fsync alone, and the injection delays entry into its first call by 2000000
    // microseconds, that is 2 seconds. By then the temporary file has been created and has not yet
    // taken the output's place. Without the delay the write could be over before the loop below
    // sees the file.
    process.start(QStringLiteral("strace"),
                  QStringList{"-D", "-qq", "-o", trace.filePath(QStringLiteral("log")), "-e",
                              "trace=fsync", "-e", "signal=none", "-e",
                              "inject=fsync:delay_enter=2000000:when=1", HRANOVO_CLI} +
                      arguments);
    QVERIFY(process.waitForStarted());
    const auto temporary_files = [&] {
      return QDir(dir.path()).entryList({QStringLiteral("out.tmp-*")}, QDir::Files);
    };
    // Waits for either the temporary file or the end of the process. Without the second condition
    // a command that failed at once would cost the full 60 seconds; the check after it then tells
    // the two cases apart.
    QTRY_VERIFY_WITH_TIMEOUT(
        !temporary_files().isEmpty() || process.state() == QProcess::NotRunning, 60000);
    QVERIFY2(!temporary_files().isEmpty(), "the write ended before the signal could be sent");
    QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal_number), 0);
    QVERIFY(process.waitForFinished(60000));
    // A process that a signal kills outright counts as CrashExit in Qt. NormalExit thus means that
    // the command handled the signal, tidied up and ended by itself, with 143 for SIGTERM (128 +
    // 15), 130 for SIGINT and 129 for SIGHUP.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal_number);
    // Neither the temporary file nor the lock file of a list file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(read_file(out), QByteArray("old"));
  }

  // Names on Linux are bytes and need not be valid UTF-8. The test uses single bytes above 7F in
  // names to read, to create and to report, and fails if one is converted on its way through the
  // command.
  void fileNamesAreBytes() {
    hranovo::ScratchDir dir;  // removes names of any bytes, which Qt would not
    QVERIFY(dir.ok());
    const std::string& folder = dir.path();
    hranovo::write_file(folder + "/list\xe8.v6m", "JN99JM\r\n");
    hranovo::write_file(folder + "/grid.csx", grid_file({{"JN99JN", 1}}).toStdString());
    // Through the shell, which passes every byte of printf's names as it is.
    const auto run_sh = [&](const QString& arguments) {
      QProcess process;
      process.setWorkingDirectory(QString::fromStdString(folder));
      // The script is only exec "$0" followed by the given words, and $0 is the command. QProcess
      // passes plain ASCII this way; the odd bytes come into being in the shell, where printf
      // turns the octal \350 into the byte E8.
      process.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + arguments,
                     QStringLiteral(HRANOVO_CLI)});
      Run run;
      // The status is stored only when the process ended by itself in time. In the other cases the
      // initial value of Run stays, so a hang or a crash is not read from exitCode().
      if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit)
        run.exit_code = process.exitCode();
      run.out = process.readAllStandardOutput();
      run.err = process.readAllStandardError();
      return run;
    };
    Run run = run_sh(QStringLiteral("check \"$(printf 'list\\350.v6m')\""));
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());

    run = run_sh(QStringLiteral("convert grid.csx \"$(printf 'nov\\341.v6m')\""));
    QCOMPARE(run.exit_code, 0);
    // The grid holds JN99JN alone, and the list still begins with JN99JM, the line that check
    // demands first. The file is looked up under the single byte E1, so a name written as UTF-8
    // would not be found.
    QCOMPARE(hranovo::file_contents(folder + "/nov\xe1.v6m"), std::string("JN99JM\r\nJN99JN\r\n"));

    run =
        run_sh(QStringLiteral("render \"$(printf 'list\\350.v6m')\" \"$(printf 'map\\350.png')\""));
    QCOMPARE(run.exit_code, 0);
    QVERIFY(std::filesystem::exists(folder + "/map\xe8.png"));

    // Shown as text, the byte reads as its Windows-1250 character.
    run = run_sh(QStringLiteral("check \"$(printf 'gone\\350.v6m')\""));
    QCOMPARE(run.exit_code, 2);
    // On disk the name has the one byte E8; the message shows č as its UTF-8 pair C4 8D. Opening
    // uses the raw bytes and only the text for the user is converted.
    QCOMPARE(run.err,
             QByteArray("hranovo-cli check: Cannot open file \"gone\xc4\x8d.v6m\". No such "
                        "file or directory\n"));
  }

  // The text is compared with its line break between HU and Hungary, so the wrapping is tested
  // along with the names. Adding a country or changing the width of the help moves that break, and
  // the expected text has to follow.
  void helpListsTheCountries() {
    const Run run = run_cli({"--help"});
    QCOMPARE(run.exit_code, 0);
    QVERIFY2(run.out.contains("AT Austria, BY Belarus, CZ Czech Republic, DE Germany, HU\n"
                              "Hungary, IT Italy, PL Poland, RO Romania, SK Slovakia, UA Ukraine."),
             run.out.constData());
  }

  // The tool's help says what this build reads and writes: GDAL's formats only where it has GDAL.
  void helpSaysWhatThisBuildReadsAndWrites() {
    // simplified() turns every run of blanks and line breaks into one blank, so the phrases below
    // are found wherever the help happens to wrap.
    const QString help = QString::fromUtf8(run_cli({"--help"}).out).simplified();
    QVERIFY2(help.contains(HRANOVO_CLI_GDAL ? "This build has GDAL: it reads the GIS files"
                                            : "This build has no GDAL: it reads no GIS file"),
             qPrintable(help));
    QVERIFY2(help.contains("geojson (.geojson, .json)"), qPrintable(help));
    // QCOMPARE wants the same type on both sides, hence the conversion to bool. Comparing, instead
    // of only looking for the format, also fails a build without GDAL that still advertises it.
    QCOMPARE(help.contains("gpkg (.gpkg)"), bool(HRANOVO_CLI_GDAL));
    QCOMPARE(help.contains("shp (.shp)"), bool(HRANOVO_CLI_GDAL));
  }

  // The tool's help names, among the outputs that only --force replaces, every command that has
  // --force, and every one that it names has it.
  void helpNamesEveryCommandThatNeedsForce() {
    const QString help = QString::fromUtf8(run_cli({"--help"}).out).simplified();
    // The brackets of the help's sentence hold a list such as "convert, trace", which the group
    // captures for splitting at comma and blank. The sentence's wording is thus part of the test,
    // and a help text that no longer matches fails at once with its full text.
    const QRegularExpression rule(QStringLiteral("a list file \\(([a-z, ]+)\\) may hold"));
    const QRegularExpressionMatch named = rule.match(help);
    QVERIFY2(named.hasMatch(), qPrintable(help));
    for (const char* command : {"check", "render", "convert", "locate", "export", "trace",
                                "compare", "area", "borders"}) {
      // Whether a command has the option is read from its own help, so the two texts are held
      // against each other. The comparison of two booleans catches a command missing from the list
      // as well as one listed without having the option.
      const bool force = run_cli({QString::fromLatin1(command), "--help"}).out.contains("--force");
      QCOMPARE(named.captured(1).split(QStringLiteral(", ")).contains(QLatin1String(command)),
               force);
    }
  }

  // Every writing command against every kind of output. "@" stands for a fresh fixture directory.
  void outputKinds_data() {
    QTest::addColumn<QStringList>("command");  // the arguments before OUT
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QByteArray>("error");  // empty when the output is to be written

    // export gets --format because neither "-" nor a name ending in .png tells it what to write.
    // The same outputs can then be used for all three commands.
    const QList<std::pair<const char*, QStringList>> commands{
        {"render", {"render", "@/list.v6m"}},
        {"export", {"export", "--format", "geojson", "@/list.v6m"}},
        {"convert", {"convert", "@/grid.csx"}}};
    for (const auto& [name, command] : commands) {
      // convert writes a list file, which can be a user's own work, so it alone of these three
      // asks for --force. The other two replace an existing output without asking and don't know
      // the option, and the rows for existing files expect opposite results accordingly.
      const bool list_file_output = QByteArray(name) == "convert";
      QTest::addRow("%s, new file", name)
          << command << "file" << QStringList{} << "@/new.png" << QByteArray();
      QTest::addRow("%s, existing file", name)
          << command << "existing" << QStringList{} << "@/old.png"
          << (list_file_output ? QByteArray("File \"@/old.png\" exists; --force replaces it")
                               : QByteArray());
      QTest::addRow("%s, existing file, --force", name)
          << command << "existing" << QStringList{"--force"} << "@/old.png"
          << (list_file_output ? QByteArray() : QByteArray("Unknown option 'force'"));
      QTest::addRow("%s, /dev/null", name)
          << command << "null" << QStringList{} << "/dev/null" << QByteArray();
      QTest::addRow("%s, /dev/stdout", name)
          << command << "stdout" << QStringList{} << "/dev/stdout" << QByteArray();
      QTest::addRow("%s, a pipe", name)
          << command << "pipe" << QStringList{} << "/dev/fd/3" << QByteArray();
      QTest::addRow("%s, a folder", name)
          << command << "folder" << QStringList{} << "@/folder"
          << QByteArray("Cannot create file \"@/folder\". It is a folder");
    }
  }

  // Runs the command first to standard output and keeps that as the reference, then to the output
  // of the row. Whatever the kind of output, the bytes must be the same, so the table needs no
  // expected contents.
  void outputKinds() {
    QFETCH(QStringList, command);
    QFETCH(QString, kind);
    QFETCH(QStringList, options);
    QFETCH(QString, out);
    QFETCH(QByteArray, error);
    QTemporaryDir dir;
    write_fixture(dir, QStringLiteral("list.v6m"), kThereAndBack);
    write_fixture(dir, QStringLiteral("grid.csx"), grid_file({{"JN99JM", 1}, {"JN99JN", 2}}));
    write_fixture(dir, QStringLiteral("old.png"), "old\n");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    command.replaceInStrings(QStringLiteral("@"), dir.path());
    out.replace(u'@', dir.path());
    error.replace("@", dir.path().toUtf8());
    const QString capture = dir.filePath(QStringLiteral("from-pipe"));
    SKIP_IF(without_private_devices());

    // What the command writes to standard output is what every output is to hold.
    const Run reference = run_cli(command + QStringList{"-"});
    // If the reference run failed or printed nothing, the comparisons below would hold for an
    // empty output too.
    QCOMPARE(reference.exit_code, 0);
    QVERIFY(!reference.out.isEmpty());

    const QMap<QString, QByteArray> before = snapshot(dir);
    QStringList arguments = command;
    // The option has to stand directly after the command's name: convert and its grid file become
    // convert --force and the grid file. value(0) gives an empty string when there is no option,
    // and the next line takes that placeholder out again, as an empty argument would count as an
    // operand.
    arguments.insert(1, options.value(0));
    if (options.isEmpty()) arguments.removeAt(1);
    const Run run = run_cli_on_private_devices(arguments + QStringList{out}, capture);
    if (!error.isEmpty()) {
      const QString problem = error_problem(run, error);
      QVERIFY2(problem.isEmpty(), qPrintable(problem));
      // A folder can't be replaced by --force, so the message must not suggest it.
      if (kind == u"folder") QVERIFY2(!run.err.contains("--force"), run.err.constData());
      QMap<QString, QByteArray> after = snapshot(dir);
      // The capture file belongs to the test's own pipe and not to the command, so it is left out
      // before the directories are compared.
      after.remove(QStringLiteral("from-pipe"));
      QCOMPARE(after, before);
      return;
    }
    QCOMPARE(run.exit_code, 0);
    QCOMPARE(run.err, QByteArray());
    // Each kind of output is also checked for what it must not do: only /dev/stdout may print
    // anything here, and the capture file must stay empty unless the output is the pipe.
    QCOMPARE(run.out, kind == u"stdout" ? reference.out : QByteArray());
    if (kind == u"file" || kind == u"existing") QCOMPARE(read_file(out), reference.out);
    QCOMPARE(read_file(capture), kind == u"pipe" ? reference.out : QByteArray());
  }

  // A build without GDAL keeps every other format and says what a GDAL one needs.
  void gisFormatsNeedGdal_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("export to GeoPackage")
        << QStringList{"export", "-", "b.gpkg"}
        << QByteArray("export: GeoPackage needs GDAL, which this build of hranovo-cli lacks");
    QTest::newRow("area to a Shapefile")
        << QStringList{"area", "--country", "CZ", "--out-layer", "cells", "b.shp"}
        << QByteArray("area: A Shapefile needs GDAL, which this build of hranovo-cli lacks");
    QTest::newRow("trace of a boundary")
        << QStringList{"trace", "--boundary", "b.gpkg", "-"}
        << QByteArray("trace: --boundary needs GDAL, which this build of hranovo-cli lacks");
  }

  // The rows hold only for a build that lacks GDAL, so any other build skips them. The list on
  // standard input serves the export row, which reads "-"; the boundary file is never made, as the
  // lack of GDAL must be reported before anyone looks for it.
  void gisFormatsNeedGdal() {
    if (HRANOVO_CLI_GDAL) QSKIP("hranovo-cli is built with GDAL");
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, error);
    const QString problem = error_problem(run_cli(arguments, kThereAndBack), error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
  }

  // Writing to /dev/full fails with "no space left", which stands for a full disk behind a
  // redirection. The new mount namespace gets an empty /dev with just this device, so the
  // machine's own /dev is not changed.
  void lostStandardOutputNamesTheCommand() {
    SKIP_IF(without_private_devices());
    // bash's own redirection sends the output into the private /dev/full.
    const Run run = run_program(QStringLiteral("unshare"),
                                {"--mount", "bash", "-c",
                                 "mount -t tmpfs tmpfs /dev && mknod -m 666 /dev/full c 1 7 && "
                                 "exec \"$0\" locate JN99JM > /dev/full",
                                 HRANOVO_CLI});
    // The output is short and may sit in a buffer until the end, so the failure can show up only
    // when it is flushed. The command must still notice it and end with 2 instead of reporting
    // success for lost output.
    QCOMPARE(run.exit_code, 2);
    QCOMPARE(run.err, QByteArray("hranovo-cli locate: Cannot write standard output\n"));
  }
};

// The guiless form creates a QCoreApplication, which is enough for QProcess and the event loop and
// needs no display.
QTEST_GUILESS_MAIN(CliTest)
#include "cli_test.moc"
