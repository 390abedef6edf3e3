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
            QCOMPARE(toFileForm(*again), first);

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
