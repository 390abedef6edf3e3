#include "sources/source_panel.h"

using namespace Qt::StringLiterals;

namespace vorlex::sources {

namespace {

bool isTransferPunctuation(QChar c)
{
    return c == u' ' || c == u',' || c == u'.' || c == u';';
}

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

bool transferNeedsSecondKey(QChar first)
{
    const QChar key = first.toUpper();
    return key == u'S' || key == u'O';
}

bool transferConsumesFirstKey(QChar first)
{
    const QChar key = first.toUpper();
    return key == u'M' || key == u'B';
}

QString trimTransferPunctuation(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTransferPunctuation(text.at(begin)))
        ++begin;
    while (end > begin && isTransferPunctuation(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString updateWidgetKeystroke(const QString &fieldContent, const QString &text)
{
    const QString selection = trimTransferPunctuation(text);
    const QString present = fieldContent.trimmed();
    if (present.isEmpty())
        return selection;
    return present + u' ' + selection;
}

std::optional<TransferResult> getFirstKeyCombination(QChar first, std::optional<QChar> second, const QString &selection,
                                                     const QStringList &modalVerbs,
                                                     const std::function<QString(int field)> &contentOf)
{
    const QChar key = first.toUpper();
    int field = 0;
    if (key == u'S' || key == u'O') {
        if (!second)
            return std::nullopt;
        const QChar which = second->toUpper();
        const int base = (key == u'S') ? FieldMainSubject : FieldObjectSubject;
        if (which == u'S')
            field = base;
        else if (which == u'P')
            field = base + 1;
        else if (which == u'O')
            field = base + 2;
        else
            return std::nullopt;
    } else if (key == u'M') {
        field = FieldMainVerb;
    } else if (key == u'B') {
        if (!modalVerbs.contains(trimTransferPunctuation(selection)))
            return std::nullopt;
        field = FieldModalVerb;
    } else if (key == u'D') {
        return TransferResult{FieldFirstConditionSubject, selection};
    } else {
        return std::nullopt;
    }
    const QString present = contentOf ? contentOf(field) : QString();
    return TransferResult{field, updateWidgetKeystroke(present, selection)};
}

bool appendStringToCondition(xml::Element provision, const QString &selection)
{
    if (!provision)
        return false;
    const QString addition = selection.trimmed();
    if (addition.isEmpty())
        return false;
    const xml::Element conditions = provision.firstChild(u"conditions"_s);
    if (!conditions)
        return false;
    for (xml::Element target : conditions.iter(u"subject"_s)) {
        if (target.firstChild(u"subject"_s))
            continue;
        const QString present = target.text().trimmed();
        target.setText(present.isEmpty() ? addition : present + u' ' + addition);
        return true;
    }
    return false;
}

void attachRecordToMetadata(xml::Element metadata, xml::Element record)
{
    if (!metadata || !record)
        return;
    for (const QString &tag : {u"originalElement"_s, u"unstructuredElement"_s}) {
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
    const int number = text.trimmed().toInt(&ok);
    return ok ? number : 1;
}

} // namespace vorlex::sources
