// RAII over libxml2 documents and element subtrees, with safe parsing and errors as values.
// A Document owns its xmlDoc; an OwnedElement owns a detached subtree; Element is a non-owning handle
// into either. Parsing never touches the network, never substitutes entities and never loads a DTD.
#pragma once

#include "xml/element.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

struct _xmlDoc;

namespace vorlex::xml {

// Where and why a parse failed. file is the path given (or the name for memory input).
struct ParseError
{
    QString file;
    int line = 0;
    int column = 0;
    QString message;
    // "file:line:column: message"
    QString toString() const;
};

// Limits of every parse, which no real file comes near but which stop a hostile one from exhausting the
// machine: input size (kDefaultMaxInputBytes unless the caller sets another), nesting depth 256 elements,
// 10,000,000 bytes in one text node, entity amplification (libxml2's checks; entities are never substituted
// into content anyway). Beyond them the parse fails with an error naming the file, line and column.
inline constexpr qint64 kDefaultMaxInputBytes = 256LL * 1024 * 1024;

struct ParseOptions
{
    // Drop comments and processing instructions while parsing (their neighbouring texts merge).
    bool dropCommentsAndPIs = false;
    // Strip whitespace-only text nodes (never used for user files: element-tree semantics keep them).
    bool dropBlankText = false;
    // Upper bound on the size of the input in bytes; larger input is refused with an error. 0 = no limit
    // beyond libxml2's own (2 GiB). The default is far above any collection or standards document.
    qint64 maxBytes = kDefaultMaxInputBytes;
};

class Document final
{
public:
    Document(); // empty document without root
    ~Document();
    Document(Document &&other) noexcept;
    Document &operator=(Document &&other) noexcept;
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    // A new document whose root is a new element named rootTag.
    static Document withRoot(const QString &rootTag);
    // Takes a detached subtree as root of a new document.
    static Document fromElement(OwnedElement root);

    static std::optional<Document> parseFile(const QString &path, ParseError *error = nullptr,
                                             const ParseOptions &options = {});
    static std::optional<Document> parseMemory(const QByteArray &data, const QString &name, ParseError *error = nullptr,
                                               const ParseOptions &options = {});

    bool isNull() const { return m_doc == nullptr; }
    Element root() const;
    // Replaces the root element (the old one is freed).
    void setRoot(OwnedElement root);
    // Deep copy of the whole document (without a name dictionary).
    Document clone() const;

    // Gives the document a string dictionary of its own: the names (and short attribute values) of nodes made
    // in it from now on are stored once instead of once per node. Meant for documents built in bulk; a subtree
    // taken out of the document owns its strings again. No effect on the bytes written.
    void useNameDictionary();

    _xmlDoc *raw() const { return m_doc; }

private:
    explicit Document(_xmlDoc *doc);
    _xmlDoc *m_doc = nullptr;
};

} // namespace vorlex::xml
