/*
 * Builds the terminology dialog's widgets and keeps them a pure view of a TerminologyForm.
 * connectEdits routes each user edit to one form method, and sync then repaints every widget from
 * the form's fields. The m_syncing flag marks a repaint in progress, so widget signals raised by
 * sync and the search field's focus-out are not fed back into the form. openForTerm and
 * openForTriple preset the form and repaint. pressOk asks the form to write and accepts the dialog
 * only once the form reports itself closed, while reject cancels the form before the dialog
 * closes.
 */
#include "ui/terminology_window.h"

#include "ui/field_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace vorlex::ui {

using namespace terminology;

namespace {

// The search drop-down's own width in characters; the column's entry fields make it wider.
constexpr int searchMinimumCharacters = 12;

// The title doubles as the frame's accessible name, so tests and screen readers find each frame by
// its visible caption.
QGroupBox *labelledFrame(const QString &title, QWidget *parent)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setAccessibleName(title);
    return frame;
}

// Only the Base role, the background of an entry's text area, changes; the widget's other palette
// roles keep their values.
void setBackground(QWidget *widget, model::Color color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, tk::toQColor(color));
    widget->setPalette(palette);
}

// Text and ButtonText are set together, so a widget drawn with either role takes the colour.
void setTextColor(QWidget *widget, model::Color color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Text, tk::toQColor(color));
    palette.setColor(QPalette::ButtonText, tk::toQColor(color));
    widget->setPalette(palette);
}

// NoInsert keeps typed text out of the item list; DropDown's own constructor sets the same policy.
tk::DropDown *dropDown(tk::DropDown::Mode mode, const QStringList &items, const QString &name, QWidget *parent)
{
    auto *d = new tk::DropDown(mode, parent);
    d->setItems(items);
    d->setAccessibleName(name);
    d->setInsertPolicy(QComboBox::NoInsert);
    return d;
}

// A matching text is left alone, because setValue also resets the current index and rewrites the
// line edit, which would move the cursor of a field the user is typing in.
void showText(tk::DropDown *d, const TextField &field)
{
    if (d->value() != field.text)
        d->setValue(field.text);
    d->setEnabled(field.enabled);
}

// The box's signals are blocked while the form's state is written back, so the repaint is not
// reported as a change.
void showCheck(QCheckBox *box, const CheckField &field)
{
    const QSignalBlocker block(box);
    box->setChecked(field.checked);
    box->setEnabled(field.enabled);
}

} // namespace

// The form exists before any widget and sync runs last, so the window opens showing the form's
// initial fields. The window is not deleted on close, so the caller can still read closingResult
// after it has closed.
TerminologyWindow::TerminologyWindow(TermDatabase *terms, WordClassDatabase *wordClasses, QWidget *parent)
    : QDialog(parent), m_form(std::make_unique<TerminologyForm>(terms, wordClasses)),
      m_extractedVariable(QStringLiteral("extracted")), m_neutralVariable(QStringLiteral("neutral"))
{
    setWindowTitle(QStringLiteral("Terminology"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildLayout();
    connectEdits();
    // This must come after buildLayout, because layout() is null until then; SetFixedSize pins the
    // dialog to its layout's size hint, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    sync();
}

TerminologyWindow::~TerminologyWindow() = default;

QLineEdit *TerminologyWindow::extractedTerm() const
{
    return m_extracted;
}

QLineEdit *TerminologyWindow::neutralTerm() const
{
    return m_neutral;
}

void TerminologyWindow::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 3, 3, 3);

    // Original element.
    QGroupBox *original = labelledFrame(QStringLiteral("Original element"), this);
    auto *originalGrid = new QGridLayout(original);
    originalGrid->setContentsMargins(5, 5, 5, 5);
    m_elementText = new QLineEdit(original);
    // The element's text is edited in the capture field: an edited text here would be linked but never stored.
    m_elementText->setReadOnly(true);
    m_elementText->setAccessibleName(QStringLiteral("Element text"));
    tk::setEntryWidthInCharacters(m_elementText, 31);
    originalGrid->addWidget(m_elementText, 0, 0, Qt::AlignLeft);
    originalGrid->addWidget(createCaption(QStringLiteral("Element text"), original), 1, 0);
    m_elementType =
        dropDown(tk::DropDown::Mode::ReadOnly, offeredElementTypes(), QStringLiteral("Element type"), original);
    originalGrid->addWidget(m_elementType, 2, 0, Qt::AlignLeft);
    originalGrid->addWidget(createCaption(QStringLiteral("Element type"), original), 3, 0);
    outer->addWidget(original);

    // Terminology search.
    QGroupBox *search = labelledFrame(QStringLiteral("Terminology search"), this);
    auto *grid = new QGridLayout(search);
    grid->setContentsMargins(5, 5, 5, 5);
    const auto target = std::make_shared<TargetPair>();
    // The entry field is tied to the member text variable rather than to the form, and
    // connectEdits forwards that variable's changes to the form.
    m_extracted = new EntryField(&m_extractedVariable, target, search);
    m_extracted->setAccessibleName(QStringLiteral("Extracted (main) term"));
    grid->addWidget(m_extracted, 0, 0);
    grid->addWidget(createCaption(QStringLiteral("Extracted (main) term"), search), 1, 0);
    m_neutral = new EntryField(&m_neutralVariable, target, search);
    m_neutral->setAccessibleName(QStringLiteral("Neutral term"));
    grid->addWidget(m_neutral, 2, 0);
    grid->addWidget(createCaption(QStringLiteral("Neutral term"), search), 3, 0);
    m_newWordClass =
        dropDown(tk::DropDown::Mode::Editable, offeredWordClasses(), QStringLiteral("New word class"), search);
    grid->addWidget(m_newWordClass, 2, 1);
    grid->addWidget(createCaption(QStringLiteral("New word class"), search), 3, 1);
    m_relation = dropDown(tk::DropDown::Mode::Editable, offeredRelations(),
                          QStringLiteral("Relation to found term item"), search);
    grid->addWidget(m_relation, 4, 0);
    grid->addWidget(createCaption(QStringLiteral("Relation to found term item"), search), 5, 0);
    m_newTerm = new QCheckBox(QStringLiteral("new term (homonym)"), search);
    grid->addWidget(m_newTerm, 4, 1);
    // The list starts empty; sync fills it from the form's search entries.
    m_search = dropDown(tk::DropDown::Mode::Editable, {}, QStringLiteral("Term search"), search);
    // The filter routes the line edit's FocusOut to eventFilter, which tells the form that the
    // search field was left.
    m_search->lineEdit()->installEventFilter(this);
    // The search may hold thousands of hits: its width must not be measured over them (that cost tens of
    // milliseconds at every opening and let the window's width follow the longest name), nor may the popup
    // measure every row.
    m_search->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_search->setMinimumContentsLength(searchMinimumCharacters);
    // The cast guards against a view that is not a list view; uniform item sizes let the view size
    // every row from a single one.
    if (auto *list = qobject_cast<QListView *>(m_search->view()))
        list->setUniformItemSizes(true);
    grid->addWidget(m_search, 6, 0);
    grid->addWidget(createCaption(QStringLiteral("Term search"), search), 7, 0);
    m_foundWordClass =
        dropDown(tk::DropDown::Mode::ReadOnly, offeredWordClasses(), QStringLiteral("TermDatabase word class"), search);
    grid->addWidget(m_foundWordClass, 6, 1);
    grid->addWidget(createCaption(QStringLiteral("TermDatabase word class"), search), 7, 1);
    m_localSearch = new QCheckBox(QStringLiteral("search triples in current file"), search);
    grid->addWidget(m_localSearch, 8, 0);
    m_relationList = new QLabel(search);
    m_relationList->setFont(tk::defaultFont(8));
    m_relationList->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette black = m_relationList->palette();
    black.setColor(QPalette::WindowText, tk::color("black"));
    m_relationList->setPalette(black);
    // The relation list spans both columns of the grid, below the local-search check box.
    grid->addWidget(m_relationList, 9, 0, 1, 2);
    outer->addWidget(search);

    // Reference and value/range side by side.
    auto *row = new QHBoxLayout;
    QGroupBox *reference = labelledFrame(QStringLiteral("Reference"), this);
    auto *refRow = new QHBoxLayout(reference);
    refRow->setContentsMargins(5, 5, 5, 5);
    m_refGlobal = new QCheckBox(QStringLiteral("global"), reference);
    m_refLocal = new QCheckBox(QStringLiteral("local"), reference);
    refRow->addWidget(m_refGlobal);
    refRow->addWidget(m_refLocal);
    row->addWidget(reference);
    QGroupBox *range = labelledFrame(QStringLiteral("Range/Value"), this);
    auto *rangeColumn = new QVBoxLayout(range);
    rangeColumn->setContentsMargins(5, 5, 5, 5);
    m_unit = dropDown(tk::DropDown::Mode::Editable, offeredUnits(), QStringLiteral("Unit"), range);
    rangeColumn->addWidget(m_unit);
    rangeColumn->addWidget(createCaption(QStringLiteral("Unit"), range));
    row->addWidget(range);
    outer->addLayout(row);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // Return closes the window like Escape; only a click (or Space on the focused button) runs OK.
    m_ok->setAutoDefault(false);
    m_ok->setDefault(false);
    outer->addWidget(m_ok);

    // The form's status message lands here, and a failed OK shows its error here while the window
    // stays open.
    m_statusBar = new QLabel(this);
    m_statusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_statusBar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_statusBar->setAccessibleName(QStringLiteral("Status"));
    outer->addWidget(m_statusBar);
}

void TerminologyWindow::connectEdits()
{
    // Wraps every edit. While sync is repainting, the edit is dropped, because a widget signal
    // raised by sync would otherwise write the form's own value back as a user edit. Otherwise the
    // form call runs and everything is repainted, so derived fields such as OK's enabled state
    // follow at once.
    const auto after = [this](auto &&edit) {
        if (m_syncing)
            return;
        edit();
        sync();
    };
    connect(m_elementType, &tk::DropDown::userChanged, this,
            [this, after](const QString &v) { after([&] { m_form->chooseElementType(v); }); });
    connect(&m_extractedVariable, &tk::TextVariable::changed, this,
            [this, after](const QString &v, tk::WriteOrigin origin) {
                // sync writes these variables with Silent origin, so only the user's typing
                // reaches the form.
                if (origin == tk::WriteOrigin::User)
                    after([&] { m_form->editExtractedTerm(v); });
            });
    connect(&m_neutralVariable, &tk::TextVariable::changed, this,
            [this, after](const QString &v, tk::WriteOrigin origin) {
                if (origin == tk::WriteOrigin::User)
                    after([&] { m_form->editNeutralTerm(v); });
            });
    connect(m_newWordClass, &tk::DropDown::userChanged, this,
            [this, after](const QString &v) { after([&] { m_form->editNewWordClass(v); }); });
    connect(m_relation, &tk::DropDown::userChanged, this,
            [this, after](const QString &v) { after([&] { m_form->editRelation(v); }); });
    connect(m_unit, &tk::DropDown::userChanged, this,
            [this, after](const QString &v) { after([&] { m_form->editUnit(v); }); });
    // A pick from the list is chosen by its position, so that equal names stay apart.
    connect(m_search, &QComboBox::activated, this,
            [this, after](int index) { after([&] { m_form->chooseSearchEntry(index); }); });
    // textEdited fires only for typing, not for setText, so the text that sync writes into the
    // search field never counts as a search edit.
    connect(m_search->lineEdit(), &QLineEdit::textEdited, this,
            [this, after](const QString &v) { after([&] { m_form->editSearchText(v); }); });
    // clicked comes only from the user; setChecked in showCheck does not emit it.
    connect(m_newTerm, &QCheckBox::clicked, this,
            [this, after](bool on) { after([&] { m_form->setNewTermChecked(on); }); });
    connect(m_localSearch, &QCheckBox::clicked, this,
            [this, after](bool on) { after([&] { m_form->setLocalSearchChecked(on); }); });
    connect(m_refGlobal, &QCheckBox::clicked, this,
            [this, after](bool on) { after([&] { m_form->setReferenceGlobal(on); }); });
    connect(m_refLocal, &QCheckBox::clicked, this,
            [this, after](bool on) { after([&] { m_form->setReferenceLocal(on); }); });
    // pressOk is not wrapped in after, because it repaints on its own.
    connect(m_ok, &QPushButton::clicked, this, &TerminologyWindow::pressOk);
}

void TerminologyWindow::openForTerm(const TermOpening &opening)
{
    m_form->openForTerm(opening);
    sync();
}

// The repaint runs even when opening fails, so the widgets match whatever state the form is in;
// the caller decides from the return value whether to show the window.
bool TerminologyWindow::openForTriple(const TerminologyPlace &place, const QString &tripleId)
{
    const bool opened = m_form->openForTriple(place, tripleId);
    sync();
    return opened;
}

// m_syncing stays set for the whole repaint, and there is no early return, so the flag is always
// cleared at the end.
void TerminologyWindow::sync()
{
    m_syncing = true;
    const TerminologyFields &f = m_form->fields();
    m_elementText->setText(f.elementText.text);
    m_elementText->setEnabled(f.elementText.enabled);
    showText(m_elementType, f.elementType);
    // Writing only on a difference avoids a changed signal for an unchanged text; the Silent
    // origin makes connectEdits ignore the write while the entry field still takes it.
    if (m_extractedVariable.value() != f.extractedTerm.text)
        m_extractedVariable.set(f.extractedTerm.text, tk::WriteOrigin::Silent);
    m_extracted->setEnabled(f.extractedTerm.enabled);
    setBackground(m_extracted, f.extractedTermBackground);
    if (m_neutralVariable.value() != f.neutralTerm.text)
        m_neutralVariable.set(f.neutralTerm.text, tk::WriteOrigin::Silent);
    m_neutral->setEnabled(f.neutralTerm.enabled);
    showText(m_newWordClass, f.newWordClass);
    showText(m_relation, f.relation);
    {
        // Blocks the combo's own signals while its model and text are replaced, so the rebuild
        // raises no activated or index change.
        const QSignalBlocker block(m_search);
        // Compared first, so that thousands of unchanged hits are not reloaded at every repaint.
        if (m_search->items() != f.searchEntries)
            m_search->setItems(f.searchEntries);
        showText(m_search, f.search);
        // Triple mode offers the file's triples to pick from; nothing is typed there.
        m_search->lineEdit()->setReadOnly(!m_form->searchEditable());
        setTextColor(m_search, f.searchListColor);
    }
    showText(m_foundWordClass, f.foundWordClass);
    showText(m_unit, f.unit);
    showCheck(m_newTerm, f.newTerm);
    showCheck(m_localSearch, f.localSearch);
    showCheck(m_refGlobal, f.refGlobal);
    showCheck(m_refLocal, f.refLocal);
    tk::setValueLabelText(m_relationList, f.relationList);
    m_ok->setEnabled(f.okEnabled);
    tk::setValueLabelText(m_statusBar, f.statusMessage);
    m_syncing = false;
}

// The form decides whether the write succeeded. After a failure it is not closed, so the window
// stays open and the repaint shows the error in the status bar.
void TerminologyWindow::pressOk()
{
    m_form->pressOk();
    sync();
    if (m_form->isClosed())
        accept();
}

// The form hears of the cancel before the dialog closes, however the close came: by key, by the
// title-bar button or by a direct call.
void TerminologyWindow::reject()
{
    m_form->cancel();
    QDialog::reject();
}

void TerminologyWindow::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are treated as Escape; since OK has no default role, no key press runs OK
    // through this path.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TerminologyWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the search line edit has this filter installed. A focus loss during a repaint is
    // ignored, and the base call lets the event still reach the line edit.
    if (event->type() == QEvent::FocusOut && !m_syncing && watched == m_search->lineEdit()) {
        m_form->leaveSearchField();
        sync();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace vorlex::ui
