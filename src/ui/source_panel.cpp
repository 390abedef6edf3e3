/*
 * Shows one NISO STS sentence record at a time and passes key transfers out of the sentence area.
 * The panel keeps the loaded document together with the child elements of its root. The chosen
 * number, held as text, picks the record, and every change to it goes through setChosenNumber,
 * which updates the label and the text; such changes come from the arrows, a typed number or a new
 * load. SentenceTextArea claims its transfer keys before menu shortcuts see them and reports each
 * transfer with the selection read at the key press. Hovering over the area shows a tooltip for
 * the current record.
 */
#include "ui/source_panel.h"

#include "collection/session.h"
#include "sources/source_panel.h"
#include "ui/field_widgets.h"
#include "ui/metadata_panels.h"
#include "ui/tk_idioms.h"

#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorlex::ui {

SentenceTextArea::SentenceTextArea(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(true);
}

QString SentenceTextArea::selection() const
{
    QString text = textCursor().selectedText();
    // QTextCursor::selectedText marks line and paragraph breaks with Unicode separator characters
    // rather than newlines, so both are turned into "\n".
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    return text;
}

bool SentenceTextArea::event(QEvent *event)
{
    // ShortcutOverride arrives before any shortcut fires. Accepting it for the keys the machine
    // claims sends them on to keyPressEvent instead of to a menu shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only the Control modifier is passed on; Shift, Alt and the others are dropped.
        if (m_keys.claims(key->key(), key->modifiers() & Qt::ControlModifier)) {
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void SentenceTextArea::keyPressEvent(QKeyEvent *event)
{
    const capture::SourceKeyResult result = m_keys.keyPress(event->key(), event->modifiers() & Qt::ControlModifier);
    // The transfer is emitted before the consumed check, so one key can both hand on the selection
    // and be kept from QTextEdit.
    if (result.transfer)
        emit transferRequested(*result.transfer, selection());
    if (result.consumed) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void SentenceTextArea::enterEvent(QEnterEvent *event)
{
    // The global position is passed on so the panel can place its tooltip at the pointer.
    emit mouseEntered(event->globalPosition().toPoint());
    QTextEdit::enterEvent(event);
}

void SentenceTextArea::leaveEvent(QEvent *event)
{
    emit mouseLeft();
    QTextEdit::leaveEvent(event);
}

SourcePanel::SourcePanel(QWidget *parent) : QGroupBox(QStringLiteral("NISOSTS parser"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    m_load = new QPushButton(QStringLiteral("Load file"), this);
    m_addMetadata = new QPushButton(QStringLiteral("Add metadata"), this);
    m_addProvision = new QPushButton(QStringLiteral("Add provision"), this);
    m_addAll = new QPushButton(QStringLiteral("Add complete file"), this);
    for (QAbstractButton *b : {m_load, m_addMetadata, m_addProvision, m_addAll})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    m_navigation = new NavigationGroup(QStringLiteral("sentence"), this);
    // m_chosen starts as "0", so a new panel shows no sentence and a count of "of 0".
    m_navigation->setNumber(m_chosen);
    m_navigation->setCount(QStringLiteral("of 0"));
    m_navigation->setPath(QStringLiteral("No file loaded"));
    layout->addWidget(m_navigation, 0, Qt::AlignLeft);

    m_text = new SentenceTextArea(this);
    m_text->setFont(tk::defaultFont(8));
    m_text->setWordWrapMode(QTextOption::WordWrap);
    m_text->setAccessibleName(QStringLiteral("Source sentence"));
    tk::setTextAreaSizeInCharacters(m_text, 57, 5, true);
    layout->addWidget(m_text);
    layout->addStretch(1);

    connect(m_load, &QAbstractButton::clicked, this, &SourcePanel::loadFileRequested);
    connect(m_navigation, &NavigationGroup::previousPressed, this,
            [this] { step(collection::NavigationStep::Decrement); });
    connect(m_navigation, &NavigationGroup::nextPressed, this, [this] { step(collection::NavigationStep::Increment); });
    // A typed number is not range-checked here; currentRecord gives null for one outside the
    // records.
    connect(m_navigation, &NavigationGroup::numberEntered, this, &SourcePanel::setChosenNumber);
    connect(m_text, &SentenceTextArea::mouseEntered, this, &SourcePanel::showToolTip);
    connect(m_text, &SentenceTextArea::mouseLeft, this, &SourcePanel::hideToolTip);
}

bool SourcePanel::loadNisoSentencesToGUI(xml::Document records, const QString &path, int index)
{
    // A null document and a root without children both count as empty.
    std::vector<xml::Element> list = records.isNull() ? std::vector<xml::Element>() : records.root().children();
    if (list.empty()) {
        // The document is dropped along with its records, so records() then returns null.
        m_document = xml::Document();
        m_records.clear();
        // Nothing of the previous document stays on show once its records are gone.
        m_chosen = QStringLiteral("0");
        m_navigation->setNumber(m_chosen);
        m_navigation->setCount(QStringLiteral("of 0"));
        m_text->clear();
        m_navigation->setPath(QStringLiteral("file read error"));
        return false;
    }
    m_document = std::move(records);
    m_records = std::move(list);
    // The count label shows the number of records, for example "of 12".
    m_navigation->setCount(u"of " + QString::number(m_records.size()));
    m_navigation->setPath(sources::shortenedNisoPath(QDir::toNativeSeparators(path)));
    setChosenNumber(QString::number(index));
    return true;
}

void SourcePanel::setChosenNumber(const QString &number)
{
    m_chosen = number;
    m_navigation->setNumber(number);
    loadNisoProvision();
}

xml::Element SourcePanel::currentRecord() const
{
    // Numbers outside 1..count give a null element; for example, with 2 records "2" gives
    // m_records[1] and "3" gives null.
    const int n = sources::chosenSentenceNumber(m_chosen);
    if (n < 1 || n > int(m_records.size()))
        return {};
    return m_records[std::size_t(n - 1)];
}

xml::Element SourcePanel::records() const
{
    // Emptiness of the element list decides, and a failed load clears the list and the document
    // together.
    return m_records.empty() ? xml::Element() : m_document.root();
}

void SourcePanel::loadNisoProvision()
{
    const xml::Element record = currentRecord();
    if (!record.isNull())
        m_text->setPlainText(sources::getTextFromNisoOriginalElement(record));
}

void SourcePanel::step(collection::NavigationStep action)
{
    bool ok = false;
    // A number that does not parse, such as empty text, steps from 0; surrounding spaces are
    // trimmed first.
    const int current = m_chosen.trimmed().toInt(&ok);
    setChosenNumber(QString::number(collection::navigateNumber(ok ? current : 0, action, int(m_records.size()))));
}

void SourcePanel::showToolTip(const QPoint &globalPosition)
{
    const xml::Element record = currentRecord();
    if (record.isNull())
        return;
    // Any earlier tooltip is cleared before the new one is made. m_toolTip is a QPointer, so it
    // becomes null if the tooltip is deleted elsewhere.
    hideToolTip();
    m_toolTip = new ToolTip(sources::nisoToolTipText(record), globalPosition, false, window());
}

void SourcePanel::hideToolTip()
{
    if (m_toolTip)
        m_toolTip->clear_tip();
}

} // namespace vorlex::ui
