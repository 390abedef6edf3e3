// Target pairs: step arithmetic and the operator target of a main-subject group.
#include "capture/target_pair.h"

#include "model/builders.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

// Checks two pieces of target arithmetic. The first is how a field path splits into steps and what
// its last step is named. The second is which target of a field group is its operator: the last
// one, addressed by an internalLink step. The provision test ties both to the main window's ten
// standard targets. It cuts each path to its working level and resolves the prefix in an empty
// provision built by the model builders.
class TestTargetPair : public QObject
{
    Q_OBJECT

private slots:
    // A path's steps keep the "." root and any position predicate, so "system[2]" stays whole;
    // only the last step's name drops its position.
    void steps_data()
    {
        QTest::addColumn<QString>("xPath");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("last");
        QTest::newRow("main subject") << u"./systems/system[2]/subject/subject"_s
                                      << QStringList{u"."_s, u"systems"_s, u"system[2]"_s, u"subject"_s, u"subject"_s}
                                      << u"subject"_s;
        QTest::newRow("position on the last step")
            << u"./property[3]"_s << QStringList{u"."_s, u"property[3]"_s} << u"property"_s;
        // A lone root is a step of its own and is also its own last name.
        QTest::newRow("root only") << u"."_s << QStringList{u"."_s} << u"."_s;
        // An empty path yields no steps and an empty name, not a list holding one empty string.
        QTest::newRow("empty") << QString() << QStringList() << QString();
    }
    void steps()
    {
        QFETCH(QString, xPath);
        QFETCH(QStringList, steps);
        QFETCH(QString, last);
        QCOMPARE(xPathSteps(xPath), steps);
        QCOMPARE(lastStepName(xPath), last);
    }

    // Every standard target of the main window addresses an element of an empty provision, and its first
    // working-level steps address the field element: the slot for subject and object fields.
    void mainWindowTargetsAddressAnEmptyProvision()
    {
        // An empty provision is enough, because each standard target must already exist before the
        // user types anything.
        const xml::Document provision = xml::Document::fromElement(model::createEmptyProvision());
        const QList<TargetPair> targets = mainWindowStandardTargets();
        // Fields 0 to 4 are the main-subject group at working level 4, and fields 5 to 9 sit one
        // level deeper at 5.
        QCOMPARE(targets.size(), 10);
        for (int field = 0; field < targets.size(); ++field) {
            const TargetPair &target = targets.at(field);
            const QString label = u"field %1: %2"_s.arg(field).arg(target.xPath);
            QVERIFY2(!xml::findByFieldPath(provision.root(), target.xPath).isNull(), qPrintable(label));
            QCOMPARE(target.workingLevel, field < 5 ? 4 : 5);
            // The drop-downs (3, 4, 9) edit the element they address; their level names the group's depth. A
            // level beyond the steps (the main verb's) takes them all.
            if (field == 3 || field == 4 || field == 9)
                continue;
            const QStringList steps = xPathSteps(target.xPath);
            // The first workingLevel steps name the field element; for example
            // "./systems/system/subject/subject" at level 4 keeps ".", "systems", "system" and
            // "subject", giving "./systems/system/subject".
            const QString fieldElementPath = steps.mid(0, target.workingLevel).join(u'/');
            const xml::Element fieldElement = xml::findByFieldPath(provision.root(), fieldElementPath);
            QVERIFY2(!fieldElement.isNull(), qPrintable(label));
            // Only the term fields 0, 2, 6 and 8 have a subject or object slot as their field
            // element; the predicate fields 1, 5 and 7 must not.
            const bool termField = field == 0 || field == 2 || field == 6 || field == 8;
            QCOMPARE(fieldElement.tag() == u"subject" || fieldElement.tag() == u"object", termField);
        }
        // The main-subject group's operator drop-down is field 3.
        QCOMPARE(vorlex::capture::systemsGroupOperatorTarget(targets.mid(0, 4)), targets.at(3));
    }

    void systemsGroupOperatorTarget_data()
    {
        QTest::addColumn<QList<TargetPair>>("targets");
        QTest::addColumn<TargetPair>("expected");

        // Unpositioned steps match the first element, as in a freshly built provision.
        const TargetPair subject{u"./systems/system/subject/subject"_s, 4};
        const TargetPair predicate{u"./systems/system/predicate"_s, 4};
        const TargetPair object{u"./systems/system/object/object"_s, 4};
        const TargetPair link{u"./systems/internalLink"_s, 4};
        // The operator target is the group's last pair when its last step is internalLink, so the
        // link is returned unchanged.
        QTest::newRow("main window") << QList<TargetPair>{subject, predicate, object, link} << link;
        // The working level is carried through as it stands, here 3 rather than 4.
        const TargetPair listLink{u"./internalLink"_s, 3};
        QTest::newRow("triple list") << QList<TargetPair>{{u"./triple/subject/subject"_s, 3},
                                                          {u"./triple/predicate"_s, 3},
                                                          {u"./triple/object/object"_s, 3},
                                                          listLink}
                                     << listLink;
        // With no internalLink at the end the result is an empty TargetPair, even when the group
        // looks complete.
        QTest::newRow("three pairs ending with an object")
            << QList<TargetPair>{{u"./subject/subject"_s, 2}, {u"./predicate"_s, 2}, {u"./object/object"_s, 2}}
            << TargetPair{};
        // A link that is not last does not count.
        QTest::newRow("link not last") << QList<TargetPair>{link, subject} << TargetPair{};
        // A position on the link step is allowed, because the match is on the last step's name
        // with the position removed.
        QTest::newRow("link with a position")
            << QList<TargetPair>{subject, {u"./internalLink[2]"_s, 3}} << TargetPair{u"./internalLink[2]"_s, 3};
        // The name must match exactly; a longer name such as internalLinks is rejected.
        QTest::newRow("a name that only starts alike")
            << QList<TargetPair>{subject, {u"./internalLinks"_s, 3}} << TargetPair{};
        QTest::newRow("none") << QList<TargetPair>{} << TargetPair{};
    }
    void systemsGroupOperatorTarget()
    {
        QFETCH(QList<TargetPair>, targets);
        QFETCH(TargetPair, expected);
        const TargetPair target = vorlex::capture::systemsGroupOperatorTarget(targets);
        QCOMPARE(target.xPath, expected.xPath);
        QCOMPARE(target.workingLevel, expected.workingLevel);
        // An empty result is judged by its path, so isEmpty must agree with an empty xPath.
        QCOMPARE(target.isEmpty(), expected.xPath.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTargetPair)
#include "test_target_pair.moc"
