// Small builders for the plain-text, hash and triple-list tests: the empty provision shape written out as
// XML text (so the tests do not depend on the code under test), parsing, and filling fields by field path.
#pragma once

#include "xml/document.h"
#include "xml/field_path.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTest>

namespace vorlex::test::ids {

inline QString slotXml(const QString &tag)
{
    return u"<" + tag + u"><particle/><property termID=\"\"/><internalLink/><property termID=\"\"/><internalLink/>" +
           u"<property termID=\"\"/><" + tag + u" termID=\"\"/></" + tag + u">";
}

inline QString tripleBodyXml()
{
    return slotXml(QStringLiteral("subject")) + u"<predicate termID=\"\"/>" + slotXml(QStringLiteral("object"));
}

// The provision of a new tree: three conditions, three systems, three action performances.
inline QString emptyProvisionXml(const QString &guid = {})
{
    const QString condition = u"<condition><externalLink/>" + tripleBodyXml() + u"</condition>";
    const QString system = u"<system>" + tripleBodyXml() + u"</system>";
    const QString ap = u"<actionPerformance><mainverb termID=\"\"/><performance>" + tripleBodyXml() +
                       u"</performance></actionPerformance>";
    return u"<provision GUID=\"" + guid + u"\"><conditions>" + condition + u"<internalLink/>" + condition +
           u"<internalLink/>" + condition + u"</conditions><systems>" + system + u"<internalLink/>" + system +
           u"<internalLink/>" + system + u"</systems><actionPerformances><modalverb termID=\"\"/>" + ap +
           u"<internalLink/>" + ap + u"<internalLink/>" + ap + u"</actionPerformances></provision>";
}

inline xml::Document parseXml(const QString &text)
{
    xml::ParseError error;
    auto doc = xml::Document::parseMemory(text.toUtf8(), QStringLiteral("inline"), &error);
    if (!doc) {
        qWarning("%s", qPrintable(error.toString()));
        return {};
    }
    return std::move(*doc);
}

// Sets texts (and termIDs) by field path: "path=text" or "path=text|termID". Fails the test on a bad path.
inline bool fill(xml::Element root, const QStringList &fills)
{
    for (const QString &f : fills) {
        const qsizetype eq = f.indexOf(u'=');
        xml::Element e = xml::findByFieldPath(root, f.left(eq));
        if (e.isNull()) {
            qWarning("no element at %s", qPrintable(f.left(eq)));
            return false;
        }
        const QString value = f.mid(eq + 1);
        const qsizetype bar = value.indexOf(u'|');
        e.setText(bar < 0 ? value : value.left(bar));
        if (bar >= 0)
            e.setAttribute(QStringLiteral("termID"), value.mid(bar + 1));
    }
    return true;
}

// A provision document with the given fills.
inline xml::Document provision(const QStringList &fills, const QString &guid = {})
{
    xml::Document doc = parseXml(emptyProvisionXml(guid));
    if (doc.isNull() || !fill(doc.root(), fills))
        return {};
    return doc;
}

} // namespace vorlex::test::ids
