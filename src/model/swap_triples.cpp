// Reordering of a copy of a provision tree by the marks in its term texts, and its plain text.
// Runs on every keystroke: one dynamic document-order walk over the copy, the regular expression only on
// texts that hold a backslash, and no repeated searches of the tree per element.
#include "model/swap_triples.h"

#include "xml/spaces.h"

#include <array>
#include <vector>

namespace vorlex::model::swap_triples {

namespace {

using xml::Element;
using xml::OwnedElement;

const QChar kBackslash = u'\\';

Element childTagged(Element parent, const char *tag)
{
    for (Element c = parent.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.hasTag(tag))
            return c;
    return {};
}

Element childTagged(Element parent, const QString &tag)
{
    for (Element c = parent.firstChild(); !c.isNull(); c = c.nextSibling())
        if (c.tag() == tag)
            return c;
    return {};
}

bool holdsContent(Element e)
{
    return !e.isNull() && !e.isBlank();
}

// Runs of two or more U+0020 become one.
QString shrinkSpaces(const QString &text)
{
    if (!text.contains(QLatin1String("  ")))
        return text;
    QString out;
    out.reserve(text.size());
    bool previousSpace = false;
    for (const QChar ch : text) {
        const bool space = ch == u' ';
        if (!(space && previousSpace))
            out.append(ch);
        previousSpace = space;
    }
    return out;
}

QString shrinkAndTrim(const QString &text)
{
    return shrinkSpaces(text).trimmed();
}

bool hasTriple(Element e)
{
    const Element s = childTagged(e, "subject");
    const Element p = childTagged(e, "predicate");
    const Element o = childTagged(e, "object");
    if (s.isNull() || p.isNull() || o.isNull())
        return false;
    return holdsContent(s) || holdsContent(p) || holdsContent(o);
}

bool hasActionPerformance(Element e)
{
    const Element m = childTagged(e, "mainverb");
    const Element p = childTagged(e, "performance");
    if (m.isNull() || p.isNull())
        return false;
    return holdsContent(m) || holdsContent(p);
}

bool hasPropertyStructure(Element e)
{
    return !childTagged(e, "property").isNull();
}

bool hasModalVerb(Element e)
{
    return !childTagged(e, "modalverb").isNull();
}

bool isVerbLike(Element e)
{
    return e.hasTag("predicate") || e.hasTag("mainverb") || e.hasTag("modalverb");
}

bool isCopiedName(const QString &name)
{
    return name == QLatin1String("subject") || name == QLatin1String("object") || name == QLatin1String("property");
}

QString targetName(const QString &type)
{
    if (type == QLatin1String("pt"))
        return QStringLiteral("property");
    if (type == QLatin1String("m"))
        return QStringLiteral("mainverb");
    if (type == QLatin1String("s"))
        return QStringLiteral("subject");
    if (type == QLatin1String("p"))
        return QStringLiteral("predicate");
    if (type == QLatin1String("o"))
        return QStringLiteral("object");
    return {};
}

// A span found in a verb-like text; kept so that the text can be rebuilt when a move did not happen.
struct Span
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString marked; // untrimmed marked text
    int entry = -1; // index into the entries of the element being processed
};

struct VerbText
{
    Element element;
    QString original;
    std::vector<Span> spans;
};

struct Pending
{
    ReorderEntry entry;
    Element holder;      // the child C that held the span (for a slot in property form: the slot)
    Element textElement; // the element whose text held the span (for a slot in property form: its head)
    QString movedText;   // for a text other than a verb's: the normalised marked text
    bool verbLike = false;
    bool applied = false;
};

// Removes the spans whose entries moved their words and puts back the words of the others (as the marks
// are removed everywhere), then normalises. A text left with nothing but spaces becomes absent.
template <typename Moved> QString rebuildVerbText(const VerbText &vt, Moved moved)
{
    QString out;
    out.reserve(vt.original.size());
    qsizetype pos = 0;
    for (const Span &span : vt.spans) {
        out += QStringView(vt.original).mid(pos, span.start - pos);
        if (!moved(span.entry)) {
            out += u' ';
            out += span.marked;
            out += u' ';
        }
        pos = span.start + span.length;
    }
    out += QStringView(vt.original).mid(pos);
    if (!!xml::onlySpaces(out))
        return QString();
    return shrinkAndTrim(out);
}

void clearTexts(Element e)
{
    for (Element d : e.iter())
        if (d.hasText())
            d.setText(QString());
}

// The last member of the run of members after e (same tag, one link apart) that have no predicate (for
// action performances: no main verb) of their own but other content.
Element sharedPredicateMember(Element e)
{
    Element current = e;
    for (;;) {
        const Element parent = current.parent();
        if (parent.isNull())
            return current;
        const Element next = parent.child(current.indexInParent() + 2);
        if (next.isNull() || next.tag() != e.tag())
            return current;
        const Element verb = childTagged(next, next.hasTag("actionPerformance") ? "mainverb" : "predicate");
        const bool ownVerb = !verb.isNull() && !xml::onlySpaces(verb.text());
        if (ownVerb || !holdsContent(next))
            return current;
        current = next;
    }
}

int clampIndex(int index, Element parent)
{
    const int count = parent.childCount();
    if (index < 0)
        return 0;
    return index > count ? count : index;
}

class Reorderer
{
public:
    explicit Reorderer(Element root) : m_root(root) {}

    void run()
    {
        Element e = m_root;
        while (!e.isNull()) {
            process(e);
            e = nextInDocumentOrder(e);
        }
    }

private:
    Element nextInDocumentOrder(Element e) const
    {
        const Element first = e.firstChild();
        if (!first.isNull())
            return first;
        while (!e.isNull() && !(e == m_root)) {
            const Element sibling = e.nextSibling();
            if (!sibling.isNull())
                return sibling;
            e = e.parent();
        }
        return {};
    }

    void process(Element e)
    {
        const bool propertyStructure = hasPropertyStructure(e);
        if (!propertyStructure && !hasModalVerb(e) && !hasTriple(e) && !hasActionPerformance(e))
            return;
        m_pending.clear();
        m_verbTexts.clear();
        collect(e, propertyStructure);
        if (m_pending.empty())
            return;
        static const std::array<QString, 6> order = {QStringLiteral("o"), QStringLiteral("p"),  QStringLiteral("s"),
                                                     QStringLiteral("m"), QStringLiteral("pt"), QString()};
        for (const QString &type : order)
            for (Pending &p : m_pending)
                if (p.entry.type == type)
                    p.applied = apply(e, p);

        // Words of a verb-like text whose mark moved nothing stay where they were.
        for (VerbText &vt : m_verbTexts) {
            bool allApplied = true;
            for (const Span &span : vt.spans)
                allApplied = allApplied && m_pending[size_t(span.entry)].applied;
            if (!allApplied)
                vt.element.setText(rebuildVerbText(vt, [this](int i) { return m_pending[size_t(i)].applied; }));
        }
    }

    void collect(Element e, bool propertyStructure)
    {
        for (Element c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
            Element holder = c;
            if (hasPropertyStructure(c))
                holder = childTagged(c, c.tag());
            if (holder.isNull() || holder.childCount() > 0)
                continue;
            const QString text = holder.text();
            if (!text.contains(kBackslash))
                continue;
            const bool verbLike = isVerbLike(c);
            VerbText verbText{holder, text, {}};
            QString replacement;
            bool replaced = false;
            auto it = markPattern().globalMatch(text);
            while (it.hasNext()) {
                const QRegularExpressionMatch m = it.next();
                const QString type = m.captured(1);
                const bool isPt = type == QLatin1String("pt");
                bool acted = false;
                if (propertyStructure)
                    acted = isPt;
                else
                    acted = !isPt && (verbLike || (m.capturedStart() == 0 && m.capturedLength() == text.size()));
                if (!acted)
                    continue;
                const QString marked = m.captured(3);
                Pending p;
                p.entry = ReorderEntry{type, m.captured(2), marked.trimmed(), c.tag()};
                p.holder = c;
                p.textElement = holder;
                p.verbLike = verbLike;
                m_pending.push_back(p);
                if (verbLike) {
                    verbText.spans.push_back(
                        Span{m.capturedStart(), m.capturedLength(), marked, int(m_pending.size()) - 1});
                } else {
                    replacement = shrinkAndTrim(marked);
                    m_pending.back().movedText = replacement;
                    replaced = true;
                }
            }
            if (verbLike && !verbText.spans.empty()) {
                // Every span leaves the text for now; words whose move does not happen come back afterwards.
                holder.setText(rebuildVerbText(verbText, [](int) { return true; }));
                m_verbTexts.push_back(std::move(verbText));
            } else if (replaced) {
                holder.setText(replacement);
            }
        }
    }

    // Applies one entry to e; false when it is dropped or its type never moves anything.
    bool apply(Element e, const Pending &p)
    {
        const ReorderEntry &entry = p.entry;
        const bool typed = !entry.type.isEmpty();
        const QString target = targetName(entry.type);
        if (typed && target.isEmpty())
            return false; // st, ot, mt: the mark goes, nothing moves

        Element reference = e;
        if (e.hasTag("actionPerformance")) {
            reference = typed ? childTagged(e, "performance") : m_root;
        } else if (e.hasTag("actionPerformances")) {
            if (typed) {
                const Element first = childTagged(e, "actionPerformance");
                reference = first.isNull() ? Element() : childTagged(first, "performance");
            } else {
                reference = m_root;
            }
        }
        if (reference.isNull())
            return false;

        int index = 0;
        if (typed) {
            const Element anchor = childTagged(reference, target);
            if (anchor.isNull())
                return false;
            index = anchor.indexInParent() + (entry.sign == QLatin1String("+") ? 1 : 0);
        } else {
            index = entry.sign == QLatin1String("+") ? reference.childCount() : 0;
        }

        // The moved element: a copy of the slot, property or head term that held the mark, or a new element
        // carrying the marked words.
        const bool copied = isCopiedName(entry.name);
        OwnedElement moved;
        if (copied) {
            moved = p.holder.copy();
            // With several marks in one text, each copy carries the words of its own mark.
            Element words = p.textElement == p.holder ? moved.get() : childTagged(moved.get(), p.holder.tag());
            if (!words.isNull())
                words.setText(p.movedText);
        } else {
            moved = OwnedElement::create(entry.name);
            moved.get().setText(entry.text);
        }

        const bool isRoot = e == m_root;
        if (reference == m_root) {
            const int at = clampIndex(index < 1 ? 1 : index, m_root);
            m_root.insert(at, std::move(moved));
        } else if (entry.name == QLatin1String("predicate") && !isRoot) {
            Element member = sharedPredicateMember(e);
            member.insert(clampIndex(index, member), std::move(moved));
        } else if ((entry.name == QLatin1String("mainverb") || entry.name == QLatin1String("modalverb")) && !isRoot) {
            reference.insert(clampIndex(index, reference), std::move(moved));
        } else {
            e.insert(clampIndex(index, e), std::move(moved));
        }

        // The words appear only once, at the new place. Verb-like texts already lost the span.
        if (copied)
            clearTexts(p.holder);
        else if (!p.verbLike)
            Element(p.textElement).setText(QString());
        return true;
    }

    Element m_root;
    std::vector<Pending> m_pending;
    std::vector<VerbText> m_verbTexts;
};

} // namespace

const QRegularExpression &markPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\\([spom]t?)?([+-])([^\n]+?)\\\1?\2)"));
    return pattern;
}

ReorderedText createReorderedTriplePlainText(xml::Element element)
{
    ReorderedText result;
    if (element.isNull())
        return result;
    result.tree = xml::Document::fromElement(element.copy());
    Reorderer(result.tree.root()).run();
    result.plainText = getPlainTextFromXML(result.tree.root());
    return result;
}

QString removeTagsFromString(const QString &text)
{
    if (text.isNull())
        return text;
    QString s = text;
    while (s.contains(kBackslash)) {
        const QRegularExpressionMatch m = markPattern().match(s);
        if (!m.hasMatch())
            break;
        QString next;
        next.reserve(s.size());
        next += QStringView(s).left(m.capturedStart());
        next += u' ';
        next += m.capturedView(3);
        next += u' ';
        next += QStringView(s).mid(m.capturedEnd());
        s = shrinkAndTrim(next);
    }
    return s;
}

QString getPlainTextFromXML(xml::Element tree)
{
    if (tree.isNull())
        return {};
    QString joined;
    for (const QString &t : tree.itertext()) {
        if (t.isEmpty())
            continue;
        if (!joined.isEmpty())
            joined += u' ';
        joined += t;
    }
    joined = shrinkSpaces(joined);
    joined.replace(QLatin1String(" ,"), QLatin1String(","));
    joined = upperCaseFirstCharacter(joined);
    if (!xml::onlySpaces(joined) && !joined.endsWith(u'.') && !joined.endsWith(u','))
        joined += u'.';
    return joined;
}

QString upperCaseFirstCharacter(const QString &text)
{
    if (text.isEmpty())
        return text;
    const qsizetype n = (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()) ? 2 : 1;
    const QString head = text.left(n);
    const QString upper = head.toUpper();
    if (upper == head)
        return text;
    return upper + QStringView(text).mid(n);
}

} // namespace vorlex::model::swap_triples
