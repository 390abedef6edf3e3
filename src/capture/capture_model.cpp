/*
 * Keeps a capture window's fields in step with an XML working tree, either its own or one reached
 * through CaptureSources callbacks. Each field's FieldVariable runs updateEntryField on change,
 * which writes the text at the row's target path, updates link backgrounds, tells attached tree
 * groups, regroups logical operators and re-renders the result views. loadDataIntoNewWindow fills
 * another model's fields from a structure, letting tree groups take over runs of fields, and
 * clearData empties fields, rows and paths; both silence the handlers while fields are set in
 * bulk.
 */
#include "capture/capture_model.h"

#include "capture/classification.h"
#include "capture/field_rules.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "model/pruning.h"
#include "xml/field_path.h"

#include <algorithm>

namespace vorlex::capture {

namespace {

const QString termIdAttribute = QStringLiteral("termID");

// Makes target a copy of source in place (tag, attributes, text, children), for a working tree that belongs to
// someone else and so cannot be replaced.
void replaceContent(xml::Element target, xml::Element source)
{
    // Children go one by one from the front until none are left; the element itself stays, so
    // holders of it, such as the session, still see the new content.
    while (target.childCount() > 0)
        target.remove(target.child(0));
    for (const auto &attribute : target.attributes())
        target.removeAttribute(attribute.first);
    target.setTag(source.tag());
    for (const auto &[name, value] : source.attributes())
        target.setAttribute(name, value);
    target.setText(source.text());
    for (const xml::Element &child : source.children())
        target.appendCopy(child);
}

// The text a load writes into a field from the element at its target, nullopt for none. For a link, the
// operator word of the group: the last matching link whose text is neither empty nor ",".
std::optional<QString> loadedText(xml::Element structure, const QString &xPath)
{
    const xml::Element element = xml::findByFieldPath(structure, xPath);
    if (element.isNull())
        return std::nullopt;
    if (element.hasTag("internalLink")) {
        // All elements matching the path are read from the end, not just the one found; links
        // holding only a comma or nothing count as none, so a group whose links are all commas
        // loads no text.
        const std::vector<xml::Element> links = xml::xpathElements(structure, xPath);
        for (auto it = links.rbegin(); it != links.rend(); ++it) {
            const QString text = it->text();
            if (!text.isEmpty() && text != u",")
                return text;
        }
        return std::nullopt;
    }
    // Empty text also gives nullopt, so the load leaves the field as it was rather than writing an
    // empty string.
    const QString text = element.text();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

// Each callback captures session or workspace by reference and reads it when called, so later
// changes are seen but both must outlive every use of the returned sources.
CaptureSources sessionSources(const collection::Session &session, const collection::Workspace &workspace)
{
    CaptureSources sources;
    sources.workingTree = [&session] { return session.xmlStructure(); };
    sources.metadata = [&session] { return session.metadataElement(); };
    sources.windowXPath = [&session] { return session.windowXPath(); };
    sources.provisionGUID = [&session] { return session.provisionGUID(); };
    sources.language = [&workspace] { return workspace.language(); };
    sources.termDatabase = [&workspace] { return workspace.termDatabase(); };
    return sources;
}

CaptureModel::CaptureModel(WindowKind kind, const QString &windowName, const QString &tagName, QObject *parent)
    : QObject(parent), m_kind(kind), m_tagName(tagName)
{
    const WindowSpec spec = windowSpec(kind, tagName);
    m_subjectPositionInElement = spec.subjectPositionInElement;
    m_standardTargets = spec.standardTargets;
    m_operatorGroups = spec.operatorGroups;
    m_ownTree = xml::Document::fromElement(createEmptyWorkingTree(kind, tagName));

    // The standard pairs are shared objects: each row holds the one of its standard index.
    std::vector<SharedTarget> shared;
    for (const TargetPair &pair : m_standardTargets)
        shared.push_back(makeSharedTarget(pair));

    const auto count = spec.fields.size();
    m_rows.reserve(count);
    m_variables.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const FieldSpec &field = spec.fields[i];
        auto variable = std::make_unique<FieldVariable>(fieldVariableName(windowName, int(i)));
        // The handler captures this; the variables live in m_variables and die with the model, so
        // pointers from variables() must not be kept beyond it.
        variable->setHandler([this](const FieldVariable &v) { updateEntryField(v); });
        FieldRow row;
        row.field = int(i);
        row.kind = field.kind;
        row.standardIndex = field.standardIndex;
        row.variable = variable.get();
        // shared.at throws when a field names a standard index beyond the window's standard
        // targets; every row with the same index gets the same object.
        row.target = shared.at(std::size_t(field.standardIndex));
        if (spec.wiresButtons) {
            row.firstButton = wiredOperation(row.buttons(), row.target->xPath, FieldButton::First);
            row.secondButton = wiredOperation(row.buttons(), row.target->xPath, FieldButton::Second);
        }
        m_rows.push_back(row);
        m_variables.push_back(std::move(variable));
    }
    m_foreground.assign(count, model::colors::black);
    m_background.assign(count, model::colors::white);
    m_views = renderCaptureResultViews(workingTree(), metadata());
}

CaptureModel::~CaptureModel() = default;

void CaptureModel::setTripleForm(WindowKind form)
{
    const auto isTripleKind = [](WindowKind k) { return k == WindowKind::NestedTriple || k == WindowKind::TripleList; };
    // Only a switch between the two triple kinds is accepted; any other kind on either side leaves
    // the model unchanged.
    if (!isTripleKind(m_kind) || !isTripleKind(form))
        return;
    m_kind = form;
    // Only the standard table changes; the rows keep their shared pair objects and current paths
    // until clearData copies the new standard paths into them.
    m_standardTargets = windowSpec(form, m_tagName).standardTargets;
}

// ---- Working tree and sources -------------------------------------------------------------------------------

void CaptureModel::setSources(CaptureSources sources)
{
    m_sources = std::move(sources);
}

xml::Element CaptureModel::workingTree() const
{
    return m_sources.workingTree ? m_sources.workingTree() : m_ownTree.root();
}

void CaptureModel::setOwnWorkingTree(xml::Document tree)
{
    m_ownTree = std::move(tree);
}

xml::Element CaptureModel::metadata() const
{
    return m_sources.metadata ? m_sources.metadata() : xml::Element();
}

model::Language CaptureModel::language() const
{
    return m_sources.language ? m_sources.language() : model::Language::English;
}

QString CaptureModel::windowXPath() const
{
    return m_sources.windowXPath ? m_sources.windowXPath() : m_windowXPath;
}

QString CaptureModel::setWindowXPathFromOpener(const CaptureModel &opener, const QString &workXPath)
{
    m_windowXPath = childWindowXPath(opener.windowXPath(), workXPath);
    return m_windowXPath;
}

QString CaptureModel::provisionGUID() const
{
    return m_sources.provisionGUID ? m_sources.provisionGUID() : m_provisionGuid;
}

// ---- Field table --------------------------------------------------------------------------------------------

std::vector<FieldVariable *> CaptureModel::variables() const
{
    std::vector<FieldVariable *> list;
    list.reserve(m_variables.size());
    for (const auto &v : m_variables)
        list.push_back(v.get());
    return list;
}

void CaptureModel::setFieldText(int field, const QString &text, RunHandler run)
{
    variable(field)->set(text, run);
}

void CaptureModel::fillFieldQuietly(int field, const QString &text, std::optional<model::Color> foreground,
                                    bool resetBackground)
{
    FieldVariable *v = variable(field);
    {
        // Handlers are off only inside this block, so the tree is not written and nothing
        // propagates, yet the colour updates below still run.
        const HandlersOff handlerOff({v});
        v->set(text, RunHandler::No);
    }
    if (foreground)
        setForeground(field, *foreground);
    // A background reset wins: white is set and the link check is skipped.
    if (resetBackground) {
        setBackground(field, model::colors::white);
        return;
    }
    // Otherwise the background is recomputed only when the target element carries a termID; a
    // field without one keeps its current background.
    const xml::Element element =
        target(field)->isEmpty() ? xml::Element() : xml::findByFieldPath(workingTree(), target(field)->xPath);
    if (!element.isNull() && element.hasAttribute(termIdAttribute))
        updateFieldLinkBackground(field);
}

FieldButtonRequest CaptureModel::buttonRequest(int rowIndex, FieldButton button) const
{
    FieldButtonRequest request;
    // An out-of-range row or a button without an operation returns the default request,
    // recognisable by its None operation.
    if (rowIndex < 0 || rowIndex >= fieldCount())
        return request;
    const FieldRow &r = row(rowIndex);
    request.operation = button == FieldButton::First ? r.firstButton : r.secondButton;
    if (request.operation == ButtonOperation::None)
        return request;
    request.target = *r.target;
    request.variableName = r.variable->name();
    request.rowIndex = rowIndex;
    if (request.operation == ButtonOperation::OpenTerminologyWindow)
        request.mode = QStringLiteral("triple");
    return request;
}

// ---- Colours ------------------------------------------------------------------------------------------------

void CaptureModel::setForeground(int field, model::Color color)
{
    // at throws for a field outside the table; the signal is emitted only on an actual change, so
    // repeated calls with one colour stay silent.
    model::Color &current = m_foreground.at(std::size_t(field));
    if (current == color)
        return;
    current = color;
    emit foregroundChanged(field, color);
}

void CaptureModel::setBackground(int field, model::Color color)
{
    model::Color &current = m_background.at(std::size_t(field));
    if (current == color)
        return;
    current = color;
    emit backgroundChanged(field, color);
}

void CaptureModel::setEntryFieldFgColor(int field, const QString &fieldElementXPath, xml::Element structure)
{
    if (const std::optional<model::Color> color = entryForeground(xml::findByFieldPath(structure, fieldElementXPath)))
        setForeground(field, *color);
}

void CaptureModel::updateFieldLinkBackground(int field)
{
    // When no link colour is found the background falls back to white, clearing any earlier
    // colour.
    setBackground(field, fieldLinkBackground(m_cache, workingTree(), *target(field)).value_or(model::colors::white));
}

void CaptureModel::updateTermDBLink()
{
    for (const FieldRow &r : m_rows) {
        if (r.widget() == FieldWidget::Entry)
            updateFieldLinkBackground(r.field);
    }
}

void CaptureModel::updateConditionsButton(ConditionsButton button)
{
    // Conditions buttons exist only on the main window; other kinds return before any signal.
    if (m_kind != WindowKind::Main)
        return;
    const xml::Element tree = workingTree();
    xml::Element conditions;
    if (button == ConditionsButton::Provision) {
        conditions = xml::findByFieldPath(tree, QStringLiteral("./conditions"));
    } else {
        // The conditions of the action performance field 5 shows.
        const QStringList steps = xPathSteps(target(5)->xPath);
        // The first three steps of field 5's path name its action performance:
        // ./actionPerformances/actionPerformance/X gives
        // ./actionPerformances/actionPerformance/conditions. A shorter path leaves conditions
        // null, whose colour is still computed and emitted.
        if (steps.size() >= 3)
            conditions = xml::findByFieldPath(tree, steps.mid(0, 3).join(u'/') + u"/conditions");
    }
    const model::Color color = capture::conditionsButtonColor(m_cache, conditions);
    m_conditionsColors.at(std::size_t(button)) = color;
    emit conditionsButtonChanged(button, color);
}

void CaptureModel::refreshTermLinkCache()
{
    terminology::TermDatabase *db = m_sources.termDatabase ? m_sources.termDatabase() : nullptr;
    m_cache.refresh(db, workingTree());
}

// ---- Operator groups and tree groups ------------------------------------------------------------------------

void CaptureModel::recomputeOperatorGroups()
{
    const xml::Element tree = workingTree();
    for (const OperatorGroupRegistration &g : m_operatorGroups)
        model::updateLogicalOperatorGroup(tree, g.groupXPath, g.memberTag, g.operatorTag, fieldText(g.field));
}

void CaptureModel::attachTreeGroup(AttachedTreeGroup *group)
{
    // Null and already attached groups are ignored, so each group is notified at most once per
    // event.
    if (group && std::find(m_treeGroups.begin(), m_treeGroups.end(), group) == m_treeGroups.end())
        m_treeGroups.push_back(group);
}

void CaptureModel::detachTreeGroup(AttachedTreeGroup *group)
{
    m_treeGroups.erase(std::remove(m_treeGroups.begin(), m_treeGroups.end(), group), m_treeGroups.end());
}

AttachedTreeGroup *CaptureModel::groupWithMember(const QString &memberXPath) const
{
    for (AttachedTreeGroup *g : m_treeGroups) {
        if (g->memberXPath() == memberXPath)
            return g;
    }
    return nullptr;
}

int CaptureModel::memberCount(const QString &memberXPath) const
{
    const QStringList steps = xPathSteps(memberXPath);
    // A path of one step, such as "." in nested-triple form, is the single triple in the root, so
    // it counts as one member.
    if (steps.size() < 2)
        return 1;
    // Otherwise the parent path is looked up and its children named like the last step are
    // counted: "./systems/system" counts the system children of ./systems, and a missing parent
    // gives 0.
    const xml::Element group = xml::findByFieldPath(workingTree(), steps.mid(0, steps.size() - 1).join(u'/'));
    return group.isNull() ? 0 : int(group.children(stepName(steps.last())).size());
}

// ---- Propagation --------------------------------------------------------------------------------------------

void CaptureModel::updateEntryField(const FieldVariable &changed)
{
    // The field number comes from the variable's name; when none is found the tree groups are not
    // told.
    const std::optional<int> number = fieldNumberOfVariable(changed.name());
    const QString &value = changed.value();
    const xml::Element tree = workingTree();
    // Every row using the changed variable is updated; rows with an empty target are skipped.
    for (const FieldRow &r : m_rows) {
        if (r.variable->name() != changed.name() || r.target->isEmpty())
            continue;
        xml::Element element = xml::findByFieldPath(tree, r.target->xPath);
        // A target path with no element in the tree writes nothing, but the groups and operator
        // groups are still updated.
        if (!element.isNull()) {
            element.setText(value);
            if (r.widget() == FieldWidget::Entry && element.hasAttribute(termIdAttribute))
                updateFieldLinkBackground(r.field);
        }
        if (number) {
            for (AttachedTreeGroup *g : m_treeGroups) {
                if (g->fieldNumbers().contains(*number))
                    g->fieldEdited(*number, value);
            }
        }
        recomputeOperatorGroups();
    }
    // These run for every change, even when no row matched.
    updateLevel3Metadata();
    updateResultFields();
}

void CaptureModel::updateLevel3Metadata()
{
    if (m_kind == WindowKind::Main && m_classification)
        m_classification->setModalityFromModalVerb(workingTree(), language());
}

void CaptureModel::updateResultFields()
{
    m_views = renderCaptureResultViews(workingTree(), metadata());
    emit resultViewsChanged();
}

// ---- Loading ------------------------------------------------------------------------------------------------

void CaptureModel::adoptLoadedTree(xml::Document tree)
{
    // An owned tree is replaced outright; a shared one is overwritten in place through
    // replaceContent, so its holders keep the same element.
    if (ownsWorkingTree())
        m_ownTree = std::move(tree);
    else
        replaceContent(workingTree(), tree.root());
}

int CaptureModel::fillTreeAt(const FieldRow &r, xml::Element structure)
{
    // Without attached groups every field loads on its own.
    if (m_treeGroups.empty())
        return 0;
    const QStringList steps = xPathSteps(r.target->xPath);
    const auto nameAt = [&steps](int i) { return stepName(steps.at(i)); };
    // remaining caps the skip at the fields after this one, so the loader never steps past the
    // table.
    const int remaining = fieldCount() - r.field - 1;

    // Paths below a member hand loading to that member's group: systems cover this field and the
    // next two, action performances the next three. With nine fields, field 5 gets remaining 3 and
    // skip 3, so the loader's i goes from 5 to 8 and its ++i ends the loop.
    if (steps.size() > 3) {
        const QString member = u"./" + nameAt(1) + u'/' + nameAt(2);
        const bool systems = nameAt(1) == u"systems" && nameAt(2) == u"system";
        const bool performances = nameAt(1) == u"actionPerformances" && nameAt(2) == u"actionPerformance";
        if (!systems && !performances)
            return 0;
        AttachedTreeGroup *group = groupWithMember(member);
        if (!group)
            return 0;
        group->fillRows(structure, memberCount(member));
        group->selectFirstRow();
        return std::min(systems ? 2 : 3, remaining);
    }
    // In the triple kinds a three-step path goes to the first group: a triple member loads every
    // triple as rows and skips nothing; a subject or object loads one row and skips the next two
    // fields.
    if (steps.size() == 3 && (m_kind == WindowKind::NestedTriple || m_kind == WindowKind::TripleList)) {
        AttachedTreeGroup *group = m_treeGroups.front();
        if (nameAt(1) == u"triple") {
            group->fillRows(structure, memberCount(QStringLiteral("./triple")));
            group->selectFirstRow();
            return 0;
        }
        if (nameAt(1) == u"subject" || nameAt(1) == u"object") {
            group->fillRows(structure, 1);
            group->selectFirstRow();
            return std::min(2, remaining);
        }
    }
    return 0;
}

bool CaptureModel::loadDataIntoNewWindow(CaptureModel &newWindow, xml::Element existingXMLStructure)
{
    bool dataExists = false;
    {
        const HandlersOff handlersOff(variables());

        // The session's provision, given to the main window that edits it, is loaded in place; anything else is
        // copied, so the structure given stays as it is.
        const bool inPlace = !newWindow.ownsWorkingTree() && existingXMLStructure == newWindow.workingTree();
        xml::Document candidate;
        xml::Element structure = existingXMLStructure;
        // A null structure is not copied; candidate then stays empty and dataExists is false.
        if (!inPlace && !existingXMLStructure.isNull()) {
            candidate = xml::Document::fromElement(existingXMLStructure.copy());
            structure = candidate.root();
        }
        // Condition windows get their structure brought into shape before the target check, on the
        // copy unless loaded in place.
        if (newWindow.kind() == WindowKind::Condition && !structure.isNull())
            bringConditionsIntoShape(structure);

        // Without data nothing is adopted or filled, yet the refreshes after the block still run
        // and loaded(false) is emitted.
        dataExists = !structure.isNull() && !structure.isBlank() &&
                     structureHoldsTargets(structure, newWindow.standardTargets());
        if (dataExists) {
            if (!inPlace)
                newWindow.adoptLoadedTree(std::move(candidate));
            newWindow.refreshTermLinkCache();
            // Values are read from s, a copy made after adoption, so writes into the working tree
            // while fields are set cannot change what is still to be read.
            const xml::Document second = xml::Document::fromElement(newWindow.workingTree().copy());
            const xml::Element s = second.root();

            // Fields of nested structures point at the text element that represents them.
            for (const FieldRow &r : newWindow.fieldTable()) {
                if (r.entryCount() < 4)
                    continue;
                // Rewriting the shared pair retargets every row on that standard index at once.
                if (const std::optional<QString> resolved = createNestedXPath_triple(r.target->xPath, s))
                    r.target->xPath = *resolved;
            }
            for (int i = 0; i < newWindow.fieldCount(); ++i) {
                const FieldRow &r = newWindow.row(i);
                // fillTreeAt runs before the field's own text is set; the fields it covers are
                // then skipped, their values coming from the group's selected row.
                const int skip = newWindow.fillTreeAt(r, s);
                if (!r.target->isEmpty()) {
                    if (const std::optional<QString> text = loadedText(s, r.target->xPath))
                        r.variable->set(*text, RunHandler::Yes);
                }
                i += skip;
            }
            for (const FieldRow &r : newWindow.fieldTable()) {
                if (r.entryCount() == 5)
                    newWindow.setEntryFieldFgColor(r.field, fieldElementXPath(*r.target), s);
            }
        }
    }
    recomputeOperatorGroups();
    updateResultFields();
    newWindow.updateTermDBLink();
    if (newWindow.kind() == WindowKind::Main) {
        newWindow.updateConditionsButton(ConditionsButton::Provision);
        newWindow.updateConditionsButton(ConditionsButton::ActionPerformance);
    }
    emit newWindow.loaded(dataExists);
    return dataExists;
}

// ---- Clearing -----------------------------------------------------------------------------------------------

void CaptureModel::clearData()
{
    // Tree groups drop their rows first, so no row is current while the fields are emptied.
    for (AttachedTreeGroup *g : m_treeGroups)
        g->clearRows();
    {
        // With handlers off, the emptied fields do not write blanks into the working tree.
        const HandlersOff handlersOff(variables());
        for (const FieldRow &r : m_rows) {
            r.variable->set(QString(), RunHandler::No);
            if (r.widget() == FieldWidget::Entry) {
                setForeground(r.field, model::colors::black);
                setBackground(r.field, model::colors::white);
            }
        }
    }
    if (m_classification)
        m_classification->clear();
    // The table comes from the current kind, so a triple form chosen by setTripleForm survives a
    // clear.
    m_standardTargets = windowSpec(m_kind, m_tagName).standardTargets;
    // A shared working tree is left untouched; only an owned one is replaced by an empty tree.
    if (ownsWorkingTree())
        m_ownTree = xml::Document::fromElement(createEmptyWorkingTree(m_kind, m_tagName));
    // Each field keeps its pair object and its working level; only a moved path goes back.
    for (const FieldRow &r : m_rows) {
        const QString &standard = m_standardTargets.at(r.standardIndex).xPath;
        if (r.target->xPath != standard)
            r.target->xPath = standard;
    }
    m_cache = terminology::TermLinkCache();
    updateConditionsButton(ConditionsButton::Provision);
    updateResultFields();
    emit cleared();
}

} // namespace vorlex::capture
