// The texts of the provision list beside the capture fields: per stored provision its reference, modality
// and four short lines (conditions, main subjects, main verbs, performances) or its unstructured text, as a
// sequence of styled segments that a text widget paints. Reads containers only; never fails: missing
// metadata parts count as empty and a modal verb outside the language's table still gives an entry.
#pragma once

#include "xml/element.h"

#include <QList>
#include <QString>

#include <utility>
#include <vector>

namespace vorlex::collection {

// The eight labelled texts of a container, in this order.
struct ProvisionListTexts
{
    QString docRef;
    QString bindingness;
    QString modalverb;
    QString subject_short;
    QString predicate_short;
    QString object_short;
    QString condition_short;
    QString unstructured_element;

    // (key, text) pairs in the order docRef, bindingness, modalverb, subject_short, predicate_short,
    // object_short, condition_short, unstructured_element.
    QList<std::pair<QString, QString>> pairs() const;
};

// The bindingness text shown for a modal verb that is not in the table of the provision's language.
QString unknownModalVerbText(const QString &modalVerb);

ProvisionListTexts getMetadataFromXML(xml::Element container);

// kind: "system", "actionPerformance" or "condition".
QString getShortText(xml::Element container, const QString &kind);

// One of the 13 named styles of the list (font Tahoma 8).
struct ProvisionListStyle
{
    const char *name;
    const char *colorName; // empty: the widget's default colour
    bool bold;
    bool italic;
    bool underline;
    bool link; // a hand cursor, and a click goes to the provision whose number follows "#" in the line
};
const std::vector<ProvisionListStyle> &provisionListStyles();
inline constexpr const char *provisionListFontFamily = "Tahoma";
inline constexpr int provisionListFontPointSize = 8;

// A piece of the list; style is empty for text without a style.
struct ListSegment
{
    QString style;
    QString text;
    bool operator==(const ListSegment &) const = default;
};

// The style for a bindingness text: spaces and "/" removed, lower case ("definition / statement" gives
// "definitionstatement"); a text that names no style of the list gets "definitionstatement".
QString bindingnessStyle(const QString &bindingness);

// The whole list for the containers of the open file, in file order (numbered from 1).
std::vector<ListSegment> insertProvisionsTextField(const std::vector<xml::Element> &containers);
// The same from the texts of the containers (getMetadataFromXML of each, in file order).
std::vector<ListSegment> insertProvisionsTextField(const std::vector<ProvisionListTexts> &texts);

// The provision number of a clicked line: the whole number after the first "#" in it, or 0.
int provisionNumberOfListLine(const QString &line);

} // namespace vorlex::collection
