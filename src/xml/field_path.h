// Evaluation of field paths relative to a window's root, e.g. "./systems/system[2]/subject/subject":
// steps separated by "/", a leading ".", and 1-based positions among same-named siblings.
#pragma once

#include "xml/element.h"

#include <QString>

namespace vorlex::xml {

// The first element the path selects, or a null Element when a step finds nothing or the path is malformed.
Element findByFieldPath(Element root, const QString &fieldPath);

// Evaluates a general XPath 1.0 expression relative to context and returns the matching elements in
// document order (empty on error). For queries beyond plain field paths.
std::vector<Element> xpathElements(Element context, const QString &expression);

} // namespace vorlex::xml
