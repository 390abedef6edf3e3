// RDF/XML to triples over QXmlStreamReader. QXmlStreamReader never fetches external entities or DTDs and
// limits entity expansion, so hostile input can only make the read fail, not reach out of the file.
#include "rdf_graph.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace vorlex::owl2vowl {
namespace {

// Vocabulary IRIs used on hot paths, built once.
const QString rdfType = ns::rdf + u"type";
const QString rdfDescription = ns::rdf + u"Description";
const QString rdfLi = ns::rdf + u"li";
const QString rdfXMLLiteral = ns::rdf + u"XMLLiteral";
const QString rdfNil = ns::rdf + u"nil";
const QString rdfFirst = ns::rdf + u"first";
const QString rdfRest = ns::rdf + u"rest";

// Deeper documents are refused rather than risking the stack in the recursive descent below.
constexpr int maxDepth = 512;

bool hasScheme(const QString &ref)
{
    if (ref.isEmpty() || !(ref[0].isLetter() && ref[0].unicode() < 128))
        return false;
    for (qsizetype i = 1; i < ref.size(); ++i) {
        const QChar c = ref[i];
        if (c == u':')
            return true;
        if (!((c.isLetterOrNumber() && c.unicode() < 128) || c == u'+' || c == u'-' || c == u'.'))
            return false;
    }
    return false;
}

QString withoutFragment(const QString &iri)
{
    const qsizetype hash = iri.indexOf(u'#');
    return hash < 0 ? iri : iri.left(hash);
}

class Reader final
{
public:
    Reader(const QByteArray &data, const QString &base) : m_xml(data)
    {
        m_base.append(base);
        m_graph.reserve(data.size() / 50); // RDF/XML takes roughly 50 to 80 bytes per statement
    }

    ReadResult run()
    {
        while (!m_xml.atEnd()) {
            if (m_xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (isRdf(u"RDF")) {
                Scope scope(*this);
                while (nextChild())
                    nodeElement();
            } else {
                nodeElement();
            }
            break;
        }
        while (!m_xml.atEnd())
            m_xml.readNext();
        ReadResult result;
        if (m_xml.hasError()) {
            result.error = QStringLiteral("line %1, column %2: %3")
                               .arg(m_xml.lineNumber())
                               .arg(m_xml.columnNumber())
                               .arg(m_xml.errorString());
        } else {
            result.graph = std::move(m_graph);
        }
        return result;
    }

private:
    // xml:base and xml:lang of one element, in force until its end tag.
    class Scope final
    {
    public:
        explicit Scope(Reader &r) : m_r(r)
        {
            ++m_r.m_depth;
            if (m_r.m_depth > maxDepth)
                m_r.m_xml.raiseError(QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth));
            const QXmlStreamAttributes attrs = m_r.m_xml.attributes();
            m_r.m_base.append(attrs.hasAttribute(ns::xml, QStringLiteral("base"))
                                  ? m_r.resolve(attrs.value(ns::xml, QStringLiteral("base")).toString())
                                  : m_r.m_base.constLast());
            m_r.m_lang.append(attrs.hasAttribute(ns::xml, QStringLiteral("lang"))
                                  ? attrs.value(ns::xml, QStringLiteral("lang")).toString().toLower()
                                  : (m_r.m_lang.isEmpty() ? QString() : m_r.m_lang.constLast()));
            for (const QXmlStreamNamespaceDeclaration &d : m_r.m_xml.namespaceDeclarations())
                m_r.m_graph.prefixes.insert(d.prefix().toString(), d.namespaceUri().toString());
        }
        ~Scope()
        {
            --m_r.m_depth;
            m_r.m_base.removeLast();
            m_r.m_lang.removeLast();
        }
        Q_DISABLE_COPY_MOVE(Scope)

    private:
        Reader &m_r;
    };

    bool isRdf(QStringView local) const { return m_xml.namespaceUri() == ns::rdf && m_xml.name() == local; }

    QString elementIri() const
    {
        if (m_xml.namespaceUri().isEmpty())
            return {};
        return m_xml.namespaceUri().toString() + m_xml.name().toString();
    }

    QString resolve(const QString &ref) const
    {
        if (hasScheme(ref))
            return ref;
        const QString &base = m_base.constLast();
        if (base.isEmpty())
            return ref;
        if (ref.isEmpty())
            return withoutFragment(base);
        if (ref.startsWith(u'#'))
            return withoutFragment(base) + ref;
        return QUrl(base).resolved(QUrl(ref)).toString(QUrl::FullyEncoded);
    }

    Term iri(const QString &value) const { return {Term::Kind::Iri, value, {}, {}}; }
    Term blank(const QString &label) const { return {Term::Kind::Blank, label, {}, {}}; }
    Term newBlank() { return blank(QStringLiteral("g%1").arg(++m_blankCounter)); }
    Term literal(const QString &text, const QString &datatype = {}) const
    {
        // A typed literal has no language.
        return {Term::Kind::Literal, text, datatype.isEmpty() ? m_lang.constLast() : QString(), datatype};
    }

    // Moves to the next child element of the current element; false at its end tag (or on an error).
    bool nextChild()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
        }
        return false;
    }

    static bool isSyntaxAttribute(const QXmlStreamAttribute &a)
    {
        if (a.namespaceUri() != ns::rdf)
            return false;
        const QStringView n = a.name();
        return n == u"about" || n == u"ID" || n == u"nodeID" || n == u"resource" || n == u"parseType" ||
               n == u"datatype" || n == u"bagID" || n == u"aboutEach" || n == u"aboutEachPrefix";
    }

    // Attributes that state properties of the node: every namespaced attribute except syntax and xml:*.
    static QList<QXmlStreamAttribute> propertyAttributes(const QXmlStreamAttributes &attrs)
    {
        QList<QXmlStreamAttribute> result;
        for (const QXmlStreamAttribute &a : attrs) {
            if (a.namespaceUri().isEmpty() || a.namespaceUri() == ns::xml || isSyntaxAttribute(a))
                continue;
            result.append(a);
        }
        return result;
    }

    void addPropertyAttributes(const Term &subject, const QList<QXmlStreamAttribute> &attrs)
    {
        for (const QXmlStreamAttribute &a : attrs) {
            const QString predicate = a.namespaceUri().toString() + a.name().toString();
            if (predicate == rdfType)
                m_graph.add({subject, predicate, iri(resolve(a.value().toString()))});
            else
                m_graph.add({subject, predicate, literal(a.value().toString())});
        }
    }

    // At the start tag of a node element; reads through its end tag and returns its subject.
    Term nodeElement()
    {
        Scope scope(*this);
        const QXmlStreamAttributes attrs = m_xml.attributes();
        Term subject;
        if (attrs.hasAttribute(ns::rdf, QStringLiteral("about")))
            subject = iri(resolve(attrs.value(ns::rdf, QStringLiteral("about")).toString()));
        else if (attrs.hasAttribute(ns::rdf, QStringLiteral("ID")))
            subject = iri(resolve(u'#' + attrs.value(ns::rdf, QStringLiteral("ID")).toString()));
        else if (attrs.hasAttribute(ns::rdf, QStringLiteral("nodeID")))
            subject = blank(u'n' + attrs.value(ns::rdf, QStringLiteral("nodeID")).toString());
        else
            subject = newBlank();

        const QString type = elementIri();
        if (!type.isEmpty() && type != rdfDescription)
            m_graph.add({subject, rdfType, iri(type)});
        addPropertyAttributes(subject, propertyAttributes(attrs));

        int li = 1;
        while (nextChild())
            propertyElement(subject, li);
        return subject;
    }

    // At the start tag of a property element of subject; reads through its end tag.
    void propertyElement(const Term &subject, int &li)
    {
        Scope scope(*this);
        QString predicate = elementIri();
        if (predicate.isEmpty()) {
            m_xml.skipCurrentElement();
            return;
        }
        if (predicate == rdfLi)
            predicate = ns::rdf + u'_' + QString::number(li++);
        const QXmlStreamAttributes attrs = m_xml.attributes();
        const QString parseType = attrs.value(ns::rdf, QStringLiteral("parseType")).toString();

        if (parseType == u"Resource") {
            const Term object = newBlank();
            m_graph.add({subject, predicate, object});
            int innerLi = 1;
            while (nextChild())
                propertyElement(object, innerLi);
            return;
        }
        if (parseType == u"Collection") {
            QList<Term> items;
            while (nextChild())
                items.append(nodeElement());
            m_graph.add({subject, predicate, collection(items)});
            return;
        }
        if (!parseType.isEmpty()) {
            // "Literal" and unknown parse types: the content as text, its markup dropped.
            const QString text = m_xml.readElementText(QXmlStreamReader::IncludeChildElements);
            m_graph.add({subject, predicate, literal(text, rdfXMLLiteral)});
            return;
        }

        QString text;
        std::optional<Term> nested;
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Characters) {
                text += m_xml.text();
            } else if (token == QXmlStreamReader::StartElement) {
                if (nested)
                    m_xml.skipCurrentElement(); // only one node element may stand as the object
                else
                    nested = nodeElement();
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            }
        }
        if (m_xml.hasError())
            return;
        if (nested) {
            m_graph.add({subject, predicate, *nested});
            return;
        }
        const QList<QXmlStreamAttribute> props = propertyAttributes(attrs);
        const bool hasResource = attrs.hasAttribute(ns::rdf, QStringLiteral("resource"));
        const bool hasNodeId = attrs.hasAttribute(ns::rdf, QStringLiteral("nodeID"));
        if (hasResource || hasNodeId || !props.isEmpty()) {
            const Term object = hasResource ? iri(resolve(attrs.value(ns::rdf, QStringLiteral("resource")).toString()))
                                : hasNodeId ? blank(u'n' + attrs.value(ns::rdf, QStringLiteral("nodeID")).toString())
                                            : newBlank();
            m_graph.add({subject, predicate, object});
            addPropertyAttributes(object, props);
            return;
        }
        const QString datatype = attrs.hasAttribute(ns::rdf, QStringLiteral("datatype"))
                                     ? resolve(attrs.value(ns::rdf, QStringLiteral("datatype")).toString())
                                     : QString();
        m_graph.add({subject, predicate, literal(text, datatype)});
    }

    Term collection(const QList<Term> &items)
    {
        Term head = iri(rdfNil);
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const Term cell = newBlank();
            m_graph.add({cell, rdfFirst, items[i]});
            m_graph.add({cell, rdfRest, head});
            head = cell;
        }
        return head;
    }

    QXmlStreamReader m_xml;
    Graph m_graph;
    QList<QString> m_base;
    QList<QString> m_lang;
    int m_blankCounter = 0;
    int m_depth = 0;
};

} // namespace

ReadResult readRdfXml(const QByteArray &data, const QString &baseIri)
{
    return Reader(data, baseIri).run();
}

} // namespace vorlex::owl2vowl
