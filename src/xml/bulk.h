// Reading and building many elements of one large document: the same results as Element::nodePath(),
// Element::allText(), appendCopy() and setAttribute(), without the per-call work that dominates when they run
// for every paragraph or record.
#pragma once

#include "xml/element.h"

#include <QHash>
#include <QString>

#include <vector>

namespace vorlex::xml {

// Element::nodePath() for many elements of one document. A parent's path is kept once it is built and the
// step numbers of its children are counted in one pass, instead of walking up and across the siblings for
// every element. Valid while the document is not changed.
class NodePathCache
{
public:
    QString path(Element element);

private:
    QString parentPath(_xmlNode *parent);
    void countSteps(_xmlNode *parent);

    QHash<const _xmlNode *, QString> m_paths; // of the parents asked for so far
    QHash<const _xmlNode *, int> m_steps;     // of their element children: 0 means no "[n]"
};

// Element::allText(QString(separator)) for an ASCII separator, decoded from UTF-8 once for the whole text
// instead of once per piece.
QString allTextJoined(Element element, char separator);

// A new last child of parent with source's tag and attributes but not its content: written, the same as
// appendCopy() of a source without content. Names and values that the document's dictionary holds are shared
// with a source in the same document instead of copied.
Element appendAttributeCopy(Element parent, Element source);

// Element::setAttribute() with the value kept in the document's dictionary (when it has one), so that the
// elements of a bulk-built document that repeat a value share one string; appendAttributeCopy() then copies it
// for nothing.
void setSharedAttribute(Element element, const QString &name, const QString &value);

// Puts the children of parent in the given order: for elements built in one order and kept in another. The
// children must all be elements and order must hold each of them once; otherwise nothing changes and the
// result is false.
bool reorderChildren(Element parent, const std::vector<Element> &order);

} // namespace vorlex::xml
