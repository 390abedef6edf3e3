// The recovery file: what is written reads back as it was (trees byte for byte), a file that is not a usable
// recovery file is refused with a message naming it, setting aside renames without replacing anything, a
// failed write leaves the former file whole, and the question names the provision and the time.
#include "collection/recovery.h"
#include "support/test_support.h"
#include "xml/serializer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vorlex;
using collection::RecoveryReadResult;

// The test slots are declared here and defined out of line below.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip();
    void unreadable_data();
    void unreadable();
    void failedWriteKeepsFormerFile();
    void setAsideNeverReplaces();
    void matchesCollectionFile();
    void question_data();
    void question();
};

namespace {

// Builds a state whose trees stress escaping: an ampersand in an attribute, a less-than sign in
// text, quotes and a tab in a subject. Both literals must parse, since the optionals are
// dereferenced without a check. baseHash is 64 'f' characters.
collection::RecoveryState sampleState(const QString &collectionFile)
{
    collection::RecoveryState state;
    state.collectionFile = collectionFile;
    state.provisionNumber = u"2"_s;
    state.baseHash = QString(64, u'f');
    state.savedAt = QDateTime(QDate(2026, 12, 1), QTime(10, 20, 30));
    std::optional<xml::Document> metadata = xml::Document::parseMemory(
        "<metadata lastChangeDate=\"\" language=\"en\" doc=\"ISO &amp; 1\" chapter=\"4\" paragraph=\"\" "
        "sentence=\"\"><class declarative=\"1\" governing=\"0\" /><unstructuredElement>a &lt; b</unstructuredElement>"
        "</metadata>",
        u"metadata"_s);
    std::optional<xml::Document> provision = xml::Document::parseMemory(
        "<provision GUID=\"0123\"><systems><system><subject><subject termID=\"\">pump \"valve\"\ttab</subject>"
        "</subject><predicate>has</predicate></system></systems></provision>",
        u"provision"_s);
    state.metadata = std::move(*metadata);
    state.provision = std::move(*provision);
    return state;
}

} // namespace

void TestRecovery::roundTrip()
{
    QTemporaryDir dir;
    // The recovery path is derived from the settings file path: the same folder, named
    // recovery.xml.
    const QString path = collection::recoveryFilePath(dir.filePath(u"config.ini"_s));
    QCOMPARE(path, dir.filePath(u"recovery.xml"_s));
    const collection::RecoveryState state = sampleState(dir.filePath(u"provisions.xml"_s));
    QString error;
    QVERIFY2(collection::writeRecoveryFile(path, state, &error), qPrintable(error));
    // The written file must start with an XML declaration in single quotes and a vorlexRecovery
    // root with version 1.
    QVERIFY(test::readAll(path).startsWith("<?xml version='1.0' encoding='UTF-8'?>\n<vorlexRecovery version=\"1\""));
    const RecoveryReadResult read = collection::readRecoveryFile(path);
    QCOMPARE(read.status, RecoveryReadResult::Status::Valid);
    QCOMPARE(read.state->collectionFile, state.collectionFile);
    QCOMPARE(read.state->provisionNumber, state.provisionNumber);
    QCOMPARE(read.state->baseHash, state.baseHash);
    QCOMPARE(read.state->savedAt, state.savedAt);
    // The trees are compared through their serialized file form, so the round trip must preserve
    // them byte for byte.
    QCOMPARE(xml::elementToFileForm(read.state->metadata.root()), xml::elementToFileForm(state.metadata.root()));
    QCOMPARE(xml::elementToFileForm(read.state->provision.root()), xml::elementToFileForm(state.provision.root()));
    // A file that does not exist reads as Absent, not as Unreadable.
    QCOMPARE(collection::readRecoveryFile(dir.filePath(u"none.xml"_s)).status, RecoveryReadResult::Status::Absent);
    // Written again, the same bytes (no temporary file left beside it).
    const QByteArray first = test::readAll(path);
    // Writing the state that was read back must reproduce the same bytes, and the folder must then
    // hold only recovery.xml.
    QVERIFY(collection::writeRecoveryFile(path, *read.state, &error));
    QCOMPARE(test::readAll(path), first);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"recovery.xml"_s});
}

void TestRecovery::unreadable_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // head carries every attribute a valid file needs; each row then breaks one thing. reason is a
    // fragment the error message must contain, e.g. "recovery.xml:1" for a parse error on line
    // one.
    const QByteArray decl = "<?xml version='1.0' encoding='UTF-8'?>\n";
    const QByteArray head = decl + "<vorlexRecovery version=\"1\" collectionFile=\"/c.xml\" provisionNumber=\"1\" "
                                   "baseHash=\"\" savedAt=\"2026-12-01T10:00:00\">";
    const QByteArray body = "<metadata /><provision />";
    QTest::newRow("empty file") << QByteArray() << u"recovery.xml"_s;
    QTest::newRow("not XML") << QByteArray("pump valve") << u"recovery.xml:1"_s;
    QTest::newRow("truncated") << QByteArray(head + body) << u"recovery.xml:"_s;
    QTest::newRow("invalid UTF-8") << QByteArray(head + "<metadata /><provision>\xff\xfe</provision></vorlexRecovery>")
                                   << u"recovery.xml:"_s;
    QTest::newRow("collection file") << QByteArray(decl + "<provisionCollection />") << u"not a recovery file"_s;
    QTest::newRow("other version") << QByteArray(decl + "<vorlexRecovery version=\"2\" />") << u"not a recovery file"_s;
    QTest::newRow("no provision") << QByteArray(head + "<metadata /></vorlexRecovery>") << u"exactly one"_s;
    QTest::newRow("two provisions") << QByteArray(head + body + "<provision /></vorlexRecovery>") << u"exactly one"_s;
    QTest::newRow("no collection") << QByteArray(decl +
                                                 "<vorlexRecovery version=\"1\" savedAt=\"2026-12-01T10:00:00\">" +
                                                 body + "</vorlexRecovery>")
                                   << u"names no collection file"_s;
    // head is const, so it is copied into a new QByteArray before replace, which changes its array
    // in place.
    QTest::newRow("bad date") << QByteArray(QByteArray(head).replace("2026-12-01T10:00:00", "yesterday") + body +
                                            "</vorlexRecovery>")
                              << u"date"_s;
    QTest::newRow("bad number") << QByteArray(
                                       QByteArray(head).replace("provisionNumber=\"1\"", "provisionNumber=\"0\"") +
                                       body + "</vorlexRecovery>")
                                << u"provision number"_s;
}

void TestRecovery::unreadable()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"recovery.xml"_s);
    QVERIFY(test::writeAll(path, bytes));
    const RecoveryReadResult read = collection::readRecoveryFile(path);
    QCOMPARE(read.status, RecoveryReadResult::Status::Unreadable);
    QVERIFY(!read.state);
    // The message must name the file in native separators as well as the reason, and the file
    // bytes must stay as they were.
    QVERIFY2(read.error.contains(QDir::toNativeSeparators(path)) && read.error.contains(reason),
             qPrintable(read.error));
    QCOMPARE(test::readAll(path), bytes); // reading changes nothing
}

void TestRecovery::failedWriteKeepsFormerFile()
{
    QTemporaryDir dir;
    // A folder that does not exist: nothing can be written.
    QString error;
    // The gone subfolder is never created, so the write must fail and the error must name the
    // target path.
    const QString missing = dir.filePath(u"gone/recovery.xml"_s);
    QVERIFY(!collection::writeRecoveryFile(missing, sampleState(u"/c.xml"_s), &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(missing)), qPrintable(error));
    // A read-only folder: the former file stays whole.
    const QString path = dir.filePath(u"recovery.xml"_s);
    QVERIFY(collection::writeRecoveryFile(path, sampleState(u"/c.xml"_s), &error));
    const QByteArray former = test::readAll(path);
    // Removing write permission from the folder keeps a new file from being created there, so the
    // second write should fail and leave the first file's bytes intact.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    collection::RecoveryState other = sampleState(u"/d.xml"_s);
    const bool written = collection::writeRecoveryFile(path, other, &error);
    // Write permission is restored before any check, so the temporary folder can still be removed
    // if the test stops early or skips.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (written)
        QSKIP("the folder stays writable (running as root)");
    QCOMPARE(test::readAll(path), former);
}

void TestRecovery::setAsideNeverReplaces()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"recovery.xml"_s);
    // All three set-asides use the same timestamp, so names collide; each later one gets -2, then
    // -3, before the extension, and no existing aside file is overwritten.
    const QDateTime now(QDate(2026, 12, 1), QTime(9, 5, 7));
    QString error;
    QStringList names;
    for (const QByteArray &bytes : {QByteArray("first"), QByteArray("second"), QByteArray("third")}) {
        QVERIFY(test::writeAll(path, bytes));
        const std::optional<QString> aside = collection::setRecoveryFileAside(path, now, &error);
        QVERIFY2(aside, qPrintable(error));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(test::readAll(*aside), bytes);
        names.append(QFileInfo(*aside).fileName());
    }
    QCOMPARE(names, (QStringList{u"recovery-20261201-090507.xml.aside"_s, u"recovery-20261201-090507-2.xml.aside"_s,
                                 u"recovery-20261201-090507-3.xml.aside"_s}));
    // With no file left, setting aside returns nothing and fills the error, while removing an
    // absent file still counts as success.
    QVERIFY(!collection::setRecoveryFileAside(path, now, &error)); // nothing there to rename
    QVERIFY(!error.isEmpty());
    QVERIFY(collection::removeRecoveryFile(path, &error)); // already gone counts as removed
}

void TestRecovery::matchesCollectionFile()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    const QString file = dir.filePath(u"provisions.xml"_s);
    QVERIFY(test::writeAll(file, "x"));
    QVERIFY(QFile::link(file, dir.filePath(u"link.xml"_s)));
    // Paths are compared after resolving "..", and symlinks resolve to the file they point to. Two
    // spellings of a missing file still match, a different file does not, and an empty path
    // matches nothing.
    QVERIFY(collection::sameCollectionFile(file, dir.filePath(u"sub/../provisions.xml"_s)));
    QVERIFY(collection::sameCollectionFile(file, dir.filePath(u"link.xml"_s)));
    QVERIFY(collection::sameCollectionFile(dir.filePath(u"missing.xml"_s), dir.filePath(u"sub/../missing.xml"_s)));
    QVERIFY(!collection::sameCollectionFile(file, dir.filePath(u"sub/provisions.xml"_s)));
    QVERIFY(!collection::sameCollectionFile(file, QString()));
}

void TestRecovery::question_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");
    // The question shows the saved time as dd.MM.yyyy, hh:mm:ss. An empty provision number is
    // worded as "a new provision".
    QTest::newRow("stored") << u"7"_s << u"Restore the unsaved changes to provision 7 from 01.12.2026, 10:20:30?"_s;
    QTest::newRow("new") << QString() << u"Restore the unsaved changes to a new provision from 01.12.2026, 10:20:30?"_s;
}

void TestRecovery::question()
{
    QFETCH(QString, number);
    QFETCH(QString, expected);
    collection::RecoveryState state = sampleState(u"/c.xml"_s);
    state.provisionNumber = number;
    QCOMPARE(collection::recoveryQuestion(state), expected);
}

QTEST_GUILESS_MAIN(TestRecovery)
#include "test_recovery.moc"
