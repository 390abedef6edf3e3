// Where a capture field's text lives when its slot holds a nested structure, and the foreground a subject or
// object field takes from its slot. Pure functions over a working tree given by the caller; nothing is changed.
// A path that finds nothing gives no target (nullopt), never a guess.
#pragma once

#include "xml/element.h"

#include <QString>

#include <optional>

namespace vorlex::capture {

// The target XPath of a field's text element inside structure. A predicate, main-verb or property target is
// returned as it is. Otherwise the last step is dropped to reach the slot, and the first `subject` or `object`
// below the slot (document order) whose own text is not empty is the text element: the slot's path without its
// last step, then the path from the slot down to it, where a step is numbered exactly when the element has
// siblings of the same tag ("./systems/system[1]/subject/triple[1]/subject/subject"); for the root slot "."
// the result is "./" and the path below it. Without such an element the slot's own head term
// ("<slot>/<slot name>") is returned when it exists; nullopt when it does not (or the slot is missing).
std::optional<QString> createNestedXPath_triple(const QString &baseElementXPath, xml::Element existingXMLStructure);

enum class FieldForeground
{
    Black,
    Blue,  // the field element holds a nested triple or a triple list
    Green, // it holds properties or an article
};

// The colour that the field element (the first workingLevel steps of xPath) gives a subject or object entry:
// Blue or Green as above, nullopt when it gives none (the entry keeps the colour it has).
std::optional<FieldForeground> fieldElementForeground(xml::Element existingXMLStructure, const QString &xPath,
                                                      int workingLevel);

// The first count steps of xPath joined again ("./systems/system[2]" for count 3).
QString leadingSteps(const QString &xPath, int count);

} // namespace vorlex::capture
