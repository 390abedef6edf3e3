// XSLT 1.0 transformation through libxslt (the HTML export). The style sheet is read by us, never through
// a URL; the transformation may not read or write files or use the network (document(), xsl:include of
// outside files and result documents are refused). Failures come back as a ParseError value.
#pragma once

#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace vorlex::xml {

// Applies the style sheet file to input and returns the result serialised as the style sheet's xsl:output
// says (UTF-8 with an XML declaration by default). error names the style sheet or "transformation".
std::optional<QByteArray> applyStylesheet(const QString &stylesheetPath, const Document &input,
                                          ParseError *error = nullptr);

// A one-argument XPath extension function offered to the style sheet: it receives the first element of its
// node-set argument (a null Element when there is none) and returns a string.
struct XsltFunction
{
    QString namespaceUri;
    QString name;
    std::function<QString(Element)> function;
};

// The same with extension functions available to the sheet for this run only.
std::optional<QByteArray> applyStylesheet(const QString &stylesheetPath, const Document &input,
                                          const std::vector<XsltFunction> &functions, ParseError *error = nullptr);

} // namespace vorlex::xml
