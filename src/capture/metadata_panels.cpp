/*
 * Holds the fixed layouts of the metadata group and the two read-only panels as function-local
 * statics, built on first call, and turns a metadata element into their texts. metadataPanelTexts
 * calls metadataPanelText per row, which finds the row's element by field path, reads the
 * attribute, and passes it through fileNameForDisplay and displayDate. The grid helpers place
 * captions and check buttons, and listDataFromMetadataElement gives the reference lists their
 * items.
 */
#include "capture/metadata_panels.h"

#include "xml/field_path.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace vorlex::capture {

const QList<ReferenceField> &referenceFields()
{
    static const QList<ReferenceField> fields{
        {QStringLiteral("Lang.: "), 3, QStringLiteral("language")},
        {QStringLiteral("Doc. descr.: "), 15, QStringLiteral("doc")},
        {QStringLiteral("Sec.: "), 6, QStringLiteral("chapter")},
        {QStringLiteral("Par.: "), 3, QStringLiteral("paragraph")},
        {QStringLiteral("El. no.: "), 3, QStringLiteral("sentence")},
    };
    return fields;
}

const QStringList &languageChoices()
{
    static const QStringList choices{QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("de")};
    return choices;
}

const MetadataPanelLayout &documentMetadataPanel()
{
    // Every row but "lastChangeDate" reads from the originalElement child; that one uses "." and
    // so reads the metadata element itself.
    static const QString source = QStringLiteral("./originalElement");
    static const MetadataPanelLayout panel{
        QStringLiteral("Document metadata (NISOSTS)"),
        {
            {QStringLiteral("Date last change:"), QStringLiteral("lastChangeDate"), QStringLiteral(".")},
            {QStringLiteral("NISOSTS file name:"), QStringLiteral("filePath"), source},
            {QStringLiteral("Date imported:"), QStringLiteral("dateCreated"), source},
            {QStringLiteral("Doc. type:"), QStringLiteral("docType"), source},
            {QStringLiteral("Doc. date:"), QStringLiteral("docDate"), source},
            {QStringLiteral("Language:"), QStringLiteral("language"), source},
            {QStringLiteral("Title en:"), QStringLiteral("docTitleEn"), source},
            {QStringLiteral("Title fr:"), QStringLiteral("docTitleFr"), source},
            {QStringLiteral("Title de:"), QStringLiteral("docTitleDe"), source},
        },
        3,
    };
    return panel;
}

const MetadataPanelLayout &sentenceMetadataPanel()
{
    static const QString source = QStringLiteral("./originalElement");
    static const MetadataPanelLayout panel{
        QStringLiteral("Provision metadata (NISOSTS)"),
        {
            {QStringLiteral("Type:"), QStringLiteral("type"), source},
            {QStringLiteral("Specific use:"), QStringLiteral("specificUse"), source},
            {QStringLiteral("Section ID:"), QStringLiteral("secId"), source},
            {QStringLiteral("Section title:"), QStringLiteral("secTitle"), source},
            {QStringLiteral("paragraph ID:"), QStringLiteral("pId"), source},
        },
        2,
    };
    return panel;
}

GridCell metadataPanelCell(int row, int linesPerColumn)
{
    const int lines = std::max(linesPerColumn, 1);
    return {row % lines, 2 * (row / lines)};
}

GridCell checkButtonCell(int index, int maxPerLine)
{
    const int perLine = std::max(maxPerLine, 1);
    return {index / perLine, index % perLine};
}

QString fileNameForDisplay(const QString &path)
{
    // lastIndexOf gives -1 without a "/", so mid(0) keeps the whole path; a trailing "/" gives an
    // empty name, and a backslash is not a separator.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString displayDate(const QString &text)
{
    // Date, then optionally any one separator and a time; the offset only after a time.
    static const QRegularExpression iso(
        QStringLiteral("\\A([0-9]{4})-([0-9]{2})-([0-9]{2})"
                       "(?:[\\s\\S]([0-9]{2})(?::([0-9]{2})(?::([0-9]{2})(?:\\.(?:[0-9]{6}|[0-9]{3}))?)?)?"
                       "(?:Z|[+-]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\\.(?:[0-9]{6}|[0-9]{3}))?)?)?)?\\z"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return text;
    // An absent group counts as 0, so "2021-07-05" alone is shown as "05.07.2021, 00:00:00".
    auto number = [&m](int group) { return m.capturedView(group).isEmpty() ? 0 : m.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QTime time(number(4), number(5), number(6));
    // The regex accepts any two digits, so this rejects impossible values such as month 13,
    // "2021-02-30" or hour 24.
    if (!date.isValid() || !time.isValid())
        return text;
    // Offset parts are only range-checked, never applied: "2021-07-05T11:26:36+02:00" still shows
    // 11:26:36.
    if (number(7) > 23 || number(8) > 59 || number(9) > 59)
        return text;
    return QString::asprintf("%02d.%02d.%04d, %02d:%02d:%02d", date.day(), date.month(), date.year(), time.hour(),
                             time.minute(), time.second());
}

std::optional<QString> metadataPanelText(xml::Element metadata, const MetadataPanelRow &row)
{
    if (metadata.isNull())
        return std::nullopt;
    // "." means the metadata element itself, with no lookup.
    const xml::Element element = row.elementPath == u"." ? metadata : xml::findByFieldPath(metadata, row.elementPath);
    if (element.isNull())
        return std::nullopt;
    QString text = element.attribute(row.attribute);
    if (row.attribute == u"filePath")
        text = fileNameForDisplay(text);
    // Every value passes through displayDate, which returns any text that is not an ISO date
    // unchanged.
    return displayDate(text);
}

QList<std::optional<QString>> metadataPanelTexts(xml::Element metadata, const MetadataPanelLayout &panel)
{
    QList<std::optional<QString>> texts;
    texts.reserve(panel.rows.size());
    for (const MetadataPanelRow &row : panel.rows)
        texts.append(metadataPanelText(metadata, row));
    return texts;
}

const QList<ReferenceList> &referenceLists()
{
    static const QList<ReferenceList> lists{
        {QStringLiteral("Ext. Ref.: "), QStringLiteral("externalRef")},
        {QStringLiteral("Int. Ref.: "), QStringLiteral("internalRef")},
        {QStringLiteral("XPath El.: "), QStringLiteral("originalElements")},
    };
    return lists;
}

QStringList listDataFromMetadataElement(xml::Element metadata, const QString &attribute)
{
    if (metadata.isNull())
        return {};
    for (const xml::Element &element : metadata.iter()) {
        // Metadata itself is skipped even when it carries the attribute.
        if (element == metadata || !element.hasAttribute(attribute))
            continue;
        const QString value = element.attribute(attribute);
        // The first carrying element decides, even with an empty value. Empty parts are kept:
        // "a##b" gives three items, the middle one empty.
        return value.isEmpty() ? QStringList() : value.split(u'#');
    }
    return {};
}

} // namespace vorlex::capture
