// The two serialisers of the program. The file form is byte-exact for collection files and exports;
// the pretty form is for the RDF/OWL export. Both write UTF-8 and never fail on a well-formed tree.
#pragma once

#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>

class QIODevice;

namespace vorlex::xml {

// "<?xml version='1.0' encoding='UTF-8'?>\n" then the root without indentation or line breaks between
// elements, no final line break; `<a b="" />` for an element without children and with empty text;
// attributes in their order; text escapes & < >, attribute values also " CR LF TAB (&#13; &#10; &#09;).
// Namespace prefixes that content uses are declared where needed.
QByteArray toFileForm(const Document &doc);
// The same element serialisation without the declaration line (for fragments and hashing).
QByteArray elementToFileForm(Element element);

// The file form written piece by piece, for output that is never one tree: open an element, write its
// children (nodes of any document, or bytes already in file form), close it. Opening the root of a
// document, writing its child nodes and closing it gives the bytes of toFileForm. The output buffer may be
// emptied between calls (to pass the bytes on to a file).
class FileFormWriter
{
public:
    explicit FileFormWriter(QByteArray &out);
    ~FileFormWriter();
    FileFormWriter(const FileFormWriter &) = delete;
    FileFormWriter &operator=(const FileFormWriter &) = delete;

    void declaration();
    // The start tag of element; its namespace bindings hold until close.
    void open(Element element);
    // Every child node of element (elements, texts, comments, processing instructions) as they stand.
    void writeChildren(Element element);
    // The same, calling afterEach after each child node (to pass the output on while it grows).
    void writeChildren(Element element, const std::function<void()> &afterEach);
    // An element and its content, inside the elements open now.
    void write(Element element);
    // Bytes already in file form that suit the elements open now (no namespace declarations needed).
    void writeFileForm(QByteArrayView bytes);
    // The end of the element opened last: " />" when nothing was written inside it.
    void close();

    // True while parsing what was written so far gives back exactly the nodes it was written from (names,
    // namespaces and where they are declared, attributes, texts, comments): false once something was written
    // that a reader gives back otherwise or not at all (texts side by side, an empty text, a CDATA section, a
    // carriage return in text, an entity reference, a namespace declaration the tree does not hold, a prefix
    // without binding, nodes beside the root, bytes given by writeFileForm, a value or a nesting beyond what
    // a parse accepts). Lets a writer keep the tree it wrote instead of reading the file back.
    bool readsBackExactly() const;

private:
    void beginContent();

    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// "<?xml version=\"1.0\"?>" (version only, no encoding, double quotes as libxml2 writes it) and a line
// feed, then one element or comment per line indented by three spaces per level; an element with only
// text on one line; an empty element in the short form `<a />`; every line ends with a line feed, the
// last one included. An element whose own text mixes with child elements is written on one line in the
// file form, since indentation would change its content. Escaping as in the file form.
QByteArray toPrettyForm(const Document &doc);

// Writes all bytes to the device; false when the device refuses or writes short.
bool writeAll(QIODevice &device, const QByteArray &bytes);

} // namespace vorlex::xml
