// The field tables of the capture windows as constant descriptions: which fields a window kind has, what each
// field edits (its standard target pair), which widget and buttons it has, and which operator groups the
// window keeps in step. A window's model builds its live table (variables, shared target pairs) from these.
// Pure data and arithmetic; nothing here fails.
#pragma once

#include "capture/target_pair.h"
#include "xml/element.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace vorlex::capture {

// The kinds of capture window. The nested-triple window has two forms with different targets: one nested
// triple directly in its root, or a list of `triple` members.
enum class WindowKind
{
    Main,         // the provision: ten fields
    Condition,    // a conditions group: thirteen fields
    NestedTriple, // a subject or object holding one nested triple: four fields, level 2
    TripleList,   // a subject or object holding a triple list: four fields, level 3
    Property,     // a subject or object slot in property form: six fields over seven targets
};

// What a field stands for; it decides the widget and the buttons.
enum class FieldKind
{
    Subject,     // entry, "T" and "P"
    Predicate,   // entry, "ↈ"
    Object,      // entry, "T" and "P"
    MainVerb,    // entry, "ↈ"
    Operator,    // read-only drop-down of the logical operators
    ModalVerb,   // editable drop-down of the modal verbs
    Conditional, // read-only drop-down of the conditional words
    Article,     // entry, no buttons (property window)
    Property,    // entry, no buttons (property window)
    Term,        // entry, no buttons (the property window's term)
};

enum class FieldWidget
{
    Entry,
    DropDown,
};

// The buttons a field's widget brings: none, the term-link button "ↈ", or "T" (nested triple) and "P"
// (properties). A row of the field table has three entries, four with "ↈ", five with "T" and "P".
enum class FieldButtons
{
    None,
    TermLink,
    TripleAndProperties,
};

FieldWidget widgetOf(FieldKind kind);
FieldButtons buttonsOf(FieldKind kind);
// 3, 4 or 5: the length of the field's row in the field table.
int rowEntryCount(FieldKind kind);

struct FieldSpec
{
    FieldKind kind;
    int standardIndex; // the field's pair in the window's standard target list
};

// An operator group the window keeps in step after every change: the group element, the member and link tags,
// and the field (a drop-down) whose value is the operator.
struct OperatorGroupRegistration
{
    QString groupXPath;
    QString memberTag;
    QString operatorTag;
    int field = -1;
    bool operator==(const OperatorGroupRegistration &) const = default;
};

// Everything constant about one window kind.
struct WindowSpec
{
    WindowKind kind;
    QString tagName;                   // the slot a triple or property window edits; empty otherwise
    QList<TargetPair> standardTargets; // xPathXMLStructure in its fresh form
    std::vector<FieldSpec> fields;     // in field-number order
    std::vector<OperatorGroupRegistration> operatorGroups;
    int subjectPositionInElement = 0; // where a returned subject goes back in its parent (objects +2)
    bool wiresButtons = true;         // configButtons: not in the property window
};

// The fields, targets and operator groups of a window kind; tagName ("subject" or "object") matters for the triple and
// property windows only.
WindowSpec windowSpec(WindowKind kind, const QString &tagName = QStringLiteral("subject"));

// The working tree of a new window of that kind (createEmptyXMLStructure): an empty provision, an empty
// conditions group, an empty nested triple or triple list named tagName, an empty slot named tagName.
xml::OwnedElement createEmptyWorkingTree(WindowKind kind, const QString &tagName);

// The standard targets of each kind, built afresh on every call.
QList<TargetPair> conditionWindowStandardTargets();
QList<TargetPair> nestedTripleStandardTargets();
QList<TargetPair> tripleListStandardTargets();
QList<TargetPair> propertyWindowStandardTargets(const QString &tagName); // "subject" or "object"

// The name of a field variable: the window's name, "_triple" and the field number in three digits
// ("gui_triple007"), whatever the window kind.
QString fieldVariableName(const QString &windowName, int field);
// The field number from the last three characters of a variable name; nullopt when they are not digits.
std::optional<int> fieldNumberOfVariable(const QString &name);

// The operation a field button asks for when pressed (configButtons): "T" the nested-triple window, "P" the
// property window, "ↈ" the terminology window for the triple. The decision is made from the last step of
// the field's target when the buttons are wired; the target itself is read at the press.
enum class ButtonOperation
{
    None,
    OpenTripleWindow,
    OpenPropertiesWindow,
    OpenTerminologyWindow,
};
enum class FieldButton
{
    First,  // "T" of a subject or object field, "ↈ" of a predicate or main-verb field
    Second, // "P" of a subject or object field
};
// The operation a button of a field wired with that target performs; None when the row has no such button.
ButtonOperation wiredOperation(FieldButtons buttons, const QString &targetXPathAtWiring, FieldButton button);

} // namespace vorlex::capture
