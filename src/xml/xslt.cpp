#include "xml/xslt.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#include <libxslt/extensions.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QFile>

#include <cstdarg>

namespace vorlex::xml {

namespace {

const xmlChar *asXml(const QByteArray &bytes)
{
    return reinterpret_cast<const xmlChar *>(bytes.constData());
}

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Collects libxml2 and libxslt messages while it lives and restores the previous handlers afterwards.
class ErrorCollector final
{
public:
    ErrorCollector()
        : m_oldXml(xmlGenericError), m_oldXmlContext(xmlGenericErrorContext), m_oldXslt(xsltGenericError),
          m_oldXsltContext(xsltGenericErrorContext)
    {
        xmlSetGenericErrorFunc(this, &ErrorCollector::handler);
        xsltSetGenericErrorFunc(this, &ErrorCollector::handler);
    }
    ~ErrorCollector()
    {
        xmlSetGenericErrorFunc(m_oldXmlContext, m_oldXml);
        xsltSetGenericErrorFunc(m_oldXsltContext, m_oldXslt);
    }
    ErrorCollector(const ErrorCollector &) = delete;
    ErrorCollector &operator=(const ErrorCollector &) = delete;

    static void handler(void *context, const char *format, ...)
    {
        char buffer[1024];
        va_list args;
        va_start(args, format);
        // The format comes from libxml2/libxslt themselves, never from input.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        vsnprintf(buffer, sizeof buffer, format, args);
#pragma GCC diagnostic pop
        va_end(args);
        static_cast<ErrorCollector *>(context)->m_text += QString::fromUtf8(buffer);
    }

    QString text() const
    {
        return m_text.trimmed();
    }

private:
    xmlGenericErrorFunc m_oldXml;
    void *m_oldXmlContext;
    xmlGenericErrorFunc m_oldXslt;
    void *m_oldXsltContext;
    QString m_text;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

struct TransformDeleter
{
    void operator()(xsltTransformContext *context) const { xsltFreeTransformContext(context); }
};
struct SecurityDeleter
{
    void operator()(xsltSecurityPrefs *prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct DocDeleter
{
    void operator()(xmlDoc *doc) const { xmlFreeDoc(doc); }
};
struct XmlCharDeleter
{
    void operator()(xmlChar *text) const { xmlFree(text); }
};

// Trampoline from libxslt to the std::function registered for this transformation.
void callExtension(xmlXPathParserContextPtr parser, int nargs)
{
    if (nargs != 1) {
        xmlXPathSetArityError(parser);
        return;
    }
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    const auto *functions =
        transform ? static_cast<const std::vector<XsltExtensionFunction> *>(transform->_private) : nullptr;
    xmlXPathObjectPtr argument = valuePop(parser);
    Element element;
    if (argument && argument->type == XPATH_NODESET && argument->nodesetval) {
        for (int i = 0; i < argument->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = argument->nodesetval->nodeTab[i];
            if (node && node->type == XML_ELEMENT_NODE) {
                element = Element(node);
                break;
            }
        }
    }
    QString result;
    if (functions) {
        const QString name = fromXml(parser->context->function);
        const QString uri = fromXml(parser->context->functionURI);
        for (const XsltExtensionFunction &f : *functions) {
            if (f.name == name && f.namespaceUri == uri && f.function) {
                result = f.function(element);
                break;
            }
        }
    }
    xmlXPathFreeObject(argument);
    valuePush(parser, xmlXPathNewString(asXml(result.toUtf8())));
}

} // namespace

void Stylesheet::Deleter::operator()(_xsltStylesheet *sheet) const
{
    xsltFreeStylesheet(sheet);
}

Stylesheet::Stylesheet(_xsltStylesheet *sheet) : m_sheet(sheet) {}
Stylesheet::~Stylesheet() = default;
Stylesheet::Stylesheet(Stylesheet &&other) noexcept = default;
Stylesheet &Stylesheet::operator=(Stylesheet &&other) noexcept = default;

std::optional<Stylesheet> Stylesheet::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Cannot read style sheet %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    ErrorCollector collector;
    const QByteArray url = QFile::encodeName(path);
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), url.constData(), nullptr, XML_PARSE_NONET));
    if (!doc) {
        setError(error, QStringLiteral("Cannot parse style sheet %1: %2").arg(path, collector.text()));
        return std::nullopt;
    }
    xsltStylesheetPtr sheet = xsltParseStylesheetDoc(doc.get());
    if (!sheet) {
        setError(error, QStringLiteral("Invalid style sheet %1: %2").arg(path, collector.text()));
        return std::nullopt;
    }
    doc.release(); // owned by the compiled sheet from here on
    return Stylesheet(sheet);
}

std::optional<QByteArray> Stylesheet::apply(const Document &input, const std::vector<XsltExtensionFunction> &functions,
                                            QString *error) const
{
    if (input.isNull()) {
        setError(error, QStringLiteral("No document to transform."));
        return std::nullopt;
    }
    ErrorCollector collector;
    std::unique_ptr<xsltTransformContext, TransformDeleter> context(
        xsltNewTransformContext(m_sheet.get(), input.raw()));
    std::unique_ptr<xsltSecurityPrefs, SecurityDeleter> prefs(xsltNewSecurityPrefs());
    if (!context || !prefs) {
        setError(error, QStringLiteral("Out of memory while preparing the transformation."));
        return std::nullopt;
    }
    for (xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                                      XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);
    if (xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0) {
        setError(error, QStringLiteral("Cannot restrict the transformation."));
        return std::nullopt;
    }
    context->_private = const_cast<std::vector<XsltExtensionFunction> *>(&functions);
    for (const XsltExtensionFunction &f : functions)
        xsltRegisterExtFunction(context.get(), asXml(f.name.toUtf8()), asXml(f.namespaceUri.toUtf8()), &callExtension);

    std::unique_ptr<xmlDoc, DocDeleter> result(
        xsltApplyStylesheetUser(m_sheet.get(), input.raw(), nullptr, nullptr, nullptr, context.get()));
    if (!result || context->state == XSLT_STATE_ERROR || context->state == XSLT_STATE_STOPPED) {
        const QString detail = collector.text();
        setError(error, detail.isEmpty() ? QStringLiteral("The transformation failed.")
                                         : QStringLiteral("The transformation failed: %1").arg(detail));
        return std::nullopt;
    }
    xmlChar *raw = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&raw, &length, result.get(), m_sheet.get()) != 0) {
        setError(error, QStringLiteral("Cannot serialise the transformation result."));
        return std::nullopt;
    }
    std::unique_ptr<xmlChar, XmlCharDeleter> text(raw);
    return QByteArray(reinterpret_cast<const char *>(text.get()), length);
}

} // namespace vorlex::xml
