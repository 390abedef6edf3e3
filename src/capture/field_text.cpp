/*
 * Implements the focus-out tidy-up and the two-key swap-tag marking over plain strings.
 * stripContent trims the ends and collapses white-space runs; swapKeyOf turns a key event's code
 * and text into a SwapKey; insertSwapTag builds the tagged text and clamped cursor. SwapTagMarking
 * keeps the sign and selection between its two calls: controlKey arms it, and nextKey disarms it
 * and hands the stored state, with the code key, to insertSwapTag. Without an earlier successful
 * controlKey, nextKey gives nothing.
 */
#include "capture/field_text.h"

#include "capture/target_pair.h"

#include <QtCore/qnamespace.h>

#include <algorithm>

namespace vorlex::capture {

namespace {

bool isStrippedAtEnds(QChar c)
{
    return c == u' ' || c == u'.' || c == u',' || c == u':';
}

} // namespace

QString stripContent(const QString &text)
{
    // Trace " , valve  body .": begin skips " , " to index 3 and end drops " ." to 14, so only
    // "valve  body" is scanned, and its two-space run becomes one space.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isStrippedAtEnds(text.at(begin)))
        ++begin;
    while (end > begin && isStrippedAtEnds(text.at(end - 1)))
        --end;

    QString result;
    result.reserve(end - begin);
    qsizetype i = begin;
    while (i < end) {
        if (!text.at(i).isSpace()) {
            result.append(text.at(i++));
            continue;
        }
        // Runs are measured only inside [begin, end), so a trailing tab, which the end trimming
        // keeps, is copied as it is.
        qsizetype runEnd = i;
        while (runEnd < end && text.at(runEnd).isSpace())
            ++runEnd;
        // A single white-space character stays as it is; only runs become one space.
        if (runEnd - i >= 2)
            result.append(u' ');
        else
            result.append(text.at(i));
        // Jumping past the whole run appends each run exactly once.
        i = runEnd;
    }
    return result;
}

SwapKey swapKeyOf(int qtKey, const QString &text)
{
    // The key code is checked before the text, so a lone modifier never reaches the text
    // comparisons, and Key_Plus or Key_Minus count whatever text comes with them.
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return SwapKey::ModifierOnly;
    case Qt::Key_Plus:
        return SwapKey::Plus;
    case Qt::Key_Minus:
        return SwapKey::Minus;
    default:
        break;
    }
    // The text comparisons are case-sensitive, so "M" or "+" typed under a different key code
    // still resolve by what was typed.
    if (text == u"+")
        return SwapKey::Plus;
    if (text == u"-")
        return SwapKey::Minus;
    if (text == u"m")
        return SwapKey::M;
    if (text == u"s")
        return SwapKey::S;
    if (text == u"p")
        return SwapKey::P;
    if (text == u"o")
        return SwapKey::O;
    return SwapKey::Other;
}

bool targetIsTermSlot(const QString &targetXPath)
{
    const QString last = lastStepName(targetXPath);
    return last == u"subject" || last == u"object";
}

std::optional<FieldEdit> insertSwapTag(const QString &text, int selectionStart, int selectionEnd, SwapKey signKey,
                                       SwapKey codeKey, const QString &targetXPath, int cursor)
{
    if (signKey != SwapKey::Plus && signKey != SwapKey::Minus)
        return std::nullopt;
    const int length = int(text.size());
    // A reversed or out-of-range selection is normalised: (7, 2) on a 5-character text gives start
    // 2, end 5, while (8, 9) clamps to (5, 5) and gives nullopt.
    const int start = std::clamp(std::min(selectionStart, selectionEnd), 0, length);
    const int end = std::clamp(std::max(selectionStart, selectionEnd), 0, length);
    if (start == end)
        return std::nullopt;

    QString code;
    // A sign as code key leaves code empty, which gives the bare tags "\+" and "\-".
    switch (codeKey) {
    case SwapKey::M:
        code = QStringLiteral("m");
        break;
    case SwapKey::S:
        code = QStringLiteral("s");
        break;
    case SwapKey::P:
        code = QStringLiteral("p");
        break;
    case SwapKey::O:
        code = QStringLiteral("o");
        break;
    case SwapKey::Plus:
    case SwapKey::Minus:
        break;
    case SwapKey::ModifierOnly:
    case SwapKey::Other:
        return std::nullopt;
    }

    const bool termSlot = targetIsTermSlot(targetXPath);
    // The term field of a property window ("./subject", "./object") marks the property term itself.
    if (codeKey == SwapKey::P && termSlot && xPathSteps(targetXPath).size() < 3)
        code = QStringLiteral("pt");
    // Code "m" with Plus gives "\m+".
    const QString tag = u'\\' + code + (signKey == SwapKey::Plus ? u'+' : u'-');

    QString result;
    if (termSlot) {
        result = tag + text.trimmed() + tag;
    } else {
        // When the selection starts at 0 the left part is empty, and the leading space this adds
        // is removed by the trim that follows.
        result = text.left(start).trimmed() + u' ' + tag + text.mid(start, end - start).trimmed() + tag + u' ' +
                 text.mid(end).trimmed();
    }
    result = result.trimmed();
    // The cursor keeps its index, so after tags are inserted before it, it can point at a
    // different character.
    return FieldEdit{result, std::clamp(cursor, 0, int(result.size()))};
}

bool SwapTagMarking::controlKey(SwapKey key, int selectionStart, int selectionEnd)
{
    // A rejected key leaves any earlier armed state and stored selection as they were.
    if ((key != SwapKey::Plus && key != SwapKey::Minus) || selectionStart == selectionEnd)
        return false;
    m_armed = true;
    m_sign = key;
    m_selectionStart = selectionStart;
    m_selectionEnd = selectionEnd;
    return true;
}

std::optional<FieldEdit> SwapTagMarking::nextKey(SwapKey key, const QString &text, const QString &targetXPath,
                                                 int cursor)
{
    if (!m_armed || key == SwapKey::ModifierOnly)
        return std::nullopt;
    // Disarming before the call means a code key that names no tag still ends the marking.
    m_armed = false;
    // The selection stored at arming is used, not the field's current one.
    return insertSwapTag(text, m_selectionStart, m_selectionEnd, m_sign, key, targetXPath, cursor);
}

} // namespace vorlex::capture
