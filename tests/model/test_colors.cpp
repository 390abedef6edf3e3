// The colour table: the names the windows use give the X11 values (not Qt's SVG ones), looked up ignoring
// case; the default button colour is a value of its own; every style of the colour-tagged rendering names a
// colour of the table with the table's value.
#include "model/colors.h"
#include "model/plain_text.h"

#include <QTest>

using namespace vorlex::model;
using namespace Qt::StringLiterals;

namespace vorlex::model {
// Failures print the colour's name and value.
char *toString(const Color &color)
{
    const QByteArray text = color.isDefaultButton()
                                ? QByteArray("default button colour")
                                : QByteArray(colorName(color).data(), qsizetype(colorName(color).size())) + " #" +
                                      QByteArray::number(color.rgb, 16).rightJustified(6, '0');
    return qstrdup(text.constData());
}
} // namespace vorlex::model

class TestColors : public QObject
{
    Q_OBJECT

private slots:
    void namesGiveX11Values_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("rgb");
        // Values of the X11 colour table; the first rows are the ones Qt's SVG names lack or give otherwise.
        QTest::newRow("salmon1") << u"salmon1"_s << 0xFF8C69u;
        QTest::newRow("DarkOliveGreen1") << u"DarkOliveGreen1"_s << 0xCAFF70u;
        QTest::newRow("green is not SVG's #008000") << u"green"_s << 0x00FF00u;
        QTest::newRow("grey is not SVG's #808080") << u"grey"_s << 0xBEBEBEu;
        QTest::newRow("peachpuff") << u"peachpuff"_s << 0xFFDAB9u;
        QTest::newRow("darkgreen") << u"darkgreen"_s << 0x006400u;
        QTest::newRow("darkred") << u"darkred"_s << 0x8B0000u;
        QTest::newRow("orangered") << u"orangered"_s << 0xFF4500u;
        QTest::newRow("blue") << u"blue"_s << 0x0000FFu;
        QTest::newRow("black") << u"black"_s << 0x000000u;
        QTest::newRow("White, capitalised") << u"White"_s << 0xFFFFFFu;
        QTest::newRow("darkolivegreen in another case") << u"DarkOliveGreen"_s << 0x556B2Fu;
        QTest::newRow("SALMON1") << u"SALMON1"_s << 0xFF8C69u;
        QTest::newRow("indigo") << u"indigo"_s << 0x4B0082u;
    }

    void namesGiveX11Values()
    {
        QFETCH(QString, name);
        QFETCH(uint, rgb);
        const std::optional<Color> color = colorByName(name);
        QVERIFY2(color, qPrintable(name));
        QVERIFY(!color->isDefaultButton());
        QCOMPARE(color->rgb, rgb);
        QCOMPARE(color->red(), int(rgb >> 16));
        QCOMPARE(color->blue(), int(rgb & 0xFF));
    }

    void systemButtonFaceIsTheStylesButtonColour()
    {
        const std::optional<Color> face = colorByName(u"SystemButtonFace");
        QVERIFY(face);
        QVERIFY(face->isDefaultButton());
        QVERIFY(*face == colors::systemButtonFace);
        // Not any RGB value, not even black (0).
        QVERIFY(!(*face == colors::black));
        QCOMPARE(colorName(*face), std::string_view("SystemButtonFace"));
    }

    void namesOutsideTheTableAreAbsent()
    {
        QVERIFY(!colorByName(u"salmon"));
        QVERIFY(!colorByName(u""));
        QVERIFY(!colorByName(u"salmon1 "));
        QVERIFY(!colorByName(u"#FF8C69"));
        QVERIFY(colorName(Color::fromRgb(0x123456)).empty());
    }

    void tableNamesAndValuesAreUnique()
    {
        // colorName reads a colour back to its name: that needs one row per value and one per name.
        for (size_t i = 0; i < colorTable.size(); ++i) {
            for (size_t j = i + 1; j < colorTable.size(); ++j) {
                const QByteArray a(colorTable[i].name.data(), qsizetype(colorTable[i].name.size()));
                const QByteArray b(colorTable[j].name.data(), qsizetype(colorTable[j].name.size()));
                QVERIFY2(a.compare(b, Qt::CaseInsensitive) != 0, a.constData());
                QVERIFY2(!(colorTable[i].color == colorTable[j].color), QByteArray(a + " = " + b).constData());
            }
            QCOMPARE(*colorByName(QString::fromLatin1(colorTable[i].name.data(), qsizetype(colorTable[i].name.size()))),
                     colorTable[i].color);
        }
    }

    void colourTagStylesUseTheTable()
    {
        for (const ColorTagStyle &style : colorTagStyles) {
            const std::optional<Color> color = colorByName(style.colorName);
            QVERIFY2(color, style.colorName);
            QCOMPARE(color->rgb, quint32(style.rgb));
        }
    }
};

QTEST_GUILESS_MAIN(TestColors)
#include "test_colors.moc"
