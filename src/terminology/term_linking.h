// Term linking of the capture windows: the per-window cache of (log ID, COMPLETE_ELEMENT) pairs, the link
// validity test, the term-link background colours, and the test that all term elements of a structure are
// defined. All link tests read the cache, never the database; an empty cache (no database) makes no link valid.
#pragma once

#include "model/colors.h"
#include "terminology/term_database.h"
#include "xml/element.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace vorlex::terminology {

// The term-link backgrounds: no text (or no link attribute), text without a valid link, linked throughout.
inline constexpr model::Color termLinkNone = model::colors::white;
inline constexpr model::Color termLinkInvalid = model::colors::salmon1;
inline constexpr model::Color termLinkValid = model::colors::darkOliveGreen1;

// Every non-empty termID value in the tree (the root included), in document order.
QStringList collectTermIds(xml::Element tree);

class TermLinkCache
{
public:
    TermLinkCache() = default;
    explicit TermLinkCache(std::vector<std::pair<QString, QString>> pairs);

    // getTermIDsAndDBCompleteElements: replaces the cache with the pairs of the tree's log IDs. Without a
    // database, or when the query fails, the cache is emptied (no link counts as valid) and false returned.
    bool refresh(TermDatabase *db, xml::Element tree);

    const std::vector<std::pair<QString, QString>> &pairs() const { return m_pairs; }
    // The cached COMPLETE_ELEMENT of a log ID (the first pair found), absent when the cache lacks it.
    std::optional<QString> completeElement(const QString &logId) const;

private:
    std::vector<std::pair<QString, QString>> m_pairs;
    QHash<QString, QString> m_byId;
};

// checkXMLElementWithTermDB: the element has a non-blank termID that the cache holds, with a cached
// COMPLETE_ELEMENT equal to the element's text without leading and trailing white space.
bool checkXMLElementWithTermDB(const TermLinkCache &cache, xml::Element element);
// Every element within the structure (itself included) that has a termID attribute and non-blank text passes
// checkXMLElementWithTermDB.
bool allSubelementsAreDefined(const TermLinkCache &cache, xml::Element structure);

// The background of updateDBLinkEntryField: from a log ID, an entry text and the field element whose term
// elements must all be defined (a null element has none).
model::Color linkBackground(const TermLinkCache &cache, const std::optional<QString> &currentID,
                            const std::optional<QString> &currentText, xml::Element fieldElement);

// The background of one field-table entry (updateTermDBLink): from its text element and its field element.
model::Color entryBackground(const TermLinkCache &cache, xml::Element textElement, xml::Element fieldElement);

} // namespace vorlex::terminology
