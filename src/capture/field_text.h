// Text rules of the capture entry fields: the tidy-up when a field loses the focus, and the marking of
// selected words with swap tags (Ctrl+"+"/"-", then a code key). Pure functions and one small value class
// over plain strings; the widget forwards key presses and applies the edit. Nothing here fails: a key that
// names no tag gives no edit.
#pragma once

#include <QString>

#include <optional>

namespace vorlex::capture {

// The focus-out tidy-up: removes every leading and trailing space, full stop, comma and colon, then replaces
// each run of two or more white-space characters by one space. Unlike QString::simplified() a single tab or
// line break between words stays, and white space other than the space is not stripped at the ends.
// " , valve  body ." gives "valve body".
QString stripContent(const QString &text);

// A key as the marking sees it. Qt::Key_Plus and Qt::Key_Minus (or the typed "+", "-") are the sign keys; the
// code letters are taken from the typed text, lower case only (a shifted "M" is any other key). A modifier
// pressed on its own (Shift, Control, Alt, ...) is no key press for the marking: typing "+" with Shift after
// Ctrl+"+" must still reach the armed marking.
enum class SwapKey
{
    Plus,
    Minus,
    M,
    S,
    P,
    O,
    Other,
    ModifierOnly,
};
// qtKey: QKeyEvent::key(); text: QKeyEvent::text().
SwapKey swapKeyOf(int qtKey, const QString &text);

// The text and cursor a field shows after an edit.
struct FieldEdit
{
    QString text;
    int cursor = 0;
    bool operator==(const FieldEdit &) const = default;
};

// True when the field's target XPath ends with the step "subject" or "object" (a term slot: the whole text
// is marked, not only the selection).
bool targetIsTermSlot(const QString &targetXPath);

// The whole marking in one call: the field's text, its selection [selectionStart, selectionEnd), the key
// pressed with Control (signKey), the next key pressed without it (codeKey), the field's target XPath as it
// is now, and the cursor position. nullopt when nothing changes: signKey is not Plus/Minus, the selection is
// empty, or codeKey is not one of Plus, Minus, M, S, P, O. Otherwise the tag is "\" + code + sign ("\m+",
// "\pt-", "\+"); a term slot gets the whole trimmed text wrapped ("\o-valve body\o-"), any other field the
// trimmed selection between the trimmed text before and after it ("shall \m+be\m+ tested"); the result is
// trimmed and the cursor stays where it was (at most the new length). "p" in the term field of a property
// window (target "./subject" or "./object") gives the code "pt".
std::optional<FieldEdit> insertSwapTag(const QString &text, int selectionStart, int selectionEnd, SwapKey signKey,
                                       SwapKey codeKey, const QString &targetXPath, int cursor);

// The two-key marking of one field as state: Control with "+" or "-" over a selection arms it; the next key
// without Control is consumed whatever it is, disarms it and gives the edit (if any). The target is read at
// that second key, so a field retargeted in between marks by its new target.
class SwapTagMarking
{
public:
    // A key pressed with Control. True when it armed the marking (sign key and a non-empty selection); false
    // when the key is left to the field's usual handling.
    bool controlKey(SwapKey key, int selectionStart, int selectionEnd);
    bool isArmed() const { return m_armed; }
    // The next key pressed without Control while armed: consumed (no character is typed) and disarms, except
    // a modifier on its own, which is ignored. Returns the edit to apply, nullopt when the key names no tag or
    // the marking was not armed.
    std::optional<FieldEdit> nextKey(SwapKey key, const QString &text, const QString &targetXPath, int cursor);
    void disarm() { m_armed = false; }

private:
    bool m_armed = false;
    SwapKey m_sign = SwapKey::Plus;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};

} // namespace vorlex::capture
