// The collection file: metadata elements, both readers (legacy layout, empty, unparsable, foreign root),
// the clean-up before writing, and the writer (byte-exact output, never replacing what it could not read,
// atomic replacement when a write fails half-way).
#include "collection/collection_file.h"
#include "model/builders.h"
#include "support/test_support.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace vorlex;
using namespace vorlex::collection;
using namespace Qt::StringLiterals;

// Lets ReadStatus be used as a QTest data column type.
Q_DECLARE_METATYPE(vorlex::collection::ReadStatus)

namespace {

// Every whole-document file form begins with this, so expected bodies in the tables are compared
// after it.
const QByteArray kDeclaration = "<?xml version='1.0' encoding='UTF-8'?>\n";

// Runs f with the process's standard output redirected to a file and returns what was written there.
template <typename F> QByteArray captureStdout(F &&f)
{
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(u"stdout"_s).toLocal8Bit();
    // Flushed before the swap so output buffered earlier does not land in the capture file.
    std::fflush(stdout);
    // The original standard output is kept so it can be put back after f runs.
    const int saved = ::dup(1);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 1);
    ::close(fd);
    f();
    // Flushed again so anything f left in the stdio buffer reaches the file before descriptor 1 is
    // restored.
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    // Read while dir still exists; the file is removed with the folder on return.
    return test::readAll(QString::fromLocal8Bit(path));
}

QByteArray fileForm(const xml::Document &doc)
{
    return xml::toFileForm(doc);
}

// A collection of one container holding a new empty provision (the standard shape).
xml::Document collectionWithEmptyProvision()
{
    xml::Document doc = xml::Document::withRoot(u"provisionCollection"_s);
    xml::Element container = doc.root().appendNew(u"provisionContainer"_s);
    container.append(createMetaDataElement());
    // Metadata first, then the provision, the order a container has.
    container.append(model::createEmptyProvision());
    return doc;
}

// "conditions: n, systems: n, actionPerformances: n" and the texts of every internalLink of the three
// groups, after the clean-up of the collection.
QString groupSummary(xml::Element provision)
{
    // Members are children other than internalLink and modalverb; links are listed in order as
    // [text], so "systems 2 [][and]" is two systems and two links, the second reading "and".
    QStringList parts;
    for (const char *group : {"conditions", "systems", "actionPerformances"}) {
        const xml::Element g = provision.firstChild(QString::fromLatin1(group));
        int members = 0;
        QStringList links;
        for (const xml::Element &c : g.children()) {
            if (c.hasTag("internalLink"))
                links << u'[' + c.text() + u']';
            else if (!c.hasTag("modalverb"))
                ++members;
        }
        parts << QString::fromLatin1(group) + u' ' + QString::number(members) + u' ' + links.join(QString());
    }
    return parts.join(u"; "_s);
}

} // namespace

class TestCollectionFile : public QObject
{
    Q_OBJECT

private slots:
    void newCollectionBytes();
    void subMetadataElements_data();
    void subMetadataElements();
    void metaDataElement();
    void updateMetaData_data();
    void updateMetaData();
    void displayReader_data();
    void displayReader();
    void changeReader_data();
    void changeReader();
    void legacyFileCleanedInCurrentLayout();
    void cleanUp_data();
    void cleanUp();
    void cleanUpWorksOnCopy();
    void writeThroughWriter();
    void writerGuard_data();
    void writerGuard();
    void failedWriteKeepsOldFile();
    void readOnlyFolderKeepsOldFile();
};

void TestCollectionFile::newCollectionBytes()
{
    // A new collection is exactly the declaration and a self-closing root.
    QCOMPARE(newCollectionFileBytes(), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />"));
    QTemporaryDir dir;
    const QString path = dir.filePath(u"new.xml"_s);
    QVERIFY(test::writeAll(path, "old content"));
    // Unlike writeCollectionFile, which refuses to replace a foreign file (see writerGuard), this
    // replaces content that is no collection at all.
    const WriteResult w = writeNewCollectionFile(path);
    QVERIFY2(w.ok, qPrintable(w.error));
    QCOMPARE(test::readAll(path), newCollectionFileBytes());
    const CollectionReadResult r = getSavedProvisionsFromFile(path);
    QCOMPARE(r.status, ReadStatus::Ok);
    QCOMPARE(r.collection.root().childCount(), 0);
}

void TestCollectionFile::subMetadataElements_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected");
    // Each known name gives its element with every flag attribute set to "0".
    QTest::newRow("class") << u"class"_s << QByteArray(R"(<class declarative="0" governing="0" />)");
    QTest::newRow("modality") << u"modality"_s
                              << QByteArray(R"(<modality requirement="0" recommendation="0" permission="0" )"
                                            R"(possibility="0" capability="0" />)");
    QTest::newRow("contenttype") << u"contenttype"_s
                                 << QByteArray(R"(<contenttype language="0" smart="0" rdf="0" mml="0" table="0" />)");
    QTest::newRow("type") << u"type"_s
                          << QByteArray(R"(<type integral="0" constraint="0" interface="0" functional="0" )"
                                        R"(activity="0" verification="0" />)");
    QTest::newRow("function") << u"function"_s
                              << QByteArray(R"(<function availability="0" communication="0" futureproof="0" )"
                                            R"(health="0" interoperability="0" mainatinability="0" quality="0" )"
                                            R"(relation="0" reliability="0" safety="0" sustainablility="0" />)");
    QTest::newRow("originalElement") << u"originalElement"_s << QByteArray("<originalElement />");
    QTest::newRow("unstructuredElement") << u"unstructuredElement"_s << QByteArray("<unstructuredElement />");
    // An unknown name gives a null element, shown by an empty expected value.
    QTest::newRow("other name") << u"metadata"_s << QByteArray();
}

void TestCollectionFile::subMetadataElements()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);
    const xml::OwnedElement e = createSubMetadataElement(name);
    // Null exactly when no bytes are expected.
    QCOMPARE(e.isNull(), expected.isEmpty());
    if (!e.isNull())
        QCOMPARE(xml::elementToFileForm(e.get()), expected);
}

void TestCollectionFile::metaDataElement()
{
    const xml::OwnedElement m = createMetaDataElement();
    // Six empty attributes in fixed order, then the five flag elements, then originalElement and
    // unstructuredElement.
    QCOMPARE(xml::elementToFileForm(m.get()),
             QByteArray(R"(<metadata lastChangeDate="" language="" doc="" chapter="" paragraph="" sentence="">)"
                        R"(<class declarative="0" governing="0" />)"
                        R"(<modality requirement="0" recommendation="0" permission="0" possibility="0" )"
                        R"(capability="0" />)"
                        R"(<contenttype language="0" smart="0" rdf="0" mml="0" table="0" />)"
                        R"(<type integral="0" constraint="0" interface="0" functional="0" activity="0" )"
                        R"(verification="0" />)"
                        R"(<function availability="0" communication="0" futureproof="0" health="0" )"
                        R"(interoperability="0" mainatinability="0" quality="0" relation="0" reliability="0" )"
                        R"(safety="0" sustainablility="0" />)"
                        R"(<originalElement /><unstructuredElement /></metadata>)"));
}

void TestCollectionFile::updateMetaData_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    // The five flag elements in their default state, shared by the rows below.
    const QByteArray defaults = R"(<class declarative="0" governing="0" />)"
                                R"(<modality requirement="0" recommendation="0" permission="0" possibility="0" )"
                                R"(capability="0" />)"
                                R"(<contenttype language="0" smart="0" rdf="0" mml="0" table="0" />)"
                                R"(<type integral="0" constraint="0" interface="0" functional="0" activity="0" )"
                                R"(verification="0" />)"
                                R"(<function availability="0" communication="0" futureproof="0" health="0" )"
                                R"(interoperability="0" mainatinability="0" quality="0" relation="0" reliability="0" )"
                                R"(safety="0" sustainablility="0" />)";
    const QByteArray emptyAttrs = R"(lastChangeDate="" language="" doc="" chapter="" paragraph="" sentence="")";
    // A bare metadata element gets every attribute and every child.
    QTest::newRow("bare metadata gets everything")
        << QByteArray("<metadata />")
        << "<metadata " + emptyAttrs + ">" + defaults + "<originalElement /><unstructuredElement /></metadata>";
    // Known attributes are put in the standard order with their values kept; the unknown "extra"
    // is dropped.
    QTest::newRow("attributes reordered, unknown dropped")
        << QByteArray(
               R"(<metadata sentence="4" extra="x" language="de" lastChangeDate="2021-07-05T11:26:36.127948" />)")
        << R"(<metadata lastChangeDate="2021-07-05T11:26:36.127948" language="de" doc="" chapter="" paragraph="" )"
           R"(sentence="4">)" +
               defaults + "<originalElement /><unstructuredElement /></metadata>";
    // Known children keep their own attributes, even unknown ones like odd="y", and move into
    // standard order; "note" is dropped, and of the two class elements only the first stays. The
    // defaults then supply every flag element from modality on.
    QTest::newRow("children reordered and kept as they are, others dropped")
        << QByteArray(R"(<metadata><unstructuredElement>The pump shall stop.</unstructuredElement><note />)"
                      R"(<class declarative="1" governing="0" odd="y" /><originalElement sentenceHash="h">text)"
                      R"(</originalElement><class declarative="0" governing="1" /></metadata>)")
        << "<metadata " + emptyAttrs + R"(><class declarative="1" governing="0" odd="y" />)" +
               defaults.mid(defaults.indexOf("<modality")) +
               R"(<originalElement sentenceHash="h">text</originalElement>)"
               R"(<unstructuredElement>The pump shall stop.</unstructuredElement></metadata>)";
}

void TestCollectionFile::updateMetaData()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    std::optional<xml::Document> doc = xml::Document::parseMemory(input, u"metadata"_s);
    QVERIFY(doc);
    const QByteArray before = xml::elementToFileForm(doc->root());
    QCOMPARE(xml::elementToFileForm(updateMetaDataElement(doc->root()).get()), expected);
    // The result is a new element; the one passed in keeps its bytes.
    QCOMPARE(xml::elementToFileForm(doc->root()), before); // the given element is left alone
    // A null element gives the same result as a new metadata element.
    QCOMPARE(xml::elementToFileForm(updateMetaDataElement(xml::Element()).get()),
             xml::elementToFileForm(createMetaDataElement().get()));
}

void TestCollectionFile::displayReader_data()
{
    QTest::addColumn<QByteArray>("content"); // null: no file
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<bool>("mayBeReplaced");
    // QByteArray("") is empty but not null, so this row writes a zero-byte file, while the
    // "missing" row writes none.
    QTest::newRow("empty file") << QByteArray("") << ReadStatus::EmptyFile << QByteArray("<provisionCollection />")
                                << false << true;
    // Parse errors are reported and the file may not be replaced.
    QTest::newRow("unparsable") << QByteArray("<provisionCollection><provisionContainer>") << ReadStatus::ParseError
                                << QByteArray("<provisionCollection />") << true << false;
    QTest::newRow("not xml") << QByteArray("\x00\x01garbage", 9) << ReadStatus::ParseError
                             << QByteArray("<provisionCollection />") << true << false;
    // A missing file is reported but may be created.
    QTest::newRow("missing") << QByteArray() << ReadStatus::Missing << QByteArray("<provisionCollection />") << true
                             << true;
    // A current-layout file is kept byte for byte, including an empty deletedProvision.
    QTest::newRow("current layout") << QByteArray("<provisionCollection><provisionContainer><provision GUID=\"a\" />"
                                                  "</provisionContainer><deletedProvision /></provisionCollection>")
                                    << ReadStatus::Ok
                                    << QByteArray("<provisionCollection><provisionContainer><provision GUID=\"a\" />"
                                                  "</provisionContainer><deletedProvision /></provisionCollection>")
                                    << false << true;
    // The display reader keeps the legacy root tag; containers and particles are renamed.
    QTest::newRow("legacy") << QByteArray("<savedProvisions><savedProvision><provision><x><pre>the</pre></x>"
                                          "</provision></savedProvision></savedProvisions>")
                            << ReadStatus::Ok
                            << QByteArray("<savedProvisions><provisionContainer><provision><x><particle>the"
                                          "</particle></x></provision></provisionContainer></savedProvisions>")
                            << false << true;
    // A foreign root keeps its content and is not reported, but the file may not be replaced.
    QTest::newRow("foreign root shown as it is")
        << QByteArray("<html><provisionContainer><provision /></provisionContainer><body /></html>")
        << ReadStatus::ForeignRoot
        << QByteArray("<html><provisionContainer><provision /></provisionContainer><body /></html>") << false << false;
    // The prefix makes the root tag differ, so it counts as foreign though its local name matches.
    QTest::newRow("namespaced root is foreign")
        << QByteArray("<c:provisionCollection xmlns:c=\"urn:c\" />") << ReadStatus::ForeignRoot
        << QByteArray("<c:provisionCollection xmlns:c=\"urn:c\" />") << false << false;
}

void TestCollectionFile::displayReader()
{
    QFETCH(QByteArray, content);
    QFETCH(ReadStatus, status);
    QFETCH(QByteArray, expected);
    QFETCH(bool, reported);
    QFETCH(bool, mayBeReplaced);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.xml"_s);
    if (!content.isNull())
        QVERIFY(test::writeAll(path, content));
    CollectionReadResult r;
    // Standard output is captured to check the "Error reading file" line.
    const QByteArray out = captureStdout([&] { r = loadProvisionsFile(path, nullptr); });
    QCOMPARE(r.status, status);
    QCOMPARE(fileForm(r.collection), kDeclaration + expected);
    // The report is exactly "Error reading file ", the path and a newline.
    QCOMPARE(out, reported ? QByteArray("Error reading file ") + path.toUtf8() + '\n' : QByteArray());
    QCOMPARE(r.fileMayBeReplaced(), mayBeReplaced);
    // For a parse error or foreign root, the returned message names the path.
    if (status == ReadStatus::ParseError || status == ReadStatus::ForeignRoot)
        QVERIFY2(r.message.contains(path), qPrintable(r.message));
}

void TestCollectionFile::changeReader_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<ReadStatus>("status");
    QTest::addColumn<QByteArray>("expected");
    // This reader turns every failure into an empty provisionCollection.
    QTest::newRow("empty file") << QByteArray("") << ReadStatus::EmptyFile << QByteArray("<provisionCollection />");
    QTest::newRow("unparsable") << QByteArray("<provisionCollection>") << ReadStatus::ParseError
                                << QByteArray("<provisionCollection />");
    QTest::newRow("missing") << QByteArray() << ReadStatus::Missing << QByteArray("<provisionCollection />");
    // Unlike the display reader, this one renames the legacy root as well as containers and
    // particles.
    QTest::newRow("legacy root renamed")
        << QByteArray("<savedProvisions><savedProvision><pre /></savedProvision><deletedProvision><pre>a</pre>"
                      "</deletedProvision></savedProvisions>")
        << ReadStatus::Ok
        << QByteArray("<provisionCollection><provisionContainer><particle /></provisionContainer>"
                      "<deletedProvision><particle>a</particle></deletedProvision></provisionCollection>");
    // A foreign root is replaced by an empty collection rather than kept.
    QTest::newRow("foreign root replaced") << QByteArray("<html><provisionContainer /></html>")
                                           << ReadStatus::ForeignRoot << QByteArray("<provisionCollection />");
}

void TestCollectionFile::changeReader()
{
    QFETCH(QByteArray, content);
    QFETCH(ReadStatus, status);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.xml"_s);
    if (!content.isNull())
        QVERIFY(test::writeAll(path, content));
    CollectionReadResult r;
    const QByteArray out = captureStdout([&] { r = getSavedProvisionsFromFile(path); });
    QCOMPARE(r.status, status);
    QCOMPARE(fileForm(r.collection), kDeclaration + expected);
    QCOMPARE(out, QByteArray()); // this reader never reports
}

void TestCollectionFile::legacyFileCleanedInCurrentLayout()
{
    const CollectionReadResult r = getSavedProvisionsFromFile(test::fixturePath(u"collection/legacy/input.xml"_s));
    QCOMPARE(r.status, ReadStatus::Ok);
    // The cleaned legacy file must match the fixture byte for byte.
    QCOMPARE(fileForm(cleanXMLForSaving(r.collection)),
             test::readAll(test::fixturePath(u"collection/legacy/cleaned.xml"_s)));
}

void TestCollectionFile::cleanUp_data()
{
    // Edits to a new empty provision ("field path=text"), and what the clean-up leaves of its three groups.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("expected");
    // The new provision has a blank third system and a blank third action performance, each with
    // its link; clean-up drops them, leaving 2 systems with 1 link and 2 action performances with
    // 1 link, while all 3 conditions stay.
    QTest::newRow("empty provision: 3 conditions, 2 systems, 2 action performances")
        << QStringList() << u"conditions 3 [][]; systems 2 []; actionPerformances 2 []"_s;
    // A filled third system stays together with the link before it.
    QTest::newRow("filled third system stays") << QStringList{u"./systems/system[3]/predicate=runs"_s}
                                               << u"conditions 3 [][]; systems 3 [][]; actionPerformances 2 []"_s;
    // The blank third system goes, but its link with a connective text stays, so two links remain.
    QTest::newRow("blank third system with a connective: the link stays")
        << QStringList{u"./systems/internalLink[2]=and"_s}
        << u"conditions 3 [][]; systems 2 [][and]; actionPerformances 2 []"_s;
    // Newline, tab, space and no-break space all count as blank.
    QTest::newRow("white space only counts as blank")
        << QStringList{u"./systems/system[3]/subject/subject=\n\t "_s,
                       u"./actionPerformances/actionPerformance[3]/mainverb=\u00a0"_s}
        << u"conditions 3 [][]; systems 2 []; actionPerformances 2 []"_s;
    // A filled third action performance keeps itself and its link; the blank second one stays too,
    // as in the empty row where two of each group remain.
    QTest::newRow("second members stay blank whatever follows")
        << QStringList{u"./actionPerformances/actionPerformance[3]/mainverb=stop"_s}
        << u"conditions 3 [][]; systems 2 []; actionPerformances 3 [][]"_s;
}

void TestCollectionFile::cleanUp()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, expected);
    xml::Document doc = collectionWithEmptyProvision();
    xml::Element provision = doc.root().firstChild().firstChild(u"provision"_s);
    for (const QString &edit : edits) {
        // Split at the first '=': the field path before it, the text after.
        const qsizetype eq = edit.indexOf(u'=');
        xml::Element target = xml::findByFieldPath(provision, edit.left(eq));
        QVERIFY2(!target.isNull(), qPrintable(edit));
        target.setText(edit.mid(eq + 1));
    }
    const xml::Document cleaned = cleanXMLForSaving(doc);
    QCOMPARE(groupSummary(cleaned.root().firstChild().firstChild(u"provision"_s)), expected);
}

void TestCollectionFile::cleanUpWorksOnCopy()
{
    xml::Document doc = collectionWithEmptyProvision();
    // A fourth and fifth condition, blank: both go with their links; the same in a hidden provision and in
    // an action performance's own conditions.
    xml::Element conditions = doc.root().firstChild().firstChild(u"provision"_s).firstChild(u"conditions"_s);
    xml::Element actionPerformance = doc.root()
                                         .firstChild()
                                         .firstChild(u"provision"_s)
                                         .firstChild(u"actionPerformances"_s)
                                         .firstChild(u"actionPerformance"_s);
    // Each pass appends a link and a copy of the first condition, taking the group from 3
    // conditions and 2 links to 5 and 4.
    for (int i = 0; i < 2; ++i) {
        conditions.appendNew(u"internalLink"_s);
        conditions.append(conditions.firstChild(u"condition"_s).copy());
    }
    // The action performance gets its own copy of the five-condition group.
    actionPerformance.append(conditions.copy());
    // The whole container is copied and renamed, so hidden provisions are cleaned too.
    xml::Element hidden = doc.root().append(doc.root().firstChild().copy());
    hidden.setTag(u"deletedProvision"_s);
    const QByteArray before = fileForm(doc);

    const xml::Document cleaned = cleanXMLForSaving(doc);
    // Clean-up returns a new document; the one given keeps its bytes.
    QCOMPARE(fileForm(doc), before);
    for (const xml::Element &container : cleaned.root().children()) {
        const xml::Element provision = container.firstChild(u"provision"_s);
        // Both containers come back to 3 conditions with 2 links.
        QCOMPARE(groupSummary(provision), u"conditions 3 [][]; systems 2 []; actionPerformances 2 []"_s);
        // Three condition elements in the provision's group plus three in the action performance's
        // own copy.
        QCOMPARE(provision.iter(u"condition"_s).size(), size_t(6)); // 3 + 3 in the action performance
        QCOMPARE(int(provision.iter().size()), 142 + 60);           // a cleaned new provision and its own conditions
    }
}

void TestCollectionFile::writeThroughWriter()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"hidden.xml"_s);
    QVERIFY(QFile::copy(test::fixturePath(u"collection/hidden_only/input.xml"_s), path));
    CollectionReadResult r = getSavedProvisionsFromFile(path);
    QCOMPARE(r.status, ReadStatus::Ok);
    const WriteResult w = writeCollectionFile(r.collection, path, nullptr);
    QVERIFY2(w.ok, qPrintable(w.error));
    // The hidden-only fixture is written byte for byte as the expected file.
    QCOMPARE(test::readAll(path), test::readAll(test::fixturePath(u"collection/hidden_only/expected.xml"_s)));
    // Written into a new file too, and no temporary file stays behind.
    const QString other = dir.filePath(u"sub/../other.xml"_s);
    // sub must exist for the system to resolve sub/.. in the new file's path.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_s));
    QVERIFY(writeCollectionFile(r.collection, other, nullptr).ok);
    QCOMPARE(test::readAll(other), test::readAll(path));
    // QDir::Files leaves out the sub folder, so only the two collection files may remain and no
    // temporary file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{u"hidden.xml"_s, u"other.xml"_s}));
}

void TestCollectionFile::writerGuard_data()
{
    QTest::addColumn<QByteArray>("existing"); // null: no file
    QTest::addColumn<bool>("allowed");
    // Allowed over no file, an empty file, a current or a legacy collection; refused over
    // unparsable, binary or foreign-rooted content.
    QTest::newRow("no file") << QByteArray() << true;
    QTest::newRow("empty file") << QByteArray("") << true;
    QTest::newRow("collection") << QByteArray("<provisionCollection><provisionContainer /></provisionCollection>")
                                << true;
    QTest::newRow("legacy collection") << QByteArray("<savedProvisions />") << true;
    QTest::newRow("unparsable collection") << QByteArray("<provisionCollection><provisionContainer>") << false;
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00", 10) << false;
    QTest::newRow("foreign root") << QByteArray("<html><body>my notes</body></html>") << false;
}

void TestCollectionFile::writerGuard()
{
    QFETCH(QByteArray, existing);
    QFETCH(bool, allowed);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"target.xml"_s);
    if (!existing.isNull())
        QVERIFY(test::writeAll(path, existing));
    xml::Document doc = collectionWithEmptyProvision();
    const WriteResult w = writeCollectionFile(doc, path, nullptr);
    QCOMPARE(w.ok, allowed);
    if (allowed) {
        QVERIFY(w.error.isEmpty());
        const CollectionReadResult back = getSavedProvisionsFromFile(path);
        QCOMPARE(back.status, ReadStatus::Ok);
        // Reads back as one container.
        QCOMPARE(back.collection.root().childCount(), 1);
    } else {
        // A refusal names the path, says the file is unchanged and leaves its bytes as they were.
        QVERIFY2(w.error.contains(path), qPrintable(w.error));
        QVERIFY2(w.error.contains(u"unchanged"), qPrintable(w.error));
        QCOMPARE(test::readAll(path), existing);
    }
    // Hidden files are counted too, so a temporary file left beside the target would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existing.isNull() && !allowed ? 0 : 1);
}

void TestCollectionFile::failedWriteKeepsOldFile()
{
    // A real failure half-way through the write: the file-size limit makes the device refuse the bytes
    // beyond it (EFBIG), as a full disk would.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.xml"_s);
    const QByteArray old = "<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />";
    QVERIFY(test::writeAll(path, old));
    xml::Document doc = xml::Document::withRoot(u"provisionCollection"_s);
    // Twenty containers, so the written form passes the 4096-byte limit set below and the write
    // fails part-way.
    for (int i = 0; i < 20; ++i) {
        xml::Element container = doc.root().appendNew(u"provisionContainer"_s);
        container.append(createMetaDataElement());
        container.append(model::createEmptyProvision());
    }
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so going past the limit makes the write fail with EFBIG instead of ending
    // the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, so the saved limit can be restored.
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const WriteResult w = writeCollectionFile(doc, path, nullptr);
    // Restored before any check, since a failing QVERIFY returns at once and would leave the limit
    // and the handler in place for later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!w.ok);
    QVERIFY2(w.error.contains(path) && w.error.contains(u"unchanged"), qPrintable(w.error));
    QCOMPARE(test::readAll(path), old);
    // Only the old file remains; no temporary file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"c.xml"_s});
}

void TestCollectionFile::readOnlyFolderKeepsOldFile()
{
    // Permission bits do not stop root, so the failure could not happen.
    if (::geteuid() == 0)
        QSKIP("running as root: folder permissions do not stop root from writing");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.xml"_s);
    QVERIFY(test::writeAll(path, newCollectionFileBytes()));
    // The folder becomes read and execute only, while the file itself stays writable, so the
    // expected failure shows the writer must create a new file in the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    xml::Document doc = collectionWithEmptyProvision();
    const WriteResult w = writeCollectionFile(doc, path, nullptr);
    // Write permission is restored before the checks so QTemporaryDir can still delete the folder
    // even when a check fails.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!w.ok);
    QVERIFY2(w.error.contains(path), qPrintable(w.error));
    QCOMPARE(test::readAll(path), newCollectionFileBytes());
}

// A QTest main without a GUI application.
QTEST_GUILESS_MAIN(TestCollectionFile)
#include "test_collection_file.moc"
