// Composite identifiers and the triple list on real element trees. Expected identifiers are name-based
// UUIDs (version 3, X.500 name space) computed independently from the names written next to them.
#include "model/triple_list.h"
#include "model/triple_list_reference.h"

#include "ids_fixture.h"
#include "xml/serializer.h"

#include <QRandomGenerator>
#include <QTest>

using namespace vorlex;
using model::TripleList;
using model::TripleListEntry;
using test::ids::fill;
using test::ids::parseXml;

namespace {

// Node paths of the provisions in a two-container collection. The position index appears because
// the containers are same-named siblings; P, for a single container, has none.
const QString P1 = QStringLiteral("/provisionCollection/provisionContainer[1]/provision");
const QString P2 = QStringLiteral("/provisionCollection/provisionContainer[2]/provision");
// The provision of a collection with a single container.
const QString P = QStringLiteral("/provisionCollection/provisionContainer/provision");

// Each entry is a field path, the words after '=' and the termID after '|'. This provision links
// all three parts of system 1 and one action performance, so it yields a provision entry, a system
// entry and a performance entry.
const QStringList firstProvision = {
    QStringLiteral("./systems/system[1]/subject/subject=cable|L-cable-1"),
    QStringLiteral("./systems/system[1]/predicate=has|L-has-1"),
    QStringLiteral("./systems/system[1]/object/object=screen|L-screen-1"),
    QStringLiteral("./actionPerformances/modalverb=shall|L-shall"),
    QStringLiteral("./actionPerformances/actionPerformance[1]/mainverb=be|L-be"),
    QStringLiteral("./actionPerformances/actionPerformance[1]/performance/subject/subject=protected|L-prot"),
};
// Only system 1 is linked here, so this provision's own entry takes its text from the system
// subject alone ("cable"): it has no linked main verb or performance subject.
const QStringList secondProvision = {
    QStringLiteral("./systems/system[1]/subject/subject=cable|L-cable-2"),
    QStringLiteral("./systems/system[1]/predicate=has|L-has-2"),
    QStringLiteral("./systems/system[1]/object/object=screen|L-screen-2"),
};

// A collection of provision containers (and hidden provisions) built from provision documents.
xml::Document collection(const std::vector<std::pair<QString, const xml::Document *>> &members)
{
    // Each member's root is written out in file form and wrapped in an element with the given tag,
    // carrying the hash attributes a collection member has. Choosing "deletedProvision" as the tag
    // gives a hidden provision, which the rebuild must leave untouched.
    QString text = QStringLiteral("<provisionCollection>");
    for (const auto &[tag, provision] : members) {
        text += u"<" + tag + u" SHA256Hash=\"h\" SHA256HashPlainText=\"p\">" +
                QString::fromUtf8(xml::elementToFileForm(provision->root())) + u"</" + tag + u">";
    }
    // The whole text is parsed again, so the result shares no nodes with the member documents.
    return parseXml(text + u"</provisionCollection>");
}

// Keeps call sites short; the fixture builds the provision template and applies the fills.
xml::Document provision(const QStringList &fills, const QString &guid)
{
    return test::ids::provision(fills, guid);
}

// Returns a null element when nothing matches, so callers can test isNull() instead of indexing an
// empty vector.
xml::Element at(const xml::Document &doc, const QString &path)
{
    return xml::xpathElements(doc.root(), path).empty() ? xml::Element() : xml::xpathElements(doc.root(), path).front();
}

// The two sentinels keep "no such element" and "element without termID" apart from an empty
// termID, so a failing comparison shows which case occurred.
QString termIdAt(const xml::Document &doc, const QString &path)
{
    const xml::Element e = at(doc, path);
    return e.isNull() ? u"<no element>"_qs : e.attribute(QStringLiteral("termID"), u"<absent>"_qs);
}

// Rows are log id, neutral term id, words, an unused empty field and word class. Only the second
// cable's class varies: "noun" lets both cables resolve to T-cable, while "pronoun" keeps
// L-cable-2 as it is.
model::TermDataList cableTerms(const QString &secondCableClass)
{
    return {
        {u"L-cable-1"_qs, u"T-cable"_qs, u"cable"_qs, u""_qs, u"noun"_qs},
        {u"L-cable-2"_qs, u"T-cable"_qs, u"cable"_qs, u""_qs, secondCableClass},
        {u"L-has-1"_qs, u"T-has"_qs, u"has"_qs, u""_qs, u"verb"_qs},
        {u"L-has-2"_qs, u"T-has"_qs, u"has"_qs, u""_qs, u"verb"_qs},
        {u"L-screen-1"_qs, u"T-screen"_qs, u"screen"_qs, u""_qs, u"noun"_qs},
        {u"L-screen-2"_qs, u"T-screen"_qs, u"screen"_qs, u""_qs, u"noun"_qs},
    };
}

// Hands a fixed term list to updateTripleList through the source interface; the other tests pass
// nullptr there, meaning no term data.
class ListSource final : public model::TermDataSource
{
public:
    explicit ListSource(model::TermDataList list) : m_list(std::move(list)) {}
    model::TermDataList termDataList() const override { return m_list; }

private:
    model::TermDataList m_list;
};

// Entries are compared as one text line each, so a failure prints readable differences. A null
// element path and an empty one join to the same text, so tests that need the difference check
// isNull() themselves.
QString describe(const TripleList &list)
{
    QStringList lines;
    for (const TripleListEntry &e : list)
        lines << e.tripleId + u" | " + e.triplePath + u" | " + e.tripleText + u" | " + e.elementPaths.join(u", ");
    return lines.join(u'\n');
}

// The rebuild as it was before identifiers reached their final values in one rebuild: one pass in document
// order, each element's identifier computed from the identifiers its children carry at that moment, so a
// parent saw its children's old values and a change deep in a tree reached the outer identifiers only in later
// rebuilds. Repeated until it changes nothing, it gives the values one rebuild must now reach.
class OldSinglePass
{
public:
    // m_data is a reference, so the term list passed in must outlive the object; the call below
    // uses a temporary inside the scope of its data.
    OldSinglePass(const QString &windowPath, const model::TermDataList &termData, TripleList list)
        : m_window(windowPath), m_data(termData), m_list(std::move(list))
    {}

    // Elements are visited in document order, so a parent is handled before its children. Its
    // composite therefore reads the termIDs its children carried before this pass, and a deep
    // change climbs one level per run. The list built along the way is returned; the tree is
    // changed in place.
    TripleList run(xml::Element structure)
    {
        std::vector<xml::Element> containers;
        collectContainers(structure, containers);
        for (const xml::Element &c : containers) {
            for (xml::Element e : c.iter()) {
                // Only these tags get identifiers; provision elements are handled separately, and
                // every other element, head terms included, is skipped.
                static const QStringList structureTags = {u"subject"_qs,  u"predicate"_qs, u"object"_qs,
                                                          u"triple"_qs,   u"system"_qs,    u"performance"_qs,
                                                          u"condition"_qs};
                if (structureTags.contains(e.tag()))
                    structureElement(e, structure);
                else if (e.tag() == u"provision")
                    provision(e, structure);
            }
        }
        return m_list;
    }

private:
    // Recursion stops at each provisionContainer, so elements outside containers, such as hidden
    // provisions, are never visited, and a container nested in another is visited only as part of
    // the outer one.
    static void collectContainers(xml::Element e, std::vector<xml::Element> &out)
    {
        if (e.tag() == u"provisionContainer") {
            out.push_back(e);
            return;
        }
        for (const xml::Element &c : e.children())
            collectContainers(c, out);
    }
    // Only plain spaces count as blank. For example, " " and "" give false, while "\t" or a
    // byte-order mark gives true.
    static bool words(const QString &t) { return !t.isEmpty() && t != QString(t.size(), u' '); }
    // Looks at direct children only; a property deeper in the subtree does not make an element
    // property-form.
    static bool hasChildNamed(xml::Element e, const QString &tag)
    {
        const std::vector<xml::Element> all = e.children();
        return std::any_of(all.begin(), all.end(), [&](const xml::Element &c) { return c.tag() == tag; });
    }
    // Text pieces of the whole subtree are joined with single spaces. The removeAll drops empty
    // pieces too, so a blank piece adds no extra separator; pieces "shielded" and "cable" give
    // "shielded cable".
    static QString joined(xml::Element e)
    {
        QStringList pieces = e.itertext();
        pieces.removeAll(QString());
        return pieces.join(u' ').trimmed();
    }
    // For each direct child, the first termID with words in its subtree, starting with the child's
    // own, is resolved through the term data and appended. Children with none add nothing. For
    // example, subject L-cable, predicate L-has and object L-screen give the name
    // "L-cableL-hasL-screen", which is then hashed. A name without words gives an empty
    // identifier.
    QString composite(xml::Element e) const
    {
        QString name;
        for (const xml::Element &c : e.children()) {
            for (const xml::Element &d : c.iter()) {
                const QString v = d.attribute(u"termID"_qs);
                if (words(v)) {
                    name += model::replaceLogIDWithNeutralTermID(v, m_data);
                    break;
                }
            }
        }
        return words(name) ? model::nameBasedUuidHex(name) : u""_qs;
    }
    // An identifier already in the list, an empty one included, is never added twice. Otherwise
    // appendToTripleList decides whether the entry replaces an earlier one with the same text, is
    // dropped, or is appended.
    void add(const TripleListEntry &entry)
    {
        if (std::none_of(m_list.begin(), m_list.end(),
                         [&](const TripleListEntry &x) { return x.tripleId == entry.tripleId; }))
            model::appendToTripleList(entry.tripleId, entry.triplePath, entry.tripleText, entry.elementPaths, m_list);
    }
    // A slot has its own content when it carries a property, has property children and is not
    // blank, or has words directly in its text.
    bool ownContent(xml::Element part) const
    {
        return model::elementHasProperty(part) || (hasChildNamed(part, u"property"_qs) && !part.isBlank()) ||
               words(part.text());
    }
    // Three forms are handled in order. A property-form element with property content gets a
    // composite and an entry without element paths. A subject/predicate/object group with content
    // gets a composite and an entry with three paths. A non-blank triple list gets only the
    // composite, with no entry.
    void structureElement(xml::Element e, xml::Element tree)
    {
        if (model::elementHasProperty(e)) {
            const QString id = composite(e);
            e.setAttribute(u"termID"_qs, id);
            add({id, m_window + e.nodePath(), joined(e), {}});
            return;
        }
        const bool propertyForm = hasChildNamed(e, u"property"_qs);
        // A property-form subject or object slot that reached this point has no property content,
        // so any termID it carries is stale and is emptied. A head term has no property children,
        // so its link is never touched here.
        if (propertyForm && (e.tag() == u"subject" || e.tag() == u"object") && words(e.attribute(u"termID"_qs)))
            e.setAttribute(u"termID"_qs, QString());
        // An element with its own words, such as a head term, keeps its link and gets no
        // composite.
        if (propertyForm ? !e.isBlank() : words(e.text()))
            return;
        const xml::Element s = e.firstChild(u"subject"_qs), p = e.firstChild(u"predicate"_qs),
                           o = e.firstChild(u"object"_qs);
        // All three parts must exist, and at least one must carry content of its own; three blank
        // parts give neither an identifier nor an entry.
        if (!s.isNull() && !p.isNull() && !o.isNull() && (ownContent(s) || ownContent(p) || ownContent(o))) {
            const QString id = composite(e);
            e.setAttribute(u"termID"_qs, id);
            const model::TextElementData sd = model::getTextElementData(s, tree, m_window);
            const model::TextElementData pd = model::getTextElementData(p, tree, m_window);
            const model::TextElementData od = model::getTextElementData(o, tree, m_window);
            // Missing parts leave double spaces that the loop collapses. For example, "cable", ""
            // and "screen" first give "cable  screen" and then "cable screen".
            QString text = QString(sd.text + u' ' + pd.text + u' ' + od.text).trimmed();
            while (text.contains(u"  "_qs))
                text.replace(u"  "_qs, u" "_qs);
            add({id, m_window + e.nodePath(), text, {sd.path, pd.path, od.path}});
        } else if (hasChildNamed(e, u"triple"_qs) && !e.isBlank()) {
            e.setAttribute(u"termID"_qs, composite(e));
        }
    }
    // The provision's entry is keyed by its GUID. Its text joins the first linked subject under
    // systems, the first linked main verb anywhere in the provision, and the first linked subject
    // under actionPerformances.
    void provision(xml::Element p, xml::Element tree)
    {
        const xml::Element systems = p.firstChild(u"systems"_qs);
        const xml::Element performances = p.firstChild(u"actionPerformances"_qs);
        // A missing systems or actionPerformances element becomes a null element here, so
        // getTextElementData receives a null part and gives an empty text and path.
        const auto first = [](xml::Element in, const QString &tag) {
            return in.isNull() ? xml::Element() : model::getFirstElementWithContent(in, tag, true);
        };
        const model::TextElementData sd = model::getTextElementData(first(systems, u"subject"_qs), tree, m_window);
        const model::TextElementData md = model::getTextElementData(first(p, u"mainverb"_qs), tree, m_window);
        const model::TextElementData od = model::getTextElementData(first(performances, u"subject"_qs), tree, m_window);
        QString text = QString(sd.text + u' ' + md.text + u' ' + od.text).trimmed();
        while (text.contains(u"  "_qs))
            text.replace(u"  "_qs, u" "_qs);
        add({p.attribute(u"GUID"_qs), m_window + p.nodePath(), text, {sd.path, md.path, od.path}});
    }

    // Prefixed to every node path written into the list.
    QString m_window;
    const model::TermDataList &m_data;
    // Starts as the list given to the constructor and collects the entries in visiting order.
    TripleList m_list;
};

// Random edits of a collection: texts of words, spaces and other white space, links set, cleared and removed,
// elements removed, added, renamed and copied (so several entries share a text), namespaced and non-ASCII
// elements, texts split by comments, an attribute value with a character reference, leading byte-order marks
// (which reading a text as a QString drops once).
void mutate(xml::Document &doc, QRandomGenerator &random, int edits)
{
    // Includes null and blank texts, a tab, no-break spaces and byte-order marks, so the words()
    // rule and any trimming are exercised on more than plain spaces.
    const QStringList texts = {QString(),
                               u" "_qs,
                               u"  "_qs,
                               u"word"_qs,
                               u" a  b "_qs,
                               QStringLiteral(u"\u00e9t\u00e9"),
                               u"x\ty"_qs,
                               QStringLiteral(u"\u00a0w\u00a0"),
                               u"w"_qs,
                               QStringLiteral(u"\ufeff"),
                               QStringLiteral(u"\ufeff\ufeff x")};
    // "sur" is the log id that rebuildMatchesTheDefinition maps to a term holding a lone
    // surrogate. The values with a byte-order mark test links that differ from a plain id by that
    // mark alone.
    const QStringList ids = {QString(),
                             u" "_qs,
                             u"L1"_qs,
                             u"L2"_qs,
                             QStringLiteral(u"\u00e91"),
                             u"L3"_qs,
                             u"sur"_qs,
                             QStringLiteral(u"\ufeffL1"),
                             QStringLiteral(u"\ufeff"),
                             QStringLiteral(u"\ufeff\ufeffL2")};
    // Mixes structure tags, term tags, container parts, the look-alike "subjectX" and a non-ASCII
    // tag, so renames can turn any element into another form.
    const QStringList tags = {u"subject"_qs,   u"predicate"_qs,   u"object"_qs,
                              u"property"_qs,  u"particle"_qs,    u"triple"_qs,
                              u"system"_qs,    u"provision"_qs,   u"mainverb"_qs,
                              u"systems"_qs,   u"subjectX"_qs,    u"actionPerformances"_qs,
                              u"condition"_qs, u"performance"_qs, QStringLiteral(u"\u00fcber")};
    // The snippets give a prefixed namespace, a default namespace, texts split by comments, a
    // complete triple and a termID written as a character reference.
    const QStringList snippets = {
        u"<t:subject xmlns:t='urn:t'><t:property termID='P'>p</t:property><subject termID='L1'>s</subject></t:subject>"_qs,
        u"<subject termID='L3'>a<!--c-->b<property>p<!--x--> q</property>t<!--y-->u</subject>"_qs,
        u"<object xmlns='urn:d'><property termID='L2'>d</property><object termID='L1'>o</object></object>"_qs,
        u"<triple><subject termID='L1'>s</subject><predicate termID='L2'>p</predicate><object termID='sur'>o</object></triple>"_qs,
        u"<subject termID='&#x4C;1'><property termID='L2'>q</property></subject>"_qs,
    };
    // Picks one value uniformly from the given list.
    const auto pick = [&](const QStringList &from) { return from[random.bounded(int(from.size()))]; };
    for (int k = 0; k < edits; ++k) {
        // The element list is taken again on each edit, because the previous edit may have removed
        // or added elements.
        const std::vector<xml::Element> all = doc.root().iter();
        xml::Element e = all[random.bounded(int(all.size()))];
        // Removing, giving a tail to, and renaming the root are skipped, so the document keeps the
        // root and its tag.
        const bool root = e.parent().isNull();
        switch (random.bounded(8)) {
        case 0:
            e.setText(pick(texts));
            break;
        case 1:
            if (random.bounded(4) == 0)
                e.removeAttribute(u"termID"_qs);
            else
                e.setAttribute(u"termID"_qs, pick(ids));
            break;
        case 2:
            if (!root)
                e.parent().remove(e);
            break;
        case 3: {
            xml::OwnedElement c = xml::OwnedElement::create(pick(tags));
            c.get().setText(pick(texts));
            if (random.bounded(2))
                c.get().setAttribute(u"termID"_qs, pick(ids));
            // The insert position runs from 0 to childCount() inclusive, so the new child can also
            // go after the last one.
            e.insert(random.bounded(e.childCount() + 1), std::move(c));
            break;
        }
        case 4:
            if (!root)
                e.setTail(pick(texts));
            break;
        case 5: {
            // Only non-root elements are copied. The source may be an ancestor of the target,
            // which nests a copy of a subtree inside itself.
            const xml::Element from = all[random.bounded(int(all.size()))];
            if (!from.parent().isNull())
                e.insert(random.bounded(e.childCount() + 1), from.copy());
            break;
        }
        case 6: {
            const xml::Document snippet = parseXml(pick(snippets));
            e.insert(random.bounded(e.childCount() + 1), snippet.root().copy());
            break;
        }
        default:
            if (!root)
                e.setTag(pick(tags));
            break;
        }
    }
}

// Random provisions whose slots nest: property form (properties, particle and head term filled or not,
// linked or not), nested-triple form and triple-list form, down to depth levels; structure elements may carry
// stale identifiers, as a file written by an older rebuild does.
class NestedProvisions
{
public:
    // Keeps a reference to the generator, so the generator must outlive this object; each test
    // round creates a new one.
    explicit NestedProvisions(QRandomGenerator &random) : m_random(random) {}

    // Builds a condition, two systems joined by "or", and an action performance with a modal verb,
    // a main verb and a performance. Each part has a body of the given depth. Only the first
    // system may carry a stale termID.
    QString provision(const QString &guid, int depth)
    {
        QString out = u"<provision GUID=\""_qs + guid +
                      u"\"><conditions><condition><externalLink>if</externalLink>"_qs + body(depth) +
                      u"</condition></conditions><systems><system"_qs + stale() + u">"_qs + body(depth) +
                      u"</system><internalLink>or</internalLink><system>"_qs + body(depth) +
                      u"</system></systems><actionPerformances>"_qs + term(u"modalverb"_qs) +
                      u"<actionPerformance>"_qs + term(u"mainverb"_qs) + u"<performance>"_qs + body(depth) +
                      u"</performance></actionPerformance></actionPerformances></provision>"_qs;
        return out;
    }

private:
    // bounded(100) yields 0 to 99, so chance(30) is true for 30 of the 100 values.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    // Half the time this adds nothing. Otherwise it adds a termID of "S" and a number from 0 to
    // 999, which no term data row matches.
    QString stale()
    {
        if (chance(50))
            return {};
        return u" termID=\"S"_qs + QString::number(m_random.bounded(1000)) + u"\""_qs;
    }

    // A term element: words and a link, either of them possibly missing.
    QString term(const QString &tag)
    {
        // A missing link is written as termID="", not omitted, so the attribute is always present
        // and sometimes empty.
        const QString words = chance(80) ? u"w"_qs + QString::number(m_random.bounded(6)) : QString();
        const QString link = chance(75) ? u"L"_qs + QString::number(m_random.bounded(12)) : QString();
        return u"<"_qs + tag + u" termID=\""_qs + link + u"\">"_qs + words + u"</"_qs + tag + u">"_qs;
    }

    // A triple body: subject slot, predicate term, object slot. Only the two slots can nest
    // further.
    QString body(int depth) { return slot(u"subject"_qs, depth) + term(u"predicate"_qs) + slot(u"object"_qs, depth); }

    QString slot(const QString &tag, int depth)
    {
        // At depth 0 and below only the property form is used. Above that, values 0 and 3 of
        // bounded(4) give the property form (half the time), and otherwise bounded(1, 3) picks
        // nested-triple form or triple-list form, a quarter each.
        const int form = depth <= 0 ? 0 : int(m_random.bounded(4)) % 3 == 0 ? 0 : int(m_random.bounded(1, 3));
        QString inner;
        if (form == 0) {
            // Property form: a particle that may say "the", three properties separated by internal
            // links, with only the first possibly linked, and finally the head term under the
            // slot's own tag.
            inner = u"<particle>"_qs + (chance(20) ? u"the"_qs : QString()) + u"</particle>"_qs +
                    (chance(30) ? term(u"property"_qs) : u"<property termID=\"\"/>"_qs) +
                    u"<internalLink/><property termID=\"\"/><internalLink/><property termID=\"\"/>"_qs + term(tag);
        } else if (form == 1) {
            // Nested-triple form: the slot holds a body one level shallower, so depth bounds the
            // recursion.
            inner = body(depth - 1);
        } else {
            // One to three triples, joined by "and" links, each able to carry a stale identifier.
            const int triples = int(m_random.bounded(1, 4));
            for (int k = 0; k < triples; ++k) {
                if (k > 0)
                    inner += u"<internalLink>and</internalLink>"_qs;
                inner += u"<triple"_qs + stale() + u">"_qs + body(depth - 1) + u"</triple>"_qs;
            }
        }
        // The slot element itself may also carry a stale identifier, which the rebuild must clear
        // or replace.
        return u"<"_qs + tag + stale() + u">"_qs + inner + u"</"_qs + tag + u">"_qs;
    }

    QRandomGenerator &m_random;
};

} // namespace

class TestTripleList : public QObject
{
    Q_OBJECT

private slots:
    void nameBasedUuid_data();
    void nameBasedUuid();
    void resolvedId_data();
    void resolvedId();
    void compositeIdentifier();
    void elementTests();
    void firstElementWithContent();
    void textElementData_data();
    void textElementData();
    void appendEntries_data();
    void appendEntries();
    void rebuildOfCollection();
    void sameTriplesInTwoProvisions_data();
    void sameTriplesInTwoProvisions();
    void slotWithProperties();
    void nestedChangeReachesOuterIdentifiersAtOnce();
    void staleSlotIdentifierIsCleared();
    void emptyCompositeEntersOnce();
    void treesWithoutContainersAreLeftAlone();
    void listCarriedAcrossRebuilds();
    void appenderMatchesAppendToTripleList();
    void pathsAreLibxml2NodePaths();
    void resolverReadsUtf8();
    void rebuildMatchesTheDefinition();
    void oneRebuildReachesTheFixedPoint();
};

// The empty name still has an identifier, so an empty composite name must be caught before
// hashing, as composite() does with words().
void TestTripleList::nameBasedUuid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("uuid");
    // A non-ASCII row shows the name is hashed as UTF-8 bytes.
    QTest::newRow("ascii") << u"abc"_qs << u"589392cb93e1392ca846367c45ed1ecc"_qs;
    QTest::newRow("empty") << QString() << u"7aaf118cf1743eba9ec5680cd791a020"_qs;
    QTest::newRow("utf-8 name") << QStringLiteral(u"Stra\u00dfe") << u"689bb74117373fd0b44fb12e2acd7ada"_qs;
}

void TestTripleList::nameBasedUuid()
{
    QFETCH(QString, name);
    QFETCH(QString, uuid);
    QCOMPARE(model::nameBasedUuidHex(name), uuid);
}

void TestTripleList::resolvedId_data()
{
    QTest::addColumn<QString>("logId");
    QTest::addColumn<QString>("resolved");
    // L2 has a verb row before a noun row, and the first one found decides. A pronoun keeps its
    // log id, an unknown id passes unchanged, and matching is exact, with no trimming.
    QTest::newRow("noun gives its term") << u"L1"_qs << u"T1"_qs;
    QTest::newRow("first row decides") << u"L2"_qs << u"T2"_qs;
    QTest::newRow("pronoun keeps its use") << u"L3"_qs << u"L3"_qs;
    QTest::newRow("unknown stays") << u"L9"_qs << u"L9"_qs;
    QTest::newRow("no trimming") << u" L1"_qs << u" L1"_qs;
}

void TestTripleList::resolvedId()
{
    QFETCH(QString, logId);
    QFETCH(QString, resolved);
    const model::TermDataList data = {
        {u"L1"_qs, u"T1"_qs, u"a"_qs, u""_qs, u"noun"_qs},
        {u"L2"_qs, u"T2"_qs, u"b"_qs, u""_qs, u"verb"_qs},
        {u"L2"_qs, u"T2x"_qs, u"b"_qs, u""_qs, u"noun"_qs},
        {u"L3"_qs, u"T3"_qs, u"it"_qs, u""_qs, u"pronoun"_qs},
    };
    // The free function and TermIdResolver must agree on every row, and empty term data leaves
    // every id unchanged.
    QCOMPARE(model::replaceLogIDWithNeutralTermID(logId, data), resolved);
    QCOMPARE(model::TermIdResolver(data).resolve(logId), resolved);
    QCOMPARE(model::replaceLogIDWithNeutralTermID(logId, {}), logId);
}

void TestTripleList::compositeIdentifier()
{
    const xml::Document doc = provision(firstProvision, u"g1"_qs);
    const xml::Element system = xml::findByFieldPath(doc.root(), u"./systems/system[1]"_qs);
    // Children without a termID in their subtree contribute nothing; the first non-blank one in document order
    // (the head term, after the blank property IDs) stands for each slot.
    QCOMPARE(model::generateCompositeUUID(system, model::TermDataList()),
             u"d870dbc6b95e38989e1804e02be74230"_qs); // L-cable-1L-has-1L-screen-1
    // With term data, each link resolves to its neutral term, so the name and therefore the
    // identifier change.
    QCOMPARE(model::generateCompositeUUID(system, cableTerms(u"noun"_qs)), u"f8fda22bcad5309bb61340dd982c2316"_qs);
    // Nothing linked: empty.
    const xml::Element empty = xml::findByFieldPath(doc.root(), u"./systems/system[2]"_qs);
    // System 2 got no fills, so no child has a linked termID and the name is empty. A null element
    // gives an empty result as well.
    QCOMPARE(model::generateCompositeUUID(empty, model::TermDataList()), QString());
    QCOMPARE(model::generateCompositeUUID(xml::Element(), model::TermDataList()), QString());
}

void TestTripleList::elementTests()
{
    // Each child of the root is one case; the checks below note which rule each case shows.
    const xml::Document doc = parseXml(u"<r>"
                                       "<a><particle>the</particle><property termID=\"\"/><a termID=\"\"/></a>"
                                       "<b><particle/><property termID=\"\"> </property><b termID=\"\">x</b></b>"
                                       "<c><particle/><property termID=\"\">red</property></c>"
                                       "<d><subject/><predicate> </predicate><object><object>o</object></object></d>"
                                       "<e><subject/><predicate> </predicate><object/></e>"
                                       "<f><subject>s</subject><object>o</object></f>"
                                       "<g><triple><subject/><predicate/><object/></triple><internalLink/"
                                       "><triple><predicate>p</predicate></triple></g>"
                                       "<h><triple><subject> </subject></triple></h>"
                                       "</r>"_qs);
    const auto child = [&](const char *tag) { return doc.root().firstChild(QString::fromLatin1(tag)); };
    QVERIFY(model::elementHasProperty(child("a")));  // a particle with words counts
    QVERIFY(!model::elementHasProperty(child("b"))); // a property of one space does not
    QVERIFY(model::elementHasProperty(child("c")));
    QVERIFY(!model::elementHasProperty(xml::Element()));
    // d counts as a triple although its subject is empty and its predicate is blank, because its
    // object holds words further down. e is blank everywhere, and f has no predicate.
    QVERIFY(model::elementHasTriple(child("d")));
    QVERIFY(!model::elementHasTriple(child("e")));
    QVERIFY(!model::elementHasTriple(child("f"))); // no predicate
    // g counts as a triple list because its second triple has predicate words, even though its
    // first triple is empty; h has only a blank subject.
    QVERIFY(model::elementHasTripleList(child("g")));
    QVERIFY(!model::elementHasTripleList(child("h")));
    QVERIFY(!model::elementHasTripleList(child("a")));
}

void TestTripleList::firstElementWithContent()
{
    const xml::Document doc =
        parseXml(u"<r><subject termID=\"x\"> </subject><subject>plain</subject><subject termID=\" \">spaced</subject>"
                 "<subject termID=\"L\">linked</subject></r>"_qs);
    // Without a link requirement, the first subject whose text has words wins. With the
    // requirement, its termID must have words too, so "plain" (no termID) and "spaced" (termID of
    // one space) are both skipped.
    QCOMPARE(model::getFirstElementWithContent(doc.root(), u"subject"_qs, false).text(), u"plain"_qs);
    QCOMPARE(model::getFirstElementWithContent(doc.root(), u"subject"_qs, true).text(), u"linked"_qs);
    QVERIFY(model::getFirstElementWithContent(doc.root(), u"object"_qs, false).isNull());
    QVERIFY(model::getFirstElementWithContent(xml::Element(), u"subject"_qs, false).isNull());
}

void TestTripleList::textElementData_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    const QString s1 = P + u"/systems/system[1]";
    QTest::newRow("absent") << u"/nothing"_qs << QString() << QString();
    QTest::newRow("slot with a property") << s1 + u"/subject" << u"W" + s1 + u"/subject" << u"shielded cable"_qs;
    // A slot without properties is represented by its head term, so the path goes one level deeper
    // than the slot.
    QTest::newRow("slot with its head only") << s1 + u"/object" << u"W" + s1 + u"/object/object" << u"screen"_qs;
    QTest::newRow("predicate, trimmed") << s1 + u"/predicate" << u"W" + s1 + u"/predicate" << u"has"_qs;
    // System 2 was never filled, so its subject gives a null path and text.
    QTest::newRow("blank slot") << P + u"/systems/system[2]/subject" << QString() << QString();
    const QString nested = P + u"/systems/system[3]/object";
    QTest::newRow("nested triple: first subject with words")
        << nested << u"W" + nested + u"/subject/subject" << u"door"_qs;
    const QString nestedRed = P + u"/systems/system[3]/subject";
    // Inside a nested triple the subject slot has a property, so the slot itself is the text
    // element and its joined text includes the property.
    QTest::newRow("nested triple: subject whose slot has a property")
        << nestedRed << u"W" + nestedRed + u"/subject" << u"lock"_qs;
}

void TestTripleList::textElementData()
{
    QFETCH(QString, part);
    QFETCH(QString, path);
    QFETCH(QString, text);
    xml::Document p = provision({u"./systems/system[1]/subject/property[1]=shielded|L-sh"_qs,
                                 u"./systems/system[1]/subject/subject=cable|L-cable"_qs,
                                 u"./systems/system[1]/predicate= has |L-has"_qs,
                                 u"./systems/system[1]/object/object=screen|L-screen"_qs},
                                u"g1"_qs);
    // System 3: object in nested-triple form ("door is locked"), subject in nested-triple form whose own
    // subject slot carries a property ("red lock").
    xml::Element system3 = xml::findByFieldPath(p.root(), u"./systems/system[3]"_qs);
    // Both slots of system 3 are replaced by a triple body parsed on the spot. A copy is inserted
    // because the parsed document is destroyed at the end of each iteration.
    for (const char *slot : {"subject", "object"}) {
        const QString tag = QString::fromLatin1(slot);
        xml::Document nested = parseXml(u"<" + tag + u">" + test::ids::tripleBodyXml() + u"</" + tag + u">");
        system3.replace(system3.firstChild(tag), nested.root().copy());
    }
    // fill reports whether every field path was found, so a change to the template fails here
    // instead of in the comparisons.
    QVERIFY(fill(p.root(), {u"./systems/system[3]/object/subject/subject=door|L-door"_qs,
                            u"./systems/system[3]/object/predicate=is|L-is"_qs,
                            u"./systems/system[3]/subject/subject/property[1]=red|L-red"_qs,
                            u"./systems/system[3]/subject/subject/subject=lock|L-lock"_qs}));
    // A collection with a single container, so the expected paths use P without a position index.
    const xml::Document doc = collection({{u"provisionContainer"_qs, &p}});
    const model::TextElementData data = model::getTextElementData(at(doc, part), doc.root(), u"W"_qs);
    QCOMPARE(data.path, path);
    QCOMPARE(data.text, text);
    // QString equality treats null and empty as equal, so whether the value is null is checked on
    // its own.
    QCOMPARE(data.path.isNull(), path.isNull());
}

// An added entry whose text matches an earlier entry and whose path extends that entry's path
// replaces it in place. An earlier entry with the same text whose path extends the added path
// blocks the addition. Only the first such earlier entry counts: in the last row /q:t is replaced,
// and /q/r:t stays.
void TestTripleList::appendEntries_data()
{
    QTest::addColumn<QStringList>("start");  // "path:text" per entry, ids e0, e1, ...
    QTest::addColumn<QString>("added");      // "path:text", id "new"
    QTest::addColumn<QStringList>("result"); // "id path:text"
    QTest::newRow("longer path replaces in place")
        << QStringList{u"/a/b:t"_qs, u"/z:u"_qs} << u"/a/b/c:t"_qs << QStringList{u"new /a/b/c:t"_qs, u"e1 /z:u"_qs};
    QTest::newRow("shorter path leaves the list")
        << QStringList{u"/a/b:t"_qs} << u"/a:t"_qs << QStringList{u"e0 /a/b:t"_qs};
    QTest::newRow("other text is appended")
        << QStringList{u"/a/b:t"_qs} << u"/a/b/c:u"_qs << QStringList{u"e0 /a/b:t"_qs, u"new /a/b/c:u"_qs};
    QTest::newRow("unrelated path is appended")
        << QStringList{u"/p:t"_qs} << u"/q:t"_qs << QStringList{u"e0 /p:t"_qs, u"new /q:t"_qs};
    QTest::newRow("first deciding entry wins") << QStringList{u"/p:t"_qs, u"/q:t"_qs, u"/q/r:t"_qs} << u"/q/r/s:t"_qs
                                               << QStringList{u"e0 /p:t"_qs, u"new /q/r/s:t"_qs, u"e2 /q/r:t"_qs};
}

void TestTripleList::appendEntries()
{
    QFETCH(QStringList, start);
    QFETCH(QString, added);
    QFETCH(QStringList, result);
    TripleList list;
    // Starting entries get the ids e0, e1 and so on, in order.
    for (qsizetype i = 0; i < start.size(); ++i) {
        const QStringList parts = start[i].split(u':');
        list.push_back({u"e"_qs + QString::number(i), parts[0], parts[1], {}});
    }
    const QStringList a = added.split(u':');
    // The added entry's element paths, with a null middle part, are not part of the comparison.
    model::appendToTripleList(u"new"_qs, a[0], a[1], {u"s"_qs, QString(), u"o"_qs}, list);
    QStringList got;
    for (const TripleListEntry &e : list)
        got << e.tripleId + u' ' + e.triplePath + u':' + e.tripleText;
    QCOMPARE(got, result);
}

void TestTripleList::rebuildOfCollection()
{
    const xml::Document first = provision(firstProvision, u"g1"_qs);
    const xml::Document second = provision(secondProvision, u"g2"_qs);
    xml::Document hiddenSource = provision(secondProvision, u"g3"_qs);
    // The stale termID marks the hidden provision, so the byte comparison at the end would catch
    // any rewrite of it.
    xml::findByFieldPath(hiddenSource.root(), u"./systems/system[1]"_qs).setAttribute(u"termID"_qs, u"stale"_qs);
    const xml::Document doc = collection({{u"provisionContainer"_qs, &first},
                                          {u"deletedProvision"_qs, &hiddenSource},
                                          {u"provisionContainer"_qs, &second}});
    // child(1) is the deletedProvision member; its file form is saved before the rebuild.
    const QByteArray hiddenBefore = xml::elementToFileForm(doc.root().child(1));

    const model::TripleListUpdate update = model::updateTripleList(doc.root(), true, QString(), {}, nullptr);
    // Document order: provision g1, its system, its performance, then provision g2 and its system.
    // Unlinked systems and the hidden provision contribute nothing. The performance entry has only
    // a subject part, so its other two paths are null.
    const TripleList expected = {
        {u"g1"_qs,
         P1,
         u"cable be protected"_qs,
         {P1 + u"/systems/system[1]/subject/subject", P1 + u"/actionPerformances/actionPerformance[1]/mainverb",
          P1 + u"/actionPerformances/actionPerformance[1]/performance/subject/subject"}},
        {u"d870dbc6b95e38989e1804e02be74230"_qs, // L-cable-1L-has-1L-screen-1
         P1 + u"/systems/system[1]",
         u"cable has screen"_qs,
         {P1 + u"/systems/system[1]/subject/subject", P1 + u"/systems/system[1]/predicate",
          P1 + u"/systems/system[1]/object/object"}},
        {u"5c8b8dfd263c365281f892ec57162b5e"_qs, // L-prot
         P1 + u"/actionPerformances/actionPerformance[1]/performance",
         u"protected"_qs,
         {P1 + u"/actionPerformances/actionPerformance[1]/performance/subject/subject", QString(), QString()}},
        {u"g2"_qs, P2, u"cable"_qs, {P2 + u"/systems/system[1]/subject/subject", QString(), QString()}},
        {u"fe314ff4fa533f5e844dd91d8788d5f4"_qs, // L-cable-2L-has-2L-screen-2
         P2 + u"/systems/system[1]",
         u"cable has screen"_qs,
         {P2 + u"/systems/system[1]/subject/subject", P2 + u"/systems/system[1]/predicate",
          P2 + u"/systems/system[1]/object/object"}},
    };
    QCOMPARE(describe(update.list), describe(expected));
    QVERIFY(update.list[2].elementPaths[1].isNull());

    // Identifiers are set on the copy only; structure elements without content get none.
    QCOMPARE(termIdAt(update.structure, P1 + u"/systems/system[1]"), u"d870dbc6b95e38989e1804e02be74230"_qs);
    QCOMPARE(termIdAt(update.structure, P1 + u"/systems/system[2]"), u"<absent>"_qs);
    QCOMPARE(termIdAt(update.structure, P1 + u"/systems/system[1]/subject"), u"<absent>"_qs);
    QCOMPARE(termIdAt(update.structure, P1 + u"/systems/system[1]/subject/subject"), u"L-cable-1"_qs);
    // updateTripleList returns a changed copy; the input tree is left as it was.
    QCOMPARE(termIdAt(doc, P1 + u"/systems/system[1]"), u"<absent>"_qs);
    // The hidden provision is left exactly as it was.
    QCOMPARE(xml::elementToFileForm(update.structure.root().child(1)), hiddenBefore);
}

void TestTripleList::sameTriplesInTwoProvisions_data()
{
    QTest::addColumn<QString>("secondCableClass");
    QTest::addColumn<QString>("firstId");
    QTest::addColumn<QString>("secondId");
    QTest::newRow("same terms, same identifier")
        << u"noun"_qs << u"f8fda22bcad5309bb61340dd982c2316"_qs // T-cableT-hasT-screen
        << u"f8fda22bcad5309bb61340dd982c2316"_qs;
    QTest::newRow("a pronoun keeps its own use") << u"pronoun"_qs << u"f8fda22bcad5309bb61340dd982c2316"_qs
                                                 << u"98ba3c892e573eb6b17678bec3733e77"_qs; // L-cable-2T-hasT-screen
}

void TestTripleList::sameTriplesInTwoProvisions()
{
    QFETCH(QString, secondCableClass);
    QFETCH(QString, firstId);
    QFETCH(QString, secondId);
    const xml::Document first = provision(firstProvision, u"g1"_qs);
    const xml::Document second = provision(secondProvision, u"g2"_qs);
    const xml::Document doc = collection({{u"provisionContainer"_qs, &first}, {u"provisionContainer"_qs, &second}});
    const ListSource source(cableTerms(secondCableClass));
    // Term data comes only through the source, so this is the one test here where updateTripleList
    // resolves links.
    const model::TripleListUpdate update = model::updateTripleList(doc.root(), true, QString(), {}, &source);
    QCOMPARE(termIdAt(update.structure, P1 + u"/systems/system[1]"), firstId);
    QCOMPARE(termIdAt(update.structure, P2 + u"/systems/system[1]"), secondId);
    // A triple whose identifier is listed already is not listed again.
    int systemEntries = 0;
    for (const TripleListEntry &e : update.list)
        systemEntries += e.triplePath.endsWith(u"/systems/system[1]") ? 1 : 0;
    // When the identifiers match, the second system's entry is skipped because that identifier is
    // already listed.
    QCOMPARE(systemEntries, firstId == secondId ? 1 : 2);
}

void TestTripleList::slotWithProperties()
{
    const xml::Document p = provision({u"./systems/system[1]/subject/property[1]=shielded|L-shielded"_qs,
                                       u"./systems/system[1]/subject/subject=cable|L-cable"_qs,
                                       u"./systems/system[1]/predicate=has|L-has"_qs,
                                       u"./systems/system[1]/object/object=screen|L-screen"_qs},
                                      u"g1"_qs);
    // The subject slot is in property form, so it gets a composite of its property and head term,
    // plus an entry with its joined text and no element paths.
    const xml::Document doc = collection({{u"provisionContainer"_qs, &p}});
    const model::TripleListUpdate once = model::updateTripleList(doc.root(), true, QString(), {}, nullptr);
    const QString slotId = u"bf8450c518433cb585ef1a7e44688ab8"_qs;   // L-shieldedL-cable
    const QString systemId = u"b115acd99c613555b739a00275c9dcd7"_qs; // slotId + L-hasL-screen
    QCOMPARE(termIdAt(once.structure, P + u"/systems/system[1]/subject"), slotId);
    // The slot's composite identifier, not its first property, stands for it in the same rebuild.
    QCOMPARE(termIdAt(once.structure, P + u"/systems/system[1]"), systemId);
    const TripleList expectedTail = {
        {systemId,
         P + u"/systems/system[1]",
         u"shielded cable has screen"_qs,
         {P + u"/systems/system[1]/subject", P + u"/systems/system[1]/predicate",
          P + u"/systems/system[1]/object/object"}},
        {slotId, P + u"/systems/system[1]/subject", u"shielded cable"_qs, {}},
    };
    // Entry 0, the provision, is left out. The system comes before its slot in document order,
    // although its identifier already uses the slot's.
    QCOMPARE(describe(TripleList(once.list.begin() + 1, once.list.end())), describe(expectedTail));

    // Read again: nothing changes.
    const model::TripleListUpdate twice = model::updateTripleList(once.structure.root(), true, QString(), {}, nullptr);
    QCOMPARE(xml::toFileForm(twice.structure), xml::toFileForm(once.structure));
    QCOMPARE(describe(twice.list), describe(once.list));
}

void TestTripleList::nestedChangeReachesOuterIdentifiersAtOnce()
{
    xml::Document p = provision(
        {u"./systems/system[1]/subject/subject=cable|L-cable"_qs, u"./systems/system[1]/predicate=has|L-has"_qs},
        u"g1"_qs);
    xml::Element system = xml::findByFieldPath(p.root(), u"./systems/system[1]"_qs);
    // The object slot becomes a nested triple whose parts are filled below, giving the system a
    // slot that is itself a triple.
    xml::Document nested = parseXml(u"<object>" + test::ids::tripleBodyXml() + u"</object>");
    system.replace(system.firstChild(u"object"_qs), nested.root().copy());
    QVERIFY(fill(p.root(), {u"./systems/system[1]/object/subject/subject=door|L-door"_qs,
                            u"./systems/system[1]/object/predicate=is|L-is"_qs,
                            u"./systems/system[1]/object/object/object=locked|L-locked"_qs}));
    const xml::Document doc = collection({{u"provisionContainer"_qs, &p}});
    const QString sys = P + u"/systems/system[1]";
    const QString obj = sys + u"/object";

    // One rebuild must give both the nested triple's identifier and the system identifier built
    // from it.
    auto r1 = model::updateTripleList(doc.root(), true, QString(), {}, nullptr);
    const QString n1 = u"049823d332cf300d8adff9c7834ba1e6"_qs; // L-doorL-isL-locked
    QCOMPARE(termIdAt(r1.structure, obj), n1);
    // The nested triple's identifier stands for the object, not its first head term.
    QCOMPARE(termIdAt(r1.structure, sys), u"13ba8e2888253036a19c3e2a7989f040"_qs); // L-cableL-has + N1
    // Document order: the provision, the system, then the triple nested in it. The outer triple's text takes
    // the first subject of the nested one.
    QCOMPARE(r1.list.at(1).tripleId, u"13ba8e2888253036a19c3e2a7989f040"_qs);
    QCOMPARE(r1.list.at(1).tripleText, u"cable has door"_qs);
    QCOMPARE(r1.list.at(2).tripleId, n1);
    QCOMPARE(r1.list.at(2).tripleText, u"door is locked"_qs);
    QCOMPARE(r1.list.at(2).elementPaths.at(0), QString(obj + u"/subject/subject"));

    // Change the nested head term: the nested triple and the system follow in the same rebuild.
    at(r1.structure, obj + u"/subject/subject").setAttribute(u"termID"_qs, u"L-door2"_qs);
    auto r2 = model::updateTripleList(r1.structure.root(), true, QString(), {}, nullptr);
    QCOMPARE(termIdAt(r2.structure, obj), u"efb9bb58405035c7b34cd48aeeb3f500"_qs); // L-door2L-isL-locked
    QCOMPARE(termIdAt(r2.structure, sys), u"f198bc361512346abc581b00666ac53d"_qs); // L-cableL-has + N2
    // A third rebuild over the second result changes nothing.
    auto r3 = model::updateTripleList(r2.structure.root(), true, QString(), {}, nullptr);
    QCOMPARE(xml::toFileForm(r3.structure), xml::toFileForm(r2.structure));
}

void TestTripleList::staleSlotIdentifierIsCleared()
{
    xml::Document p = provision({u"./systems/system[1]/subject/subject=cable|L-cable"_qs,
                                 u"./systems/system[1]/predicate=has|L-has"_qs,
                                 u"./systems/system[1]/object/object=screen|L-screen"_qs},
                                u"g1"_qs);
    // A random identifier given by the property window, whose properties were cleared since.
    xml::findByFieldPath(p.root(), u"./systems/system[1]/subject"_qs).setAttribute(u"termID"_qs, u"random123"_qs);
    const xml::Document doc = collection({{u"provisionContainer"_qs, &p}});
    const QString sys = P + u"/systems/system[1]";
    auto r1 = model::updateTripleList(doc.root(), true, QString(), {}, nullptr);
    // The slot has no properties, so its stale identifier is replaced by an empty value, not
    // removed.
    QCOMPARE(termIdAt(r1.structure, sys + u"/subject"), QString());
    // The head term stands for the slot at once; the stale identifier is used nowhere.
    QCOMPARE(termIdAt(r1.structure, sys), u"d25651464b9833e9ac1942a11a1e0445"_qs); // L-cableL-hasL-screen
    // The head term's own link is never touched.
    QCOMPARE(termIdAt(r1.structure, sys + u"/subject/subject"), u"L-cable"_qs);
}

void TestTripleList::emptyCompositeEntersOnce()
{
    // The fills have no '|' part, so nothing is linked: both systems get empty composites, and the
    // provision's entry has an empty text.
    const xml::Document p =
        provision({u"./systems/system[1]/subject/subject=a"_qs, u"./systems/system[2]/subject/subject=b"_qs}, u"g1"_qs);
    const xml::Document doc = collection({{u"provisionContainer"_qs, &p}});
    auto r = model::updateTripleList(doc.root(), true, QString(), {}, nullptr);
    // Only system 1 enters with its empty identifier. System 2's empty identifier is already
    // listed, yet termIdAt shows its empty termID is still written.
    QCOMPARE(r.list.size(), size_t(2));
    QCOMPARE(r.list[0].tripleId, u"g1"_qs);
    QCOMPARE(r.list[0].tripleText, QString()); // no part of the provision carries a link
    QCOMPARE(r.list[1].tripleId, QString());
    QCOMPARE(r.list[1].triplePath, QString(P + u"/systems/system[1]"));
    QCOMPARE(termIdAt(r.structure, P + u"/systems/system[2]"), QString());
}

void TestTripleList::treesWithoutContainersAreLeftAlone()
{
    const xml::Document p = provision(firstProvision, u"g1"_qs);
    const QByteArray before = xml::elementToFileForm(p.root());
    const TripleList start = {{u"x"_qs, u"/x"_qs, u"x"_qs, {}}};
    // A provision root with no container around it, passed with false and a window path: the tree
    // comes back byte for byte, and the starting list is returned unchanged.
    auto r = model::updateTripleList(p.root(), false, u"/win"_qs, start, nullptr);
    QCOMPARE(xml::elementToFileForm(r.structure.root()), before);
    QCOMPARE(describe(r.list), describe(start));
}

void TestTripleList::listCarriedAcrossRebuilds()
{
    const xml::Document p = provision(firstProvision, u"g1"_qs);
    xml::Document doc = collection({{u"provisionContainer"_qs, &p}});
    const model::TripleListUpdate first = model::updateTripleList(doc.root(), true, QString(), {}, nullptr);
    QCOMPARE(first.list.size(), size_t(3));
    QCOMPARE(termIdAt(first.structure, P + u"/systems/system[1]"), u"d870dbc6b95e38989e1804e02be74230"_qs);

    // A second run that keeps the list finds every identifier listed already.
    TripleList kept = first.list;
    // setTripleIDsInPlace changes the given tree itself. Every identifier it computes is in the
    // kept list already, so the list stays as it was.
    model::setTripleIDsInPlace(doc.root(), QString(), model::TermDataList(), kept);
    QCOMPARE(describe(kept), describe(first.list));
    QCOMPARE(termIdAt(doc, P + u"/systems/system[1]"), u"d870dbc6b95e38989e1804e02be74230"_qs);

    // A window path goes in front of every path; a new list starts empty.
    const model::TripleListUpdate windowed = model::updateTripleList(doc.root(), true, u"/w"_qs, kept, nullptr);
    QCOMPARE(windowed.list.size(), size_t(3));
    QCOMPARE(windowed.list.front().triplePath, QString(u"/w"_qs + P));
}

void TestTripleList::appenderMatchesAppendToTripleList()
{
    // Random appends of paths that contain each other as prefixes, as substrings inside a step name
    // ("a" in "ab", "a[1]" in "a[11]"), outside the common prefix, or with the prefix twice; texts and ids
    // repeat. The indexed appender must give the list that the plain walk gives, after every append.
    const QString prefix = u"/r/"_qs;
    const QStringList steps = {u"a"_qs, u"ab"_qs, u"a[1]"_qs, u"a[11]"_qs, u"b"_qs};
    // A fixed seed makes every round repeat exactly.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 200; ++round) {
        TripleList reference;
        TripleList indexed;
        // Every fourth round starts from a list with one entry below the prefix and one outside
        // it.
        if (round % 4 == 0) // a list that exists already
            reference = indexed = {{u"x"_qs, u"/r/a/b"_qs, u"t"_qs, {}}, {u"y"_qs, u"/q/a"_qs, u"u"_qs, {}}};
        model::TripleListAppender appender(indexed, prefix);
        for (int n = 0; n < 40; ++n) {
            QString path;
            const int kind = random.bounded(10);
            // One in ten paths lies outside the prefix, and one in ten repeats the prefix inside
            // the path; the rest start at the prefix.
            path = kind == 0 ? u"/q"_qs : (kind == 1 ? u"/r/a/r"_qs : u"/r"_qs);
            for (int depth = random.bounded(1, 4); depth > 0; --depth)
                path += u'/' + steps[random.bounded(steps.size())];
            // Two texts and thirty ids make replacements, blocked additions and repeated
            // identifiers frequent.
            const QString text = random.bounded(3) == 0 ? u"u"_qs : u"t"_qs;
            const QString id = QString::number(random.bounded(30));
            // hasId is checked before each append, against the reference list as it stands.
            if (appender.hasId(id) != std::any_of(reference.begin(), reference.end(),
                                                  [&](const TripleListEntry &e) { return e.tripleId == id; }))
                QFAIL("hasId disagrees");
            model::appendToTripleList(id, path, text, {}, reference);
            appender.append({id, path, text, {}});
            // Both lists must match after every append, not only at the end of the round.
            QCOMPARE(describe(indexed), describe(reference));
        }
    }
}

void TestTripleList::pathsAreLibxml2NodePaths()
{
    // Structure elements in the copied source sentence, one of them in a namespace, two below same-named
    // siblings with a non-ASCII name, beside the provision.
    const xml::Document p = provision(firstProvision, u"g1"_qs);
    const xml::Document doc = parseXml(
        u"<provisionCollection><provisionContainer><metadata><originalElement>"
        "<t:subject xmlns:t=\"urn:t\"><t:property termID=\"P\">p</t:property></t:subject>"
        "<subject><property termID=\"Q\">q</property></subject>"
        "<x><subject><property termID=\"R\">r</property></subject>"
        "<subject><property termID=\"S\">s</property></subject></x>"
        "<\u00fcber><subject><property termID=\"U\">u</property></subject></\u00fcber>"
        "<\u00fcber><subject><property termID=\"V\">v</property></subject></\u00fcber>"
        "</originalElement></metadata>"_qs +
        QString::fromUtf8(xml::elementToFileForm(p.root())) + u"</provisionContainer></provisionCollection>"_qs);
    auto r = model::updateTripleList(doc.root(), true, QString(), {}, nullptr);
    // The oracle is libxml2: every listed path is the node path of an element of the processed tree.
    QStringList expected;
    // The container's metadata/originalElement, which holds the copied source sentence.
    const xml::Element original = r.structure.root().child(0).child(0).child(0);
    // Every subject in the copied sentence is in property form with a linked property, so each one
    // gets an entry, in document order, ahead of the provision.
    for (const xml::Element &e : original.iter()) {
        if (e.tag() == u"subject")
            expected << e.nodePath();
    }
    const xml::Element provisionCopy = r.structure.root().child(0).child(1);
    expected
        << provisionCopy.nodePath() << xml::findByFieldPath(provisionCopy, u"./systems/system[1]"_qs).nodePath()
        << xml::findByFieldPath(provisionCopy, u"./actionPerformances/actionPerformance[1]/performance"_qs).nodePath();
    // Six subjects in the copied sentence, plus the provision, its system and its performance.
    QCOMPARE(expected.size(), 9);
    QStringList listed;
    for (const TripleListEntry &e : r.list)
        listed << e.triplePath;
    QCOMPARE(listed, expected);
    // The namespaced element's path keeps its prefix.
    QVERIFY(listed.first().endsWith(u"/originalElement/t:subject"));
    // Every non-null element path must find an element whose own node path is that same path.
    for (const TripleListEntry &e : r.list) {
        for (const QString &part : e.elementPaths) {
            if (!part.isNull())
                QCOMPARE(at(r.structure, part).nodePath(), part);
        }
    }
}

void TestTripleList::resolverReadsUtf8()
{
    const model::TermDataList data = {
        {QStringLiteral(u"L\u00e9"), QStringLiteral(u"T\u00fc"), u"a"_qs, u""_qs, u"noun"_qs},
        {u"L1"_qs, u"T1"_qs, u"b"_qs, u""_qs, u"verb"_qs},
        {u"L2"_qs, u"T2"_qs, u"it"_qs, u""_qs, u"pronoun"_qs},
        {u"L3"_qs, u"T"_qs + QChar(0xD83D), u"c"_qs, u""_qs, u"noun"_qs}, // a lone surrogate from a UTF-16 database
    };
    const model::TermIdResolver resolver(data);
    const auto resolved = [&](const QString &logId) -> QString {
        // name starts with "x", so the check also shows the resolver appends instead of
        // overwriting; mid(1) removes the "x" again.
        QByteArray name = "x";
        // L3's term holds a lone surrogate, which has no UTF-8 form, so the byte path reports
        // failure while resolve() still returns the term.
        if (!resolver.appendResolvedUtf8(logId.toUtf8(), name))
            return u"<as text>"_qs;
        return QString::fromUtf8(name.mid(1));
    };
    QCOMPARE(resolved(QStringLiteral(u"L\u00e9")), QStringLiteral(u"T\u00fc"));
    QCOMPARE(resolved(u"L1"_qs), u"T1"_qs);
    QCOMPARE(resolved(u"L2"_qs), u"L2"_qs);
    QCOMPARE(resolved(u"L9"_qs), u"L9"_qs);
    QCOMPARE(resolved(QStringLiteral(u"L\u00e8")), QStringLiteral(u"L\u00e8"));
    QCOMPARE(resolved(u"L3"_qs), u"<as text>"_qs);
    QCOMPARE(resolver.resolve(u"L3"_qs), QString(u"T"_qs + QChar(0xD83D)));
}

void TestTripleList::rebuildMatchesTheDefinition()
{
    // Collections edited at random, rebuilt twice (the second time over the first result, as reading the
    // written file does), with and without term data, window path and a list to extend: the list and every
    // byte of the tree agree with the definition computed step by step on the element tree.
    QRandomGenerator random(20261216);
    // A fixed seed; on a mismatch the round and pass are printed with the tree.
    for (int round = 0; round < 120; ++round) {
        QString text = u"<provisionCollection>"_qs;
        const int provisions = 1 + random.bounded(3);
        for (int k = 0; k < provisions; ++k) {
            const xml::Document p = provision(firstProvision, u"g"_qs + QString::number(k));
            // About a quarter of the provisions are hidden and must come through every pass
            // unchanged.
            const QString tag = random.bounded(4) == 0 ? u"deletedProvision"_qs : u"provisionContainer"_qs;
            // Copies with their own links but the same texts: many entries of one text.
            const int copies = round % 3 == 0 ? 8 : 1;
            for (int c = 0; c < copies; ++c) {
                QString body = QString::fromUtf8(xml::elementToFileForm(p.root()));
                if (c > 0)
                    body.replace(u"termID=\"L-"_qs, u"termID=\"L"_qs + QString::number(c) + u'-');
                text += u"<" + tag + u" SHA256Hash=\"h\">" + body + u"</" + tag + u">";
            }
        }
        xml::Document doc = parseXml(text + u"</provisionCollection>");
        // From 0 to 39 random edits.
        mutate(doc, random, random.bounded(40));
        model::TermDataList data;
        // In two rounds out of three, term data is built from the tree's own termIDs. About a
        // quarter are skipped, a fifth become pronouns, and a row for "sur" with a lone surrogate
        // is added.
        if (random.bounded(3) != 0) {
            for (const xml::Element &e : doc.root().iter()) {
                const QString v = e.attribute(u"termID"_qs);
                if (v.isEmpty() || random.bounded(4) == 0)
                    continue;
                const QString term =
                    random.bounded(20) == 0 ? QStringLiteral(u"T\u00fc") : u"T"_qs + QString::number(random.bounded(5));
                data.push_back({v, term, u"n"_qs, QString(), random.bounded(5) == 0 ? u"pronoun"_qs : u"noun"_qs});
            }
            data.push_back({u"sur"_qs, u"S"_qs + QChar(0xD83D), u"n"_qs, QString(), u"noun"_qs});
        }
        const QString window = random.bounded(2) ? QString() : u"/w"_qs;
        // The expected tree is parsed from the serialized document, so it shares no nodes with the
        // tree under test.
        xml::Document expectedTree = parseXml(QString::fromUtf8(xml::toFileForm(doc)));
        for (int pass = 0; pass < 2; ++pass) {
            // Pass 1 runs over both trees as pass 0 left them. It starts from an entry whose path
            // is a prefix of the system paths and whose text is "cable", so the replacement rule
            // has to apply.
            const TripleList start =
                pass == 1 ? TripleList{{u"x"_qs, P1 + u"/systems", u"cable"_qs, {}}} : TripleList();
            TripleList expected = start;
            model::setTripleIDsByDefinition(expectedTree.root(), window, data, expected);
            TripleList got = start;
            model::setTripleIDsInPlace(doc.root(), window, data, got);
            // QCOMPARE runs only on a mismatch, after the warning has printed the tree.
            if (describe(got) != describe(expected) || xml::toFileForm(doc) != xml::toFileForm(expectedTree)) {
                qWarning("round %d pass %d, collection before: %s", round, pass, xml::toFileForm(doc).constData());
                QCOMPARE(describe(got), describe(expected));
                QCOMPARE(xml::toFileForm(doc), xml::toFileForm(expectedTree));
            }
        }
    }
}

void TestTripleList::oneRebuildReachesTheFixedPoint()
{
    // Collections with slots nested up to five levels, some linked to terms (pronouns among them), others not:
    // one rebuild gives the tree and the list that the former single pass gave once repeated until it changed
    // nothing, and the definition on the element tree agrees.
    QRandomGenerator random(20261217);
    int mostPasses = 0;
    // A fixed seed; eighty rounds of nested collections.
    for (int round = 0; round < 80; ++round) {
        NestedProvisions nested(random);
        QString text = u"<provisionCollection>"_qs;
        const int provisions = 1 + random.bounded(3);
        for (int k = 0; k < provisions; ++k) {
            const QString tag = random.bounded(5) == 0 ? u"deletedProvision"_qs : u"provisionContainer"_qs;
            // Depth 0 to 5 per provision; about a fifth of the provisions are hidden.
            text += u"<"_qs + tag + u">"_qs + nested.provision(u"g"_qs + QString::number(k), random.bounded(6)) +
                    u"</"_qs + tag + u">"_qs;
        }
        xml::Document doc = parseXml(text + u"</provisionCollection>"_qs);
        QVERIFY(!doc.isNull());
        // Every fourth round also gets a few random edits on top of the nested structure.
        if (round % 4 == 3)
            mutate(doc, random, random.bounded(8));
        model::TermDataList data;
        // Twelve links map onto four terms (l % 4); L0, L5 and L10 are pronouns. Every third round
        // has no term data.
        if (round % 3 != 0) {
            for (int l = 0; l < 12; ++l) {
                data.push_back({u"L"_qs + QString::number(l), u"T"_qs + QString::number(l % 4), u"n"_qs, QString(),
                                l % 5 == 0 ? u"pronoun"_qs : u"noun"_qs});
            }
        }
        const QString window = round % 2 ? QString() : u"/w"_qs;

        xml::Document settled = parseXml(QString::fromUtf8(xml::toFileForm(doc)));
        TripleList settledList;
        int passes = 0;
        // The single pass runs over the tree until its file form stops changing. passes counts the
        // runs, the last unchanged one included, and forty runs is the limit.
        for (QByteArray before; before != xml::toFileForm(settled); ++passes) {
            QVERIFY2(passes < 40, "the former pass does not settle");
            before = xml::toFileForm(settled);
            // Each run starts from an empty list, so settledList is the list from the last,
            // unchanged run.
            settledList = OldSinglePass(window, data, {}).run(settled.root());
        }
        mostPasses = std::max(mostPasses, passes);

        // A separate copy for the step-by-step definition, so three trees are computed
        // independently from one text.
        xml::Document byDefinition = parseXml(QString::fromUtf8(xml::toFileForm(doc)));
        TripleList definitionList;
        model::setTripleIDsByDefinition(byDefinition.root(), window, data, definitionList);
        TripleList got;
        model::setTripleIDsInPlace(doc.root(), window, data, got);
        if (xml::toFileForm(doc) != xml::toFileForm(settled) || describe(got) != describe(settledList)) {
            qWarning("round %d: one rebuild differs from the former pass repeated %d times", round, passes);
            QCOMPARE(xml::toFileForm(doc), xml::toFileForm(settled));
            QCOMPARE(describe(got), describe(settledList));
        }
        // The definition must agree with the in-place rebuild on the tree and on the list.
        QCOMPARE(xml::toFileForm(byDefinition), xml::toFileForm(doc));
        QCOMPARE(describe(definitionList), describe(got));

        // A second rebuild changes nothing.
        const QByteArray once = xml::toFileForm(doc);
        TripleList again;
        // The second rebuild starts from an empty list, so the same list must come back, not an
        // empty one.
        model::setTripleIDsInPlace(doc.root(), window, data, again);
        QCOMPARE(xml::toFileForm(doc), once);
        QCOMPARE(describe(again), describe(got));
    }
    // The trees were deep enough that the former pass needed several rebuilds to settle.
    QVERIFY2(mostPasses >= 5, qPrintable(QString::number(mostPasses)));
}

// Generates a main() that runs the test without a GUI application; the included moc file provides
// the private-slot registration for the test class.
QTEST_GUILESS_MAIN(TestTripleList)
#include "test_triple_list.moc"
