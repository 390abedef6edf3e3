// The capture model over real element trees and a real session: variables that fire on every write, the
// change handler (tree, operator groups, term-link colours, modality, result views), loading into the main
// window and into sub-windows, clearing, and the session's provision edited in place across clear, load and
// save.
#include "capture/capture_model.h"

#include "capture/classification.h"
#include "capture/field_rules.h"
#include "collection/config.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "model/builders.h"
#include "support/term_db_fixture.h"
#include "support/test_seams.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;
using xml::Element;

namespace {

Element at(Element tree, const QString &path)
{
    return xml::findByFieldPath(tree, path);
}

void setText(Element tree, const QString &path, const QString &text, const QString &termId = {})
{
    Element e = at(tree, path);
    QVERIFY2(!e.isNull(), qPrintable(path));
    e.setText(text);
    if (!termId.isEmpty())
        e.setAttribute(u"termID"_s, termId);
}

// The texts of all links of a group, joined with "|".
QString linkTexts(Element tree, const QString &groupPath)
{
    QStringList texts;
    for (const Element &l : at(tree, groupPath).children(u"internalLink"_s))
        texts.append(l.text());
    return texts.join(u'|');
}

// An empty provision with `systems` members in its systems group.
xml::Document provisionWithSystems(int systems)
{
    xml::Document doc = xml::Document::fromElement(model::createEmptyProvision());
    Element group = at(doc.root(), u"./systems"_s);
    while (int(group.children(u"system"_s).size()) < systems) {
        group.append(xml::OwnedElement::create(u"internalLink"_s));
        group.append(group.firstChild(u"system"_s).copy());
    }
    while (int(group.children(u"system"_s).size()) > systems) {
        group.remove(group.child(group.childCount() - 1));
        group.remove(group.child(group.childCount() - 1));
    }
    return doc;
}

// A slot holding one nested triple, built like the nested-triple window builds it.
xml::OwnedElement nestedTriple(const QString &tag, const QString &subject, const QString &predicate,
                               const QString &object)
{
    xml::OwnedElement slot = createEmptyWorkingTree(WindowKind::NestedTriple, tag);
    setText(slot.get(), u"./subject/subject"_s, subject);
    setText(slot.get(), u"./predicate"_s, predicate);
    setText(slot.get(), u"./object/object"_s, object);
    return slot;
}

// Replaces the element at path by the given one.
void replaceAt(Element tree, const QString &path, xml::OwnedElement replacement)
{
    Element old = at(tree, path);
    QVERIFY2(!old.isNull(), qPrintable(path));
    old.parent().replace(old, std::move(replacement));
}

// The texts of all fields, joined with "|".
QString fieldTexts(const CaptureModel &m)
{
    QStringList texts;
    for (int i = 0; i < m.fieldCount(); ++i)
        texts.append(m.fieldText(i));
    return texts.join(u'|');
}

QString targets(const CaptureModel &m)
{
    QStringList paths;
    for (int i = 0; i < m.fieldCount(); ++i)
        paths.append(m.target(i)->xPath);
    return paths.join(u'|');
}

QString shownColor(model::Color c)
{
    if (c.isDefaultButton())
        return u"default"_s;
    if (c == model::colors::white)
        return u"white"_s;
    if (c == model::colors::black)
        return u"black"_s;
    if (c == model::colors::blue)
        return u"blue"_s;
    if (c == model::colors::green)
        return u"green"_s;
    if (c == model::colors::salmon1)
        return u"salmon1"_s;
    if (c == model::colors::darkOliveGreen1)
        return u"DarkOliveGreen1"_s;
    return u"other"_s;
}

// A tree group that records what the model asks of it (the rows themselves are the tree-group model's).
class RecordingGroup final : public AttachedTreeGroup
{
public:
    RecordingGroup(QString member, QList<int> fields) : m_member(std::move(member)), m_fields(std::move(fields)) {}
    QString memberXPath() const override { return m_member; }
    QList<int> fieldNumbers() const override { return m_fields; }
    void fieldEdited(int field, const QString &value) override { calls.append(u"edit %1 %2"_s.arg(field).arg(value)); }
    void fillRows(Element structure, int memberCount) override
    {
        calls.append(u"fill %1 %2"_s.arg(structure.tag()).arg(memberCount));
    }
    void selectFirstRow() override { calls.append(u"select"_s); }
    void clearRows() override { calls.append(u"clear"_s); }
    // The calls other than the edits that follow the typing.
    QStringList structuralCalls() const
    {
        QStringList list;
        for (const QString &c : calls) {
            if (!c.startsWith(u"edit"))
                list.append(c);
        }
        return list;
    }

    QStringList calls;

private:
    QString m_member;
    QList<int> m_fields;
};

// The main window's side of the session: clearing and filling go to the model, the rest is remembered.
class ModelEditor final : public collection::SessionEditor
{
public:
    void clearEditor() override
    {
        if (model)
            model->clearData();
    }
    void fillFromProvision(Element provision) override
    {
        if (model)
            lastLoad = model->loadDataIntoNewWindow(*model, provision);
    }
    bool askSaveQuestion() override { return false; }
    QString language() const override { return lang; }
    void setLanguage(const QString &language) override { lang = language; }
    QStringList referenceFields() const override { return refs; }
    void setReferenceFields(const QStringList &fields) override { refs = fields; }
    void showProvisionNumber(const QString &, const QString &) override {}
    void showPathLabel(const QString &) override {}
    void showProvisionList(const std::vector<collection::ListSegment> &) override {}
    void refreshPanels(Element) override {}
    void refreshVowlScope() override {}
    QString askSaveFileName(const QString &, const QString &, const QString &, const QStringList &) override
    {
        return {};
    }
    void reportError(const QString &message) override { errors.append(message); }

    CaptureModel *model = nullptr;
    bool lastLoad = false;
    QString lang = u"en"_s;
    QStringList refs{QString(), QString(), QString(), QString()};
    QStringList errors;
};

// A session on a collection file in a temporary program folder, shown by a main-window model.
struct SessionFixture
{
    QTemporaryDir dir;
    test::FixedClock clock{test::FixedClock::local(QDate(2026, 12, 1), QTime(10, 0, 1)), std::chrono::seconds(1)};
    test::SequentialIds ids;
    collection::Workspace workspace{clock, ids};
    ModelEditor editor;
    std::unique_ptr<collection::Session> session;
    CaptureModel model{WindowKind::Main, u"gui"_s};

    SessionFixture()
    {
        collection::Config config = collection::Config::defaults(dir.path());
        config.lastPath = dir.path();
        config.lastXmlFile = u"provisions.xml"_s;
        QString error;
        collection::writeConfigFile(dir.filePath(u"config.ini"_s), config, &error);
        collection::SessionEnvironment env;
        env.configFilePath = dir.filePath(u"config.ini"_s);
        env.scriptpath = dir.path();
        env.xslFilePath = QStringLiteral(VORLEX_SOURCE_DIR "/data/Vorlex.xsl");
        env.exportFolder = dir.filePath(u"export"_s);
        session = std::make_unique<collection::Session>(editor, workspace, env);
        model.setSources(sessionSources(*session, workspace));
        editor.model = &model;
        session->readConfig();
    }
    Element tree() const { return session->xmlStructure(); }
    void type(int field, const QString &text) { model.setFieldText(field, text, RunHandler::Yes); }
};

} // namespace

class TestCaptureModel : public QObject
{
    Q_OBJECT

private slots:
    // ---- Variables ------------------------------------------------------------------------------------------

    // Like the classic variables: every write fires, the same value and the program's writes included; the
    // handler runs only when the write asks for it and the handler is on.
    void variablesFireOnEveryWrite()
    {
        FieldVariable v(u"gui_triple004"_s);
        int runs = 0;
        v.setHandler([&runs](const FieldVariable &) { ++runs; });
        QSignalSpy written(&v, &FieldVariable::written);
        v.set(u"shall"_s, RunHandler::Yes);
        v.set(u"shall"_s, RunHandler::Yes);
        QCOMPARE(runs, 2);
        v.set(u"should"_s, RunHandler::No);
        QCOMPARE(runs, 2);
        {
            const HandlersOff off({&v});
            v.set(u"may"_s, RunHandler::Yes);
            QCOMPARE(runs, 2);
            QVERIFY(!v.handlerEnabled());
        }
        QVERIFY(v.handlerEnabled());
        v.set(u"may"_s, RunHandler::Yes);
        QCOMPARE(runs, 3);
        QCOMPARE(written.count(), 5);
        QCOMPARE(v.value(), u"may"_s);
    }

    // ---- Change handler -------------------------------------------------------------------------------------

    // The field writes into the element at its current target and nowhere else; the tree follows every write.
    void typingWritesAtTheFieldsTarget()
    {
        CaptureModel m(WindowKind::Main, u"gui"_s);
        *m.target(1) = {u"./systems/system[2]/predicate"_s, 4};
        m.setFieldText(1, u"drives"_s, RunHandler::Yes);
        xml::Document expected = xml::Document::fromElement(model::createEmptyProvision());
        setText(expected.root(), u"./systems/system[2]/predicate"_s, u"drives"_s);
        QCOMPARE(xml::elementToFileForm(m.workingTree()), xml::elementToFileForm(expected.root()));

        // A program write without the handler shows in the field but not in the tree.
        m.setFieldText(1, u"moves"_s, RunHandler::No);
        QCOMPARE(m.fieldText(1), u"moves"_s);
        QCOMPARE(at(m.workingTree(), u"./systems/system[2]/predicate"_s).text(), u"drives"_s);
    }

    void operatorGroups_data()
    {
        QTest::addColumn<int>("filled");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("links");
        QTest::newRow("three members, or") << 3 << u"or"_s << u",|or"_s;
        QTest::newRow("two members") << 2 << u"and"_s << u"and|"_s;
        QTest::newRow("one member") << 1 << u"and"_s << u"|"_s;
        QTest::newRow("an operator of no list") << 3 << u"oder"_s << u",|oder"_s;
    }
    // Choosing an operator writes the separators of Part's connective rule, not the operator twice; writing the
    // same value again after the tree changed rewrites them (the handler runs on every write).
    void operatorGroups()
    {
        QFETCH(int, filled);
        QFETCH(QString, choice);
        QFETCH(QString, links);
        CaptureModel m(WindowKind::Main, u"gui"_s);
        for (int i = 1; i <= filled; ++i)
            setText(m.workingTree(), u"./systems/system[%1]/subject/subject"_s.arg(i), u"s%1"_s.arg(i));
        m.setFieldText(3, choice, RunHandler::Yes);
        QCOMPARE(linkTexts(m.workingTree(), u"./systems"_s), links);
        setText(m.workingTree(), u"./systems/internalLink[1]"_s, u"xx"_s);
        m.setFieldText(3, choice, RunHandler::Yes);
        QCOMPARE(linkTexts(m.workingTree(), u"./systems"_s), links);
    }

    void linkColoursWhileTyping_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("linked text") << QString() << u"valve"_s << u"DarkOliveGreen1"_s;
        QTest::newRow("one character more") << QString() << u"valves"_s << u"salmon1"_s;
        QTest::newRow("emptied") << QString() << QString() << u"white"_s;
        QTest::newRow("linked term, unlinked property") << u"red"_s << u"valve"_s << u"salmon1"_s;
    }
    // One state, one colour: the change handler, a reload of the colours and a load all judge the field element.
    void linkColoursWhileTyping()
    {
        QFETCH(QString, property);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        CaptureModel m(WindowKind::Main, u"gui"_s);
        setText(m.workingTree(), u"./systems/system/subject/subject"_s, u"valve"_s, u"log1"_s);
        setText(m.workingTree(), u"./systems/system/subject/property[1]"_s, property);
        m.setTermLinkCache(terminology::TermLinkCache({{u"log1"_s, u"valve"_s}}));
        QSignalSpy changes(&m, &CaptureModel::backgroundChanged);
        m.setFieldText(0, typed, RunHandler::Yes);
        QCOMPARE(shownColor(m.background(0)), expected);
        m.updateTermDBLink();
        QCOMPARE(shownColor(m.background(0)), expected);
        QVERIFY(changes.count() <= 1);
        // Fields without a termID (the drop-downs' links) keep white.
        QCOMPARE(shownColor(m.background(3)), u"white"_s);
    }

    void modalityFollowsTheModalVerb_data()
    {
        QTest::addColumn<QString>("modalVerb");
        QTest::addColumn<QString>("checked"); // positions of the modality buttons checked
        QTest::newRow("shall: requirement") << u"shall"_s << u"0"_s;
        QTest::newRow("may: permission") << u"may"_s << u"2"_s;
        QTest::newRow("swap tags removed") << u"\\m+shall\\m+"_s << u"0"_s;
        QTest::newRow("not a modal verb") << u"ought"_s << u"3"_s;
    }
    void modalityFollowsTheModalVerb()
    {
        QFETCH(QString, modalVerb);
        QFETCH(QString, checked);
        xml::Document metadata = xml::Document::withRoot(u"metadata"_s);
        ClassificationPanel panel([&metadata] { return metadata.root(); });
        panel.setChecked(ClassificationFrame::Modality, 3, true);
        CaptureModel m(WindowKind::Main, u"gui"_s);
        m.setClassificationPanel(&panel);
        CaptureSources sources;
        sources.language = [] { return model::Language::English; };
        m.setSources(sources);
        m.setFieldText(4, modalVerb, RunHandler::Yes);
        QStringList positions;
        for (int i = 0; i < 5; ++i) {
            if (panel.isChecked(ClassificationFrame::Modality, i))
                positions.append(QString::number(i));
        }
        QCOMPARE(positions.join(u','), checked);
    }

    // The main window shows its provision as coloured prose, a sub-window the uncoloured prose of its tree; both
    // the pruned XML. A provision without text shows its unstructured text.
    void resultViews()
    {
        CaptureModel m(WindowKind::Main, u"gui"_s);
        QSignalSpy refreshed(&m, &CaptureModel::resultViewsChanged);
        m.setFieldText(0, u"pump"_s, RunHandler::Yes);
        m.setFieldText(1, u"has"_s, RunHandler::Yes);
        m.setFieldText(2, u"inlet"_s, RunHandler::Yes);
        QCOMPARE(refreshed.count(), 3);
        QVERIFY(!m.resultViews().segments.empty());
        QCOMPARE(m.resultViews().shownText(), u"Pump has inlet."_s);
        QVERIFY(m.resultViews().plainTextReadOnly);
        QVERIFY(m.resultViews().xml.startsWith(u"<?xml version=\"1.0\"?>\n<provision GUID=\"\">\n"_s));
        QVERIFY(m.resultViews().xml.contains(u"<subject termID=\"\">pump</subject>"_s));
        QVERIFY(!m.resultViews().xml.contains(u"<condition>"_s)); // pruned

        CaptureModel conditions(WindowKind::Condition, u"conditions"_s);
        conditions.setFieldText(0, u"if"_s, RunHandler::Yes);
        conditions.setFieldText(1, u"door"_s, RunHandler::Yes);
        conditions.setFieldText(2, u"is open"_s, RunHandler::Yes);
        QVERIFY(conditions.resultViews().segments.empty());
        QCOMPARE(conditions.resultViews().plainText, u"If door is open."_s);

        CaptureModel empty(WindowKind::Main, u"gui"_s);
        xml::Document metadata = xml::Document::withRoot(u"metadata"_s);
        metadata.root().appendNew(u"unstructuredElement"_s).setText(u"The valve shall close."_s);
        CaptureSources sources;
        sources.metadata = [&metadata] { return metadata.root(); };
        empty.setSources(sources);
        empty.updateResultFields();
        QCOMPARE(empty.resultViews().shownText(), u"The valve shall close."_s);
        QVERIFY(empty.resultViews().fromUnstructuredText);
    }

    // ---- Buttons and targets --------------------------------------------------------------------------------

    // A button reads its field's target when it is pressed, so it acts on the field's current target.
    void buttonsReadTheTargetWhenPressed()
    {
        CaptureModel m(WindowKind::Main, u"gui"_s);
        QCOMPARE(int(m.buttonRequest(0, FieldButton::First).operation), int(ButtonOperation::OpenTripleWindow));
        QCOMPARE(int(m.buttonRequest(0, FieldButton::Second).operation), int(ButtonOperation::OpenPropertiesWindow));
        QCOMPARE(int(m.buttonRequest(5, FieldButton::First).operation), int(ButtonOperation::OpenTerminologyWindow));
        QCOMPARE(m.buttonRequest(5, FieldButton::First).mode, u"triple"_s);
        QCOMPARE(int(m.buttonRequest(3, FieldButton::First).operation), int(ButtonOperation::None));
        *m.target(0) = {u"./systems/system[3]/subject/subject"_s, 4};
        const FieldButtonRequest pressed = m.buttonRequest(0, FieldButton::Second);
        QCOMPARE(pressed.target.xPath, u"./systems/system[3]/subject/subject"_s);
        QCOMPARE(pressed.variableName, u"gui_triple000"_s);
        QCOMPARE(pressed.rowIndex, 0);
        // The property window wires no buttons.
        CaptureModel properties(WindowKind::Property, u"properties"_s, u"object"_s);
        for (int i = 0; i < properties.fieldCount(); ++i)
            QCOMPARE(int(properties.buttonRequest(i, FieldButton::First).operation), int(ButtonOperation::None));
    }

    // The nested-triple window's two forms have their own standard targets; the kind follows a switch.
    void tripleFormSwitch()
    {
        CaptureModel m(WindowKind::NestedTriple, u"triple"_s, u"object"_s);
        QCOMPARE(m.standardTargets(), nestedTripleStandardTargets());
        m.setTripleForm(WindowKind::TripleList);
        QCOMPARE(int(m.kind()), int(WindowKind::TripleList));
        QCOMPARE(m.standardTargets(), tripleListStandardTargets());
        m.setTripleForm(WindowKind::Property);
        QCOMPARE(int(m.kind()), int(WindowKind::TripleList));
        CaptureModel main(WindowKind::Main, u"gui"_s);
        main.setTripleForm(WindowKind::TripleList);
        QCOMPARE(int(main.kind()), int(WindowKind::Main));
    }

    void subWindowPath()
    {
        SessionFixture f;
        CaptureModel child(WindowKind::NestedTriple, u"triple"_s);
        QCOMPARE(child.setWindowXPathFromOpener(f.model, u"./systems/system[1]/subject"_s),
                 f.session->windowXPath() + u"/systems/system[1]/subject"_s);
        QCOMPARE(child.windowXPath(), f.session->windowXPath() + u"/systems/system[1]/subject"_s);
    }

    // ---- Loading --------------------------------------------------------------------------------------------

    void loadMainWindow_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("texts");   // the ten fields
        QTest::addColumn<QString>("field0");  // field 0's target after the load
        QTest::addColumn<QString>("colours"); // foreground of fields 0, 2, 6, 8
        QTest::addColumn<QString>("systemLinks");

        QTest::newRow("plain") << u"plain"_s << true << u"pump|has|inlet||shall|open|door|||"_s
                               << u"./systems/system/subject/subject"_s << u"black black black black"_s << u"|"_s;
        QTest::newRow("list of nested triples in the first subject")
            << u"list"_s << true << u"valve|has|inlet|||||||"_s
            << u"./systems/system/subject/triple[1]/subject/subject"_s << u"blue black black black"_s << u"|"_s;
        QTest::newRow("nested object with an empty subject")
            << u"nestedObject"_s << true << u"pump|has|seat|||||||"_s << u"./systems/system/subject/subject"_s
            << u"black blue black black"_s << u"|"_s;
        QTest::newRow("properties") << u"properties"_s << true << u"pump|has||||||||"_s
                                    << u"./systems/system/subject/subject"_s << u"green black black black"_s << u"|"_s;
        QTest::newRow("links , , and") << u"fourSystems"_s << true << u"s1|||and||||||"_s
                                       << u"./systems/system/subject/subject"_s << u"black black black black"_s
                                       << u",|,|and"_s;
        QTest::newRow("operator missing from every list")
            << u"foreignOperator"_s << true << u"s1|||oder||||||"_s << u"./systems/system/subject/subject"_s
            << u"black black black black"_s << u"oder|"_s;
        QTest::newRow("no text") << u"empty"_s << false << u"|||||||||"_s << u"./systems/system/subject/subject"_s
                                 << u"black black black black"_s << u"|"_s;
    }
    void loadMainWindow()
    {
        QFETCH(QString, shape);
        QFETCH(bool, loaded);
        QFETCH(QString, texts);
        QFETCH(QString, field0);
        QFETCH(QString, colours);
        QFETCH(QString, systemLinks);

        xml::Document source = provisionWithSystems(shape == u"fourSystems" ? 4 : 3);
        const Element p = source.root();
        if (shape == u"plain") {
            setText(p, u"./systems/system/subject/subject"_s, u"pump"_s);
            setText(p, u"./systems/system/predicate"_s, u"has"_s);
            setText(p, u"./systems/system/object/object"_s, u"inlet"_s);
            setText(p, u"./actionPerformances/modalverb"_s, u"shall"_s);
            setText(p, u"./actionPerformances/actionPerformance/mainverb"_s, u"open"_s);
            setText(p, u"./actionPerformances/actionPerformance/performance/subject/subject"_s, u"door"_s);
        } else if (shape == u"list") {
            xml::OwnedElement list = xml::OwnedElement::create(u"subject"_s);
            for (const auto &[s, o] : {std::pair(u"valve"_s, u"seat"_s), std::pair(u"pump"_s, u"motor"_s)}) {
                if (list.get().childCount() > 0)
                    list.get().append(xml::OwnedElement::create(u"internalLink"_s));
                xml::OwnedElement t = nestedTriple(u"triple"_s, s, u"has"_s, o);
                list.get().append(std::move(t));
            }
            replaceAt(p, u"./systems/system/subject"_s, std::move(list));
            setText(p, u"./systems/system/predicate"_s, u"has"_s);
            setText(p, u"./systems/system/object/object"_s, u"inlet"_s);
        } else if (shape == u"nestedObject") {
            setText(p, u"./systems/system/subject/subject"_s, u"pump"_s);
            setText(p, u"./systems/system/predicate"_s, u"has"_s);
            replaceAt(p, u"./systems/system/object"_s, nestedTriple(u"object"_s, QString(), u"holds"_s, u"seat"_s));
        } else if (shape == u"properties") {
            setText(p, u"./systems/system/subject/subject"_s, u"pump"_s);
            setText(p, u"./systems/system/subject/property[1]"_s, u"red"_s);
            setText(p, u"./systems/system/predicate"_s, u"has"_s);
        } else if (shape == u"fourSystems" || shape == u"foreignOperator") {
            for (int i = 1; i <= (shape == u"fourSystems" ? 4 : 2); ++i)
                setText(p, u"./systems/system[%1]/subject/subject"_s.arg(i), u"s%1"_s.arg(i));
            const QStringList links =
                shape == u"fourSystems" ? QStringList{u","_s, u","_s, u"and"_s} : QStringList{u"oder"_s, QString()};
            for (int i = 0; i < links.size(); ++i)
                setText(p, u"./systems/internalLink[%1]"_s.arg(i + 1), links.at(i));
        }
        const QByteArray before = xml::elementToFileForm(p);

        CaptureModel m(WindowKind::Main, u"gui"_s);
        QSignalSpy loadedSignal(&m, &CaptureModel::loaded);
        QCOMPARE(m.loadDataIntoNewWindow(m, p), loaded);
        QCOMPARE(xml::elementToFileForm(p), before); // the given structure is not changed
        QCOMPARE(fieldTexts(m), texts);
        QCOMPARE(m.target(0)->xPath, field0);
        QCOMPARE(QStringList({shownColor(m.foreground(0)), shownColor(m.foreground(2)), shownColor(m.foreground(6)),
                              shownColor(m.foreground(8))})
                     .join(u' '),
                 colours);
        QCOMPARE(linkTexts(m.workingTree(), u"./systems"_s), systemLinks);
        QCOMPARE(loadedSignal.count(), 1);
        if (!loaded)
            return;
        QCOMPARE(xml::elementToFileForm(m.workingTree()), before);

        // A keystroke elsewhere keeps the loaded operator, whether or not a list offers it.
        m.setFieldText(0, m.fieldText(0) + u"s"_s, RunHandler::Yes);
        QCOMPARE(linkTexts(m.workingTree(), u"./systems"_s), systemLinks);
        QCOMPARE(at(m.workingTree(), m.target(0)->xPath).text(), m.fieldText(0));
    }

    // A loaded provision's conditions buttons: unlinked text is salmon1; an action performance without own
    // conditions shows the default face; clearing recolours only the provision's button.
    void conditionsButtonsAfterLoadAndClear()
    {
        xml::Document source = xml::Document::fromElement(model::createEmptyProvision());
        setText(source.root(), u"./conditions/condition[1]/predicate"_s, u"is open"_s);
        setText(source.root(), u"./systems/system/subject/subject"_s, u"pump"_s);
        xml::OwnedElement own = model::createEmptyConditionXML().getXML();
        setText(own.get(), u"./condition[1]/predicate"_s, u"is closed"_s, u"log1"_s);
        at(source.root(), u"./actionPerformances/actionPerformance"_s).append(std::move(own));

        CaptureModel m(WindowKind::Main, u"gui"_s);
        QVERIFY(m.loadDataIntoNewWindow(m, source.root()));
        QCOMPARE(shownColor(m.conditionsButtonColor(ConditionsButton::Provision)), u"salmon1"_s);
        QCOMPARE(shownColor(m.conditionsButtonColor(ConditionsButton::ActionPerformance)), u"salmon1"_s);

        m.setTermLinkCache(terminology::TermLinkCache({{u"log1"_s, u"is closed"_s}}));
        m.updateConditionsButton(ConditionsButton::ActionPerformance);
        QCOMPARE(shownColor(m.conditionsButtonColor(ConditionsButton::ActionPerformance)), u"DarkOliveGreen1"_s);
        *m.target(5) = {u"./actionPerformances/actionPerformance[2]/mainverb"_s, 5};
        m.updateConditionsButton(ConditionsButton::ActionPerformance);
        QCOMPARE(shownColor(m.conditionsButtonColor(ConditionsButton::ActionPerformance)), u"default"_s);
        *m.target(5) = {u"./actionPerformances/actionPerformance/mainverb"_s, 5};
        m.updateConditionsButton(ConditionsButton::ActionPerformance);

        m.clearData();
        QCOMPARE(shownColor(m.conditionsButtonColor(ConditionsButton::Provision)), u"default"_s);
        QCOMPARE(shownColor(m.conditionsButtonColor(ConditionsButton::ActionPerformance)), u"DarkOliveGreen1"_s);
    }

    void loadConditionWindow_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("texts");
        QTest::addColumn<QString>("links");

        QTest::newRow("three conditions, or")
            << u"three"_s << true << u"if|door|is open||when|lid|is closed||if|key|turns||or"_s << u",|or"_s;
        QTest::newRow("one condition of an older file") << u"one"_s << true << u"if|door|is open||||||||||"_s << u"|"_s;
        QTest::newRow("no text") << u"empty"_s << false << u"||||||||||||"_s << u"|"_s;
    }
    // The condition window gets a copy of the group, brought into shape, and its own handlers write every
    // loaded field into that copy: the operator loaded last puts the separators back.
    void loadConditionWindow()
    {
        QFETCH(QString, group);
        QFETCH(bool, loaded);
        QFETCH(QString, texts);
        QFETCH(QString, links);

        CaptureModel opener(WindowKind::Main, u"gui"_s);
        Element conditions = at(opener.workingTree(), u"./conditions"_s);
        if (group == u"three") {
            const QStringList words{u"if"_s,        u"door"_s, u"is open"_s, u"when"_s, u"lid"_s,
                                    u"is closed"_s, u"if"_s,   u"key"_s,     u"turns"_s};
            for (int c = 0; c < 3; ++c) {
                const QString base = u"./condition[%1]/"_s.arg(c + 1);
                setText(conditions, base + u"externalLink"_s, words.at(c * 3));
                setText(conditions, base + u"subject/subject"_s, words.at(c * 3 + 1));
                setText(conditions, base + u"predicate"_s, words.at(c * 3 + 2));
            }
            setText(conditions, u"./internalLink[1]"_s, u","_s);
            setText(conditions, u"./internalLink[2]"_s, u"or"_s);
        } else if (group == u"one") {
            setText(conditions, u"./condition[1]/externalLink"_s, u"if"_s);
            setText(conditions, u"./condition[1]/subject/subject"_s, u"door"_s);
            setText(conditions, u"./condition[1]/predicate"_s, u"is open"_s);
            while (conditions.childCount() > 1)
                conditions.remove(conditions.child(1));
        }
        const QByteArray openerBefore = xml::elementToFileForm(opener.workingTree());

        CaptureModel window(WindowKind::Condition, u"conditions"_s);
        QCOMPARE(opener.loadDataIntoNewWindow(window, conditions), loaded);
        QCOMPARE(fieldTexts(window), texts);
        QCOMPARE(linkTexts(window.workingTree(), u"."_s), links);
        QCOMPARE(window.workingTree().children(u"condition"_s).size(), std::size_t(3));
        QCOMPARE(xml::elementToFileForm(opener.workingTree()), openerBefore);
        if (!loaded) {
            QVERIFY(window.resultViews().plainText.isEmpty());
            QVERIFY(window.workingTree().isBlank());
        } else {
            QVERIFY(!window.resultViews().plainText.isEmpty());
        }
    }

    // A nested-triple window whose nested subject and object hold nested structures of their own: no tree row is
    // filled at the load (no target has the three steps of the rule), the three fields still show the texts.
    void loadNestedTripleWindowWithNestedParts()
    {
        xml::OwnedElement slot = nestedTriple(u"subject"_s, QString(), u"drives"_s, QString());
        replaceAt(slot.get(), u"./subject"_s, nestedTriple(u"subject"_s, u"motor"_s, u"has"_s, u"shaft"_s));
        replaceAt(slot.get(), u"./object"_s, nestedTriple(u"object"_s, u"pump"_s, u"has"_s, u"rotor"_s));
        CaptureModel opener(WindowKind::Main, u"gui"_s);
        CaptureModel window(WindowKind::NestedTriple, u"triple"_s);
        RecordingGroup rows(u"."_s, {0, 1, 2});
        window.attachTreeGroup(&rows);
        QVERIFY(opener.loadDataIntoNewWindow(window, slot.get()));
        QCOMPARE(fieldTexts(window), u"motor|drives|pump|"_s);
        QCOMPARE(targets(window), u"./subject/subject/subject|./predicate|./object/subject/subject|"_s);
        QCOMPARE(rows.structuralCalls(), QStringList());
        QCOMPARE(shownColor(window.foreground(0)), u"blue"_s);
        QCOMPARE(shownColor(window.foreground(2)), u"blue"_s);

        // A plain nested triple fills the group's one row at field 0 and skips the fields the row fills.
        CaptureModel plain(WindowKind::NestedTriple, u"triple"_s);
        RecordingGroup plainRows(u"."_s, {0, 1, 2});
        plain.attachTreeGroup(&plainRows);
        QVERIFY(opener.loadDataIntoNewWindow(plain, nestedTriple(u"subject"_s, u"pump"_s, u"has"_s, u"seat"_s).get()));
        QCOMPARE(plainRows.structuralCalls(), QStringList({u"fill subject 1"_s, u"select"_s}));
        // The window's own handlers run while it is filled: the group sees the loaded text of its field.
        QVERIFY(plainRows.calls.contains(u"edit 0 pump"_s));
        QCOMPARE(fieldTexts(plain), u"pump|||"_s);
    }

    // With tree groups attached the main window fills their rows at fields 0 and 5 and leaves the fields the
    // selection fills; typing reaches the group of the field; clearing empties the groups.
    void treeGroupsOfTheMainWindow()
    {
        CaptureModel m(WindowKind::Main, u"gui"_s);
        RecordingGroup systems(u"./systems/system"_s, {0, 1, 2});
        RecordingGroup performances(u"./actionPerformances/actionPerformance"_s, {5, 6, 7, 8});
        m.attachTreeGroup(&systems);
        m.attachTreeGroup(&performances);
        xml::Document source = provisionWithSystems(2);
        setText(source.root(), u"./systems/system[2]/subject/subject"_s, u"pump"_s);
        setText(source.root(), u"./systems/system[1]/predicate"_s, u"has"_s);
        setText(source.root(), u"./actionPerformances/modalverb"_s, u"shall"_s);
        setText(source.root(), u"./actionPerformances/actionPerformance/mainverb"_s, u"open"_s);
        setText(source.root(), u"./actionPerformances/actionPerformance/performance/predicate"_s, u"quickly"_s);
        QVERIFY(m.loadDataIntoNewWindow(m, source.root()));
        QCOMPARE(systems.calls, QStringList({u"fill provision 2"_s, u"select"_s}));
        QCOMPARE(performances.calls, QStringList({u"fill provision 3"_s, u"select"_s}));
        QCOMPARE(fieldTexts(m), u"||||shall|open||||"_s);

        systems.calls.clear();
        performances.calls.clear();
        m.setFieldText(1, u"holds"_s, RunHandler::Yes);
        m.setFieldText(7, u"slowly"_s, RunHandler::Yes);
        m.setFieldText(4, u"should"_s, RunHandler::Yes);
        QCOMPARE(systems.calls, QStringList({u"edit 1 holds"_s}));
        QCOMPARE(performances.calls, QStringList({u"edit 7 slowly"_s}));

        m.clearData();
        QCOMPARE(systems.calls.last(), u"clear"_s);
        QCOMPARE(performances.calls.last(), u"clear"_s);
        m.detachTreeGroup(&systems);
        QCOMPARE(int(m.treeGroups().size()), 1);
    }

    // A tree row's selection fills the fields quietly and colours the link by the same rule as typing does.
    void fieldsFilledFromARow()
    {
        CaptureModel m(WindowKind::Main, u"gui"_s);
        setText(m.workingTree(), u"./systems/system[2]/subject/subject"_s, u"valve"_s, u"log1"_s);
        setText(m.workingTree(), u"./systems/system[2]/subject/property[1]"_s, u"red"_s);
        m.setTermLinkCache(terminology::TermLinkCache({{u"log1"_s, u"valve"_s}}));
        *m.target(0) = {u"./systems/system[2]/subject/subject"_s, 4};
        QSignalSpy refreshed(&m, &CaptureModel::resultViewsChanged);
        m.fillFieldQuietly(0, u"valve"_s, model::colors::green, false);
        QCOMPARE(refreshed.count(), 0);
        QCOMPARE(m.fieldText(0), u"valve"_s);
        QCOMPARE(shownColor(m.foreground(0)), u"green"_s);
        QCOMPARE(shownColor(m.background(0)), u"salmon1"_s); // the unlinked property counts, as when typing
        QVERIFY(m.variable(0)->handlerEnabled());
        m.fillFieldQuietly(0, QString(), model::colors::black, true);
        QCOMPARE(shownColor(m.background(0)), u"white"_s);
        QCOMPARE(at(m.workingTree(), u"./systems/system[2]/subject/subject"_s).text(), u"valve"_s);
    }

    // ---- Clearing -------------------------------------------------------------------------------------------

    // Clearing empties the fields with their handlers off, resets the colours, puts every moved target back
    // (same pair object, same level) and leaves an empty working tree and empty views.
    void clearData()
    {
        CaptureModel m(WindowKind::Main, u"gui"_s);
        xml::Document source = xml::Document::fromElement(model::createEmptyProvision());
        replaceAt(source.root(), u"./systems/system/subject"_s,
                  nestedTriple(u"subject"_s, u"pump"_s, u"has"_s, u"seat"_s));
        setText(source.root(), u"./systems/system/predicate"_s, u"drives"_s);
        QVERIFY(m.loadDataIntoNewWindow(m, source.root()));
        const SharedTarget pair = m.target(0);
        QCOMPARE(pair->xPath, u"./systems/system/subject/subject/subject"_s);
        QCOMPARE(shownColor(m.foreground(0)), u"blue"_s);
        m.setTermLinkCache(terminology::TermLinkCache({{u"x"_s, u"y"_s}}));

        int handlerRuns = 0;
        connect(&m, &CaptureModel::resultViewsChanged, &m, [&handlerRuns] { ++handlerRuns; });
        m.clearData();
        QCOMPARE(handlerRuns, 1); // the final refresh only: no field handler ran
        QCOMPARE(fieldTexts(m), u"|||||||||"_s);
        QCOMPARE(m.target(0).get(), pair.get());
        QList<TargetPair> now;
        for (int i = 0; i < m.fieldCount(); ++i)
            now.append(*m.target(i));
        QCOMPARE(now, mainWindowStandardTargets());
        QCOMPARE(shownColor(m.foreground(0)), u"black"_s);
        QCOMPARE(shownColor(m.background(1)), u"white"_s);
        QVERIFY(m.termLinkCache().pairs().empty());
        QCOMPARE(xml::elementToFileForm(m.workingTree()), xml::elementToFileForm(model::createEmptyProvision().get()));
        QVERIFY(m.resultViews().segments.empty());
        QVERIFY(m.resultViews().plainText.isEmpty());
        // The handlers are on again.
        m.setFieldText(0, u"valve"_s, RunHandler::Yes);
        QCOMPARE(at(m.workingTree(), u"./systems/system/subject/subject"_s).text(), u"valve"_s);
    }

    // ---- The session's provision ----------------------------------------------------------------------------

    // The main window edits the session's tree itself; after a save, a clear and a load it edits the tree the
    // session holds then, and clear-then-load shows the same fields as the first load.
    void sessionTreeAcrossSaveClearLoad()
    {
        SessionFixture f;
        f.type(0, u"pump"_s);
        f.type(1, u"has"_s);
        f.type(2, u"inlet"_s);
        f.type(4, u"shall"_s);
        QCOMPARE(at(f.tree(), u"./systems/system/subject/subject"_s).text(), u"pump"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), collection::Session::SaveOutcome::Saved);
        QVERIFY(f.editor.errors.isEmpty());
        QVERIFY(f.editor.lastLoad);
        const QString afterSave = fieldTexts(f.model);
        QCOMPARE(afterSave, u"pump|has|inlet||shall|||||"_s);

        // Typing after the save reaches the tree the session holds now.
        f.type(2, u"outlet"_s);
        QCOMPARE(at(f.tree(), u"./systems/system/object/object"_s).text(), u"outlet"_s);
        QVERIFY(f.model.resultViews().shownText().contains(u"outlet"_s));

        f.session->newProvisionButtonPressed();
        QCOMPARE(fieldTexts(f.model), u"|||||||||"_s);
        QVERIFY(at(f.tree(), u"./systems"_s).isBlank());
        f.type(0, u"valve"_s);
        QCOMPARE(at(f.tree(), u"./systems/system/subject/subject"_s).text(), u"valve"_s);

        f.session->selectProvision(1);
        QVERIFY(f.editor.lastLoad);
        QCOMPARE(fieldTexts(f.model), afterSave);
        f.session->clearData();
        f.session->selectProvision(1);
        QCOMPARE(fieldTexts(f.model), afterSave);
        QCOMPARE(targets(f.model), QStringList([] {
                                       QStringList l;
                                       for (const TargetPair &t : mainWindowStandardTargets())
                                           l.append(t.xPath);
                                       return l;
                                   }())
                                       .join(u'|'));
        // Loaded in place: no copy stands between the fields and the session's tree.
        f.type(1, u"holds"_s);
        QCOMPARE(at(f.tree(), u"./systems/system/predicate"_s).text(), u"holds"_s);
        QVERIFY(f.session->currentProvisionHasBeenChanged());
        QCOMPARE(f.model.provisionGUID(), f.session->provisionGUID());
    }

    // A structure other than the session's own, loaded into the main window, becomes the content of the tree the
    // session holds (the session's tree cannot be swapped for another); the structure given stays as it was.
    void loadAnotherStructureIntoTheSessionsTree()
    {
        SessionFixture f;
        xml::Document other = xml::Document::fromElement(model::createEmptyProvision());
        other.root().setAttribute(u"GUID"_s, u"abc"_s);
        setText(other.root(), u"./systems/system/subject/subject"_s, u"pump"_s);
        const QByteArray before = xml::elementToFileForm(other.root());
        const Element sessionRoot = f.tree();
        QVERIFY(f.model.loadDataIntoNewWindow(f.model, other.root()));
        QVERIFY(f.tree() == sessionRoot);
        QCOMPARE(xml::elementToFileForm(f.tree()), before);
        f.type(0, u"valve"_s);
        QCOMPARE(at(f.tree(), u"./systems/system/subject/subject"_s).text(), u"valve"_s);
        QCOMPARE(xml::elementToFileForm(other.root()), before);
    }

    // With the term database of the workspace, a load fills the cache from it and every path colours alike: the
    // loaded link, typing away from it, typing back.
    void linksThroughTheTermDatabase()
    {
        test::TermDbFixture db;
        QVERIFY(db.isValid());
        db.rows(u"INSERT INTO Log (UUID, COMPLETE_ELEMENT) VALUES ('log-valve', 'valve'), ('log-has', 'has')"_s);
        SessionFixture f;
        terminology::TerminologyDatabases databases;
        databases.terms = std::move(db.db);
        f.workspace.setDatabases(std::move(databases));

        f.type(0, u"valve"_s);
        f.type(1, u"has"_s);
        at(f.tree(), u"./systems/system/subject/subject"_s).setAttribute(u"termID"_s, u"log-valve"_s);
        at(f.tree(), u"./systems/system/predicate"_s).setAttribute(u"termID"_s, u"log-has"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), collection::Session::SaveOutcome::Saved);
        QVERIFY(f.editor.lastLoad);
        QCOMPARE(int(f.model.termLinkCache().pairs().size()), 2);
        QCOMPARE(shownColor(f.model.background(0)), u"DarkOliveGreen1"_s);
        QCOMPARE(shownColor(f.model.background(1)), u"DarkOliveGreen1"_s);
        f.type(0, u"valves"_s);
        QCOMPARE(shownColor(f.model.background(0)), u"salmon1"_s);
        f.type(0, u"valve"_s);
        QCOMPARE(shownColor(f.model.background(0)), u"DarkOliveGreen1"_s);
        f.type(0, QString());
        QCOMPARE(shownColor(f.model.background(0)), u"white"_s);
    }
};

QTEST_GUILESS_MAIN(TestCaptureModel)
#include "test_capture_model.moc"
