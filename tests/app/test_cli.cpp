// vorlex-cli run as a real subprocess: help, usage errors and exit codes, new, normalize, paths.
#include "support/process_run.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Run = vorlex::test::ProcessRun;
using vorlex::test::cliPath;

// Runs vorlex-cli by default; programFolder passes a shell and a changed environment instead to
// start it through PATH.
Run runCli(const QStringList &args, const QString &program = cliPath(), const QProcessEnvironment &env = {})
{
    return vorlex::test::runProcess(program, args, {}, env);
}

// A new or empty collection in file form: single-quoted declaration, a line feed, the root as
// `<provisionCollection />`, and no final line break.
const QByteArray kNewFile = "<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />";

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void usage_data();
    void usage();
    void help();
    void newFile();
    void normalizeToStdoutAndFile();
    void normalizeRefusesWhatItCannotRead_data();
    void normalizeRefusesWhatItCannotRead();
    void normalizeNeverOverwritesForeignOutput();
    void normalizeSettlesNestedTriplesAtOnce();
    void programFolder();
};

// Stops the whole suite early when the executable under test is missing, instead of failing each
// test on a process error.
void TestCli::initTestCase()
{
    QVERIFY2(QFileInfo(cliPath()).isExecutable(), qPrintable(cliPath()));
}

// Each row must end with exit code 2, a message on standard error that starts with "vorlex-cli: "
// and contains errorPart, and nothing on standard output.
void TestCli::usage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("errorPart");
    QTest::newRow("no command") << QStringList() << QByteArray("no command given");
    QTest::newRow("unknown command") << QStringList{u"frobnicate"_s} << QByteArray("unknown command \"frobnicate\"");
    QTest::newRow("unknown global option") << QStringList{u"--colour"_s, u"new"_s} << QByteArray("unknown option");
    QTest::newRow("new without file") << QStringList{u"new"_s} << QByteArray("usage: vorlex-cli new");
    QTest::newRow("new with two files") << QStringList{u"new"_s, u"a"_s, u"b"_s} << QByteArray("expected one FILE");
    QTest::newRow("normalize unknown option")
        << QStringList{u"normalize"_s, u"x.xml"_s, u"--fast"_s} << QByteArray("unknown option \"--fast\"");
    QTest::newRow("normalize -o without value")
        << QStringList{u"normalize"_s, u"x.xml"_s, u"-o"_s} << QByteArray("needs a value");
    // The global option is checked before the command runs, so even paths fails on a missing
    // folder.
    QTest::newRow("program folder missing")
        << QStringList{u"--program-folder"_s, u"/no/such/folder"_s, u"paths"_s} << QByteArray("is not a folder");
}

void TestCli::usage()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, errorPart);
    const Run r = runCli(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(errorPart), r.err.constData());
    QVERIFY(r.err.startsWith("vorlex-cli: "));
    QCOMPARE(r.out, QByteArray());
}

void TestCli::help()
{
    // All three spellings print the full help on standard output with exit code 0, listing both
    // commands and the global option.
    for (const QString &flag : {u"--help"_s, u"-h"_s, u"help"_s}) {
        const Run r = runCli({flag});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.out.contains("usage: vorlex-cli"));
        QVERIFY(r.out.contains("\n  new FILE [--force]\n"));
        QVERIFY(r.out.contains("\n  normalize FILE [-o OUT]\n"));
        QVERIFY(r.out.contains("--program-folder DIR"));
    }
    // Help given after a command prints only that command's usage, as the first line.
    const Run one = runCli({u"normalize"_s, u"--help"_s});
    QCOMPARE(one.exitCode, 0);
    QVERIFY(one.out.startsWith("usage: vorlex-cli normalize FILE [-o OUT]\n"));
}

void TestCli::newFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"x.xml"_s);
    Run r = runCli({u"new"_s, path});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());
    QCOMPARE(vorlex::test::readAll(path), kNewFile);

    // An existing file is kept unless --force says otherwise.
    QVERIFY(vorlex::test::writeAll(path, "precious"));
    // Without --force an existing file gives exit code 1, the message names the flag, and the
    // content stays as it was.
    r = runCli({u"new"_s, path});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("--force"), r.err.constData());
    QCOMPARE(vorlex::test::readAll(path), QByteArray("precious"));
    r = runCli({u"new"_s, path, u"--force"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(vorlex::test::readAll(path), kNewFile);

    // A missing parent folder is not created: the command fails with code 1 and names the path.
    r = runCli({u"new"_s, dir.filePath(u"missing/x.xml"_s)});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("missing/x.xml"), r.err.constData());
}

void TestCli::normalizeToStdoutAndFile()
{
    const QString input = vorlex::test::fixturePath(u"collection/hidden_only/input.xml"_s);
    const QByteArray expected =
        vorlex::test::readAll(vorlex::test::fixturePath(u"collection/hidden_only/expected.xml"_s));
    QVERIFY(!expected.isEmpty());
    // Standard error may say that the term databases are not there: the command runs on without them.
    Run r = runCli({u"normalize"_s, input});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);

    QTemporaryDir dir;
    const QString out = dir.filePath(u"out.xml"_s);
    // With -o the result goes only to the file; standard output stays empty.
    r = runCli({u"normalize"_s, input, u"-o"_s, out});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray());
    QCOMPARE(vorlex::test::readAll(out), expected);
    // In place, twice: the second run changes nothing.
    r = runCli({u"normalize"_s, out, u"--output="_s + out});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(vorlex::test::readAll(out), expected);

    // An empty file is an empty collection.
    const QString empty = dir.filePath(u"empty.xml"_s);
    QVERIFY(vorlex::test::writeAll(empty, QByteArray()));
    r = runCli({u"normalize"_s, empty});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, kNewFile);
}

void TestCli::normalizeRefusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<QByteArray>("errorPart");
    QTest::newRow("unparsable") << QByteArray("<provisionCollection><provisionContainer>")
                                << QByteArray("cannot be read as XML");
    QTest::newRow("foreign root") << QByteArray("<html />") << QByteArray("not a provision collection");
    // A null content means the file is never written, so the input path does not exist.
    QTest::newRow("missing") << QByteArray() << QByteArray("does not exist");
}

void TestCli::normalizeRefusesWhatItCannotRead()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, errorPart);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"in.xml"_s);
    if (!content.isNull())
        QVERIFY(vorlex::test::writeAll(path, content));
    const QString out = dir.filePath(u"out.xml"_s);
    // Three output forms (standard output, another file, the input itself); each must fail with
    // code 1, name the input path, never create out, and leave the input bytes untouched.
    for (const QStringList &args : {QStringList{u"normalize"_s, path}, QStringList{u"normalize"_s, path, u"-o"_s, out},
                                    QStringList{u"normalize"_s, path, u"-o"_s, path}}) {
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.contains(errorPart) && r.err.contains(path.toUtf8()), r.err.constData());
        QVERIFY(!QFileInfo::exists(out));
        if (!content.isNull())
            QCOMPARE(vorlex::test::readAll(path), content);
    }
}

// An existing output that is not a collection is left alone, with code 1 and a message that says
// so.
void TestCli::normalizeNeverOverwritesForeignOutput()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(u"notes.xml"_s);
    QVERIFY(vorlex::test::writeAll(out, "<notes>mine</notes>"));
    const Run r =
        runCli({u"normalize"_s, vorlex::test::fixturePath(u"collection/hidden_only/input.xml"_s), u"-o"_s, out});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("left unchanged"), r.err.constData());
    QCOMPARE(vorlex::test::readAll(out), QByteArray("<notes>mine</notes>"));
}

void TestCli::normalizeSettlesNestedTriplesAtOnce()
{
    // Triples and triple lists nested several levels deep, with the identifiers of an older rebuild: the first
    // normalize gives every identifier its final value, the second changes no byte.
    const QString input = vorlex::test::fixturePath(u"collection/nested_triples/provisions.xml"_s);
    QTemporaryDir dir;
    const QString once = dir.filePath(u"once.xml"_s);
    const QString twice = dir.filePath(u"twice.xml"_s);
    Run r = runCli({u"normalize"_s, input, u"-o"_s, once});
    QCOMPARE(r.exitCode, 0);
    r = runCli({u"normalize"_s, once, u"-o"_s, twice});
    QCOMPARE(r.exitCode, 0);
    const QByteArray first = vorlex::test::readAll(once);
    // Makes sure the fixture really produces triples, so the byte comparison below is not passing
    // on output without them.
    QVERIFY(first.contains("<triple termID=\""));
    QCOMPARE(vorlex::test::readAll(twice), first);
    // Standard output too, and in place.
    r = runCli({u"normalize"_s, once});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, first);
    // The in-place run on an already settled file must write the same bytes back.
    r = runCli({u"normalize"_s, once, u"-o"_s, once});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(vorlex::test::readAll(once), first);
}

void TestCli::programFolder()
{
    const QString dist = QFileInfo(cliPath()).canonicalPath();
    // Returns the text after the 12-character "config.ini: " prefix on the paths output, or an
    // empty string when no such line exists.
    auto configLine = [](const QByteArray &out) {
        for (const QByteArray &line : out.split('\n')) {
            if (line.startsWith("config.ini: "))
                return QString::fromUtf8(line.mid(12));
        }
        return QString();
    };
    // Started with a full path: the program folder is beside the executable.
    Run r = runCli({u"paths"_s});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QFileInfo(configLine(r.out)).absolutePath(), dist);

    // Started through PATH (no folder in the start path): still beside the executable, not at the root.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Puts the executable's folder first in PATH, with the POSIX ':' separator.
    env.insert(u"PATH"_s, dist + u':' + env.value(u"PATH"_s));
    // The shell finds it through PATH and passes the bare name as the start path.
    r = runCli({u"-c"_s, u"exec vorlex-cli paths"_s}, u"/bin/sh"_s, env);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QFileInfo(configLine(r.out)).absolutePath(), dist);

    // --program-folder overrides it, and the configured collection file is read from there.
    QTemporaryDir dir;
    // lastpath and lastxmlfile together give the collection path that paths must report,
    // /data/work/valves.xml.
    QVERIFY(vorlex::test::writeAll(dir.filePath(u"config.ini"_s),
                                   "[DEFAULT]\nlastpath = /data/work\nlastxmlfile = valves.xml\n"));
    r = runCli({u"--program-folder"_s, dir.path(), u"paths"_s});
    QCOMPARE(r.exitCode, 0);
    // The reported folder is compared with the temporary folder in canonical form, since the
    // program reports its folder resolved.
    QCOMPARE(QFileInfo(configLine(r.out)).absolutePath(), QFileInfo(dir.path()).canonicalFilePath());
    QVERIFY2(r.out.contains("collection file: /data/work/valves.xml\n"), r.out.constData());
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
