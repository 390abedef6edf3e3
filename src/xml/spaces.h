// The one "blank" test of the provision rules: a text of nothing but U+0020 spaces (or nothing at all). Tabs
// and line breaks count as content here; the clean-up before writing, which ignores all white space, uses
// Element::isBlankIgnoringAllWhitespace instead. Pure functions.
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

} // namespace vorlex::xml
