// ReqIF export: header and identifiers, the 21 values, the table clean-up, schema validity (xmllint against
// the OMG schema set beside the checkout), reference integrity and a golden file.
#include "collection/collection_file.h"
#include "collection/reqif.h"
#include "support/progress_log.h"
#include "support/test_seams.h"
#include "support/test_support.h"
#include "xml/document.h"
#include "xml/serializer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

using namespace vorlex;
using namespace Qt::StringLiterals;
using collection::ReqIfHeader;
using collection::ReqIfRunDates;
using xml::Element;

namespace {

// Placeholders that stand in for the two run dates, so byte comparisons do not depend on when the
// export ran.
const QString creationToken = QStringLiteral("@CREATION-TIME@");
const QString lastChangeToken = QStringLiteral("@LAST-CHANGE@");

QString exportFixture()
{
    return test::fixturePath(QStringLiteral("collection/export/provisions.xml"));
}

// Only the root's direct children named provisionContainer are exported, so other children of the
// root never reach the ReqIF file; valuesAndIdentifiers expects four objects from this fixture.
std::vector<Element> visibleContainers(const xml::Document &collection)
{
    return collection.root().children(QStringLiteral("provisionContainer"));
}

// The title and the collection file name both come from the collection path, so the header
// identifier is derived from the file name and stays the same between runs.
ReqIfHeader headerFor(const QString &collectionPath, const ReqIfRunDates &dates)
{
    ReqIfHeader header;
    header.title = collection::reqIfProposedName(collectionPath);
    header.collectionFileName = QFileInfo(collectionPath).fileName();
    header.dates = dates;
    return header;
}

// Builds the expected name-based identifier as a version 3 UUID of the name in the fixed
// namespace, written as 32 hex digits without braces or hyphens and prefixed with "_" so that it
// never starts with a digit.
QString x500Id(const QString &name)
{
    const QUuid x500(QStringLiteral("6ba7b814-9dad-11d1-80b4-00c04fd430c8"));
    return u'_' + QString::fromLatin1(QUuid::createUuidV3(x500, name).toByteArray(QUuid::Id128));
}

// The value element of the attribute definition with the given LONG-NAME in a SPEC-OBJECT.
Element valueOf(Element specObject, const QString &definitionId)
{
    // Returns the first value of VALUES that has an element among iter() whose tag ends in "-REF"
    // and whose text equals the given identifier, so callers pass the definition's IDENTIFIER.
    // When nothing matches it returns a null Element, and the following attribute or child reads
    // then fail the comparison.
    for (const Element &v : specObject.firstChild(QStringLiteral("VALUES")).children()) {
        for (const Element &ref : v.iter()) {
            if (ref.tag().endsWith(u"-REF") && ref.text() == definitionId)
                return v;
        }
    }
    return {};
}

// Holds the raw export bytes for byte-level checks and the same bytes parsed, for structural
// checks.
struct Exported
{
    QByteArray bytes;
    xml::Document doc;
};

Exported exportFixtureCollection(const ReqIfRunDates &dates)
{
    // The read result is kept alive while the export runs because the containers are elements of
    // read.collection.
    const collection::CollectionReadResult read = collection::loadProvisionsFile(exportFixture(), nullptr);
    Exported e;
    e.bytes = collection::writeProvisionsToReqIF(visibleContainers(read.collection), headerFor(exportFixture(), dates));
    auto parsed = xml::Document::parseMemory(e.bytes, QStringLiteral("export.reqif"));
    // If parsing fails, doc stays default-constructed and null, which valuesAndIdentifiers checks
    // before reading from it.
    if (parsed)
        e.doc = std::move(*parsed);
    return e;
}

// The dates of a run starting now.
ReqIfRunDates runDatesNow()
{
    // Uses the real clock, so the dates change on every run; tests that compare bytes either
    // replace them with placeholders or use fixedDates.
    model::SystemClock clock;
    return ReqIfRunDates::read(clock);
}

ReqIfRunDates fixedDates()
{
    // The last change is one microsecond after the creation time, the same spacing as the two
    // readings of a clock that steps 1 µs.
    return {QStringLiteral("2026-12-15T12:00:00.000001+01:00"), QStringLiteral("2026-12-15T12:00:00.000002+01:00")};
}

} // namespace

class TestReqIf : public QObject
{
    Q_OBJECT

private slots:
    // The proposed name drops only the last extension of the file name, so "a.b.xml" gives "a.b".
    // A path whose file name has no dot gives an empty name, even when a folder above it contains
    // a dot.
    void proposedName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "C:/work/provisions.xml"
                               << "provisions";
        QTest::newRow("two dots") << "/data/a.b.xml"
                                  << "a.b";
        QTest::newRow("no extension") << "/data/provisions"
                                      << "";
        QTest::newRow("dot only in folder") << "/data.d/provisions"
                                            << "";
        QTest::newRow("no folder") << "x.xml"
                                   << "x";
    }
    void proposedName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(collection::reqIfProposedName(path), expected);
    }

    void typeText_data()
    {
        // checked lists the keys set to 1; every other key of the six is set to 0.
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("expected");
        // When a design key is checked, the text is "design (…)" and lists every checked key,
        // activity keys included, joined with "; ". Only when no design key is checked does the
        // text begin with "activity".
        QTest::newRow("design wins") << QStringList{u"functional"_s, u"activity"_s} << "design (functional; activity)";
        QTest::newRow("activity") << QStringList{u"verification"_s} << "activity (verification)";
        QTest::newRow("all design keys") << QStringList{u"integral"_s, u"constraint"_s, u"interface"_s}
                                         << "design (integral; constraint; interface)";
        QTest::newRow("none") << QStringList{} << "";
    }
    void typeText()
    {
        QFETCH(QStringList, checked);
        QFETCH(QString, expected);
        xml::Document doc = xml::Document::withRoot(QStringLiteral("provisionContainer"));
        Element type = doc.root().appendNew(QStringLiteral("metadata")).appendNew(QStringLiteral("type"));
        // The keys are written in this fixed order, and the expected texts list checked keys in
        // the same order, for example integral, constraint, interface.
        for (const char16_t *key :
             {u"integral", u"constraint", u"interface", u"functional", u"activity", u"verification"}) {
            const QString k = QString::fromUtf16(key);
            type.setAttribute(k, checked.contains(k) ? QStringLiteral("1") : QStringLiteral("0"));
        }
        QCOMPARE(collection::reqIfTypeText(doc.root()), expected);
    }

    void dates_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<int>("micro");
        QTest::addColumn<QString>("expected");
        // The fraction always has six digits with leading zeros, as in "leading zeros" where 5 µs
        // gives ".000005". With OmitWhenZero a zero fraction is left out entirely.
        QTest::newRow("fraction") << 7200 << 127948 << "2021-07-05T11:26:36.127948+02:00";
        QTest::newRow("no fraction") << 7200 << 0 << "2021-07-05T11:26:36+02:00";
        QTest::newRow("leading zeros") << 0 << 5 << "2021-07-05T11:26:36.000005+00:00";
        // -(5·3600 + 30·60) = -19800 seconds is written as "-05:30"; a zero offset is written as
        // "+00:00", not "Z".
        QTest::newRow("negative offset") << -(5 * 3600 + 30 * 60) << 0 << "2021-07-05T11:26:36-05:30";
    }
    void dates()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(int, micro);
        QFETCH(QString, expected);
        const QDateTime t(QDate(2021, 7, 5), QTime(11, 26, 36), QTimeZone(offsetSeconds));
        QCOMPARE(
            model::isoLocalTime(model::LocalTime{t, micro}, model::Fraction::OmitWhenZero, model::UtcOffset::Append),
            expected);
    }

    // Two readings of the clock, in order; the system clock's in the same form. (That they are read once per
    // run is the workspace's: test_workspace.)
    void runDatesAreTwoReadings()
    {
        // The clock starts at 12:00 with a 1 µs part and steps 1 µs per reading. The first reading
        // therefore gives .000001 and the second .000002.
        test::FixedClock clock(test::FixedClock::local(QDate(2026, 12, 15), QTime(12, 0), 1),
                               std::chrono::microseconds(1));
        const ReqIfRunDates dates = ReqIfRunDates::read(clock);
        QCOMPARE(clock.readings(), 2);
        // Formatting a time with no fraction and cutting off the first 19 characters
        // ("YYYY-MM-DDTHH:MM:SS") leaves only the UTC offset of the local zone on that day. The
        // test then works in any time zone.
        const QString offset = model::isoLocalTime(test::FixedClock::local(QDate(2026, 12, 15), QTime(12, 0)),
                                                   model::Fraction::OmitWhenZero, model::UtcOffset::Append)
                                   .mid(19);
        QCOMPARE(dates.creationTime, u"2026-12-15T12:00:00.000001"_s + offset);
        QCOMPARE(dates.lastChange, u"2026-12-15T12:00:00.000002"_s + offset);

        const ReqIfRunDates now = runDatesNow();
        // The system clock's readings must have the same shape: an optional six-digit fraction and
        // a signed hours:minutes offset.
        static const QRegularExpression shape(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(\\.\\d{6})?[+-]\\d\\d:\\d\\d$"));
        QVERIFY2(shape.match(now.creationTime).hasMatch(), qPrintable(now.creationTime));
        QVERIFY2(shape.match(now.lastChange).hasMatch(), qPrintable(now.lastChange));
    }

    // The header, the identifiers and every value of the hand-entered, sentence and table provisions.
    void valuesAndIdentifiers()
    {
        // Fixed dates make the header and LAST-CHANGE values exact strings that can be compared
        // directly.
        const Exported e = exportFixtureCollection(fixedDates());
        QVERIFY(!e.doc.isNull());
        const Element root = e.doc.root();
        QCOMPARE(root.tag(), u"REQ-IF"_s);
        // The exact prolog and root start tag are checked as bytes. The XHTML prefix is declared
        // on the root, so nested xhtml:div elements need no declaration of their own.
        QVERIFY(e.bytes.startsWith("<?xml version='1.0' encoding='UTF-8'?>\n<REQ-IF xmlns:xhtml=\"http://www.w3.org/"
                                   "1999/xhtml\" xmlns=\"http://www.omg.org/spec/ReqIF/20110401/reqif.xsd\">"));

        const Element header = root.firstChild(u"THE-HEADER"_s).firstChild(u"REQ-IF-HEADER"_s);
        // The header identifier is the name-based id of the title "provisions", so two exports of
        // the same file name share it.
        QCOMPARE(header.attribute(u"IDENTIFIER"_s), x500Id(u"provisions"_s));
        QCOMPARE(header.firstChild(u"TITLE"_s).text(), u"provisions"_s);
        QCOMPARE(header.firstChild(u"CREATION-TIME"_s).text(), fixedDates().creationTime);
        QCOMPARE(header.firstChild(u"REQ-IF-TOOL-ID"_s).text(), u"Vorlex - Olvane v0.9"_s);

        const Element content = root.firstChild(u"CORE-CONTENT"_s).firstChild(u"REQ-IF-CONTENT"_s);
        const std::vector<Element> objects = content.firstChild(u"SPEC-OBJECTS"_s).children();
        QCOMPARE(objects.size(), std::size_t(4)); // the hidden provision is not exported

        // A GUID that starts with a digit gets the "_" prefix; the value "GUID" keeps it bare.
        QCOMPARE(objects[0].attribute(u"IDENTIFIER"_s), u"_0f3c6a2e9b8d4c1a8e7f6a5b4c3d2e1f"_s);
        QCOMPARE(objects[0].attribute(u"LAST-CHANGE"_s), fixedDates().lastChange);
        // The GUID value holds the bare 32 hex digits; only the IDENTIFIER attribute carries the
        // "_" prefix.
        QCOMPARE(valueOf(objects[0], u"_ecf04a80f2e847f784db7410db85b915"_s).attribute(u"THE-VALUE"_s),
                 u"0f3c6a2e9b8d4c1a8e7f6a5b4c3d2e1f"_s);
        // An empty GUID: the name-based identifier of GUID "/" number.
        QCOMPARE(objects[3].attribute(u"IDENTIFIER"_s), x500Id(u"/4"_s));

        for (const Element &o : objects) {
            // Every object gets all 21 values, including empty ones, as the hand-entered
            // provision's empty source value shows.
            QCOMPARE(o.firstChild(u"VALUES"_s).childCount(), 21);
            QCOMPARE(o.firstChild(u"TYPE"_s).firstChild(u"SPEC-OBJECT-TYPE-REF"_s).text(),
                     u"_74ec91b9a7114ff78c104681e1c9b229"_s);
        }

        // Reads the THE-VALUE attribute of an object's value for one definition identifier; the
        // result is empty when the value has no such attribute.
        auto str = [&](int object, const char16_t *definition) {
            return valueOf(objects[std::size_t(object)], QString::fromUtf16(definition)).attribute(u"THE-VALUE"_s);
        };
        // Hand-entered provision: no source record, so "PRV_--" and empty source values.
        QCOMPARE(str(0, u"_060c43bea89a4e988f25a05133826130"), u"PRV_--"_s);
        QCOMPARE(str(0, u"_a722dd94a68b477790d46c4a9a7e9556"), QString());
        QCOMPARE(str(0, u"_db8a711fa6e6464b876bd19680ce7193"), u"EN 60204-1"_s);
        QCOMPARE(str(0, u"_157e4845df0a496ab042fc40430d63bb"), u"governing"_s);
        QCOMPARE(str(0, u"_1b772f3337d6465d902b102b4d6f98f0"), u"requirement"_s);
        QCOMPARE(str(0, u"_cc0caeb3dd2f45b392235def3b1ac1c2"), u"design (functional; activity)"_s);
        QCOMPARE(str(0, u"_a5d638bc35e34cf889509b2cd3ad5865"), u"safety"_s);
        // Sentence provision: the source record's values, references with "; ".
        QCOMPARE(str(1, u"_060c43bea89a4e988f25a05133826130"), u"PRV_4.2-3-2"_s);
        QCOMPARE(str(1, u"_b45625ecb9cd415cb29336b43e2bdd90"), u"Sécurité des machines"_s);
        QCOMPARE(str(1, u"_fcc251a86f794e56a3c093868e4ab8a0"), u"tab_1; fig_2"_s);
        QCOMPARE(str(1, u"_3b16a16ff1fd4804bd8bf7cc10645e04"), u"ISO 13849-1; IEC 60204-1"_s);
        QCOMPARE(str(1, u"_cc0caeb3dd2f45b392235def3b1ac1c2"), u"activity (verification)"_s);
        QCOMPARE(str(1, u"_a5d638bc35e34cf889509b2cd3ad5865"), u"reliability; safety"_s);

        // Provision text: the structure when it renders, the unstructured text when there is no structure.
        auto xhtmlDiv = [&](int object) {
            // The XHTML value's THE-VALUE is a child element whose first child is the xhtml:div
            // holding the provision text.
            return valueOf(objects[std::size_t(object)], u"_9399657318564a458092a262fd151bc8"_s)
                .firstChild(u"THE-VALUE"_s)
                .firstChild();
        };
        QCOMPARE(xhtmlDiv(0).qualifiedTag(), u"xhtml:div"_s);
        QCOMPARE(xhtmlDiv(0).namespaceUri(), u"http://www.w3.org/1999/xhtml"_s);
        QVERIFY2(xhtmlDiv(0).text().startsWith(u"If the device is outdoors"), qPrintable(xhtmlDiv(0).text()));
        // Object 1 has no structure, so its div holds only text; the "&" is kept as text and
        // escaped by the writer, not turned into markup.
        QCOMPARE(xhtmlDiv(1).text(), u"The machine shall stop within 2 s & safely."_s);
        QCOMPARE(xhtmlDiv(1).childCount(), 0);

        // The SPECIFICATION element lists every object in file order.
        const Element specification = content.firstChild(u"SPECIFICATIONS"_s).firstChild(u"SPECIFICATION"_s);
        QCOMPARE(specification.attribute(u"LONG-NAME"_s), u"provisions"_s);
        const std::vector<Element> hierarchy = specification.firstChild(u"CHILDREN"_s).children();
        // One hierarchy entry per object, in the same order, each pointing to the object at the
        // same index.
        QCOMPARE(hierarchy.size(), objects.size());
        for (std::size_t i = 0; i < objects.size(); ++i) {
            QCOMPARE(hierarchy[i].firstChild(u"OBJECT"_s).firstChild(u"SPEC-OBJECT-REF"_s).text(),
                     objects[i].attribute(u"IDENTIFIER"_s));
        }
    }

    void tableCleanUp()
    {
        const Exported e = exportFixtureCollection(fixedDates());
        const Element content = e.doc.root().firstChild(u"CORE-CONTENT"_s).firstChild(u"REQ-IF-CONTENT"_s);
        // Object index 2 is the table provision of the fixture; its text value's div holds the
        // converted table.
        const Element object = content.firstChild(u"SPEC-OBJECTS"_s).child(2);
        const Element div =
            valueOf(object, u"_9399657318564a458092a262fd151bc8"_s).firstChild(u"THE-VALUE"_s).firstChild();
        const Element table = div.firstChild();
        QCOMPARE(table.qualifiedTag(), u"xhtml:table"_s);
        // Text directly in the div is only whitespace, so the table replaced the unstructured text
        // instead of being added next to it.
        QCOMPARE(div.text().trimmed(), QString()); // the table, not the text
        QStringList tags;
        for (const Element &el : table.iter())
            tags.append(el.qualifiedTag());
        // None of the source markup tags named here may remain anywhere in the table; the
        // converted forms (ol, ul, sub) must be present instead.
        for (const QString &gone : {u"xhtml:bold"_s, u"xhtml:italic"_s, u"xhtml:graphic"_s, u"xhtml:std"_s,
                                    u"xhtml:break"_s, u"xhtml:list"_s, u"xhtml:styled-content"_s})
            QVERIFY2(!tags.contains(gone), qPrintable(gone));
        QVERIFY(tags.contains(u"xhtml:ol"_s));
        QVERIFY(tags.contains(u"xhtml:ul"_s));
        QVERIFY(tags.contains(u"xhtml:sub"_s));

        // Attributes: kept only where the XHTML schema admits the value.
        QCOMPARE(table.attributes(),
                 (QList<std::pair<QString, QString>>{
                     {u"border"_s, u"1"_s}, {u"frame"_s, u"hsides"_s}, {u"style"_s, u"border: solid"_s}}));
        const std::vector<Element> cols = table.children(u"col"_s);
        QCOMPARE(cols.size(), std::size_t(2));
        QCOMPARE(cols[0].attributes(), (QList<std::pair<QString, QString>>{{u"width"_s, u"20.5%"_s}}));
        // The second col had only attributes the schema does not admit, so it ends up with none;
        // the element itself stays.
        QCOMPARE(cols[1].attributes().size(), 0);

        const std::vector<Element> cells = table.iter();
        // Finds the first td or th whose full text contains the given text, or a null Element.
        // Short needles such as "2" depend on the order of cells in iter().
        auto cellWithText = [&](const QString &text) {
            for (const Element &c : cells) {
                if ((c.tag() == u"td" || c.tag() == u"th") && c.allText().contains(text))
                    return c;
            }
            return Element();
        };
        const Element speed = cellWithText(u"Speed"_s);
        QCOMPARE(speed.attributes(), (QList<std::pair<QString, QString>>{
                                         {u"id"_s, u"h_speed"_s}, {u"align"_s, u"center"_s}, {u"valign"_s, u"top"_s}}));
        QCOMPARE(speed.text(), u"Speed"_s); // bold unwrapped
        QCOMPARE(cellWithText(u"Time"_s).attributes(),
                 (QList<std::pair<QString, QString>>{{u"id"_s, u"h_time"_s}})); // align "middle" is no value
        QCOMPARE(cellWithText(u"low"_s).attributes(),
                 (QList<std::pair<QString, QString>>{{u"headers"_s, u"h_speed"_s}, {u"rowspan"_s, u"1"_s}}));
        // A headers attribute that names no id in the table is removed; the cell has nothing else
        // left.
        QCOMPARE(cellWithText(u"2"_s).attributes().size(), 0); // names a missing id
        const Element last = cellWithText(u"ISO 13850"_s);
        // The id repeats a ReqIF identifier and is dropped; colspan stays.
        QCOMPARE(last.attributes(), (QList<std::pair<QString, QString>>{{u"colspan"_s, u"2"_s}}));
        // allText joins the text of all descendants with no separators, so the list items "stop"
        // and "lock" and the sub text run together.
        QCOMPARE(last.allText(), u"See ISO 13850 and this link.Steps:stoplockH2O hot"_s);
        const std::vector<Element> links = last.iter(u"a"_s);
        QCOMPARE(links.size(), std::size_t(2));
        // The first link's target contains a space, so the href is removed while the a element and
        // its text stay.
        QVERIFY(!links[0].hasAttribute(u"href"_s)); // a space makes no URI
        QCOMPARE(links[1].attribute(u"href"_s), u"https://example.org/stop"_s);
        // A paragraph holding a list becomes a div.
        QCOMPARE(last.child(1).qualifiedTag(), u"xhtml:div"_s);
        QCOMPARE(last.child(1).child(0).qualifiedTag(), u"xhtml:ol"_s);
    }

    // Every *-REF names an IDENTIFIER of the file, and identifiers and ids are unique.
    void referencesResolve()
    {
        // The run dates are irrelevant here, so the real clock is used.
        const Exported e = exportFixtureCollection(runDatesNow());
        QSet<QString> ids;
        // IDENTIFIER and id share one set, so an XHTML id equal to a ReqIF identifier also counts
        // as a repeat. tableCleanUp shows that the writer drops such ids.
        for (const Element &el : e.doc.root().iter()) {
            for (const QString &name : {u"IDENTIFIER"_s, u"id"_s}) {
                if (!el.hasAttribute(name))
                    continue;
                const QString id = el.attribute(name);
                QVERIFY2(!ids.contains(id), qPrintable(u"repeated identifier " + id));
                ids.insert(id);
            }
        }
        int refs = 0;
        for (const Element &el : e.doc.root().iter()) {
            if (!el.tag().endsWith(u"-REF"))
                continue;
            ++refs;
            QVERIFY2(ids.contains(el.text()), qPrintable(el.tag() + u" names a missing " + el.text()));
        }
        // Requiring more than 100 references ensures the loop actually checked the references of
        // the values, types and hierarchy, rather than passing on an almost empty file.
        QVERIFY(refs > 100);
    }

    void validatesAgainstSchema_data()
    {
        QTest::addColumn<QString>("collectionFile");
        QTest::newRow("fixture") << exportFixture();
        // An empty path exports with no containers, which checks that a file without SPEC-OBJECTs
        // still satisfies the schema.
        QTest::newRow("empty collection") << QString();
    }
    void validatesAgainstSchema()
    {
        QFETCH(QString, collectionFile);
        const QString schema = test::sharedPath(QStringLiteral("reqif/schema/reqif.xsd"));
        // The schema set and xmllint are external. Without either, the test is skipped rather than
        // failed.
        if (schema.isEmpty() || !QFileInfo::exists(schema))
            QSKIP("The ReqIF schema set (../shared/reqif/schema) is not present.");
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (xmllint.isEmpty())
            QSKIP("xmllint (libxml2-utils) is not installed.");

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::vector<Element> containers;
        xml::Document collection;
        if (!collectionFile.isEmpty()) {
            collection = collection::loadProvisionsFile(collectionFile, nullptr).collection;
            containers = visibleContainers(collection);
        }
        const QString out = dir.filePath(QStringLiteral("export.reqif"));
        QString error;
        QVERIFY2(collection::writeProvisionsToReqIF(out, containers, headerFor(u"/x/provisions.xml"_s, runDatesNow()),
                                                    &error),
                 qPrintable(error));
        QProcess lint;
        // --nonet keeps xmllint from fetching schema imports over the network, so the schema set
        // next to reqif.xsd must be complete.
        lint.start(xmllint, {u"--noout"_s, u"--nonet"_s, u"--schema"_s, schema, out});
        QVERIFY(lint.waitForFinished(120000));
        // On failure, xmllint's standard error, which lists the schema errors, becomes the failure
        // message.
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
    }

    // Every table of the real source documents beside the checkout, exported as a table provision.
    void realTablesValidate()
    {
        const QString schema = test::sharedPath(QStringLiteral("reqif/schema/reqif.xsd"));
        const QString samples = test::sharedPath(QStringLiteral("samples/niso-sts"));
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (schema.isEmpty() || samples.isEmpty() || !QFileInfo::exists(schema) || !QFileInfo(samples).isDir())
            QSKIP("The ReqIF schema set or the NISO STS samples (../shared) are not present.");
        if (xmllint.isEmpty())
            QSKIP("xmllint (libxml2-utils) is not installed.");

        // Builds a collection in memory. Each table-wrap becomes a container whose originalElement
        // record holds a copy of the table and names the sample file as chapter.
        xml::Document collection = xml::Document::withRoot(QStringLiteral("provisionCollection"));
        int tables = 0;
        const QStringList files = QDir(samples).entryList({u"*.xml"_s}, QDir::Files, QDir::Name);
        for (const QString &name : files) {
            auto doc = xml::Document::parseFile(QDir(samples).filePath(name));
            // Sample files that do not parse are skipped; the table count check below still
            // catches the case where too few are read.
            if (!doc)
                continue;
            for (const Element &wrap : doc->root().iter(u"table-wrap"_s)) {
                Element container = collection.root().appendNew(u"provisionContainer"_s);
                Element record = container.appendNew(u"metadata"_s).appendNew(u"originalElement"_s);
                record.setAttribute(u"chapter"_s, name);
                record.append(wrap.copy());
                // GUIDs are the running count 1, 2, 3 …, so each object gets a distinct
                // identifier.
                container.appendNew(u"provision"_s).setAttribute(u"GUID"_s, QString::number(++tables));
            }
        }
        // More than 100 tables must have been found, so the schema check is not run on a nearly
        // empty export.
        QVERIFY(tables > 100);
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("tables.reqif"));
        QString error;
        QVERIFY2(collection::writeProvisionsToReqIF(out, visibleContainers(collection),
                                                    headerFor(u"/x/tables.xml"_s, runDatesNow()), &error),
                 qPrintable(error));
        QProcess lint;
        lint.start(xmllint, {u"--noout"_s, u"--nonet"_s, u"--schema"_s, schema, out});
        // The timeout is longer than for the fixture because the file holds every sample table.
        // Standard error is cut to 3000 characters to keep the failure message readable.
        QVERIFY(lint.waitForFinished(300000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().left(3000).constData());
    }

    // Byte comparison with the golden file; only the two run dates differ between runs.
    void goldenFile()
    {
        const ReqIfRunDates dates = runDatesNow();
        QString actual = QString::fromUtf8(exportFixtureCollection(dates).bytes);
        // Checks that the creation time really occurs in the bytes; otherwise the replacement
        // would do nothing and the comparison would fail for an unclear reason.
        QVERIFY(actual.contains(dates.creationTime));
        // Creation time is replaced before last change. The two are distinct readings, so neither
        // replacement touches the other's text.
        actual.replace(dates.creationTime, creationToken).replace(dates.lastChange, lastChangeToken);
        const QString goldenPath = test::fixturePath(QStringLiteral("collection/export/expected.reqif"));
        // With VORLEX_UPDATE_GOLDEN set, the golden file is rewritten from this run before the
        // comparison, so the comparison then passes by construction.
        if (qEnvironmentVariableIsSet("VORLEX_UPDATE_GOLDEN"))
            QVERIFY(test::writeAll(goldenPath, actual.toUtf8()));
        const QByteArray expected = test::readAll(goldenPath);
        // An empty or missing golden file fails here with its path instead of as a byte mismatch.
        QVERIFY2(!expected.isEmpty(), qPrintable(goldenPath));
        QCOMPARE(actual.toUtf8(), expected);
    }

    void twoExportsDifferOnlyInRunDates()
    {
        const ReqIfRunDates a{u"2026-01-01T00:00:00+01:00"_s, u"2026-01-01T00:00:01+01:00"_s};
        // The second pair uses a one-digit fraction, unlike the writer's own format, which shows
        // that the writer copies the dates verbatim.
        const ReqIfRunDates b{u"2027-02-02T10:10:10.5+01:00"_s, u"2027-02-02T10:10:11.5+01:00"_s};
        QString first = QString::fromUtf8(exportFixtureCollection(a).bytes);
        QString second = QString::fromUtf8(exportFixtureCollection(b).bytes);
        first.replace(a.creationTime, creationToken).replace(a.lastChange, lastChangeToken);
        second.replace(b.creationTime, creationToken).replace(b.lastChange, lastChangeToken);
        QCOMPARE(first, second);
    }

    void unwritableTargetReportsTheFile()
    {
        QTemporaryDir dir;
        // The folder does not exist, so opening the target fails; an empty container list is
        // enough.
        const QString target = dir.filePath(QStringLiteral("missing-folder/out.reqif"));
        QString error;
        QVERIFY(!collection::writeProvisionsToReqIF(target, {}, headerFor(u"/x/p.xml"_s, fixedDates()), &error));
        // The error message must name the target path.
        QVERIFY2(error.contains(target), qPrintable(error));
    }

    // A cancelled export writes nothing: no new file, an old one keeps its bytes, and no temporary file stays.
    void cancelledExportWritesNothing_data()
    {
        QTest::addColumn<bool>("existing");
        // cancelAt is the progress step at which the hooks report cancellation; with 4 objects, 4
        // cancels after the last object, before the file is finished.
        QTest::addColumn<int>("cancelAt"); // -1: set before the export starts
        QTest::newRow("before start") << false << -1;
        QTest::newRow("part-way") << false << 1;
        QTest::newRow("after the last object") << false << 4;
        QTest::newRow("old file, part-way") << true << 1;
        QTest::newRow("old file, after the last object") << true << 4;
    }

    void cancelledExportWritesNothing()
    {
        QFETCH(bool, existing);
        QFETCH(int, cancelAt);
        const collection::CollectionReadResult read = collection::loadProvisionsFile(exportFixture(), nullptr);
        const std::vector<Element> containers = visibleContainers(read.collection);
        QCOMPARE(int(containers.size()), 4);
        QTemporaryDir dir;
        const QString target = dir.filePath(u"out.reqif"_s);
        // An existing target holds known bytes, so the test can show that a cancelled export
        // leaves it unchanged.
        const QByteArray old = "<old export/>";
        if (existing)
            QVERIFY(test::writeAll(target, old));
        test::ProgressLog log;
        if (cancelAt < 0)
            log.cancel = true;
        else
            log.cancelAt = cancelAt;
        QString error;
        bool cancelled = false;
        QVERIFY(!collection::writeProvisionsToReqIF(target, containers, headerFor(exportFixture(), fixedDates()),
                                                    &error, log.hooks(), &cancelled));
        QVERIFY(cancelled);
        QVERIFY2(error.contains(target) && error.contains(u"cancelled"_s), qPrintable(error));
        // rises() and !completed() show that progress was reported but never reached the end.
        QVERIFY(log.rises());
        QVERIFY(!log.completed());
        QCOMPARE(QFileInfo::exists(target), existing);
        if (existing)
            QCOMPARE(test::readAll(target), old);
        // Counting hidden files as well catches a temporary file left behind. The folder must hold
        // only the old file, or nothing when there was none.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
    }

    // A completed export with hooks writes the same bytes and ends with done == total.
    void progressReachesTotal()
    {
        const collection::CollectionReadResult read = collection::loadProvisionsFile(exportFixture(), nullptr);
        const std::vector<Element> containers = visibleContainers(read.collection);
        const ReqIfHeader header = headerFor(exportFixture(), fixedDates());
        QTemporaryDir dir;
        const QString target = dir.filePath(u"out.reqif"_s);
        QVERIFY(test::writeAll(target, "<old export/>"));
        test::ProgressLog log;
        QString error;
        // Starts as true, so the assertion below shows that a successful export sets it to false.
        bool cancelled = true;
        QVERIFY2(collection::writeProvisionsToReqIF(target, containers, header, &error, log.hooks(), &cancelled),
                 qPrintable(error));
        QVERIFY(!cancelled);
        QVERIFY(log.rises());
        // The last call is (5, 5), a total of 5 for 4 objects, and there are 6 calls: one at the
        // start, one per object and one at the end.
        QCOMPARE(log.calls.last(), (QPair<qint64, qint64>(5, 5)));
        QCOMPARE(log.calls.size(), 1 + 4 + 1);
        // The file written through hooks, overwriting an older file, must equal the in-memory
        // export byte for byte.
        QCOMPARE(test::readAll(target), collection::writeProvisionsToReqIF(containers, header));
    }
};

QTEST_GUILESS_MAIN(TestReqIf)
#include "test_reqif.moc"
