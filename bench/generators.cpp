/*
 * Builds synthetic provision collections from a seeded std::mt19937. run adds one
 * provisionContainer per requested provision, and fillContainer fills it with metadata and with a
 * provision built on the empty template from model::createEmptyProvision. Triples are filled by
 * fillTriple and fillSlot, which recurse through fillNestedSlot until the depth reaches zero.
 * Every random choice is drawn from m_rng in a fixed order, so equal options give equal output.
 * Each linked term gets a fresh termID and a TermUse record, and generateCollectionFile and
 * writeGeneratedCollection serialise the result.
 */
#include "generators.h"

#include "collection/collection_file.h"
#include "model/builders.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <random>

using namespace Qt::StringLiterals;

namespace vorlex::bench {

namespace {

// The vocabularies pick draws from; subjects and objects serve as slot heads.
struct Words
{
    QStringList particles{u"the"_s, u"a"_s, u"each"_s, u"any"_s, u"every"_s};
    QStringList properties{u"pressure"_s,  u"safety"_s,  u"hydraulic"_s, u"electrical"_s, u"relief"_s,
                           u"automatic"_s, u"nominal"_s, u"external"_s,  u"portable"_s,   u"redundant"_s,
                           u"stainless"_s, u"fixed"_s,   u"rated"_s,     u"sealed"_s,     u"primary"_s};
    QStringList subjects{u"valve"_s,        u"pump"_s,   u"housing"_s, u"operator"_s,  u"manufacturer"_s,
                         u"controller"_s,   u"sensor"_s, u"circuit"_s, u"enclosure"_s, u"test report"_s,
                         u"installation"_s, u"cable"_s,  u"flange"_s,  u"it"_s};
    QStringList predicates{u"is"_s,
                           u"has"_s,
                           u"exceeds"_s,
                           u"contains"_s,
                           u"is connected to"_s,
                           u"is marked with"_s,
                           u"is designed for"_s,
                           u"operates at"_s};
    QStringList objects{u"temperature"_s, u"label"_s,   u"ambient air"_s, u"rated voltage"_s, u"instructions"_s,
                        u"40 °C"_s,       u"1,5 MPa"_s, u"the limit"_s,   u"IP54"_s,          u"earth terminal"_s};
    QStringList mainverbs{u"stop"_s, u"withstand"_s, u"provide"_s, u"indicate"_s, u"verify"_s, u"close"_s};
    QStringList modalverbs{u"shall"_s, u"shall not"_s, u"should"_s, u"may"_s, u"can"_s};
    QStringList conditionals{u"if"_s, u"when"_s, u"during"_s, u"before"_s, u"unless"_s};
};

class Generator
{
public:
    // The generator is seeded from options.seed.
    Generator(const CollectionOptions &options) : m_options(options), m_rng(options.seed) {}

    GeneratedCollection run()
    {
        GeneratedCollection out;
        out.collection = xml::Document::withRoot(u"provisionCollection"_s);
        for (int i = 0; i < m_options.provisions; ++i) {
            xml::Element container = out.collection.root().appendNew(u"provisionContainer"_s);
            fillContainer(container, i, out.termUses);
            // Renaming happens after filling, and the count is 1-based: hiddenEvery 50 hides i =
            // 49, 99, and so on. A value of 0 or less hides nothing.
            if (m_options.hiddenEvery > 0 && (i + 1) % m_options.hiddenEvery == 0)
                container.setTag(u"deletedProvision"_s);
        }
        return out;
    }

private:
    // Takes the generator output modulo the list size, so the list must not be empty.
    const QString &pick(const QStringList &list) { return list.at(int(m_rng() % unsigned(list.size()))); }
    // Holds for percent values out of 100: chance(30) is true when the draw modulo 100 is between
    // 0 and 29.
    bool chance(int percent) { return int(m_rng() % 100) < percent; }

    // Gives two hex characters per random byte: hex(16) is 32 characters and hex(32) is 64.
    QString hex(int bytes)
    {
        QByteArray raw(bytes, Qt::Uninitialized);
        for (char &c : raw)
            c = char(m_rng() & 0xff);
        return QString::fromLatin1(raw.toHex());
    }

    // Gives the element its text and a new termID. The use is recorded as (id, text, word class),
    // from which the benchmarks build a term-link cache.
    void link(xml::Element e, const QString &text, const QString &wordClass,
              std::vector<GeneratedCollection::TermUse> &uses)
    {
        e.setText(text);
        const QString logId = hex(16);
        e.setAttribute(u"termID"_s, logId);
        uses.push_back({logId, text, wordClass});
    }

    // The children of a new, empty system: a subject slot, a predicate and an object slot.
    static void appendEmptyTripleBody(xml::Element to)
    {
        // The template is the first system of a fresh empty provision, so nested triples get the
        // same children as top-level systems.
        const xml::OwnedElement provision = model::createEmptyProvision();
        const xml::Element system = xml::findByFieldPath(provision.get(), u"./systems/system[1]"_s);
        for (xml::Element c = system.firstChild(); !c.isNull(); c = c.nextSibling())
            to.append(c.copy());
    }

    // Turns slot into a nested triple or a list of two triples and fills them, nesting further down to depth.
    void fillNestedSlot(xml::Element slot, int depth, std::vector<GeneratedCollection::TermUse> &uses)
    {
        // The slot is emptied first; otherwise its particle, property and head children would sit
        // beside the nested triples.
        while (slot.childCount() > 0)
            slot.remove(slot.firstChild());
        // Half the time the slot itself becomes one triple. Otherwise it holds two triple elements
        // joined by an internalLink reading "and".
        if (chance(50)) {
            appendEmptyTripleBody(slot);
            // Passing depth - 1 ends the recursion, because fillSlot nests only while depth is
            // above 0.
            fillTriple(slot, uses, depth - 1);
            return;
        }
        for (int t = 0; t < 2; ++t) {
            if (t > 0)
                slot.appendNew(u"internalLink"_s).setText(u"and"_s);
            xml::Element triple = slot.appendNew(u"triple"_s);
            appendEmptyTripleBody(triple);
            fillTriple(triple, uses, depth - 1);
        }
        // This composite id is set without a TermUse, so it is never part of the returned term
        // uses.
        if (m_options.compositeIds)
            slot.setAttribute(u"termID"_s, hex(16));
    }

    void fillSlot(xml::Element slot, const QStringList &heads, std::vector<GeneratedCollection::TermUse> &uses,
                  int depth)
    {
        // At nestingDepth 2, each top-level slot nests with probability one half, and a slot one
        // level down nests again with the same chance; at depth 0 no slot ever nests.
        if (depth > 0 && chance(50)) {
            fillNestedSlot(slot, depth, uses);
            return;
        }
        // The slot's head child has the slot's own tag, so a subject slot's head is its subject
        // child.
        const QString head = slot.tag();
        slot.firstChild(u"particle"_s).setText(pick(m_words.particles));
        // The property is filled and linked in 60% of slots; otherwise it keeps the template's
        // content.
        if (chance(60))
            link(slot.firstChild(u"property"_s), pick(m_words.properties), u"adjective"_s, uses);
        const QString term = pick(heads);
        // Only the head "it" is classed as a pronoun; every other head is a noun.
        link(slot.firstChild(head), term, term == u"it" ? u"pronoun"_s : u"noun"_s, uses);
        if (m_options.compositeIds)
            slot.setAttribute(u"termID"_s, hex(16));
    }

    void fillTriple(xml::Element triple, std::vector<GeneratedCollection::TermUse> &uses, int depth)
    {
        // The order subject, predicate, object fixes the sequence of draws, which keeps the output
        // the same for a given seed.
        fillSlot(triple.firstChild(u"subject"_s), m_words.subjects, uses, depth);
        link(triple.firstChild(u"predicate"_s), pick(m_words.predicates), u"verb"_s, uses);
        fillSlot(triple.firstChild(u"object"_s), m_words.objects, uses, depth);
        if (m_options.compositeIds)
            triple.setAttribute(u"termID"_s, hex(16));
    }

    void fillContainer(xml::Element container, int index, std::vector<GeneratedCollection::TermUse> &uses)
    {
        // Hash values have the right form; the benchmarks of reading and writing do not depend on their value.
        container.setAttribute(u"SHA256Hash"_s, hex(32));
        container.setAttribute(u"SHA256HashPlainText"_s, hex(32));

        xml::OwnedElement provisionOwned = model::createEmptyProvision();
        xml::Element provision = provisionOwned.get();
        provision.setAttribute(u"GUID"_s, hex(16));
        QStringList sentence;

        // Conditions: one filled, sometimes two.
        const int conditions = chance(30) ? 2 : (chance(60) ? 1 : 0);
        // The second chance is drawn only when the first fails: two conditions with 30%, one with
        // 0.7 × 0.6 = 42%, none with 28%.
        for (int c = 1; c <= conditions; ++c) {
            xml::Element condition = xml::findByFieldPath(provision, u"./conditions/condition[%1]"_s.arg(c));
            condition.firstChild(u"externalLink"_s).setText(pick(m_words.conditionals));
            fillTriple(condition, uses, m_options.nestingDepth);
        }
        // The internalLink between conditions gets text only when both conditions are filled.
        if (conditions == 2)
            xml::findByFieldPath(provision, u"./conditions/internalLink[1]"_s).setText(u"and"_s);

        // Systems: one or two.
        const int systems = chance(40) ? 2 : 1;
        // One system, or two with 40% chance, joined by "or".
        for (int s = 1; s <= systems; ++s)
            fillTriple(xml::findByFieldPath(provision, u"./systems/system[%1]"_s.arg(s)), uses, m_options.nestingDepth);
        if (systems == 2)
            xml::findByFieldPath(provision, u"./systems/internalLink[1]"_s).setText(u"or"_s);

        // One modal verb per provision, shared by every action performance.
        link(xml::findByFieldPath(provision, u"./actionPerformances/modalverb"_s), pick(m_words.modalverbs),
             u"modal verb"_s, uses);
        // Two action performances with 35% chance, joined by "and".
        const int actions = chance(35) ? 2 : 1;
        for (int a = 1; a <= actions; ++a) {
            xml::Element ap = xml::findByFieldPath(provision, u"./actionPerformances/actionPerformance[%1]"_s.arg(a));
            link(ap.firstChild(u"mainverb"_s), pick(m_words.mainverbs), u"verb"_s, uses);
            fillTriple(ap.firstChild(u"performance"_s), uses, m_options.nestingDepth);
        }
        if (actions == 2)
            xml::findByFieldPath(provision, u"./actionPerformances/internalLink[1]"_s).setText(u"and"_s);

        // Every non-blank text of the filled provision, link words included, is trimmed and kept
        // in document order. The pieces are joined with spaces and a final period.
        for (const QString &t : provision.itertext()) {
            if (!t.trimmed().isEmpty())
                sentence << t.trimmed();
        }
        const QString text = sentence.join(u' ') + u'.';

        xml::OwnedElement metadataOwned = collection::createMetaDataElement();
        xml::Element metadata = metadataOwned.get();
        // Fixed values, so only the generated parts vary. Chapter runs 4 to 10, paragraph 1 to 12,
        // sentence 1 to 5; index 13 gives chapter 10, paragraph 2, sentence 4.
        metadata.setAttribute(u"lastChangeDate"_s, u"2021-07-05T11:26:36.127948"_s);
        metadata.setAttribute(u"language"_s, u"en"_s);
        metadata.setAttribute(u"doc"_s, u"ISO 4413:2010"_s);
        metadata.setAttribute(u"chapter"_s, QString::number(4 + index % 7));
        metadata.setAttribute(u"paragraph"_s, QString::number(1 + index % 12));
        metadata.setAttribute(u"sentence"_s, QString::number(1 + index % 5));
        metadata.firstChild(u"modality"_s).setAttribute(u"requirement"_s, u"1"_s);
        metadata.firstChild(u"contenttype"_s).setAttribute(u"language"_s, u"1"_s);
        metadata.firstChild(u"function"_s).setAttribute(u"safety"_s, chance(50) ? u"1"_s : u"0"_s);

        xml::Element original = metadata.firstChild(u"originalElement"_s);
        // elementXPath and originalElements reuse the chapter and paragraph numbers of the
        // metadata. Two entries carry an empty QString.
        const std::pair<const char16_t *, QString> record[] = {
            {u"filePath", u"C:/standards/iso_4413_2010.xml"_s},
            {u"nisostsFileHash", hex(32)},
            {u"sentenceHash", hex(32)},
            {u"dateCreated", u"2021-07-05T11:20:01.000412"_s},
            {u"language", u"en"_s},
            {u"elementXPath", u"/standard/body/sec[%1]/p[%2]"_s.arg(4 + index % 7).arg(1 + index % 12)},
            {u"docRef", u"ISO 4413:2010"_s},
            {u"docTitleEn", u"Hydraulic fluid power — General rules and safety requirements for systems"_s},
            {u"docTitleFr", u"Transmissions hydrauliques — Règles générales et exigences de sécurité"_s},
            {u"docTitleDe", QString()},
            {u"docType", u"IS"_s},
            {u"docDate", u"2010-10-01"_s},
            {u"type", u"standard"_s},
            {u"specificUse", QString()},
            {u"pId", u"p-%1"_s.arg(index)},
            {u"secId", u"sec_%1"_s.arg(4 + index % 7)},
            {u"secTitle", u"Safety requirements"_s},
            {u"chapter", QString::number(4 + index % 7)},
            {u"paragraphNr", QString::number(1 + index % 12)},
            {u"sentenceNr", QString::number(1 + index % 5)},
            {u"numberJointElements", u"1"_s},
            {u"originalElements", u"/standard/body/sec[%1]/p[%2]"_s.arg(4 + index % 7).arg(1 + index % 12)},
            {u"internalRef", u"sec_5#tab_2"_s},
            {u"externalRef", u"ISO 4414#IEC 60204-1"_s},
        };
        for (const auto &[name, value] : record)
            original.setAttribute(QString::fromUtf16(name), value);
        // The original element and the unstructured element both carry the same joined sentence.
        original.setText(text);
        metadata.firstChild(u"unstructuredElement"_s).setText(text);

        // Metadata comes before the provision in every container. The owned elements are moved in.
        container.append(std::move(metadataOwned));
        container.append(std::move(provisionOwned));
    }

    CollectionOptions m_options;
    std::mt19937 m_rng;
    Words m_words;
};

} // namespace

GeneratedCollection generateCollection(const CollectionOptions &options)
{
    // A new Generator per call restarts the random sequence from the seed.
    return Generator(options).run();
}

QByteArray generateCollectionFile(const CollectionOptions &options)
{
    return xml::toFileForm(generateCollection(options).collection);
}

bool writeGeneratedCollection(const QString &path, const CollectionOptions &options)
{
    const QByteArray bytes = generateCollectionFile(options);
    QFile f(path);
    // True only if the file opened and every byte was written; an existing file is truncated
    // first.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace vorlex::bench
