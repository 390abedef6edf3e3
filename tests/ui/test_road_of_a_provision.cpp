// The road of one provision through the whole program, as an analyst walks it: a new collection file, a
// standards document loaded into the source panel, a sentence adopted as a provision, words moved into the
// fields with Control+key, a condition and a nested triple captured in their windows, a term linked through the
// terminology window, the provision classified and saved, stepped away from and back to, hidden and
// restored, then exported as plain text, HTML, ReqIF (checked against the schema set beside the checkout
// when present, every reference resolving) and RDF (parsed back), and shown in the ontology view through the
// recorded browser. Real widgets under the offscreen platform, key and mouse events, dialogs answered by a
// script, a temporary program folder with real term databases. The collection file's content is checked at
// the end.
#include "support/test_support.h"
#include "ui/metadata_panels.h"
#include "ui/provision_view.h"
#include "ui/source_panel.h"
#include "ui/sub_windows.h"
#include "ui/term_linking.h"
#include "ui/terminology_window.h"
#include "ui_test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

const QString adoptedSentence = u"When the pump runs, the operator shall monitor the pressure of the coolant."_s;

QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The text of the element at a field path of the provision element, "(none)" when there is none.
QString textAt(const xml::Element &provision, const QString &fieldPath)
{
    const xml::Element e = xml::findByFieldPath(provision, fieldPath);
    return e.isNull() ? u"(none)"_s : e.text();
}

// Every IDENTIFIER defined in a ReqIF file and every reference to one (the *-REF elements' texts).
struct ReqIfReferences
{
    QSet<QString> defined;
    QStringList referenced;
};

ReqIfReferences reqIfReferences(const xml::Element &e)
{
    ReqIfReferences found;
    const QString id = e.attribute(u"IDENTIFIER"_s);
    if (!id.isEmpty())
        found.defined.insert(id);
    if (e.tag().endsWith(u"-REF"_s))
        found.referenced.append(e.text().trimmed());
    for (const xml::Element &c : e.children()) {
        const ReqIfReferences below = reqIfReferences(c);
        found.defined.unite(below.defined);
        found.referenced.append(below.referenced);
    }
    return found;
}

// Copies the staged program's folder `name` (the converter, the viewer page) into the program folder.
bool copyStagedFolder(const QString &name, const QString &programFolder)
{
    const QDir from(QStringLiteral(VORLEX_DIST_DIR "/") + name);
    if (!from.exists())
        return false;
    for (QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString source = it.next();
        const QString target = programFolder + u'/' + name + u'/' + from.relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target) ||
            !QFile::setPermissions(target, QFile::permissions(source)))
            return false;
    }
    return true;
}

} // namespace

class TestRoadOfAProvision : public QObject
{
    Q_OBJECT

private slots:
    void oneProvisionFromSentenceToExports();

private:
    test::ProgramFolder m_folder;
};

void TestRoadOfAProvision::oneProvisionFromSentenceToExports()
{
    QVERIFY(m_folder.createDatabases());
    QVERIFY(m_folder.copyProgramFiles());
    QVERIFY(copyStagedFolder(u"owl2vowl"_s, m_folder.path()));
    QVERIFY(copyStagedFolder(u"webvowl"_s, m_folder.path()));
    QVERIFY(m_folder.writeConfig(QString()));
    test::Window window(m_folder);
    QVERIFY(window.start());
    ui::GUI &gui = window.gui();
    test::ScriptedDialogs &dialogs = window.dialogs();
    const QString collection = m_folder.filePath(u"cooling.xml"_s);

    // File > New (Control+Shift+N) creates the collection file.
    dialogs.fileAnswers = {collection};
    QTest::keyClick(&window.topLevel(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(QFileInfo::exists(collection), qPrintable(dialogs.kinds().join(u',')));

    // "Load file" in the source panel, then two steps forward to the second sentence of 4.1.
    ui::SourcePanel *panel = gui.sourcePanel();
    dialogs.fileAnswers = {test::fixturePath(u"nisosts/cooling_circuit.xml"_s)};
    QTest::mouseClick(panel->loadFileButton(), Qt::LeftButton);
    QCOMPARE(panel->sentenceCount(), 4);
    QTest::mouseClick(panel->navigation()->nextButton(), Qt::LeftButton);
    QTest::mouseClick(panel->navigation()->nextButton(), Qt::LeftButton);
    ui::SentenceTextArea *sentence = panel->sentenceText();
    QCOMPARE(sentence->toPlainText(), adoptedSentence);

    // "Add provision": a new provision of the file with this sentence's record.
    QTest::mouseClick(panel->addProvisionButton(), Qt::LeftButton);
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"1"_s);

    // Words of the sentence into the fields with Control+key, the way the analyst selects them.
    const auto transfer = [&](const QString &words, QList<Qt::Key> keys) {
        const qsizetype start = sentence->toPlainText().indexOf(words);
        QVERIFY2(start >= 0, qPrintable(words));
        sentence->setFocus();
        QTest::mouseClick(sentence->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QTextCursor cursor = sentence->textCursor();
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + words.size()), QTextCursor::KeepAnchor);
        sentence->setTextCursor(cursor);
        QTest::keyClick(sentence, keys.takeFirst(), Qt::ControlModifier);
        for (Qt::Key k : keys)
            QTest::keyClick(sentence, k);
    };
    transfer(u"operator"_s, {Qt::Key_S, Qt::Key_S});
    transfer(u"shall"_s, {Qt::Key_B});
    transfer(u"monitor"_s, {Qt::Key_M});
    transfer(u"pressure"_s, {Qt::Key_O, Qt::Key_O});
    transfer(u"pump"_s, {Qt::Key_D});
    QCOMPARE(gui.fieldVariable(0)->value(), u"operator"_s);
    QCOMPARE(gui.modalVerbDropDown()->value(), u"shall"_s);
    QCOMPARE(gui.fieldVariable(5)->value(), u"monitor"_s);
    QCOMPARE(gui.fieldVariable(8)->value(), u"pressure"_s);

    // "Add/edit condition(s)": the condition window holds "pump" from Control+D; its conditional word is chosen
    // and "runs" typed as the predicate, and Return closes the window keeping the edits.
    QString conditionWindowTitle;
    QTimer::singleShot(0, &gui, [&] {
        ui::SubCaptureWindow *w = gui.subWindows().innermost();
        QVERIFY(w);
        conditionWindowTitle = w->windowTitle();
        auto *relation = qobject_cast<ui::Condition_Window *>(w)->conditionsGroup()->line(0)->relation();
        relation->setFocus();
        QTest::keyClick(relation, Qt::Key_Down);
        auto *subjectEntry = qobject_cast<QLineEdit *>(w->fieldTable().at(1).widget);
        auto *predicateEntry = qobject_cast<QLineEdit *>(w->fieldTable().at(2).widget);
        QCOMPARE(subjectEntry->text(), u"pump"_s);
        predicateEntry->setFocus();
        QTest::keyClicks(predicateEntry, u"runs"_s);
        QTest::keyClick(predicateEntry, Qt::Key_Return);
        if (w->isRunning())
            w->close();
    });
    QTest::mouseClick(gui.addConditionsButton(), Qt::LeftButton);
    QCOMPARE(conditionWindowTitle, u"Capturing of condition(s)"_s);
    QVERIFY2(gui.plainTextGroup()->textField()->toPlainText().contains(u"pump runs"_s),
             qPrintable(gui.plainTextGroup()->textField()->toPlainText()));

    // "T" on the performance's object: "pressure" becomes the head of the nested triple "pressure of coolant",
    // typed into the nested-triple window, which Return closes.
    QString tripleWindowTitle;
    QTimer::singleShot(0, &gui, [&] {
        ui::SubCaptureWindow *w = gui.subWindows().innermost();
        QVERIFY(w);
        tripleWindowTitle = w->windowTitle();
        QCOMPARE(w->fieldVariable(0)->value(), u"pressure"_s);
        for (const auto &[field, words] : {std::pair{1, u"of"_s}, std::pair{2, u"coolant"_s}}) {
            auto *entry = qobject_cast<QLineEdit *>(w->fieldTable().at(std::size_t(field)).widget);
            entry->setFocus();
            QTest::keyClicks(entry, words);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (w->isRunning())
            w->close();
    });
    QTest::mouseClick(gui.fieldTable().at(8).firstButton, Qt::LeftButton);
    QCOMPARE(tripleWindowTitle, u"Object - capturing of additional triple(s)"_s);
    QVERIFY(gui.subWindows().openWindows().isEmpty());
    QCOMPARE(gui.fieldVariable(8)->value(), u"pressure"_s);
    QVERIFY2(gui.plainTextGroup()->textField()->toPlainText().contains(u"monitor pressure of coolant"_s),
             qPrintable(gui.plainTextGroup()->textField()->toPlainText()));

    // The article and the object's property typed into their fields.
    auto *objectEntry = qobject_cast<QLineEdit *>(gui.fieldTable().at(2).widget);
    QVERIFY(objectEntry);
    QVERIFY(gui.xmlView()->toPlainText().contains(u">operator</subject>"_s));
    QVERIFY(gui.plainTextGroup()->textField()->toPlainText().contains(u"operator"_s));

    // A double-click on the subject opens the terminology window; "operator" becomes a new noun of the term
    // database and the field is linked.
    auto *subjectEntry = qobject_cast<QLineEdit *>(gui.fieldTable().at(0).widget);
    QTest::mouseDClick(subjectEntry, Qt::LeftButton, {}, subjectEntry->rect().center());
    ui::TerminologyWindow *terms = gui.termLinking().termWindow();
    QVERIFY(terms);
    QVERIFY(QTest::qWaitForWindowExposed(terms));
    terms->newWordClass()->lineEdit()->setFocus();
    QTest::keyClicks(terms->newWordClass()->lineEdit(), u"noun"_s);
    QVERIFY(terms->okButton()->isEnabled());
    QTest::mouseClick(terms->okButton(), Qt::LeftButton);
    QTRY_VERIFY(!gui.termLinking().termWindow());
    // The main window is the active one again, so its shortcuts reach it.
    window.topLevel().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window.topLevel()));
    const QString operatorId =
        xml::findByFieldPath(gui.session().xmlStructure(), u"./systems/system[1]/subject/subject"_s)
            .attribute(u"termID"_s);
    QVERIFY(!operatorId.isEmpty());

    // Level 3: a requirement of the safety function.
    const auto click = [](QCheckBox *box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); };
    ui::CheckButtonLabelFrame *modality = gui.classification()->frame(capture::ClassificationFrame::Modality);
    ui::CheckButtonLabelFrame *function = gui.classification()->frame(capture::ClassificationFrame::Function);
    QVERIFY(modality->button(0)->isChecked()); // "shall" set the requirement already
    click(function->button(9));                // safety
    QVERIFY(function->button(9)->isChecked());

    // Provision > Save with Control+S from a field (in the sentence area Control+S is the transfer key).
    objectEntry->setFocus();
    QTest::keyClick(objectEntry, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(test::readAll(collection).contains(">monitor</mainverb>"));
    // Saved with its linked term, the provision is no change: stepping away asks nothing.
    QVERIFY(!gui.session().currentProvisionHasBeenChanged());
    QCOMPARE(dialogs.unexpected, 0);

    // A second provision from the first sentence of 4.1, then back to the first: every field as saved.
    QTest::mouseClick(panel->navigation()->previousButton(), Qt::LeftButton);
    QTest::mouseClick(panel->addProvisionButton(), Qt::LeftButton);
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"2"_s);
    transfer(u"valves"_s, {Qt::Key_S, Qt::Key_S});
    QTest::keyClick(objectEntry, Qt::Key_S, Qt::ControlModifier);
    QTest::mouseClick(gui.navigation()->previousButton(), Qt::LeftButton);
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"1"_s);
    QCOMPARE(gui.fieldVariable(0)->value(), u"operator"_s);
    QCOMPARE(gui.modalVerbDropDown()->value(), u"shall"_s);
    QCOMPARE(gui.fieldVariable(5)->value(), u"monitor"_s);
    // The triple lists fill the fields they show from the event queue.
    QTRY_COMPARE(gui.fieldVariable(8)->value(), u"pressure"_s);
    QVERIFY(function->button(9)->isChecked());
    QVERIFY(modality->button(0)->isChecked());

    // Provision > Hide, then Edit > Restore hidden provisions.
    menuAction(gui.provisionMenu(), u"Hide"_s)->trigger();
    QCOMPARE(test::readAll(collection).count("<deletedProvision"), 1);
    QCOMPARE(gui.navigation()->countLabel()->text(), u"of 1"_s);
    QCOMPARE(gui.fieldVariable(0)->value(), u"valves"_s);
    menuAction(gui.editMenu(), u"Restore hidden provisions"_s)->trigger();
    QCOMPARE(test::readAll(collection).count("<deletedProvision"), 0);
    QCOMPARE(gui.navigation()->countLabel()->text(), u"of 2"_s);

    // Exports: plain text and HTML, each into the emptied export folder and opened in the (recorded) browser.
    m_folder.openedUrls.clear();
    menuAction(gui.exportMenu(), u"Plain text"_s)->trigger();
    QCOMPARE(m_folder.openedUrls.size(), 1);
    const QString text = QString::fromUtf8(test::readAll(QUrl(m_folder.openedUrls.at(0)).toLocalFile()));
    QCOMPARE(text.count(u"\r\n"_s), 2);
    QVERIFY2(text.contains(u"pump runs"_s) && text.contains(u"operator shall monitor pressure"_s), qPrintable(text));
    QVERIFY2(text.contains(u"\r\nValves.\r\n"_s), qPrintable(text));
    menuAction(gui.exportMenu(), u"HTML"_s)->trigger();
    QCOMPARE(m_folder.openedUrls.size(), 2);
    QVERIFY(test::readAll(QUrl(m_folder.openedUrls.at(1)).toLocalFile()).contains("monitor"));

    // ReqIF: schema-valid when the schema set is there; every reference resolves.
    const QString reqif = m_folder.filePath(u"cooling.reqif"_s);
    dialogs.fileAnswers = {reqif};
    menuAction(gui.exportMenu(), u"ReqIF"_s)->trigger();
    const std::optional<xml::Document> reqifDoc = xml::Document::parseFile(reqif);
    QVERIFY(reqifDoc);
    const ReqIfReferences refs = reqIfReferences(reqifDoc->root());
    QVERIFY(!refs.referenced.isEmpty());
    for (const QString &r : refs.referenced)
        QVERIFY2(refs.defined.contains(r), qPrintable(u"unresolved reference "_s + r));
    QVERIFY(test::readAll(reqif).contains("monitor"));
    const QString schema = test::sharedPath(u"reqif/schema/reqif.xsd"_s);
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (!schema.isEmpty() && QFileInfo::exists(schema) && !xmllint.isEmpty()) {
        QProcess lint;
        lint.start(xmllint, {u"--noout"_s, u"--nonet"_s, u"--schema"_s, schema, reqif});
        QVERIFY(lint.waitForFinished(60000));
        QVERIFY2(lint.exitCode() == 0, lint.readAllStandardError().constData());
    }

    // RDF: well-formed, and the provision's words are in it.
    const QString rdf = m_folder.filePath(u"cooling.rdf"_s);
    dialogs.fileAnswers = {rdf};
    menuAction(gui.exportMenu(), u"RDF"_s)->trigger();
    const std::optional<xml::Document> rdfDoc = xml::Document::parseFile(rdf);
    QVERIFY(rdfDoc);
    QCOMPARE(rdfDoc->root().tag(), u"RDF"_s);
    QVERIFY(test::readAll(rdf).contains("operator"));

    // The ontology view of the whole file: the page and its data written, the page handed to the browser.
    m_folder.openedUrls.clear();
    gui.vowlScopeDropDown()->setValue(u"complete file"_s);
    QTest::mouseClick(gui.viewVowlButton(), Qt::LeftButton);
    QCOMPARE(dialogs.callsOf(u"warning"_s).size(), 0);
    QCOMPARE(m_folder.openedUrls.size(), 1);
    const QString page = QUrl(m_folder.openedUrls.first()).toLocalFile();
    QVERIFY2(QFileInfo(page).isFile(), qPrintable(m_folder.openedUrls.first()));
    const QByteArray data = test::readAll(QFileInfo(page).absolutePath() + u"/data/vorlex_ontology.json"_s);
    QVERIFY(data.contains("\"class\""));

    // The collection file at the end of the road.
    const std::optional<xml::Document> saved = xml::Document::parseFile(collection);
    QVERIFY(saved);
    const std::vector<xml::Element> containers = saved->root().children(u"provisionContainer"_s);
    QCOMPARE(containers.size(), 2);
    const xml::Element metadata = containers.at(0).firstChild(u"metadata"_s);
    QCOMPARE(metadata.attribute(u"language"_s), u"en"_s);
    QCOMPARE(metadata.attribute(u"doc"_s), u"ISO 99001"_s);
    QCOMPARE(metadata.firstChild(u"modality"_s).attribute(u"requirement"_s), u"1"_s);
    QCOMPARE(metadata.firstChild(u"function"_s).attribute(u"safety"_s), u"1"_s);
    QCOMPARE(metadata.firstChild(u"unstructuredElement"_s).text(), adoptedSentence);
    const xml::Element provision = containers.at(0).firstChild(u"provision"_s);
    QCOMPARE(textAt(provision, u"./systems/system[1]/subject/subject"_s), u"operator"_s);
    QCOMPARE(xml::findByFieldPath(provision, u"./systems/system[1]/subject/subject"_s).attribute(u"termID"_s),
             operatorId);
    QCOMPARE(textAt(provision, u"./actionPerformances/modalverb"_s), u"shall"_s);
    QCOMPARE(textAt(provision, u"./actionPerformances/actionPerformance[1]/mainverb"_s), u"monitor"_s);
    QCOMPARE(textAt(provision, u"./actionPerformances/actionPerformance[1]/performance/object/subject/subject"_s),
             u"pressure"_s);
    QCOMPARE(textAt(provision, u"./actionPerformances/actionPerformance[1]/performance/object/predicate"_s), u"of"_s);
    QCOMPARE(textAt(provision, u"./actionPerformances/actionPerformance[1]/performance/object/object/object"_s),
             u"coolant"_s);
    QCOMPARE(textAt(provision, u"./conditions/condition[1]/subject/subject"_s), u"pump"_s);
    QCOMPARE(textAt(provision, u"./conditions/condition[1]/predicate"_s), u"runs"_s);
    QVERIFY(!textAt(provision, u"./conditions/condition[1]/externalLink"_s).isEmpty());
    QVERIFY(!provision.attribute(u"GUID"_s).isEmpty());
    QCOMPARE(textAt(containers.at(1).firstChild(u"provision"_s), u"./systems/system[1]/subject/subject"_s),
             u"valves"_s);
    QCOMPARE(dialogs.callsOf(u"warning"_s).size(), 0);
    QCOMPARE(dialogs.unexpected, 0);
}

QTEST_MAIN(TestRoadOfAProvision)
#include "test_road_of_a_provision.moc"
