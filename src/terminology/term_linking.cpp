/*
 * Checks whether the termID links in a capture window's XML still match the term database, using
 * only a TermLinkCache filled per refresh. refresh gathers the tree's termIDs, asks the database
 * for their (log ID, COMPLETE_ELEMENT) pairs and indexes them by log ID. The element tests and
 * background functions then compare each element's trimmed text with the cached value, so the
 * cache must be refreshed after the tree or the database changes.
 */
#include "terminology/term_linking.h"

#include "xml/spaces.h"

namespace vorlex::terminology {

QStringList collectTermIds(xml::Element tree)
{
    QStringList ids;
    if (tree.isNull())
        return ids;
    for (const xml::Element &e : tree.iter()) {
        const QString id = e.attribute(QStringLiteral("termID"));
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

TermLinkCache::TermLinkCache(std::vector<std::pair<QString, QString>> pairs) : m_pairs(std::move(pairs))
{
    // Only the first pair of a repeated log ID enters the lookup; m_pairs still keeps every pair,
    // repeats included.
    for (const auto &[id, complete] : m_pairs)
        if (!m_byId.contains(id))
            m_byId.insert(id, complete);
}

bool TermLinkCache::refresh(TermDatabase *db, xml::Element tree)
{
    *this = TermLinkCache();
    // The cache was emptied before the query, so a missing database or a failed query leaves a
    // cache in which no link is valid.
    if (!db)
        return false;
    auto pairs = db->getTermIDsAndDBCompleteElements(collectTermIds(tree));
    if (!pairs)
        return false;
    *this = TermLinkCache(std::move(*pairs));
    return true;
}

std::optional<QString> TermLinkCache::completeElement(const QString &logId) const
{
    const auto it = m_byId.constFind(logId);
    if (it == m_byId.cend())
        return std::nullopt;
    return *it;
}

bool checkXMLElementWithTermDB(const TermLinkCache &cache, xml::Element element)
{
    if (element.isNull())
        return false;
    const QString id = element.attribute(QStringLiteral("termID"));
    if (xml::onlySpaces(id))
        return false;
    const std::optional<QString> complete = cache.completeElement(id);
    // Only the element's text is trimmed: a cached "pump" matches the text " pump ", but a cached
    // " pump" matches nothing.
    return complete && *complete == element.text().trimmed();
}

bool allSubelementsAreDefined(const TermLinkCache &cache, xml::Element structure)
{
    if (structure.isNull())
        return true;
    for (const xml::Element &e : structure.iter()) {
        // An element without termID, or with a termID but blank text, counts as defined and does
        // not stop the walk.
        if (!e.hasAttribute(QStringLiteral("termID")) || xml::onlySpaces(e.text()))
            continue;
        if (!checkXMLElementWithTermDB(cache, e))
            return false;
    }
    return true;
}

model::Color linkBackground(const TermLinkCache &cache, const std::optional<QString> &currentID,
                            const std::optional<QString> &currentText, xml::Element fieldElement)
{
    const bool textBlank = !currentText || xml::onlySpaces(*currentText);
    if ((!currentID || currentID->isEmpty()) && !textBlank)
        return termLinkInvalid;
    if (textBlank)
        return termLinkNone;
    // Here currentID is present and non-empty: an absent or empty ID with non-blank text returned
    // termLinkInvalid above, and blank text returned termLinkNone.
    const std::optional<QString> complete = cache.completeElement(*currentID);
    if (complete && *complete == currentText->trimmed() && allSubelementsAreDefined(cache, fieldElement))
        return termLinkValid;
    return termLinkInvalid;
}

model::Color entryBackground(const TermLinkCache &cache, xml::Element textElement, xml::Element fieldElement)
{
    if (textElement.isNull() || !textElement.hasAttribute(QStringLiteral("termID")))
        return termLinkNone;
    const QString id = textElement.attribute(QStringLiteral("termID"));
    const QString text = textElement.text();
    // An empty termID is decided here: termLinkNone for blank text, termLinkInvalid otherwise.
    if (id.isEmpty())
        return xml::onlySpaces(text) ? termLinkNone : termLinkInvalid;
    return linkBackground(cache, id, text, fieldElement);
}

} // namespace vorlex::terminology
