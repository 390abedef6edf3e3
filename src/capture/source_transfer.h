// Moving text selected in a source text area into the capture: the one-shot Control+key state machine each
// source text area owns, the field each combination reaches, the text that field receives as if typed, the
// modal-verb rule and the append to the first condition. Rules over key codes and strings; the widget forwards
// its key presses and applies the result. Nothing fails: a key that names no target gives no transfer.
#pragma once

#include "model/vocabularies.h"
#include "xml/element.h"

#include <QString>

#include <optional>

namespace vorlex::capture {

// Where a transfer goes: a field of the main window or the subject term of the first condition (which has no
// field in the main window).
enum class SourceTarget
{
    MainSubject,     // Control+S, then S: field 0
    MainPredicate,   // Control+S, then P: field 1
    MainObject,      // Control+S, then O: field 2
    ModalVerb,       // Control+B: field 4, the modal verb drop-down
    MainVerb,        // Control+M: field 5
    ObjectSubject,   // Control+O, then S: field 6
    ObjectPredicate, // Control+O, then P: field 7
    ObjectObject,    // Control+O, then O: field 8
    FirstCondition,  // Control+D: no field
};

// The main window's field number of a target; -1 for FirstCondition.
int mainWindowField(SourceTarget target);

// What a key press in a source text area leads to.
struct SourceKeyResult
{
    bool consumed = false;                // the press ends here; otherwise the text area handles it as usual
    std::optional<SourceTarget> transfer; // the transfer to make now, with the area's present selection
    bool operator==(const SourceKeyResult &) const = default;
};

// The key handling of one source text area. Keys are Qt key codes (QKeyEvent::key()), so the layout's letter
// counts and Shift does not matter; letters are compared without regard to case that way. Control with S or O
// arms a one-shot handler for the next key pressed without Control; that press is consumed and disarms the
// handler, and S, P or O name the field of the main-subject (S) or main-object (O) triple, any other key
// nothing. A modifier pressed on its own (Shift, Control, Alt, ...) is not that next key. Control with M or B
// transfers at once and is consumed; Control with S, O or D is left to the text area's usual handling (D
// transfers at once); other Control keys are not handled. A Control combination pressed while armed is handled
// as a first key: S and O arm afresh, the others leave the armed handler as it is.
class SourceKeyMachine
{
public:
    SourceKeyResult keyPress(int qtKey, bool control);
    // True when keyPress would act on this press (transfer, arm or consume): the text area then claims the
    // press before any shortcut of the window sees it.
    bool claims(int qtKey, bool control) const;
    bool isArmed() const { return m_armed.has_value(); }
    void disarm() { m_armed.reset(); }

private:
    std::optional<int> m_armed; // Qt::Key_S or Qt::Key_O
};

// The selection trimmed of spaces, commas, periods and semicolons at both ends.
QString trimTransferPunctuation(const QString &text);
// The content a field takes "as if typed": its present content trimmed of white space, one space and the
// trimmed selection; only the trimmed selection when the present content is blank.
QString updateWidgetKeystroke(const QString &fieldContent, const QString &selection);
// The modal-verb rule: true when the selection, trimmed as above, is one of the modal verbs of the language's
// table (exactly, case included).
bool isModalVerbSelection(const QString &selection, model::Language language);
// The new content of the target's field, or nullopt when the transfer changes nothing (Control+B on text that
// is not a modal verb of the language, or FirstCondition, which has no field).
std::optional<QString> fieldContentAfterTransfer(SourceTarget target, const QString &fieldContent,
                                                 const QString &selection, model::Language language);

// Appends the selection to the first `subject` below the provision's `conditions` (document order) that has no
// `subject` child: its present text trimmed, one space and the selection trimmed of white space, or only the
// selection when the text is blank. False, and nothing changes, when the selection is blank or there is no
// such element.
bool appendStringToCondition(xml::Element provision, const QString &selection);

} // namespace vorlex::capture
