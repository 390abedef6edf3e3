/*
 * Resolves field paths by walking libxml2 element children directly, and evaluates general XPath
 * expressions through libxml2's XPath engine. findByFieldPath splits the UTF-8 path at "/" and
 * skips "." steps. For every other step, parseStep yields a name (or "*") and a 1-based position,
 * and only element children are counted against it. xpathElements builds a context on the
 * element's document, registers the prefixes in scope there, evaluates under an ErrorGuard and
 * keeps only element nodes from a node-set result. The deleters hand the context and the result
 * object to unique_ptr, so each return path frees them.
 */
#include "xml/field_path.h"

#include "xml/libxml_support.h"

#include <libxml/tree.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <memory>

namespace vorlex::xml {

using namespace detail;

namespace {

struct XPathContextDeleter
{
    void operator()(xmlXPathContextPtr p) const { xmlXPathFreeContext(p); }
};
struct XPathObjectDeleter
{
    void operator()(xmlXPathObjectPtr p) const { xmlXPathFreeObject(p); }
};

// One step "name" or "name[n]" (n >= 1); false when malformed.
bool parseStep(const char *begin, const char *end, QByteArray &name, int &position)
{
    position = 1;
    const char *bracket = begin;
    while (bracket < end && *bracket != '[')
        ++bracket;
    if (bracket == begin)
        return false;
    name = QByteArray(begin, bracket - begin);
    // A name holding any of these characters is rejected, so predicates, attributes and functions
    // never pass as plain names.
    for (char c : name)
        if (c == ']' || c == ' ' || c == '\t' || c == '(' || c == ')' || c == '@' || c == '=')
            return false;
    if (bracket == end)
        return true;
    // The bracket part needs "[", at least one digit and "]", and must close the step; "a[]" and
    // "a[2" fail here.
    if (end - bracket < 3 || end[-1] != ']')
        return false;
    long value = 0;
    for (const char *p = bracket + 1; p < end - 1; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        value = value * 10 + (*p - '0');
        // The cap stops the accumulation before long overflows and keeps the later int conversion
        // in range.
        if (value > 1000000000L)
            return false;
    }
    // Positions are 1-based, so "[0]" and "[000]" are malformed.
    if (value < 1)
        return false;
    position = int(value);
    return true;
}

} // namespace

Element findByFieldPath(Element root, const QString &fieldPath)
{
    if (root.isNull())
        return Element();
    const QByteArray path = fieldPath.toUtf8();
    const char *p = path.constData();
    const char *end = p + path.size();
    if (p == end)
        return Element();
    xmlNode *current = root.raw();
    while (p <= end) {
        const char *slash = p;
        while (slash < end && *slash != '/')
            ++slash;
        if (slash == p) // empty step: leading "/" or "//"
            return Element();
        // A step that is exactly "." leaves current unchanged, so "." returns root and "a/./b"
        // resolves like "a/b".
        if (slash - p != 1 || *p != '.') {
            QByteArray name;
            int position = 1;
            if (!parseStep(p, slash, name, position))
                return Element();
            const bool any = name == "*";
            xmlNode *found = nullptr;
            for (xmlNode *c = current->children; c; c = c->next) {
                if (c->type != XML_ELEMENT_NODE)
                    continue;
                // Names are compared as raw bytes against the node's name, with no namespace
                // check.
                if (!any && !xmlStrEqual(c->name, xc(name)))
                    continue;
                // Each matching element child uses up one position; for "b[2]" with children b, c,
                // b, the third element child is found.
                if (--position == 0) {
                    found = c;
                    break;
                }
            }
            if (!found)
                return Element();
            current = found;
        }
        if (slash == end)
            break;
        p = slash + 1;
        if (p == end) // trailing "/"
            return Element();
    }
    return Element(current);
}

std::vector<Element> xpathElements(Element context, const QString &expression)
{
    std::vector<Element> out;
    if (context.isNull())
        return out;
    // Declared before ctxt and result, so it is destroyed after both, and their frees still run
    // under the captured handlers.
    ErrorGuard guard;
    xmlNode *node = context.raw();
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> ctxt(xmlXPathNewContext(node->doc));
    if (!ctxt)
        return out;
    // Relative expressions start from this element instead of the document.
    ctxt->node = node;
    // Prefixes in scope at the context element are usable in the expression.
    if (xmlNsPtr *list = xmlGetNsList(node->doc, node)) {
        for (xmlNsPtr *ns = list; *ns; ++ns)
            if ((*ns)->prefix)
                xmlXPathRegisterNs(ctxt.get(), (*ns)->prefix, (*ns)->href);
        xmlFree(list);
    }
    const QByteArray expr = expression.toUtf8();
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(xmlXPathEvalExpression(xc(expr), ctxt.get()));
    // Results that are not node-sets, such as from count() or string(), give an empty list.
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return out;
    const xmlNodeSetPtr set = result->nodesetval;
    out.reserve(size_t(set->nodeNr));
    // Attribute, text and other non-element nodes in the set are dropped.
    for (int i = 0; i < set->nodeNr; ++i)
        if (set->nodeTab[i] && set->nodeTab[i]->type == XML_ELEMENT_NODE)
            out.emplace_back(set->nodeTab[i]);
    return out;
}

} // namespace vorlex::xml
