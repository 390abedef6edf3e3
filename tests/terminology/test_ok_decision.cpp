// The OK decision of the terminology window, row by row: the button, the decided status and the exact message,
// and the status bar's cut of long texts.
#include "terminology/ok_decision.h"

#include <QTest>

using namespace vorlex::terminology;

// Registers DecisionInput as a metatype so a QTest data column can hold it.
Q_DECLARE_METATYPE(vorlex::terminology::DecisionInput)

namespace {

// Turns an optional status into the names used in the table, "absent" when empty. The "?" after
// the switch covers a value outside the listed enumerators.
QString statusName(const std::optional<TermStatus> &status)
{
    if (!status)
        return QStringLiteral("absent");
    switch (*status) {
    case TermStatus::KeepData:
        return QStringLiteral("KEEPDATA");
    case TermStatus::NewTerm:
        return QStringLiteral("NEWTERM");
    case TermStatus::NewRelation:
        return QStringLiteral("NEWRELATION");
    case TermStatus::NewTermAndRelation:
        return QStringLiteral("NEWTERMANDRELATION");
    case TermStatus::UseTerm:
        return QStringLiteral("USETERM");
    case TermStatus::Reference:
        return QStringLiteral("REFERENCE");
    case TermStatus::ValueRange:
        return QStringLiteral("VALUERANGE");
    }
    return QStringLiteral("?");
}

// The message column's value for a decision that gives no message; decisionTable maps an empty
// optional to it with value_or.
const QString unchangedText = QStringLiteral("<unchanged>");

// The element text defaults to "the relief valve"; the reference and value/range rows pass their
// own.
DecisionInput base(const QString &type, const QString &t = QStringLiteral("the relief valve"))
{
    DecisionInput in;
    in.elementText = t;
    in.elementType = type;
    return in;
}

// Term mode with N, S and W as typed.
DecisionInput term(const QString &n, const QString &s, const QString &w)
{
    DecisionInput in = base(elementTypeTerm());
    in.neutralTerm = n;
    in.searchText = s;
    in.newWordClass = w;
    return in;
}

// A found term selected in the database search.
DecisionInput selected(DecisionInput in, const QString &foundId = QStringLiteral("t-found"))
{
    in.hasSelection = true;
    in.selectedFoundTermId = foundId;
    return in;
}

DecisionInput withRelation(DecisionInput in, const QString &r, bool enabled = true)
{
    in.relation = r;
    in.relationEnabled = enabled;
    return in;
}

DecisionInput loadedTerm(DecisionInput in, const QString &name, const QString &wordClass)
{
    in.hasLoadedTerm = true;
    in.loadedPreferredName = name;
    in.loadedWordClass = wordClass;
    in.storedItemId = QStringLiteral("t-loaded");
    return in;
}

// A triple element whose text is "valve shall open", so rows 6 to 8 can compare N against it.
DecisionInput triple(const QString &n, const QString &s, bool selection)
{
    DecisionInput in = base(elementTypeTriple(), QStringLiteral("valve shall open"));
    in.neutralTerm = n;
    in.searchText = s;
    in.hasSelection = selection;
    return in;
}

} // namespace

class TestOkDecision : public QObject
{
    Q_OBJECT

private slots:
    // row is the numbered rule decideOk is expected to apply. For ok, -1 means okEnabled has no
    // value and the button is left as it is. For status, "<same>" means setsStatus is false and
    // "absent" means the status is cleared.
    void decisionTable_data()
    {
        QTest::addColumn<DecisionInput>("input");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("ok"); // -1 unchanged, 0 disabled, 1 enabled
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");

        const QString keep = QStringLiteral("KEEPDATA");
        const QString absent = QStringLiteral("absent");
        const QString same = QStringLiteral("<same>");

        DecisionInput in = term(QStringLiteral("valve"), QStringLiteral("valve"), QString());
        in.elementText.clear();
        in.loadedDataUnchanged = true;
        // Empty element text decides first, even though the loaded data is unchanged; the rule
        // leaves the status alone and its message has no trailing period.
        QTest::newRow("1 empty text, before everything") << in << 1 << 0 << same << "No content available";

        in = term(QStringLiteral("valve"), QStringLiteral("valve"), QStringLiteral("noun"));
        in.loadedDataUnchanged = true;
        in.refGlobal = true;
        // Unchanged loaded data wins over the ticked global reference.
        QTest::newRow("2 loaded data unchanged, before the reference rows")
            << in << 2 << 1 << keep << "Keep found data for \"valve\"";

        in = base(elementTypeReference(), QStringLiteral("Annex B"));
        in.refGlobal = true;
        QTest::newRow("3 global reference") << in << 3 << 1 << "REFERENCE"
                                            << "A global reference to \"Annex B\" will be added.";
        in.refGlobal = false;
        // The local reference applies only because refGlobal was cleared first; with both ticked,
        // row 3 would come first.
        in.refLocal = true;
        QTest::newRow("4 local reference") << in << 4 << 1 << "REFERENCE"
                                           << "A local reference to \"Annex B\" will be added.";

        QTest::newRow("5 triple without content")
            << triple(QString(), QString(), false) << 5 << 0 << absent << "No content available.";
        // The relation is upper-cased in the message: "refers to" becomes "REFERS TO", between N
        // and S.
        QTest::newRow("6 triple relation")
            << withRelation(triple(QStringLiteral("valve shall open"), QStringLiteral("pump shall run"), true),
                            QStringLiteral("refers to"))
            << 6 << 1 << "NEWRELATION"
            << "Write the relation \"valve shall open REFERS TO pump shall run\" to DB";
        QTest::newRow("7 triple, relation empty")
            << withRelation(triple(QStringLiteral("valve shall open"), QStringLiteral("pump shall run"), true),
                            QString())
            << 7 << 0 << absent << "Specify relation of \"valve shall open\" to \"pump shall run\".";
        QTest::newRow("7 triple, relation field disabled")
            << withRelation(triple(QStringLiteral("valve shall open"), QStringLiteral("pump shall run"), true),
                            QStringLiteral("refers to"), false)
            << 7 << 0 << absent << "Specify relation of \"valve shall open\" to \"pump shall run\".";
        // When N equals S, OK is disabled and the message is an empty string, which differs from
        // an unchanged message.
        QTest::newRow("8 triple, itself selected")
            << triple(QStringLiteral("valve shall open"), QStringLiteral("valve shall open"), true) << 8 << 0 << absent
            << "";
        QTest::newRow("9 triple, no selection")
            << triple(QStringLiteral("valve shall open"), QStringLiteral("pump"), false) << 9 << -1 << same
            << unchangedText;
        // An empty N with a selection falls through to row 9 too, changing nothing.
        QTest::newRow("9 triple, search text only")
            << triple(QString(), QStringLiteral("pump shall run"), true) << 9 << -1 << same << unchangedText;

        QTest::newRow("10 term without content")
            << term(QString(), QString(), QStringLiteral("noun")) << 10 << 0 << absent << "No content available.";
        QTest::newRow("11 new term") << term(QStringLiteral("relief valve"), QString(), QStringLiteral("noun")) << 11
                                     << 1 << "NEWTERM"
                                     << "\"relief valve\" will be added to DB";

        // N "valve " and W "noun " have trailing spaces. Row 12 matches them trimmed against the
        // loaded "valve" and "noun", but the message uses N untrimmed, hence the double space
        // before SUBCLASS OF.
        const DecisionInput related =
            withRelation(selected(term(QStringLiteral("valve "), QStringLiteral("part"), QStringLiteral("noun "))),
                         QStringLiteral("subClass of"));
        QTest::newRow("12 relation of the loaded term (trimmed N and W equal)")
            << loadedTerm(related, QStringLiteral("valve"), QStringLiteral("noun")) << 12 << 1 << "NEWRELATION"
            << "Write the relation \"valve  SUBCLASS OF part\" to DB";
        QTest::newRow("13 new term and relation, no loaded data")
            << withRelation(
                   selected(term(QStringLiteral("relief valve"), QStringLiteral("valve"), QStringLiteral("noun"))),
                   QStringLiteral("subClass of"))
            << 13 << 1 << "NEWTERMANDRELATION"
            << "Write \"relief valve\" and the relation \"relief valve SUBCLASS OF valve\" to DB";
        // The loaded word class "verb" differs from the trimmed "noun", so row 13 applies instead
        // and quotes the untrimmed name "valve ".
        QTest::newRow("13 new term and relation, loaded word class differs")
            << loadedTerm(related, QStringLiteral("valve"), QStringLiteral("verb")) << 13 << 1 << "NEWTERMANDRELATION"
            << "Write \"valve \" and the relation \"valve  SUBCLASS OF part\" to DB";
        QTest::newRow("14 relation field disabled")
            << withRelation(
                   selected(term(QStringLiteral("relief valve"), QStringLiteral("valve"), QStringLiteral("noun"))),
                   QStringLiteral("subClass of"), false)
            << 14 << 0 << absent << "Specify relation of \"relief valve\" to \"valve\".";
        QTest::newRow("14 relation empty")
            << withRelation(
                   selected(term(QStringLiteral("relief valve"), QStringLiteral("valve"), QStringLiteral("noun"))),
                   QString())
            << 14 << 0 << absent << "Specify relation of \"relief valve\" to \"valve\".";

        in = selected(term(QStringLiteral("valve"), QStringLiteral("valve"), QStringLiteral("noun")));
        in.newTermChecked = true;
        QTest::newRow("15 homonym") << in << 15 << 1 << "NEWTERM"
                                    << "\"valve\" will be added as a new term (homonym) to DB.";
        // A relation together with a homonym disables OK but keeps the homonym message.
        QTest::newRow("16 homonym with a relation")
            << withRelation(in, QStringLiteral("refers to")) << 16 << 0 << absent
            << "\"valve\" will be added as a new term (homonym) to DB.";
        // The same input without newTermChecked disables OK and gives no message.
        QTest::newRow("17 word class for the found name, no homonym")
            << selected(term(QStringLiteral("valve"), QStringLiteral("valve"), QStringLiteral("noun"))) << 17 << 0
            << absent << unchangedText;
        QTest::newRow("18 word class, nothing selected")
            << term(QStringLiteral("relief valve"), QStringLiteral("val"), QStringLiteral("noun")) << 18 << -1 << same
            << unchangedText;
        QTest::newRow("18 word class, neutral term empty")
            << term(QString(), QStringLiteral("valve"), QStringLiteral("noun")) << 18 << -1 << same << unchangedText;

        in = selected(term(QStringLiteral("valve"), QStringLiteral("valve"), QString()), QStringLiteral("t-loaded"));
        in.storedItemId = QStringLiteral("t-loaded");
        QTest::newRow("19 keep the existing term") << in << 19 << 1 << keep << "Keep the existing term \"valve\".";
        // When the selected found term is not the stored item (another ID, or none stored), that
        // found term is adopted.
        QTest::newRow("20 use the found term")
            << selected(term(QStringLiteral("valve"), QStringLiteral("valve"), QString())) << 20 << 1 << "USETERM"
            << "Use the found term \"valve\".";
        in.storedItemId = QStringLiteral("t-other");
        QTest::newRow("20 use the found term, another term stored") << in << 20 << 1 << "USETERM"
                                                                    << "Use the found term \"valve\".";
        // Adopting a found term while a relation is typed disables OK.
        QTest::newRow("21 use the found term with a relation")
            << withRelation(selected(term(QStringLiteral("valve"), QStringLiteral("valve"), QString())),
                            QStringLiteral("refers to"))
            << 21 << 0 << absent << "Use the found term \"valve\".";
        // Without a word class, a new name cannot be added, and a homonym falls to row 22 too.
        QTest::newRow("22 word class missing") << term(QStringLiteral("relief valve"), QString(), QString()) << 22 << 0
                                               << absent << "Specify word class of \"relief valve\".";
        in = selected(term(QStringLiteral("valve"), QStringLiteral("valve"), QString()));
        in.newTermChecked = true;
        QTest::newRow("22 homonym without word class") << in << 22 << 0 << absent << "Specify word class of \"valve\".";
        in = term(QStringLiteral("valve"), QStringLiteral("valve"), QString());
        in.hasSelection = true; // a relevant triple: no found term to keep or adopt
        // selected() was not used, so selectedFoundTermId stays empty and rows 19 to 21 cannot
        // apply.
        QTest::newRow("22 equal names without a selected found term")
            << in << 22 << 0 << absent << "Specify word class of \"valve\".";

        // Value/range enables OK and sets its status but leaves the message unchanged.
        QTest::newRow("23 value/range") << base(elementTypeValueRange(), QStringLiteral("10 mm")) << 23 << 1
                                        << "VALUERANGE" << unchangedText;
        // A reference with neither check ticked, or an empty element type, falls through to the
        // last row, which changes nothing.
        QTest::newRow("24 reference without a ticked check")
            << base(elementTypeReference(), QStringLiteral("Annex B")) << 24 << -1 << same << unchangedText;
        QTest::newRow("24 no element type")
            << base(QString(), QStringLiteral("10 mm")) << 24 << -1 << same << unchangedText;
    }

    void decisionTable()
    {
        QFETCH(DecisionInput, input);
        QFETCH(int, row);
        QFETCH(int, ok);
        QFETCH(QString, status);
        QFETCH(QString, message);

        const Decision d = decideOk(input);
        QCOMPARE(d.row, row);
        // An okEnabled with no value maps to -1, matching the ok column.
        QCOMPARE(d.okEnabled.has_value() ? int(*d.okEnabled) : -1, ok);
        QCOMPARE(d.setsStatus ? statusName(d.status) : QStringLiteral("<same>"), status);
        QCOMPARE(d.message.value_or(unchangedText), message);
    }

    void statusLineCutsAfter58Characters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // Up to 58 characters are kept. Longer text becomes its first 55 characters plus "...", 58
        // in all: 59 or 60 'y' give 55 'y' and "...".
        const QString s58 = QString(58, u'x');
        QTest::newRow("58 kept") << s58 << s58;
        QTest::newRow("59 cut") << QString(59, u'y') << QString(55, u'y') + u"...";
        QTest::newRow("60 cut") << QString(60, u'z') << QString(55, u'z') + u"...";
        QTest::newRow("empty") << QString() << QString();
        // The relation message is cut after its 55th character, the "B" of SUB.
        QTest::newRow("relation message")
            << QStringLiteral("Write \"relief valve\" and the relation \"relief valve SUBCLASS OF valve\" to DB")
            << QStringLiteral("Write \"relief valve\" and the relation \"relief valve SUB...");
    }

    void statusLineCutsAfter58Characters()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(statusLine(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestOkDecision)
#include "test_ok_decision.moc"
