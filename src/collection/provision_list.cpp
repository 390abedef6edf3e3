/*
 * Builds the provision list shown beside the capture fields from stored provision containers.
 * getMetadataFromXML works on a copy of each container with the reordering marks stripped. It
 * reads the reference and modality from the metadata, and falls back to the first modal verb of
 * the action performances when no modality flag is set. shortText gathers the subjects, predicates
 * and objects of one member kind. insertProvisionsTextField turns the texts into styled segments
 * in file order, and provisionNumberOfListLine maps a clicked line back to its number.
 */
#include "collection/provision_list.h"

#include "model/swap_triples.h"
#include "model/vocabularies.h"
#include "xml/document.h"
#include "xml/spaces.h"

#include <QRegularExpression>
#include <QStringList>

namespace vorlex::collection {

using xml::Element;

namespace {

QString withoutArticle(const QString &text)
{
    // Strips one leading article followed by one or more spaces, ignoring case: "The pump" gives
    // "pump", while "theory" stays whole because a space must follow.
    static const QRegularExpression article(QStringLiteral("^(the|a|an) +"), QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    return result.remove(article);
}

Element child(Element parent, const char16_t *tag)
{
    // A null parent gives a null element, so chains such as child(child(c, ...), ...) need no
    // checks between steps.
    return parent.isNull() ? Element() : parent.firstChild(QString::fromUtf16(tag));
}

std::vector<Element> childrenOf(Element parent, const char16_t *tag)
{
    return parent.isNull() ? std::vector<Element>() : parent.children(QString::fromUtf16(tag));
}

// The first element named subject (or object too) below root, in document order, with a text.
QString firstTermText(Element root, bool objectsToo, bool includeRoot)
{
    if (root.isNull())
        return {};
    for (const Element &e : root.iter()) {
        // With includeRoot false the root's own text is ignored, so for an object element only the
        // subject or object elements nested inside it count.
        if (!includeRoot && e == root)
            continue;
        const bool named = e.tag() == u"subject" || (objectsToo && e.tag() == u"object");
        // Elements holding only white space are passed over, so the first term that actually has
        // words wins.
        if (named && !xml::onlyWhiteSpace(e.text()))
            return withoutArticle(e.text());
    }
    return {};
}

// A copy of the container with the reordering marks removed from every text that is not only spaces.
xml::Document withoutMarks(Element container)
{
    // The marks are removed in a copy, so the stored container stays unchanged. Texts made only of
    // spaces are left as they are.
    xml::Document copy = xml::Document::fromElement(container.copy());
    for (Element e : copy.root().iter()) {
        const QString text = e.text();
        if (!xml::onlySpaces(text))
            e.setText(model::removeTagsFromString(text));
    }
    return copy;
}

QString shortText(Element container, const QString &kind)
{
    const Element provision = child(container, u"provision");
    std::vector<Element> members;
    // An unknown kind leaves members empty, and the result is an empty string.
    if (kind == u"system")
        members = childrenOf(child(provision, u"systems"), u"system");
    else if (kind == u"actionPerformance")
        members = childrenOf(child(provision, u"actionPerformances"), u"actionPerformance");
    else if (kind == u"condition")
        members = childrenOf(child(provision, u"conditions"), u"condition");

    QStringList subjects;
    QStringList predicates;
    QStringList objects;
    const bool performance = kind == u"actionPerformance";
    for (const Element &member : members) {
        // For action performances the predicate and object live in the member's performance child,
        // while the subject is still searched for in the whole member.
        const Element triple = performance ? child(member, u"performance") : member;
        const QString subject = firstTermText(member, false, false);
        if (!subject.isEmpty())
            subjects.append(subject);
        const Element predicate = child(triple, u"predicate");
        if (!predicate.isNull() && !xml::onlyWhiteSpace(predicate.text()))
            predicates.append(predicate.text());
        const QString object = firstTermText(child(triple, u"object"), true, false);
        if (!object.isEmpty())
            objects.append(object);
    }

    // Worked case: subjects "pump" and "valve", predicate "shall close" and object "line" give
    // "pump, valve (shall close line)". Only the first predicate is used, and without subjects the
    // parentheses are dropped.
    QString result = subjects.join(QStringLiteral(", "));
    if (!predicates.isEmpty() || !objects.isEmpty()) {
        if (!subjects.isEmpty())
            result += QStringLiteral(" (");
        if (!predicates.isEmpty())
            result += predicates.first();
        if (!predicates.isEmpty() && !objects.isEmpty())
            result += u' ';
        result += objects.join(QStringLiteral(", "));
        if (!subjects.isEmpty())
            result += u')';
    }
    return result;
}

// 47 underscores separate consecutive provisions in the list.
const QString separatorLine = QString(47, u'_');

} // namespace

QList<std::pair<QString, QString>> ProvisionListTexts::pairs() const
{
    return {{QStringLiteral("docRef"), docRef},
            {QStringLiteral("bindingness"), bindingness},
            {QStringLiteral("modalverb"), modalverb},
            {QStringLiteral("subject_short"), subject_short},
            {QStringLiteral("predicate_short"), predicate_short},
            {QStringLiteral("object_short"), object_short},
            {QStringLiteral("condition_short"), condition_short},
            {QStringLiteral("unstructured_element"), unstructured_element}};
}

QString unknownModalVerbText(const QString &modalVerb)
{
    return u"modal verb \u201C" + modalVerb.trimmed() + u"\u201D";
}

ProvisionListTexts getMetadataFromXML(Element container)
{
    ProvisionListTexts texts;
    if (container.isNull())
        return texts;
    // Every read below goes to the mark-free copy; c is the copied container's root.
    const xml::Document copy = withoutMarks(container);
    const Element c = copy.root();
    const Element metadata = child(c, u"metadata");
    auto meta = [&](const char16_t *name) {
        return metadata.isNull() ? QString() : metadata.attribute(QString::fromUtf16(name));
    };

    // Non-blank pieces are joined with ", ": doc "EN 1", chapter "4" and paragraph "2" give "EN 1,
    // 4, p. 2".
    QStringList reference;
    if (!xml::onlyWhiteSpace(meta(u"doc")))
        reference.append(meta(u"doc"));
    if (!xml::onlyWhiteSpace(meta(u"chapter")))
        reference.append(meta(u"chapter"));
    if (!xml::onlyWhiteSpace(meta(u"paragraph")))
        reference.append(u"p. " + meta(u"paragraph"));
    if (!xml::onlyWhiteSpace(meta(u"sentence")))
        reference.append(u"sentence " + meta(u"sentence"));
    texts.docRef = reference.join(QStringLiteral(", "));
    const QString language = meta(u"language");

    const Element modality = child(metadata, u"modality");
    if (!modality.isNull()) {
        // Only the value "1" counts as set; any other value leaves bindingness untouched.
        for (const auto &[key, value] : modality.attributes()) {
            if (value == u"1")
                texts.bindingness = key; // the last one set wins
        }
    }
    // No modality flag is set, so the first modalverb found in the first actionPerformances group
    // that holds one decides. texts.modalverb is filled only on this path. The lookup uses the
    // metadata's language, and a verb missing from that table still yields a bindingness text.
    if (texts.bindingness.isEmpty()) {
        const Element provision = child(c, u"provision");
        Element modalVerb;
        for (const Element &group : childrenOf(provision, u"actionPerformances")) {
            const std::vector<Element> verbs = group.iter(QStringLiteral("modalverb"));
            if (!verbs.empty()) {
                modalVerb = verbs.front();
                break;
            }
        }
        texts.modalverb = modalVerb.isNull() ? QString() : modalVerb.text();
        if (!xml::onlySpaces(texts.modalverb)) {
            const std::optional<QString> found =
                model::modalityOf(texts.modalverb.trimmed(), model::languageFromCode(language));
            texts.bindingness = found ? *found : unknownModalVerbText(texts.modalverb);
        } else {
            // A missing or blank modal verb marks the provision as a definition or statement.
            texts.bindingness = QStringLiteral("definition / statement");
        }
    }

    // subject_short comes from the systems and object_short from the action performances.
    // predicate_short is built separately from every non-blank mainverb.
    texts.subject_short = shortText(c, QStringLiteral("system"));
    texts.object_short = shortText(c, QStringLiteral("actionPerformance"));

    QStringList mainVerbs;
    const Element provision = child(c, u"provision");
    for (const Element &ap : childrenOf(child(provision, u"actionPerformances"), u"actionPerformance")) {
        for (const Element &verb : ap.iter(QStringLiteral("mainverb"))) {
            if (!xml::onlyWhiteSpace(verb.text()))
                mainVerbs.append(verb.text());
        }
    }
    texts.predicate_short = mainVerbs.join(QStringLiteral(", "));

    QStringList links;
    for (const Element &condition : childrenOf(child(provision, u"conditions"), u"condition")) {
        const Element link = child(condition, u"externalLink");
        if (!link.isNull() && !xml::onlyWhiteSpace(link.text()))
            links.append(link.text());
    }
    // The conditions' external links come first, in parentheses with a trailing space, e.g. "(L1,
    // L2) ", followed by the conditions' short text.
    if (!links.isEmpty())
        texts.condition_short = u'(' + links.join(QStringLiteral(", ")) + QStringLiteral(") ");
    texts.condition_short += shortText(c, QStringLiteral("condition"));

    const Element unstructured = child(metadata, u"unstructuredElement");
    texts.unstructured_element = unstructured.isNull() ? QString() : unstructured.text();
    return texts;
}

QString getShortText(Element container, const QString &kind)
{
    if (container.isNull())
        return {};
    const xml::Document copy = withoutMarks(container);
    return shortText(copy.root(), kind);
}

const std::vector<ProvisionListStyle> &provisionListStyles()
{
    static const std::vector<ProvisionListStyle> styles{
        {"link", "blue", true, false, true, true},
        {"head", "", false, true, false, false},
        {"requirement", "orangered", true, false, false, false},
        {"recommendation", "darkgoldenrod", true, false, false, false},
        {"permission", "darkolivegreen", true, false, false, false},
        {"possibility", "midnightblue", true, false, false, false},
        {"capability", "mediumorchid", true, false, false, false},
        {"definitionstatement", "dimgray", true, false, false, false},
        {"condition", "darkturquoise", false, false, false, false},
        {"subject", "firebrick", false, false, false, false},
        {"predicate", "indigo", false, false, false, false},
        {"object", "forestgreen", false, false, false, false},
        {"unstructuredElement", "dimgray", false, false, false, false},
    };
    return styles;
}

QString bindingnessStyle(const QString &bindingness)
{
    // "definition / statement" loses its spaces and slash to give "definitionstatement", and
    // "Requirement" gives "requirement". Any name in the style table matches, "link" and "head"
    // included.
    QString name = bindingness;
    name.remove(u' ').remove(u'/');
    name = name.toLower();
    for (const ProvisionListStyle &s : provisionListStyles()) {
        if (name == QLatin1String(s.name))
            return name;
    }
    return QStringLiteral("definitionstatement");
}

std::vector<ListSegment> insertProvisionsTextField(const std::vector<Element> &containers)
{
    std::vector<ProvisionListTexts> texts;
    texts.reserve(containers.size());
    for (const Element &c : containers)
        texts.push_back(getMetadataFromXML(c));
    return insertProvisionsTextField(texts);
}

std::vector<ListSegment> insertProvisionsTextField(const std::vector<ProvisionListTexts> &texts)
{
    std::vector<ListSegment> segments;
    auto add = [&](const QString &style, const QString &text) { segments.push_back({style, text}); };
    const QString lineBreak = QStringLiteral("\n");
    // Each provision gets a line break before it (except the first), a link segment "Provision #n"
    // numbered from 1, its bindingness in its own style, the reference under head, then its
    // content, then a separator line unless it is the last.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const ProvisionListTexts &t = texts[i];
        if (i > 0)
            add({}, lineBreak);
        add(QStringLiteral("link"), u"Provision #" + QString::number(i + 1));
        add(bindingnessStyle(t.bindingness), u"  (" + t.bindingness + u") ");
        if (t.docRef.isEmpty())
            add(QStringLiteral("head"), lineBreak);
        else
            add(QStringLiteral("head"), lineBreak + t.docRef + lineBreak);
        // The unstructured text is shown only when all four short lines are empty. Otherwise each
        // non-empty line gets its label and its style.
        if (t.condition_short.isEmpty() && t.subject_short.isEmpty() && t.predicate_short.isEmpty() &&
            t.object_short.isEmpty()) {
            if (!t.unstructured_element.isEmpty())
                add(QStringLiteral("unstructuredElement"), t.unstructured_element + lineBreak);
        } else {
            const std::pair<const char16_t *, const QString *> lines[] = {{u"condition", &t.condition_short},
                                                                          {u"subject", &t.subject_short},
                                                                          {u"predicate", &t.predicate_short},
                                                                          {u"object", &t.object_short}};
            // Labels pair with the lines by index, so the subject line is labelled "System:" and
            // the object line "Performance:".
            const char16_t *labels[] = {u"Condition:", u"System:", u"Action:", u"Performance:"};
            for (std::size_t k = 0; k < 4; ++k) {
                if (!lines[k].second->isEmpty())
                    add(QString::fromUtf16(lines[k].first),
                        QString::fromUtf16(labels[k]) + u"\t\t" + *lines[k].second + lineBreak);
            }
        }
        if (i + 1 < texts.size())
            add(QStringLiteral("head"), separatorLine + lineBreak);
    }
    return segments;
}

int provisionNumberOfListLine(const QString &line)
{
    // Only the first "#" followed by digits counts: "Provision #12 (x)" gives 12. A line without
    // one gives 0, and toInt also gives 0 for digits that overflow an int; the list counts from 1,
    // so 0 names no provision.
    static const QRegularExpression number(QStringLiteral("#(\\d+)"));
    const QRegularExpressionMatch m = number.match(line);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace vorlex::collection
