/*
 * Opens and closes the sub-windows that a capture window spawns for one of its subject or object
 * fields, or for its conditions, by moving XML between the opener's working tree and the
 * sub-window's. slotOpening resolves a field row into the slot's paths and tag. Each prepare
 * function takes language, term database, GUID and window path from the opener and loads the
 * slot's content into the new window. Each finish function splices the returned element back into
 * the opener's tree at the slot position, repoints the field's target path, sets its text and
 * colour, and refreshes the opener's derived views. The triple and property prepare and finish
 * functions both take the SlotOpening, so the paths found on opening are reused on closing.
 */
#include "capture/sub_window.h"

#include "capture/field_rules.h"
#include "model/builders.h"
#include "model/triple_list.h"
#include "xml/field_path.h"
#include "xml/spaces.h"

#include <algorithm>

namespace vorlex::capture {

namespace {

const QString termIdAttribute = QStringLiteral("termID");

// The step of element below its parent, with a position when it has same-named siblings.
QString stepBelowParent(xml::Element element)
{
    const QString tag = element.tag();
    const xml::Element parent = element.parent();
    if (parent.isNull())
        return tag;
    const std::vector<xml::Element> same = parent.children(tag);
    // A lone child gets no index, so "object" stays "object"; the second of three "subject"
    // siblings gives "subject[2]".
    if (same.size() < 2)
        return tag;
    const auto it = std::find(same.begin(), same.end(), element);
    return tag + u'[' + QString::number(int(it - same.begin()) + 1) + u']';
}

QString withoutSpaces(QString text)
{
    return text.remove(u' ');
}

QString joinedTrimmed(xml::Element element)
{
    return element.isNull() ? QString() : element.allText(QStringLiteral(" ")).trimmed();
}

QString stripProposal(const QString &text)
{
    // Strips spaces, periods, commas and colons from both ends only, so " big, " gives "big".
    static constexpr QStringView strip = u" .,:";
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && strip.contains(text.at(begin)))
        ++begin;
    while (end > begin && strip.contains(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Puts a copy of element in the place of the opener's slot and refreshes what follows the opener's tree.
void replaceSlot(CaptureModel &opener, const SlotOpening &opening, xml::Element element)
{
    // The slot's index in its parent comes from the opener's subject position, not from where the
    // replaced element stood.
    spliceAt(opener.workingTree(), opening.workXPath, slotPosition(opener.subjectPositionInElement(), opening.tagName),
             element);
}

void refreshOpener(CaptureModel &opener, int field)
{
    // This is the refresh every triple and property close performs after a splice; the conditions
    // close repeats it but calls updateTermDBLink in place of updateFieldLinkBackground.
    opener.recomputeOperatorGroups();
    opener.updateResultFields();
    opener.refreshTermLinkCache();
    opener.updateFieldLinkBackground(field);
    opener.updateConditionsButton(ConditionsButton::Provision);
    opener.updateConditionsButton(ConditionsButton::ActionPerformance);
}

} // namespace

std::optional<SlotOpening> slotOpening(const CaptureModel &opener, int rowIndex)
{
    // Rows outside the field range give nothing; the dereference below assumes each in-range row
    // has a target.
    if (rowIndex < 0 || rowIndex >= opener.fieldCount())
        return std::nullopt;
    const TargetPair target = *opener.target(rowIndex);
    const QStringList steps = xPathSteps(target.xPath);
    // The step at position workingLevel (counted from 1) names the slot; a level below 2, or a
    // path shorter than that level, is refused.
    if (target.workingLevel < 2 || steps.size() < target.workingLevel)
        return std::nullopt;
    SlotOpening opening;
    opening.field = rowIndex;
    opening.tagName = stepName(steps.at(target.workingLevel - 1));
    if (opening.tagName != u"subject" && opening.tagName != u"object")
        return std::nullopt;
    opening.workXPath = fieldElementXPath(target);
    opening.textXPath = target.xPath;
    return opening;
}

void inheritFromOpener(const CaptureModel &opener, CaptureModel &window, const QString &workXPath)
{
    CaptureSources sources;
    // Only language and term database are taken from the opener's sources; every other member of
    // the new window's sources keeps its default.
    sources.language = opener.sources().language;
    sources.termDatabase = opener.sources().termDatabase;
    window.setSources(std::move(sources));
    window.setProvisionGUID(opener.provisionGUID());
    window.setWindowXPathFromOpener(opener, workXPath);
}

// ---- Splicing -------------------------------------------------------------------------------------------------

bool spliceAt(xml::Element tree, const QString &xPath, int position, xml::Element returned)
{
    // Dropping the last step gives the parent path, so a path with fewer than two steps has no
    // parent and is refused.
    QStringList steps = xPathSteps(xPath);
    if (steps.size() < 2 || returned.isNull())
        return false;
    steps.removeLast();
    xml::Element parent = xml::findByFieldPath(tree, steps.join(u'/'));
    if (parent.isNull())
        return false;
    // A copy first: returned may lie inside the element removed.
    xml::OwnedElement copy = returned.copy();
    const xml::Element old = xml::findByFieldPath(tree, xPath);
    if (!old.isNull())
        parent.remove(old);
    // The position is clamped to the child count after the removal, so a position beyond the end
    // appends and a negative one inserts first.
    parent.insert(std::clamp(position, 0, parent.childCount()), std::move(copy));
    return true;
}

int slotPosition(int subjectPositionInElement, const QString &tagName)
{
    // An object sits two places after its subject: a subject at index 1 puts the object at index
    // 3.
    return tagName == u"object" ? subjectPositionInElement + 2 : subjectPositionInElement;
}

// ---- Condition window -----------------------------------------------------------------------------------------

void prepareConditionsWindow(CaptureModel &opener, CaptureModel &window, const QString &xPath)
{
    inheritFromOpener(opener, window, xPath);
    const xml::Element group = xml::findByFieldPath(opener.workingTree(), xPath);
    // Without a conditions group at xPath, the window keeps its own tree and only renders its
    // result fields.
    if (!group.isNull())
        opener.loadDataIntoNewWindow(window, group);
    else
        window.updateResultFields();
    opener.updateTermDBLink();
}

void finishConditionsWindow(CaptureModel &opener, const QString &xPath, int position, xml::Element returned)
{
    // Unlike the triple and property closes, the returned element goes in at the position the
    // caller gives.
    spliceAt(opener.workingTree(), xPath, position, returned);
    opener.recomputeOperatorGroups();
    opener.updateResultFields();
    opener.refreshTermLinkCache();
    opener.updateTermDBLink();
    opener.updateConditionsButton(ConditionsButton::Provision);
    opener.updateConditionsButton(ConditionsButton::ActionPerformance);
}

void removeConditions(CaptureModel &main)
{
    xml::Element provision = main.workingTree();
    if (provision.isNull())
        return;
    const xml::Element old = provision.firstChild(QStringLiteral("conditions"));
    if (!old.isNull())
        provision.remove(old);
    // A fresh empty conditions structure always goes in at index 0, whether or not an old one was
    // removed.
    provision.insert(0, model::createEmptyConditionXML().getXML());
    main.refreshTermLinkCache();
    main.updateConditionsButton(ConditionsButton::Provision);
    main.updateResultFields();
}

// ---- Nested-triple window -------------------------------------------------------------------------------------

WindowKind tripleWindowForm(const CaptureModel &opener, const SlotOpening &opening)
{
    const xml::Element slot = xml::findByFieldPath(opener.workingTree(), opening.workXPath);
    // A slot already holding a triple list reopens as a list window; anything else, including a
    // missing slot, opens a single nested triple.
    return !slot.isNull() && model::elementHasTripleList(slot) ? WindowKind::TripleList : WindowKind::NestedTriple;
}

void carryPropertiesIntoTriple(xml::Element slot, xml::Element windowSubjectSlot)
{
    if (slot.isNull() || windowSubjectSlot.isNull())
        return;
    const std::vector<xml::Element> from = slot.iter();
    const std::vector<xml::Element> to = windowSubjectSlot.iter();
    // Index 0 is the slot itself and is skipped. Elements are paired by document order, and only
    // window elements that already carry a termID take text and termID from the slot.
    for (std::size_t i = 1; i < from.size() && i < to.size(); ++i) {
        xml::Element target = to[i];
        if (!target.hasAttribute(termIdAttribute))
            continue;
        target.setText(from[i].text());
        target.setAttribute(termIdAttribute, from[i].attribute(termIdAttribute));
    }
}

void prepareTripleWindow(CaptureModel &opener, CaptureModel &window, const SlotOpening &opening)
{
    inheritFromOpener(opener, window, opening.workXPath);
    const xml::Element tree = opener.workingTree();
    const xml::Element slot = xml::findByFieldPath(tree, opening.workXPath);
    window.setTermLinkCache(opener.termLinkCache());

    bool loaded = false;
    // A slot that already holds a triple or triple list is loaded as it is. Otherwise the window
    // loads its own tree, first seeded with the slot's properties when it has any.
    if (!slot.isNull() && (model::elementHasTriple(slot) || model::elementHasTripleList(slot))) {
        loaded = opener.loadDataIntoNewWindow(window, slot);
    } else {
        if (!slot.isNull() && model::elementHasProperty(slot)) {
            const QString subjectSlot = fieldElementXPath(*window.target(0));
            carryPropertiesIntoTriple(slot, xml::findByFieldPath(window.workingTree(), subjectSlot));
        }
        loaded = opener.loadDataIntoNewWindow(window, window.workingTree());
    }
    if (!loaded) {
        // A plain term becomes the subject of the new triple and keeps its term link.
        const xml::Element openerText = xml::findByFieldPath(tree, opening.textXPath);
        xml::Element subject = xml::findByFieldPath(window.workingTree(), window.target(0)->xPath);
        if (!subject.isNull() && !openerText.isNull())
            subject.setAttribute(termIdAttribute, openerText.attribute(termIdAttribute));
        window.refreshTermLinkCache();
        window.setFieldText(0, opener.fieldText(opening.field), RunHandler::Yes);
    }
    window.updateTermDBLink();
}

std::optional<TripleHead> tripleHead(xml::Element returned)
{
    if (returned.isNull())
        return std::nullopt;
    // The head is the first subject in document order with non-empty text. Its path below returned
    // is built by walking up the parents, as in "subject/subject[2]", and is empty when returned
    // itself is that subject.
    for (const xml::Element &e : returned.iter(QStringLiteral("subject"))) {
        if (e.text().isEmpty())
            continue;
        QStringList below;
        for (xml::Element x = e; !x.isNull() && !(x == returned); x = x.parent())
            below.prepend(stepBelowParent(x));
        return TripleHead{e, below.join(u'/')};
    }
    return std::nullopt;
}

TripleResult tripleResult(xml::Element returned, const QString &workXPath, const QString &tagName)
{
    TripleResult result;
    const std::optional<TripleHead> head = tripleHead(returned);
    if (!head) {
        // Every subject text was removed: nothing nested is left to show; a blank structure becomes an empty
        // term again, anything else stays and the field shows its first text.
        result.element = returned.isBlank() ? model::createEmptySubjectOrObjectXML(tagName).getXML() : returned.copy();
        result.element.get().setTag(tagName);
        return result;
    }
    result.text = head->element.text();
    // A head that is returned itself has no enclosing slot, so the collapse test below is skipped.
    const xml::Element headSlot = head->element == returned ? xml::Element() : head->element.parent();
    // Comparing all text with spaces removed checks that the head's slot holds every text of the
    // returned tree, so nothing but the subject and its properties would be lost.
    if (!headSlot.isNull() && model::elementHasProperty(headSlot) &&
        withoutSpaces(headSlot.allText()) == withoutSpaces(returned.allText())) {
        // Only a subject with properties: back to a property group.
        result.collapsed = true;
        result.element = headSlot.copy();
        xml::Element group = result.element.get();
        const QString oldTag = group.tag();
        // The term inside the group shares the group's old tag, and both are renamed: with tagName
        // object, a group subject holding a subject term becomes object holding object.
        xml::Element term = group.firstChild(oldTag);
        group.setTag(tagName);
        if (!term.isNull())
            term.setTag(tagName);
        result.target = workXPath + u'/' + tagName;
        return result;
    }
    result.element = returned.copy();
    result.element.get().setTag(tagName);
    // The field then points at the head subject inside the spliced slot, or at the slot itself
    // when the head is its root.
    result.target = head->relativePath.isEmpty() ? workXPath : workXPath + u'/' + head->relativePath;
    return result;
}

void finishTripleWindow(CaptureModel &opener, const SlotOpening &opening, xml::Element returned)
{
    TripleResult result = tripleResult(returned, opening.workXPath, opening.tagName);
    replaceSlot(opener, opening, result.element.get());
    const SharedTarget &target = opener.target(opening.field);
    QString text = result.text;
    // An empty target means no head was found. The field path then comes from
    // createNestedXPath_triple, falling back to the slot's term path, and the field text is read
    // back from that path.
    if (result.target.isEmpty()) {
        const QString base = opening.workXPath + u'/' + opening.tagName;
        target->xPath = createNestedXPath_triple(base, opener.workingTree()).value_or(base);
        text = xml::findByFieldPath(opener.workingTree(), target->xPath).text();
    } else {
        target->xPath = result.target;
    }
    opener.setFieldText(opening.field, text, RunHandler::Yes);

    model::Color color = model::colors::black;
    const xml::Element slot = xml::findByFieldPath(opener.workingTree(), opening.workXPath);
    // Green marks a collapsed property group, and blue a field whose element's joined text differs
    // from the whole slot's; every other case stays black.
    if (result.collapsed)
        color = model::colors::green;
    else if (joinedTrimmed(xml::findByFieldPath(opener.workingTree(), target->xPath)) != joinedTrimmed(slot))
        color = model::colors::blue;
    opener.setForeground(opening.field, color);
    refreshOpener(opener, opening.field);
}

// ---- Property window ------------------------------------------------------------------------------------------

bool propertiesReplaceStructure(const CaptureModel &opener, const SlotOpening &opening)
{
    const xml::Element slot = xml::findByFieldPath(opener.workingTree(), opening.workXPath);
    // True when opening a property window would replace a nested triple or triple list already in
    // the slot.
    return !slot.isNull() && (model::elementHasTriple(slot) || model::elementHasTripleList(slot));
}

PropertyProposal proposeProperties(const QString &words)
{
    PropertyProposal proposal;
    // Up to three leading words become properties and the last word always stays in the term: "the
    // big red old house" gives the properties the, big and red, and the term "old house".
    const QStringList parts = words.split(u' ', Qt::SkipEmptyParts);
    const qsizetype used = std::min<qsizetype>(parts.size() - 1, 3);
    for (qsizetype i = 0; i < used; ++i)
        proposal.properties.append(stripProposal(parts.at(i)));
    // With no words, used is -1, so the max keeps the start at 0 and the term comes out empty; a
    // single word gives no properties and that word as the term.
    proposal.term = stripProposal(parts.mid(std::max<qsizetype>(used, 0)).join(u' '));
    return proposal;
}

QString propertyRelation(xml::Element slot)
{
    if (slot.isNull())
        return {};
    QString relation;
    // The last internalLink whose text is neither empty nor a lone comma wins.
    for (const xml::Element &link : slot.children(QStringLiteral("internalLink"))) {
        const QString text = link.text();
        if (!text.isEmpty() && text != u",")
            relation = text;
    }
    return relation;
}

void preparePropertyWindow(CaptureModel &opener, CaptureModel &window, const SlotOpening &opening, model::IdSource &ids,
                           const ArticleSplit &split)
{
    inheritFromOpener(opener, window, opening.workXPath);
    const xml::Element tree = opener.workingTree();
    const xml::Element slot = xml::findByFieldPath(tree, opening.workXPath);
    const bool hasProperties = !slot.isNull() && model::elementHasProperty(slot);
    // An existing property group is copied in as the window's tree, with an empty particle put
    // first when missing. Otherwise the window's own tree gets a new termID and its term gets the
    // opener's link.
    if (hasProperties) {
        xml::OwnedElement copy = slot.copy();
        if (copy.get().firstChild(QStringLiteral("particle")).isNull())
            copy.get().insert(0, xml::OwnedElement::create(QStringLiteral("particle")));
        window.setOwnWorkingTree(xml::Document::fromElement(std::move(copy)));
    } else {
        xml::Element root = window.workingTree();
        root.setAttribute(termIdAttribute, ids.newId());
        const xml::Element openerText = xml::findByFieldPath(tree, opening.textXPath);
        xml::Element term = root.firstChild(opening.tagName);
        if (!term.isNull() && !openerText.isNull())
            term.setAttribute(termIdAttribute, openerText.attribute(termIdAttribute));
    }
    window.refreshTermLinkCache();

    // Without a split function the whole field text is the rest and the article is empty.
    const auto [article, rest] = split ? split(opener.fieldText(opening.field))
                                       : std::pair<QString, QString>{QString(), opener.fieldText(opening.field)};
    const xml::Element particle = slot.isNull() ? xml::Element() : slot.firstChild(QStringLiteral("particle"));
    const QString particleText = particle.isNull() ? QString() : particle.text();
    // A particle stored in the slot takes precedence over the split-off article in field 0.
    window.setFieldText(0, particleText.isEmpty() ? article : particleText, RunHandler::Yes);

    bool propertyHadText = false;
    if (!slot.isNull()) {
        const std::vector<xml::Element> properties = slot.children(QStringLiteral("property"));
        // At most three properties fill fields 1 to 3 by their position, and blank ones are
        // skipped, so a blank second property leaves field 2 unset.
        for (std::size_t i = 0; i < properties.size() && i < 3; ++i) {
            if (properties[i].isBlank())
                continue;
            propertyHadText = true;
            window.setFieldText(int(i) + 1, properties[i].text(), RunHandler::Yes);
        }
    }
    window.setFieldText(5, rest, RunHandler::Yes);

    bool linked = false;
    if (!slot.isNull()) {
        const std::vector<xml::Element> all = slot.iter();
        // Starting at begin() + 1 skips the slot itself; any descendant whose termID is not only
        // spaces counts as linked.
        linked = std::any_of(all.begin() + 1, all.end(),
                             [](const xml::Element &e) { return !xml::onlySpaces(e.attribute(termIdAttribute)); });
    }
    // Words are proposed as properties only when the slot had neither property text nor links, and
    // the proposal overwrites field 5 with its term.
    if (!propertyHadText && !linked) {
        const PropertyProposal proposal = proposeProperties(rest);
        for (qsizetype i = 0; i < proposal.properties.size(); ++i)
            window.setFieldText(int(i) + 1, proposal.properties.at(i), RunHandler::Yes);
        window.setFieldText(5, proposal.term, RunHandler::Yes);
    }
    const QString relation = propertyRelation(slot);
    if (!relation.isEmpty())
        window.setFieldText(4, relation, RunHandler::Yes);
    window.updateTermDBLink();
}

void finishPropertyWindow(CaptureModel &opener, const SlotOpening &opening, xml::Element returned)
{
    if (returned.isNull())
        return;
    xml::OwnedElement group = returned.copy();
    group.get().setTag(opening.tagName);
    replaceSlot(opener, opening, group.get());
    const SharedTarget &target = opener.target(opening.field);
    // The field is repointed at the child with the slot's tag inside the group just placed.
    target->xPath = opening.workXPath + u'/' + opening.tagName;
    const xml::Element slot = xml::findByFieldPath(opener.workingTree(), opening.workXPath);
    const xml::Element term = slot.isNull() ? xml::Element() : slot.firstChild(opening.tagName);
    const QString termText = term.isNull() ? QString() : term.text();
    opener.setFieldText(opening.field, termText, RunHandler::Yes);
    // Green when the term text differs from the whole group's joined text, as when properties
    // surround it; black for a bare or empty term.
    const bool more = !termText.isEmpty() && termText.trimmed() != joinedTrimmed(slot);
    opener.setForeground(opening.field, more ? model::colors::green : model::colors::black);
    refreshOpener(opener, opening.field);
}

} // namespace vorlex::capture
