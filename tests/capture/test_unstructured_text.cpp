// The "show unstructured text" button and window after a load.
#include "capture/unstructured_text.h"

#include "xml/document.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

using Window = UnstructuredWindowStep::Window;
// Registering the enum as a metatype lets the table hold a Window column through addColumn and
// read it back with QFETCH.
Q_DECLARE_METATYPE(vorlex::capture::UnstructuredWindowStep::Window)

class TestUnstructuredText : public QObject
{
    Q_OBJECT

private slots:
    // The rows check that a leading space is kept, that blank text counts as none, and that a
    // missing element also gives none.
    void unstructuredText_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<QString>("text");

        QTest::newRow("sentence") << u"<metadata><unstructuredElement> The guard shall be closed.</unstructuredElement>"
                                     "</metadata>"_s
                                  << true << u" The guard shall be closed."_s;
        QTest::newRow("empty element") << u"<metadata><unstructuredElement/></metadata>"_s << false << QString();
        // A tab, a newline and a no-break space are all treated as blank, so the result is empty
        // rather than a string of white space.
        QTest::newRow("white space only") << u"<metadata><unstructuredElement> \t\n\u00a0</unstructuredElement>"
                                             "</metadata>"_s
                                          << false << QString();
        QTest::newRow("no element") << u"<metadata><originalElement>text</originalElement></metadata>"_s << false
                                    << QString();
        // Text that sits only inside a child element does not count, so only the element's own
        // text is taken.
        QTest::newRow("text only inside a child") << u"<metadata><unstructuredElement><b>x</b></unstructuredElement>"
                                                     "</metadata>"_s
                                                  << false << QString();
    }
    void unstructuredText()
    {
        QFETCH(QString, metadata);
        QFETCH(bool, hasText);
        QFETCH(QString, text);
        // The QVERIFY below stops the row on a parse failure, before root() is reached through an
        // empty optional.
        const std::optional<xml::Document> doc = xml::Document::parseMemory(metadata.toUtf8(), u"metadata"_s);
        QVERIFY(doc);
        const std::optional<QString> found = vorlex::capture::unstructuredText(doc->root());
        QCOMPARE(found.has_value(), hasText);
        // The value is read only when one is expected, so an empty optional is never dereferenced.
        if (hasText)
            QCOMPARE(*found, text);
    }

    // A null element, as when there is no metadata, gives no text instead of failing.
    void noMetadata() { QVERIFY(!vorlex::capture::unstructuredText(xml::Element())); }

    // In every row, enabled equals hasText. The window opens only with text, the button on and the
    // window closed. It updates when all three are true, closes when there is no text but it is
    // open, and is otherwise kept.
    void windowStep_data()
    {
        QTest::addColumn<bool>("hasText");
        QTest::addColumn<bool>("buttonOn");
        QTest::addColumn<bool>("windowOpen");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<Window>("window");

        QTest::newRow("text, button off") << true << false << false << true << Window::Keep;
        QTest::newRow("text, button on, window closed: reopens") << true << true << false << true << Window::Open;
        QTest::newRow("text, button on, window open: new text") << true << true << true << true << Window::UpdateText;
        QTest::newRow("no text, window open: closes, button disabled")
            << false << true << true << false << Window::Close;
        QTest::newRow("no text, window closed") << false << true << false << false << Window::Keep;
        QTest::newRow("no text, button off") << false << false << false << false << Window::Keep;
    }
    void windowStep()
    {
        QFETCH(bool, hasText);
        QFETCH(bool, buttonOn);
        QFETCH(bool, windowOpen);
        QFETCH(bool, enabled);
        QFETCH(Window, window);
        // The braced value is put in parentheses so that its comma does not split the macro's
        // arguments.
        QCOMPARE(unstructuredWindowStep(hasText, buttonOn, windowOpen), (UnstructuredWindowStep{enabled, window}));
    }
};

QTEST_GUILESS_MAIN(TestUnstructuredText)
#include "test_unstructured_text.moc"
