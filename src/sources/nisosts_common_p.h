// Private to the NISO STS reader: the small helpers its files share (NISO and TBX elements, the walk in document
// order, white space). Inline; a null element gives a null or empty result, never a failure.
#pragma once

#include "xml/element.h"

#include <QString>
#include <QStringView>

#include <algorithm>

namespace vorlex::sources::niso {

// Namespace of the terminology entries inside `term-sec` (whatever prefix the document gives it).
inline constexpr const char *tbxNamespace = "urn:iso:std:iso:30042:ed-1";

// NISO STS elements carry no namespace; an element of another vocabulary with the same local name is not one.
inline bool isNiso(xml::Element e, const char *tag)
{
    return e.hasTag(tag) && e.namespaceUri().isEmpty();
}

inline bool isTbx(xml::Element e, const char *tag)
{
    return e.hasTag(tag) && e.namespaceUri() == QLatin1String(tbxNamespace);
}

// First child element with the NISO tag.
inline xml::Element nisoChild(xml::Element parent, const char *tag)
{
    if (!parent)
        return {};
    for (xml::Element c = parent.firstChild(); c; c = c.nextSibling()) {
        if (isNiso(c, tag))
            return c;
    }
    return {};
}

inline xml::Element tbxChild(xml::Element parent, const char *tag)
{
    if (!parent)
        return {};
    for (xml::Element c = parent.firstChild(); c; c = c.nextSibling()) {
        if (isTbx(c, tag))
            return c;
    }
    return {};
}

// Direct text of an element (empty when there is none or the element is null).
inline QString directText(xml::Element e)
{
    return e ? e.text() : QString();
}

inline xml::Element stdMeta(xml::Element root)
{
    return nisoChild(nisoChild(root, "front"), "std-meta");
}

// The element after e in document order without leaving root's subtree (what Element::iter() lists, without
// building the list).
inline xml::Element nextInTree(xml::Element e, xml::Element root)
{
    if (const xml::Element child = e.firstChild())
        return child;
    while (e && e != root) {
        if (const xml::Element sibling = e.nextSibling())
            return sibling;
        e = e.parent();
    }
    return {};
}

// White space as the text rules see it.
inline bool isWhitespace(QChar c)
{
    return c.isSpace();
}

// text.trimmed().isEmpty() and text.trimmed().endsWith(c) without the copy.
inline bool isBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isWhitespace(c); });
}

inline bool lastNonBlankIs(QStringView text, QChar wanted)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (!isWhitespace(text[i]))
            return text[i] == wanted;
    }
    return false;
}

// "/a/b[2]/c" -> "./b[2]/c": the steps below the root element.
inline QString relativeFromAbsolute(const QString &absolutePath)
{
    const qsizetype second = absolutePath.indexOf(u'/', 1);
    if (second < 0)
        return QStringLiteral("./");
    return QLatin1Char('.') + QStringView(absolutePath).mid(second);
}

} // namespace vorlex::sources::niso
