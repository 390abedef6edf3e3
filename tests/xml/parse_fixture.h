// A document from inline XML for the xml tests; a fixture that does not parse stops the test run.
#pragma once

#include "xml/document.h"

#include <QtGlobal>

namespace vorlex::xml::test {

inline Document parse(const QByteArray &xml)
{
    ParseError error;
    std::optional<Document> doc = Document::parseMemory(xml, QStringLiteral("test"), &error);
    if (!doc)
        qFatal("fixture does not parse: %s", qPrintable(error.toString()));
    return std::move(*doc);
}

} // namespace vorlex::xml::test
