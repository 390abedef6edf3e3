// The window's layout language translated once into Qt: sizes given in characters and lines, the colour
// names of the window's texts, fonts by family with a fallback, a text variable that tells program writes
// from user edits, a drop-down that shows any value it is given, and the tab stops of the provision list.
// Widgets own nothing here beyond what they are given; nothing fails (unknown colour names give black).
#pragma once

#include "model/colors.h"

#include <QColor>
#include <QComboBox>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QFontMetrics;
class QLabel;
class QLineEdit;
class QPalette;
class QPlainTextEdit;
class QStringListModel;
class QTextEdit;
class QWidget;

namespace vorlex::ui::tk {

// ---- Sizes ------------------------------------------------------------------------------------------------

// Widths given in characters are multiples of the font's average character width, heights in lines
// multiples of its line spacing (the classic toolkit measured its fields this way).
int charactersWidth(const QFont &font, int characters);
int linesHeight(const QFont &font, int lines);
// Fixes an entry field's width to show that many characters, frame and margins included.
void setEntryWidthInCharacters(QLineEdit *entry, int characters);
// A drop-down as wide as that many characters plus its arrow.
void setComboWidthInCharacters(QComboBox *combo, int characters);
// A text area that shows columns x lines characters, frame and scroll bar included.
void setTextAreaSizeInCharacters(QTextEdit *area, int columns, int lines, bool verticalScrollBar);
void setTextAreaSizeInCharacters(QPlainTextEdit *area, int columns, int lines, bool verticalScrollBar);
// A label at least that many characters wide.
void setLabelWidthInCharacters(QLabel *label, int characters);

// ---- Fonts ------------------------------------------------------------------------------------------------

// The application's default font at the given point size (the classic default font and a size).
QFont defaultFont(int pointSize);
// "Tahoma" when the system has it, else the platform's sans-serif family, at the given size.
QFont tahomaFont(int pointSize);

// ---- Colours ----------------------------------------------------------------------------------------------

// The program's colour as Qt paints it: the RGB value, or for the default button colour ("SystemButtonFace")
// the application palette's button colour.
QColor toQColor(model::Color color);
// The colour of a name of the program's colour table (model/colors.h), case ignored; black for any other.
QColor color(const QString &name);
QColor color(const char *name);
// True when the name is in the program's colour table.
bool hasColor(const QString &name);

// ---- Labels that show values ------------------------------------------------------------------------------

// Sets a label's text and keeps its accessible name equal to it, so a screen reader reads the value.
void setValueLabelText(QLabel *label, const QString &text);

// ---- Text variables ---------------------------------------------------------------------------------------

// Who wrote a variable. The change handler of a capture field writes User and Program writes into the
// element tree; Silent writes are the program filling or clearing a field whose handler must stay out.
enum class WriteOrigin
{
    User,
    Program,
    Silent,
};

// A text shared by a field widget and its window. Every write fires changed, also when the text is the
// same, as the classic variables did; the origin tells the handler who wrote it.
class TextVariable final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextVariable)

public:
    explicit TextVariable(QString name = {}, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }
    void set(const QString &value, WriteOrigin origin);

signals:
    void changed(const QString &value, vorlex::ui::tk::WriteOrigin origin);

private:
    QString m_name;
    QString m_value;
};

// Binds an entry field to a variable: typing writes the variable as User, every write of the variable
// shows in the field (the cursor stays where it was when the text does not change).
void bindEntry(QLineEdit *entry, TextVariable *variable);

// ---- Drop-down --------------------------------------------------------------------------------------------

// A drop-down that shows whatever value the program gives it, also one that is not in its list, and whose
// list can be replaced without touching the shown value. userChanged is emitted only for the user's pick
// from the list or, when editable, for typed text; the program's writes never emit it, so a handler bound
// to it needs no blocking. The list is one string-list model, replaced in one go (thousands of search hits fill
// it in a millisecond).
class DropDown final : public QComboBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DropDown)

public:
    enum class Mode
    {
        ReadOnly, // the user picks from the list only
        Editable, // the user may also type
    };

    explicit DropDown(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Replaces the list; the shown value stays and no signal reaches userChanged.
    void setItems(const QStringList &items);
    QStringList items() const;
    QString value() const;
    // Shows the value, in the list or not.
    void setValue(const QString &value);

signals:
    void userChanged(const QString &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onActivated(int index);
    Mode m_mode;
    QStringListModel *m_items;
};

// Binds a drop-down to a variable: the user's choice or typing writes it as User, every write shows.
void bindDropDown(DropDown *dropDown, TextVariable *variable);

// ---- Provision list ---------------------------------------------------------------------------------------

// Tab positions (pixels) for the provision list's lines "Condition:", "System:", "Action:", "Performance:"
// each followed by two tabs: the first stop lies past the widest caption, the second a little further, so
// two tabs bring every text to the same column whatever the caption's width.
QList<qreal> provisionListTabStops(const QFontMetrics &metrics);

} // namespace vorlex::ui::tk
