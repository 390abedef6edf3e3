/*
 * Keeps the rows of a group of triples (main subjects, action performances, or the triples of a
 * nested-triple window) in step with the group element of the window's tree, where members and
 * internalLink separators alternate and member n sits at child (n-1)*2 plus the layout's first
 * index. Each row holds a member number, that member's field paths and the texts shown, and the
 * field targets are shared pairs that the group retargets in place as rows are selected, added,
 * removed or moved. A nested-triple group switches between nested form, where the root is the one
 * triple, and list form with ./triple[n] members. Operations that change the tree read the logical
 * operator first, write it back through updateOperators afterwards, and only then emit their
 * signals.
 */
#include "capture/tree_group.h"

#include "capture/field_rules.h"

#include "model/builders.h"
#include "model/pruning.h"
#include "model/triple_list.h"
#include "xml/field_path.h"
#include "xml/spaces.h"

#include <algorithm>

namespace vorlex::capture {

namespace {

// These are the working levels of nested-triple fields: "./subject/subject" at level 2 has its
// field element at "./subject", and "./triple/subject/subject" at level 3 has it at
// "./triple/subject".
constexpr int nestedFormLevel = 2;
constexpr int tripleListLevel = 3;

bool allBlank(const QStringList &texts)
{
    // An empty list counts as blank.
    return std::all_of(texts.cbegin(), texts.cend(), [](const QString &t) { return xml::onlySpaces(t); });
}

xml::OwnedElement emptyLink()
{
    return xml::OwnedElement::create(QStringLiteral("internalLink"));
}

// "./subject/subject" in nested-triple form is "./triple[1]/subject/subject" in triple-list form.
QString toListForm(const QString &xPath)
{
    if (xPath.isEmpty())
        return xPath;
    // Expects a path that starts with "."; mid(1) keeps the slash that follows it.
    return QStringLiteral("./triple[1]") + xPath.mid(1);
}

// The way back: the member step goes ("./triple[2]/object/object" gives "./object/object").
QString toNestedForm(const QString &xPath)
{
    const QStringList steps = xPathSteps(xPath);
    // A path whose second step is not a triple step comes back unchanged, so converting a nested
    // path again does nothing.
    if (steps.size() < 2 || stepName(steps.at(1)) != u"triple")
        return xPath;
    return (QStringList{QStringLiteral(".")} + steps.mid(2)).join(u'/');
}

void moveChildren(xml::Element from, xml::Element to)
{
    // Taking child 0 each time moves every child while keeping their order.
    while (from.childCount() > 0)
        to.append(from.take(0));
}

// The colour a subject or object entry takes from its field element (the first workingLevel steps).
std::optional<model::Color> fieldForeground(xml::Element structure, const QString &xPath, int workingLevel)
{
    // The colour comes from the field element, which is the first workingLevel steps of the path,
    // not from the text element itself.
    return entryForeground(xml::findByFieldPath(structure, xPathSteps(xPath).mid(0, workingLevel).join(u'/')));
}

} // namespace

TreeGroup::TreeGroup(TreeGroupKind kind, QList<SharedTargetPair> fieldTargets, SharedTargetPair relationTarget,
                     bool hasTripleList, QObject *parent)
    : QObject(parent), m_kind(kind), m_fieldTargets(std::move(fieldTargets)),
      m_relationTarget(std::move(relationTarget)),
      m_hasTripleList(kind != TreeGroupKind::NestedTriples || hasTripleList)
{
    // Fields passed without a target get an empty pair of their own, so later code can dereference
    // every target. Kinds other than nested triples always count as having a triple list.
    for (SharedTargetPair &target : m_fieldTargets) {
        if (!target)
            target = std::make_shared<TargetPair>();
    }
}

TreeGroup::Layout TreeGroup::layout() const
{
    switch (m_kind) {
    case TreeGroupKind::MainSubjects:
        // The layout fields are, in order: group path, member tag, member path, the child index of
        // member 1, and the step index that carries the member number ("./systems/system[2]" has
        // it at step 2). For action performances child 0 is not a member.
        return {QStringLiteral("./systems"), QStringLiteral("system"), QStringLiteral("./systems/system"), 0, 2};
    case TreeGroupKind::ActionPerformances:
        return {QStringLiteral("./actionPerformances"), QStringLiteral("actionPerformance"),
                QStringLiteral("./actionPerformances/actionPerformance"), 1, 2};
    case TreeGroupKind::NestedTriples:
        break;
    }
    if (!m_hasTripleList)
        return {QStringLiteral("."), QString(), QString(), 0, -1};
    return {QStringLiteral("."), QStringLiteral("triple"), QStringLiteral("./triple"), 0, 1};
}

int TreeGroup::workingLevel() const
{
    switch (m_kind) {
    case TreeGroupKind::MainSubjects:
        return 4;
    case TreeGroupKind::ActionPerformances:
        return 5;
    case TreeGroupKind::NestedTriples:
        break;
    }
    return m_hasTripleList ? tripleListLevel : nestedFormLevel;
}

QString TreeGroup::xPath_Triple() const
{
    if (m_kind != TreeGroupKind::NestedTriples)
        return layout().memberPath;
    return m_hasTripleList ? QStringLiteral("./triple") : QStringLiteral(".");
}

QString TreeGroup::memberXPath() const
{
    return nestedForm() ? QStringLiteral(".") : layout().memberPath;
}

QList<int> TreeGroup::fieldNumbers() const
{
    // These are the main-window field numbers behind the group's columns; fieldEdited maps a field
    // to its column through this list, so field 7 of an action performance is column 2.
    return m_kind == TreeGroupKind::ActionPerformances ? QList<int>{5, 6, 7, 8} : QList<int>{0, 1, 2};
}

QList<TargetPair> TreeGroup::standardTargets() const
{
    const QList<TargetPair> main = mainWindowStandardTargets();
    switch (m_kind) {
    case TreeGroupKind::MainSubjects:
        // Main subjects take fields 0 to 2; action performances take fields 5 to 8, from main verb
        // to object, and leave out the relation at 9.
        return main.mid(0, 3);
    case TreeGroupKind::ActionPerformances:
        return main.mid(5, 4);
    case TreeGroupKind::NestedTriples:
        break;
    }
    const QString prefix = m_hasTripleList ? QStringLiteral("./triple/") : QStringLiteral("./");
    const int level = workingLevel();
    // Nested-triple fields carry the group's own working level, 3 in list form and 2 in nested
    // form.
    return {{prefix + u"subject/subject", level}, {prefix + u"predicate", level}, {prefix + u"object/object", level}};
}

QStringList TreeGroup::fieldXPaths() const
{
    QStringList xPaths;
    for (const SharedTargetPair &target : m_fieldTargets)
        xPaths.append(target->xPath);
    return xPaths;
}

int TreeGroup::memberNumberOf(const QString &xPath) const
{
    const Layout l = layout();
    const QStringList steps = xPathSteps(xPath);
    // Only a step of the member tag with a numeric position above zero counts:
    // "./systems/system[3]/predicate" gives 3, while "./systems/system/predicate", "system[0]" or
    // a path too short gives 0.
    if (l.memberStep < 0 || steps.size() <= l.memberStep)
        return 0;
    const QString &step = steps.at(l.memberStep);
    if (stepName(step) != l.memberTag || !step.endsWith(u']'))
        return 0;
    const qsizetype bracket = step.indexOf(u'[');
    bool ok = false;
    const int n = step.mid(bracket + 1, step.size() - bracket - 2).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

QString TreeGroup::withMember(const QString &xPath, int member) const
{
    const Layout l = layout();
    QStringList steps = xPathSteps(xPath);
    // A path whose step at the member index is not the member tag comes back unchanged. Otherwise
    // the step's position is set or replaced: "./systems/system/predicate" with 2 gives
    // "./systems/system[2]/predicate".
    if (l.memberStep < 0 || steps.size() <= l.memberStep || stepName(steps.at(l.memberStep)) != l.memberTag)
        return xPath;
    steps[l.memberStep] = l.memberTag + u'[' + QString::number(member) + u']';
    return steps.join(u'/');
}

QStringList TreeGroup::withMember(const QStringList &xPaths, int member) const
{
    QStringList result;
    for (const QString &x : xPaths)
        result.append(withMember(x, member));
    return result;
}

xml::Element TreeGroup::groupElement() const
{
    return xml::findByFieldPath(tree(), layout().groupPath);
}

int TreeGroup::lastMember() const
{
    // appendRow keeps rows in member order, so the last row has the highest member.
    return m_rows.isEmpty() ? 0 : m_rows.last().member;
}

int TreeGroup::positionOf(quint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id == id)
            return i;
    }
    return -1;
}

std::optional<TreeRow> TreeGroup::row(quint64 id) const
{
    const int p = positionOf(id);
    if (p < 0)
        return std::nullopt;
    return m_rows.at(p);
}

TreeRow *TreeGroup::rowById(quint64 id)
{
    const int p = positionOf(id);
    return p < 0 ? nullptr : &m_rows[p];
}

void TreeGroup::setSelectedRows(const QList<quint64> &ids)
{
    // Ids without a row and repeated ids are dropped, so every selected id names a row at the time
    // of the call.
    m_selected.clear();
    for (quint64 id : ids) {
        if (positionOf(id) >= 0 && !m_selected.contains(id))
            m_selected.append(id);
    }
}

// Rows stay in member order, which is the order of the members in the group element.
quint64 TreeGroup::appendRow(const QStringList &values, const QStringList &xPaths, int member)
{
    // Ids come from a counter and are not reused. Values are padded with empty texts to one per
    // field. The row goes before the first row of a higher member, so it lands after any row of
    // the same member.
    TreeRow r{m_nextId++, member, xPaths, values};
    while (r.values.size() < m_fieldTargets.size())
        r.values.append(QString());
    const auto at =
        std::find_if(m_rows.begin(), m_rows.end(), [member](const TreeRow &x) { return x.member > member; });
    m_rows.insert(at, r);
    return r.id;
}

void TreeGroup::renumberRows()
{
    for (TreeRow &r : m_rows)
        r.xPaths = withMember(r.xPaths, r.member);
}

void TreeGroup::setFieldXPaths(const QStringList &xPaths)
{
    const int level = workingLevel();
    // A missing path leaves that target empty, and every field gets the group's working level.
    for (int i = 0; i < m_fieldTargets.size(); ++i)
        *m_fieldTargets[i] = {xPaths.value(i), level};
}

QList<TreeFieldFill> TreeGroup::fillFieldsFromRow(xml::Element root, const TreeRow &r)
{
    // The fields are retargeted first, so texts, termIDs and colours all come from the row's
    // paths. An element that is not found leaves text and termID empty, and the colour falls back
    // to black.
    setFieldXPaths(r.xPaths);
    QList<TreeFieldFill> fills;
    const int level = workingLevel();
    for (const SharedTargetPair &target : std::as_const(m_fieldTargets)) {
        TreeFieldFill fill;
        const xml::Element e = xml::findByFieldPath(root, target->xPath);
        if (!e.isNull()) {
            fill.text = e.text();
            fill.termID = e.attributeIfPresent(QStringLiteral("termID"));
        }
        fill.foreground = fieldForeground(root, target->xPath, level).value_or(model::colors::black);
        fills.append(fill);
    }
    return fills;
}

QList<TreeFieldFill> TreeGroup::clearFields()
{
    return QList<TreeFieldFill>(m_fieldTargets.size(), TreeFieldFill{QString(), model::colors::black, {}, true});
}

QString TreeGroup::currentOperator() const
{
    // An operator source, when set, wins over the tree. Otherwise the last internalLink with text
    // other than empty or "," is used: links "", "and", "," give "and".
    if (m_operatorSource)
        return m_operatorSource();
    xml::Element group = groupElement();
    QString word;
    for (xml::Element c = group.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag("internalLink") && !c.text().isEmpty() && c.text() != u",")
            word = c.text();
    }
    return word;
}

void TreeGroup::updateOperators(const QString &operatorText)
{
    // In nested form there are no members to separate, so nothing is written.
    if (nestedForm())
        return;
    const Layout l = layout();
    model::updateLogicalOperatorGroup(tree(), l.groupPath, l.memberTag, QStringLiteral("internalLink"), operatorText);
}

xml::OwnedElement TreeGroup::emptyMember() const
{
    // Nested-triple members are built fresh with an empty termID. Other kinds copy member 1 out of
    // a new empty provision, so a new member has the shape of a fresh capture.
    if (m_kind == TreeGroupKind::NestedTriples) {
        xml::OwnedElement triple = xml::OwnedElement::create(QStringLiteral("triple"));
        triple.get().setAttribute(QStringLiteral("termID"), QString());
        triple.get().append(model::createEmptySubjectOrObjectXML(QStringLiteral("subject")).getXML());
        triple.get().append(model::TermElement(QString(), QString(), QStringLiteral("predicate")).getXML());
        triple.get().append(model::createEmptySubjectOrObjectXML(QStringLiteral("object")).getXML());
        return triple;
    }
    // A fresh member is the one of a new empty provision.
    const xml::OwnedElement provision = model::createEmptyProvision();
    return xml::findByFieldPath(provision.get(), withMember(layout().memberPath, 1)).copy();
}

// Members and separators keep alternating: the new member gets a separator towards each neighbour it has.
void TreeGroup::insertEmptyMember(int member)
{
    xml::Element group = groupElement();
    if (group.isNull())
        return;
    // Member n sits at child (n-1)*2 + f. With children [m1, link, m2], member 2 goes to index 2
    // and is followed by a link: [m1, link, new, link, m2]. Member 3 falls past the end and gets a
    // link before it only when the group already holds a member.
    const int f = layout().firstIndex;
    const int index = (member - 1) * 2 + f;
    if (index < group.childCount()) {
        group.insert(index, emptyMember());
        group.insert(index + 1, emptyLink());
        return;
    }
    if (group.childCount() > f)
        group.append(emptyLink());
    group.append(emptyMember());
}

// Nested-triple form to triple-list form: the triple the root held becomes ./triple[1], taking the root's
// termID; the fields and the row follow it.
void TreeGroup::copyTripleToSubtripleGroup(xml::Element root)
{
    xml::OwnedElement triple = xml::OwnedElement::create(QStringLiteral("triple"));
    triple.get().setAttribute(QStringLiteral("termID"), root.attribute(QStringLiteral("termID")));
    moveChildren(root, triple.get());
    // A termID is blanked on the root only where one was present; none is added.
    if (root.hasAttribute(QStringLiteral("termID")))
        root.setAttribute(QStringLiteral("termID"), QString());
    root.append(std::move(triple));

    m_hasTripleList = true;
    // The relation target moves to "./internalLink", and every field and row path goes to level 3.
    // Every row becomes member 1, because the list holds a single triple.
    if (m_relationTarget)
        *m_relationTarget = {QStringLiteral("./internalLink"), tripleListLevel};
    for (SharedTargetPair &target : m_fieldTargets)
        *target = {toListForm(target->xPath), tripleListLevel};
    for (TreeRow &r : m_rows) {
        for (QString &x : r.xPaths)
            x = toListForm(x);
        r.member = 1;
    }
}

// Triple-list form back to nested-triple form while one row remains: that row's triple is dissolved into the
// root, which takes its termID.
void TreeGroup::dissolveIntoNestedForm(xml::Element root)
{
    // Reads the first row, so at least one row must exist; removeItem calls this once exactly one
    // row is left.
    TreeRow &remaining = m_rows.first();
    const xml::Element t = xml::findByFieldPath(root, withMember(layout().memberPath, remaining.member));
    // When that row's triple is not found nothing changes, and the group stays in list form.
    if (t.isNull())
        return;
    xml::OwnedElement kept = root.take(t);
    // The kept triple is taken out first; every other child, separators and other triples alike,
    // is removed before its children move up into the root.
    while (root.childCount() > 0)
        root.remove(root.child(0));
    root.setAttribute(QStringLiteral("termID"), kept.get().attribute(QStringLiteral("termID")));
    moveChildren(kept.get(), root);

    m_hasTripleList = false;
    if (m_relationTarget)
        *m_relationTarget = {};
    for (QString &x : remaining.xPaths)
        x = toNestedForm(x);
    remaining.member = 1;
    setFieldXPaths(remaining.xPaths);
}

void TreeGroup::resetToEmptyNestedTriple(xml::Element root)
{
    // Every child and attribute goes, termID included, and an empty subject, predicate and object
    // take their place. The fields go back to the standard targets of the current form.
    while (root.childCount() > 0)
        root.remove(root.child(0));
    for (const auto &attribute : root.attributes())
        root.removeAttribute(attribute.first);
    root.append(model::createEmptySubjectOrObjectXML(QStringLiteral("subject")).getXML());
    root.append(model::TermElement(QString(), QString(), QStringLiteral("predicate")).getXML());
    root.append(model::createEmptySubjectOrObjectXML(QStringLiteral("object")).getXML());
    const QList<TargetPair> standard = standardTargets();
    for (int i = 0; i < m_fieldTargets.size(); ++i)
        *m_fieldTargets[i] = standard.value(i);
}

void TreeGroup::fillRows(xml::Element structure, int memberCount)
{
    const QList<TargetPair> standard = standardTargets();
    // Builds member k's paths from the standard targets. Subject and object paths go through
    // createNestedXPath_triple and keep their own path when it gives nothing. A member whose texts
    // are all blank, or that already has a row, adds none. In nested form every k counts as member
    // 1, so at most one row comes from this.
    for (int k = 1; k <= memberCount; ++k) {
        QStringList xPaths;
        QStringList values;
        for (const TargetPair &target : standard) {
            QString x = withMember(target.xPath, k);
            const QString last = lastStepName(x);
            if (last == u"subject" || last == u"object")
                x = createNestedXPath_triple(x, structure).value_or(x);
            const xml::Element e = xml::findByFieldPath(structure, x);
            xPaths.append(x);
            values.append(e.isNull() ? QString() : e.text());
        }
        const int member = nestedForm() ? 1 : k;
        if (!allBlank(values) &&
            std::none_of(m_rows.cbegin(), m_rows.cend(), [member](const TreeRow &r) { return r.member == member; }))
            appendRow(values, xPaths, member);
    }
    emit rowsChanged();
}

void TreeGroup::selectFirstRow()
{
    m_selected.clear();
    m_current.reset();
    if (!m_rows.isEmpty()) {
        m_selected = {m_rows.first().id};
        m_current = m_rows.first().id;
    }
    emit selectionChanged();
}

bool TreeGroup::selectMemberRow(int member)
{
    // Returns false, with no signal, when no row has the member.
    for (const TreeRow &r : std::as_const(m_rows)) {
        if (r.member == member) {
            m_selected = {r.id};
            m_current = r.id;
            emit selectionChanged();
            return true;
        }
    }
    return false;
}

bool TreeGroup::showMemberWithoutRow(int member)
{
    // Works only in list form and for members from 1 up; a member that has a row is simply
    // selected.
    if (member < 1 || nestedForm())
        return false;
    if (selectMemberRow(member))
        return true;
    QStringList xPaths;
    for (const TargetPair &target : standardTargets())
        xPaths.append(withMember(target.xPath, member));
    const xml::Element root = tree();
    // A member with no element in the tree is refused before anything changes.
    if (xml::findByFieldPath(root, withMember(layout().memberPath, member)).isNull())
        return false;
    // As "clear triple" left it: the member has no text in the fields' elements, or the load had made it a row.
    m_selected.clear();
    m_current.reset();
    setFieldXPaths(xPaths);
    const QList<TreeFieldFill> fills = clearFields();
    emit fieldTargetsChanged();
    emit selectionChanged();
    emit fieldsFilled(fills);
    return true;
}

bool TreeGroup::showTripleWithoutRow()
{
    if (!nestedForm())
        return false;
    const xml::Element root = tree();
    QStringList xPaths;
    for (const TargetPair &target : standardTargets()) {
        const QString last = lastStepName(target.xPath);
        // The paths are derived from the tree as in fillRows, so the subject and object fields
        // reach a deeper nested slot when there is one.
        xPaths.append(last == u"subject" || last == u"object"
                          ? createNestedXPath_triple(target.xPath, root).value_or(target.xPath)
                          : target.xPath);
    }
    // All rows are dropped, and the fields are filled from a temporary row (id 0, member 1) that
    // is not stored.
    m_rows.clear();
    m_selected.clear();
    m_current.reset();
    const QList<TreeFieldFill> fills = fillFieldsFromRow(root, TreeRow{0, 1, xPaths, {}});
    emit rowsChanged();
    emit fieldTargetsChanged();
    emit selectionChanged();
    emit fieldsFilled(fills);
    return true;
}

void TreeGroup::setTripleListForm(bool hasTripleList)
{
    // Only a nested-triple group changes form here. Only the flag and the relation target follow;
    // the tree and the field targets are not touched.
    if (m_kind != TreeGroupKind::NestedTriples || m_hasTripleList == hasTripleList)
        return;
    m_hasTripleList = hasTripleList;
    if (m_relationTarget)
        *m_relationTarget =
            hasTripleList ? TargetPair{QStringLiteral("./internalLink"), tripleListLevel} : TargetPair{};
}

void TreeGroup::clearRows()
{
    m_rows.clear();
    m_selected.clear();
    m_current.reset();
    emit rowsChanged();
    emit selectionChanged();
}

std::optional<quint64> TreeGroup::addItem(const QStringList &textTriple, const QStringList &xPathTriple,
                                          bool checkXPath)
{
    if (allBlank(textTriple))
        return std::nullopt;
    const auto rowOfMember = [this](int member) -> std::optional<quint64> {
        for (const TreeRow &r : std::as_const(m_rows)) {
            if (r.member == member)
                return r.id;
        }
        return std::nullopt;
    };

    // Without checkXPath the row only records a member that already exists: the tree is not
    // changed, the selection stays, and only rowsChanged is sent.
    if (!checkXPath) {
        const int member = nestedForm() ? 1 : qMax(memberNumberOf(xPathTriple.value(0)), 1);
        if (rowOfMember(member)) // one row per member, or the two would drift apart on the next removal
            return std::nullopt;
        const quint64 id = appendRow(textTriple, withMember(xPathTriple, member), member);
        emit rowsChanged();
        return id;
    }

    // The operator is read before the tree changes so that updateOperators can write it back to
    // the separators afterwards.
    const QString operatorText = currentOperator();
    const bool copy = !m_selected.isEmpty();
    int source = 0;
    int n = 0;
    if (copy) {
        // With a selection, a member is duplicated as the new last member. The source is the
        // member named in the first path, or the selected row's member when that path carries no
        // number.
        source = nestedForm() ? 1 : memberNumberOf(xPathTriple.value(0));
        if (source == 0)
            source = row(m_selected.first())->member;
        n = lastMember() + 1;
    } else {
        // Without a selection, the fields' member gets a row; if it already has one, that row is
        // selected and nothing is added.
        n = nestedForm() ? 1 : qMax(memberNumberOf(xPathTriple.value(0)), 1);
        if (const std::optional<quint64> existing = rowOfMember(n)) {
            m_selected = {*existing};
            emit selectionChanged();
            return std::nullopt;
        }
    }

    QStringList xPaths = xPathTriple;
    // Only a copy in nested form can need n above 1: the root triple becomes ./triple[1] and the
    // copy ./triple[2].
    const bool switchForm = nestedForm() && n > 1;
    if (switchForm) {
        // The new row is built for member n of the list the window has from now on.
        copyTripleToSubtripleGroup(tree());
        for (QString &x : xPaths)
            x = toListForm(x);
    }
    xPaths = withMember(xPaths, n);

    if (copy) {
        const Layout l = layout();
        const xml::Element original =
            nestedForm() ? tree() : xml::findByFieldPath(tree(), withMember(l.memberPath, source));
        xml::Element group = groupElement();
        if (original.isNull() || group.isNull())
            return std::nullopt;
        xml::OwnedElement duplicate = original.copy();
        if (m_kind == TreeGroupKind::NestedTriples) {
            // In a nested-triple group every termID in the copy is blanked; other kinds keep
            // theirs.
            for (xml::Element e : duplicate.get().iter()) {
                if (e.hasAttribute(QStringLiteral("termID")))
                    e.setAttribute(QStringLiteral("termID"), QString());
            }
        }
        // Example: a nested-triple window with one row holds [triple1] after the switch; n = 2
        // gives index 2, past the end, so a link and then the copy are appended: [triple1, link,
        // triple2]. A blank member at the index is replaced instead.
        const int index = (n - 1) * 2 + l.firstIndex;
        const xml::Element atIndex = group.child(index);
        if (!atIndex.isNull() && atIndex.tag() == l.memberTag && atIndex.isBlank()) {
            group.replace(atIndex, std::move(duplicate));
        } else if (!atIndex.isNull()) {
            // A member with text but without a row stays; the copy goes before it.
            group.insert(index, emptyLink());
            group.insert(index, std::move(duplicate));
        } else {
            if (group.childCount() > l.firstIndex)
                group.append(emptyLink());
            group.append(std::move(duplicate));
        }
    }

    const quint64 id = appendRow(textTriple, xPaths, n);
    m_selected = {id};
    updateOperators(operatorText);
    emit rowsChanged();
    if (switchForm)
        emit fieldTargetsChanged();
    emit selectionChanged();
    emit structureChanged();
    return id;
}

std::optional<QList<TreeFieldFill>> TreeGroup::selectItem(const QStringList &entryTexts)
{
    if (m_selected.isEmpty())
        return std::nullopt;
    const quint64 selected = m_selected.first();
    bool recorded = false;
    // When the selection moves to another row, the row being left first takes the fields' texts
    // and their current paths.
    if (m_current && *m_current != selected) {
        if (TreeRow *current = rowById(*m_current)) {
            // The row takes what its fields hold now; a sub-window may have moved a target deeper.
            current->values = entryTexts;
            while (current->values.size() < m_fieldTargets.size())
                current->values.append(QString());
            current->xPaths = withMember(fieldXPaths(), current->member);
            emit rowValuesChanged(current->id);
        }
    } else if (!m_current && !nestedForm()) {
        // With no current row in list form, the fields may show a numbered member that has no row,
        // as after clearTriple. A first path without the unnumbered member step, such as
        // "./systems/system[2]/subject", marks that case. Non-blank texts then become a row for
        // that member, unless a row already has the same first path or member.
        const QString first = m_fieldTargets.first()->xPath;
        const bool memberNumbered = !first.contains(layout().memberPath + u'/');
        const bool known = std::any_of(m_rows.cbegin(), m_rows.cend(), [&first](const TreeRow &r) {
            return !r.xPaths.isEmpty() && r.xPaths.first() == first;
        });
        if (memberNumbered && !allBlank(entryTexts) && !known) {
            const int member = qMax(memberNumberOf(first), 1);
            if (std::none_of(m_rows.cbegin(), m_rows.cend(),
                             [member](const TreeRow &r) { return r.member == member; })) {
                appendRow(entryTexts, withMember(fieldXPaths(), member), member);
                recorded = true;
            }
        }
    }
    m_current = selected;
    // The selected row is filled even when it was already current, so the fields are refreshed
    // from the tree.
    const QList<TreeFieldFill> fills = fillFieldsFromRow(tree(), *rowById(selected));
    if (recorded)
        emit rowsChanged();
    emit fieldsFilled(fills);
    return fills;
}

TreeGroup::ClearOutcome TreeGroup::prepareNewMember()
{
    const QString operatorText = currentOperator();
    ClearOutcome outcome;
    // A nested-triple window with one row turns into list form first, so the new member becomes
    // ./triple[2].
    if (nestedForm() && m_rows.size() == 1) {
        copyTripleToSubtripleGroup(tree());
        outcome.switched = true;
    }
    m_selected.clear();
    m_current.reset();
    const QList<TargetPair> standard = standardTargets();
    if (nestedForm()) {
        // Still in nested form, the fields go back to the standard targets and the tree is not
        // touched.
        for (int i = 0; i < m_fieldTargets.size(); ++i)
            *m_fieldTargets[i] = standard.value(i);
    } else {
        // Behind the last row's member, not behind as many members as there are rows: a blank member may
        // stand before a filled one.
        const int e = lastMember();
        // For example, rows of members 1 and 3 make the new member 4.
        for (int i = 0; i < m_fieldTargets.size(); ++i)
            *m_fieldTargets[i] = {withMember(standard.value(i).xPath, e + 1), workingLevel()};
        insertEmptyMember(e + 1);
        outcome.inserted = true;
        updateOperators(operatorText);
    }
    outcome.fills = clearFields();
    return outcome;
}

QList<TreeFieldFill> TreeGroup::clearTriple()
{
    const ClearOutcome outcome = prepareNewMember();
    if (outcome.switched)
        emit rowsChanged();
    emit fieldTargetsChanged();
    emit selectionChanged();
    emit fieldsFilled(outcome.fills);
    if (outcome.inserted || outcome.switched)
        emit structureChanged();
    return outcome.fills;
}

void TreeGroup::removeItem()
{
    if (m_selected.isEmpty())
        return;
    const QString operatorText = currentOperator();
    // p, the position of the first selected row, decides which row is selected afterwards.
    const int p = positionOf(m_selected.first());
    const Layout l = layout();
    const QList<quint64> doomed = m_selected;
    for (quint64 id : doomed) {
        const int position = positionOf(id);
        if (position < 0)
            continue;
        if (nestedForm()) {
            // In nested form the root is the only triple, so removing its row resets the root to
            // an empty triple.
            resetToEmptyNestedTriple(tree());
            m_rows.removeAt(position);
            continue;
        }
        const int n = m_rows.at(position).member;
        const int index = (n - 1) * 2 + l.firstIndex;
        xml::Element group = groupElement();
        // The member goes together with one separator: the one before it, or for the first member
        // the one after it, which has moved into its index. [m1, link, m2, link, m3] losing m2
        // also loses child 1, giving [m1, link, m3]; losing m1 takes the link that is now at 0.
        if (!group.isNull() && !group.child(index).isNull()) {
            group.remove(group.child(index));
            if (index > l.firstIndex) {
                if (!group.child(index - 1).isNull())
                    group.remove(group.child(index - 1));
            } else if (!group.child(index).isNull()) {
                group.remove(group.child(index));
            }
        }
        m_rows.removeAt(position);
        // Higher members move down by one so that the rows keep matching their elements, and their
        // paths are rewritten to match.
        for (TreeRow &r : m_rows) {
            if (r.member > n)
                --r.member;
        }
        renumberRows();
        // With one row left in a nested-triple list, its triple is dissolved back into the root.
        if (m_kind == TreeGroupKind::NestedTriples && m_rows.size() == 1)
            dissolveIntoNestedForm(tree());
    }
    m_selected.clear();
    updateOperators(operatorText);

    // The fields are prepared for a new member (in a nested-triple window with one row left this is the
    // switch back to the list form with an empty second triple); the signals follow once all is done.
    const ClearOutcome outcome = prepareNewMember();
    if (!m_rows.isEmpty()) {
        // The row before the first removed one is selected, or the first row when the removed one
        // was at the top.
        const int at = std::clamp(p == 0 ? 0 : p - 1, 0, int(m_rows.size()) - 1);
        m_selected = {m_rows.at(at).id};
    }
    emit rowsChanged();
    emit fieldTargetsChanged();
    emit fieldsFilled(outcome.fills);
    emit selectionChanged();
    emit structureChanged();
}

bool TreeGroup::moveOne(quint64 id, int increment)
{
    const int q = positionOf(id);
    const int target = q + increment;
    // Fails outside the rows, for a zero step and in nested form. Rows move by position, while the
    // tree moves by the target row's member m2, which may lie several members away when blank
    // members sit between them.
    if (q < 0 || target < 0 || target >= m_rows.size() || increment == 0 || nestedForm())
        return false;
    const Layout l = layout();
    xml::Element group = groupElement();
    const int m = m_rows.at(q).member;
    const int m2 = m_rows.at(target).member;
    const int cutIndex = (m - 1) * 2 + l.firstIndex;
    if (group.isNull() || group.child(cutIndex).isNull())
        return false;

    // The member is cut together with the separator after it, or the one before it when it was
    // last.
    xml::OwnedElement member = group.take(cutIndex);
    if (!group.child(cutIndex).isNull())
        group.remove(group.child(cutIndex));
    else if (cutIndex > l.firstIndex && !group.child(cutIndex - 1).isNull())
        group.remove(group.child(cutIndex - 1));

    // pasteIndex is taken in the shortened group. Moving m2 down in [m1, L, m2, L, m3] leaves [m1,
    // L, m3]; index 4 is past the end, so the member and then a link in front of it go in at 3,
    // giving [m1, L, m3, L, m2]. Otherwise the member goes in at the index, followed by a link.
    const int pasteIndex = (m2 - 1) * 2 + l.firstIndex;
    if (group.child(pasteIndex).isNull()) {
        const int at = qMin(pasteIndex - 1, group.childCount());
        group.insert(at, std::move(member));
        group.insert(at, emptyLink());
    } else {
        group.insert(pasteIndex, emptyLink());
        group.insert(pasteIndex, std::move(member));
    }

    // The members between the old and the new place (the neighbour's and blank ones) shift by one.
    for (TreeRow &r : m_rows) {
        // For example, moving member 2 down to member 4 turns members 3 and 4 into 2 and 3.
        if (increment > 0 && r.member > m && r.member <= m2)
            --r.member;
        else if (increment < 0 && r.member >= m2 && r.member < m)
            ++r.member;
    }
    // The moved row takes member m2 and the target position, and every row's paths are renumbered
    // from its member.
    m_rows[q].member = m2;
    m_rows.move(q, target);
    renumberRows();
    return true;
}

void TreeGroup::moveItem(int increment)
{
    if (m_selected.isEmpty())
        return;
    const QString operatorText = currentOperator();
    // Several selected rows move as a block: the one nearest the end it moves to goes first, and at that end
    // none of them moves, so the block keeps its shape.
    QList<quint64> order = m_selected;
    std::sort(order.begin(), order.end(), [this, increment](quint64 a, quint64 b) {
        return increment > 0 ? positionOf(a) > positionOf(b) : positionOf(a) < positionOf(b);
    });
    bool moved = false;
    for (quint64 id : std::as_const(order)) {
        if (!moveOne(id, increment))
            break;
        moved = true;
    }
    if (!moved)
        return;
    // The fields follow the member they showed.
    setFieldXPaths(rowById(m_selected.first())->xPaths);
    updateOperators(operatorText);
    emit rowsChanged();
    emit fieldTargetsChanged();
    emit structureChanged();
}

void TreeGroup::fieldEdited(int field, const QString &value)
{
    // No selection, or a field that is not one of the group's columns, leaves the rows as they
    // are. Only the stored value changes, not the tree.
    const int column = int(fieldNumbers().indexOf(field));
    if (m_selected.isEmpty() || column < 0)
        return;
    TreeRow *r = rowById(m_selected.first());
    if (!r || column >= r->values.size())
        return;
    r->values[column] = value;
    emit rowValuesChanged(r->id);
}

} // namespace vorlex::capture
