// vorlex-cli "text" and "hash", run as the real executable. Expected digests were computed independently.
#include "support/process_run.h"
#include "support/test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vorlex;

namespace {

using Run = test::ProcessRun;
using test::cliPath;

Run runCli(const QStringList &args, const QString &programFolder, const QByteArray &input = {})
{
    // input is written to the program's standard input; the default gives none.
    return test::runCliIn(programFolder, args, input);
}

QString slot(const QString &name, const QString &head)
{
    // A subject or object element named name: a particle, three property/internalLink pairs and an
    // inner element of the same name holding head, e.g. slot("subject", "cable") ends in <subject
    // termID="">cable</subject></subject>.
    return u"<%1><particle/><property termID=\"\"/><internalLink/><property termID=\"\"/><internalLink/>"
           u"<property termID=\"\"/><%1 termID=\"\">%2</%1></%1>"_s.arg(name, head);
}

QString triple(const QString &tag, const QString &s, const QString &p, const QString &o, const QString &first = {})
{
    // %5 is first, placed before the subject; the condition uses it for its leading externalLink.
    return u"<%1>%5%2<predicate termID=\"\">%3</predicate>%4</%1>"_s.arg(tag, slot(u"subject"_s, s), p,
                                                                         slot(u"object"_s, o), first);
}

QString provision(const QString &conditions, const QString &systems)
{
    // An empty GUID and action performances holding only the modal verb.
    return u"<provision GUID=\"\"><conditions>%1</conditions><systems>%2</systems><actionPerformances>"
           u"<modalverb termID=\"\"/></actionPerformances></provision>"_s.arg(conditions, systems);
}

} // namespace

class TestCliText : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void textPrintsEveryProvision();
    void hashes_data();
    void hashes();
    void failuresAndUsage_data();
    void failuresAndUsage();

private:
    QTemporaryDir m_programFolder; // no term database
};

void TestCliText::init()
{
    if (!QFileInfo::exists(cliPath()))
        QSKIP("vorlex-cli has not been built");
}

void TestCliText::textPrintsEveryProvision()
{
    // Visible, hidden (with a mark that moves the predicate) and one without structure, in file order.
    const QString condition = triple(u"condition"_s, u"der Schalter"_s, u"\\o+ist\\o+"_s, u"geschlossen"_s,
                                     u"<externalLink>wenn</externalLink>"_s);
    // Three containers in file order: a visible one with one system, a hidden one with only the
    // condition, and a visible one with no members.
    const QString file = u"<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection><provisionContainer>"_s +
                         provision(QString(), triple(u"system"_s, u"cable"_s, u"has"_s, u"screen"_s)) +
                         u"</provisionContainer><deletedProvision>"_s + provision(condition, QString()) +
                         u"</deletedProvision><provisionContainer>"_s + provision(QString(), QString()) +
                         u"</provisionContainer></provisionCollection>"_s;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.xml"_s);
    QVERIFY(test::writeAll(path, file.toUtf8()));
    const Run run = runCli({u"text"_s, path}, m_programFolder.path());
    QCOMPARE(run.exitCode, 0);
    // One line per provision, hidden ones included, each sentence starting with a capital and
    // ending with a full stop; the provision without structure gives an empty line.
    QCOMPARE(run.out, QByteArray("Cable has screen.\nWenn der Schalter geschlossen ist.\n\n"));

    // A file that is not a collection gives no lines but a message naming it.
    QVERIFY(test::writeAll(path, "<provisionCollection><provisionContainer>"));
    const Run broken = runCli({u"text"_s, path}, m_programFolder.path());
    // Exit code 1, the message names the file, and nothing reaches standard output.
    QCOMPARE(broken.exitCode, 1);
    QVERIFY2(broken.err.contains(path.toUtf8()), broken.err.constData());
    QVERIFY(broken.out.isEmpty());
}

void TestCliText::hashes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("out");
    // Two arguments give two digest lines in argument order, so the space, semicolon and colon
    // inside "A b;C:" stay part of a single text.
    QTest::newRow("arguments") << QStringList{u"A b;C:"_s, u"3.5 mm"_s} << QByteArray()
                               << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"
                                             "7420c1d0d060e272a9ba62d6945e1e58ea8070efa207475a7ef2085965f2d7ef\n");
    // "-" reads the text from standard input.
    QTest::newRow("standard input") << QStringList{u"-"_s} << QByteArray("The cable shall be protected.\n")
                                    << QByteArray("b332c54f80833305efa188443adbad1b7465f7077ad61e60254534d7be5ee539\n");
    // Multi-byte UTF-8 on standard input is accepted.
    QTest::newRow("UTF-8 on standard input")
        << QStringList{u"-"_s} << QByteArray("\xce\x9f\xce\x94\xce\x9f\xce\xa3")
        << QByteArray("3a2c9e1f2803431e23ed51a84e18ba04188301f1911b75310e9704974aebe4e8\n");
}

void TestCliText::hashes()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, out);
    const Run run = runCli(QStringList{u"hash"_s} + args, m_programFolder.path(), input);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, out);
}

void TestCliText::failuresAndUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");
    // Usage errors exit with 2 and bad input or a missing file with 1; the message column only has
    // to appear somewhere in standard error.
    QTest::newRow("hash without text") << QStringList{u"hash"_s} << QByteArray() << 2 << QByteArray("at least one");
    QTest::newRow("invalid UTF-8") << QStringList{u"hash"_s, u"-"_s} << QByteArray("a\xff") << 1
                                   << QByteArray("not valid UTF-8");
    QTest::newRow("text without file") << QStringList{u"text"_s} << QByteArray() << 2 << QByteArray("one FILE");
    QTest::newRow("missing file") << QStringList{u"text"_s, u"/nonexistent/work.xml"_s} << QByteArray() << 1
                                  << QByteArray("does not exist");
}

void TestCliText::failuresAndUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    const Run run = runCli(args, m_programFolder.path(), input);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), run.err.constData());
    // No failure writes anything to standard output.
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestCliText)
#include "test_cli_text.moc"
