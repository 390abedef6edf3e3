/*
 * Drives a capture::TreeGroup against a real XML document the way the capture window would, so
 * tests can play scripted user actions and check that the group's rows mirror the tree. The
 * constructor builds either a nested-triple document or an empty provision and picks the group's
 * target pairs. It also wires the group's signals: selectionChanged only raises a pending flag,
 * and fieldsFilled copies texts into the entry list. run hands each scripted action to step, then
 * settle replays the deferred selectItem calls, and rowsDisagreeWithTree compares every row with
 * the tree. signature, rowsText and targetsText render tree and group state as strings for
 * comparison.
 */
#include "tree_group_script.h"

#include "model/builders.h"
#include "xml/field_path.h"

namespace vorlex::test {

using capture::SharedTargetPair;
using capture::TargetPair;
using capture::TreeGroupKind;

TreeGroupWindow::TreeGroupWindow(TreeGroupKind kind, const QString &rootTag)
    : m_relation(std::make_shared<TargetPair>())
{
    // The pairs collected here are each wrapped in their own shared pointer below, so the group
    // and m_targets point at the same pair objects.
    QList<TargetPair> standard;
    if (kind == TreeGroupKind::NestedTriples) {
        xml::OwnedElement root = xml::OwnedElement::create(rootTag);
        root.get().append(model::createEmptySubjectOrObjectXML(QStringLiteral("subject")).getXML());
        root.get().append(model::TermElement(QString(), QString(), QStringLiteral("predicate")).getXML());
        root.get().append(model::createEmptySubjectOrObjectXML(QStringLiteral("object")).getXML());
        m_document = xml::Document::fromElement(std::move(root));
        // The three fields' paths, relative to the root whose tag is rootTag.
        standard = {{QStringLiteral("./subject/subject"), 2},
                    {QStringLiteral("./predicate"), 2},
                    {QStringLiteral("./object/object"), 2}};
    } else {
        m_document = xml::Document::fromElement(model::createEmptyProvision());
        const QList<TargetPair> main = capture::mainWindowStandardTargets();
        // MainSubjects takes the first three main-window targets; any other kind takes four
        // starting at index 5, that is entries 5, 6, 7 and 8.
        standard = kind == TreeGroupKind::MainSubjects ? main.mid(0, 3) : main.mid(5, 4);
    }
    for (const TargetPair &pair : standard)
        m_targets.append(std::make_shared<TargetPair>(pair));
    // One empty text per target, so fieldsFilled and the "type" action can index entries by field
    // position.
    m_entries = QStringList(m_targets.size(), QString());
    m_group = std::make_unique<capture::TreeGroup>(kind, m_targets, m_relation, false);
    // The group asks for the root at call time through this lambda; m_group is declared after
    // m_document, so it is destroyed before the document it reads.
    m_group->setTreeSource([this] { return m_document.root(); });
    // No selectItem here: the flag defers it to settle, as the window's event queue would run it
    // after the change.
    QObject::connect(m_group.get(), &capture::TreeGroup::selectionChanged, [this] { m_selectionPending = true; });
    QObject::connect(m_group.get(), &capture::TreeGroup::fieldsFilled,
                     [this](const QList<capture::TreeFieldFill> &fills) {
                         // Only the overlapping positions are copied; surplus fills are dropped
                         // and entries beyond the fills keep their earlier text.
                         for (int i = 0; i < fills.size() && i < m_entries.size(); ++i)
                             m_entries[i] = fills.at(i).text;
                     });
}

void TreeGroupWindow::settle()
{
    // selectItem can emit selectionChanged again, so the loop runs until a pass raises no new
    // change; the flag is cleared before the call so a change made during it is still seen.
    while (m_selectionPending) {
        m_selectionPending = false;
        m_group->selectItem(m_entries);
    }
}

QString TreeGroupWindow::run(const QString &script)
{
    // Empty pieces between semicolons are skipped; the first failing action ends the run, its
    // trimmed text prefixed to the message, e.g. "type 0 x: the field has no element".
    for (const QString &action : script.split(u';', Qt::SkipEmptyParts)) {
        const QString error = step(action.trimmed());
        if (!error.isEmpty())
            return action.trimmed() + u": " + error;
        // Deferred selections are settled before the tree check, so the check sees the rows as the
        // window would after the event queue runs.
        settle();
        const QString drift = rowsDisagreeWithTree();
        if (!drift.isEmpty())
            return action.trimmed() + u": " + drift;
    }
    return {};
}

QString TreeGroupWindow::step(const QString &action)
{
    // An action of only spaces trims to an empty string, which splits into one empty word and
    // falls through to "unknown action".
    const QStringList words = action.split(u' ');
    const QString &verb = words.first();
    // Everything after the second word, rejoined with single spaces: "type 1 red cable" gives
    // field "1" and text "red cable".
    const QString rest = words.mid(2).join(u' ');
    if (verb == u"set") {
        // Writes the tree only; the group is not notified here.
        xml::Element e = xml::findByFieldPath(root(), words.value(1));
        if (e.isNull())
            return QStringLiteral("no element");
        e.setText(rest);
    } else if (verb == u"load") {
        // What the window's loading does: rows for every member of the group, the first one selected.
        const QString member = m_group->memberXPath();
        int count = 1;
        // A member path of "." means the root itself is the one member; otherwise a path like
        // ./a/b splits into the group path ./a and the member tag b, whose children are counted.
        if (member != u".") {
            const qsizetype slash = member.lastIndexOf(u'/');
            const xml::Element group = xml::findByFieldPath(root(), member.left(slash));
            count = int(group.children(member.mid(slash + 1)).size());
        }
        // Cleared first so fillRows starts from no rows, then the first row is selected as the
        // window's loading does.
        m_group->clearRows();
        m_group->fillRows(root(), count);
        m_group->selectFirstRow();
    } else if (verb == u"type") {
        const int field = words.value(1).toInt();
        // The field's XPath is read from the shared target pair at the time of the action.
        xml::Element e = xml::findByFieldPath(root(), m_targets.at(field)->xPath);
        if (e.isNull())
            return QStringLiteral("the field has no element");
        e.setText(rest);
        m_entries[field] = rest;
        // The group is told with its own field number for this position, which fieldNumbers maps
        // from the 0-based script index.
        m_group->fieldEdited(m_group->fieldNumbers().at(field), rest);
    } else if (verb == u"add") {
        m_group->addItem(m_entries, m_group->fieldXPaths(), true);
    } else if (verb == u"select") {
        QList<quint64> ids;
        // Positions are comma-separated, e.g. "select 0,2" picks the first and third rows by their
        // ids.
        for (const QString &p : words.value(1).split(u',')) {
            const int position = p.toInt();
            if (position >= m_group->rowCount())
                return QStringLiteral("no such row");
            ids.append(m_group->rows().at(position).id);
        }
        m_group->setSelectedRows(ids);
        // Raised by hand so settle runs selectItem afterwards, as a user's selection in the view
        // would.
        m_selectionPending = true;
    } else if (verb == u"deselect") {
        m_group->setSelectedRows({});
    } else if (verb == u"clear") {
        m_group->clearTriple();
    } else if (verb == u"remove") {
        m_group->removeItem();
    } else if (verb == u"up" || verb == u"down") {
        // "up" moves by -1, "down" by +1.
        m_group->moveItem(verb == u"up" ? -1 : 1);
    } else {
        return QStringLiteral("unknown action");
    }
    return {};
}

namespace {

QString keyOf(xml::Element member)
{
    // Action performances are keyed by their main verb, every other member by its predicate; a
    // missing key element gives "[]".
    const xml::Element key = member.hasTag("actionPerformance") ? member.firstChild(QStringLiteral("mainverb"))
                                                                : member.firstChild(QStringLiteral("predicate"));
    return u'[' + (key.isNull() ? QString() : key.text()) + u']';
}

} // namespace

QString TreeGroupWindow::signature() const
{
    xml::Element group = root();
    // In a provision the group element is systems for MainSubjects and actionPerformances for
    // every other kind; in nested-triple form the root itself is walked.
    if (root().hasTag("provision"))
        group = m_group->kind() == TreeGroupKind::MainSubjects
                    ? root().firstChild(QStringLiteral("systems"))
                    : root().firstChild(QStringLiteral("actionPerformances"));
    QStringList parts;
    // Children in document order; tags not named here are listed as they are, so a nested-triple
    // root gives e.g. "subject predicate(has) object".
    for (xml::Element c = group.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag("internalLink"))
            parts.append(u'/' + c.text());
        else if (c.hasTag("modalverb"))
            parts.append(QStringLiteral("mv"));
        else if (c.hasTag("system") || c.hasTag("actionPerformance") || c.hasTag("triple"))
            parts.append(keyOf(c));
        else if (c.hasTag("predicate"))
            parts.append(u"predicate(" + c.text() + u')');
        else
            parts.append(c.tag());
    }
    return parts.join(u' ');
}

QString TreeGroupWindow::rowsText() const
{
    QStringList parts;
    // A row of member 2 with values a and b gives "2:a,b".
    for (const capture::TreeRow &r : m_group->rows())
        parts.append(QString::number(r.member) + u':' + r.values.join(u','));
    return parts.join(u' ');
}

QString TreeGroupWindow::targetsText() const
{
    return m_group->fieldXPaths().join(u' ');
}

QString TreeGroupWindow::rowsDisagreeWithTree() const
{
    for (const capture::TreeRow &r : m_group->rows()) {
        for (int i = 0; i < r.xPaths.size(); ++i) {
            const xml::Element e = xml::findByFieldPath(root(), r.xPaths.at(i));
            // A missing element counts as empty text.
            const QString text = e.isNull() ? QString() : e.text();
            // values.value(i) is empty past the end of values, so a row with fewer values than
            // paths agrees only where the tree is empty too.
            if (text != r.values.value(i))
                return u"row of member " + QString::number(r.member) + u" shows \"" + r.values.value(i) + u"\" but " +
                       r.xPaths.at(i) + u" holds \"" + text + u'"';
        }
    }
    return {};
}

} // namespace vorlex::test
