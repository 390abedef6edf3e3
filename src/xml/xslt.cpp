/*
 * Applies an XSLT 1.0 style sheet, read from a file, to a document already in memory through
 * libxslt, and returns the serialised result or reports the first failure through a ParseError.
 * The sheet bytes are read with QFile and parsed by libxml2 with network access off, then compiled
 * into a style sheet. A transformation context is created with security preferences that forbid
 * file, directory and network access. Extension functions are registered on that context and found
 * again in callExtension through the context's _private pointer. Error text comes from ErrorGuard
 * first, then from libxslt's generic messages, then from a fixed fallback.
 */
#include "xml/xslt.h"

#include "xml/libxml_support.h"

#include <libxslt/extensions.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <libxml/parser.h>
#include <libxml/xpathInternals.h>

#include <QFile>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>

namespace vorlex::xml {

using namespace detail;

namespace {

// Deleters let each unique_ptr below free its libxml2 or libxslt object with the matching free
// function on every early return.
struct StylesheetDeleter
{
    void operator()(xsltStylesheetPtr p) const { xsltFreeStylesheet(p); }
};
struct DocDeleter
{
    void operator()(xmlDocPtr p) const { xmlFreeDoc(p); }
};
struct SecurityDeleter
{
    void operator()(xsltSecurityPrefsPtr p) const { xsltFreeSecurityPrefs(p); }
};
struct TransformDeleter
{
    void operator()(xsltTransformContextPtr p) const { xsltFreeTransformContext(p); }
};

// Collects libxslt's own messages (it reports through a separate generic handler) and restores the
// previous handler afterwards.
class XsltMessages final
{
public:
    // Saves the handler and context in place before installing this object, and the destructor
    // puts them back, so only messages raised during this object's lifetime are collected.
    XsltMessages()
    {
        m_old = xsltGenericError;
        m_oldContext = xsltGenericErrorContext;
        xsltSetGenericErrorFunc(this, &XsltMessages::handler);
    }
    ~XsltMessages() { xsltSetGenericErrorFunc(m_oldContext, m_old); }
    XsltMessages(const XsltMessages &) = delete;
    XsltMessages &operator=(const XsltMessages &) = delete;
    // simplified() collapses the line breaks and repeated spaces of several concatenated messages
    // into a single-line text.
    QString text() const { return QString::fromUtf8(m_text).simplified(); }

private:
    // The format comes from libxslt; declaring it printf-like lets the compiler check the forwarding.
    [[gnu::format(printf, 2, 3)]] static void handler(void *context, const char *format, ...)
    {
        auto *self = static_cast<XsltMessages *>(context);
        // Stops appending once more than 4096 bytes are held, so the text stays bounded at about
        // 4096 plus one truncated message.
        if (!self || self->m_text.size() > 4096)
            return;
        char buffer[1024];
        va_list args;
        va_start(args, format);
        // vsnprintf truncates each message to 1023 bytes plus the terminator, so a longer libxslt
        // message is cut rather than overflowing the buffer.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        self->m_text.append(buffer);
    }
    xmlGenericErrorFunc m_old = nullptr;
    void *m_oldContext = nullptr;
    QByteArray m_text;
};

// Does nothing when error is null, so every caller may pass no error pointer; line and column stay
// 0 when no position is known.
void fail(ParseError *error, const QString &name, const QString &message, int line = 0, int column = 0)
{
    if (error)
        *error = ParseError{name, line, column, message};
}

// Calls the std::function registered for this transformation under the XPath function's name.
void callExtension(xmlXPathParserContextPtr parser, int nargs)
{
    // Every registered function takes exactly one argument; any other count raises libxml2's arity
    // error and leaves the stack unchanged.
    if (nargs != 1) {
        xmlXPathSetArityError(parser);
        return;
    }
    xsltTransformContextPtr transform = xsltXPathGetTransformContext(parser);
    // _private is set to the caller's function list in applyStylesheet; without a transform
    // context or list, the result stays an empty string.
    const auto *functions = transform ? static_cast<const std::vector<XsltFunction> *>(transform->_private) : nullptr;
    xmlXPathObjectPtr argument = valuePop(parser);
    Element element;
    // Takes the first element node of the node-set. A string or number argument, an empty set, or
    // a set of only text or attribute nodes leaves the Element null.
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
        const QString name = toQString(parser->context->function);
        const QString uri = toQString(parser->context->functionURI);
        // Matches on both the local name and the namespace URI of the XPath call; the first
        // matching entry wins, so a later duplicate is never called.
        for (const XsltFunction &f : *functions) {
            if (f.name == name && f.namespaceUri == uri && f.function) {
                result = f.function(element);
                break;
            }
        }
    }
    xmlXPathFreeObject(argument);
    // An empty string is pushed when no function matched, so the style sheet always receives a
    // string value.
    valuePush(parser, xmlXPathNewString(xc(toXmlUtf8(result))));
}

} // namespace

// The overload without extension functions, passing an empty list.
std::optional<QByteArray> applyStylesheet(const QString &stylesheetPath, const Document &input, ParseError *error)
{
    return applyStylesheet(stylesheetPath, input, {}, error);
}

std::optional<QByteArray> applyStylesheet(const QString &stylesheetPath, const Document &input,
                                          const std::vector<XsltFunction> &functions, ParseError *error)
{
    // Refused before any file access, so an empty document never reaches libxslt.
    if (input.isNull() || input.root().isNull()) {
        fail(error, QStringLiteral("transformation"), QStringLiteral("the input document is empty"));
        return std::nullopt;
    }
    QFile file(stylesheetPath);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, stylesheetPath, QStringLiteral("cannot open file: %1").arg(file.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // xmlReadMemory takes an int length, so anything of INT_MAX bytes or more is refused along
    // with an empty file.
    if (bytes.isEmpty() || bytes.size() >= INT_MAX) {
        fail(error, stylesheetPath, QStringLiteral("the style sheet is empty or cannot be read"));
        return std::nullopt;
    }

    ErrorGuard guard;
    XsltMessages messages;
    // The style sheet is read with a dictionary, as libxslt expects; it never leaves this function.
    const QByteArray url = stylesheetPath.toUtf8();
    // NONET stops the parser from fetching external resources over the network; NOCDATA merges
    // CDATA sections into text nodes; url serves as the base URI for relative references and in
    // messages.
    xmlDocPtr rawSheet = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), url.constData(), nullptr,
                                       XML_PARSE_NONET | XML_PARSE_NOCDATA);
    if (!rawSheet) {
        fail(error, stylesheetPath, guard.hasError() ? guard.message() : QStringLiteral("not well-formed XML"),
             guard.line(), guard.column());
        return std::nullopt;
    }
    // The style sheet takes ownership of its document only when parsing succeeds.
    std::unique_ptr<xsltStylesheet, StylesheetDeleter> sheet(xsltParseStylesheetDoc(rawSheet));
    if (!sheet) {
        xmlFreeDoc(rawSheet);
        fail(error, stylesheetPath,
             guard.hasError()            ? guard.message()
             : messages.text().isEmpty() ? QStringLiteral("not a valid XSLT style sheet")
                                         : messages.text(),
             guard.line(), guard.column());
        return std::nullopt;
    }

    // The preferences are declared before the context, so they are destroyed after it and outlive
    // every use by the transformation.
    std::unique_ptr<xsltSecurityPrefs, SecurityDeleter> prefs(xsltNewSecurityPrefs());
    for (xsltSecurityOption option : {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                      XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
        xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid);

    std::unique_ptr<xsltTransformContext, TransformDeleter> ctxt(xsltNewTransformContext(sheet.get(), input.raw()));
    if (!ctxt || xsltSetCtxtSecurityPrefs(prefs.get(), ctxt.get()) != 0) {
        fail(error, QStringLiteral("transformation"), QStringLiteral("cannot set up the transformation"));
        return std::nullopt;
    }
    // The pointer stays valid because functions outlives this call, and the context is freed
    // before the function returns.
    ctxt->_private = const_cast<std::vector<XsltFunction> *>(&functions);
    for (const XsltFunction &f : functions)
        xsltRegisterExtFunction(ctxt.get(), xc(f.name.toUtf8()), xc(f.namespaceUri.toUtf8()), &callExtension);
    std::unique_ptr<xmlDoc, DocDeleter> result(
        xsltApplyStylesheetUser(sheet.get(), input.raw(), nullptr, nullptr, nullptr, ctxt.get()));
    // A result document alone is not enough: an error or a stop during the run can still return a
    // document, so the context state is checked too.
    if (!result || ctxt->state != XSLT_STATE_OK) {
        fail(error, QStringLiteral("transformation"),
             guard.hasError()            ? guard.message()
             : messages.text().isEmpty() ? QStringLiteral("the style sheet could not be applied")
                                         : messages.text());
        return std::nullopt;
    }
    xmlChar *output = nullptr;
    int size = 0;
    // Serialises as the sheet's xsl:output says, for example as HTML or with another encoding.
    if (xsltSaveResultToString(&output, &size, result.get(), sheet.get()) != 0) {
        fail(error, QStringLiteral("transformation"), QStringLiteral("the result could not be serialised"));
        return std::nullopt;
    }
    // The buffer allocated by libxslt is freed by this owner after its size bytes are copied into
    // the returned QByteArray.
    XmlCharPtr owned(output);
    return QByteArray(cc(output), size);
}

} // namespace vorlex::xml
