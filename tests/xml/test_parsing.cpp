// Parsing: errors as values with position, no outside resource ever read, entity and comment handling,
// size and depth limits.
#include "xml/document.h"
#include "xml/serializer.h"
#include "xml/xslt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace vorlex::xml;

namespace {

QByteArray fileUrl(const QString &path)
{
    // The encoded file URL is put into SYSTEM literals and a stylesheet document() call, so the
    // paths refer to the temporary files.
    return QUrl::fromLocalFile(path).toEncoded();
}

} // namespace

class TestParsing : public QObject
{
    Q_OBJECT

private slots:
    void malformedInputReportsPosition_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("messagePart");

        QTest::newRow("unclosed root") << QByteArray("<a>\n<b></b>\n") << 3 << 1 << QStringLiteral("Premature end");
        QTest::newRow("mismatched end tag") << QByteArray("<a>\n  <b>\n</a>") << 3 << 5 << QStringLiteral("mismatch");
        // The unquoted value 1 is reported at column 6, where it begins.
        QTest::newRow("bad attribute") << QByteArray("<a x=1/>") << 1 << 6 << QStringLiteral("AttValue");
        QTest::newRow("undeclared entity without DTD")
            << QByteArray("<a>\n&nbsp;</a>") << 2 << 7 << QStringLiteral("nbsp");
        // The bad bytes follow "<a>", so column 4 is the first of them.
        QTest::newRow("invalid UTF-8") << QByteArray("<a>\xff\xfe</a>") << 1 << 4 << QStringLiteral("UTF-8");
        QTest::newRow("text after root") << QByteArray("<a/>\nx") << 2 << 1 << QStringLiteral("Extra content");
        // Empty input still reports a position, 1:1.
        QTest::newRow("empty") << QByteArray() << 1 << 1 << QStringLiteral("empty");
    }
    void malformedInputReportsPosition()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(QString, messagePart);
        ParseError error;
        // The error is filled through the pointer on failure, and its file field takes the given
        // label rather than a real path.
        const std::optional<Document> doc = Document::parseMemory(input, QStringLiteral("mem.xml"), &error);
        QVERIFY(!doc);
        QCOMPARE(error.file, QStringLiteral("mem.xml"));
        QCOMPARE(error.line, line);
        QCOMPARE(error.column, column);
        QVERIFY2(error.message.contains(messagePart, Qt::CaseInsensitive), qPrintable(error.message));
        // toString prefixes the message with file, line and column, separated by colons.
        QVERIFY(error.toString().startsWith(QStringLiteral("mem.xml:%1:%2: ").arg(line).arg(column)));
    }

    void parseFileNamesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("broken.xml"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<a>\n<b>\n</a>");
        f.close();
        ParseError error;
        // parseFile names the path itself in the error; a missing file also fails with that path
        // and a message containing "cannot open".
        QVERIFY(!Document::parseFile(path, &error));
        QCOMPARE(error.file, path);
        QCOMPARE(error.line, 3);

        // The same error object is reused, so this call must overwrite every field the first
        // failure set.
        QVERIFY(!Document::parseFile(dir.filePath(QStringLiteral("missing.xml")), &error));
        QCOMPARE(error.file, dir.filePath(QStringLiteral("missing.xml")));
        QVERIFY(error.message.contains(QStringLiteral("cannot open")));
    }

    void externalResourcesAreNeverRead_data()
    {
        // The rows cover an external general entity, an external parameter entity, an external DTD
        // that would add a default attribute, and a DTD on a loopback address.
        QTest::addColumn<QString>("template_"); // %1 = URL of the secret file, %2 = URL of the DTD
        QTest::newRow("external general entity in content")
            << QStringLiteral("<!DOCTYPE a [<!ENTITY e SYSTEM \"%1\">]><a>x&e;y</a>");
        QTest::newRow("external parameter entity")
            << QStringLiteral("<!DOCTYPE a [<!ENTITY % p SYSTEM \"%1\"> %p;]><a>xy</a>");
        QTest::newRow("external DTD with default attribute") << QStringLiteral("<!DOCTYPE a SYSTEM \"%2\"><a>xy</a>");
        QTest::newRow("DTD on the network")
            << QStringLiteral("<!DOCTYPE a PUBLIC \"-//X//DTD X//EN\" \"http://127.0.0.1:9/x.dtd\"><a>xy</a>");
    }
    void externalResourcesAreNeverRead()
    {
        QFETCH(QString, template_);
        QTemporaryDir dir;
        // Both files hold content that would show if read: the entity would add SECRET-CONTENT to
        // the text, the DTD would give a the attribute leaked.
        const QString secret = dir.filePath(QStringLiteral("secret.txt"));
        const QString dtd = dir.filePath(QStringLiteral("a.dtd"));
        QFile s(secret);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("SECRET-CONTENT");
        s.close();
        QFile d(dtd);
        QVERIFY(d.open(QIODevice::WriteOnly));
        d.write("<!ATTLIST a leaked CDATA \"SECRET-CONTENT\">");
        d.close();
        QString text = template_;
        text.replace(QStringLiteral("%1"), QString::fromLatin1(fileUrl(secret)));
        text.replace(QStringLiteral("%2"), QString::fromLatin1(fileUrl(dtd)));
        // The check runs with comments and processing instructions both kept and dropped, since
        // the two settings change how parsing is set up.
        for (bool drop : {false, true}) {
            ParseOptions options;
            options.dropCommentsAndPIs = drop;
            ParseError error;
            const std::optional<Document> doc =
                Document::parseMemory(text.toUtf8(), QStringLiteral("m"), &error, options);
            QVERIFY2(doc, qPrintable(error.toString()));
            // allText "xy" shows the external entity added nothing, and the document still parses.
            QCOMPARE(doc->root().allText(), QStringLiteral("xy"));
            QVERIFY(!doc->root().hasAttribute(QStringLiteral("leaked")));
            QVERIFY(!toFileForm(*doc).contains("SECRET"));
        }
    }

    void externalEntityInAttributeIsAnError()
    {
        ParseError error;
        QVERIFY(!Document::parseMemory("<!DOCTYPE a [<!ENTITY e SYSTEM \"/etc/hostname\">]><a x=\"&e;\"/>",
                                       QStringLiteral("m"), &error));
        QVERIFY(error.line == 1 && !error.message.isEmpty());
    }

    void entitiesCommentsAndCdata_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("drop");
        // text is root().text(), the direct text of the root; fileForm is the serialised root
        // without any XML declaration.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("fileForm");

        // The comment's content is no part of text(), yet the comment stays in the file form.
        QTest::newRow("comment kept") << QByteArray("<a>a<!--x-->b</a>") << false << QStringLiteral("ab")
                                      << QByteArray("<a>a<!--x-->b</a>");
        // With dropping on, the comment and the processing instruction vanish and the three text
        // pieces join into "abc".
        QTest::newRow("comment dropped") << QByteArray("<a>a<!--x-->b<?pi z?>c</a>") << true << QStringLiteral("abc")
                                         << QByteArray("<a>abc</a>");
        // CDATA merges with the neighbouring text and is written back escaped, with no CDATA
        // section.
        QTest::newRow("cdata merges") << QByteArray("<a>x<![CDATA[<y>&]]>z</a>") << true << QStringLiteral("x<y>&z")
                                      << QByteArray("<a>x&lt;y&gt;&amp;z</a>");
        // A declared internal entity contributes nothing: "1&x;2" gives "12".
        QTest::newRow("internal entity contributes no text")
            << QByteArray("<!DOCTYPE a [<!ENTITY x \"hello\">]><a>1&x;2</a>") << false << QStringLiteral("12")
            << QByteArray("<a>12</a>");
        // Under an external DTD that is never read, the undeclared &nbsp; is accepted and dropped,
        // whereas without a DTD it is an error.
        QTest::newRow("undeclared entity under an external DTD")
            << QByteArray("<!DOCTYPE a SYSTEM \"a.dtd\"><a>1&nbsp;2</a>") << true << QStringLiteral("12")
            << QByteArray("<a>12</a>");
        // Character references are decoded; the file form writes é and € as raw UTF-8 and keeps <
        // escaped.
        QTest::newRow("character references")
            << QByteArray("<a>&#233;&#x20AC;&lt;</a>") << false << QStringLiteral(u"é€<")
            << QByteArray("<a>\xc3\xa9\xe2\x82\xac&lt;</a>");
        // text() is " " because the "\n\t" after b is b's tail, not the root's text.
        QTest::newRow("whitespace-only text kept")
            << QByteArray("<a> <b/>\n\t</a>") << false << QStringLiteral(" ") << QByteArray("<a> <b />\n\t</a>");
        // Input declared ISO-8859-1 is decoded and always written out as UTF-8.
        QTest::newRow("latin-1 input") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>")
                                       << false << QStringLiteral(u"é") << QByteArray("<a>\xc3\xa9</a>");
    }
    void entitiesCommentsAndCdata()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, drop);
        QFETCH(QString, text);
        QFETCH(QByteArray, fileForm);
        ParseOptions options;
        options.dropCommentsAndPIs = drop;
        ParseError error;
        const std::optional<Document> doc = Document::parseMemory(input, QStringLiteral("m"), &error, options);
        QVERIFY2(doc, qPrintable(error.toString()));
        QCOMPARE(doc->root().text(), text);
        QCOMPARE(elementToFileForm(doc->root()), fileForm);
    }

    void sizeLimit()
    {
        ParseOptions options;
        // The 17-byte input exceeds the 10-byte limit and fails with a message naming the limit;
        // the 9-byte "<a>01</a>" is accepted.
        options.maxBytes = 10;
        ParseError error;
        QVERIFY(!Document::parseMemory("<a>0123456789</a>", QStringLiteral("big.xml"), &error, options));
        QVERIFY(error.message.contains(QStringLiteral("limit")));
        QVERIFY(Document::parseMemory("<a>01</a>", QStringLiteral("ok.xml"), &error, options));
    }

    void depthLimit()
    {
        // Nesting beyond 256 levels is refused: no provision tree comes near it, and the limit keeps
        // recursive walks over hostile files within the stack.
        auto nested = [](int depth) -> QByteArray {
            // nested(2) gives "<a><a></a></a>"; 250 levels pass and 300 fail with a message naming
            // depth.
            return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth);
        };
        ParseError error;
        QVERIFY(Document::parseMemory(nested(250), QStringLiteral("m"), &error));
        QVERIFY(!Document::parseMemory(nested(300), QStringLiteral("m"), &error));
        QVERIFY2(error.message.contains(QStringLiteral("depth")), qPrintable(error.message));
    }

    void entityExpansionIsBounded()
    {
        // Nested entities are never expanded into content, and libxml2's amplification check refuses the
        // document or the attribute: the parse ends at once with little memory either way.
        QByteArray dtd = "<!DOCTYPE a [<!ENTITY e0 \"lol\">";
        // Each e<i> holds ten references to e<i-1>, so fully expanded e10 would be 10^10 copies of
        // "lol", about 30 GB.
        for (int i = 1; i <= 10; ++i)
            dtd += "<!ENTITY e" + QByteArray::number(i) + " \"" +
                   QByteArray("&e" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
        dtd += "]>";
        ParseError error;
        const std::optional<Document> inContent =
            Document::parseMemory(dtd + "<a>x&e10;y</a>", QStringLiteral("m"), &error);
        // Both outcomes are accepted in content: a parse with the expansion left out and a small
        // file form, or a refusal naming entities.
        if (inContent) {
            QCOMPARE(inContent->root().allText(), QStringLiteral("xy"));
            QVERIFY(toFileForm(*inContent).size() < 100);
        } else {
            QVERIFY(error.message.contains(QStringLiteral("entity"), Qt::CaseInsensitive));
        }
        // In an attribute value the same reference must always fail, with a non-empty message.
        QVERIFY(!Document::parseMemory(dtd + "<a v=\"&e10;\"/>", QStringLiteral("m"), &error));
        QVERIFY(!error.message.isEmpty());
    }

    void defaultSizeLimit()
    {
        // The default limit is the library constant; setting maxBytes to 0 still lets a small
        // document parse.
        QCOMPARE(ParseOptions().maxBytes, kDefaultMaxInputBytes);
        ParseOptions options;
        options.maxBytes = 0; // no limit of our own
        QVERIFY(Document::parseMemory("<a/>", QStringLiteral("m"), nullptr, options));
    }

    void stylesheetCannotReadFiles()
    {
        QTemporaryDir dir;
        const QString secret = dir.filePath(QStringLiteral("secret.xml"));
        QFile s(secret);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("<s>SECRET-CONTENT</s>");
        s.close();
        const QString sheetPath = dir.filePath(QStringLiteral("sheet.xsl"));
        QFile sheet(sheetPath);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        // The stylesheet both counts the p elements and calls document() on the secret file's URL.
        sheet.write(QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                   "<xsl:template match=\"/\"><out><xsl:value-of select=\"count(//p)\"/>"
                                   "<xsl:value-of select=\"document('%1')\"/></out></xsl:template>"
                                   "</xsl:stylesheet>")
                        .arg(QString::fromLatin1(fileUrl(secret)))
                        .toUtf8());
        sheet.close();
        const std::optional<Document> input = Document::parseMemory("<r><p/><p/></r>", QStringLiteral("in"));
        QVERIFY(input);
        ParseError error;
        // The sheet is read from its path and applied to the parsed input, giving the output bytes
        // or nullopt with the error filled.
        const std::optional<QByteArray> out = applyStylesheet(sheetPath, *input, &error);
        // Either refused as a whole or applied without the file: the secret never appears.
        if (out)
            QVERIFY(!out->contains("SECRET"));
        else
            QVERIFY(!error.message.isEmpty());
    }

    void stylesheetApplies()
    {
        QTemporaryDir dir;
        const QString sheetPath = dir.filePath(QStringLiteral("sheet.xsl"));
        QFile sheet(sheetPath);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        sheet.write("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                    "<xsl:output method=\"xml\" encoding=\"UTF-8\"/>"
                    "<xsl:template match=\"/\"><html><xsl:for-each select=\"//p\"><i><xsl:value-of select=\".\"/></i>"
                    "</xsl:for-each></html></xsl:template></xsl:stylesheet>");
        sheet.close();
        const std::optional<Document> input =
            Document::parseMemory("<r><p>1</p><p>\xc3\xa9</p></r>", QStringLiteral("in"));
        QVERIFY(input);
        ParseError error;
        const std::optional<QByteArray> out = applyStylesheet(sheetPath, *input, &error);
        QVERIFY2(out, qPrintable(error.toString()));
        // The output carries a double-quoted declaration and a final newline, unlike the
        // single-quoted declaration of toFileForm, and é passes through as UTF-8.
        QCOMPARE(*out,
                 QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html><i>1</i><i>\xc3\xa9</i></html>\n"));

        // A missing stylesheet fails like a missing input file, with "cannot open" in the message.
        QVERIFY(!applyStylesheet(dir.filePath(QStringLiteral("none.xsl")), *input, &error));
        QVERIFY(error.message.contains(QStringLiteral("cannot open")));
    }
};

QTEST_GUILESS_MAIN(TestParsing)
#include "test_parsing.moc"
