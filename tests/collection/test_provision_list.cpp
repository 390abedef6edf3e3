// The provision list: the eight texts of a container, the short texts and the list as styled segments.
#include "collection/collection_file.h"
#include "collection/provision_list.h"
#include "model/colors.h"
#include "support/test_support.h"
#include "xml/document.h"

#include <QTest>

using namespace vorlex;
using namespace Qt::StringLiterals;
using collection::ListSegment;
using xml::Element;

namespace {

// A container from a compact description: metadata attributes and children, then the provision XML.
xml::Document container(const QString &metadata, const QString &provision)
{
    const QString text = u"<provisionContainer>"_s + metadata + provision + u"</provisionContainer>"_s;
    auto doc = xml::Document::parseMemory(text.toUtf8(), u"container"_s);
    return doc ? std::move(*doc) : xml::Document();
}

// Builds one subject or object slot: a particle, three empty property/internalLink pairs, then an
// inner element of the same name holding the head text. The name fills %1 four times, so
// slot("subject", "cable") gives <subject>…<subject termID="">cable</subject></subject>.
QString slot(const QString &name, const QString &head, const QString &particle = {})
{
    // QString::arg with three strings fills the lowest placeholders in order, so name, head and
    // particle go to %1, %2 and %3, even though %3 appears first in the text.
    return u"<%1><particle>%3</particle><property termID=\"\"/><internalLink/><property termID=\"\"/>"
           u"<internalLink/><property termID=\"\"/><%1 termID=\"\">%2</%1></%1>"_s.arg(name, head, particle);
}

// Wraps a subject slot, a predicate and an object slot in the given tag. An empty predicate or
// object still yields its element, only with empty text.
QString triple(const QString &tag, const QString &subject, const QString &predicate, const QString &object)
{
    return u"<%1>%2<predicate termID=\"\">%3</predicate>%4</%1>"_s.arg(tag, slot(u"subject"_s, subject), predicate,
                                                                       slot(u"object"_s, object));
}

// The arguments are not in placeholder order: conditions fill %1, systems %2, the modal verb %3
// and the action performances %4. The modalverb element is always written, even when empty.
QString provision(const QString &systems, const QString &modal = {}, const QString &aps = {},
                  const QString &conditions = {})
{
    return u"<provision GUID=\"\"><conditions>%1</conditions><systems>%2</systems><actionPerformances>"
           u"<modalverb termID=\"\">%3</modalverb>%4</actionPerformances></provision>"_s.arg(conditions, systems, modal,
                                                                                             aps);
}

// The modality string must hold at least five space-separated flags, read in the order
// requirement, recommendation, permission, possibility, capability, because v[0] to v[4] are
// indexed unchecked. refs is pasted raw into the start tag as extra attributes.
QString metadata(const QString &language, const QString &modality = u"0 0 0 0 0"_s, const QString &refs = {},
                 const QString &unstructured = {})
{
    const QStringList v = modality.split(u' ');
    return u"<metadata lastChangeDate=\"\" language=\"%1\" %2><modality requirement=\"%3\" recommendation=\"%4\" "
           u"permission=\"%5\" possibility=\"%6\" capability=\"%7\"/><unstructuredElement>%8</unstructuredElement>"
           u"</metadata>"_s.arg(language, refs, v[0], v[1], v[2], v[3], v[4], unstructured);
}

// Joins all segment texts so a test can search for text that may be split across segment
// boundaries.
QString segmentsText(const std::vector<ListSegment> &segments)
{
    QString all;
    for (const ListSegment &s : segments)
        all += s.text;
    return all;
}

} // namespace

class TestProvisionList : public QObject
{
    Q_OBJECT

private slots:
    void shortTexts()
    {
        // Three systems: a full triple, one with only a subject, and an empty one, joined by
        // internal links. The expected short text drops the articles ("The cable" becomes "cable",
        // "a screen" becomes "screen"), skips the empty system, joins the subjects with commas and
        // puts predicate and object in brackets.
        const QString systems = triple(u"system"_s, u"The cable"_s, u"has"_s, u"a screen"_s) +
                                u"<internalLink>and</internalLink>"_s + triple(u"system"_s, u"the plug"_s, {}, {}) +
                                u"<internalLink/>"_s + triple(u"system"_s, {}, {}, {});
        // The action performance has only a main verb and an object, so its short text should
        // carry no subject part.
        const QString aps = u"<actionPerformance><mainverb termID=\"\">check</mainverb>"_s +
                            triple(u"performance"_s, {}, {}, u"An enclosure"_s) + u"</actionPerformance>"_s;
        const xml::Document c = container(metadata(u"en"_s), provision(systems, u"shall"_s, aps));
        QCOMPARE(collection::getShortText(c.root(), u"system"_s), u"cable, plug (has screen)"_s);
        // Without subjects there are no brackets.
        QCOMPARE(collection::getShortText(c.root(), u"actionPerformance"_s), u"enclosure"_s);
        // No conditions were passed, so the condition short text is an empty QString.
        QCOMPARE(collection::getShortText(c.root(), u"condition"_s), QString());
    }

    void nestedObjectAndMarks()
    {
        // The object slot holds a nested triple; its first subject is the short object. Marks are removed.
        const QString nested = u"<object><subject>"_s + slot(u"subject"_s, u"the \\o+door\\o+"_s).mid(9) +
                               u"<predicate termID=\"\">is</predicate>"_s + slot(u"object"_s, u"open"_s) +
                               u"</object>"_s;
        const QString system = u"<system>"_s + slot(u"subject"_s, u"Lamp"_s) +
                               u"<predicate termID=\"\">shows</predicate>"_s + nested + u"</system>"_s;
        const xml::Document c = container(metadata(u"en"_s), provision(system));
        // Only the nested triple's first subject reaches the short text: its predicate "is" and
        // object "open" do not appear, and "the" is dropped.
        QCOMPARE(collection::getShortText(c.root(), u"system"_s), u"Lamp (shows door)"_s);
    }

    void metadataTexts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("modality");
        QTest::addColumn<QString>("modal");
        QTest::addColumn<QString>("bindingness");
        QTest::addColumn<QString>("style");
        // When two modality flags are set (requirement and permission), the later one in flag
        // order decides the bindingness.
        QTest::newRow("two set: the later") << "en"
                                            << "1 0 1 0 0"
                                            << "may"
                                            << "permission"
                                            << "permission";
        // With all flags zero, the bindingness comes from looking up the modal verb in the table
        // for the metadata language.
        QTest::newRow("from the modal verb") << "en"
                                             << "0 0 0 0 0"
                                             << "shall"
                                             << "requirement"
                                             << "requirement";
        QTest::newRow("German table") << "de"
                                      << "0 0 0 0 0"
                                      << "sollte"
                                      << "recommendation"
                                      << "recommendation";
        QTest::newRow("French table") << "fr"
                                      << "0 0 0 0 0"
                                      << "peut"
                                      << "possibility"
                                      << "possibility";
        // An empty verb reads as a definition or statement. A verb missing from the language's
        // table is shown quoted, even when another language's table has it ("doit" under "en").
        // Both cases share the definitionstatement style.
        QTest::newRow("empty modal verb") << "en"
                                          << "0 0 0 0 0"
                                          << ""
                                          << "definition / statement"
                                          << "definitionstatement";
        QTest::newRow("not in the table") << "en"
                                          << "0 0 0 0 0"
                                          << "must"
                                          << "modal verb \u201Cmust\u201D"
                                          << "definitionstatement";
        QTest::newRow("other language's verb") << "en"
                                               << "0 0 0 0 0"
                                               << "doit"
                                               << "modal verb \u201Cdoit\u201D"
                                               << "definitionstatement";
    }
    void metadataTexts()
    {
        QFETCH(QString, language);
        QFETCH(QString, modality);
        QFETCH(QString, modal);
        QFETCH(QString, bindingness);
        QFETCH(QString, style);
        const xml::Document c =
            container(metadata(language, modality), provision(triple(u"system"_s, u"cable"_s, {}, {}), modal));
        const collection::ProvisionListTexts t = collection::getMetadataFromXML(c.root());
        QCOMPARE(t.bindingness, bindingness);
        // bindingnessStyle maps the displayed text to a style name; for example "definition /
        // statement" becomes "definitionstatement".
        QCOMPARE(collection::bindingnessStyle(t.bindingness), style);
    }

    void referenceAndConditions()
    {
        // mid(3) and chopped(4) strip "<x>" and "</x>", so subject, predicate and object sit
        // directly inside each condition after its externalLink word.
        const QString conditions = u"<condition><externalLink>if</externalLink>"_s +
                                   triple(u"x"_s, u"the device"_s, u"is"_s, u"outdoors"_s).mid(3).chopped(4) +
                                   u"</condition><internalLink>or</internalLink><condition><externalLink>when"
                                   u"</externalLink>"_s +
                                   triple(u"x"_s, u"rain"_s, {}, {}).mid(3).chopped(4) + u"</condition>"_s;
        // The paragraph attribute is a single space. The expected docRef "EN 1, 5, sentence 2"
        // shows that a blank part is left out and the sentence gets a label.
        const xml::Document c =
            container(metadata(u"en"_s, u"0 0 0 0 0"_s, u"doc=\"EN 1\" chapter=\"5\" paragraph=\" \" sentence=\"2\""_s),
                      provision({}, {}, {}, conditions));
        const collection::ProvisionListTexts t = collection::getMetadataFromXML(c.root());
        QCOMPARE(t.docRef, u"EN 1, 5, sentence 2"_s);
        // The externalLink words of all conditions are gathered in one bracket before the joined
        // subjects, and the first condition's predicate and object follow.
        QCOMPARE(t.condition_short, u"(if, when) device, rain (is outdoors)"_s);
        // pairs() must give these eight keys in exactly this order; the loop below collects them
        // to compare order as well as membership.
        const QStringList keys{u"docRef"_s,          u"bindingness"_s,         u"modalverb"_s,
                               u"subject_short"_s,   u"predicate_short"_s,     u"object_short"_s,
                               u"condition_short"_s, u"unstructured_element"_s};
        QStringList actual;
        for (const auto &[key, text] : t.pairs())
            actual.append(key);
        QCOMPARE(actual, keys);
    }

    void missingMetadataCountsAsEmpty()
    {
        // An empty metadata argument means the container has no metadata element at all.
        const xml::Document c = container({}, provision(triple(u"system"_s, u"cable"_s, {}, {}), u"shall"_s));
        const collection::ProvisionListTexts t = collection::getMetadataFromXML(c.root());
        QCOMPARE(t.docRef, QString());
        QCOMPARE(t.bindingness, u"requirement"_s); // no language: English
        QCOMPARE(t.unstructured_element, QString());
    }

    // The fixture collection: four visible provisions, one of them only unstructured text, one with a modal
    // verb outside the table.
    void wholeList()
    {
        // The second argument is passed as nullptr; only the parsed collection is used here.
        const collection::CollectionReadResult read =
            collection::loadProvisionsFile(test::fixturePath(u"collection/export/provisions.xml"_s), nullptr);
        const std::vector<Element> containers = read.collection.root().children(u"provisionContainer"_s);
        QCOMPARE(containers.size(), std::size_t(4));
        const std::vector<ListSegment> segments = collection::insertProvisionsTextField(containers);

        // The entry separator is 47 underscores followed by a newline.
        const QString separator = QString(47, u'_') + u"\n"_s;
        // The first seven segments make up provision #1: a link line, the bindingness in its own
        // style, the document reference as a head line, then the four short lines, each a label
        // and tabs followed by the text.
        const std::vector<ListSegment> first(segments.begin(), segments.begin() + 7);
        const std::vector<ListSegment> expectedFirst{
            {u"link"_s, u"Provision #1"_s},
            {u"requirement"_s, u"  (requirement) "_s},
            {u"head"_s, u"\nEN 60204-1, 5, p. 2, sentence 1\n"_s},
            {u"condition"_s, u"Condition:\t\t(if) device (is outdoors)\n"_s},
            {u"subject"_s, u"System:\t\tcable, plug (has screen)\n"_s},
            {u"predicate"_s, u"Action:\t\tbe protected\n"_s},
            {u"object"_s, u"Performance:\t\tagainst moisture\n"_s},
        };
        QCOMPARE(first, expectedFirst);
        // After each entry come the separator as a head segment and then an unstyled blank line.
        QCOMPARE(segments[7], (ListSegment{u"head"_s, separator}));
        QCOMPARE(segments[8], (ListSegment{QString(), u"\n"_s}));
        // Only unstructured text: one dimgray line instead of the four short lines.
        QCOMPARE(segments[12],
                 (ListSegment{u"unstructuredElement"_s, u"The machine shall stop within 2 s & safely.\n"_s}));

        int separators = 0;
        int links = 0;
        for (const ListSegment &s : segments) {
            separators += s.text == separator ? 1 : 0;
            links += s.style == u"link" ? 1 : 0;
        }
        QCOMPARE(separators, 3);
        QCOMPARE(links, 4);
        QVERIFY(!segments.back().text.startsWith(u'_'));
        // The last provision's modal verb is not in the English table: the entry is still there.
        const QString all = segmentsText(segments);
        QVERIFY(all.contains(u"Provision #4  (modal verb \u201Cmust\u201D) "_s));
        // Every styled segment must use a name from provisionListStyles; an empty style means the
        // default text format.
        for (const ListSegment &s : segments) {
            if (s.style.isEmpty())
                continue;
            bool known = false;
            for (const auto &style : collection::provisionListStyles())
                known = known || s.style == QLatin1String(style.name);
            QVERIFY2(known, qPrintable(s.style));
        }
    }

    void styleColoursAreInTheColourTable()
    {
        // The window paints these names through the colour table; an empty name keeps the widget's colour.
        for (const auto &style : collection::provisionListStyles()) {
            // colorName is a C string; an empty one is allowed, and any other name must resolve in
            // the colour table.
            QVERIFY2(*style.colorName == '\0' || model::colorByName(style.colorName), style.colorName);
        }
        // A spot check of one table entry: orangered is 0xFF4500.
        QCOMPARE(model::colorByName(u"orangered"_s)->rgb, 0xFF4500u);
    }

    void clickedLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("number");
        // The number is read from a "Provision #N" line; a line without that prefix yields 0.
        QTest::newRow("link") << "Provision #12  (requirement) " << 12;
        QTest::newRow("no number") << "System:\t\tcable" << 0;
    }
    void clickedLine()
    {
        QFETCH(QString, line);
        QFETCH(int, number);
        QCOMPARE(collection::provisionNumberOfListLine(line), number);
    }
};

QTEST_GUILESS_MAIN(TestProvisionList)
#include "test_provision_list.moc"
