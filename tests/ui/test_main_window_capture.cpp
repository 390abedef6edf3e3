// The main window's ten fields over the capture model, with real widgets: every keystroke writes the session's
// provision and updates the XML view and the plain text; the operator drop-down writes the separators; a loaded
// provision shows its nested subject in blue and keeps an operator no list offers; "New" clears fields, colours
// and targets; the modal verb sets the modality.
#include "capture/capture_model.h"
#include "collection/session.h"
#include "model/builders.h"
#include "ui/field_widgets.h"
#include "ui/main_window.h"
#include "ui/metadata_panels.h"
#include "ui/provision_view.h"
#include "ui_test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

// A program folder with databases and a collection of one provision "cable 1 has screen"; edit changes that
// provision in the file before the window starts.
struct Started : test::StartedWindow
{
    explicit Started(const std::function<void(xml::Element provision)> &edit = {})
        : StartedWindow({test::provisionOf(u"cable 1"_s)}, edit)
    {}
    QString textAt(const QString &path) { return xml::findByFieldPath(tree(), path).text(); }
    ui::EntryField *entry(int field)
    {
        return qobject_cast<ui::EntryField *>(gui().fieldTable().at(std::size_t(field)).widget);
    }
};

// The texts of a group's links, joined with "|".
QString linkTexts(xml::Element tree, const QString &group)
{
    QStringList texts;
    for (const xml::Element &l : xml::findByFieldPath(tree, group).children(u"internalLink"_s))
        texts.append(l.text());
    return texts.join(u'|');
}

} // namespace

class TestMainWindowCapture : public QObject
{
    Q_OBJECT

private slots:
    // Every keystroke in a field writes the session's provision and shows in the XML view and the plain text.
    void everyKeystrokeUpdatesTheViews()
    {
        Started s;
        ui::GUI &gui = s.gui();
        ui::EntryField *object = s.entry(2);
        QVERIFY(object);
        object->setFocus();
        object->selectAll();
        const QString typed = u"outlet"_s;
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(object, typed.at(i).toLatin1());
            const QString soFar = typed.left(i + 1);
            QCOMPARE(s.textAt(u"./systems/system/object/object"_s), soFar);
            QVERIFY2(gui.xmlView()->toPlainText().contains(u"<object termID=\"\">"_s + soFar + u"</object>"_s),
                     qPrintable(soFar));
            QVERIFY2(gui.plainTextGroup()->textField()->toPlainText().contains(u"has "_s + soFar + u"."_s),
                     qPrintable(soFar));
        }
        QCOMPARE(gui.captureModel().fieldText(2), typed);
        QVERIFY(gui.session().currentProvisionHasBeenChanged());
    }

    // Choosing an operator in the relation drop-down writes the separators of the filled members.
    void operatorDropDownWritesTheSeparators()
    {
        Started s([](xml::Element provision) {
            // The file keeps two systems; a third joins them.
            xml::Element systems = xml::findByFieldPath(provision, u"./systems"_s);
            systems.append(xml::OwnedElement::create(u"internalLink"_s));
            systems.append(systems.firstChild(u"system"_s).copy());
            xml::findByFieldPath(provision, u"./systems/system[2]/subject/subject"_s).setText(u"cable 2"_s);
            xml::findByFieldPath(provision, u"./systems/system[3]/subject/subject"_s).setText(u"cable 3"_s);
        });
        ui::tk::DropDown *relation = s.gui().systemsGroup()->operatorDropDown();
        const QStringList operators = relation->items();
        QVERIFY(operators.size() >= 2);
        relation->setFocus();
        QTest::keyClick(relation, Qt::Key_Down);
        const QString chosen = relation->value();
        QVERIFY(operators.contains(chosen));
        QCOMPARE(s.gui().captureModel().fieldText(3), chosen);
        QCOMPARE(linkTexts(s.tree(), u"./systems"_s), u","_s + u'|' + chosen);
        QVERIFY(s.gui().plainTextGroup()->textField()->toPlainText().contains(u"cable 2 "_s + chosen + u" cable 3"_s));
    }

    // A loaded provision: the subject's nested triple shows its head in blue, the relation shows an operator no
    // list offers, and typing elsewhere keeps it in the tree.
    void loadedNestedSubjectAndForeignOperator()
    {
        Started s([](xml::Element provision) {
            test::nestTripleInSubject(provision, u"pump"_s, u"drives"_s, u"belt"_s);
            xml::findByFieldPath(provision, u"./systems/system[2]/subject/subject"_s).setText(u"motor"_s);
            xml::findByFieldPath(provision, u"./systems/internalLink[1]"_s).setText(u"oder"_s);
        });
        ui::GUI &gui = s.gui();
        QCOMPARE(s.entry(0)->text(), u"pump"_s);
        // The first row of the main subjects is selected: the field points into member 1 of the two.
        QCOMPARE(gui.captureModel().target(0)->xPath, u"./systems/system[1]/subject/subject/subject"_s);
        QCOMPARE(s.entry(0)->palette().color(QPalette::Text), ui::tk::color("blue"));
        QCOMPARE(s.entry(2)->palette().color(QPalette::Text), ui::tk::color("black"));
        QCOMPARE(gui.systemsGroup()->operatorDropDown()->value(), u"oder"_s);
        QVERIFY(!gui.systemsGroup()->operatorDropDown()->items().contains(u"oder"_s));

        s.entry(2)->setFocus();
        QTest::keyClick(s.entry(2), Qt::Key_End);
        QTest::keyClicks(s.entry(2), u"s"_s);
        QCOMPARE(s.textAt(u"./systems/system/object/object"_s), u"screens"_s);
        QCOMPARE(linkTexts(s.tree(), u"./systems"_s), u"oder"_s);
        QCOMPARE(gui.systemsGroup()->operatorDropDown()->value(), u"oder"_s);
        // The nested subject's text is edited where the field points.
        s.entry(0)->setFocus();
        QTest::keyClick(s.entry(0), Qt::Key_End);
        QTest::keyClicks(s.entry(0), u"s"_s);
        QCOMPARE(s.textAt(u"./systems/system/subject/subject/subject"_s), u"pumps"_s);
    }

    // Provision > "New": the fields are empty, black on white, back on their standard targets; the views show
    // the empty provision.
    void newProvisionClearsTheFields()
    {
        Started s([](xml::Element provision) { test::nestTripleInSubject(provision, u"pump"_s, u"drives"_s); });
        ui::GUI &gui = s.gui();
        QCOMPARE(s.entry(0)->palette().color(QPalette::Text), ui::tk::color("blue"));
        const capture::SharedTarget pair = gui.captureModel().target(0);
        // The provision was changed in the file behind the program's back, so "New" asks to save it: no.
        s.window->dialogs().yesNoAnswers.push_back(false);
        gui.newProvision();
        QCOMPARE(s.window->dialogs().unexpected, 0);
        for (int field : {0, 1, 2, 5, 6, 7, 8}) {
            QCOMPARE(s.entry(field)->text(), QString());
            QCOMPARE(s.entry(field)->palette().color(QPalette::Text), ui::tk::color("black"));
            QCOMPARE(s.entry(field)->palette().color(QPalette::Base), ui::tk::color("white"));
        }
        QCOMPARE(gui.modalVerbDropDown()->value(), QString());
        QCOMPARE(gui.captureModel().target(0).get(), pair.get());
        QCOMPARE(pair->xPath, u"./systems/system/subject/subject"_s);
        QVERIFY(s.tree().isBlank());
        QVERIFY(!gui.xmlView()->toPlainText().contains(u"pump"_s));
        QCOMPARE(gui.plainTextGroup()->textField()->toPlainText(), QString());
        // Typing goes into the new provision.
        s.entry(0)->setFocus();
        QTest::keyClicks(s.entry(0), u"valve"_s);
        QCOMPARE(s.textAt(u"./systems/system/subject/subject"_s), u"valve"_s);
    }

    // Typing the modal verb "shall" (English) switches the modality check buttons to "requirement" alone.
    void modalVerbSetsTheModality()
    {
        Started s;
        ui::GUI &gui = s.gui();
        ui::tk::DropDown *modal = gui.modalVerbDropDown();
        modal->setFocus();
        modal->lineEdit()->selectAll();
        QTest::keyClicks(modal, u"shall"_s);
        QCOMPARE(s.textAt(u"./actionPerformances/modalverb"_s), u"shall"_s);
        ui::CheckButtonLabelFrame *modality = gui.classification()->frame(capture::ClassificationFrame::Modality);
        QVERIFY(modality->button(0)->isChecked());
        for (int i = 1; i < modality->buttonCount(); ++i)
            QVERIFY(!modality->button(i)->isChecked());
        QCOMPARE(gui.session().metadataElement().firstChild(u"modality"_s).attribute(u"requirement"_s), u"1"_s);
    }
};

QTEST_MAIN(TestMainWindowCapture)
#include "test_main_window_capture.moc"
