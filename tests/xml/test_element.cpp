// Element-tree semantics over libxml2 nodes: text, tail, all texts, blank tests, structural changes with
// tails, copies and moves across documents with namespaces, node paths, field paths and XPath.
#include "parse_fixture.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QTest>

using namespace vorlex::xml;

namespace {

using vorlex::xml::test::parse;

// Root element in file form, without the declaration line.
QByteArray body(const Document &doc)
{
    // Writes only the root element, with no declaration line; empty elements come out as " />".
    return elementToFileForm(doc.root());
}

} // namespace

class TestElement : public QObject
{
    Q_OBJECT

private slots:
    void textTailAndAllText_data()
    {
        // path is a field path resolved from the root. itertext lists the expected text pieces of
        // the element and its descendants in document order.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QStringList>("itertext");

        // Text is what comes before the first child; the tail is what follows the closing tag,
        // inside the parent.
        QTest::newRow("simple") << QByteArray("<r><a>x</a>t</r>") << QStringLiteral("./a") << QStringLiteral("x")
                                << QStringLiteral("t") << QStringList{QStringLiteral("x")};
        // With no text and no tail, both read as null strings (QString()), and itertext is empty.
        QTest::newRow("no text") << QByteArray("<r><a/></r>") << QStringLiteral("./a") << QString() << QString()
                                 << QStringList{};
        // From the root, text is only "0", and the tail is null. itertext adds every descendant's
        // text and tail, including "5", which is a's tail inside r.
        QTest::newRow("nested in document order")
            << QByteArray("<r>0<a>1<b>2</b>3<c/>4</a>5</r>") << QStringLiteral(".") << QStringLiteral("0") << QString()
            << QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                           QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
        // a's text stops at b, yet its itertext goes on with b's text y and b's tail z.
        QTest::newRow("text stops at first child")
            << QByteArray("<r><a>x<b>y</b>z</a></r>") << QStringLiteral("./a") << QStringLiteral("x") << QString()
            << QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
        // Comments are skipped, so the text pieces around them join into one, for the text ("xy")
        // and for the tail ("pq").
        QTest::newRow("comment between texts reads as one text")
            << QByteArray("<r><a>x<!--c-->y</a>p<!--d-->q</r>") << QStringLiteral("./a") << QStringLiteral("xy")
            << QStringLiteral("pq") << QStringList{QStringLiteral("xy")};
        // Whitespace-only text and tails are kept as they are, not stripped.
        QTest::newRow("whitespace kept") << QByteArray("<r><a> \n</a>\t</r>") << QStringLiteral("./a")
                                         << QStringLiteral(" \n") << QStringLiteral("\t")
                                         << QStringList{QStringLiteral(" \n")};
    }
    void textTailAndAllText()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, path);
        QFETCH(QString, text);
        QFETCH(QString, tail);
        QFETCH(QStringList, itertext);
        const Document doc = parse(input);
        const Element e = findByFieldPath(doc.root(), path);
        QVERIFY(!e.isNull());
        QCOMPARE(e.text(), text);
        // The null-ness must match as well: the "no text" row expects a null string, not an empty
        // one.
        QCOMPARE(e.text().isNull(), text.isNull());
        QCOMPARE(e.hasText(), !text.isEmpty());
        QCOMPARE(e.tail(), tail);
        QCOMPARE(e.itertext(), itertext);
        QCOMPARE(e.allText(QStringLiteral("|")), itertext.join(u'|'));
    }

    void setTextAndTail()
    {
        // Each step below changes one piece of text, and the written form is checked after each
        // group.
        Document doc = parse("<r>a<x/>b<y>c<z/>d</y>e</r>");
        Element r = doc.root();
        // "&" and "<" are stored as text and escaped only when written.
        r.setText(QStringLiteral("A&<"));
        r.child(0).setTail(QStringLiteral("B"));
        r.child(1).setText(QStringLiteral("C"));
        // A null tail removes y's tail "e" completely.
        r.child(1).setTail(QString());
        QCOMPARE(body(doc), QByteArray("<r>A&amp;&lt;<x />B<y>C<z />d</y></r>"));
        r.child(1).setText(QString());
        // Null text on y and a null tail on z remove "c" and "d", which leaves y holding only z.
        r.child(1).child(0).setTail(QString());
        QCOMPARE(body(doc), QByteArray("<r>A&amp;&lt;<x />B<y><z /></y></r>"));
        // Giving the empty element x text makes it write as an open and close tag pair.
        r.child(0).setText(QStringLiteral("new"));
        QCOMPARE(body(doc), QByteArray("<r>A&amp;&lt;<x>new</x>B<y><z /></y></r>"));
    }

    void charactersXmlCannotHoldAreDropped()
    {
        Document doc = Document::withRoot(QStringLiteral("r"));
        // U+0001, U+FFFE and a lone surrogate are not allowed in XML and are dropped, while the
        // tab is kept; U+001F in the attribute is dropped too.
        doc.root().setText(QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0xFFFE) + QChar(0xD800) +
                           QStringLiteral("\tc"));
        doc.root().setAttribute(QStringLiteral("k"), QStringLiteral("v") + QChar(0x1F) + QStringLiteral("w"));
        QCOMPARE(body(doc), QByteArray("<r k=\"vw\">ab\tc</r>"));
        // Parsing again confirms that the dropped characters leave well-formed output.
        QVERIFY(Document::parseMemory(toFileForm(doc), QStringLiteral("again")));
    }

    void blankTests_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<bool>("blankIgnoringWhitespace");

        // isBlank treats only spaces as blank, so a tab, a line feed or a no-break space counts as
        // content. isBlankIgnoringAllWhitespace accepts all of them.
        QTest::newRow("empty") << QByteArray("<a/>") << true << true;
        QTest::newRow("spaces in children and tails") << QByteArray("<a> <b>  </b> <c/></a>") << true << true;
        QTest::newRow("tab counts as content") << QByteArray("<a><b>\t</b></a>") << false << true;
        QTest::newRow("line feed counts as content") << QByteArray("<a>\n</a>") << false << true;
        QTest::newRow("no-break space") << QByteArray("<a>\xc2\xa0</a>") << false << true;
        // Both tests look through all descendants, so one letter three levels down is enough to
        // make the element not blank.
        QTest::newRow("letter deep down") << QByteArray("<a><b><c> x </c></b></a>") << false << false;
        QTest::newRow("own tail not within") << QByteArray("<a/>") << true << true;
    }
    void blankTests()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, blank);
        QFETCH(bool, blankIgnoringWhitespace);
        const Document doc = parse(input);
        QCOMPARE(doc.root().isBlank(), blank);
        QCOMPARE(doc.root().isBlankIgnoringAllWhitespace(), blankIgnoringWhitespace);
    }

    void tailIsNotPartOfOwnBlankTest()
    {
        // The tail of a belongs to r's content: a alone is blank, but r is not.
        const Document doc = parse("<r><a> </a>tail</r>");
        QVERIFY(doc.root().child(0).isBlank());
        QVERIFY(!doc.root().isBlank());
    }

    void structuralChangesCarryTails_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("index");
        QTest::addColumn<QByteArray>("expected");

        // Start: <r>t<a/>1<b/>2<c/>3</r>
        QTest::newRow("remove first") << QStringLiteral("remove") << 0 << QByteArray("<r>t<b />2<c />3</r>");
        QTest::newRow("remove last") << QStringLiteral("remove") << 2 << QByteArray("<r>t<a />1<b />2</r>");
        QTest::newRow("insert at 0") << QStringLiteral("insert") << 0 << QByteArray("<r>t<n />N<a />1<b />2<c />3</r>");
        QTest::newRow("insert at 1") << QStringLiteral("insert") << 1 << QByteArray("<r>t<a />1<n />N<b />2<c />3</r>");
        QTest::newRow("insert at end") << QStringLiteral("insert") << 3
                                       << QByteArray("<r>t<a />1<b />2<c />3<n />N</r>");
        // Index 9 is past the three children and appends instead of failing.
        QTest::newRow("insert past end appends")
            << QStringLiteral("insert") << 9 << QByteArray("<r>t<a />1<b />2<c />3<n />N</r>");
        QTest::newRow("replace middle") << QStringLiteral("replace") << 1 << QByteArray("<r>t<a />1<n />N<c />3</r>");
        QTest::newRow("move first to end") << QStringLiteral("move") << 0 << QByteArray("<r>t<b />2<c />3<a />1</r>");
        QTest::newRow("move last to front") << QStringLiteral("move") << 2 << QByteArray("<r>t<c />3<a />1<b />2</r>");
    }
    void structuralChangesCarryTails()
    {
        QFETCH(QString, operation);
        QFETCH(int, index);
        QFETCH(QByteArray, expected);
        Document doc = parse("<r>t<a/>1<b/>2<c/>3</r>");
        Element r = doc.root();
        OwnedElement n = OwnedElement::create(QStringLiteral("n"));
        n.get().setTail(QStringLiteral("N"));
        if (operation == u"remove") {
            r.remove(r.child(index));
        } else if (operation == u"insert") {
            // insert gives back a handle to the element now in the tree, tail included.
            const Element inserted = r.insert(index, std::move(n));
            QCOMPARE(inserted.tag(), QStringLiteral("n"));
            QCOMPARE(inserted.tail(), QStringLiteral("N"));
        } else if (operation == u"replace") {
            // replace returns ownership of the old element, which is detached and keeps its tail
            // "2".
            OwnedElement old = r.replace(r.child(index), std::move(n));
            QCOMPARE(old.get().tag(), QStringLiteral("b"));
            QCOMPARE(old.get().tail(), QStringLiteral("2"));
            QVERIFY(old.get().parent().isNull());
        } else if (operation == u"move") {
            // take detaches the element, so it reports -1 as its index until it is placed again.
            OwnedElement moved = r.take(index);
            QCOMPARE(moved.get().indexInParent(), -1);
            // Index 0 moves the first element to the end; the other row, index 2, moves the last
            // element to the front.
            if (index == 0)
                r.append(std::move(moved));
            else
                r.insert(0, std::move(moved));
        }
        QCOMPARE(body(doc), expected);
    }

    void takenElementOutlivesItsDocument()
    {
        OwnedElement taken;
        {
            Document doc =
                parse("<r xmlns:p=\"urn:p\" xml:lang=\"en\"><p:a p:k=\"v\" xml:lang=\"fr\"><p:b/></p:a>tail</r>");
            // The document is destroyed at the end of this block, so taken must keep its own copy
            // of the namespace and its tail.
            taken = doc.root().take(0);
        }
        QCOMPARE(taken.get().tail(), QStringLiteral("tail"));
        QCOMPARE(taken.get().namespaceUri(), QStringLiteral("urn:p"));
        // The declaring root is gone, so xmlns:p is written on the element itself. Its own
        // xml:lang="fr" is kept, while the root's "en" is not carried over.
        QCOMPARE(elementToFileForm(taken.get()),
                 QByteArray("<p:a xmlns:p=\"urn:p\" p:k=\"v\" xml:lang=\"fr\"><p:b /></p:a>"));
        Document target = Document::withRoot(QStringLiteral("t"));
        // append takes ownership; the tail "tail" comes along into the new document.
        const Element placed = target.root().append(std::move(taken));
        QCOMPARE(placed.child(0).qualifiedTag(), QStringLiteral("p:b"));
        QCOMPARE(toFileForm(target),
                 QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                            "<t><p:a xmlns:p=\"urn:p\" p:k=\"v\" xml:lang=\"fr\"><p:b /></p:a>tail</t>"));
        // The written file reads back with the same namespaces.
        const Document again = parse(toFileForm(target));
        QCOMPARE(again.root().child(0).child(0).namespaceUri(), QStringLiteral("urn:p"));
        QCOMPARE(again.root().child(0).attributeNS(QStringLiteral("urn:p"), QStringLiteral("k")), QStringLiteral("v"));
    }

    void copyAcrossDocumentsWithNamespaces_data()
    {
        // Every copied element must carry the namespace declarations it needs, whether they were
        // on an ancestor, a default namespace, or bound only for an attribute. A tail is never
        // copied.
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("prefix declared on ancestor")
            << QByteArray("<s xmlns:x=\"urn:x\"><w><x:t a=\"1\">v<x:u/></x:t></w></s>") << QStringLiteral("./w/t")
            << QByteArray("<r><x:t xmlns:x=\"urn:x\" a=\"1\">v<x:u /></x:t></r>");
        QTest::newRow("default namespace") << QByteArray("<s xmlns=\"urn:d\"><t><u/></t></s>") << QStringLiteral("./t")
                                           << QByteArray("<r><t xmlns=\"urn:d\"><u /></t></r>");
        QTest::newRow("namespaced attribute only")
            << QByteArray("<s xmlns:xlink=\"http://www.w3.org/1999/xlink\"><ext-link xlink:href=\"h\">l</ext-link></s>")
            << QStringLiteral("./ext-link")
            << QByteArray(
                   "<r><ext-link xmlns:xlink=\"http://www.w3.org/1999/xlink\" xlink:href=\"h\">l</ext-link></r>");
        QTest::newRow("no namespaces, tail not copied")
            << QByteArray("<s><t k=\"v\">x<u/>y</t>tail</s>") << QStringLiteral("./t")
            << QByteArray("<r><t k=\"v\">x<u />y</t></r>");
    }
    void copyAcrossDocumentsWithNamespaces()
    {
        QFETCH(QByteArray, source);
        QFETCH(QString, path);
        QFETCH(QByteArray, expected);
        Document target = Document::withRoot(QStringLiteral("r"));
        {
            const Document src = parse(source);
            const Element e = findByFieldPath(src.root(), path);
            QVERIFY(!e.isNull());
            target.root().append(e.copy());
            // The source document stays unchanged. The replace turns the source's "/>" into the "
            // />" that the writer produces.
            QCOMPARE(body(src), QByteArray(source).replace("/>", " />")); // source unchanged
        }
        QCOMPARE(body(target), expected);
        // The written target parses back to the same form.
        const Document again = parse(toFileForm(target));
        QCOMPARE(body(again), expected);
    }

    void cloneIsIndependent()
    {
        Document doc = parse("<r><a>x</a></r>");
        // clone makes a deep copy, so changing the copy leaves the original alone.
        Document copy = doc.clone();
        copy.root().child(0).setText(QStringLiteral("y"));
        QCOMPARE(body(doc), QByteArray("<r><a>x</a></r>"));
        QCOMPARE(body(copy), QByteArray("<r><a>y</a></r>"));
        // fromElement makes a document whose root is the copied element; the file form adds the
        // declaration line.
        Document fromElement = Document::fromElement(doc.root().child(0).copy());
        QCOMPARE(toFileForm(fromElement), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<a>x</a>"));
    }

    void attributes()
    {
        Document doc = parse("<r xmlns:x=\"urn:x\" b=\"1\" x:c=\"2\"/>");
        Element r = doc.root();
        r.setAttribute(QStringLiteral("a"), QStringLiteral("new"));
        r.setAttribute(QStringLiteral("b"), QStringLiteral("changed"));
        // An attribute is found by its local name or by its prefixed name.
        QCOMPARE(r.attribute(QStringLiteral("c")), QStringLiteral("2"));
        QCOMPARE(r.attribute(QStringLiteral("x:c")), QStringLiteral("2"));
        // The second argument is returned when the attribute is missing; attributeIfPresent
        // instead tells missing apart from present.
        QCOMPARE(r.attribute(QStringLiteral("missing"), QStringLiteral("dflt")), QStringLiteral("dflt"));
        QVERIFY(!r.attributeIfPresent(QStringLiteral("missing")));
        QCOMPARE(r.attributeIfPresent(QStringLiteral("b")).value(), QStringLiteral("changed"));
        // Attributes keep document order. Setting an existing one ("b") keeps its place, and a new
        // one ("a") goes at the end.
        const QList<std::pair<QString, QString>> expected{{QStringLiteral("b"), QStringLiteral("changed")},
                                                          {QStringLiteral("x:c"), QStringLiteral("2")},
                                                          {QStringLiteral("a"), QStringLiteral("new")}};
        QCOMPARE(r.attributes(), expected);
        r.removeAttribute(QStringLiteral("b"));
        QVERIFY(!r.hasAttribute(QStringLiteral("b")));
        QCOMPARE(body(doc), QByteArray("<r xmlns:x=\"urn:x\" x:c=\"2\" a=\"new\" />"));
        // Setting a null value still gives a present attribute whose value is an empty string, not
        // null.
        r.setAttribute(QStringLiteral("e"), QString());
        QCOMPARE(r.attributeIfPresent(QStringLiteral("e")).value(), QString());
        QVERIFY(!r.attributeIfPresent(QStringLiteral("e"))->isNull());
    }

    void navigation()
    {
        const Document doc = parse("<r><a/>x<b/><a/><!--c--><c><d/></c></r>");
        const Element r = doc.root();
        // Only elements count as children. The text "x" and the comment do not, so r has 4
        // children, and index 4 and index -1 give null.
        QCOMPARE(r.childCount(), 4);
        QCOMPARE(r.children(QStringLiteral("a")).size(), size_t(2));
        QCOMPARE(r.firstChild(QStringLiteral("c")).firstChild().tag(), QStringLiteral("d"));
        QCOMPARE(r.child(1).nextSibling().indexInParent(), 2);
        QCOMPARE(r.child(3).previousSibling().tag(), QStringLiteral("a"));
        QVERIFY(r.child(4).isNull());
        QVERIFY(r.child(-1).isNull());
        QVERIFY(r.parent().isNull());
        QCOMPARE(r.indexInParent(), -1);
        QStringList tags;
        // iter includes the element itself and walks its descendants in document order.
        for (const Element &e : r.iter())
            tags << e.tag();
        QCOMPARE(tags, (QStringList{QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                                    QStringLiteral("c"), QStringLiteral("d")}));
        QCOMPARE(r.iter(QStringLiteral("a")).size(), size_t(2));
        // child(3) is c, so iter gives c and d, two elements.
        QCOMPARE(r.child(3).iter().size(), size_t(2));
    }

    void nodePaths_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("fieldPath");
        QTest::addColumn<QString>("nodePath");

        // Node paths number a step only when siblings share its name, as in the "single child
        // unnumbered" row.
        QTest::newRow("root") << QByteArray("<r/>") << QStringLiteral(".") << QStringLiteral("/r");
        QTest::newRow("single child unnumbered")
            << QByteArray("<r><a/><b/></r>") << QStringLiteral("./b") << QStringLiteral("/r/b");
        QTest::newRow("numbered among same names")
            << QByteArray("<r><a/><b/><a/></r>") << QStringLiteral("./a[2]") << QStringLiteral("/r/a[2]");
        QTest::newRow("first of two") << QByteArray("<r><a/><b/><a/></r>") << QStringLiteral("./a")
                                      << QStringLiteral("/r/a[1]");
        // Field paths count by local name: n:a, a, n:a makes the third 'a' the second n:a, which
        // the node path writes as n:a[2].
        QTest::newRow("prefixed") << QByteArray("<r xmlns:n=\"urn:n\"><n:a/><a/><n:a/></r>") << QStringLiteral("./a[3]")
                                  << QStringLiteral("/r/n:a[2]");
        // In a default namespace every step is *, numbered among all element siblings, so the
        // second b (the third child) becomes *[3].
        QTest::newRow("default namespace counts all elements") << QByteArray("<r xmlns=\"urn:d\"><a/><b/><b/></r>")
                                                               << QStringLiteral("./b[2]") << QStringLiteral("/*/*[3]");
    }
    void nodePaths()
    {
        QFETCH(QByteArray, input);
        QFETCH(QString, fieldPath);
        QFETCH(QString, nodePath);
        const Document doc = parse(input);
        const Element e = findByFieldPath(doc.root(), fieldPath);
        QVERIFY(!e.isNull());
        QCOMPARE(e.nodePath(), nodePath);
    }

    void fieldPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expectedId"); // empty: no element

        // Positions start at 1 and count only siblings with the same name, so the internalLink
        // siblings are skipped. The rows from "position past end" on must give no element:
        // absolute paths, empty steps, "//", attribute predicates, position 0, an unclosed bracket
        // and an empty path.
        QTest::newRow("self") << QStringLiteral(".") << QStringLiteral("root");
        QTest::newRow("first by default") << QStringLiteral("./systems/system/subject") << QStringLiteral("s1");
        QTest::newRow("explicit position") << QStringLiteral("./systems/system[2]/subject") << QStringLiteral("s2");
        QTest::newRow("without leading dot") << QStringLiteral("systems/system[2]") << QStringLiteral("sys2");
        // In the second system, the subject s2 comes after object, and its inner subject s2s comes
        // after internalLink.
        QTest::newRow("position among same names only")
            << QStringLiteral("./systems/system[2]/subject/subject") << QStringLiteral("s2s");
        QTest::newRow("dot inside") << QStringLiteral("./systems/./system[1]") << QStringLiteral("sys1");
        QTest::newRow("position past end") << QStringLiteral("./systems/system[3]") << QString();
        QTest::newRow("missing step") << QStringLiteral("./systems/nothing") << QString();
        QTest::newRow("position zero") << QStringLiteral("./systems/system[0]") << QString();
        QTest::newRow("absolute") << QStringLiteral("/provision") << QString();
        QTest::newRow("trailing slash") << QStringLiteral("./systems/") << QString();
        QTest::newRow("double slash") << QStringLiteral(".//system") << QString();
        QTest::newRow("predicate") << QStringLiteral("./systems/system[@x]") << QString();
        QTest::newRow("unclosed bracket") << QStringLiteral("./systems/system[2") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void fieldPaths()
    {
        QFETCH(QString, path);
        QFETCH(QString, expectedId);
        const Document doc = parse("<provision id=\"root\"><systems><internalLink/>"
                                   "<system id=\"sys1\"><subject id=\"s1\"/></system><internalLink/>"
                                   "<system id=\"sys2\"><object/><subject id=\"s2\"><internalLink/>"
                                   "<subject id=\"s2s\"/></subject></system></systems></provision>");
        const Element e = findByFieldPath(doc.root(), path);
        QCOMPARE(e.isNull(), expectedId.isEmpty());
        if (!e.isNull())
            QCOMPARE(e.attribute(QStringLiteral("id")), expectedId);
    }

    void xpathQueries()
    {
        const Document doc = parse("<r xmlns:n=\"urn:n\"><a i=\"1\"/><b><a i=\"2\"/></b><n:c/></r>");
        // ".//a" finds a at any depth below r, so both a elements are counted.
        QCOMPARE(xpathElements(doc.root(), QStringLiteral(".//a")).size(), size_t(2));
        QCOMPARE(xpathElements(doc.root(), QStringLiteral("./a[@i='1']")).front().attribute(QStringLiteral("i")),
                 QStringLiteral("1"));
        QCOMPARE(xpathElements(doc.root().child(1), QStringLiteral("./a")).size(), size_t(1));
        // The prefix n is resolved here, and n is declared on the document's root.
        QCOMPARE(xpathElements(doc.root(), QStringLiteral("n:c")).size(), size_t(1));
        // count(a) gives a number, not elements, so the result is empty; a malformed expression or
        // a null context element also gives an empty result.
        QVERIFY(xpathElements(doc.root(), QStringLiteral("count(a)")).empty());
        QVERIFY(xpathElements(doc.root(), QStringLiteral("][")).empty());
        QVERIFY(xpathElements(Element(), QStringLiteral(".")).empty());
    }

    void buildingDetachedTrees()
    {
        OwnedElement root = OwnedElement::create(QStringLiteral("provision"));
        // appendNew returns a handle to the new child, so calls can be chained onto it.
        Element conditions = root.get().appendNew(QStringLiteral("conditions"));
        // A null value writes as termID="".
        conditions.appendNew(QStringLiteral("condition")).setAttribute(QStringLiteral("termID"), QString());
        conditions.appendNew(QStringLiteral("internalLink")).setText(QStringLiteral("and"));
        // The written form separates the "--" and ends the comment text with a space, as the
        // expected output shows, so the re-parse below succeeds.
        root.get().appendComment(QStringLiteral("a--b-"));
        Document doc = Document::fromElement(std::move(root));
        QCOMPARE(body(doc), QByteArray("<provision><conditions><condition termID=\"\" />"
                                       "<internalLink>and</internalLink></conditions><!--a- -b- --></provision>"));
        QVERIFY(Document::parseMemory(toFileForm(doc), QStringLiteral("again")));
        // setRoot replaces the whole tree with the new element.
        doc.setRoot(OwnedElement::create(QStringLiteral("other")));
        QCOMPARE(body(doc), QByteArray("<other />"));
    }
};

QTEST_GUILESS_MAIN(TestElement)
#include "test_element.moc"
