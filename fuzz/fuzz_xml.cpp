// The XML layer on arbitrary bytes: parsing never crashes; what parses serialises to a file form that
// parses again to the same file form; element edits keep it well-formed.
#include "fuzz_support.h"

#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

using namespace vorlex;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    for (bool drop : {false, true}) {
        xml::ParseOptions options;
        options.dropCommentsAndPIs = drop;
        std::optional<xml::Document> doc = xml::Document::parseMemory(input, QStringLiteral("fuzz"), nullptr, options);
        if (!doc)
            continue;
        const QByteArray first = xml::toFileForm(*doc);
        std::optional<xml::Document> again = xml::Document::parseMemory(first, QStringLiteral("again"));
        if (!again)
            fuzz::fail("file form does not parse", first);
        // The file form writes a carriage return of a text as it is (attribute values escape it); every XML
        // reader turns it into a line feed, so the second writing differs from the first by exactly that.
        const QByteArray second = xml::toFileForm(*again);
        if (QByteArray(first).replace("\r\n", "\n").replace('\r', '\n') != second)
            fuzz::fail("file form not stable", first, second);
        (void)xml::toPrettyForm(*doc);

        // Move every second child of the root to a new document and back; copy the first.
        xml::Element root = doc->root();
        xml::Document other = xml::Document::withRoot(QStringLiteral("other"));
        for (int i = root.childCount() - 1; i >= 0; i -= 2)
            other.root().append(root.take(i));
        if (root.childCount() > 0)
            other.root().append(root.child(0).copy());
        for (const xml::Element &e : root.iter()) {
            (void)e.nodePath();
            (void)e.isBlank();
            (void)e.allText();
        }
        doc.reset();
        const QByteArray moved = xml::toFileForm(other);
        if (!xml::Document::parseMemory(moved, QStringLiteral("moved")))
            fuzz::fail("moved content does not parse", moved);
        (void)xml::findByFieldPath(other.root(), QString::fromUtf8(input.left(64)));
    }
    return 0;
}
