/*
 * Builds the capture window's field widgets: line edits and drop-downs bound to text variables,
 * arranged into the lines and groups of a provision (main subject triple, main verb and object,
 * conditions) with their triple lists and operator drop-downs. It also builds the coloured result
 * view and a short-lived tooltip. Each group takes flat lists of variables and targets and slices
 * them by position, so the order of those lists decides which field gets which variable and
 * target. Each group's rows() returns its fields in that same order as FieldRows, the form
 * CaptureBinding::attach takes. Widgets are parented into the Qt tree and placed at fixed cells of
 * the caller's grid; the element objects only hold pointers to them.
 */
#include "ui/field_widgets.h"

#include "model/vocabularies.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorlex::ui {

namespace {

// Width of each entry in characters. fieldMargin pads every frame and, doubled, separates the
// fields of a system line.
constexpr int entryCharacters = 20; // the classic entry's width
constexpr int fieldMargin = 5;

} // namespace

// ---- EntryField -------------------------------------------------------------------------------------------

EntryField::EntryField(tk::TextVariable *variable, SharedTarget target, QWidget *parent)
    : QLineEdit(parent), m_variable(variable), m_target(std::move(target))
{
    // The variable is kept so that key and focus handling can write edits back as User writes,
    // which run the model's handler.
    tk::bindEntry(this, m_variable);
}

bool EntryField::event(QEvent *event)
{
    // While armed, the next key belongs to the field, shortcuts included.
    if (event->type() == QEvent::ShortcutOverride && m_marking.isArmed()) {
        // Accepting the override makes Qt deliver the key to keyPressEvent instead of firing a
        // shortcut; keys held with Control still reach shortcuts.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void EntryField::keyPressEvent(QKeyEvent *event)
{
    // swapKeyOf maps the Qt key and its text to the marking's key kinds.
    const capture::SwapKey key = capture::swapKeyOf(event->key(), event->text());
    const bool control = event->modifiers() & Qt::ControlModifier;
    if (m_marking.isArmed() && !control) {
        // A lone modifier press, such as Shift, gets normal handling and is not passed to nextKey,
        // so the marking still waits for the real key.
        if (key == capture::SwapKey::ModifierOnly) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const std::optional<capture::FieldEdit> edit =
            m_marking.nextKey(key, text(), m_target ? m_target->xPath : QString(), cursorPosition());
        if (edit) {
            // The signal is emitted before the new text is written to the variable.
            emit swapTagMarking();
            m_variable->set(edit->text, tk::WriteOrigin::User);
            setCursorPosition(edit->cursor);
        }
        // While armed, every key without Control is consumed, even when nextKey gives no edit, so
        // it never types into the field.
        event->accept();
        return;
    }
    // A Control key with a selection goes to the marking with the selection bounds; if the marking
    // declines it, the key falls through to normal editing.
    if (control && hasSelectedText() && m_marking.controlKey(key, selectionStart(), selectionEnd())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void EntryField::focusOutEvent(QFocusEvent *event)
{
    // Leaving the field ends an armed marking, so keys type normally when the field regains focus.
    m_marking.disarm();
    const QString cleaned = capture::stripContent(text());
    // Writing only on a change avoids a User write, and with it a run of the model handler, on
    // every focus change.
    if (cleaned != text())
        m_variable->set(cleaned, tk::WriteOrigin::User);
    QLineEdit::focusOutEvent(event);
}

// ---- Shared look ------------------------------------------------------------------------------------------

QLabel *createCaption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Captions are italic, 8 points and grey.
    QFont font = tk::defaultFont(8);
    font.setItalic(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, tk::color("grey"));
    label->setPalette(palette);
    return label;
}

QAbstractButton *createSmallButton(const QString &text, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setFont(tk::defaultFont(6));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, tk::color("black"));
    button->setPalette(palette);
    // The accessible name doubles as the tooltip.
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    // Tab focus only: a click on the button does not take focus from the entry it belongs to.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// ---- EntryFieldElement ------------------------------------------------------------------------------------

EntryFieldElement::EntryFieldElement(Kind kind, QWidget *parent, QGridLayout *grid, int row, int column,
                                     const QString &caption, const QString &context, tk::TextVariable *variable,
                                     SharedTarget target)
{
    // Each element takes two grid rows: the entry at row and its caption row at row + 1, in the
    // same column.
    m_entry = new EntryField(variable, target, parent);
    tk::setEntryWidthInCharacters(m_entry, entryCharacters);
    // Captions begin with a space (" Subject"), so the accessible name uses the trimmed text;
    // context, e.g. the line's label, becomes the description.
    const QString name = caption.trimmed();
    m_entry->setAccessibleName(name);
    m_entry->setAccessibleDescription(context);
    grid->addWidget(m_entry, row, column, Qt::AlignBottom | Qt::AlignLeft);

    auto *captionRow = new QHBoxLayout;
    captionRow->setContentsMargins(0, 0, 0, 0);
    captionRow->setSpacing(2);
    m_caption = createCaption(caption, parent);
    m_caption->setBuddy(m_entry);
    captionRow->addWidget(m_caption);
    captionRow->addStretch(1);
    // The buttons stay null unless the kind adds them. Subject and Object get T then P; Predicate
    // gets only the term-link button, as firstButton.
    m_row = FieldRow{m_entry, variable, std::move(target), nullptr, nullptr};
    if (kind == Kind::Subject || kind == Kind::Object) {
        QAbstractButton *t = createSmallButton(QStringLiteral("T"), u"Nested triple for " + name, parent);
        QAbstractButton *p = createSmallButton(QStringLiteral("P"), u"Properties of " + name, parent);
        captionRow->addWidget(t);
        captionRow->addWidget(p);
        m_row.firstButton = t;
        m_row.secondButton = p;
    } else if (kind == Kind::Predicate) {
        QAbstractButton *term =
            createSmallButton(QStringLiteral("\u2188"), QStringLiteral("Link triple to the term database"), parent);
        captionRow->addWidget(term);
        m_row.firstButton = term;
    }
    // Top alignment keeps the caption row right under the bottom-aligned entry.
    grid->addLayout(captionRow, row + 1, column, Qt::AlignTop);
}

// ---- Drop-downs -------------------------------------------------------------------------------------------

DropDownElement::DropDownElement(QWidget *parent, tk::DropDown::Mode mode, const QString &accessibleName,
                                 tk::TextVariable *variable, SharedTarget target)
    : m_dropDown(new tk::DropDown(mode, parent)), m_variable(variable), m_target(std::move(target))
{
    m_dropDown->setAccessibleName(accessibleName);
    // bindDropDown ties the drop-down's choice to the variable.
    tk::bindDropDown(m_dropDown, m_variable);
}

LogicalOperatorDropdown::LogicalOperatorDropdown(QWidget *parent, const QString &accessibleName,
                                                 tk::TextVariable *variable, SharedTarget target,
                                                 model::Language language)
    : DropDownElement(parent, tk::DropDown::Mode::ReadOnly, accessibleName, variable, std::move(target))
{
    // The items are the logical operators of the given language, in a field 12 characters wide.
    dropDown()->setItems(model::logicalOperators(language));
    tk::setComboWidthInCharacters(dropDown(), 12);
}

// ---- SystemLine -------------------------------------------------------------------------------------------

SystemLine::SystemLine(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                       const QList<tk::TextVariable *> &variables, const QList<SharedTarget> &targets)
    : m_frame(new QGroupBox(label, parent))
{
    auto *inner = new QGridLayout(m_frame);
    inner->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    inner->setHorizontalSpacing(2 * fieldMargin);
    inner->setVerticalSpacing(1);
    const EntryFieldElement::Kind kinds[] = {EntryFieldElement::Kind::Subject, EntryFieldElement::Kind::Predicate,
                                             EntryFieldElement::Kind::Object};
    const char16_t *captions[] = {u" Subject", u" Predicate", u" Object"};
    // QList::value yields a null variable and an empty target when the lists hold fewer than three
    // entries.
    for (int i = 0; i < 3; ++i) {
        m_fields.push_back(std::make_unique<EntryFieldElement>(kinds[i], m_frame, inner, 0, i,
                                                               QString::fromUtf16(captions[i]), label,
                                                               variables.value(i), targets.value(i)));
    }
    // The empty column 3 takes the spare width, so the three fields stay packed to the left.
    inner->setColumnStretch(3, 1);
    grid->addWidget(m_frame, row, column);
}

FieldRows SystemLine::rows() const
{
    FieldRows rows;
    // Rows in subject, predicate, object order.
    for (const auto &f : m_fields)
        rows.push_back(f->row());
    return rows;
}

// ---- Triple lists -----------------------------------------------------------------------------------------

namespace {

// The three edit buttons in a row, the list with its move buttons below (grid rows 2 and 3).
TripleListControls createTripleListControls(QWidget *frame, QGridLayout *grid, const QString &listName,
                                            const QStringList &columns, const QStringList &headings, int columnWidth,
                                            int span)
{
    // Row 2 holds add, clear and remove; row 3 holds the list with its up and down buttons; both
    // span span columns. operatorFrame is left for the caller to set.
    TripleListControls c;
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(15, 5, 15, 5);
    buttons->setSpacing(30);
    c.add = new QPushButton(QStringLiteral("\u2193 add/copy triple \u2193"), frame);
    c.add->setAccessibleName(QStringLiteral("Add or copy triple"));
    c.clear = new QPushButton(QStringLiteral("clear triple"), frame);
    c.remove = new QPushButton(QStringLiteral("remove triple"), frame);
    buttons->addWidget(c.add);
    buttons->addWidget(c.clear);
    buttons->addWidget(c.remove);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 0, 1, span);

    auto *listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    c.tree = new QTreeWidget(frame);
    c.tree->setAccessibleName(listName);
    // Column 0 holds a hidden xPath, so the tree has one column more than columns, and headings
    // label the visible ones in order.
    c.tree->setColumnCount(int(columns.size()) + 1);
    QStringList allHeadings{QStringLiteral("xPath")};
    allHeadings.append(headings);
    c.tree->setHeaderLabels(allHeadings);
    c.tree->setRootIsDecorated(false);
    c.tree->setUniformRowHeights(true);
    c.tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    c.tree->header()->setStretchLastSection(false);
    c.tree->header()->setSectionResizeMode(QHeaderView::Fixed);
    c.tree->setColumnHidden(0, true);
    for (int i = 1; i <= columns.size(); ++i)
        c.tree->setColumnWidth(i, columnWidth);
    const QFontMetrics metrics(c.tree->font());
    const int rowHeight = metrics.lineSpacing() + 6;
    const int headerHeight = c.tree->header()->sizeHint().height();
    // The height fits the header and exactly three rows, each the font's line spacing plus 6
    // pixels.
    c.tree->setFixedHeight(headerHeight + 3 * rowHeight + 2 * c.tree->frameWidth());
    // The width covers only the visible columns, e.g. 3 × 135 = 405 pixels plus the frame for the
    // subject triples, so no horizontal scroll bar is needed.
    c.tree->setFixedWidth(int(columns.size()) * columnWidth + 2 * c.tree->frameWidth());
    c.tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listRow->addWidget(c.tree);

    auto *moves = new QVBoxLayout;
    moves->setContentsMargins(0, 0, 0, 0);
    c.up = createSmallButton(QStringLiteral("\u2191"), QStringLiteral("Move triple up"), frame);
    c.down = createSmallButton(QStringLiteral("\u2193"), QStringLiteral("Move triple down"), frame);
    c.up->setFont(tk::defaultFont(9));
    c.down->setFont(tk::defaultFont(9));
    // Up sits at the top and down at the bottom of the list's height, with a stretch between them.
    moves->addWidget(c.up, 0, Qt::AlignTop);
    moves->addStretch(1);
    moves->addWidget(c.down, 0, Qt::AlignBottom);
    listRow->addLayout(moves);
    listRow->addStretch(1);
    grid->addLayout(listRow, 3, 0, 1, span);
    return c;
}

QGroupBox *operatorFrame(const QString &label, QWidget *parent, QWidget *dropDown)
{
    auto *frame = new QGroupBox(label, parent);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    // The drop-down is reparented into the new frame; the caller places the frame in its grid.
    dropDown->setParent(frame);
    layout->addWidget(dropDown, 0, Qt::AlignLeft);
    return frame;
}

} // namespace

// ---- Systems_Group ----------------------------------------------------------------------------------------

Systems_Group::Systems_Group(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                             tk::TextVariable *operatorVariable, const QList<tk::TextVariable *> &fieldVariables,
                             const QList<SharedTarget> &targets, model::Language language)
    : m_frame(new QGroupBox(label, parent)), m_grid(new QGridLayout(m_frame))
{
    m_grid->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    // The line fills cell (0, 0) of the group grid and takes the first three variables and targets
    // as subject, predicate and object.
    m_line = std::make_unique<SystemLine>(m_frame, m_grid, 0, 0, QStringLiteral("Main subject triple"),
                                          fieldVariables.mid(0, 3), targets.mid(0, 3));
    m_controls = createTripleListControls(
        m_frame, m_grid, QStringLiteral("Main subject triples"),
        {QStringLiteral("sub"), QStringLiteral("pre"), QStringLiteral("obj")},
        {QStringLiteral("Subject"), QStringLiteral("Predicate"), QStringLiteral("Object")}, 135, 5);
    QList<TargetPair> pairs;
    // A null target counts as an empty pair when the operator's target is derived.
    for (const SharedTarget &t : targets)
        pairs.append(t ? *t : TargetPair());
    const TargetPair operatorTarget = capture::systemsGroupOperatorTarget(pairs);
    // The drop-down shares the last pair when it is its target, so a retargeting reaches both.
    SharedTarget shared =
        (!targets.isEmpty() && targets.last() && *targets.last() == operatorTarget && !operatorTarget.xPath.isEmpty())
            ? targets.last()
            : std::make_shared<TargetPair>(operatorTarget);
    m_operator = std::make_unique<LogicalOperatorDropdown>(m_frame, QStringLiteral("Logical relation of subjects"),
                                                           operatorVariable, shared, language);
    m_controls.operatorFrame =
        operatorFrame(QStringLiteral("Logical relation of subjects"), m_frame, m_operator->dropDown());
    // The operator frame takes column 5 over rows 0 to 3, beside the line and the list controls,
    // which span columns 0 to 4.
    m_grid->addWidget(m_controls.operatorFrame, 0, 5, 4, 1, Qt::AlignTop);
    // The group spans eight columns of the outer grid.
    grid->addWidget(m_frame, row, column, 1, 8);
}

void Systems_Group::moveOperatorFrameBelowTree()
{
    // The frame goes to row 4, under the list and across its five columns; removing it first keeps
    // the grid from holding it twice.
    m_grid->removeWidget(m_controls.operatorFrame);
    m_grid->addWidget(m_controls.operatorFrame, 4, 0, 1, 5, Qt::AlignLeft);
}

FieldRows Systems_Group::rows() const
{
    // Rows: subject, predicate, object, then the operator.
    FieldRows rows = m_line->rows();
    rows.push_back(m_operator->row());
    return rows;
}

// ---- PerformanceLine --------------------------------------------------------------------------------------

PerformanceLine::PerformanceLine(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                                 tk::TextVariable *mainVerbVariable, const QList<tk::TextVariable *> &variables,
                                 const QList<SharedTarget> &targets)
    : m_frame(new QGroupBox(label, parent))
{
    auto *inner = new QGridLayout(m_frame);
    inner->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    auto *verbFrame = new QGroupBox(QStringLiteral("Main verb"), m_frame);
    auto *verbGrid = new QGridLayout(verbFrame);
    verbGrid->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    verbGrid->setVerticalSpacing(1);
    // The main verb uses the Predicate kind, so it gets the term-link button; its accessible name
    // is then replaced.
    m_mainVerb = std::make_unique<EntryFieldElement>(EntryFieldElement::Kind::Predicate, verbFrame, verbGrid, 0, 0,
                                                     QStringLiteral(" Predicate"), QStringLiteral("Main verb"),
                                                     mainVerbVariable, targets.value(0));
    m_mainVerb->entry()->setAccessibleName(QStringLiteral("Main verb"));
    inner->addWidget(verbFrame, 0, 0);
    // variables holds only the triple, while targets starts with the verb's pair, so the triple
    // takes targets 1 to 3.
    m_objectLine = std::make_unique<SystemLine>(m_frame, inner, 0, 1, QStringLiteral("Main object triple"),
                                                variables.mid(0, 3), targets.mid(1, 3));
    m_conditions = new QPushButton(QStringLiteral("Condition(s)"), m_frame);
    m_conditions->setAccessibleName(QStringLiteral("Condition(s) of the main verb"));
    inner->addWidget(m_conditions, 0, 2, Qt::AlignVCenter);
    // The empty column 3 takes the spare width.
    inner->setColumnStretch(3, 1);
    grid->addWidget(m_frame, row, column);
}

FieldRows PerformanceLine::rows() const
{
    // The verb comes first, then subject, predicate and object.
    FieldRows rows{m_mainVerb->row()};
    for (const FieldRow &r : m_objectLine->rows())
        rows.push_back(r);
    return rows;
}

// ---- Performances_Group -----------------------------------------------------------------------------------

Performances_Group::Performances_Group(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                                       tk::TextVariable *operatorVariable,
                                       const QList<tk::TextVariable *> &fieldVariables,
                                       const QList<SharedTarget> &targets, model::Language language)
    : m_frame(new QGroupBox(label, parent)), m_grid(new QGridLayout(m_frame))
{
    m_grid->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    // fieldVariables[0] is the verb and 1 to 3 the triple. targets is shifted by one: index 0 is
    // not used here, 1 belongs to the verb, 2 to 4 to the triple and 5 to the operator.
    m_line = std::make_unique<PerformanceLine>(m_frame, m_grid, 1, 0, QStringLiteral("Main verb and object"),
                                               fieldVariables.value(0), fieldVariables.mid(1, 3), targets.mid(1, 4));
    m_controls = createTripleListControls(
        m_frame, m_grid, QStringLiteral("Main verb and object triples"),
        {QStringLiteral("mv"), QStringLiteral("sub"), QStringLiteral("pre"), QStringLiteral("obj")},
        {QStringLiteral("Main verb"), QStringLiteral("Subject"), QStringLiteral("Predicate"), QStringLiteral("Object")},
        163, 2);
    m_operator = std::make_unique<LogicalOperatorDropdown>(
        m_frame, QStringLiteral("Logical relation of main verbs objects"), operatorVariable,
        targets.size() > 5 ? targets.at(5) : std::make_shared<TargetPair>(), language);
    m_controls.operatorFrame =
        operatorFrame(QStringLiteral("Logical relation of main verbs objects"), m_frame, m_operator->dropDown());
    // The line sits in row 1 and the list controls in rows 2 and 3 over two columns; the operator
    // frame takes column 2 over rows 1 to 3.
    m_grid->addWidget(m_controls.operatorFrame, 1, 2, 3, 1, Qt::AlignTop);
    grid->addWidget(m_frame, row, column, 1, 9);
}

void Performances_Group::moveOperatorFrameBelowTree()
{
    m_grid->removeWidget(m_controls.operatorFrame);
    // The frame goes to row 4, under the list and across its two columns.
    m_grid->addWidget(m_controls.operatorFrame, 4, 0, 1, 2, Qt::AlignLeft);
}

FieldRows Performances_Group::rows() const
{
    // Rows: verb, subject, predicate, object, then the operator.
    FieldRows rows = m_line->rows();
    rows.push_back(m_operator->row());
    return rows;
}

// ---- Conditions -------------------------------------------------------------------------------------------

ConditionsLine::ConditionsLine(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                               tk::TextVariable *relationVariable, const QList<tk::TextVariable *> &variables,
                               const QList<SharedTarget> &targets, model::Language language)
    : m_frame(new QGroupBox(label, parent))
{
    auto *inner = new QGridLayout(m_frame);
    auto *relationFrame = new QGroupBox(QStringLiteral("Relation to provision"), m_frame);
    auto *relationLayout = new QVBoxLayout(relationFrame);
    // The relation drop-down takes the first target, and its items are the conditionals of the
    // language.
    m_relation =
        std::make_unique<DropDownElement>(relationFrame, tk::DropDown::Mode::ReadOnly,
                                          label + u" relation to provision", relationVariable, targets.value(0));
    m_relation->dropDown()->setItems(model::conditionals(language));
    relationLayout->addWidget(m_relation->dropDown());
    // The relation frame spans both rows, beside the triple frame in column 1.
    inner->addWidget(relationFrame, 0, 0, 2, 1);

    auto *tripleFrame = new QGroupBox(QStringLiteral("Condition triple"), m_frame);
    auto *tripleGrid = new QGridLayout(tripleFrame);
    tripleGrid->setVerticalSpacing(1);
    const EntryFieldElement::Kind kinds[] = {EntryFieldElement::Kind::Subject, EntryFieldElement::Kind::Predicate,
                                             EntryFieldElement::Kind::Object};
    const char16_t *captions[] = {u" Subject", u" Predicate", u" Object"};
    for (int i = 0; i < 3; ++i) {
        // The targets after the first belong to the triple, so field i takes target i + 1.
        m_fields.push_back(std::make_unique<EntryFieldElement>(kinds[i], tripleFrame, tripleGrid, 0, i,
                                                               QString::fromUtf16(captions[i]), label,
                                                               variables.value(i), targets.value(i + 1)));
    }
    inner->addWidget(tripleFrame, 0, 1, 2, 1);
    grid->addWidget(m_frame, row, column);
}

FieldRows ConditionsLine::rows() const
{
    // The relation comes first, then subject, predicate and object.
    FieldRows rows{m_relation->row()};
    for (const auto &f : m_fields)
        rows.push_back(f->row());
    return rows;
}

Conditions_Group::Conditions_Group(QWidget *parent, QGridLayout *grid, const QList<tk::TextVariable *> &variables,
                                   const QList<SharedTarget> &targets, model::Language language)
{
    // Line i takes four variables and four targets starting at 4·i. For example, Condition 2 (i =
    // 1) uses variable 4 for its relation, 5 to 7 for its triple and targets 4 to 7. The lines go
    // straight into rows 0 to 2 of the caller's grid, without a frame of the group.
    for (int i = 0; i < 3; ++i) {
        m_lines.push_back(std::make_unique<ConditionsLine>(
            parent, grid, i, 0, QStringLiteral("Condition %1").arg(i + 1), variables.value(4 * i),
            variables.mid(4 * i + 1, 3), targets.mid(4 * i, 4), language));
    }
    // Variable and target 12 follow the twelve used by the lines; with twelve or fewer targets the
    // operator gets a fresh empty pair.
    m_operator = std::make_unique<LogicalOperatorDropdown>(
        parent, QStringLiteral("Logical relation of conditions"), variables.value(12),
        targets.size() > 12 ? targets.at(12) : std::make_shared<TargetPair>(), language);
    QGroupBox *frame = operatorFrame(QStringLiteral("Logical relation of conditions"), parent, m_operator->dropDown());
    // The operator frame takes column 2 across the three line rows.
    grid->addWidget(frame, 0, 2, 3, 1);
}

FieldRows Conditions_Group::rows() const
{
    FieldRows rows;
    for (const auto &line : m_lines) {
        for (const FieldRow &r : line->rows())
            rows.push_back(r);
    }
    // 3 × 4 line rows plus the operator make 13 rows, in the same order as variables 0 to 12.
    rows.push_back(m_operator->row());
    return rows;
}

// ---- Result_Group -----------------------------------------------------------------------------------------

Result_Group::Result_Group(const QString &label, int columns, QWidget *parent)
    : QGroupBox(label, parent), m_text(new QTextEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(fieldMargin, fieldMargin, fieldMargin, fieldMargin);
    m_text->setFont(tk::tahomaFont(model::colorTagFontPointSize));
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Pasted or dropped text arrives without its formatting.
    m_text->setAcceptRichText(false);
    // Tab moves focus on instead of inserting a tab character.
    m_text->setTabChangesFocus(true);
    m_text->setAccessibleName(label);
    // The view is columns characters wide and three lines tall.
    tk::setTextAreaSizeInCharacters(m_text, columns, 3, true);
    layout->addWidget(m_text);
}

void Result_Group::showRendering(const std::vector<model::ColorSegment> &segments, const QString &plainText)
{
    // The view is editable while rebuilt, and turned read-only at the end only when it holds text,
    // so an empty view stays editable.
    m_text->setReadOnly(false);
    m_text->clear();
    QTextCursor cursor(m_text->document());
    // One edit block: the text is laid out once, not once per segment (a long sentence has a hundred).
    cursor.beginEditBlock();
    for (const model::ColorSegment &s : segments) {
        QTextCharFormat format;
        // A style outside 0 to colorTagStyleCount − 1 leaves the segment in the default colour.
        if (s.style >= 0 && s.style < model::colorTagStyleCount)
            format.setForeground(QColor(QRgb(model::colorTagStyles[std::size_t(s.style)].rgb)));
        cursor.insertText(s.text, format);
    }
    // plainText is used only without segments; e.g. no segments and "abc" shows "abc" uncoloured,
    // and the view then turns read-only.
    if (segments.empty() && !plainText.isEmpty())
        cursor.insertText(plainText, QTextCharFormat());
    cursor.endEditBlock();
    m_text->setReadOnly(!m_text->document()->isEmpty());
}

// ---- ToolTip ----------------------------------------------------------------------------------------------

ToolTip::ToolTip(const QString &message, const QPoint &screenPosition, bool clearAutomatically, QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint), m_label(new QLabel(message, this))
{
    // close() deletes the tooltip, so a holder must not use its pointer after the tip is cleared.
    setAttribute(Qt::WA_DeleteOnClose);
    // Showing the tip does not take focus from the window the user is typing in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setFrameShape(QFrame::Box);
    m_label->setLineWidth(1);
    m_label->setMargin(1);
    m_label->setAutoFillBackground(true);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, tk::color("white"));
    palette.setColor(QPalette::WindowText, tk::color("black"));
    m_label->setPalette(palette);
    layout->addWidget(m_label);
    // The tip appears 8 pixels right of and below the given point.
    move(screenPosition + QPoint(8, 8));
    adjustSize();
    // The tip is visible as soon as it is constructed.
    show();
    if (clearAutomatically)
        QTimer::singleShot(1000, this, &ToolTip::clear_tip);
}

void ToolTip::clear_tip()
{
    // With WA_DeleteOnClose, closing also deletes the tooltip.
    close();
}

} // namespace vorlex::ui
