// Reading NISO STS documents: metadata, text rules, sentence and table records, hostile input, real documents.
#include "sources/nisosts_extract_p.h"
#include "sources/nisosts_metadata_p.h"
#include "sources/nisosts_parser.h"
#include "sources/nisosts_records_p.h"
#include "sources/nisosts_text_p.h"
#include "support/test_seams.h"
#include "support/test_support.h"
#include "xml/serializer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace vorlex;
using namespace vorlex::sources;

namespace {

// The time carries 123 milliseconds so the dateCreated attribute shows a fraction; dateCreatedForm
// expects it written as "2024-05-06T07:08:09.123000", six digits with no offset.
const model::TimePoint fixedTime = test::FixedClock::local(QDate(2024, 5, 6), QTime(7, 8, 9, 123));

// Returns parse options whose clock points at a function-local static FixedClock. Being static,
// the clock outlives the returned options, and every call hands out the same clock, so each parse
// that uses these options stamps the same time.
NisoParseOptions fixedClock()
{
    static test::FixedClock clock(fixedTime);
    NisoParseOptions options;
    options.clock = &clock;
    return options;
}

// Resolves a file name inside the nisosts folder of the test fixtures.
QString fixture(const QString &name)
{
    return test::fixturePath(u"nisosts/"_s + name);
}

// The parse result has one child of the root per record, so the records are simply the root's
// children in document order.
std::vector<xml::Element> recordsOf(const xml::Document &doc)
{
    return doc.root().children();
}

// Collects the text of each record in record order, so a whole parse can be checked with one list
// comparison.
QStringList texts(const std::vector<xml::Element> &records)
{
    QStringList out;
    for (const xml::Element &r : records)
        out.append(r.text());
    return out;
}

// Gives one entry per record, in record order, so positions line up with texts() and with the
// other attribute lists.
QStringList attributeValues(const std::vector<xml::Element> &records, const QString &name)
{
    QStringList out;
    for (const xml::Element &r : records)
        out.append(r.attribute(name));
    return out;
}

// SHA-256 of the file's raw bytes as lowercase hex; the tests expect the parser's nisostsFileHash
// to equal this value.
QString fileHash(const QString &path)
{
    return QString::fromLatin1(QCryptographicHash::hash(test::readAll(path), QCryptographicHash::Sha256).toHex());
}

// Runs f with the process's standard output sent to a temporary file and returns what was written.
QByteArray captureStdout(const std::function<void()> &f)
{
    // Flushes first so output buffered before the call is not written into the capture file.
    std::fflush(stdout);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.txt"_s);
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "w+");
    // If the file cannot be opened, a marker text is returned; it never equals the outputs the
    // tests expect, so the comparison fails instead of passing on nothing.
    if (!file)
        return "<capture failed>";
    // Keeps a duplicate of the real standard output descriptor so it can be put back after f runs.
    const int saved = dup(STDOUT_FILENO);
    // Descriptor 1 now refers to the capture file, so both stdio writes and direct writes to the
    // descriptor land there.
    dup2(fileno(file), STDOUT_FILENO);
    f();
    // Flushes again so text still in the stdio buffer reaches the file before the descriptor is
    // switched back.
    std::fflush(stdout);
    // Restores the original standard output, then closes the saved duplicate so no descriptor
    // leaks.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // The file is closed before it is read back by path, so everything written is on disk when
    // readAll runs.
    std::fclose(file);
    return test::readAll(path);
}

// A listening TCP socket on the loopback address; tells whether anybody connected to it.
class LoopbackListener
{
public:
    // Binds to port 0 so the system picks a free loopback port. If creating, binding or listening
    // fails, the constructor returns early and m_port stays 0, which the test rejects with port()
    // > 0.
    LoopbackListener()
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        // A backlog of 8 lets several connection attempts queue without being accepted, which is
        // all wasContacted() needs.
        if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || listen(m_fd, 8) != 0)
            return;
        socklen_t len = sizeof addr;
        // Reads back the port the system chose, since port 0 was asked for; ntohs turns it into
        // host byte order.
        getsockname(m_fd, reinterpret_cast<sockaddr *>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    // Closes the socket only when one was created; m_fd stays -1 otherwise.
    ~LoopbackListener()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int port() const { return m_port; }
    // A connection attempt made during a synchronous parse is already queued when the parse returns.
    bool wasContacted() const
    {
        // A listening socket reports POLLIN when a connection is waiting to be accepted; the zero
        // timeout makes poll return at once instead of waiting.
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

private:
    // Socket descriptor, -1 until socket() succeeds.
    int m_fd = -1;
    // Port read back after binding; 0 means the listener could not be set up.
    int m_port = 0;
};

} // namespace

// Tests the NISO STS reader in layers: the metadata getters, file loading and its error output,
// the text rules (normalisation, sentence splitting, chapter and paragraph numbers), the records
// built from fixture documents, and finally real sample documents and the threaded pipeline
// against the steps run one after the other. Each test ending in _data supplies the rows for the
// test of the same name.
class TestNisostsParser : public QObject
{
    Q_OBJECT

private slots:
    void metadataOfDocument();
    void documentType_data();
    void documentType();
    void documentDate_data();
    void documentDate();
    void metaValueAtAnyDepth();
    void titlesFromWrapAndFallback();

    void loadMissingFileIsSilent();
    void loadBrokenFileReports_data();
    void loadBrokenFileReports();
    void hashOfRawBytes();
    void commentsAndDoctypeWithoutDtd();
    void externalEntitiesAreNotRead();

    void normalisation_data();
    void normalisation();
    void sentenceSplit_data();
    void sentenceSplit();
    void sentenceSplitAgreesWithExpression_data();
    void sentenceSplitAgreesWithExpression();
    void chapterString_data();
    void chapterString();
    void paragraphNumber_data();
    void paragraphNumber();
    void paragraphNumberAgreesWithExpression();
    void dateCreatedForm();

    void joiningOfParagraphsListsAndDefLists();
    void fullSentenceRecord();
    void germanAbbreviationsInDocument();
    void terminologyEntries();
    void terminologyWithForeignPrefix();
    void tableRecords();
    void chapterOrder();
    void nestedListDoesNotDuplicateJoinedParagraph();

    void realDocuments_data();
    void realDocuments();
    void pipelineGivesWhatTheStepsGive_data();
    void pipelineGivesWhatTheStepsGive();
};

// ---- Metadata ----

void TestNisostsParser::metadataOfDocument()
{
    const auto loaded = loadXmlFile(fixture(u"metadata.xml"_s));
    QVERIFY(loaded);
    const DocumentMetadata meta = readDocumentMetadata(*loaded);
    QCOMPARE(meta.docRef, u"DIN 1234"_s);
    QCOMPARE(meta.language, u"de"_s);
    QCOMPARE(meta.docType, u"Draft for enquiry"_s);
    QCOMPARE(meta.docDate, u"2021-03-04"_s);
    QCOMPARE(meta.titles.en, u"Valves — Part 1: Safety"_s);
    QCOMPARE(meta.titles.fr, u"Vannes — Partie 1"_s);
    QCOMPARE(meta.titles.de, QString());
    // The hash in the metadata must match the hash computed here from the file's bytes.
    QCOMPARE(meta.fileHash, fileHash(fixture(u"metadata.xml"_s)));

    const auto release = loadXmlFile(fixture(u"release_version.xml"_s));
    QVERIFY(release);
    const xml::Element root = release->document.root();
    QCOMPARE(getDocType(root), u"IS"_s); // release-version wins over the custom meta entries
    QCOMPARE(getDocRef(root).value_or(u"<absent>"_s), u"ISO 5555:2019"_s);
    // "nothing" is the value the date getter gives when no date entry is found, as the
    // documentDate rows also show.
    QCOMPARE(getDocDate(root), u"nothing"_s);
}

// Wraps the given std-meta content in the smallest standard document: front, std-meta and an empty
// body.
static QByteArray documentWithStdMeta(const QByteArray &stdMeta)
{
    return "<?xml version=\"1.0\"?><standard><front><std-meta>" + stdMeta + "</std-meta></front><body/></standard>";
}

// Builds one custom-meta entry with the given name and value; an empty value still writes an empty
// meta-value element.
static QByteArray customMeta(const QByteArray &name, const QByteArray &value)
{
    return "<custom-meta><meta-name>" + name + "</meta-name><meta-value>" + value + "</meta-value></custom-meta>";
}

// A non-empty release-version decides the type. Otherwise the values of the first two custom-meta
// entries do, whatever their names: a set second value gives "Standard"; a dash or empty second
// value with a set first value gives "Draft for enquiry"; dash or empty in both gives "Preliminary
// draft". Without a second entry, or without its meta-value, the type is empty.
void TestNisostsParser::documentType_data()
{
    QTest::addColumn<QByteArray>("stdMeta");
    QTest::addColumn<QString>("expected");
    QTest::newRow("release version wins")
        << QByteArray("<release-version>FDIS</release-version><custom-meta-group>" + customMeta("d", "-") +
                      customMeta("s", "-") + "</custom-meta-group>")
        << u"FDIS"_s;
    QTest::newRow("empty release version falls through")
        << QByteArray("<release-version/><custom-meta-group>" + customMeta("d", "x") + customMeta("s", "DIN") +
                      "</custom-meta-group>")
        << u"Standard"_s;
    QTest::newRow("both dashes") << QByteArray("<custom-meta-group>" + customMeta("d", "-") + customMeta("s", "-") +
                                               "</custom-meta-group>")
                                 << u"Preliminary draft"_s;
    QTest::newRow("draft empty, standard empty")
        << QByteArray("<custom-meta-group>" + customMeta("d", "") + customMeta("s", "") + "</custom-meta-group>")
        << u"Preliminary draft"_s;
    QTest::newRow("draft set, standard dash")
        << QByteArray("<custom-meta-group>" + customMeta("d", "E") + customMeta("s", "-") + "</custom-meta-group>")
        << u"Draft for enquiry"_s;
    QTest::newRow("standard set") << QByteArray("<custom-meta-group>" + customMeta("d", "-") +
                                                customMeta("s", "DIN EN") + "</custom-meta-group>")
                                  << u"Standard"_s;
    QTest::newRow("only one entry") << QByteArray("<custom-meta-group>" + customMeta("d", "-") + "</custom-meta-group>")
                                    << QString();
    QTest::newRow("second without meta-value")
        << QByteArray("<custom-meta-group>" + customMeta("d", "-") +
                      "<custom-meta><meta-name>s</meta-name></custom-meta></custom-meta-group>")
        << QString();
    QTest::newRow("nothing") << QByteArray() << QString();
}

void TestNisostsParser::documentType()
{
    QFETCH(QByteArray, stdMeta);
    QFETCH(QString, expected);
    const auto doc = xml::Document::parseMemory(documentWithStdMeta(stdMeta), u"mem"_s);
    QVERIFY(doc);
    QCOMPARE(getDocType(doc->root()), expected);
}

// The conversion date in the first group is read first; an empty one falls through to the template
// save date, which is read only from the third group. A save date in the second group is ignored,
// giving "nothing".
void TestNisostsParser::documentDate_data()
{
    QTest::addColumn<QByteArray>("stdMeta");
    QTest::addColumn<QString>("expected");
    const QByteArray saveDateGroup =
        "<custom-meta-group>" + customMeta("ltx_template_save_date", "2019-12-31") + "</custom-meta-group>";
    QTest::newRow("conversion date first")
        << QByteArray("<custom-meta-group>" + customMeta("conversion date", "2021-01-02") +
                      "</custom-meta-group><custom-meta-group/>" + saveDateGroup)
        << u"2021-01-02"_s;
    QTest::newRow("save date of the third group")
        << QByteArray("<custom-meta-group/><custom-meta-group/>" + saveDateGroup) << u"2019-12-31"_s;
    QTest::newRow("save date in the second group is not read")
        << QByteArray("<custom-meta-group/>" + saveDateGroup) << u"nothing"_s;
    QTest::newRow("empty conversion date falls through")
        << QByteArray("<custom-meta-group>" + customMeta("conversion date", "") +
                      "</custom-meta-group><custom-meta-group/>" + saveDateGroup)
        << u"2019-12-31"_s;
    QTest::newRow("neither") << QByteArray() << u"nothing"_s;
}

void TestNisostsParser::documentDate()
{
    QFETCH(QByteArray, stdMeta);
    QFETCH(QString, expected);
    const auto doc = xml::Document::parseMemory(documentWithStdMeta(stdMeta), u"mem"_s);
    QVERIFY(doc);
    QCOMPARE(getDocDate(doc->root()), expected);
}

// The first entry in document order that has a meta-value wins, even when it is nested inside
// another element; the entry named "a" without a value is skipped. Names compare case-sensitively,
// so "A" finds its own entry, and a null element gives no value.
void TestNisostsParser::metaValueAtAnyDepth()
{
    const QByteArray data =
        "<custom-meta-group>"
        "<custom-meta><meta-name>a</meta-name></custom-meta>"
        "<wrap><custom-meta><meta-name>a</meta-name><meta-value>deep</meta-value></custom-meta></wrap>"
        "<custom-meta><meta-name>a</meta-name><meta-value>later</meta-value></custom-meta>"
        "<custom-meta><meta-name>A</meta-name><meta-value>case</meta-value></custom-meta>"
        "</custom-meta-group>";
    const auto doc = xml::Document::parseMemory(data, u"mem"_s);
    QVERIFY(doc);
    QCOMPARE(getMetaValue(doc->root(), u"a"_s).value_or(u"<absent>"_s), u"deep"_s);
    QCOMPARE(getMetaValue(doc->root(), u"A"_s).value_or(u"<absent>"_s), u"case"_s);
    QVERIFY(!getMetaValue(doc->root(), u"b"_s));
    QVERIFY(!getMetaValue(xml::Element(), u"a"_s));
}

// The full title of each title-wrap is used first. An empty full title falls back to the titel_
// custom-meta entries, where the later of two entries wins. The English entry goes unused because
// the wrap supplies English. The undated std-ref is preferred over the dated one.
void TestNisostsParser::titlesFromWrapAndFallback()
{
    const QByteArray stdMeta = "<std-ref>ISO 1:2000</std-ref><std-ref type=\"undated\">ISO 1</std-ref>"
                               "<title-wrap xml:lang=\"en\"><main>Main</main><full>English full</full></title-wrap>"
                               "<title-wrap xml:lang=\"de\"><full></full></title-wrap>"
                               "<custom-meta-group>" +
                               customMeta("titel_fr", "Titre") + customMeta("titel_en", "unused") +
                               customMeta("titel_de", "Alt") + customMeta("titel_de", "Deutsch") +
                               "</custom-meta-group>";
    const auto doc = xml::Document::parseMemory(documentWithStdMeta(stdMeta), u"mem"_s);
    QVERIFY(doc);
    const DocTitles titles = getDocTitle(doc->root());
    QCOMPARE(titles.en, u"English full"_s);
    QCOMPARE(titles.fr, u"Titre"_s);
    QCOMPARE(titles.de, u"Deutsch"_s); // the empty `full` gives no text, the later fallback entry wins
    QCOMPARE(getDocRef(doc->root()).value_or(u"<absent>"_s), u"ISO 1"_s);

    // With only a std-ref and no title entries, every language's title is absent, and the single
    // std-ref, though it has no type, becomes the document reference.
    const auto bare = xml::Document::parseMemory(documentWithStdMeta("<std-ref>X 1</std-ref>"), u"mem"_s);
    QVERIFY(bare);
    const OptionalDocTitles none = getQuorvatNisoTitle(bare->root());
    QVERIFY(!none.en && !none.fr && !none.de);
    QCOMPARE(getDocRef(bare->root()).value_or(u"<absent>"_s), u"X 1"_s);
    const auto noRef = xml::Document::parseMemory(documentWithStdMeta(""), u"mem"_s);
    QVERIFY(!getDocRef(noRef->root()));
}

// ---- Loading ----

void TestNisostsParser::loadMissingFileIsSilent()
{
    // A missing file gives no document and prints nothing, unlike the broken files below, which
    // each print one line.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"missing.xml"_s);
    std::optional<LoadedDocument> loaded;
    const QByteArray out = captureStdout([&] { loaded = loadXmlFile(path); });
    QVERIFY(!loaded);
    QCOMPARE(out, QByteArray());
    QVERIFY(!parseNisoFile(path));
}

// Each row is a file that exists but cannot be parsed: cut off, with bytes that are not valid
// UTF-8, empty, or not XML at all.
void TestNisostsParser::loadBrokenFileReports_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><standard><body><sec><p>cut");
    QTest::newRow("invalid UTF-8") << QByteArray(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><standard>\xff\xfe</standard>");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not XML") << QByteArray("%PDF-1.4 binary");
}

void TestNisostsParser::loadBrokenFileReports()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"broken.xml"_s);
    QVERIFY(test::writeAll(path, content));
    std::optional<xml::Document> result;
    const QByteArray out = captureStdout([&] { result = parseNisoFile(path); });
    QVERIFY(!result);
    // The one line on standard output names the path exactly as it was given.
    QCOMPARE(out, QByteArray("Error reading file " + path.toUtf8() + "\n"));
}

void TestNisostsParser::hashOfRawBytes()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.xml"_s);
    QVERIFY(test::writeAll(path, "<a/>"));
    // Two loads of the same bytes must give the same hash; after rewriting the file with other
    // bytes, the hash must differ.
    const auto first = loadXmlFile(path);
    const auto second = loadXmlFile(path);
    QVERIFY(first && second);
    // sha256sum of the four bytes "<a/>"
    QCOMPARE(first->fileHash, u"29114363f749a0226b6988dda3ca2492a954117ab6b5f382706c20300dabc079"_s);
    QCOMPARE(second->fileHash, first->fileHash);
    QVERIFY(test::writeAll(path, "<b/>"));
    QVERIFY(loadXmlFile(path)->fileHash != first->fileHash);
}

void TestNisostsParser::commentsAndDoctypeWithoutDtd()
{
    // The document names a public DTD that is not on the machine; comments and PIs fall out of the text.
    const auto doc = parseNisoFile(fixture(u"release_version.xml"_s), fixedClock());
    // The fixture gives exactly one sentence record, and its type comes from the release version.
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    QCOMPARE(texts(records), QStringList{u"Oneword here."_s});
    QCOMPARE(records.front().attribute(u"docType"_s), u"IS"_s);
}

// The document's internal DTD subset declares a general entity that points at a local file, a
// general entity at a URL on the loopback listener, and a parameter entity on the same listener
// that the subset also uses. The reader must expand none of them and must make no network
// connection.
void TestNisostsParser::externalEntitiesAreNotRead()
{
    QTemporaryDir dir;
    const QString secretPath = dir.filePath(u"secret.txt"_s);
    QVERIFY(test::writeAll(secretPath, "TOPSECRET-CONTENT"));
    LoopbackListener listener;
    QVERIFY(listener.port() > 0);
    // Every URL in the document points at the listener, so any fetch of the DTD or of an entity
    // shows up as a queued connection.
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(listener.port());
    const QByteArray document =
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE standard SYSTEM \"" +
        base +
        "/NISO-STS.dtd\" [\n"
        "  <!ENTITY secret SYSTEM \"file://" +
        QFile::encodeName(secretPath) +
        "\">\n"
        "  <!ENTITY remote SYSTEM \"" +
        base +
        "/remote.txt\">\n"
        "  <!ENTITY % param SYSTEM \"" +
        base +
        "/param.ent\">\n"
        "  %param;\n"
        "]>\n"
        "<standard><front><std-meta><std-ref type=\"undated\">&secret;</std-ref>"
        "<content-language>en</content-language></std-meta></front>"
        "<body><sec id=\"s1\"><label>1</label><p>Before &secret; after &remote; end.</p></sec></body></standard>";
    const QString path = dir.filePath(u"entity.xml"_s);
    QVERIFY(test::writeAll(path, document));

    const auto doc = parseNisoFile(path, fixedClock());
    QVERIFY(doc);
    // The whole serialized output is searched, not only the record texts, because the secret
    // entity is also used inside the std-ref that becomes docRef.
    const QByteArray written = xml::toFileForm(*doc);
    QVERIFY2(!written.contains("TOPSECRET"), written.constData());
    const auto records = recordsOf(*doc);
    // The unexpanded references leave nothing behind, and the two spaces around each reference
    // collapse to one.
    QCOMPARE(texts(records), QStringList{u"Before after end."_s});
    // The check runs after the synchronous parse has returned, so any connection attempt would
    // already be queued.
    QVERIFY2(!listener.wasContacted(), "the parser opened a network connection named by the document");
}

// ---- Text rules ----

void TestNisostsParser::normalisation_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // A space just inside a parenthesis goes, while a space before a semicolon stays. A soft
    // hyphen is dropped, a non-breaking hyphen becomes an ASCII hyphen, and runs of white space
    // that include a line break become one space.
    QTest::newRow("space inside parentheses") << u"( see 5.1 )"_s << u"(see 5.1)"_s;
    QTest::newRow("two spaces") << u"a  b"_s << u"a b"_s;
    QTest::newRow("space before semicolon stays") << u"a ; b"_s << u"a ; b"_s;
    QTest::newRow("soft hyphen") << u"Kabel\u00ADschutz"_s << u"Kabelschutz"_s;
    QTest::newRow("non-breaking hyphen") << u"non\u2011breaking"_s << u"non-breaking"_s;
    QTest::newRow("single tab stays") << u"a\tb"_s << u"a\tb"_s;
    QTest::newRow("line break and indent") << u"a\n      b"_s << u"a b"_s;
    QTest::newRow("trimmed") << u"  \n a b \n "_s << u"a b"_s;
    // A single tab before a closing parenthesis is removed like a space, while a tab between words
    // stays.
    QTest::newRow("only one space before paren goes") << u"a\t)"_s << u"a)"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestNisostsParser::normalisation()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(postProcessNisoText(input), expected);
}

void TestNisostsParser::sentenceSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // German abbreviations such as "z. B." hold periods followed by a space that do not end a
    // sentence; only "A. Danach" splits.
    QTest::newRow("z. B.") << u"Die Prüfung erfolgt z. B. nach Verfahren A. Danach ist der Bericht zu erstellen."_s
                           << QStringList{u"Die Prüfung erfolgt z. B. nach Verfahren A."_s,
                                          u"Danach ist der Bericht zu erstellen."_s};
    QTest::newRow("ggf.") << u"Siehe ggf. Abschnitt 4. Weitere Angaben folgen."_s
                          << QStringList{u"Siehe ggf. Abschnitt 4."_s, u"Weitere Angaben folgen."_s};
    QTest::newRow("ca. bzw. d. h. u. a.")
        << u"Der Wert beträgt ca. 5 mm bzw. 6 mm. Das gilt d. h. immer, u. a. für Ventile."_s
        << QStringList{u"Der Wert beträgt ca. 5 mm bzw. 6 mm."_s, u"Das gilt d. h. immer, u. a. für Ventile."_s};
    QTest::newRow("e. V. and etc.") << u"Der Verein e. V. prüft etc. alles. Ende"_s
                                    << QStringList{u"Der Verein e. V. prüft etc. alles."_s, u"Ende"_s};
    // A semicolon or colon at the end of the text stays on the last piece; only a period followed
    // by white space splits.
    QTest::newRow("last piece keeps semicolon") << u"First. second;"_s << QStringList{u"First."_s, u"second;"_s};
    QTest::newRow("colon ends a piece") << u"As follows:"_s << QStringList{u"As follows:"_s};
    QTest::newRow("no final period") << u"a term - its definition"_s << QStringList{u"a term - its definition"_s};
    QTest::newRow("period without space does not split")
        << u"Value 3.5 applies."_s << QStringList{u"Value 3.5 applies."_s};
    // The lone period between two spaces makes an empty piece, which is dropped rather than
    // written as a record.
    QTest::newRow("empty pieces give nothing") << u"One. . Two."_s << QStringList{u"One."_s, u"Two."_s};
    // A space before the period is removed, so "IEC 1 ." becomes "IEC 1.".
    QTest::newRow("space before period") << u"meets IEC 1 . The lid"_s << QStringList{u"meets IEC 1."_s, u"The lid"_s};
    // Characters beyond ASCII next to a period: letters, and white space other than the space.
    QTest::newRow("letter beyond ASCII before period")
        << u"Die Maße. Die Werte."_s << QStringList{u"Die Maße."_s, u"Die Werte."_s};
    // A no-break space inside "z. B." still marks the abbreviation, and after a period it counts
    // as white space that ends a sentence.
    QTest::newRow("no-break space in z. B.")
        << u"Siehe z.\u00a0B. den Anhang. Ende"_s << QStringList{u"Siehe z.\u00a0B. den Anhang."_s, u"Ende"_s};
    QTest::newRow("no-break space ends a sentence") << u"Ende.\u00a0Neu"_s << QStringList{u"Ende."_s, u"Neu"_s};
}

void TestNisostsParser::sentenceSplit()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    QCOMPARE(splitNisoSentences(text), expected);
}

// The splitter decides most periods without the expression; on texts made of the pieces that matter (the
// abbreviations, periods, white space of several kinds, letters beyond ASCII) it must split as the expression does.
void TestNisostsParser::sentenceSplitAgreesWithExpression_data()
{
    // Pieces are the abbreviation letters in both cases, periods with and without a following
    // space, several ASCII white space characters, a digit, punctuation and a plain word, so
    // random texts hit the abbreviation cases often.
    QTest::addColumn<QStringList>("pieces");
    const QStringList ascii = {u"."_s,  u". "_s, u" "_s,   u"\t"_s,  u"\n"_s,   u"z"_s,   u"B"_s,  u"e"_s,  u"V"_s,
                               u"u"_s,  u"a"_s,  u"d"_s,   u"h"_s,   u"ggf"_s,  u"bzw"_s, u"ca"_s, u"Ca"_s, u"etc"_s,
                               u"wt"_s, u"Wt"_s, u"sog"_s, u"zgl"_s, u"Ggf"_s,  u"Z"_s,   u"D"_s,  u"A"_s,  u"U"_s,
                               u"5"_s,  u"_"_s,  u";"_s,   u":"_s,   u"Text"_s, u"("_s,   u")"_s,  u"\r"_s, u"\f"_s};
    QTest::newRow("ASCII") << ascii;
    // Adds a no-break space, a thin space, an ideographic space, two letters beyond ASCII and a
    // superscript digit, which may or may not count as letters, digits or white space.
    QTest::newRow("beyond ASCII") << (ascii +
                                      QStringList{u"\u00a0"_s, u"\u2009"_s, u"ß"_s, u"é"_s, u"\u3000"_s, u"\u00b2"_s});
}

void TestNisostsParser::sentenceSplitAgreesWithExpression()
{
    QFETCH(QStringList, pieces);
    // The fixed seed makes every run build the same 4000 texts, so a failure can be reproduced
    // from the printed text.
    QRandomGenerator random(20240506);
    for (int n = 0; n < 4000; ++n) {
        QString text;
        // bounded(1, 40) excludes the upper bound, so each text has 1 to 39 pieces.
        const int length = int(random.bounded(1, 40));
        for (int i = 0; i < length; ++i)
            text += pieces.at(qsizetype(random.bounded(int(pieces.size()))));
        // The expression-based splitter is the reference; the fast splitter must return the same
        // list, pieces and order alike.
        const QStringList expected = splitNisoSentencesByExpression(text);
        if (splitNisoSentences(text) != expected)
            QFAIL(qPrintable(u"text: \""_s + text + u"\" split differently"_s));
    }
}

void TestNisostsParser::chapterString_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("secId");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("specificUse");
    QTest::addColumn<QString>("expected");
    // Precedence is label, then section id, then type, then specific use. An id "sec_a.2.1" gives
    // the annex form "A.2.1", and "sub-3.1.1" loses its prefix. An id of neither form, such as
    // "intro", falls through to the type.
    QTest::newRow("label") << u"5.2"_s << u"sec_9"_s << u"clause"_s << QString() << u"5.2"_s;
    QTest::newRow("annex id") << QString() << u"sec_a.2.1"_s << u"x"_s << QString() << u"A.2.1"_s;
    QTest::newRow("term id") << QString() << u"sub-3.1.1"_s << u"concept"_s << u"note"_s << u"3.1.1"_s;
    QTest::newRow("type") << QString() << u"intro"_s << u"foreword"_s << u"u"_s << u"foreword"_s;
    QTest::newRow("specific use") << QString() << QString() << QString() << u"definition"_s << u"definition"_s;
    QTest::newRow("nothing") << QString() << QString() << QString() << QString() << QString();
}

void TestNisostsParser::chapterString()
{
    QFETCH(QString, label);
    QFETCH(QString, secId);
    QFETCH(QString, type);
    QFETCH(QString, specificUse);
    QFETCH(QString, expected);
    QCOMPARE(createChapterString(label, secId, type, specificUse), expected);
}

void TestNisostsParser::paragraphNumber_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    // The number comes from the last "/p" step: "p[4]" gives 4, while a bare "p" or no "p" step at
    // all gives 1.
    QTest::newRow("numbered") << u"./body/sec[3]/p[4]"_s << u"4"_s;
    QTest::newRow("single") << u"./body/sec[3]/p"_s << u"1"_s;
    QTest::newRow("term section") << u"./body/sec[3]/term-sec[2]"_s << u"1"_s;
    QTest::newRow("last match counts") << u"./body/sec/p[12]/list/list-item[2]/p[3]"_s << u"3"_s;
    // A p step followed by another step still counts, so a table inside the seventh paragraph gets
    // 7.
    QTest::newRow("table in paragraph") << u"/standard/body/sec/p[7]/table-wrap"_s << u"7"_s;
    QTest::newRow("not a p step") << u"/standard/body/sec/permissions"_s << u"1"_s;
    // A "/p/" step uses up its slash, so a "p" step right after it is not seen.
    QTest::newRow("step after a bare p") << u"./sec/p[3]/p/p[2]"_s << u"1"_s;
}

void TestNisostsParser::paragraphNumber()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(getParagraphNumber(path), expected);
}

// The paragraph number is the last global match of /p($|\[(\d+)\]|/): the scanner must find what the expression
// finds, on paths made of the pieces that matter.
void TestNisostsParser::paragraphNumberAgreesWithExpression()
{
    // The reference rule matches "/p" at the end, before an index in brackets or before a slash;
    // capture 2 holds the index digits.
    static const QRegularExpression rule(uR"(/p($|\[(\d+)\]|/))"_s);
    // The pieces "07", "[" and "]" and the newline test leading zeros, broken brackets, and an end
    // of input that is not the end of a line.
    const QStringList pieces = {u"/"_s, u"p"_s, u"/p"_s, u"["_s, u"]"_s, u"1"_s, u"07"_s, u"sec"_s, u"\n"_s, u"x"_s};
    QRandomGenerator random(20240507);
    for (int n = 0; n < 4000; ++n) {
        QString path;
        // Paths have 1 to 15 pieces, since the upper bound is excluded.
        const int length = int(random.bounded(1, 16));
        for (int i = 0; i < length; ++i)
            path += pieces.at(qsizetype(random.bounded(int(pieces.size()))));
        QString digits;
        bool found = false;
        // Each match replaces the digits, so after the loop only the last match's capture remains,
        // empty when that match was "/p/" or "/p" at the end.
        for (QRegularExpressionMatchIterator it = rule.globalMatch(path); it.hasNext();) {
            digits = it.next().captured(2);
            found = true;
        }
        // Without a match, or when the last match had no index, the number is 1; otherwise the
        // digits are read as a number, so "p[07]" gives "7".
        const QString expected = (!found || digits.isEmpty()) ? u"1"_s : QString::number(digits.toLongLong());
        if (getParagraphNumber(path) != expected)
            QFAIL(qPrintable(u"path: \""_s + path + u"\" numbered differently"_s));
    }
}

void TestNisostsParser::dateCreatedForm()
{
    // Milliseconds are written as six fraction digits, so .123 becomes ".123000"; a zero fraction
    // is left out, and no UTC offset is written.
    const auto text = [](model::TimePoint t) {
        return model::isoLocalTime(t, model::Fraction::OmitWhenZero, model::UtcOffset::Omit);
    };
    QCOMPARE(text(fixedTime), u"2024-05-06T07:08:09.123000"_s);
    QCOMPARE(text(test::FixedClock::local(QDate(2024, 5, 6), QTime(7, 8, 9))), u"2024-05-06T07:08:09"_s);
    // The default clock writes the same form.
    const auto doc = parseNisoFile(fixture(u"release_version.xml"_s));
    QVERIFY(doc);
    // A date, "T" and a time, with an optional fraction of exactly six digits and nothing after
    // it.
    static const QRegularExpression form(uR"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?$)"_s);
    const QString stamp = recordsOf(*doc).front().attribute(u"dateCreated"_s);
    QVERIFY2(form.match(stamp).hasMatch(), qPrintable(stamp));
}

// ---- Records ----

void TestNisostsParser::joiningOfParagraphsListsAndDefLists()
{
    const auto doc = parseNisoFile(fixture(u"joining.xml"_s), fixedClock());
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    // A paragraph ending in a colon runs on into the following list, and the sixth paragraph into
    // the def-list. The second and third paragraphs form one joined text that splits into two
    // sentences, which share the source elements and are numbered 1 and 2.
    QCOMPARE(texts(records), (QStringList{
                                 u"The device shall: switch off within 2 s; signal the fault (see 5.1)."_s,
                                 u"The housing shall be made of metal or of a plastic that meets IEC 60695-2-11."_s,
                                 u"The lid shall close."_s,
                                 u"Each unit shall be tested."_s,
                                 u"Marking is described in the marking guide."_s,
                                 u"The following symbols apply A area U voltage"_s,
                             }));
    // numberJointElements counts the source elements of each record's text: 2 for a joined pair
    // and 1 for a paragraph on its own.
    QCOMPARE(attributeValues(records, u"numberJointElements"_s),
             (QStringList{u"2"_s, u"2"_s, u"2"_s, u"1"_s, u"1"_s, u"2"_s}));
    QCOMPARE(attributeValues(records, u"sentenceNr"_s), (QStringList{u"1"_s, u"1"_s, u"2"_s, u"1"_s, u"1"_s, u"1"_s}));
    // originalElements lists absolute paths joined by '#'. elementXPath is relative and names only
    // the first element of a join, and paragraphNr is taken from that element.
    QCOMPARE(attributeValues(records, u"originalElements"_s),
             (QStringList{
                 u"/standard/body/sec/p[1]#/standard/body/sec/list"_s,
                 u"/standard/body/sec/p[2]#/standard/body/sec/p[3]"_s,
                 u"/standard/body/sec/p[2]#/standard/body/sec/p[3]"_s,
                 u"/standard/body/sec/p[4]"_s,
                 u"/standard/body/sec/p[5]"_s,
                 u"/standard/body/sec/p[6]#/standard/body/sec/def-list"_s,
             }));
    QCOMPARE(attributeValues(records, u"elementXPath"_s),
             (QStringList{u"./body/sec/p[1]"_s, u"./body/sec/p[2]"_s, u"./body/sec/p[2]"_s, u"./body/sec/p[4]"_s,
                          u"./body/sec/p[5]"_s, u"./body/sec/p[6]"_s}));
    QCOMPARE(attributeValues(records, u"paragraphNr"_s), (QStringList{u"1"_s, u"2"_s, u"2"_s, u"4"_s, u"5"_s, u"6"_s}));
    // Both sentences of a joined text share its elements but get separate references: the external
    // reference goes only to the sentence that holds it.
    QCOMPARE(attributeValues(records, u"externalRef"_s),
             (QStringList{QString(), u"IEC 60695-2-11"_s, QString(), QString(), u"the marking guide"_s, QString()}));
    QCOMPARE(attributeValues(records, u"internalRef"_s),
             (QStringList{u"5.1"_s, QString(), QString(), QString(), QString(), QString()}));
}

void TestNisostsParser::fullSentenceRecord()
{
    // A doubled slash in the given path is written once.
    const QString given = QFileInfo(fixture(u"joining.xml"_s)).absolutePath() + u"//joining.xml"_s;
    const auto doc = parseNisoFile(given, fixedClock());
    QVERIFY(doc);
    QCOMPARE(doc->root().tag(), u"originalElementsCollection"_s);
    const xml::Element record = recordsOf(*doc).front();
    QCOMPARE(record.tag(), u"originalElement"_s);
    // Attributes are compared as an ordered list, so both the names and their order are fixed.
    // sentenceHash is written empty, docDate "nothing" and the empty titles as empty strings.
    const QList<std::pair<QString, QString>> expected = {
        {u"filePath"_s, QFileInfo(fixture(u"joining.xml"_s)).absolutePath() + u"/joining.xml"_s},
        {u"nisostsFileHash"_s, fileHash(fixture(u"joining.xml"_s))},
        {u"sentenceHash"_s, QString()},
        {u"dateCreated"_s, u"2024-05-06T07:08:09.123000"_s},
        {u"language"_s, u"en"_s},
        {u"elementXPath"_s, u"./body/sec/p[1]"_s},
        {u"docRef"_s, u"ISO 9999"_s},
        {u"docTitleEn"_s, QString()},
        {u"docTitleFr"_s, QString()},
        {u"docTitleDe"_s, QString()},
        {u"docType"_s, QString()},
        {u"docDate"_s, u"nothing"_s},
        {u"type"_s, u"clause"_s},
        {u"specificUse"_s, QString()},
        {u"pId"_s, u"p1"_s},
        {u"secId"_s, u"sec_4"_s},
        {u"secTitle"_s, u"Requirements"_s},
        {u"chapter"_s, u"4"_s},
        {u"paragraphNr"_s, u"1"_s},
        {u"sentenceNr"_s, u"1"_s},
        {u"numberJointElements"_s, u"2"_s},
        {u"originalElements"_s, u"/standard/body/sec/p[1]#/standard/body/sec/list"_s},
        {u"internalRef"_s, u"5.1"_s},
        {u"externalRef"_s, QString()},
    };
    QCOMPARE(record.attributes(), expected);
    QCOMPARE(record.text(), u"The device shall: switch off within 2 s; signal the fault (see 5.1)."_s);
    // A sentence record carries its text and no child elements; only table records hold a child.
    QCOMPARE(record.childCount(), 0);
}

void TestNisostsParser::germanAbbreviationsInDocument()
{
    const auto doc = parseNisoFile(fixture(u"german_abbreviations.xml"_s), fixedClock());
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    // Besides the abbreviations, the last sentence shows the normalisation applied inside a
    // document: parentheses tightened, the soft hyphen gone and the space before the semicolon
    // kept.
    QCOMPARE(texts(records), (QStringList{
                                 u"Die Prüfung erfolgt z. B. nach Verfahren A."_s,
                                 u"Danach ist der Bericht zu erstellen."_s,
                                 u"Siehe ggf. Abschnitt 4."_s,
                                 u"Weitere Angaben folgen."_s,
                                 u"Der Wert beträgt ca. 5 mm bzw. 6 mm."_s,
                                 u"Das gilt d. h. immer, u. a. für Ventile."_s,
                                 u"Normalisierung: (siehe 5.1) und Kabelschutz ; Non-breaking."_s,
                             }));
    // The language and section title come from the German fixture and are passed to the records as
    // they are.
    QCOMPARE(records.front().attribute(u"language"_s), u"de"_s);
    QCOMPARE(records.front().attribute(u"secTitle"_s), u"Prüfung"_s);
}

void TestNisostsParser::terminologyEntries()
{
    const auto doc = parseNisoFile(fixture(u"terms.xml"_s), fixedClock());
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    // The term section without language set, and the definition without term, give nothing; the note of
    // the entry without definition still gives its record.
    QCOMPARE(texts(records), (QStringList{
                                 u"For the purposes of this document, the following terms apply."_s,
                                 u"safety part - part that responds to input signals"_s,
                                 u"NOTE 1 The part may be a sensor."_s,
                                 u"It may also be a switch."_s,
                                 u"EXAMPLE A light curtain."_s,
                                 u"NOTE An entry without definition."_s,
                             }));
    // The definition, notes and example of a term entry carry their kind in specificUse; the
    // opening sentence of the section has none.
    QCOMPARE(attributeValues(records, u"specificUse"_s),
             (QStringList{QString(), u"definition"_s, u"note"_s, u"note"_s, u"example"_s, u"note"_s}));
    QCOMPARE(attributeValues(records, u"chapter"_s),
             (QStringList{u"3"_s, u"3.1"_s, u"3.1"_s, u"3.1"_s, u"3.1"_s, u"3.3"_s}));
    QCOMPARE(attributeValues(records, u"sentenceNr"_s), (QStringList{u"1"_s, u"1"_s, u"1"_s, u"2"_s, u"1"_s, u"1"_s}));
    // A definition record points at its term-sec. It has no paragraph id or section title, and its
    // paragraph number is 1 because a term-sec path has no p step.
    const xml::Element definition = records.at(1);
    QCOMPARE(definition.attribute(u"elementXPath"_s), u"./body/sec/term-sec[1]"_s);
    QCOMPARE(definition.attribute(u"originalElements"_s), u"/standard/body/sec/term-sec[1]"_s);
    QCOMPARE(definition.attribute(u"type"_s), u"concept"_s);
    QCOMPARE(definition.attribute(u"secId"_s), u"sub-3.1"_s);
    QCOMPARE(definition.attribute(u"pId"_s), QString());
    QCOMPARE(definition.attribute(u"secTitle"_s), QString());
    QCOMPARE(definition.attribute(u"paragraphNr"_s), u"1"_s);
    QCOMPARE(definition.attribute(u"numberJointElements"_s), u"1"_s);
}

void TestNisostsParser::terminologyWithForeignPrefix()
{
    const auto doc = parseNisoFile(fixture(u"terms_foreign_prefix.xml"_s), fixedClock());
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    // The prefix "tbx" bound to another namespace is not terminology.
    QCOMPARE(texts(records), QStringList{u"breaker - device that opens a circuit"_s});
    // The only record that remains still gets the chapter of its term entry.
    QCOMPARE(records.front().attribute(u"chapter"_s), u"3.1"_s);
}

void TestNisostsParser::tableRecords()
{
    const auto doc = parseNisoFile(fixture(u"tables.xml"_s), fixedClock());
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    // Four records: the table outside every section, one sentence and two tables of chapter 5.
    QCOMPARE(records.size(), size_t(4));
    // The table outside every section has chapter "" and comes first; paragraphs precede tables of a chapter.
    QCOMPARE(attributeValues(records, u"sentenceNr"_s), (QStringList{QString(), u"1"_s, u"tab_1"_s, u"tab_2"_s}));
    QCOMPARE(attributeValues(records, u"chapter"_s), (QStringList{QString(), u"5"_s, u"5"_s, u"5"_s}));
    QCOMPARE(records.at(1).text(), u"See Table 1."_s);
    QCOMPARE(records.at(1).attribute(u"internalRef"_s), u"Table 1"_s);

    // In a table record, sentenceNr holds the table id. elementXPath is absolute while
    // originalElements is relative, which is the reverse of sentence records. The references come
    // from within the table.
    const xml::Element table = records.at(2);
    const QList<std::pair<QString, QString>> expected = {
        {u"filePath"_s, fixture(u"tables.xml"_s)},
        {u"nisostsFileHash"_s, fileHash(fixture(u"tables.xml"_s))},
        {u"sentenceHash"_s, QString()},
        {u"dateCreated"_s, u"2024-05-06T07:08:09.123000"_s},
        {u"language"_s, u"en"_s},
        {u"elementXPath"_s, u"/standard/body/sec/table-wrap[1]"_s},
        {u"docRef"_s, u"ISO 2000"_s},
        {u"docTitleEn"_s, QString()},
        {u"docTitleFr"_s, QString()},
        {u"docTitleDe"_s, QString()},
        {u"docType"_s, QString()},
        {u"docDate"_s, u"nothing"_s},
        {u"type"_s, QString()},
        {u"specificUse"_s, QString()},
        {u"pId"_s, QString()},
        {u"secId"_s, u"sec_5"_s},
        {u"secTitle"_s, u"Limits"_s},
        {u"chapter"_s, u"5"_s},
        {u"paragraphNr"_s, u"1"_s},
        {u"sentenceNr"_s, u"tab_1"_s},
        {u"numberJointElements"_s, u"1"_s},
        {u"originalElements"_s, u"./body/sec/table-wrap[1]"_s},
        {u"internalRef"_s, u"a"_s},
        {u"externalRef"_s, u"ISO 2"_s},
    };
    QCOMPARE(table.attributes(), expected);
    // The table record has no text of its own; it holds one child, a copy of the table-wrap with
    // its caption and table.
    QVERIFY(table.text().trimmed().isEmpty());
    QCOMPARE(table.childCount(), 1);
    const xml::Element copy = table.child(0);
    QCOMPARE(copy.tag(), u"table-wrap"_s);
    QCOMPARE(copy.attribute(u"id"_s), u"tab_1"_s);
    QCOMPARE(copy.firstChild(u"caption"_s).firstChild(u"title"_s).text(), u"Limit values"_s);
    QVERIFY(copy.firstChild(u"table"_s));

    // The table in the back matter has no section, so its section id and chapter are empty and it
    // sorts before every chapter.
    const xml::Element outside = records.at(0);
    QCOMPARE(outside.attribute(u"secId"_s), QString());
    QCOMPARE(outside.attribute(u"elementXPath"_s), u"/standard/back/table-wrap"_s);
    QCOMPARE(outside.attribute(u"originalElements"_s), u"./back/table-wrap"_s);
}

void TestNisostsParser::chapterOrder()
{
    const auto doc = parseNisoFile(fixture(u"chapters.xml"_s), fixedClock());
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    // Chapters are ordered as strings, not as numbers or in document order: "10" before "2",
    // digits before capital letters, capital letters before "foreword".
    QCOMPARE(attributeValues(records, u"chapter"_s), (QStringList{u"10"_s, u"2"_s, u"2"_s, u"A.2.1"_s, u"foreword"_s}));
    QCOMPARE(texts(records), (QStringList{u"Chapter ten."_s, u"Chapter two first."_s, u"Chapter two second."_s,
                                          u"Annex text."_s, u"Foreword text."_s}));
    // The section id keeps its lower-case form, while the chapter shows the annex letter in upper
    // case.
    QCOMPARE(records.at(3).attribute(u"secId"_s), u"sec_a.2.1"_s);
}

void TestNisostsParser::nestedListDoesNotDuplicateJoinedParagraph()
{
    // The first paragraph holds a list of its own and runs on into the next paragraph. The joined paragraph's
    // entry is the one consumed (not the first nested one), so no sentence appears twice and the nested
    // paragraphs keep their records.
    const QByteArray data = "<standard><body><sec id=\"s\"><label>7</label>"
                            "<p>Use one of <list><list-item><p>alpha;</p></list-item>"
                            "<list-item><p>beta;</p></list-item></list></p>"
                            "<p>as agreed.</p></sec></body></standard>";
    QTemporaryDir dir;
    const QString path = dir.filePath(u"nested.xml"_s);
    QVERIFY(test::writeAll(path, data));
    const auto doc = parseNisoFile(path, fixedClock());
    QVERIFY(doc);
    const auto records = recordsOf(*doc);
    // The joined text holds the nested items once; the nested paragraphs still give records of
    // their own after it.
    QCOMPARE(texts(records), (QStringList{u"Use one of alpha; beta; as agreed."_s, u"alpha;"_s, u"beta;"_s}));
    // The join is recorded as the first and second outer paragraphs, not the nested list
    // paragraph.
    QCOMPARE(records.front().attribute(u"originalElements"_s), u"/standard/body/sec/p[1]#/standard/body/sec/p[2]"_s);
}

// ---- Real documents ----

void TestNisostsParser::realDocuments_data()
{
    // The samples are optional: without their folder the whole test is skipped rather than failed.
    QTest::addColumn<QString>("path");
    const QString folder = test::sharedPath(u"samples/niso-sts"_s);
    if (folder.isEmpty())
        QSKIP("../shared/samples/niso-sts is not present");
    const QStringList files = QDir(folder).entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << QDir(folder).filePath(name);
}

void TestNisostsParser::realDocuments()
{
    QFETCH(QString, path);
    std::optional<xml::Document> doc;
    // Real documents must parse without printing anything, so an error line counts as a failure.
    const QByteArray out = captureStdout([&] { doc = parseNisoFile(path); });
    QVERIFY(doc);
    QCOMPARE(out, QByteArray());
    const auto records = recordsOf(*doc);
    // Only the three metadata samples have no body content.
    const QString name = QFileInfo(path).fileName();
    // These three samples hold only metadata, so an empty record list is allowed for them; every
    // other sample must give records.
    const bool metadataOnly = name == u"Samp1.xml" || name == u"nat-meta.xml" || name == u"meta-mixes_ok_2.xml";
    if (!metadataOnly)
        QVERIFY2(!records.empty(), qPrintable(name));
    // Every record carries all 24 attributes, in this order, whether it is a sentence or a table.
    const QStringList names = {u"filePath"_s,
                               u"nisostsFileHash"_s,
                               u"sentenceHash"_s,
                               u"dateCreated"_s,
                               u"language"_s,
                               u"elementXPath"_s,
                               u"docRef"_s,
                               u"docTitleEn"_s,
                               u"docTitleFr"_s,
                               u"docTitleDe"_s,
                               u"docType"_s,
                               u"docDate"_s,
                               u"type"_s,
                               u"specificUse"_s,
                               u"pId"_s,
                               u"secId"_s,
                               u"secTitle"_s,
                               u"chapter"_s,
                               u"paragraphNr"_s,
                               u"sentenceNr"_s,
                               u"numberJointElements"_s,
                               u"originalElements"_s,
                               u"internalRef"_s,
                               u"externalRef"_s};
    QString previousChapter;
    for (const xml::Element &r : records) {
        QStringList got;
        for (const auto &attribute : r.attributes())
            got.append(attribute.first);
        QCOMPARE(got, names);
        // A table record is one holding a single table-wrap child; every other record must have
        // non-blank text and no children.
        const bool table = r.childCount() == 1 && r.child(0).tag() == u"table-wrap";
        if (!table) {
            QVERIFY2(!r.text().trimmed().isEmpty(), qPrintable(r.attribute(u"originalElements"_s)));
            QCOMPARE(r.childCount(), 0);
        }
        const QString chapter = r.attribute(u"chapter"_s);
        // Records must come in non-decreasing chapter order, compared as UTF-16 strings like in
        // chapterOrder.
        QVERIFY2(QStringView(previousChapter).compare(chapter) <= 0, qPrintable(previousChapter + u" > "_s + chapter));
        previousChapter = chapter;
    }
    // The file form declares every namespace the copied tables use, so it reads back.
    const QByteArray written = xml::toFileForm(*doc);
    const auto reread = xml::Document::parseMemory(written, name);
    QVERIFY(reread);
    // Reading the written form back must give as many records as the parse, so no record is lost.
    QCOMPARE(reread->root().childCount(), int(records.size()));
}

// parseNisoDocument finds the sentences on a second thread and writes them in batches as they come: it must
// give what the steps give one after the other. Empty path: a generated document of several hundred records
// in sections whose chapter order differs from document order (many batches).
void TestNisostsParser::pipelineGivesWhatTheStepsGive_data()
{
    QTest::addColumn<QString>("path");
    // The empty path stands for the generated document built in the test, run before the fixtures
    // and the samples.
    QTest::newRow("generated") << QString();
    const QDir fixtures(test::fixturePath(u"nisosts"_s));
    for (const QString &name : fixtures.entryList({u"*.xml"_s}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(name)) << fixtures.filePath(name);
    const QString folder = test::sharedPath(u"samples/niso-sts"_s);
    // Without the samples folder only the generated document and the fixtures are run; nothing is
    // skipped.
    if (folder.isEmpty())
        return;
    for (const QString &name : QDir(folder).entryList({u"*.xml"_s}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(u"sample "_s + name)) << QDir(folder).filePath(name);
}

void TestNisostsParser::pipelineGivesWhatTheStepsGive()
{
    QFETCH(QString, path);
    QTemporaryDir dir;
    if (path.isEmpty()) {
        // Three sections labelled 10, 2 and 1 in that order, each with 120 paragraphs of two
        // sentences. String order puts "1" first, so chapter order differs from document order.
        QByteArray document = "<standard><front><std-meta><std-ref type=\"undated\">ISO 5</std-ref>"
                              "<content-language>en</content-language></std-meta></front><body>";
        for (const char *label : {"10", "2", "1"}) {
            document += QByteArray("<sec id=\"s") + label + "\"><label>" + label + "</label><title>T</title>";
            for (int i = 1; i <= 120; ++i)
                document += "<p id=\"p" + QByteArray(label) + "_" + QByteArray::number(i) + "\">Sentence " +
                            QByteArray::number(i) + " shall hold. It may be z. B. shorter.</p>";
            document += "</sec>";
        }
        document += "</body></standard>";
        path = dir.filePath(u"generated.xml"_s);
        QVERIFY(test::writeAll(path, document));
    }
    const std::optional<LoadedDocument> loaded = loadXmlFile(path);
    QVERIFY(loaded);
    // The clock starts at one millisecond and is given a step of one millisecond. It is restarted
    // before the stepwise run, so both runs draw the same times and dateCreated values can match.
    test::FixedClock clock(test::FixedClock::local(QDate(2024, 5, 6), QTime(7, 8, 9, 1)), std::chrono::milliseconds(1));
    NisoParseOptions options;
    options.clock = &clock;
    const xml::Document piped = parseNisoDocument(*loaded, path, options);

    const xml::Element root = loaded->document.root();
    // The steps run one after the other: paragraphs become sentence records, and table records are
    // appended after all of them. Any reordering by chapter is left to
    // createOriginalElementFromSentences.
    std::vector<SentenceRecord> records = processParagraphs(extractParagraphs(root));
    for (SentenceRecord &table : extractTables(root))
        records.push_back(std::move(table));
    clock.restart();
    const xml::Document stepwise =
        createOriginalElementFromSentences(std::move(records), path, readDocumentMetadata(*loaded), options);
    // The serialized forms must be byte for byte equal, which covers record order, attributes and
    // copied tables.
    QCOMPARE(xml::toFileForm(piped), xml::toFileForm(stepwise));
    // 3 sections × 120 paragraphs × 2 sentences gives at least 720 records, enough to span many
    // batches.
    if (path.endsWith(u"generated.xml"_s))
        QVERIFY(piped.root().childCount() >= 3 * 120 * 2);
}

// Runs the tests with a core application only; nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestNisostsParser)
#include "test_nisosts_parser.moc"
