// Field paths and reordering on random provision texts. The input is split at 0x1F: the first piece is a
// field path evaluated against a new provision, the others fill its term texts in document order (marks,
// backslashes, any Unicode). An input starting with "<" is also read as a provision tree of its own.
#include "fuzz_support.h"

#include "model/builders.h"
#include "model/swap_triples.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

using namespace vorlex;
using namespace vorlex::model;

namespace {

void exercise(xml::Element provision)
{
    const QByteArray before = xml::elementToFileForm(provision);
    swap_triples::ReorderedText reordered = swap_triples::createReorderedTriplePlainText(provision);
    if (xml::elementToFileForm(provision) != before)
        fuzz::fail("reordering changed its input", before, xml::elementToFileForm(provision));
    (void)swap_triples::getPlainTextFromXML(provision);
    for (const xml::Element &e : provision.iter())
        (void)swap_triples::removeTagsFromString(e.text());
    if (!reordered.tree.isNull()) {
        const QByteArray bytes = xml::toFileForm(reordered.tree);
        if (!xml::Document::parseMemory(bytes, QStringLiteral("reordered")))
            fuzz::fail("reordered tree is not well-formed", bytes);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const QList<QByteArray> pieces = input.split('\x1f');
    xml::Document doc = xml::Document::fromElement(createEmptyProvision());
    xml::Element found = xml::findByFieldPath(doc.root(), QString::fromUtf8(pieces.first()));
    if (!found.isNull())
        found.setText(QStringLiteral("found"));
    qsizetype next = 1;
    for (xml::Element e : doc.root().iter()) {
        if (next >= pieces.size())
            break;
        if (e.childCount() == 0)
            e.setText(QString::fromUtf8(pieces.at(next++)));
    }
    exercise(doc.root());
    (void)swap_triples::removeTagsFromString(QString::fromUtf8(input));

    if (input.startsWith('<')) {
        if (std::optional<xml::Document> own = xml::Document::parseMemory(input, QStringLiteral("fuzz")))
            exercise(own->root());
    }
    return 0;
}
