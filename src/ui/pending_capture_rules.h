// The widget-free capture rules the main window's widgets call: field tidy-up, swap-tag marking, the
// operator target of a main-subject group, the classification rules of the five frames, the texts of the
// read-only source-metadata fields, and the field texts of a loaded provision. Each rule is one function
// (or one small class) so that the widgets stay unchanged when the rules move into the capture module.
// Pure functions over texts and element trees; nothing here fails.
#pragma once

#include "xml/element.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vorlex::ui::rules {

// ---- Target pairs -----------------------------------------------------------------------------------------

// A field's target: an XPath relative to the window's working tree and its working level. The empty pair
// (empty XPath, level 0) binds a field to nothing.
struct TargetPair
{
    QString xPath;
    int workingLevel = 0;
    bool operator==(const TargetPair &) const = default;
};

// The last step of a target XPath without its position ("./systems/system[2]/subject" gives "subject").
QString lastStep(const QString &xPath);

// The operator drop-down's target of a main-subject group: the last given pair when its XPath ends with the
// step "internalLink", otherwise the empty pair.
TargetPair systemsGroupOperatorTarget(const QList<TargetPair> &pairs);

// ---- Field tidy-up ----------------------------------------------------------------------------------------

// Leaving an entry field: spaces, full stops, commas and colons go from both ends, then every run of two or
// more white-space characters becomes one space (" , valve  body ." gives "valve body").
QString stripContent(const QString &text);

// ---- Swap tags --------------------------------------------------------------------------------------------

enum class SwapDirection
{
    Plus,
    Minus,
};

struct SwapTagEdit
{
    QString text;
    int cursor = 0;
};

// The field's text after Control and "+" (or "-") with the selection [selectionStart, selectionEnd), then
// key: "m", "s", "p", "o" choose that letter code, "plus" and "minus" none; any other key gives nullopt
// (the field stays as it is). fieldXPath is the field's current target: a subject or object field wraps its
// whole text, every other field only the selection. The cursor goes back to where it was.
std::optional<SwapTagEdit> swapTagEdit(const QString &text, int selectionStart, int selectionEnd,
                                       SwapDirection direction, const QString &key, const QString &fieldXPath,
                                       int cursor);

// ---- Classification ---------------------------------------------------------------------------------------

// The five classification frames of a provision and their rules: Class and Modality allow one checked
// button; checking a modality sets the class, checking a class clears the modalities it excludes; Formula
// and Table exclude the other content types; the process and system types exclude each other. A change
// made by a rule passes through the other frame's own handling (its one-only step and its rule), as a
// click there would; a frame never reacts to its own rule's changes.
class ClassificationRules final
{
public:
    enum Frame : int
    {
        Class = 0,
        Modality = 1,
        ContentType = 2,
        Type = 3,
        Function = 4,
    };
    static constexpr int frameCount = 5;

    ClassificationRules();

    // The element name of a frame ("class", "modality", "contenttype", "type", "function").
    static QString elementName(int frame);
    static bool onlyOneAllowed(int frame);
    int buttonCount(int frame) const;
    bool isChecked(int frame, int button) const;
    QList<bool> checkedButtons(int frame) const;

    // One button changes (a click, or the program setting it through the same handling).
    void setChecked(int frame, int button, bool checked);
    // Every button off; no rule runs.
    void clear();
    // One frame from the metadata element's child of its name: attributes by position, "1" checked, any
    // other integer and any text that is not an integer unchecked; extra attributes ignored; a missing child
    // leaves the frame as it is. No rule runs.
    void loadFrame(int frame, xml::Element metadata);
    // Every frame into the metadata element: a missing child is created with every key "0" and appended,
    // then each key is set to "1" or "0".
    void write(xml::Element metadata) const;

private:
    void changed(int frame, int button);
    void assign(int frame, int button, bool checked);
    void applyRule(int frame, int button);

    std::array<QList<bool>, frameCount> m_checked;
    std::array<bool, frameCount> m_suspended{};
};

// ---- Read-only metadata fields ----------------------------------------------------------------------------

// The text a read-only source-metadata field shows for an attribute's value: for "filePath" the part after
// the last "/"; an ISO 8601 date (with an optional time and offset) as "05.07.2021, 11:26:36"; anything
// else unchanged.
QString level3FieldText(const QString &attribute, const QString &value);
// The date form alone; nullopt when the text is not an ISO 8601 date in extended form.
std::optional<QString> isoDateDisplayText(const QString &text);

// ---- Loading a provision into the main window -------------------------------------------------------------

// The standard targets of the main window's ten fields, in field order.
const QList<TargetPair> &mainWindowStandardTargets();
// The text a field shows for its target in a tree: the element's own text; for an "internalLink" target the
// last such element's text that is neither empty nor "," (the group's operator word). nullopt when there is
// nothing to show.
std::optional<QString> fieldTextForTarget(xml::Element tree, const QString &xPath);

} // namespace vorlex::ui::rules
