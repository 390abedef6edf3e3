// The metadata panels with real check buttons and fields: the classification rules between the frames and
// what they write, loading by attribute position, the read-only panels' texts and lists, the navigation group
// and the reference fields.
#include "collection/collection_file.h"
#include "ui/metadata_panels.h"
#include "xml/document.h"
#include "xml/serializer.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;
using Rules = capture::ClassificationFrame;

namespace {

// The five frames in a window, writing into a metadata element that is created at the first write.
struct Frames
{
    // Parent of the frames, and shown so that mouse clicks reach the buttons.
    QWidget window;
    // Stays null until the first write asks for it through the callback.
    xml::Document metadata;
    // Counts how often the callback had to create the metadata;
    // firstClickCreatesMetadataWithAllFrames expects one.
    int creations = 0;
    // Owned by window through Qt's parent, so it is not deleted here.
    ui::ClassificationFrames *frames = nullptr;

    Frames()
    {
        auto *layout = new QVBoxLayout(&window);
        // The callback runs on every write. It creates the metadata element only while metadata is
        // null, so later writes reuse the same root.
        frames = new ui::ClassificationFrames(&window, [this] {
            if (metadata.isNull()) {
                ++creations;
                metadata = xml::Document::fromElement(collection::createMetaDataElement());
            }
            return metadata.root();
        });
        // Every frame listed by classificationFrames is placed in the layout, in that list's
        // order.
        for (const capture::ClassificationFrameInfo &info : capture::classificationFrames())
            layout->addWidget(frames->frame(info.frame));
        window.show();
    }

    void click(Rules frame, int button) { QTest::mouseClick(frames->frame(frame)->button(button), Qt::LeftButton); }

    // The buttons of a frame as "0"/"1" characters, as shown.
    QString shown(Rules frame) const
    {
        QString s;
        for (int i = 0; i < frames->frame(frame)->buttonCount(); ++i)
            s += frames->frame(frame)->button(i)->isChecked() ? u'1' : u'0';
        return s;
    }

    // The attributes of a classification child as "key=value" pairs.
    QStringList written(const QString &name) const
    {
        QStringList pairs;
        // Pairs come in the element's attribute order. The comparisons in classificationRules
        // depend on this order.
        for (const auto &[k, v] : metadata.root().firstChild(name).attributes())
            pairs.append(k + u'=' + v);
        return pairs;
    }
};

// One click in the script of a test row: a frame and the index of the button in it.
struct Click
{
    Rules frame;
    int button;
};

} // namespace

// Lets QList<Click> be used as the type of a QTest data column.
Q_DECLARE_METATYPE(QList<Click>)

class TestMetadataPanels : public QObject
{
    Q_OBJECT

private slots:
    void classificationRules_data();
    void classificationRules();
    void firstClickCreatesMetadataWithAllFrames();
    void loadingByPosition();
    void clearWritesNothing();
    void level3Texts_data();
    void level3Texts();
    void readOnlyPanels();
    void navigationHandsOnFinishedNumbers();
    void referenceFieldsAndLanguage();
};

void TestMetadataPanels::classificationRules_data()
{
    // The clicks of a row, followed by what each frame must show afterwards, one character per
    // button.
    QTest::addColumn<QList<Click>>("clicks");
    QTest::addColumn<QString>("classes");
    QTest::addColumn<QString>("modalities");
    QTest::addColumn<QString>("contentTypes");
    QTest::addColumn<QString>("types");

    using R = Rules;
    // Class 1 is governing. Traced: governing, then capability, gives class "10" and modality
    // "00001", so capability switches the class over to declarative.
    QTest::newRow("capability after governing")
        << QList<Click>{{R::Class, 1}, {R::Modality, 4}} << u"10"_s << u"00001"_s << u"00000"_s << u"000000"_s;
    QTest::newRow("requirement after capability")
        << QList<Click>{{R::Modality, 4}, {R::Modality, 0}} << u"01"_s << u"10000"_s << u"00000"_s << u"000000"_s;
    // Any of the first four modalities checks governing and unchecks declarative.
    QTest::newRow("a modality sets governing")
        << QList<Click>{{R::Modality, 2}} << u"01"_s << u"00100"_s << u"00000"_s << u"000000"_s;
    // Recommendation first sets governing; clicking declarative then clears the first four
    // modalities and leaves capability alone.
    QTest::newRow("declarative clears the first four")
        << QList<Click>{{R::Modality, 1}, {R::Class, 0}} << u"10"_s << u"00000"_s << u"00000"_s << u"000000"_s;
    QTest::newRow("governing clears capability")
        << QList<Click>{{R::Modality, 4}, {R::Class, 1}} << u"01"_s << u"00000"_s << u"00000"_s << u"000000"_s;
    // Unchecking requirement leaves the governing class that the first click set.
    QTest::newRow("unchecking changes no other frame")
        << QList<Click>{{R::Modality, 0}, {R::Modality, 0}} << u"01"_s << u"00000"_s << u"00000"_s << u"000000"_s;
    QTest::newRow("one class only") << QList<Click>{{R::Class, 0}, {R::Class, 1}} << u"01"_s << u"00000"_s << u"00000"_s
                                    << u"000000"_s;
    // Content type 0 and 1 can be checked together.
    QTest::newRow("natural and SMART together")
        << QList<Click>{{R::ContentType, 0}, {R::ContentType, 1}} << u"00"_s << u"00000"_s << u"11000"_s << u"000000"_s;
    // Table, content type 4, unchecks every other content type.
    QTest::newRow("table alone") << QList<Click>{{R::ContentType, 0}, {R::ContentType, 1}, {R::ContentType, 4}}
                                 << u"00"_s << u"00000"_s << u"00001"_s << u"000000"_s;
    // RDF unchecks table again.
    QTest::newRow("RDF clears table") << QList<Click>{{R::ContentType, 0},
                                                      {R::ContentType, 1},
                                                      {R::ContentType, 4},
                                                      {R::ContentType, 2}}
                                      << u"00"_s << u"00000"_s << u"00100"_s << u"000000"_s;
    // Type 3 and 4 can be checked together.
    QTest::newRow("functional with activity")
        << QList<Click>{{R::Type, 3}, {R::Type, 4}} << u"00"_s << u"00000"_s << u"00000"_s << u"000110"_s;
    // Type 2 unchecks type 4 but keeps type 3.
    QTest::newRow("interface clears activity, keeps functional")
        << QList<Click>{{R::Type, 3}, {R::Type, 4}, {R::Type, 2}} << u"00"_s << u"00000"_s << u"00000"_s << u"001100"_s;
    // Type 5 unchecks types 0 and 1.
    QTest::newRow("verification clears the system types")
        << QList<Click>{{R::Type, 0}, {R::Type, 1}, {R::Type, 5}} << u"00"_s << u"00000"_s << u"00000"_s << u"000001"_s;
}

void TestMetadataPanels::classificationRules()
{
    QFETCH(QList<Click>, clicks);
    QFETCH(QString, classes);
    QFETCH(QString, modalities);
    QFETCH(QString, contentTypes);
    QFETCH(QString, types);
    Frames f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Clicks are real mouse clicks, so the rules run as they do for a user.
    for (const Click &c : clicks)
        f.click(c.frame, c.button);
    QCOMPARE(f.shown(Rules::Class), classes);
    QCOMPARE(f.shown(Rules::Modality), modalities);
    QCOMPARE(f.shown(Rules::ContentType), contentTypes);
    QCOMPARE(f.shown(Rules::Type), types);
    // What is written is what is shown.
    const QStringList modalityKeys{u"requirement"_s, u"recommendation"_s, u"permission"_s, u"possibility"_s,
                                   u"capability"_s};
    QStringList expected;
    for (int i = 0; i < 5; ++i)
        expected.append(modalityKeys.at(i) + u'=' + modalities.at(i));
    QCOMPARE(f.written(u"modality"_s), expected);
    // Frames that were never clicked are written too, because the first write creates the metadata
    // with every frame. Rows with only content-type clicks therefore still expect five zero
    // modalities.
    QCOMPARE(f.written(u"class"_s), (QStringList{u"declarative="_s + classes.at(0), u"governing="_s + classes.at(1)}));
}

void TestMetadataPanels::firstClickCreatesMetadataWithAllFrames()
{
    Frames f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Nothing exists before the first click.
    QVERIFY(f.metadata.isNull());
    f.click(Rules::Class, 1);
    f.click(Rules::Modality, 4);
    // Two writes, but only one creation.
    QCOMPARE(f.creations, 1);
    QCOMPARE(f.written(u"class"_s), (QStringList{u"declarative=1"_s, u"governing=0"_s}));
    QCOMPARE(f.written(u"modality"_s), (QStringList{u"requirement=0"_s, u"recommendation=0"_s, u"permission=0"_s,
                                                    u"possibility=0"_s, u"capability=1"_s}));
    QCOMPARE(f.written(u"contenttype"_s),
             (QStringList{u"language=0"_s, u"smart=0"_s, u"rdf=0"_s, u"mml=0"_s, u"table=0"_s}));
    // Every frame is written at the first creation, including the type and function frames that
    // were never clicked: 6 and 11 attributes.
    QCOMPARE(f.written(u"type"_s).size(), 6);
    QCOMPARE(f.written(u"function"_s).size(), 11);
    QVERIFY(f.written(u"function"_s).contains(u"sustainablility=0"_s));
}

void TestMetadataPanels::loadingByPosition()
{
    Frames f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    // Keys that do not match the list: position decides; "x" and "2" are not checked; the extra one is ignored.
    const QByteArray source = "<metadata><modality z=\"0\" y=\"1\" x=\"x\" w=\"2\" v=\"1\" u=\"1\"/>"
                              "<type integral=\" 1\"/></metadata>";
    const std::optional<xml::Document> doc = xml::Document::parseMemory(source, u"metadata"_s);
    QVERIFY(doc);
    const QByteArray before = xml::toFileForm(*doc);
    for (const capture::ClassificationFrameInfo &info : capture::classificationFrames())
        f.frames->loadData(info.frame, doc->root());
    // Traced: z=0, y=1, x=x, w=2, v=1 gives 0, 1, 0, 0, 1. Only "1" checks a button, and the sixth
    // attribute u has no button.
    QCOMPARE(f.shown(Rules::Modality), u"01001"_s);
    // " 1" with its leading space still checks the first type button.
    QCOMPARE(f.shown(Rules::Type), u"100000"_s);
    QCOMPARE(f.shown(Rules::Class), u"00"_s); // no rule runs while loading
    // Loading reads only: the source document keeps its bytes and no metadata is created.
    QCOMPARE(xml::toFileForm(*doc), before);
    QCOMPARE(f.creations, 0);
}

void TestMetadataPanels::clearWritesNothing()
{
    Frames f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.click(Rules::Modality, 0);
    // Snapshot after one write; the click has also checked governing.
    const QByteArray written = xml::elementToFileForm(f.metadata.root());
    f.frames->clearData();
    QCOMPARE(f.shown(Rules::Modality), u"00000"_s);
    QCOMPARE(f.shown(Rules::Class), u"00"_s);
    // clearData resets the buttons without writing the cleared state into the metadata.
    QCOMPARE(xml::elementToFileForm(f.metadata.root()), written);
}

void TestMetadataPanels::level3Texts_data()
{
    // The row of the document panel the attribute is shown in, its value on the source record, the text shown.
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Dates are shown as day.month.year, then time. A missing time becomes 00:00:00.
    QTest::newRow("date only") << u"docDate"_s << u"2021-05-11"_s << u"11.05.2021, 00:00:00"_s;
    QTest::newRow("microseconds") << u"lastChangeDate"_s << u"2021-07-05T11:26:36.127948"_s
                                  << u"05.07.2021, 11:26:36"_s;
    // The offset is dropped and the clock time shown as given, not converted.
    QTest::newRow("milliseconds and offset")
        << u"dateCreated"_s << u"2021-07-05T11:26:36.127+02:00"_s << u"05.07.2021, 11:26:36"_s;
    QTest::newRow("space and minutes") << u"docDate"_s << u"2021-07-05 11:26"_s << u"05.07.2021, 11:26:00"_s;
    QTest::newRow("hours only") << u"docDate"_s << u"2021-07-05T09"_s << u"05.07.2021, 09:00:00"_s;
    // Text that does not parse as a date is shown unchanged. This includes an impossible month and
    // a fraction with four digits, while three and six digits parse.
    QTest::newRow("not a date") << u"docDate"_s << u"05.07.2021"_s << u"05.07.2021"_s;
    QTest::newRow("no such month") << u"docDate"_s << u"2021-13-01"_s << u"2021-13-01"_s;
    QTest::newRow("four fraction digits")
        << u"docDate"_s << u"2021-07-05T11:26:36.1279"_s << u"2021-07-05T11:26:36.1279"_s;
    // Only the part after the last "/" is shown.
    QTest::newRow("file name") << u"filePath"_s << u"C:/docs/std.xml"_s << u"std.xml"_s;
    QTest::newRow("file name without folder") << u"filePath"_s << u"std.xml"_s << u"std.xml"_s;
    QTest::newRow("other texts unchanged") << u"docType"_s << u"IS"_s << u"IS"_s;
}

void TestMetadataPanels::level3Texts()
{
    QFETCH(QString, attribute);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QWidget window;
    auto *document = new ui::DocumentMetadataLabelFrame(&window);
    xml::Document metadata = xml::Document::fromElement(collection::createMetaDataElement());
    xml::Element carrier =
        attribute == u"lastChangeDate" ? metadata.root() : metadata.root().firstChild(u"originalElement"_s);
    carrier.setAttribute(attribute, value);
    document->loadData(metadata.root());
    const QList<capture::MetadataPanelRow> &rows = capture::documentMetadataPanel().rows;
    // The row index found in the panel definition is the index of the field that shows the
    // attribute; -1 means the definition has no such row.
    int shownAt = -1;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).attribute == attribute)
            shownAt = i;
    }
    QVERIFY(shownAt >= 0);
    QCOMPARE(document->field(shownAt)->text(), expected);
    // The cursor is at position 0, so the start of the text is in view.
    QCOMPARE(document->field(shownAt)->cursorPosition(), 0);
}

void TestMetadataPanels::readOnlyPanels()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *document = new ui::DocumentMetadataLabelFrame(&window);
    auto *sentence = new ui::SentenceMetadataLabelFrame(&window);
    layout->addWidget(document);
    layout->addWidget(sentence);

    // Without a source record only the date of the last change shows.
    xml::Document plain = xml::Document::fromElement(collection::createMetaDataElement());
    plain.root().setAttribute(u"lastChangeDate"_s, u"2026-12-01T10:00:01.000250"_s);
    // An empty docType has the same effect as having no source record.
    plain.root().firstChild(u"originalElement"_s).setAttribute(u"docType"_s, QString());
    document->loadData(plain.root());
    sentence->loadData(plain.root());
    // Six fraction digits are dropped: "10:00:01.000250" shows as 10:00:01.
    QCOMPARE(document->field(0)->text(), u"01.12.2026, 10:00:01"_s);
    for (int i = 1; i < document->fieldCount(); ++i)
        QCOMPARE(document->field(i)->text(), QString());
    // An empty external reference gives an empty list, not one empty item.
    QCOMPARE(sentence->externalRefs()->values(), QStringList());
    QVERIFY(document->field(0)->isReadOnly());
    QCOMPARE(document->field(1)->accessibleName(), u"NISOSTS file name"_s);

    // With a record: texts and one list item per "#" part.
    xml::Document full = xml::Document::fromElement(collection::createMetaDataElement());
    xml::Element record = full.root().firstChild(u"originalElement"_s);
    record.setAttribute(u"filePath"_s, u"C:/docs/std.xml"_s);
    record.setAttribute(u"docDate"_s, u"2021-05-11"_s);
    record.setAttribute(u"secTitle"_s, u"Scope"_s);
    // Split at each "#" into three list items.
    record.setAttribute(u"externalRef"_s, u"ISO 1#ISO 2#IEC 3"_s);
    // Empty, so it must give no items rather than one blank item.
    record.setAttribute(u"internalRef"_s, QString());
    record.setAttribute(u"originalElements"_s, u"/a/b[1]"_s);
    // Cleared first so that values from the first load cannot make the checks below pass.
    document->clearData();
    sentence->clearData();
    document->loadData(full.root());
    sentence->loadData(full.root());
    QCOMPARE(document->field(1)->text(), u"std.xml"_s);
    QCOMPARE(document->field(4)->text(), u"11.05.2021, 00:00:00"_s);
    QCOMPARE(sentence->field(3)->text(), u"Scope"_s);
    QCOMPARE(sentence->externalRefs()->values(), (QStringList{u"ISO 1"_s, u"ISO 2"_s, u"IEC 3"_s}));
    QCOMPARE(sentence->internalRefs()->values(), QStringList());
    QCOMPARE(sentence->elementPaths()->values(), QStringList{u"/a/b[1]"_s});

    // clearData empties both the lists and the text fields.
    sentence->clearData();
    QCOMPARE(sentence->externalRefs()->values(), QStringList());
    QCOMPARE(sentence->field(3)->text(), QString());
}

void TestMetadataPanels::navigationHandsOnFinishedNumbers()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The word "provision" given here is built into the buttons' accessible names, as in "Previous
    // provision".
    auto *navigation = new ui::NavigationGroup(u"provision"_s, &window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(navigation);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    navigation->setNumber(u"1"_s);
    navigation->setCount(u"of 3"_s);
    QCOMPARE(navigation->countLabel()->accessibleName(), u"of 3"_s);
    QCOMPARE(navigation->previousButton()->accessibleName(), u"Previous provision"_s);
    QCOMPARE(navigation->nextButton()->accessibleName(), u"Next provision"_s);

    QSignalSpy entered(navigation, &ui::NavigationGroup::numberEntered);
    navigation->numberEntry()->setFocus();
    navigation->numberEntry()->selectAll();
    QTest::keyClicks(navigation->numberEntry(), u"12"_s);
    // The number is handed on only when it is finished, not for each key.
    QCOMPARE(entered.count(), 0); // nothing while typing
    QTest::keyClick(navigation->numberEntry(), Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(entered.at(0).at(0).toString(), u"12"_s);
    // Leaving the entry after Return, without another change, emits nothing more.
    other->setFocus(); // leaving without a change hands on nothing more
    QCOMPARE(entered.count(), 1);
}

void TestMetadataPanels::referenceFieldsAndLanguage()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *group = new ui::MetadataGroup(&window);
    layout->addWidget(group);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy language(group, &ui::MetadataGroup::languageChanged);
    // Programmatic writes emit languageChanged too, so handlers stay in step with setLanguage.
    group->setLanguage(u"de"_s); // the program's writes reach the handler too
    QCOMPARE(language.count(), 1);
    group->languageDropDown()->setFocus();
    group->languageDropDown()->lineEdit()->selectAll();
    // The drop-down is editable: each typed key changes the language, and the new text reaches the
    // handler.
    QTest::keyClicks(group->languageDropDown(), u"x"_s);
    QCOMPARE(group->language(), u"x"_s);
    QCOMPARE(language.last().at(0).toString(), u"x"_s);
    // Typing a value does not add it to the fixed list of items.
    QCOMPARE(group->languageDropDown()->items(), (QStringList{u"en"_s, u"fr"_s, u"de"_s}));

    // Four reference fields, read back in the same order they were given.
    group->setReferenceFields({u"ISO 1"_s, u"5.1"_s, u"2"_s, u"3"_s});
    QCOMPARE(group->referenceFields(), (QStringList{u"ISO 1"_s, u"5.1"_s, u"2"_s, u"3"_s}));
    QCOMPARE(group->referenceField(0)->accessibleName(), u"Doc. descr."_s);
    QCOMPARE(group->referenceField(3)->accessibleName(), u"El. no."_s);
}

QTEST_MAIN(TestMetadataPanels)
#include "test_metadata_panels.moc"
