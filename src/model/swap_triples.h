// Reordering marks and the reordered plain text of a provision tree. A mark such as "\o+ist\o+" inside a
// term text moves the marked words or their element to the place it names; the reordering works on a copy
// and never changes the tree it is given. Nothing here fails: a mark that names no place moves nothing.
#pragma once

#include "xml/document.h"
#include "xml/element.h"

#include <QRegularExpression>
#include <QString>

namespace vorlex::model {
namespace swap_triples {

// A marked span: backslash, optional type (s, p, o, m, optionally followed by t), sign "+" or "-", the
// shortest non-empty run of characters without line break, backslash, optionally the type again, the sign.
// Captures: 1 type (may be unmatched), 2 sign, 3 marked text.
const QRegularExpression &markPattern();

// One marked span that the reordering acts on.
struct ReorderEntry
{
    QString type; // "o", "p", "s", "m", "pt", "st", "ot", "mt" or empty
    QString sign; // "+" or "-"
    QString text; // the marked text, trimmed
    QString name; // tag of the child element that held it
};

struct ReorderedText
{
    xml::Document tree; // the reordered copy; its root is a copy of the element given
    QString plainText;  // getPlainTextFromXML of the copy
};

// The reordered copy of element (the input is not changed) and its plain text.
ReorderedText createReorderedTriplePlainText(xml::Element element);

// Replaces every marked span by its marked text (nested spans included), then shrinks runs of spaces and
// trims. A null text stays null; a text without marks is returned unchanged.
QString removeTagsFromString(const QString &text);

// The plain text of a tree: all texts in document order joined by single spaces, runs of spaces shrunk,
// " ," made ",", the first character upper-cased (full mapping: "ß" -> "SS") and a full stop appended
// when the text has content and ends with neither "." nor ",".
QString getPlainTextFromXML(xml::Element tree);

// text with its first character (code point) upper-cased by the full Unicode mapping.
QString upperCaseFirstCharacter(const QString &text);

} // namespace swap_triples

using swap_triples::createReorderedTriplePlainText;
using swap_triples::removeTagsFromString;

} // namespace vorlex::model
