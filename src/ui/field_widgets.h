// The field widgets and triple line groups the capture windows are built from. Each field widget shows one
// text variable of its window, keeps the target pair it was given (shared, so a later retargeting is seen by
// its swap-tag marking), and reports itself as a row of the window's field table. The element objects place
// their widgets into a parent's grid; the parent widget owns the widgets, the window owns the elements.
// Nothing here fails; a field's rules (tidy-up, swap tags) come from the capture rules.
#pragma once

#include "capture/field_text.h"
#include "capture/target_pair.h"
#include "model/plain_text.h"
#include "model/vocabularies.h"
#include "ui/tk_idioms.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QAbstractButton;
class QTreeWidget;

namespace vorlex::ui {

using capture::TargetPair;
using SharedTarget = std::shared_ptr<TargetPair>;

// One row of a window's field table.
struct FieldRow
{
    QWidget *widget = nullptr; // an EntryField or a tk::DropDown
    tk::TextVariable *variable = nullptr;
    SharedTarget target;
    QAbstractButton *firstButton = nullptr;  // "T" of a subject or object field, "ↈ" of a predicate field
    QAbstractButton *secondButton = nullptr; // "P" of a subject or object field
};
using FieldRows = std::vector<FieldRow>;

// The entry of a capture field: leaving it tidies its text; Control with "+" or "-" over a selection arms a
// one-shot handler whose next key (without Control) marks the text with a swap tag. While armed the field
// takes every key, so no menu shortcut fires in between.
class EntryField final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntryField)

public:
    EntryField(tk::TextVariable *variable, SharedTarget target, QWidget *parent);

    const SharedTarget &target() const { return m_target; }
    tk::TextVariable *variable() const { return m_variable; }
    bool swapTagArmed() const { return m_marking.isArmed(); }

signals:
    // A swap-tag mark is about to be written into the field.
    void swapTagMarking();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    tk::TextVariable *m_variable;
    SharedTarget m_target;
    capture::SwapTagMarking m_marking;
};

// Shared look of the small captions and buttons.
QLabel *createCaption(const QString &text, QWidget *parent);
QAbstractButton *createSmallButton(const QString &text, const QString &accessibleName, QWidget *parent);

// An entry field bound to a variable at (row, column) of the grid, its caption in the next row.
class EntryFieldElement
{
public:
    enum class Kind
    {
        Plain,
        Subject,
        Object,
        Predicate,
        Property,
    };

    EntryFieldElement(Kind kind, QWidget *parent, QGridLayout *grid, int row, int column, const QString &caption,
                      const QString &context, tk::TextVariable *variable, SharedTarget target);
    virtual ~EntryFieldElement() = default;
    Q_DISABLE_COPY_MOVE(EntryFieldElement)

    EntryField *entry() const { return m_entry; }
    QLabel *caption() const { return m_caption; }
    FieldRow row() const { return m_row; }

private:
    EntryField *m_entry = nullptr;
    QLabel *m_caption = nullptr;
    FieldRow m_row;
};

// The drop-downs bound to a variable. The caller places the widget and fills its list.
class DropDownElement
{
public:
    DropDownElement(QWidget *parent, tk::DropDown::Mode mode, const QString &accessibleName, tk::TextVariable *variable,
                    SharedTarget target);
    virtual ~DropDownElement() = default;
    Q_DISABLE_COPY_MOVE(DropDownElement)

    tk::DropDown *dropDown() const { return m_dropDown; }
    FieldRow row() const { return {m_dropDown, m_variable, m_target, nullptr, nullptr}; }

private:
    tk::DropDown *m_dropDown;
    tk::TextVariable *m_variable;
    SharedTarget m_target;
};

// A read-only drop-down whose list is the logical operators of the language it is built in.
class LogicalOperatorDropdown final : public DropDownElement
{
public:
    LogicalOperatorDropdown(QWidget *parent, const QString &accessibleName, tk::TextVariable *variable,
                            SharedTarget target, model::Language language);
};

// A labelled frame with the Subject, Predicate and Object fields of one triple.
class SystemLine final
{
public:
    SystemLine(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
               const QList<tk::TextVariable *> &variables, const QList<SharedTarget> &targets);
    Q_DISABLE_COPY_MOVE(SystemLine)

    QGroupBox *frame() const { return m_frame; }
    FieldRows rows() const;
    EntryFieldElement *field(int i) const { return m_fields.at(std::size_t(i)).get(); }

private:
    QGroupBox *m_frame;
    std::vector<std::unique_ptr<EntryFieldElement>> m_fields;
};

// The three edit buttons, the triple list with its move buttons, and the operator frame shared by the
// main-subject and the performance group.
struct TripleListControls
{
    QAbstractButton *add = nullptr;
    QAbstractButton *clear = nullptr;
    QAbstractButton *remove = nullptr;
    QTreeWidget *tree = nullptr;
    QAbstractButton *up = nullptr;
    QAbstractButton *down = nullptr;
    QGroupBox *operatorFrame = nullptr;
};

// "Main subject(s)": the main subject triple, the triple list and the logical relation of the subjects.
class Systems_Group final
{
public:
    // targets: the field targets of the line (three) and, as the last, the operator drop-down's.
    Systems_Group(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                  tk::TextVariable *operatorVariable, const QList<tk::TextVariable *> &fieldVariables,
                  const QList<SharedTarget> &targets, model::Language language);
    Q_DISABLE_COPY_MOVE(Systems_Group)

    QGroupBox *frame() const { return m_frame; }
    SystemLine *line() const { return m_line.get(); }
    const TripleListControls &controls() const { return m_controls; }
    tk::DropDown *operatorDropDown() const { return m_operator->dropDown(); }
    // The operator frame goes from beside the line to below the triple list (the main window's layout).
    void moveOperatorFrameBelowTree();
    FieldRows rows() const;

private:
    QGroupBox *m_frame;
    QGridLayout *m_grid;
    std::unique_ptr<SystemLine> m_line;
    std::unique_ptr<LogicalOperatorDropdown> m_operator;
    TripleListControls m_controls;
};

// "Main verb and object": the main verb, the main object triple and the "Condition(s)" button.
class PerformanceLine final
{
public:
    PerformanceLine(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                    tk::TextVariable *mainVerbVariable, const QList<tk::TextVariable *> &variables,
                    const QList<SharedTarget> &targets);
    Q_DISABLE_COPY_MOVE(PerformanceLine)

    QGroupBox *frame() const { return m_frame; }
    EntryFieldElement *mainVerb() const { return m_mainVerb.get(); }
    SystemLine *objectLine() const { return m_objectLine.get(); }
    QAbstractButton *conditionsButton() const { return m_conditions; }
    FieldRows rows() const;

private:
    QGroupBox *m_frame;
    std::unique_ptr<EntryFieldElement> m_mainVerb;
    std::unique_ptr<SystemLine> m_objectLine;
    QAbstractButton *m_conditions;
};

// "Main verb(s) and object(s)": the performance line, the triple list and the logical relation.
class Performances_Group final
{
public:
    // targets: the modal verb's (not used here), the main verb's, the three of the object triple and the
    // operator drop-down's.
    Performances_Group(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                       tk::TextVariable *operatorVariable, const QList<tk::TextVariable *> &fieldVariables,
                       const QList<SharedTarget> &targets, model::Language language);
    Q_DISABLE_COPY_MOVE(Performances_Group)

    QGroupBox *frame() const { return m_frame; }
    PerformanceLine *line() const { return m_line.get(); }
    const TripleListControls &controls() const { return m_controls; }
    tk::DropDown *operatorDropDown() const { return m_operator->dropDown(); }
    void moveOperatorFrameBelowTree();
    FieldRows rows() const;

private:
    QGroupBox *m_frame;
    QGridLayout *m_grid;
    std::unique_ptr<PerformanceLine> m_line;
    std::unique_ptr<LogicalOperatorDropdown> m_operator;
    TripleListControls m_controls;
};

// One condition: its relation to the provision and its triple.
class ConditionsLine final
{
public:
    ConditionsLine(QWidget *parent, QGridLayout *grid, int row, int column, const QString &label,
                   tk::TextVariable *relationVariable, const QList<tk::TextVariable *> &variables,
                   const QList<SharedTarget> &targets, model::Language language);
    Q_DISABLE_COPY_MOVE(ConditionsLine)

    QGroupBox *frame() const { return m_frame; }
    tk::DropDown *relation() const { return m_relation->dropDown(); }
    FieldRows rows() const;

private:
    QGroupBox *m_frame;
    std::unique_ptr<DropDownElement> m_relation;
    std::vector<std::unique_ptr<EntryFieldElement>> m_fields;
};

// Three conditions and their logical relation, placed straight into the parent's grid.
class Conditions_Group final
{
public:
    // variables and targets: thirteen each (three lines of four, then the operator).
    Conditions_Group(QWidget *parent, QGridLayout *grid, const QList<tk::TextVariable *> &variables,
                     const QList<SharedTarget> &targets, model::Language language);
    Q_DISABLE_COPY_MOVE(Conditions_Group)

    ConditionsLine *line(int i) const { return m_lines.at(std::size_t(i)).get(); }
    tk::DropDown *operatorDropDown() const { return m_operator->dropDown(); }
    FieldRows rows() const;

private:
    std::vector<std::unique_ptr<ConditionsLine>> m_lines;
    std::unique_ptr<LogicalOperatorDropdown> m_operator;
};

// The plain-text rendering of a window's tree: a word-wrapping text area in a labelled frame.
class Result_Group final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Result_Group)

public:
    // columns: the text area's width in characters (90 in sub-windows, 104 in the main window).
    Result_Group(const QString &label, int columns, QWidget *parent);

    QTextEdit *textField() const { return m_text; }
    // Shows colour-tagged segments (style numbers of the rendering) or, without segments, plain text. The
    // area is read-only when it shows something, writable when it is empty.
    void showRendering(const std::vector<model::ColorSegment> &segments, const QString &plainText);

private:
    QTextEdit *m_text;
};

// A borderless tip window: one label, white background, black text, a one-pixel border, placed 8 pixels
// right of and below a screen position. With automatic clearing it closes itself after a second.
class ToolTip final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ToolTip)

public:
    ToolTip(const QString &message, const QPoint &screenPosition, bool clearAutomatically, QWidget *parent);
    void clear_tip();

private:
    QLabel *m_label;
};

} // namespace vorlex::ui
