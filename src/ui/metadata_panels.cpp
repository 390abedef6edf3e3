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
    connect(m_number, &QLineEdit::editingFinished, this, &NavigationGroup::commitNumber);
}

void NavigationGroup::setNumber(const QString &number)
{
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
    m_languageDropDown->setItems({QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de")});
    m_languageDropDown->setAccessibleName(QStringLiteral("Lang."));
    tk::setComboWidthInCharacters(m_languageDropDown, 3);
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
        entry->setAccessibleName(caption.chopped(2));
        tk::setEntryWidthInCharacters(entry, f.width);
        addCaption(caption, entry);
        m_fields.append(entry);
    }
    connect(&m_language, &tk::TextVariable::changed, this, &MetadataGroup::languageChanged);
}

void MetadataGroup::setLanguage(const QString &language)
{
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
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields.at(i)->setText(fields.value(i));
}

// ---- Classification ---------------------------------------------------------------------------------------

CheckButtonLabelFrame::CheckButtonLabelFrame(const QString &labelText, int frame, int maxRows, QWidget *parent)
    : QGroupBox(labelText, parent), m_frame(frame)
{
    const QList<model::ClassificationEntry> *list =
        model::classificationList(rules::ClassificationRules::elementName(frame));
    auto *grid = new QGridLayout(this);
    grid->setVerticalSpacing(2);
    const int count = list ? int(list->size()) : 0;
    for (int i = 0; i < count; ++i) {
        auto *button = new QCheckBox(list->at(i).label, this);
        grid->addWidget(button, i / maxRows, i % maxRows);
        connect(button, &QCheckBox::clicked, this, [this, i](bool checked) { emit clicked(m_frame, i, checked); });
        m_buttons.append(button);
    }
    grid->setColumnStretch(std::min(count, maxRows), 1);
}

void CheckButtonLabelFrame::showState(const QList<bool> &checked)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setChecked(checked.value(i));
}

ClassificationFrames::ClassificationFrames(QWidget *parent, std::function<xml::Element()> metadataForWriting)
    : QObject(parent), m_metadataForWriting(std::move(metadataForWriting))
{
    const struct
    {
        const char16_t *label;
        int maxRows;
    } frames[] = {{u"Class", 5}, {u"Modality", 5}, {u"ContentType", 5}, {u"Type", 5}, {u"Function", 7}};
    for (int f = 0; f < rules::ClassificationRules::frameCount; ++f) {
        auto *frame = new CheckButtonLabelFrame(QString::fromUtf16(frames[f].label), f, frames[f].maxRows, parent);
        connect(frame, &CheckButtonLabelFrame::clicked, this, &ClassificationFrames::onClicked);
        m_frames.append(frame);
    }
}

void ClassificationFrames::onClicked(int frame, int button, bool checked)
{
    setButton(frame, button, checked);
}

void ClassificationFrames::setButton(int frame, int button, bool checked)
{
    m_rules.setChecked(frame, button, checked);
    showAll();
    syncCheckboxAndXML();
}

void ClassificationFrames::syncCheckboxAndXML()
{
    const xml::Element metadata = m_metadataForWriting ? m_metadataForWriting() : xml::Element();
    m_rules.write(metadata);
    emit written();
}

void ClassificationFrames::clearData()
{
    m_rules.clear();
    showAll();
}

void ClassificationFrames::loadData(int frame, xml::Element metadata)
{
    m_rules.loadFrame(frame, metadata);
    m_frames.at(frame)->showState(m_rules.checkedButtons(frame));
}

void ClassificationFrames::showAll()
{
    for (CheckButtonLabelFrame *f : m_frames)
        f->showState(m_rules.checkedButtons(f->frameIndex()));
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
    m_list->setFixedSize(tk::charactersWidth(m_list->font(), 26) + frame +
                             m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list),
                         3 * metrics.lineSpacing() + frame + 4);
    layout->addWidget(m_list);
}

void ShortListBoxWithScrollBar::addValues(const std::optional<QStringList> &values)
{
    if (!values || (values->size() == 1 && values->first().isEmpty()))
        return;
    for (const QString &v : *values)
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

MetadataLabelFrame::MetadataLabelFrame(const QString &label, QWidget *parent)
    : QGroupBox(label, parent), m_grid(new QGridLayout(this))
{
    m_grid->setVerticalSpacing(2);
}

void MetadataLabelFrame::createLabelsAndEntries(const QList<Row> &rows, int maxLines)
{
    m_rows = rows;
    for (int i = 0; i < rows.size(); ++i) {
        auto *caption = new QLabel(rows.at(i).caption, this);
        auto *field = new QLineEdit(this);
        field->setReadOnly(true);
        field->setAccessibleName(rows.at(i).caption.trimmed().chopped(1));
        tk::setEntryWidthInCharacters(field, 24);
        caption->setBuddy(field);
        m_grid->addWidget(caption, i % maxLines, 2 * (i / maxLines));
        m_grid->addWidget(field, i % maxLines, 2 * (i / maxLines) + 1);
        m_fields.append(field);
    }
    m_usedLines = std::min(int(rows.size()), maxLines);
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
        const Row &row = m_rows.at(i);
        const xml::Element element = row.element == u"." ? metadata : xml::findByFieldPath(metadata, row.element);
        if (element.isNull())
            continue;
        m_fields.at(i)->setText(rules::level3FieldText(row.attribute, element.attribute(row.attribute)));
        m_fields.at(i)->setCursorPosition(0);
    }
}

DocumentMetadataLabelFrame::DocumentMetadataLabelFrame(QWidget *parent)
    : MetadataLabelFrame(QStringLiteral("Document metadata (NISOSTS)"), parent)
{
    const QString record = QStringLiteral("./originalElement");
    createLabelsAndEntries(
        {{QStringLiteral("Date last change:"), QStringLiteral("lastChangeDate"), QStringLiteral(".")},
         {QStringLiteral("NISOSTS file name:"), QStringLiteral("filePath"), record},
         {QStringLiteral("Date imported:"), QStringLiteral("dateCreated"), record},
         {QStringLiteral("Doc. type:"), QStringLiteral("docType"), record},
         {QStringLiteral("Doc. date:"), QStringLiteral("docDate"), record},
         {QStringLiteral("Language:"), QStringLiteral("language"), record},
         {QStringLiteral("Title en:"), QStringLiteral("docTitleEn"), record},
         {QStringLiteral("Title fr:"), QStringLiteral("docTitleFr"), record},
         {QStringLiteral("Title de:"), QStringLiteral("docTitleDe"), record}},
        3);
}

SentenceMetadataLabelFrame::SentenceMetadataLabelFrame(QWidget *parent)
    : MetadataLabelFrame(QStringLiteral("Provision metadata (NISOSTS)"), parent)
{
    const QString record = QStringLiteral("./originalElement");
    createLabelsAndEntries({{QStringLiteral("Type:"), QStringLiteral("type"), record},
                            {QStringLiteral("Specific use:"), QStringLiteral("specificUse"), record},
                            {QStringLiteral("Section ID:"), QStringLiteral("secId"), record},
                            {QStringLiteral("Section title:"), QStringLiteral("secTitle"), record},
                            {QStringLiteral("paragraph ID:"), QStringLiteral("pId"), record}},
                           2);
    auto *lists = new QHBoxLayout;
    auto addList = [this, lists](const QString &caption, const QString &name) {
        auto *label = new QLabel(caption, this);
        auto *box = new ShortListBoxWithScrollBar(name, this);
        label->setBuddy(box->list());
        if (lists->count() > 0)
            lists->addSpacing(tk::charactersWidth(font(), 2));
        lists->addWidget(label, 0, Qt::AlignTop);
        lists->addWidget(box, 0, Qt::AlignTop);
        return box;
    };
    m_external = addList(QStringLiteral("Ext. Ref.: "), QStringLiteral("Ext. Ref."));
    m_internal = addList(QStringLiteral("Int. Ref.: "), QStringLiteral("Int. Ref."));
    m_paths = addList(QStringLiteral("XPath El.: "), QStringLiteral("XPath El."));
    lists->addStretch(1);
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
    m_external->addValues(getListDataFromMetadataElement(metadata, QStringLiteral("externalRef")));
    m_internal->addValues(getListDataFromMetadataElement(metadata, QStringLiteral("internalRef")));
    m_paths->addValues(getListDataFromMetadataElement(metadata, QStringLiteral("originalElements")));
}

std::optional<QStringList> getListDataFromMetadataElement(xml::Element metadata, const QString &attribute)
{
    if (metadata.isNull())
        return std::nullopt;
    for (const xml::Element &e : metadata.iter()) {
        if (e == metadata)
            continue;
        if (const std::optional<QString> value = e.attributeIfPresent(attribute))
            return value->split(u'#');
    }
    return std::nullopt;
}

} // namespace vorlex::ui
