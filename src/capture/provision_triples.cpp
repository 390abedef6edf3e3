/*
 * Works out the term identifiers and the triple list that a save would produce for the provision
 * being edited, without changing the collection passed in. It reads the container position from
 * the window path and clones the collection, or starts an empty provisionCollection. It puts a
 * copy of the provision into that container and rebuilds the triples over the whole clone. It then
 * copies each termID back onto the edited provision, element by element.
 */
#include "capture/provision_triples.h"

#include "model/triple_list.h"

#include <QRegularExpression>

#include <algorithm>

namespace vorlex::capture {

bool registerWorkingProvision(xml::Element provision, const QString &provisionPath, const QString &guid,
                              const xml::Document &collection, const model::TermDataSource *termData,
                              model::TripleList &list)
{
    static const QRegularExpression pathPattern(
        QStringLiteral(R"(^/provisionCollection/provisionContainer(?:\[(\d+)\])?/provision$)"));
    const QRegularExpressionMatch match = pathPattern.match(provisionPath);
    if (provision.isNull() || !match.hasMatch())
        return false;
    // With no bracketed index the path names the first container:
    // ".../provisionContainer/provision" gives 1, and "[3]" gives 3.
    const int position = match.hasCaptured(1) ? match.captured(1).toInt() : 1;

    // A null, rootless or wrongly tagged collection counts as none, so the clone starts with no
    // containers and only position 1 passes the check below.
    xml::Document file =
        collection.isNull() || collection.root().isNull() || !collection.root().hasTag("provisionCollection")
            ? xml::Document::fromElement(xml::OwnedElement::create(QStringLiteral("provisionCollection")))
            : collection.clone();
    xml::Element root = file.root();
    const std::vector<xml::Element> containers = root.children(QStringLiteral("provisionContainer"));
    // A save replaces the provision of that container or appends a new container.
    if (position < 1 || position > int(containers.size()) + 1)
        return false;
    // A position one past the last container appends a new container; with two containers,
    // position 3 appends.
    xml::Element container = position <= int(containers.size()) ? containers[std::size_t(position - 1)]
                                                                : root.appendNew(QStringLiteral("provisionContainer"));
    const xml::Element old = container.firstChild(QStringLiteral("provision"));
    xml::OwnedElement copy = provision.copy();
    if (copy.get().attribute(QStringLiteral("GUID")).isEmpty() && !guid.isEmpty())
        copy.get().setAttribute(QStringLiteral("GUID"), guid);
    // Inserting at the old element's index before removing the old element keeps the provision in
    // the same place among the container's children.
    const xml::Element placed =
        old.isNull() ? container.append(std::move(copy)) : container.insert(old.indexInParent(), std::move(copy));
    if (!old.isNull())
        container.remove(old);

    model::TripleList rebuilt;
    model::setTripleIDsInPlace(root, QString(), termData ? termData->termDataList() : model::TermDataList(), rebuilt);

    // The identifiers go back into the provision edited: the copy has the same elements in the same order.
    const std::vector<xml::Element> from = placed.iter();
    const std::vector<xml::Element> to = provision.iter();
    const QString termId = QStringLiteral("termID");
    for (std::size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (const std::optional<QString> id = from[i].attributeIfPresent(termId)) {
            xml::Element target = to[i];
            if (target.attributeIfPresent(termId) != id)
                target.setAttribute(termId, *id);
        }
    }
    // The caller's list is replaced only here; every false return above leaves it untouched.
    list = std::move(rebuilt);
    return true;
}

} // namespace vorlex::capture
