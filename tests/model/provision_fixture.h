// Provision trees for model tests: parsing inline XML and filling the empty-provision fixture by field paths.
// Failures print a warning and give an empty document or false, so the calling test's checks report them.
#pragma once

#include "support/test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QStringList>
#include <QtGlobal>

namespace vorlex::test {

inline xml::Document parse(const QByteArray &bytes)
{
    xml::ParseError error;
    auto doc = xml::Document::parseMemory(bytes, QStringLiteral("inline"), &error);
    if (!doc) {
        qWarning("%s", qPrintable(error.toString()));
        return {};
    }
    return std::move(*doc);
}

inline xml::Document emptyProvision()
{
    return parse(readAll(fixturePath(QStringLiteral("model/reorder/empty_provision.xml"))));
}

// Each fill is "field path=text".
inline bool fill(xml::Element root, const QStringList &fills)
{
    for (const QString &f : fills) {
        const qsizetype eq = f.indexOf(u'=');
        const xml::Element e = xml::findByFieldPath(root, f.left(eq));
        if (e.isNull()) {
            qWarning("no element at %s", qPrintable(f.left(eq)));
            return false;
        }
        xml::Element(e).setText(f.mid(eq + 1));
    }
    return true;
}

} // namespace vorlex::test
