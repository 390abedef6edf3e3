/*
 * Builds the widget groups for navigation and metadata and connects them to model-side helpers.
 * The navigation group emits a number only when the typed text differs from the last number shown
 * or committed. The metadata group binds a language drop-down to a text variable and keeps four
 * reference entries in a fixed order. The classification frames mirror check buttons in both
 * directions with a ClassificationPanel. The read-only label frames are filled from a metadata
 * element using row descriptions, and the sentence variant adds three short reference lists below
 * its grid.
 */
#include "ui/metadata_panels.h"

#include "model/vocabularies.h"
#include "ui/field_widgets.h"
#include "xml/field_path.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorlex::ui {

namespace {

constexpr int pathLabelCharacters = 38; // wide enough for "..." and the last 31 or 34 characters of a path

// Makes a small tool button whose accessible name also serves as its tooltip, at least four
// characters wide.
QToolButton *navigationButton(const QString &text, const QString &accessibleName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(accessibleName);
    button->setToolTip(accessibleName);
    button->setMinimumWidth(tk::charactersWidth(button->font(), 4));
    return button;
}

} // namespace

// ---- NavigationGroup --------------------------------------------------------------------------------------

NavigationGroup::NavigationGroup(const QString &itemName, QWidget *parent)
    : QGroupBox(QStringLiteral("Navigation"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_previous = navigationButton(QStringLiteral("<"), u"Previous " + itemName, this);
    m_number = new QLineEdit(this);
    m_number->setAccessibleName(u"Number of the " + itemName);
    m_number->setAlignment(Qt::AlignRight);
    tk::setEntryWidthInCharacters(m_number, 4);
    m_count = new QLabel(this);
    tk::setLabelWidthInCharacters(m_count, 7);
    m_next = navigationButton(QStringLiteral(">"), u"Next " + itemName, this);
    // The stretches on both sides keep the number entry and the count centred between the previous
    // and next buttons.
    row->addWidget(m_previous);
    row->addStretch(1);
    row->addWidget(m_number);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_next);
    layout->addLayout(row);
    m_path = new QLabel(this);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    tk::setLabelWidthInCharacters(m_path, pathLabelCharacters);
    layout->addWidget(m_path);

    connect(m_previous, &QAbstractButton::clicked, this, &NavigationGroup::previousPressed);
    connect(m_next, &QAbstractButton::clicked, this, &NavigationGroup::nextPressed);
    // editingFinished also fires when the entry loses focus, so commitNumber filters out texts
    // that did not change.
    connect(m_number, &QLineEdit::editingFinished, this, &NavigationGroup::commitNumber);
}

void NavigationGroup::setNumber(const QString &number)
{
    // The remembered number is updated even when the text already matches, so a later commit
    // compares against what the program set. The text is rewritten only when it differs.
    m_shown = number;
    if (m_number->text() != number)
        m_number->setText(number);
}

void NavigationGroup::setCount(const QString &countText)
{
    tk::setValueLabelText(m_count, countText);
}

void NavigationGroup::setPath(const QString &pathText)
{
    tk::setValueLabelText(m_path, pathText);
}

void NavigationGroup::commitNumber()
{
    const QString typed = m_number->text();
    // Leaving the entry without changing it, or pressing Return on the shown number, emits
    // nothing.
    if (typed == m_shown)
        return;
    // The handler may ask a question, which takes the focus and would finish the editing a second time.
    m_shown = typed;
    emit numberEntered(typed);
}

// ---- MetadataGroup ----------------------------------------------------------------------------------------

MetadataGroup::MetadataGroup(QWidget *parent)
    : QGroupBox(QStringLiteral("Metadata"), parent), m_language(QStringLiteral("language")),
      m_languageDropDown(new tk::DropDown(tk::DropDown::Mode::Editable, this))
{
    auto *row = new QHBoxLayout(this);
    auto addCaption = [this, row](const QString &text, QWidget *buddy) {
        auto *caption = new QLabel(text, this);
        caption->setBuddy(buddy);
        row->addWidget(caption);
        row->addWidget(buddy);
    };
    // Three language codes are offered, and the editable mode lets other codes be typed in.
    m_languageDropDown->setItems({QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de")});
    m_languageDropDown->setAccessibleName(QStringLiteral("Lang."));
    tk::setComboWidthInCharacters(m_languageDropDown, 3);
    // The drop-down writes into m_language, and m_language's changed signal is forwarded as
    // languageChanged below.
    tk::bindDropDown(m_languageDropDown, &m_language);
    addCaption(QStringLiteral("Lang.: "), m_languageDropDown);

    const struct
    {
        const char16_t *caption;
        int width;
    } fields[] = {{u"Doc. descr.: ", 15}, {u"Sec.: ", 6}, {u"Par.: ", 3}, {u"El. no.: ", 3}};
    for (const auto &f : fields) {
        auto *entry = new QLineEdit(this);
        const QString caption = QString::fromUtf16(f.caption);
        // chopped(2) removes the trailing ": ", so "Sec.: " becomes the accessible name "Sec.".
        entry->setAccessibleName(caption.chopped(2));
        tk::setEntryWidthInCharacters(entry, f.width);
        addCaption(caption, entry);
        // The order of m_fields is the table's order (document description, section, paragraph,
        // element number), and referenceFields and setReferenceFields rely on it.
        m_fields.append(entry);
    }
    connect(&m_language, &tk::TextVariable::changed, this, &MetadataGroup::languageChanged);
}

void MetadataGroup::setLanguage(const QString &language)
{
    // The Program origin marks this write as not coming from the user.
    m_language.set(language, tk::WriteOrigin::Program);
}

QStringList MetadataGroup::referenceFields() const
{
    QStringList texts;
    for (const QLineEdit *f : m_fields)
        texts.append(f->text());
    return texts;
}

void MetadataGroup::setReferenceFields(const QStringList &fields)
{
    // value(i) gives an empty string past the end of the list, so a short list clears the
    // remaining entries; extra entries are ignored.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->setText(fields.value(i));
}

// ---- Classification ---------------------------------------------------------------------------------------

CheckButtonLabelFrame::CheckButtonLabelFrame(const capture::ClassificationFrameInfo &info, QWidget *parent)
    : QGroupBox(info.label, parent), m_frame(info.frame)
{
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    // A frame without an entries list gets no buttons.
    const int count = info.entries ? int(info.entries->size()) : 0;
    for (int i = 0; i < count; ++i) {
        auto *button = new QCheckBox(info.entries->at(i).label, this);
        const capture::GridCell cell = capture::checkButtonCell(i, info.maxPerLine);
        grid->addWidget(button, cell.line, cell.column);
        m_buttons.append(button);
    }
    // The column right after the last used one stretches and pushes the buttons left; for example,
    // five entries at three per line stretch column 3.
    grid->setColumnStretch(std::min(count, info.maxPerLine), 1);
}

ClassificationFrames::ClassificationFrames(QWidget *parent,
                                           capture::ClassificationPanel::MetadataForWriting metadataForWriting)
    : QObject(parent), m_panel(new capture::ClassificationPanel(std::move(metadataForWriting), this))
{
    for (const capture::ClassificationFrameInfo &info : capture::classificationFrames()) {
        // Frames are parented to the given widget, not to this object, and kept in m_frames for
        // lookup by frame.
        auto *frame = new CheckButtonLabelFrame(info, parent);
        for (int i = 0; i < frame->buttonCount(); ++i) {
            connect(frame->button(i), &QAbstractButton::clicked, this,
                    [this, f = info.frame, i](bool checked) { setButton(f, i, checked); });
        }
        m_frames.append(frame);
    }
    // The panel's changes are applied with setChecked, which Qt does not report as clicked, so
    // they do not loop back into setButton.
    connect(m_panel, &capture::ClassificationPanel::checkStateChanged, this,
            [this](capture::ClassificationFrame f, int position, bool checked) {
                if (QCheckBox *button = frame(f)->button(position))
                    button->setChecked(checked);
            });
}

void ClassificationFrames::setButton(capture::ClassificationFrame frame, int button, bool checked)
{
    // Only user clicks get here. The panel is updated first, then written tells listeners the
    // metadata changed.
    m_panel->setChecked(frame, button, checked);
    emit written();
}

void ClassificationFrames::clearData()
{
    m_panel->clear();
}

void ClassificationFrames::loadData(capture::ClassificationFrame frame, xml::Element metadata)
{
    m_panel->loadFrame(frame, metadata);
}

// ---- ShortListBoxWithScrollBar ----------------------------------------------------------------------------

ShortListBoxWithScrollBar::ShortListBoxWithScrollBar(const QString &accessibleName, QWidget *parent)
    : QWidget(parent), m_list(new QListWidget(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list->setFont(tk::defaultFont(7));
    m_list->setAccessibleName(accessibleName);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QFontMetrics metrics(m_list->font());
    const int frame = 2 * m_list->frameWidth();
    // Fixed size: 26 characters plus the frame and the scroll-bar width across, three text lines
    // plus the frame and 4 pixels down.
    m_list->setFixedSize(tk::charactersWidth(m_list->font(), 26) + frame +
                             m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list),
                         3 * metrics.lineSpacing() + frame + 4);
    layout->addWidget(m_list);
}

void ShortListBoxWithScrollBar::addValues(const QStringList &values)
{
    // A list holding a single empty string adds nothing; empty entries inside longer lists are
    // still added.
    if (values.size() == 1 && values.first().isEmpty())
        return;
    for (const QString &v : values)
        m_list->addItem(v);
}

void ShortListBoxWithScrollBar::addValue(const QString &value)
{
    if (!value.isEmpty())
        m_list->addItem(value);
}

void ShortListBoxWithScrollBar::clearList()
{
    m_list->clear();
}

QStringList ShortListBoxWithScrollBar::values() const
{
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts.append(m_list->item(i)->text());
    return texts;
}

// ---- MetadataLabelFrame -----------------------------------------------------------------------------------

MetadataLabelFrame::MetadataLabelFrame(const capture::MetadataPanelLayout &layout, QWidget *parent)
    : QGroupBox(layout.title, parent), m_grid(new QGridLayout(this)), m_rows(layout.rows)
{
    m_grid->setVerticalSpacing(2);
    for (int i = 0; i < m_rows.size(); ++i) {
        auto *caption = new QLabel(m_rows.at(i).caption, this);
        auto *field = new QLineEdit(this);
        field->setReadOnly(true);
        // The accessible name is the caption trimmed with its last character dropped, so "Title:"
        // becomes "Title".
        field->setAccessibleName(m_rows.at(i).caption.trimmed().chopped(1));
        tk::setEntryWidthInCharacters(field, 24);
        caption->setBuddy(field);
        // Each caption takes the cell chosen from its index and linesPerColumn, and its field goes
        // in the column to the right.
        const capture::GridCell cell = capture::metadataPanelCell(i, layout.linesPerColumn);
        m_grid->addWidget(caption, cell.line, cell.column);
        m_grid->addWidget(field, cell.line, cell.column + 1);
        m_fields.append(field);
    }
    m_usedLines = std::min(int(m_rows.size()), layout.linesPerColumn);
}

void MetadataLabelFrame::clearData()
{
    for (QLineEdit *f : m_fields)
        f->clear();
}

void MetadataLabelFrame::loadData(xml::Element metadata)
{
    if (metadata.isNull())
        return;
    for (int i = 0; i < m_rows.size(); ++i) {
        const std::optional<QString> text = capture::metadataPanelText(metadata, m_rows.at(i));
        // A row without text keeps its old content, so callers clear the frame before loading new
        // metadata.
        if (!text)
            continue;
        m_fields.at(i)->setText(*text);
        // The cursor moves to the start so that the beginning of a long value is visible.
        m_fields.at(i)->setCursorPosition(0);
    }
}

DocumentMetadataLabelFrame::DocumentMetadataLabelFrame(QWidget *parent)
    : MetadataLabelFrame(capture::documentMetadataPanel(), parent)
{}

SentenceMetadataLabelFrame::SentenceMetadataLabelFrame(QWidget *parent)
    : MetadataLabelFrame(capture::sentenceMetadataPanel(), parent)
{
    auto *lists = new QHBoxLayout;
    auto addList = [this, lists](const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, this);
        auto *box = new ShortListBoxWithScrollBar(name, this);
        label->setBuddy(box->list());
        // Two characters of space go between list pairs, but not before the first pair.
        if (lists->count() > 0)
            lists->addSpacing(tk::charactersWidth(font(), 2));
        lists->addWidget(label, 0, Qt::AlignTop);
        lists->addWidget(box, 0, Qt::AlignTop);
        return box;
    };
    // Entries 0, 1 and 2 of referenceLists feed the external, internal and path lists, here and in
    // loadData.
    const QList<capture::ReferenceList> &refs = capture::referenceLists();
    m_external = addList(refs.at(0).caption, refs.at(0).caption.trimmed().chopped(1));
    m_internal = addList(refs.at(1).caption, refs.at(1).caption.trimmed().chopped(1));
    m_paths = addList(refs.at(2).caption, refs.at(2).caption.trimmed().chopped(1));
    lists->addStretch(1);
    // The lists go on the first free grid line and span every column.
    grid()->addLayout(lists, usedLines(), 0, 1, -1);
}

void SentenceMetadataLabelFrame::clearData()
{
    MetadataLabelFrame::clearData();
    m_external->clearList();
    m_internal->clearList();
    m_paths->clearList();
}

void SentenceMetadataLabelFrame::loadData(xml::Element metadata)
{
    MetadataLabelFrame::loadData(metadata);
    if (metadata.isNull())
        return;
    const QList<capture::ReferenceList> &refs = capture::referenceLists();
    // addValues appends, so loading without clearData first adds to the values already shown.
    m_external->addValues(capture::listDataFromMetadataElement(metadata, refs.at(0).attribute));
    m_internal->addValues(capture::listDataFromMetadataElement(metadata, refs.at(1).attribute));
    m_paths->addValues(capture::listDataFromMetadataElement(metadata, refs.at(2).attribute));
}

} // namespace vorlex::ui
