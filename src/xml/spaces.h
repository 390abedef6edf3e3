// The two "blank" tests. onlySpaces is the one of the provision rules: a text of nothing but U+0020 spaces (or
// nothing at all); tabs and line breaks count as content there. onlyWhiteSpace ignores all white space
// (QChar::isSpace), as the clean-up before writing and the provision list do. Pure functions.
#pragma once

#include <QByteArrayView>
#include <QStringView>

namespace vorlex::xml {

inline bool onlySpaces(QStringView text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

// The same on UTF-8: no byte of another character is the space's.
inline bool onlySpaces(QByteArrayView utf8)
{
    for (const char c : utf8) {
        if (c != ' ')
            return false;
    }
    return true;
}

// True when every character of text is white space (QChar::isSpace), or text is empty.
inline bool onlyWhiteSpace(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace vorlex::xml
