// Documents built in bulk: a copy made directly in the target document gives what a detached copy appended
// gives, and a document with a name dictionary hands out subtrees that outlive it and move into other
// documents (the run under valgrind or a sanitizer shows a string freed that the dictionary owns).
#include "parse_fixture.h"
#include "xml/document.h"
#include "xml/serializer.h"

#include <QTest>

using namespace vorlex::xml;

namespace {

using vorlex::xml::test::parse;

Document target(bool dictionary)
{
    // The target holds text before a child, a child with an attribute and tail text, so the
    // appended copy lands after existing mixed content; the dictionary is switched on only after
    // parsing, so the nodes already there were made without it.
    Document doc = parse("<out>lead<kept a=\"1\" />tail</out>");
    if (dictionary)
        doc.useNameDictionary();
    return doc;
}

} // namespace

class TestNameDictionary : public QObject
{
    Q_OBJECT

private slots:
    // Each source becomes two rows, with and without a dictionary in the target, covering long
    // escaped values, comments, line-break character references, default and prefixed namespaces,
    // xml:lang and a processing instruction.
    void appendCopyMatchesDetachedCopy_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("dictionary");
        const QList<std::pair<const char *, QByteArray>> sources = {
            {"plain", "<s><e a=\"0\" b=\"\" c=\"a longer value that is not interned &amp; &quot;q&quot;\">t<i/>x<!-- c "
                      "-->y</e>tail of e</s>"},
            {"values with line breaks", "<s><e a=\"1&#10;2&#9;3\" b=\"&lt;&gt;\"/>\u00e9</s>"},
            {"default namespace", "<s xmlns=\"urn:d\"><e a=\"1\"><i/></e></s>"},
            {"prefixed", "<s xmlns:p=\"urn:p\"><e p:a=\"1\"><p:i/></e></s>"},
            {"xml:lang", "<s><e xml:lang=\"de\">t</e></s>"},
            {"processing instruction", "<s><e><?pi data?></e></s>"},
        };
        for (const auto &[name, xml] : sources) {
            QTest::addRow("%s, no dictionary", name) << xml << false;
            QTest::addRow("%s, dictionary", name) << xml << true;
        }
    }
    void appendCopyMatchesDetachedCopy()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, dictionary);
        const Document from = parse(source);
        const Element e = from.root().firstChild();

        // The reference is always built without a dictionary by appending a detached copy, so the
        // compared file forms must match byte for byte whatever the dictionary setting.
        Document expected = target(false);
        expected.root().append(e.copy());
        Document actual = target(dictionary);
        const Element copied = actual.root().appendCopy(e);
        QCOMPARE(toFileForm(actual), toFileForm(expected));
        QCOMPARE(copied.tag(), e.tag());
        // appendCopy returns the element already placed under the target root, not a detached one.
        QCOMPARE(copied.parent(), actual.root());
        // The source is untouched.
        QCOMPARE(toFileForm(from), toFileForm(parse(source)));

        // Into a detached element as well.
        OwnedElement detached = OwnedElement::create(QStringLiteral("d"));
        // The same check with a parent made by OwnedElement::create, which belongs to no document.
        detached.get().appendCopy(e);
        OwnedElement viaCopy = OwnedElement::create(QStringLiteral("d"));
        viaCopy.get().append(e.copy());
        QCOMPARE(elementToFileForm(detached.get()), elementToFileForm(viaCopy.get()));
    }

    void subtreesLeaveADictionaryDocumentIntact()
    {
        // Both owners are declared outside the inner block so they outlive the document they are
        // cut from.
        OwnedElement taken;
        OwnedElement replaced;
        Document other = Document::withRoot(QStringLiteral("other"));
        other.useNameDictionary();
        QByteArray expectedTaken;
        {
            Document doc = Document::withRoot(QStringLiteral("root"));
            doc.useNameDictionary();
            Element root = doc.root();
            const Document source = parse("<s><e a=\"0\" b=\"\" c=\"long value beyond the interned length\">"
                                          "text<i x=\"1\"/>tail</e></s>");
            // The root now holds e, e, e and then built; renaming child 0, removing child 1 and
            // replacing the new child 1 leaves renamed, new and built, so replaced holds the
            // third, untouched copy.
            for (int i = 0; i < 3; ++i)
                root.appendCopy(source.root().firstChild());
            Element built = root.appendNew(QStringLiteral("built"));
            built.setAttribute(QStringLiteral("k"), QStringLiteral("0"));
            built.setAttribute(QStringLiteral("k"), QStringLiteral("1")); // replaced where it lies
            built.setTail(QStringLiteral("after"));
            root.child(0).setAttribute(QStringLiteral("a"), QStringLiteral("changed"));
            root.child(0).setTag(QStringLiteral("renamed"));
            root.remove(root.child(1));
            replaced = root.replace(root.child(1), OwnedElement::create(QStringLiteral("new")));
            // Captured while built is still in the document, so the later comparison shows its
            // strings survived the dictionary being freed.
            expectedTaken = elementToFileForm(built);
            taken = root.take(built);
            QCOMPARE(toFileForm(doc), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n"
                                                 "<root><renamed a=\"changed\" b=\"\" c=\"long value beyond the "
                                                 "interned length\">text<i x=\"1\" />tail</renamed><new /></root>"));
            // A clone of a dictionary document must serialise exactly like the document itself.
            const Document clone = doc.clone();
            QCOMPARE(toFileForm(clone), toFileForm(doc));
        } // the document and its dictionary are freed here; the taken subtrees own their strings
        QCOMPARE(elementToFileForm(taken.get()), expectedTaken);
        QCOMPARE(taken.get().tail(), QStringLiteral("after"));
        QCOMPARE(replaced.get().attribute(QStringLiteral("c")),
                 QStringLiteral("long value beyond the interned length"));
        // Moved into a second dictionary document, which holds its own names.
        other.root().append(std::move(taken));
        other.root().append(std::move(replaced));
        QCOMPARE(toFileForm(other), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<other><built k=\"1\" />after"
                                               "<e a=\"0\" b=\"\" c=\"long value beyond the interned length\">"
                                               "text<i x=\"1\" />tail</e></other>"));
        // Out again, into a document without dictionary, and freed with it.
        Document plain = Document::withRoot(QStringLiteral("plain"));
        // After the first take the former second child sits at index 0, so both calls take index
        // 0.
        plain.root().append(other.root().take(0));
        plain.root().append(other.root().take(0));
        // Assigning an empty document frees other and its dictionary; the children in plain must
        // still read correctly afterwards.
        other = Document();
        QCOMPARE(plain.root().childCount(), 2);
        // Child 1 is the moved e, whose first child i carries x="1".
        QCOMPARE(plain.root().child(1).firstChild().attribute(QStringLiteral("x")), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(TestNameDictionary)
#include "test_name_dictionary.moc"
