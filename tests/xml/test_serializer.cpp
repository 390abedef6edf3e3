// Both serialisers byte for byte: golden cases under fixtures/xml/serializer/<case>/ (input.xml,
// file_form.xml, pretty_form.xml), the escaping table, built trees, and the device writer.
#include "xml/document.h"
#include "xml/serializer.h"

#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QTest>

using namespace vorlex::xml;

// Each slot either parses or builds a Document and compares the exact bytes of toFileForm,
// toPrettyForm, elementToFileForm or a FileFormWriter run against literal expectations. Every
// `_data` slot adds rows that the slot of the same name without the suffix fetches.
class TestSerializer : public QObject
{
    Q_OBJECT

private slots:
    // Adds one row per subdirectory, sorted by name and tagged with the directory name. The test
    // then reads the three files inside that directory.
    void goldenCases_data()
    {
        QTest::addColumn<QString>("dir");
        const QDir root(vorlex::test::fixturePath(QStringLiteral("xml/serializer")));
        const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // With no rows, goldenCases would run zero times and pass, so an empty or misplaced
        // fixture folder has to fail here.
        QVERIFY(!cases.isEmpty());
        for (const QString &c : cases)
            QTest::newRow(qPrintable(c)) << root.filePath(c);
    }
    void goldenCases()
    {
        QFETCH(QString, dir);
        ParseError error;
        // Parse errors are shown through the QVERIFY2 message, so a broken input.xml is reported
        // with its location rather than as a bare failure.
        const std::optional<Document> doc = Document::parseFile(dir + QStringLiteral("/input.xml"), &error);
        QVERIFY2(doc, qPrintable(error.toString()));
        const QByteArray fileForm = vorlex::test::readAll(dir + QStringLiteral("/file_form.xml"));
        const QByteArray prettyForm = vorlex::test::readAll(dir + QStringLiteral("/pretty_form.xml"));
        // An empty expected file is rejected so that it cannot silently match an empty
        // serialisation.
        QVERIFY(!fileForm.isEmpty() && !prettyForm.isEmpty());
        QCOMPARE(toFileForm(*doc), fileForm);
        QCOMPARE(toPrettyForm(*doc), prettyForm);
        // The file form reads back to itself.
        const std::optional<Document> again = Document::parseMemory(fileForm, QStringLiteral("again"));
        QVERIFY(again);
        QCOMPARE(toFileForm(*again), fileForm);
    }

    // Columns are the raw value, its expected bytes as element text, and its expected bytes inside
    // a double-quoted attribute. Text escapes only the ampersand and the angle brackets.
    // Attributes also turn the double quote, CR, LF and tab into references. For example, a tab
    // stays raw in text but becomes `&#09;` in the attribute. The apostrophe is never escaped,
    // because attributes are written in double quotes.
    void escaping_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("asText");
        QTest::addColumn<QByteArray>("asAttribute");

        QTest::newRow("ampersand") << QStringLiteral("a&b") << QByteArray("a&amp;b") << QByteArray("a&amp;b");
        QTest::newRow("less than") << QStringLiteral("<") << QByteArray("&lt;") << QByteArray("&lt;");
        QTest::newRow("greater than") << QStringLiteral(">") << QByteArray("&gt;") << QByteArray("&gt;");
        QTest::newRow("double quote") << QStringLiteral("\"") << QByteArray("\"") << QByteArray("&quot;");
        QTest::newRow("apostrophe") << QStringLiteral("'") << QByteArray("'") << QByteArray("'");
        QTest::newRow("carriage return") << QStringLiteral("\r") << QByteArray("\r") << QByteArray("&#13;");
        QTest::newRow("line feed") << QStringLiteral("\n") << QByteArray("\n") << QByteArray("&#10;");
        QTest::newRow("tab") << QStringLiteral("\t") << QByteArray("\t") << QByteArray("&#09;");
        // Text that already looks like an entity is escaped again rather than passed through:
        // `&amp;` becomes `&amp;amp;`.
        QTest::newRow("entity-looking text")
            << QStringLiteral("&amp;") << QByteArray("&amp;amp;") << QByteArray("&amp;amp;");
        // Non-ASCII characters are written as UTF-8 bytes and never as character references. The
        // three characters take 2, 3 and 4 bytes.
        QTest::newRow("non-ASCII as UTF-8")
            << QStringLiteral(u"ä€😀") << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80")
            << QByteArray("\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80");
    }
    void escaping()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, asText);
        QFETCH(QByteArray, asAttribute);
        // The same value goes into both the text and the attribute `a` of a single root `e`. The
        // expected string therefore puts the attribute inside the start tag before the text, and
        // has no XML declaration.
        Document doc = Document::withRoot(QStringLiteral("e"));
        doc.root().setText(value);
        doc.root().setAttribute(QStringLiteral("a"), value);
        QCOMPARE(elementToFileForm(doc.root()), "<e a=\"" + asAttribute + "\">" + asText + "</e>");
        // Attribute values survive a round trip exactly (the references keep the parser from normalising).
        const std::optional<Document> again = Document::parseMemory(toFileForm(doc), QStringLiteral("again"));
        QVERIFY(again);
        // Only the attribute is compared after parsing back.
        QCOMPARE(again->root().attribute(QStringLiteral("a")), value);
    }

    // An element with no content is written self-closing, with a space before `/>`. Attributes
    // keep their input order (z, b, m) rather than being sorted. Whitespace-only text and a
    // comment both count as content, so those rows keep separate start and end tags.
    void emptyElementForms_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("fileForm");
        QTest::newRow("no attributes") << QByteArray("<a></a>") << QByteArray("<a />");
        QTest::newRow("empty attribute") << QByteArray("<a b=\"\"></a>") << QByteArray("<a b=\"\" />");
        QTest::newRow("attributes in order")
            << QByteArray("<a z=\"1\" b=\"2\" m=\"3\"/>") << QByteArray("<a z=\"1\" b=\"2\" m=\"3\" />");
        QTest::newRow("whitespace text is content") << QByteArray("<a> </a>") << QByteArray("<a> </a>");
        QTest::newRow("comment is content") << QByteArray("<a><!--c--></a>") << QByteArray("<a><!--c--></a>");
    }
    void emptyElementForms()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, fileForm);
        const std::optional<Document> doc = Document::parseMemory(input, QStringLiteral("m"));
        QVERIFY(doc);
        // Only the root element is serialised, so the expected bytes carry no declaration.
        QCOMPARE(elementToFileForm(doc->root()), fileForm);
    }

    // The two forms differ even for a lone root. The file form's declaration uses single quotes,
    // names the encoding and has no trailing newline. The pretty form's declaration uses double
    // quotes, has no encoding and ends with a newline.
    void emptyCollection()
    {
        const Document doc = Document::withRoot(QStringLiteral("provisionCollection"));
        QCOMPARE(toFileForm(doc), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />"));
        QCOMPARE(toPrettyForm(doc), QByteArray("<?xml version=\"1.0\"?>\n<provisionCollection />\n"));
    }

    // The pretty form indents three spaces per level and puts each element and comment on its own
    // line. An element holding only text stays on one line. Namespace declarations set as plain
    // attributes are written in the order they were set.
    void prettyFormOfBuiltTree()
    {
        // The shape an ontology export builds: declarations as plain attributes in a fixed order,
        // comments between elements, text-only and empty elements.
        Document doc = Document::withRoot(QStringLiteral("rdf:RDF"));
        Element root = doc.root();
        root.setAttribute(QStringLiteral("xmlns"), QStringLiteral("http://x/"));
        root.setAttribute(QStringLiteral("xml:base"), QStringLiteral("http://x/"));
        root.setAttribute(QStringLiteral("xmlns:rdf"), QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#"));
        Element ontology = root.appendNew(QStringLiteral("owl:Ontology"));
        ontology.setAttribute(QStringLiteral("rdf:about"), QStringLiteral("http://x/"));
        // The ampersand in the text must come out as `&amp;` inside the one-line `dc:creator`.
        ontology.appendNew(QStringLiteral("dc:creator")).setText(QStringLiteral("A & B"));
        // The comment text, including its runs of inner spaces, is expected verbatim between
        // `<!--` and `-->`.
        root.appendComment(QStringLiteral("//   Section   //"));
        Element cls = root.appendNew(QStringLiteral("owl:Class"));
        cls.appendNew(QStringLiteral("owl:unionOf"))
            .setAttribute(QStringLiteral("rdf:parseType"), QStringLiteral("Collection"));
        QCOMPARE(toPrettyForm(doc), QByteArray("<?xml version=\"1.0\"?>\n"
                                               "<rdf:RDF xmlns=\"http://x/\" xml:base=\"http://x/\" "
                                               "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                                               "   <owl:Ontology rdf:about=\"http://x/\">\n"
                                               "      <dc:creator>A &amp; B</dc:creator>\n"
                                               "   </owl:Ontology>\n"
                                               "   <!--//   Section   //-->\n"
                                               "   <owl:Class>\n"
                                               "      <owl:unionOf rdf:parseType=\"Collection\" />\n"
                                               "   </owl:Class>\n"
                                               "</rdf:RDF>\n"));
    }

    // Serialising a subtree on its own must declare the namespaces it uses from its ancestors, and
    // only on the element that needs each one. `t:a` gains `xmlns:t`. Its child `b`, in the
    // default namespace `urn:d`, gains `xmlns="urn:d"` itself.
    void elementFormDeclaresInheritedNamespaces()
    {
        const std::optional<Document> doc = Document::parseMemory(
            "<doc xmlns=\"urn:d\" xmlns:t=\"urn:t\"><t:a t:k=\"v\"><b/></t:a><c xmlns=\"\"><d/></c></doc>",
            QStringLiteral("m"));
        QVERIFY(doc);
        QCOMPARE(elementToFileForm(doc->root().child(0)),
                 QByteArray("<t:a xmlns:t=\"urn:t\" t:k=\"v\"><b xmlns=\"urn:d\" /></t:a>"));
        QCOMPARE(elementToFileForm(doc->root().child(0).child(0)), QByteArray("<b xmlns=\"urn:d\" />"));
        // `d` sits under `c`, which reset the default namespace to none, so `d` has no namespace
        // and nothing is declared.
        QCOMPARE(elementToFileForm(doc->root().child(1).child(0)), QByteArray("<d />"));
    }

    void unqualifiedChildInsideDefaultNamespace()
    {
        // A plain element appended under a default-namespace element keeps no namespace when read back.
        std::optional<Document> doc = Document::parseMemory("<r xmlns=\"urn:d\"/>", QStringLiteral("m"));
        QVERIFY(doc);
        doc->root().appendNew(QStringLiteral("plain"));
        // The appended element has no namespace, so the writer must emit `xmlns=""` to stop it
        // inheriting `urn:d` from `r`.
        QCOMPARE(elementToFileForm(doc->root()), QByteArray("<r xmlns=\"urn:d\"><plain xmlns=\"\" /></r>"));
        const std::optional<Document> again = Document::parseMemory(toFileForm(*doc), QStringLiteral("again"));
        QVERIFY(again);
        // After parsing back, an empty namespace URI confirms that the reset declaration took
        // effect.
        QCOMPARE(again->root().child(0).namespaceUri(), QString());
    }

    // Each row gives the document's XML and an extras document. The extras root's element children
    // are copied and written after the document's own children. The last two rows check prefixes
    // that the root already declares, and a default namespace first declared inside the extras.
    void piecewiseWriterGivesTheTreeForm_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QByteArray>("extras"); // the root's children are written after the document's own
        // This row's extras are parsed but skipped by the check in the test, so open followed
        // straight by close must give the same self-closing form as the tree.
        QTest::newRow("empty root, nothing added") << QByteArray("<r/>") << QByteArray("<x/>");
        QTest::newRow("empty root") << QByteArray("<r/>") << QByteArray("<x><a k=\"1\"/><b>t</b></x>");
        QTest::newRow("texts and comments")
            << QByteArray("<r a=\"&amp;\">one<!--c--><?p d?><e/>two</r>") << QByteArray("<x><a/>tail ignored<b/></x>");
        QTest::newRow("prefix declared on the root")
            << QByteArray("<r xmlns:t=\"urn:t\"><t:e/></r>") << QByteArray("<x xmlns:t=\"urn:t\"><t:a t:k=\"v\"/></x>");
        QTest::newRow("default namespace inside")
            << QByteArray("<r/>") << QByteArray("<x><a xmlns=\"urn:d\"><b/></a><c/></x>");
    }
    void piecewiseWriterGivesTheTreeForm()
    {
        QFETCH(QByteArray, document);
        QFETCH(QByteArray, extras);
        std::optional<Document> doc = Document::parseMemory(document, QStringLiteral("doc"));
        const std::optional<Document> more = Document::parseMemory(extras, QStringLiteral("extras"));
        QVERIFY(doc && more);
        // The row is identified by its data tag, so renaming that row in the data slot silently
        // disables the skip.
        const bool nothingAdded = QTest::currentDataTag() == QByteArray("empty root, nothing added");
        std::vector<OwnedElement> copies;
        for (Element e = more->root().firstChild(); e && !nothingAdded; e = e.nextSibling())
            copies.push_back(e.copy());

        QByteArray pieces;
        FileFormWriter writer(pieces);
        // The writer is driven in the order declaration, open root, existing children, extra
        // children, close. This mirrors what toFileForm produces for the tree after the extras are
        // appended.
        writer.declaration();
        writer.open(doc->root());
        writer.writeChildren(doc->root());
        // The copies are written here before the next loop moves them into the tree. Swapping the
        // two loops would write moved-from elements.
        for (const OwnedElement &c : copies)
            writer.write(c.get());
        writer.close();

        for (OwnedElement &c : copies)
            doc->root().append(std::move(c));
        // Piecewise output and whole-tree output must match byte for byte, including namespace
        // declarations and the empty-root form.
        QCOMPARE(pieces, toFileForm(*doc));
    }

    // `open` calls nest, and `close` ends the innermost open element. `writeFileForm` inserts the
    // given bytes verbatim as content. No declaration is requested, so the output starts directly
    // at `<r>`.
    void piecewiseWriterNestsAndTakesWrittenBytes()
    {
        const std::optional<Document> doc = Document::parseMemory("<r><c k=\"v\"/></r>", QStringLiteral("m"));
        QVERIFY(doc);
        QByteArray out;
        FileFormWriter writer(out);
        writer.open(doc->root());
        writer.open(doc->root().firstChild());
        // Content was written, so this `c` is closed with a full end tag.
        writer.writeFileForm("<x />");
        writer.close();
        writer.open(doc->root().firstChild());
        // An empty view counts as no content, so the second `c` closes self-closing as `<c k="v"
        // />`.
        writer.writeFileForm(QByteArrayView());
        writer.close();
        writer.close();
        QCOMPARE(out, QByteArray("<r><c k=\"v\"><x /></c><c k=\"v\" /></r>"));
    }

    void writeAllReportsFailure()
    {
        QByteArray sink;
        QBuffer buffer(&sink);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        // A full write to a writable buffer returns true and leaves exactly the bytes in the sink.
        QVERIFY(writeAll(buffer, QByteArray("abc")));
        QCOMPARE(sink, QByteArray("abc"));
        QBuffer readOnly(&sink);
        QVERIFY(readOnly.open(QIODevice::ReadOnly));
        // QTest expects this exact warning and fails the test if it is not emitted. The warning is
        // what QIODevice prints when asked to write to a read-only device.
        QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QBuffer): ReadOnly device");
        // A device that refuses the write must make writeAll return false.
        QVERIFY(!writeAll(readOnly, QByteArray("x")));
    }
};

QTEST_GUILESS_MAIN(TestSerializer)
#include "test_serializer.moc"
