// Inputs the fuzzer found, kept under fixtures/fuzz/fuzz_xml/: each must parse or fail cleanly, and what
// parses must serialise to a stable, well-formed file form, also after its children moved to another
// document.
#include "xml/document.h"
#include "xml/serializer.h"

#include "support/test_support.h"

#include <QDir>
#include <QTest>

using namespace vorlex::xml;

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void inputs_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(vorlex::test::fixturePath(QStringLiteral("fuzz/fuzz_xml")));
        const QStringList files = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << dir.filePath(f);
    }
    void inputs()
    {
        QFETCH(QString, path);
        const QByteArray input = vorlex::test::readAll(path);
        for (bool drop : {false, true}) {
            ParseOptions options;
            options.dropCommentsAndPIs = drop;
            std::optional<Document> doc = Document::parseMemory(input, QStringLiteral("fuzz"), nullptr, options);
            if (!doc)
                continue;
            const QByteArray first = toFileForm(*doc);
            const std::optional<Document> again = Document::parseMemory(first, QStringLiteral("again"));
            QVERIFY2(again, first.constData());
            // Raw carriage returns of texts come back as line feeds (see carriageReturns below).
            QCOMPARE(toFileForm(*again), QByteArray(first).replace("\r\n", "\n").replace('\r', '\n'));

            Element root = doc->root();
            Document other = Document::withRoot(QStringLiteral("other"));
            for (int i = root.childCount() - 1; i >= 0; i -= 2)
                other.root().append(root.take(i));
            if (root.childCount() > 0)
                other.root().append(root.child(0).copy());
            doc.reset();
            const QByteArray moved = toFileForm(other);
            QVERIFY2(Document::parseMemory(moved, QStringLiteral("moved")), moved.constData());
        }
    }

    void carriageReturns()
    {
        // The file form escapes a carriage return only in attribute values; in a text it is written as it is,
        // and reading turns it (alone or before a line feed) into a line feed. Stable from the first reading on.
        const QByteArray input = "<a k=\"x&#13;y\">1&#13;&#10;2&#13;3</a>";
        const std::optional<Document> doc = Document::parseMemory(input, QStringLiteral("cr"));
        QVERIFY(doc);
        QCOMPARE(doc->root().text(), QStringLiteral("1\r\n2\r3"));
        const QByteArray first = elementToFileForm(doc->root());
        QCOMPARE(first, QByteArray("<a k=\"x&#13;y\">1\r\n2\r3</a>"));
        const std::optional<Document> again = Document::parseMemory(first, QStringLiteral("again"));
        QVERIFY(again);
        QCOMPARE(again->root().text(), QStringLiteral("1\n2\n3"));
        QCOMPARE(again->root().attribute(QStringLiteral("k")), QStringLiteral("x\ry"));
        const QByteArray second = elementToFileForm(again->root());
        const std::optional<Document> third = Document::parseMemory(second, QStringLiteral("third"));
        QVERIFY(third);
        QCOMPARE(elementToFileForm(third->root()), second);
    }

    void ampersandInNamespaceUri()
    {
        const QByteArray input = "<a xmlns=\"u&amp;v\" xmlns:p=\"x&#38;y&lt;\"><p:b/></a>";
        const std::optional<Document> doc = Document::parseMemory(input, QStringLiteral("m"));
        QVERIFY(doc);
        const QByteArray expected = "<a xmlns=\"u&amp;v\" xmlns:p=\"x&amp;y&lt;\"><p:b /></a>";
        QCOMPARE(elementToFileForm(doc->root()), expected);
        QCOMPARE(doc->root().namespaceUri(), QStringLiteral("u&v"));
        QCOMPARE(doc->root().child(0).namespaceUri(), QStringLiteral("x&y<"));
        const std::optional<Document> again = Document::parseMemory(toFileForm(*doc), QStringLiteral("again"));
        QVERIFY(again);
        QCOMPARE(elementToFileForm(again->root()), expected);
    }

    void defaultNamespaceIsNotDeclaredOnAnElementOutsideIt()
    {
        // The moved element has no namespace, but a descendant uses the default namespace of the source.
        std::optional<Document> doc = Document::parseMemory(
            "<doc xmlns=\"urn:d\"><a xmlns=\"\"><b xmlns=\"urn:d\"/></a></doc>", QStringLiteral("m"));
        QVERIFY(doc);
        OwnedElement a = doc->root().take(0);
        doc.reset();
        QCOMPARE(elementToFileForm(a.get()), QByteArray("<a xmlns=\"\"><b xmlns=\"urn:d\" /></a>"));
    }
};

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "test_fuzz_regressions.moc"
