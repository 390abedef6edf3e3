/*
 * Turns a source table element tree into an XHTML copy that fits the schema of a ReqIF XHTML
 * value. A Converter walks the source recursively. convertContent moves the text and child tails
 * into the target. convertElement decides per tag, and per the context of the target, whether to
 * copy, rename, drop or unwrap an element. copyAttributes keeps only attributes declared for the
 * element whose value fits. Ids are checked against a set shared with the caller, so they stay
 * unique across the document; headers references are resolved by settleHeaders only after the
 * whole table is done, since they may name cells that come later.
 */
#include "collection/reqif_table.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <utility>
#include <vector>

namespace vorlex::collection::reqif_detail {

using xml::Element;
using xml::OwnedElement;

namespace {

const QString xhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");

// How an attribute value is checked by fits before it is copied.
enum class Kind
{
    Text,        // any string
    Id,          // xs:ID, unique in the document
    IdRefs,      // xs:IDREFS naming kept ids of the same table
    Number,      // xs:nonNegativeInteger
    Length,      // pixels or a percentage
    MultiLength, // a Length or a relative length "n*"
    Character,   // exactly one character
    Enumeration,
};

struct AttributeRule
{
    const char16_t *name;
    Kind kind;
    // The tokens are compared after trimming, case-sensitively.
    const char16_t *values = nullptr; // Enumeration: space-separated tokens
};

// Rule groups; ruleFor combines them according to the element's tag.
constexpr AttributeRule commonRules[] = {
    {u"id", Kind::Id}, {u"class", Kind::Text}, {u"title", Kind::Text}, {u"style", Kind::Text}};
constexpr AttributeRule alignRules[] = {{u"align", Kind::Enumeration, u"left center right justify char"},
                                        {u"char", Kind::Character},
                                        {u"charoff", Kind::Length},
                                        {u"valign", Kind::Enumeration, u"top middle bottom baseline"}};
constexpr AttributeRule tableRules[] = {
    {u"summary", Kind::Text},
    {u"width", Kind::Length},
    {u"border", Kind::Number},
    {u"frame", Kind::Enumeration, u"void above below hsides lhs rhs vsides box border"},
    {u"rules", Kind::Enumeration, u"none groups rows cols all"},
    {u"cellspacing", Kind::Length},
    {u"cellpadding", Kind::Length}};
constexpr AttributeRule colRules[] = {{u"span", Kind::Number}, {u"width", Kind::MultiLength}};
constexpr AttributeRule cellRules[] = {
    {u"abbr", Kind::Text},      {u"axis", Kind::Text},
    {u"headers", Kind::IdRefs}, {u"scope", Kind::Enumeration, u"row col rowgroup colgroup"},
    {u"rowspan", Kind::Number}, {u"colspan", Kind::Number}};

template <std::size_t N> const AttributeRule *findRule(const AttributeRule (&rules)[N], const QString &name)
{
    for (const AttributeRule &r : rules) {
        if (name == QStringView(r.name))
            return &r;
    }
    return nullptr;
}

// The rule for an attribute of a table element, or nullptr when the schema does not declare it there.
const AttributeRule *ruleFor(const QString &tag, const QString &attribute)
{
    // Order matters. Common rules apply to every element; caption gets nothing else; table gets
    // only its own rules, without alignment; the others get alignment before their own. So ("td",
    // "align") comes from alignRules, while ("table", "align") gives nullptr and the attribute is
    // dropped.
    if (const AttributeRule *r = findRule(commonRules, attribute))
        return r;
    if (tag == u"caption")
        return nullptr;
    if (tag == u"table")
        return findRule(tableRules, attribute);
    if (const AttributeRule *r = findRule(alignRules, attribute))
        return r;
    if (tag == u"col" || tag == u"colgroup")
        return findRule(colRules, attribute);
    if (tag == u"td" || tag == u"th")
        return findRule(cellRules, attribute);
    return nullptr; // thead, tbody, tfoot, tr: common and alignment only
}

bool isXmlName(const QString &text)
{
    // Must start with a letter or "_" and may not contain ":". "h1" and "_x.2" pass; "1a" and
    // "a:b" fail.
    static const QRegularExpression name(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}\\p{Mn}\\p{Mc}._\\-]*$"));
    return name.match(text).hasMatch();
}

bool fits(const AttributeRule &rule, const QString &value)
{
    // Number accepts " 12 " and "+3". Length also accepts "50%" and ".5%", but not "10px".
    // MultiLength also accepts "2*" and "*".
    static const QRegularExpression number(QStringLiteral("^\\s*\\+?[0-9]+\\s*$"));
    static const QRegularExpression length(QStringLiteral("^\\s*(\\+?[0-9]+|[0-9]+%|[0-9]*\\.[0-9]+%)\\s*$"));
    static const QRegularExpression multiLength(
        QStringLiteral("^\\s*(\\+?[0-9]+|[0-9]+%|[0-9]*\\.[0-9]+%|[0-9]*\\*)\\s*$"));
    switch (rule.kind) {
    case Kind::Text:
        return true;
    case Kind::Id:
        return isXmlName(value);
    case Kind::IdRefs:
        // Only blank values are refused here; whether the named ids exist is checked later by
        // settleHeaders.
        return !value.trimmed().isEmpty();
    case Kind::Number:
        return number.match(value).hasMatch();
    case Kind::Length:
        return length.match(value).hasMatch();
    case Kind::MultiLength:
        return multiLength.match(value).hasMatch();
    case Kind::Character:
        // One UTF-16 unit, or two when the first is a high surrogate, i.e. one character outside
        // the basic plane.
        return value.size() == 1 || (value.size() == 2 && value.at(0).isHighSurrogate());
    case Kind::Enumeration:
        // The trimmed value must equal a token exactly: " left " fits, "Left" does not.
        return QString::fromUtf16(rule.values).split(u' ').contains(value.trimmed());
    }
    return false;
}

// Source tags copied under the same name as XHTML table elements.
bool isTableElement(const QString &tag)
{
    static const QStringList names{QStringLiteral("table"), QStringLiteral("caption"), QStringLiteral("colgroup"),
                                   QStringLiteral("col"),   QStringLiteral("thead"),   QStringLiteral("tbody"),
                                   QStringLiteral("tfoot"), QStringLiteral("tr"),      QStringLiteral("th"),
                                   QStringLiteral("td")};
    return names.contains(tag);
}

// Where converted content goes: the schema allows only some children in some places.
enum class Context
{
    ElementOnly, // table, thead, tbody, tfoot, tr, colgroup, ul, ol: no text, only their own children
    Flow,        // td, th, li, div: text, blocks and inline elements
    Inline,      // caption, p, sup, sub, a: text and inline elements only
};

// Any tag not listed, such as caption, p, sup, sub or a, is treated as Inline.
Context contextOf(const QString &xhtmlTag)
{
    static const QStringList elementOnly{QStringLiteral("table"), QStringLiteral("thead"), QStringLiteral("tbody"),
                                         QStringLiteral("tfoot"), QStringLiteral("tr"),    QStringLiteral("colgroup"),
                                         QStringLiteral("col"),   QStringLiteral("ul"),    QStringLiteral("ol")};
    static const QStringList flow{QStringLiteral("td"), QStringLiteral("th"), QStringLiteral("li"),
                                  QStringLiteral("div")};
    if (elementOnly.contains(xhtmlTag))
        return Context::ElementOnly;
    if (flow.contains(xhtmlTag))
        return Context::Flow;
    return Context::Inline;
}

class Converter
{
public:
    // usedIds must not be null; convertTable supplies a local set when the caller passes none.
    explicit Converter(QSet<QString> *usedIds) : m_usedIds(usedIds) {}

    // The result is always an xhtml:table. settleHeaders runs last, once every id of the table is
    // known.
    OwnedElement run(Element table)
    {
        OwnedElement result = OwnedElement::create(QStringLiteral("xhtml:table"));
        copyAttributes(table, result.get(), QStringLiteral("table"));
        convertContent(table, result.get(), QStringLiteral("table"));
        settleHeaders();
        return result;
    }

private:
    static QString xhtmlTagOf(Element e) { return e.tag().mid(e.tag().indexOf(u':') + 1); }

    // Text goes where an element tree keeps it: into the target's own text while it has no
    // children, else into the tail of its last child, so it stays after what was appended. In
    // ElementOnly contexts only whitespace-only text is dropped; other text is kept.
    static void appendText(Element target, const QString &text, Context context)
    {
        if (text.isEmpty())
            return;
        if (context == Context::ElementOnly && text.trimmed().isEmpty())
            return;
        if (target.childCount() == 0) {
            target.setText(target.text() + text);
        } else {
            Element last = target.child(target.childCount() - 1);
            last.setTail(last.tail() + text);
        }
    }

    void copyAttributes(Element source, Element target, const QString &tag)
    {
        for (const auto &[name, value] : source.attributes()) {
            const AttributeRule *rule = ruleFor(tag, name);
            if (!rule || !fits(*rule, value))
                continue;
            // An id already in the document's set is dropped, not renamed. A kept id is recorded
            // both document-wide and for this table's headers check.
            if (rule->kind == Kind::Id) {
                if (m_usedIds->contains(value))
                    continue;
                m_usedIds->insert(value);
                m_tableIds.insert(value);
            }
            target.setAttribute(name, value);
            // headers is written now and recorded with its element, so settleHeaders can remove it
            // later.
            if (rule->kind == Kind::IdRefs)
                m_headers.emplace_back(target, value);
        }
    }

    // headers survives only when every id it names was kept in this table.
    void settleHeaders()
    {
        for (auto &[element, value] : m_headers) {
            const QStringList ids = value.split(u' ', Qt::SkipEmptyParts);
            // Example: headers="h1 h2" with h1 kept but h2 dropped as a duplicate loses the
            // attribute entirely.
            bool ok = !ids.isEmpty();
            for (const QString &id : ids)
                ok = ok && m_tableIds.contains(id);
            if (!ok)
                element.removeAttribute(QStringLiteral("headers"));
        }
        m_headers.clear();
    }

    static bool containsList(Element e)
    {
        // Looks only at descendants, not e itself, and only at unqualified list elements. A p
        // holding one becomes a div, since the resulting ul or ol is a block and p is an Inline
        // context.
        for (const Element &d : e.iter()) {
            if (!(d == e) && d.tag() == u"list" && d.namespaceUri().isEmpty())
                return true;
        }
        return false;
    }

    // Converts the text and children of source into target (an element of tag targetTag).
    void convertContent(Element source, Element target, const QString &targetTag)
    {
        // The context is the target's, so the same source text may be kept or dropped depending on
        // where it lands.
        const Context context = contextOf(targetTag);
        appendText(target, source.text(), context);
        for (const Element &child : source.children()) {
            convertElement(child, target, targetTag);
            appendText(target, child.tail(), context);
        }
    }

    Element newChild(Element target, const QString &xhtmlTag) { return target.appendNew(u"xhtml:" + xhtmlTag); }

    void convertElement(Element source, Element target, const QString &targetTag)
    {
        const QString ns = source.namespaceUri();
        const QString tag = source.tag();
        const Context context = contextOf(targetTag);
        // Elements of the XHTML namespace go on to the tag checks just like unqualified ones.
        if (!ns.isEmpty() && ns != xhtmlNamespace) {
            convertContent(source, target, targetTag); // foreign vocabulary (maths, ...): its text stays
            return;
        }
        // A graphic is dropped with all its content, but convertContent still appends its tail.
        if (tag == u"graphic")
            return;
        // Table elements are copied whatever the context, with the source tag as their XHTML name
        // and attributes filtered by that tag.
        if (isTableElement(tag)) {
            Element e = newChild(target, tag);
            copyAttributes(source, e, tag);
            convertContent(source, e, tag);
            return;
        }
        // In an Inline target, a list or p cannot be placed, so it falls through to unwrapping and
        // only its text remains.
        const bool blocksAllowed = context != Context::Inline;
        if (tag == u"list" && blocksAllowed) {
            convertList(source, target);
            return;
        }
        if (tag == u"p" && blocksAllowed) {
            const QString xhtmlTag = containsList(source) ? QStringLiteral("div") : QStringLiteral("p");
            convertContent(source, newChild(target, xhtmlTag), xhtmlTag);
            return;
        }
        if ((tag == u"sup" || tag == u"sub") && context != Context::ElementOnly) {
            convertContent(source, newChild(target, tag), tag);
            return;
        }
        // Not inside another a, so links never nest; an ext-link whose target is an a is unwrapped
        // instead.
        if (tag == u"ext-link" && context != Context::ElementOnly && targetTag != u"a") {
            Element a = newChild(target, QStringLiteral("a"));
            const QString href =
                source.attributeNS(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href"));
            const QUrl url(href, QUrl::StrictMode);
            // href is copied only when it is non-empty, parses as a URL in strict mode and
            // contains no space; otherwise the a is written without href.
            if (!href.isEmpty() && url.isValid() && !href.contains(u' '))
                a.setAttribute(QStringLiteral("href"), href);
            convertContent(source, a, QStringLiteral("a"));
            return;
        }
        // Everything else is unwrapped: std, bold, italic, styled-content, break, and any other element.
        convertContent(source, target, targetTag);
    }

    // list becomes ul (ol for an ordered list); content that is not a list item goes into an item of its own.
    void convertList(Element source, Element target)
    {
        // list-type "order" gives ol; any other value, or none, gives ul.
        const QString listTag =
            source.attribute(QStringLiteral("list-type")) == u"order" ? QStringLiteral("ol") : QStringLiteral("ul");
        Element list = newChild(target, listTag);
        Element loose; // the item collecting content outside list-item
        // Creates the stray-content item on demand. A real list-item resets loose, so stray
        // content after it starts a new li. Example: text "x", list-item A, then element B with
        // tail "y" give li("x"), li(A), li(B's text then "y").
        auto looseItem = [&]() {
            if (loose.isNull())
                loose = newChild(list, QStringLiteral("li"));
            return loose;
        };
        // Whitespace-only text and tails are skipped, so they never create an empty item.
        if (!source.text().trimmed().isEmpty())
            appendText(looseItem(), source.text(), Context::Flow);
        for (const Element &child : source.children()) {
            if (child.tag() == u"list-item" && child.namespaceUri().isEmpty()) {
                convertContent(child, newChild(list, QStringLiteral("li")), QStringLiteral("li"));
                loose = Element();
            } else {
                Element item = looseItem();
                convertElement(child, item, QStringLiteral("li"));
            }
            if (!child.tail().trimmed().isEmpty())
                appendText(looseItem(), child.tail(), Context::Flow);
        }
        // A list that ends up with no item becomes a div, so no ul or ol is written without li.
        if (list.childCount() == 0)
            list.setTag(QStringLiteral("xhtml:div"));
    }

    // m_usedIds is the document-wide set, updated in place. m_tableIds holds the ids kept in this
    // table only. m_headers pairs each element with its pending headers value.
    QSet<QString> *m_usedIds;
    QSet<QString> m_tableIds;
    std::vector<std::pair<Element, QString>> m_headers;
};

} // namespace

OwnedElement convertTable(Element table, QSet<QString> *usedIds)
{
    // Without a caller set, ids are unique only within this table.
    QSet<QString> scratch;
    Converter converter(usedIds ? usedIds : &scratch);
    return converter.run(table);
}

} // namespace vorlex::collection::reqif_detail
