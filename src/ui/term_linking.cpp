/*
 * Links the entries and "ↈ" buttons of one capture window to the terminology. A left double-click
 * on an entry opens a modal terminology window for that field's term. A "ↈ" button opens a
 * non-modal window for the triple of the row or group. When the term window closes, its returned
 * termID is written into the model's working tree and passed to every capture window that joined
 * the shared TermLinkWindows. The capture window then recolours. TermLinkingContext supplies the
 * databases, document name and triple list through callbacks that are read at each opening.
 */
#include "ui/term_linking.h"

#include "capture/field_rules.h"
#include "capture/target_pair.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "terminology/relevant_triples.h"
#include "terminology/terminology_form.h"
#include "ui/terminology_window.h"
#include "xml/field_path.h"

#include <QAbstractButton>
#include <QDir>
#include <QMouseEvent>

#include <algorithm>
#include <cstdio>

namespace vorlex::ui {

namespace {

// The attribute that carries an element's term link; every lookup and write in this file goes
// through it.
const QString termIdAttribute = QStringLiteral("termID");

// Drops every whitespace character, so that "Haus \n" and "Haus" compare equal when a field is
// checked against its element.
QString withoutWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

} // namespace

// The lambdas keep references to session and workspace, so both must outlive the context. Each
// call reads the current value, so a later file name or database is seen at the next opening.
// Without a file name the document is empty.
TermLinkingContext sessionTermLinkingContext(const collection::Session &session, const collection::Workspace &workspace)
{
    TermLinkingContext context;
    context.termDatabase = [&workspace] { return workspace.termDatabase(); };
    context.wordClasses = [&workspace] { return workspace.wordClasses(); };
    context.document = [&session] { return session.fileName().value_or(QString()); };
    context.tripleList = [&workspace] { return workspace.tripleList(); };
    return context;
}

// ---- TermLinkWindows ----------------------------------------------------------------------------------------

void TermLinkWindows::join(TermLinking *linking)
{
    // Joining twice keeps a single entry, so a link is never applied twice to the same window.
    if (std::find(m_members.begin(), m_members.end(), linking) == m_members.end())
        m_members.push_back(linking);
}

// Removes every occurrence; leaving without having joined does nothing.
void TermLinkWindows::leave(TermLinking *linking)
{
    m_members.erase(std::remove(m_members.begin(), m_members.end(), linking), m_members.end());
}

void TermLinkWindows::elementLinked(const QString &elementWindowPath, const QString &termId)
{
    // A copy: recolouring may not change the members, but a member must not be skipped if it does.
    const std::vector<TermLinking *> members = m_members;
    // Every member takes the link and recolours, including the window that wrote it. There
    // takeLink finds the value already set and returns false, so only the recolouring happens.
    for (TermLinking *m : members) {
        m->takeLink(elementWindowPath, termId);
        m->recolour();
    }
}

// ---- TermLinking --------------------------------------------------------------------------------------------

TermLinking::TermLinking(capture::CaptureModel &model, FieldRows rows, QWidget &window, TermLinkingContext context,
                         TermLinkWindows *windows)
    : m_model(model), m_rows(std::move(rows)), m_window(window), m_context(std::move(context)), m_windows(windows)
{
    // Only rows present both in the widget table and in the model are bound; surplus rows on
    // either side stay unwired.
    const int count = std::min(int(m_rows.size()), m_model.fieldCount());
    for (int i = 0; i < count; ++i) {
        const FieldRow &row = m_rows.at(std::size_t(i));
        if (auto *entry = qobject_cast<EntryField *>(row.widget))
            entry->installEventFilter(this);
        // Only a first button whose model operation is OpenTerminologyWindow is enabled and
        // connected; other buttons keep their state. The row index is captured by value.
        if (row.firstButton && m_model.row(i).firstButton == capture::ButtonOperation::OpenTerminologyWindow) {
            row.firstButton->setEnabled(true);
            connect(row.firstButton, &QAbstractButton::clicked, this, [this, i] { openTripleForRow(i); });
        }
    }
    if (m_windows)
        m_windows->join(this);
}

TermLinking::~TermLinking()
{
    // Leaves the group first, so a link written elsewhere no longer reaches this half-destroyed
    // object.
    if (m_windows)
        m_windows->leave(this);
    // The windows go with the capture window; their results no longer reach a model.
    if (m_termWindow)
        m_termWindow->disconnect(this);
    for (const QPointer<TerminologyWindow> &w : std::as_const(m_tripleWindows)) {
        if (w)
            w->disconnect(this);
    }
}

QList<TerminologyWindow *> TermLinking::tripleWindows() const
{
    QList<TerminologyWindow *> open;
    // Dead pointers, for windows deleted on close, are skipped, and so are hidden windows.
    for (const QPointer<TerminologyWindow> &w : m_tripleWindows) {
        if (w && w->isVisible())
            open.append(w);
    }
    return open;
}

bool TermLinking::eventFilter(QObject *watched, QEvent *event)
{
    // Only left double-clicks count, and the event is always passed on, so other filters on the
    // entry still see it. The first row whose widget matches is used.
    if (event->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i].widget == watched) {
                openForRow(int(i));
                break;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

terminology::TerminologyPlace TermLinking::place(xml::Element element, const QString &nestedXPath) const
{
    terminology::TerminologyPlace p;
    p.windowXPath = terminology::elementWindowPath(m_model.windowXPath(), element);
    p.nestedXPath = nestedXPath;
    p.provisionGuid = m_model.provisionGUID();
    // Separators are normalised to '/'. Without a document callback the document is empty; without
    // a triple-list callback the triple list keeps its default.
    p.document = QDir::fromNativeSeparators(m_context.document ? m_context.document() : QString());
    if (m_context.tripleList)
        p.tripleList = m_context.tripleList();
    return p;
}

TerminologyWindow *TermLinking::createWindow()
{
    terminology::TermDatabase *terms = m_context.termDatabase ? m_context.termDatabase() : nullptr;
    terminology::WordClassDatabase *words = m_context.wordClasses ? m_context.wordClasses() : nullptr;
    // The window is parented to the capture window; an unset database callback gives a null
    // database.
    return new TerminologyWindow(terms, words, &m_window);
}

bool TermLinking::openForRow(int row)
{
    // At most one term window at a time: while one is open, further double-clicks are refused.
    if (row < 0 || row >= m_model.fieldCount() || m_termWindow)
        return false;
    const capture::FieldRow &r = m_model.row(row);
    if (r.widget() != capture::FieldWidget::Entry || r.target->isEmpty())
        return false;

    // A slot holding a nested triple (blue) or properties (green) is edited in its own window.
    const model::Color foreground = m_model.foreground(row);
    // Blue and green slots are handed to the sub-window opener with the matching operation.
    // Without an opener the double-click is declined.
    if (foreground == model::colors::blue || foreground == model::colors::green) {
        if (!m_subWindowOpener)
            return false;
        m_subWindowOpener(row, foreground == model::colors::blue ? capture::ButtonOperation::OpenTripleWindow
                                                                 : capture::ButtonOperation::OpenPropertiesWindow);
        return true;
    }

    const xml::Element tree = m_model.workingTree();
    // The nested triple's path is preferred; when it cannot be made, the target's own path is
    // used. The element must exist and already carry a termID.
    const QString elementPath = capture::createNestedXPath_triple(r.target->xPath, tree).value_or(r.target->xPath);
    const xml::Element element = xml::findByFieldPath(tree, elementPath);
    if (element.isNull() || !element.hasAttribute(termIdAttribute))
        return false;
    const QString entryText = m_model.fieldText(row);
    if (withoutWhiteSpace(entryText) != withoutWhiteSpace(element.allText())) {
        // The field and its element disagree; the window opens on the field's text all the same.
        std::fputs("Error reading xml\n", stdout);
        std::fflush(stdout);
    }

    terminology::TermOpening opening;
    opening.place = place(element, elementPath);
    opening.entryText = entryText;
    opening.elementText = element.text();
    opening.termId = element.attribute(termIdAttribute);

    TerminologyWindow *window = createWindow();
    window->openForTerm(opening);
    // Set before show, so the guard above refuses a second opening until termWindowClosed clears
    // it. Row and paths are captured by value, as they were at the opening.
    m_termWindow = window;
    const QString elementWindowPath = opening.place.windowXPath;
    connect(window, &QDialog::finished, this,
            [this, row, elementPath, elementWindowPath] { termWindowClosed(row, elementPath, elementWindowPath); });
    // The capture window waits for the terminology of this field: nothing else takes input meanwhile.
    window->setModal(true);
    window->show();
    return true;
}

void TermLinking::termWindowClosed(int row, const QString &elementPath, const QString &elementWindowPath)
{
    TerminologyWindow *window = m_termWindow;
    // A second finished signal finds no window and does nothing.
    if (!window)
        return;
    m_termWindow = nullptr;
    const terminology::TerminologyResult result = window->closingResult();
    const bool linkedAtOpening = window->form().linkedAtOpening();
    // Deferred deletion, because this runs inside the window's own finished signal.
    window->deleteLater();

    // No value means the closing changes nothing. A value is written only when the element still
    // exists and its termID differs; linkStarting is emitted before the write, with the widget's
    // accessible name.
    const std::optional<QString> termId = terminology::termIdAfterClosing(result.id, linkedAtOpening);
    bool changed = false;
    if (termId) {
        xml::Element element = xml::findByFieldPath(m_model.workingTree(), elementPath);
        if (!element.isNull() && element.attribute(termIdAttribute) != *termId) {
            const QWidget *widget = std::size_t(row) < m_rows.size() ? m_rows[std::size_t(row)].widget : nullptr;
            emit linkStarting(widget ? widget->accessibleName() : QString());
            element.setAttribute(termIdAttribute, *termId);
            changed = true;
        }
    }
    // With a group, the group applies the link and recolours every member, this one included.
    // Otherwise, or when nothing changed, only this window recolours.
    if (changed)
        m_model.updateResultFields();
    // The other open windows that hold the element take the same link; every window recolours.
    if (changed && m_windows)
        m_windows->elementLinked(elementWindowPath, *termId);
    else
        recolour();
    if (changed)
        emit linkWritten();
}

bool TermLinking::openTripleForRow(int row)
{
    if (row < 0 || row >= m_model.fieldCount())
        return false;
    const capture::FieldButtonRequest request = m_model.buttonRequest(row, capture::FieldButton::First);
    // Only a first button whose request opens the terminology window, with a non-empty target, is
    // served.
    if (request.operation != capture::ButtonOperation::OpenTerminologyWindow || request.target.isEmpty())
        return false;
    const xml::Element tree = m_model.workingTree();
    const xml::Element element = xml::findByFieldPath(tree, request.target.xPath);

    // The main verb stands for the provision's main triple; any other predicate for the triple it is part of.
    QString tripleId;
    // The triple id comes from the provision GUID or the parent's termID. When no parent is found
    // it stays empty, and openTripleWindow then refuses.
    if (capture::lastStepName(request.target.xPath) == u"mainverb") {
        tripleId = m_model.provisionGUID();
    } else {
        const xml::Element fieldElement = xml::findByFieldPath(tree, capture::fieldElementXPath(request.target));
        const xml::Element triple = fieldElement.isNull() ? xml::Element() : fieldElement.parent();
        if (!triple.isNull())
            tripleId = triple.attribute(termIdAttribute);
    }
    return openTripleWindow(element, request.target.xPath, tripleId);
}

bool TermLinking::openTripleForGroup()
{
    // The property group's term field and its standard target: the group is the slot above that term.
    for (int i = 0; i < m_model.fieldCount(); ++i) {
        const capture::FieldRow &r = m_model.row(i);
        if (r.kind != capture::FieldKind::Term)
            continue;
        const capture::TargetPair &standard = m_model.standardTargets().at(r.standardIndex);
        const xml::Element tree = m_model.workingTree();
        const xml::Element term = xml::findByFieldPath(tree, standard.xPath);
        const xml::Element fieldElement = xml::findByFieldPath(tree, capture::fieldElementXPath(standard));
        const xml::Element slot = fieldElement.isNull() ? xml::Element() : fieldElement.parent();
        if (term.isNull() || slot.isNull())
            return false;
        return openTripleWindow(term, standard.xPath, slot.attribute(termIdAttribute));
    }
    return false;
}

void TermLinking::wireGroupButton(QAbstractButton *button)
{
    // A null button is ignored; a given button is enabled whatever the model's button state.
    if (!button)
        return;
    button->setEnabled(true);
    connect(button, &QAbstractButton::clicked, this, [this] { openTripleForGroup(); });
}

bool TermLinking::openTripleWindow(xml::Element element, const QString &nestedXPath, const QString &tripleId)
{
    // A blank or whitespace-only triple id opens nothing.
    if (tripleId.trimmed().isEmpty())
        return false;
    TerminologyWindow *window = createWindow();
    // A window that cannot open for the triple is deleted at once and never shown.
    if (!window->openForTriple(place(element, nestedXPath), tripleId)) {
        delete window;
        return false;
    }
    // Relations of a triple do not change the capture window's tree: the capture window goes on meanwhile.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setModal(false);
    connect(window, &QDialog::finished, this, &TermLinking::recolour);
    // Pointers to windows already deleted on close are pruned, so the list holds only live or
    // still-tracked windows.
    m_tripleWindows.removeAll(nullptr);
    m_tripleWindows.append(window);
    window->show();
    return true;
}

bool TermLinking::takeLink(const QString &elementWindowPath, const QString &termId)
{
    const xml::Element tree = m_model.workingTree();
    if (tree.isNull())
        return false;
    const QString windowPath = m_model.windowXPath();
    // Only the first element with a termID on the same window path is updated. An equal value
    // returns false, so an unchanged link does not refresh the result fields.
    for (xml::Element e : tree.iter()) {
        if (!e.hasAttribute(termIdAttribute) || terminology::elementWindowPath(windowPath, e) != elementWindowPath)
            continue;
        if (e.attribute(termIdAttribute) == termId)
            return false;
        e.setAttribute(termIdAttribute, termId);
        m_model.updateResultFields();
        return true;
    }
    return false;
}

void TermLinking::recolour()
{
    // The link cache is refreshed before the term-database link state is updated from it. Only the
    // main window also refreshes both conditions buttons.
    m_model.refreshTermLinkCache();
    m_model.updateTermDBLink();
    if (m_model.kind() == capture::WindowKind::Main) {
        m_model.updateConditionsButton(capture::ConditionsButton::Provision);
        m_model.updateConditionsButton(capture::ConditionsButton::ActionPerformance);
    }
}

} // namespace vorlex::ui
