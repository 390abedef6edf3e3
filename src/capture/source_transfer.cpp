/*
 * Turns key presses in a source text area into a transfer target, then computes what that target
 * receives. SourceKeyMachine maps presses to a SourceTarget, and mainWindowField maps the target
 * to a field number. fieldContentAfterTransfer or appendStringToCondition then computes the
 * change. The machine's only state is the armed first key: Control+S or Control+O sets it, and the
 * next non-modifier press without Control clears it. claims answers the same question as keyPress
 * without changing that state.
 */
#include "capture/source_transfer.h"

#include "capture/field_text.h"

#include <QtCore/qnamespace.h>

namespace vorlex::capture {

namespace {

bool isTransferPunctuation(QChar c)
{
    return c == u' ' || c == u',' || c == u'.' || c == u';';
}

bool isModifierOnly(int qtKey)
{
    // The capture fields' swap-tag marking draws the same line between a modifier and a key.
    return swapKeyOf(qtKey, QString()) == SwapKey::ModifierOnly;
}

std::optional<SourceTarget> secondKeyTarget(int first, int second)
{
    // Only the first key chooses the triple: S gives the main triple, and anything else (O, the
    // only other armed key) gives the object triple.
    const bool subjectTriple = first == Qt::Key_S;
    switch (second) {
    case Qt::Key_S:
        return subjectTriple ? SourceTarget::MainSubject : SourceTarget::ObjectSubject;
    case Qt::Key_P:
        return subjectTriple ? SourceTarget::MainPredicate : SourceTarget::ObjectPredicate;
    case Qt::Key_O:
        return subjectTriple ? SourceTarget::MainObject : SourceTarget::ObjectObject;
    default:
        return std::nullopt;
    }
}

} // namespace

int mainWindowField(SourceTarget target)
{
    switch (target) {
    case SourceTarget::MainSubject:
        return 0;
    case SourceTarget::MainPredicate:
        return 1;
    case SourceTarget::MainObject:
        return 2;
    // Field 3 is never returned; FirstCondition falls through to -1 after the switch.
    case SourceTarget::ModalVerb:
        return 4;
    case SourceTarget::MainVerb:
        return 5;
    case SourceTarget::ObjectSubject:
        return 6;
    case SourceTarget::ObjectPredicate:
        return 7;
    case SourceTarget::ObjectObject:
        return 8;
    case SourceTarget::FirstCondition:
        break;
    }
    return -1;
}

SourceKeyResult SourceKeyMachine::keyPress(int qtKey, bool control)
{
    if (!control) {
        // Unarmed plain presses and lone modifiers pass through untouched, so a Shift pressed
        // between Control+S and the letter keeps the handler armed.
        if (!m_armed || isModifierOnly(qtKey))
            return {};
        const int first = *m_armed;
        m_armed.reset();
        // The second key is always consumed, even when it names no target: Control+S then X gives
        // consumed with no transfer.
        return {true, secondKeyTarget(first, qtKey)};
    }
    switch (qtKey) {
    case Qt::Key_S:
    case Qt::Key_O:
        // A second Control+S or Control+O replaces the armed key rather than completing a pair.
        m_armed = qtKey;
        return {};
    case Qt::Key_M:
        return {true, SourceTarget::MainVerb};
    case Qt::Key_B:
        return {true, SourceTarget::ModalVerb};
    case Qt::Key_D:
        // Control+D is not consumed, so the text area still handles it, while the caller still
        // makes the condition transfer.
        return {false, SourceTarget::FirstCondition};
    default:
        return {};
    }
}

bool SourceKeyMachine::claims(int qtKey, bool control) const
{
    if (!control)
        return m_armed.has_value() && !isModifierOnly(qtKey);
    return qtKey == Qt::Key_S || qtKey == Qt::Key_O || qtKey == Qt::Key_M || qtKey == Qt::Key_B || qtKey == Qt::Key_D;
}

QString trimTransferPunctuation(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTransferPunctuation(text.at(begin)))
        ++begin;
    while (end > begin && isTransferPunctuation(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString updateWidgetKeystroke(const QString &fieldContent, const QString &selection)
{
    const QString addition = trimTransferPunctuation(selection);
    const QString present = fieldContent.trimmed();
    // A field holding "  the " with the selection "house." gives "the house"; a blank field gives
    // "house".
    if (present.isEmpty())
        return addition;
    return present + u' ' + addition;
}

bool isModalVerbSelection(const QString &selection, model::Language language)
{
    return model::modalVerbs(language).contains(trimTransferPunctuation(selection));
}

std::optional<QString> fieldContentAfterTransfer(SourceTarget target, const QString &fieldContent,
                                                 const QString &selection, model::Language language)
{
    if (target == SourceTarget::FirstCondition)
        return std::nullopt;
    // The modal-verb field accepts only exact entries of the language's table; any other selection
    // leaves the field as it is.
    if (target == SourceTarget::ModalVerb && !isModalVerbSelection(selection, language))
        return std::nullopt;
    return updateWidgetKeystroke(fieldContent, selection);
}

bool appendStringToCondition(xml::Element provision, const QString &selection)
{
    if (provision.isNull())
        return false;
    const QString addition = selection.trimmed();
    if (addition.isEmpty())
        return false;
    const xml::Element conditions = provision.firstChild(QStringLiteral("conditions"));
    if (conditions.isNull())
        return false;
    // Subjects are visited in document order, and only one without a subject child of its own
    // receives the text.
    for (xml::Element target : conditions.iter(QStringLiteral("subject"))) {
        if (!target.firstChild(QStringLiteral("subject")).isNull())
            continue;
        const QString present = target.text().trimmed();
        target.setText(present.isEmpty() ? addition : present + u' ' + addition);
        return true;
    }
    return false;
}

} // namespace vorlex::capture
