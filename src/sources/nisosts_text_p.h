// Private to the NISO STS reader: the text rules every record's text and attributes go through (element text,
// clean-up, sentence split, references, chapter string, paragraph number). Pure functions over strings and the
// caller's elements; nothing here fails.
#pragma once

#include "xml/element.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vorlex::sources {

// The text of an element for extraction: all text pieces in document order, joined with single spaces.
QString nisoElementText(xml::Element element);
// The clean-up of a joined text: white-space runs, spaces inside parentheses, soft and non-breaking hyphens.
QString postProcessNisoText(const QString &text);

// Sentences of a normalised text, each with its separator.
QStringList splitNisoSentences(const QString &text);
// The same through the splitting expression alone: the reference splitNisoSentences must agree with.
QStringList splitNisoSentencesByExpression(const QString &text);

// Texts (normalised, without repeats, without empty ones) of every element with the tag inside element.
QStringList getReferenceFromElement(xml::Element element, const QString &tag);
// The three reference lists of the elements a record is made of, in one walk over each element.
struct ReferenceLists
{
    QStringList std;
    QStringList extLink;
    QStringList xref;
};
ReferenceLists collectReferences(const std::vector<xml::Element> &elements);
// The references of the lists that occur in the sentence, joined with "#".
QString referencesIn(const QString &sentence, const QStringList &first, const QStringList &second = {});

QString createChapterString(const QString &label, const QString &secId, const QString &type,
                            const QString &specificUse);
QString getParagraphNumber(const QString &path);

} // namespace vorlex::sources
