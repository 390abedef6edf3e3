/*
 * Turns a sentence record element into the texts the source panel shows and into a provision's
 * metadata children. getTextFromNisoOriginalElement prefers getNisoTableTitle and falls back to
 * the record's own text; attachRecordToMetadata uses it to fill the fresh `unstructuredElement`
 * after removing the old children. The other helpers read the record's attributes or format a
 * string on their own.
 */
#include "sources/source_panel.h"

using namespace Qt::StringLiterals;

namespace vorlex::sources {

namespace {

QString textOrEmpty(xml::Element e)
{
    return e ? e.text() : QString();
}

} // namespace

std::optional<QString> getNisoTableTitle(xml::Element record)
{
    if (!record)
        return std::nullopt;
    const xml::Element table = record.firstChild(u"table-wrap"_s);
    if (!table)
        return std::nullopt;
    const xml::Element label = table.firstChild(u"label"_s);
    const xml::Element caption = table.firstChild(u"caption"_s);
    const xml::Element title = caption ? caption.firstChild(u"title"_s) : xml::Element();
    // A missing label or caption title adds empty text, so a `table-wrap` with neither still gives
    // " ", and the caller returns that instead of the record's text.
    return textOrEmpty(label) + u' ' + textOrEmpty(title);
}

QString getTextFromNisoOriginalElement(xml::Element record)
{
    if (!record)
        return {};
    if (const std::optional<QString> title = getNisoTableTitle(record))
        return *title;
    return record.text();
}

void attachRecordToMetadata(xml::Element metadata, xml::Element record)
{
    if (!metadata || !record)
        return;
    for (const QString &tag : {u"originalElement"_s, u"unstructuredElement"_s}) {
        // The first child is asked for again after each removal, so the loop ends only when no
        // child of that tag is left, repeats included.
        for (xml::Element child = metadata.firstChild(tag); child; child = metadata.firstChild(tag))
            metadata.remove(child);
    }
    metadata.appendCopy(record);
    xml::Element unstructured = metadata.appendNew(u"unstructuredElement"_s);
    unstructured.setText(getTextFromNisoOriginalElement(record));
}

RecordMetadataFields metadataFieldsFromRecord(xml::Element record)
{
    RecordMetadataFields fields;
    if (!record)
        return fields;
    fields.language = record.attribute(u"language"_s);
    fields.doc = record.attribute(u"docRef"_s);
    fields.chapter = record.attribute(u"chapter"_s);
    fields.paragraph = record.attribute(u"paragraphNr"_s);
    fields.sentence = record.attribute(u"sentenceNr"_s);
    return fields;
}

QString shortenedNisoPath(const QString &path)
{
    // A 40-character path gives "..." and its last 34 characters, 37 in all; a path of 37 or fewer
    // characters is kept whole.
    if (path.size() > 37)
        return u"..."_s + path.right(34);
    return path;
}

QString nisoToolTipText(xml::Element record)
{
    if (!record)
        return {};
    QString text = record.attribute(u"originalElements"_s);
    return text.replace(u'#', u'\n');
}

int chosenSentenceNumber(const QString &text)
{
    bool ok = false;
    // " 3 " gives 3 and "0" gives 0; only text that does not parse as an int falls back to 1.
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : 1;
}

} // namespace vorlex::sources
