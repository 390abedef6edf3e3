/*
 * Small Qt helpers shared by the windows: widget sizes counted in average characters or lines,
 * fonts, model colours turned into QColor, a text variable that tells its listeners where each
 * write came from, and a combo box whose line edit can show any text. Widths rest on
 * QFontMetrics::averageCharWidth, so a width in characters fits an average text, not any given
 * string. bindEntry and bindDropDown connect both directions and compare before writing, so a
 * change does not bounce back.
 */
#include "ui/tk_idioms.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextEdit>

namespace vorlex::ui::tk {

// ---- Sizes ------------------------------------------------------------------------------------------------

int charactersWidth(const QFont &font, int characters)
{
    // With an average width of 7 pixels, 31 characters give 217 pixels.
    return QFontMetrics(font).averageCharWidth() * characters;
}

int linesHeight(const QFont &font, int lines)
{
    return QFontMetrics(font).lineSpacing() * lines;
}

void setEntryWidthInCharacters(QLineEdit *entry, int characters)
{
    // The option is filled as QLineEdit fills it for its own size hint, so sizeFromContents adds
    // the frame the style really draws; only the width is fixed.
    QStyleOptionFrame option;
    option.initFrom(entry);
    option.rect = entry->contentsRect();
    option.lineWidth =
        entry->hasFrame() ? entry->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, entry) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QMargins margins = entry->textMargins();
    // QLineEdit's own inner margin of 2 pixels on each side, as in its size hint.
    const int text = charactersWidth(entry->font(), characters) + margins.left() + margins.right() + 4;
    const QSize content(text, QFontMetrics(entry->font()).height());
    entry->setFixedWidth(entry->style()->sizeFromContents(QStyle::CT_LineEdit, &option, content, entry).width());
}

void setComboWidthInCharacters(QComboBox *combo, int characters)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    // sizeFromContents adds the arrow button and the frame to the text width plus the same 4
    // pixels.
    const QSize content(charactersWidth(combo->font(), characters) + 4, QFontMetrics(combo->font()).height());
    combo->setFixedWidth(combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, content, combo).width());
}

namespace {

template <typename Area> void setAreaSizeInCharacters(Area *area, int columns, int lines, bool verticalScrollBar)
{
    const QFont font = area->font();
    // The frame and the document margin both count on each side. For example, a 1-pixel frame, a
    // margin of 5 and ten lines at 17 pixels give a height of 170 + 2 + 10 = 182.
    const int frame = 2 * area->frameWidth();
    const int margin = 2 * int(area->document()->documentMargin());
    int width = charactersWidth(font, columns) + frame + margin;
    // The scroll bar's width is added, so the wanted columns stay visible beside the bar.
    if (verticalScrollBar)
        width += area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
    area->setFixedSize(width, linesHeight(font, lines) + frame + margin);
}

} // namespace

void setTextAreaSizeInCharacters(QTextEdit *area, int columns, int lines, bool verticalScrollBar)
{
    setAreaSizeInCharacters(area, columns, lines, verticalScrollBar);
}

void setTextAreaSizeInCharacters(QPlainTextEdit *area, int columns, int lines, bool verticalScrollBar)
{
    setAreaSizeInCharacters(area, columns, lines, verticalScrollBar);
}

void setLabelWidthInCharacters(QLabel *label, int characters)
{
    // Only a minimum is set, so a longer text can still widen the label.
    label->setMinimumWidth(charactersWidth(label->font(), characters));
}

// ---- Fonts ------------------------------------------------------------------------------------------------

QFont defaultFont(int pointSize)
{
    // The application's font with just its point size changed.
    QFont font = QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

QFont tahomaFont(int pointSize)
{
    const QString tahoma = QStringLiteral("Tahoma");
    // Without a Tahoma family, the system's general font stands in; the sans-serif hint applies to
    // either.
    QFont font =
        QFontDatabase::hasFamily(tahoma) ? QFont(tahoma) : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(pointSize);
    return font;
}

// ---- Colours ----------------------------------------------------------------------------------------------

QColor toQColor(model::Color color)
{
    // A default-button colour maps to the current palette's button colour, not to fixed RGB
    // values.
    if (color.isDefaultButton())
        return QApplication::palette().color(QPalette::Button);
    return QColor(color.red(), color.green(), color.blue());
}

QColor color(const QString &name)
{
    const std::optional<model::Color> found = model::colorByName(name);
    // An unknown name falls back to black.
    return found ? toQColor(*found) : QColor(Qt::black);
}

QColor color(const char *name)
{
    return color(QString::fromLatin1(name));
}

bool hasColor(const QString &name)
{
    return model::colorByName(name).has_value();
}

// ---- Labels -----------------------------------------------------------------------------------------------

void setValueLabelText(QLabel *label, const QString &text)
{
    // The accessible name mirrors the shown value, so tests and screen readers read the value
    // itself.
    label->setText(text);
    label->setAccessibleName(text);
}

// ---- Text variables ---------------------------------------------------------------------------------------

TextVariable::TextVariable(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

void TextVariable::set(const QString &value, WriteOrigin origin)
{
    // Emits even when the value is unchanged, so callers that want to avoid a signal compare
    // first, as sync does.
    m_value = value;
    emit changed(m_value, origin);
}

void bindEntry(QLineEdit *entry, TextVariable *variable)
{
    entry->setText(variable->value());
    // textEdited fires only for typing, so the reverse connection's setText does not come back as
    // a User write.
    QObject::connect(entry, &QLineEdit::textEdited, variable,
                     [variable](const QString &text) { variable->set(text, WriteOrigin::User); });
    QObject::connect(variable, &TextVariable::changed, entry, [entry](const QString &value) {
        if (entry->text() != value)
            entry->setText(value);
    });
}

// ---- Drop-down --------------------------------------------------------------------------------------------

// Built as an editable combo box: only its line edit can show a text that is not an item. In the read-only
// mode the line edit refuses typing and a click on it opens the list like a plain drop-down.
DropDown::DropDown(Mode mode, QWidget *parent) : QComboBox(parent), m_mode(mode), m_items(new QStringListModel(this))
{
    // Always editable, because only the line edit can show a text that is not an item. Without a
    // completer, typing is never auto-completed into an item.
    setModel(m_items);
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Read-only mode refuses typing and turns a left click into opening the list; editable mode
    // reports each typed text as userChanged.
    if (m_mode == Mode::ReadOnly) {
        lineEdit()->setReadOnly(true);
        lineEdit()->installEventFilter(this);
        lineEdit()->setCursor(Qt::ArrowCursor);
    } else {
        connect(lineEdit(), &QLineEdit::textEdited, this, &DropDown::userChanged);
    }
    connect(this, &QComboBox::activated, this, &DropDown::onActivated);
}

void DropDown::setItems(const QStringList &items)
{
    // The shown text is saved and put back, because replacing the model's list would otherwise
    // change the line edit.
    const QString shown = value();
    m_items->setStringList(items);
    setValue(shown);
}

QStringList DropDown::items() const
{
    return m_items->stringList();
}

QString DropDown::value() const
{
    return lineEdit()->text();
}

void DropDown::setValue(const QString &value)
{
    // findText returns -1 for a text that is no item, which clears the selection; the text is then
    // written into the line edit, so it is shown anyway.
    setCurrentIndex(findText(value, Qt::MatchExactly));
    if (lineEdit()->text() != value)
        lineEdit()->setText(value);
}

void DropDown::onActivated(int index)
{
    // A negative index carries no item, so nothing is written or reported.
    if (index < 0)
        return;
    const QString picked = itemText(index);
    lineEdit()->setText(picked);
    emit userChanged(picked);
}

bool DropDown::eventFilter(QObject *watched, QEvent *event)
{
    // A left click on an enabled read-only drop-down opens the list and is consumed; a disabled
    // drop-down and any other button pass the event on.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && isEnabled()) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            showPopup();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void bindDropDown(DropDown *dropDown, TextVariable *variable)
{
    // Mirrors bindEntry: user picks and typing write the variable with User origin, and a variable
    // change rewrites the drop-down only when the text differs.
    dropDown->setValue(variable->value());
    QObject::connect(dropDown, &DropDown::userChanged, variable,
                     [variable](const QString &text) { variable->set(text, WriteOrigin::User); });
    QObject::connect(variable, &TextVariable::changed, dropDown, [dropDown](const QString &value) {
        if (dropDown->value() != value)
            dropDown->setValue(value);
    });
}

// ---- Provision list ---------------------------------------------------------------------------------------

QList<qreal> provisionListTabStops(const QFontMetrics &metrics)
{
    // The first stop lies one average character past the widest caption and the second one more
    // beyond it. For example, a widest caption of 80 pixels and a gap of 7 give stops at 87 and
    // 94.
    int widest = 0;
    for (const char *caption : {"Condition:", "System:", "Action:", "Performance:"})
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(caption)));
    const int gap = metrics.averageCharWidth();
    return {qreal(widest + gap), qreal(widest + 2 * gap)};
}

} // namespace vorlex::ui::tk
