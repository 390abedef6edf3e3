/*
 * Builds and runs the modal sub-windows for conditions, nested triples and properties, and splices
 * what they capture back into the window that opened them. SubWindows is the entry point. Each
 * open function creates a window on its stack, lets a capture function prepare the window's model
 * from the opener's, and runs it in a local event loop until it closes. It then hands the window's
 * working tree to the matching finish function and emits spliced. finishLayout wires each window's
 * field buttons and double-clicks back to SubWindows, so windows can open further windows, and run
 * keeps the open ones in order, innermost last.
 */
#include "ui/sub_windows.h"

#include "model/vocabularies.h"
#include "terminology/word_classes.h"
#include "ui/provision_view.h"
#include "ui/term_linking.h"
#include "ui/undo_binding.h"
#include "xml/field_path.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vorlex::ui {

namespace {

// Upper-cases only the first character: "subject" becomes "Subject", and an empty tag stays empty.
QString capitalised(const QString &tag)
{
    return tag.isEmpty() ? tag : tag.left(1).toUpper() + tag.mid(1);
}

// The double-click on a subject or object entry: a sub-window for a nested structure or properties.
class DoubleClickOpener final : public QObject
{
public:
    DoubleClickOpener(SubWindows &windows, capture::CaptureModel &model, QWidget *window, int row, QObject *parent)
        : QObject(parent), m_windows(windows), m_model(model), m_window(window), m_row(row)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The test is made at each double-click, because the field's colour can change after the
        // filter is installed. When no window opens, the event goes on as usual.
        if (event->type() == QEvent::MouseButtonDblClick && m_windows.opensOnDoubleClick(m_model, m_row)) {
            m_windows.openOnDoubleClick(m_model, m_window, m_row);
            // Returning true keeps the double-click from reaching the watched widget.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    SubWindows &m_windows;
    capture::CaptureModel &m_model;
    QWidget *m_window;
    int m_row;
};

} // namespace

QString structureWarningText()
{
    return QStringLiteral("This element has a nested triple structure.\r\r"
                          "If you add a property on this level, the whole triple structure will be deleted.\r\r"
                          "Proceed?");
}

// ---- SubCaptureWindow ---------------------------------------------------------------------------------------

SubCaptureWindow::SubCaptureWindow(SubWindows &windows, capture::WindowKind kind, const QString &tagName,
                                   QWidget *opener)
    : ContentCapture_Window(windows.dialogs(), opener), m_windows(windows), m_opener(opener),
      m_model(std::make_unique<capture::CaptureModel>(kind, QStringLiteral("sub%1").arg(windows.openWindows().size()),
                                                      tagName)),
      m_binding(std::make_unique<CaptureBinding>(*m_model))
{
    // Qt::Window makes this a top-level window even though it has a parent, and WindowModal blocks
    // input to the opener's window while it is shown.
    setWindowFlag(Qt::Window);
    setWindowModality(Qt::WindowModal);
    if (opener)
        setWindowIcon(opener->window()->windowIcon());
    // Return and Escape close the window and keep the edits; there is no default button.
    for (const QKeySequence &key :
         {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Escape)}) {
        auto *shortcut = new QShortcut(key, this);
        // Closing runs closeEvent, which ends runModal's loop.
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
}

SubCaptureWindow::~SubCaptureWindow()
{
    // The widgets show the binding's variables: they go first.
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Only direct children are deleted here, and their own children go with them. This happens
    // before m_binding and m_model, which are members, are destroyed after this body.
    qDeleteAll(children);
}

model::Language SubCaptureWindow::language() const
{
    return m_windows.workspace().language();
}

void SubCaptureWindow::finishLayout(QWidget *content, int xmlColumns, int xmlLines, FieldRows rows,
                                    Result_Group *plainText)
{
    m_plainText = plainText;
    m_xmlView = new XmlView(this);
    m_xmlView->setFont(tk::defaultFont(8));
    m_xmlView->setAccessibleName(QStringLiteral("XML tree"));
    tk::setTextAreaSizeInCharacters(m_xmlView, xmlColumns, xmlLines, true);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setAccessibleName(QStringLiteral("OK"));
    // Without autoDefault the button does not become the default when it has the focus, so Return
    // stays with the window's shortcut.
    static_cast<QPushButton *>(m_ok)->setAutoDefault(false);
    connect(m_ok, &QAbstractButton::clicked, this, &QWidget::close);

    auto *layout = new QGridLayout(this);
    // SetFixedSize fits the window to its content's size hint and stops the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content, 0, 0, Qt::AlignTop);
    layout->addWidget(m_xmlView, 0, 1, Qt::AlignTop);
    layout->addWidget(m_ok, 1, 0, 1, 2, Qt::AlignHCenter);

    // Without term linking the "ↈ" buttons could do nothing.
    if (!m_windows.termLinkingFactory()) {
        for (const FieldRow &row : rows) {
            // A row with two buttons keeps both enabled.
            if (row.firstButton && !row.secondButton)
                row.firstButton->setEnabled(false);
        }
    }
    // attach comes first, because wireFieldButtons, watchDoubleClicks and the term-linking factory
    // all work on the binding's rows.
    m_binding->attach(rows, plainText, m_xmlView);
    m_windows.wireFieldButtons(*m_model, m_binding->rows(), this);
    m_windows.watchDoubleClicks(*m_model, m_binding->rows(), this);
    if (m_windows.termLinkingFactory())
        m_termLinking = m_windows.termLinkingFactory()(*m_model, m_binding->rows(), *this);
}

void SubCaptureWindow::runModal()
{
    // SubWindows calls runModal only after its prepare step has filled this window's model, so
    // startUndo sees the prepared tree.
    startUndo();
    // The local loop blocks this call until closeEvent quits it, so the caller's finish step runs
    // only after the window has closed.
    QEventLoop loop;
    m_loop = &loop;
    show();
    activateWindow();
    if (!fieldTable().empty() && fieldTable().front().widget)
        fieldTable().front().widget->setFocus(Qt::OtherFocusReason);
    loop.exec();
    // The loop object ends with this function, so m_loop is cleared and a later close cannot quit
    // a dead loop.
    m_loop = nullptr;
}

void SubCaptureWindow::closeEvent(QCloseEvent *event)
{
    // The field being edited is tidied as when it is left, so its last text is part of what the window returns.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    // The close is always accepted, and the focus goes back to the opener before the loop ends.
    event->accept();
    if (m_opener)
        m_opener->activateWindow();
    if (m_loop)
        m_loop->quit();
}

// ---- Condition_Window ---------------------------------------------------------------------------------------

Condition_Window::Condition_Window(SubWindows &windows, QWidget *opener)
    : SubCaptureWindow(windows, capture::WindowKind::Condition, QStringLiteral("subject"), opener)
{
    setWindowTitle(QStringLiteral("Capturing of condition(s)"));
    setObjectName(QStringLiteral("Condition_Window"));
    auto *frame = new QGroupBox(QStringLiteral("Condition(s)"), this);
    auto *grid = new QGridLayout(frame);
    QList<SharedTarget> targets;
    // The targets are one per model field, in field order.
    for (int i = 0; i < captureModel().fieldCount(); ++i)
        targets.append(captureModel().target(i));
    m_group = std::make_unique<Conditions_Group>(frame, grid, binding().variables(0, captureModel().fieldCount()),
                                                 targets, language());
    auto *plainText = new Result_Group(QStringLiteral("Plain text"), 90, frame);
    grid->addWidget(plainText, 4, 0, 1, 3);
    // The XML view is 60 columns by 27 lines.
    finishLayout(frame, 60, 27, m_group->rows(), plainText);
}

Condition_Window::~Condition_Window() = default;

// ---- Triple_Window_Treeview ---------------------------------------------------------------------------------

Triple_Window_Treeview::Triple_Window_Treeview(SubWindows &windows, const QString &tagName, bool hasTripleList,
                                               QWidget *opener)
    : SubCaptureWindow(windows, hasTripleList ? capture::WindowKind::TripleList : capture::WindowKind::NestedTriple,
                       tagName, opener)
{
    const QString tag = capitalised(tagName);
    // For example, tag "object" gives the title "Object - capturing of additional triple(s)".
    setWindowTitle(tag + u" - capturing of additional triple(s)");
    setObjectName(QStringLiteral("Triple_Window_Treeview"));
    capture::CaptureModel &model = captureModel();
    auto *content = new QWidget(this);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    // Fields 0 to 2 are the triple's entries and field 3 holds the operator, the same field the
    // tree group reads through its operator source below.
    m_group = std::make_unique<Systems_Group>(
        content, grid, 0, 0, tag, binding().variable(3), binding().variables(0, 3),
        QList<SharedTarget>{model.target(0), model.target(1), model.target(2), model.target(3)}, language());
    m_group->moveOperatorFrameBelowTree();
    // For example, "object" gives "Logical relation of objects".
    const QString relation = u"Logical relation of " + tagName + u's';
    m_group->line()->frame()->setTitle(QStringLiteral("Nested triple"));
    m_group->controls().operatorFrame->setTitle(relation);
    m_group->operatorDropDown()->setAccessibleName(relation);
    m_group->controls().tree->setAccessibleName(QStringLiteral("Nested triples"));
    auto *plainText = new Result_Group(QStringLiteral("Plain text"), 55, content);
    grid->addWidget(plainText, 8, 0, 1, 8);

    m_tree = std::make_unique<capture::TreeGroup>(
        capture::TreeGroupKind::NestedTriples, QList<SharedTarget>{model.target(0), model.target(1), model.target(2)},
        model.target(3), hasTripleList);
    // The lambdas hold a reference to the base class's model. m_tree is a member of this derived
    // class, so it is destroyed before that model.
    m_tree->setTreeSource([&model] { return model.workingTree(); });
    m_tree->setOperatorSource([&model] { return model.fieldText(3); });
    const SystemLine *line = m_group->line();
    m_treeView = std::make_unique<TreeGroupView>(
        *m_tree, m_group->controls(), binding().variables(0, 3),
        QList<QLineEdit *>{line->field(0)->entry(), line->field(1)->entry(), line->field(2)->entry()});
    // A fill from the tree goes to the field of the same column, with its text, foreground and
    // background.
    m_treeView->setFieldFiller([&model](int column, const capture::TreeFieldFill &fill) {
        model.fillFieldQuietly(column, fill.text, fill.foreground, fill.whiteBackground);
    });
    connect(m_tree.get(), &capture::TreeGroup::structureChanged, this, [this, &model] {
        // "clear triple" and "remove triple" switch between the two forms; the standard targets follow.
        model.setTripleForm(m_tree->hasTripleList() ? capture::WindowKind::TripleList
                                                    : capture::WindowKind::NestedTriple);
        model.recomputeOperatorGroups();
        model.updateResultFields();
    });
    model.attachTreeGroup(m_tree.get());
    finishLayout(content, 40, 28, m_group->rows(), plainText);
}

Triple_Window_Treeview::~Triple_Window_Treeview()
{
    // The tree group is detached before the members are destroyed, so the model keeps no pointer
    // to a deleted tree group.
    captureModel().detachTreeGroup(m_tree.get());
}

// ---- Property_Window ----------------------------------------------------------------------------------------

Property_Window::Property_Window(SubWindows &windows, const QString &tagName, QWidget *opener)
    : SubCaptureWindow(windows, capture::WindowKind::Property, tagName, opener)
{
    const QString tag = capitalised(tagName);
    setWindowTitle(tag + u" - properties");
    setObjectName(QStringLiteral("Property_Window"));
    capture::CaptureModel &model = captureModel();
    auto *frame = new QGroupBox(tag, this);
    auto *grid = new QGridLayout(frame);
    grid->setVerticalSpacing(1);
    using Kind = EntryFieldElement::Kind;
    struct Place
    {
        int field;
        Kind kind;
        int row;
        int column;
        QString caption;
    };
    // Fields 0, 1, 2, 3 and 5 are entries, and field 4 is the relation drop-down placed below. The
    // three properties stack in column 1 at grid rows 1, 3 and 5, and on row 3 the article sits at
    // the left and the tag's own entry at the right.
    const Place places[] = {{0, Kind::Plain, 3, 0, QStringLiteral("Article/Demonstrative")},
                            {1, Kind::Property, 1, 1, QStringLiteral("Property 1")},
                            {2, Kind::Property, 3, 1, QStringLiteral("Property 2")},
                            {3, Kind::Property, 5, 1, QStringLiteral("Property 3")},
                            {5, Kind::Plain, 3, 2, tag}};
    // rows is sized to the model's field count and filled by field index, so each row lines up
    // with the binding's field numbers; an unplaced field keeps a default-constructed row.
    FieldRows rows(std::size_t(model.fieldCount()));
    for (const Place &p : places) {
        m_entries.push_back(std::make_unique<EntryFieldElement>(p.kind, frame, grid, p.row, p.column, p.caption, tag,
                                                                binding().variable(p.field), model.target(p.field)));
        rows[std::size_t(p.field)] = m_entries.back()->row();
    }
    m_relation = std::make_unique<LogicalOperatorDropdown>(frame, QStringLiteral("Logical relation of properties"),
                                                           binding().variable(4), model.target(4), language());
    grid->addWidget(m_relation->dropDown(), 7, 1, Qt::AlignLeft);
    rows[4] = m_relation->row();
    auto *relationCaption = createCaption(QStringLiteral("Logical relation"), frame);
    relationCaption->setBuddy(m_relation->dropDown());
    grid->addWidget(relationCaption, 8, 1, Qt::AlignLeft | Qt::AlignTop);
    m_termLink =
        createSmallButton(QStringLiteral("\u2188"), QStringLiteral("Link property group to the term database"), frame);
    // Enabled below when the window links terms.
    m_termLink->setEnabled(false);
    grid->addWidget(m_termLink, 8, 1, Qt::AlignRight | Qt::AlignTop);
    auto *plainText = new Result_Group(QStringLiteral("Plain text"), 30, frame);
    grid->addWidget(plainText, 9, 0, 1, 3);
    finishLayout(frame, 40, 15, rows, plainText);
    // This runs after finishLayout, because finishLayout is what creates the term linking.
    if (TermLinking *linking = termLinking())
        linking->wireGroupButton(m_termLink);
}

Property_Window::~Property_Window() = default;

// ---- SubWindows ---------------------------------------------------------------------------------------------

SubWindows::SubWindows(Dialogs &dialogs, collection::Workspace &workspace, QObject *parent)
    : QObject(parent), m_dialogs(dialogs), m_workspace(workspace)
{}

SubWindows::~SubWindows() = default;

QList<SubCaptureWindow *> SubWindows::openWindows() const
{
    QList<SubCaptureWindow *> list;
    // Windows already destroyed have null pointers and are skipped.
    for (const QPointer<SubCaptureWindow> &w : m_open) {
        if (w)
            list.append(w.data());
    }
    return list;
}

SubCaptureWindow *SubWindows::innermost() const
{
    const QList<SubCaptureWindow *> list = openWindows();
    // run appends as each window opens, so the last one is the most recently opened.
    return list.isEmpty() ? nullptr : list.last();
}

void SubWindows::run(SubCaptureWindow &window)
{
    // run nests. A window opened inside this one's loop is appended and removed within it, so
    // m_open stays ordered from outermost to innermost. windowOpened comes before the loop and
    // windowClosed after it.
    m_open.append(&window);
    emit windowOpened(&window);
    window.runModal();
    emit windowClosed(&window);
    m_open.removeAll(&window);
}

std::pair<QString, QString> SubWindows::splitArticle(const QString &text) const
{
    // Without a word-class database the article part is empty and the whole text stays as the
    // term.
    if (terminology::WordClassDatabase *wordClasses = m_workspace.wordClasses())
        return wordClasses->term_prefix_split(text);
    return {QString(), text};
}

void SubWindows::openConditions(capture::CaptureModel &opener, QWidget *openerWindow, const QString &xPath,
                                int position)
{
    // The window lives on this function's stack and is destroyed on return, after the finish step
    // has read its working tree.
    Condition_Window window(*this, openerWindow);
    capture::prepareConditionsWindow(opener, window.captureModel(), xPath);
    run(window);
    capture::finishConditionsWindow(opener, xPath, position, window.captureModel().workingTree());
    // spliced ends the opener's undo step, which began when the window opened.
    emit spliced(&opener);
}

void SubWindows::openTriple(capture::CaptureModel &opener, QWidget *openerWindow, int row)
{
    const std::optional<capture::SlotOpening> opening = capture::slotOpening(opener, row);
    // A row with no slot opening opens nothing.
    if (!opening)
        return;
    // The form is decided from the opener before the window exists, because the model's kind is
    // fixed when it is constructed.
    const bool list = capture::tripleWindowForm(opener, *opening) == capture::WindowKind::TripleList;
    Triple_Window_Treeview window(*this, opening->tagName, list, openerWindow);
    capture::prepareTripleWindow(opener, window.captureModel(), *opening);
    run(window);
    capture::finishTripleWindow(opener, *opening, window.captureModel().workingTree());
    emit spliced(&opener);
}

void SubWindows::openProperties(capture::CaptureModel &opener, QWidget *openerWindow, int row)
{
    const std::optional<capture::SlotOpening> opening = capture::slotOpening(opener, row);
    if (!opening)
        return;
    if (capture::propertiesReplaceStructure(opener, *opening)) {
        // Cancelling the warning opens no window and leaves everything unchanged.
        if (!m_dialogs.askOkCancel(openerWindow, QString::fromUtf16(structureWarningTitle), structureWarningText()))
            return;
        // The structure's own triple leaves the list; the rest follows when the group is spliced in.
        const QString id = xml::findByFieldPath(opener.workingTree(), opening->workXPath)
                               .attribute(QStringLiteral("termID"))
                               .trimmed();
        if (!id.isEmpty()) {
            model::TripleList list = m_workspace.tripleList();
            // Every triple-list entry with the structure's termID is removed; an empty termID
            // leaves the list as it was.
            std::erase_if(list, [&id](const model::TripleListEntry &e) { return e.tripleId == id; });
            m_workspace.setTripleList(std::move(list));
        }
    }
    Property_Window window(*this, opening->tagName, openerWindow);
    // splitArticle lets the preparation split a leading article off a term using the word-class
    // database.
    capture::preparePropertyWindow(opener, window.captureModel(), *opening, m_workspace.ids(),
                                   [this](const QString &text) { return splitArticle(text); });
    run(window);
    capture::finishPropertyWindow(opener, *opening, window.captureModel().workingTree());
    emit spliced(&opener);
}

void SubWindows::wireFieldButtons(capture::CaptureModel &model, const FieldRows &rows, QWidget *window)
{
    // Both bounds are checked, because the rows and the model fields can differ in count.
    for (int i = 0; i < int(rows.size()) && i < model.fieldCount(); ++i) {
        const FieldRow &row = rows.at(std::size_t(i));
        const capture::FieldRow &modelRow = model.row(i);
        // Buttons are connected only where the model row asks for that operation. The window is
        // the connection context, so the connection ends with the window.
        if (row.firstButton && modelRow.firstButton == capture::ButtonOperation::OpenTripleWindow)
            connect(row.firstButton, &QAbstractButton::clicked, window,
                    [this, &model, window, i] { openTriple(model, window, i); });
        if (row.secondButton && modelRow.secondButton == capture::ButtonOperation::OpenPropertiesWindow)
            connect(row.secondButton, &QAbstractButton::clicked, window,
                    [this, &model, window, i] { openProperties(model, window, i); });
    }
}

void SubWindows::watchDoubleClicks(capture::CaptureModel &model, const FieldRows &rows, QWidget *window)
{
    for (int i = 0; i < int(rows.size()) && i < model.fieldCount(); ++i) {
        const capture::FieldKind kind = model.row(i).kind;
        QWidget *widget = rows.at(std::size_t(i)).widget;
        // The filter is parented to the widget it watches, so it is deleted along with that
        // widget.
        if (widget && (kind == capture::FieldKind::Subject || kind == capture::FieldKind::Object))
            widget->installEventFilter(new DoubleClickOpener(*this, model, window, i, widget));
    }
}

bool SubWindows::opensOnDoubleClick(const capture::CaptureModel &model, int row) const
{
    if (row < 0 || row >= model.fieldCount())
        return false;
    const capture::FieldKind kind = model.row(row).kind;
    if (kind != capture::FieldKind::Subject && kind != capture::FieldKind::Object)
        return false;
    // Only subject and object fields whose text is blue or green open a window.
    const model::Color color = model.foreground(row);
    return color == model::colors::blue || color == model::colors::green;
}

bool SubWindows::openOnDoubleClick(capture::CaptureModel &model, QWidget *window, int row)
{
    if (!opensOnDoubleClick(model, row))
        return false;
    // Blue opens the nested-triple window and green opens the properties window.
    if (model.foreground(row) == model::colors::blue)
        openTriple(model, window, row);
    else
        openProperties(model, window, row);
    return true;
}

} // namespace vorlex::ui
