// The classification frames as a model: the one-only frames, the cascade between class and modality, the
// content-type and type rules, writing all five frames into the metadata element, loading by position, and
// the modality taken from the modal verb. Real metadata elements built by the collection file code.
#include "capture/classification.h"

#include "collection/collection_file.h"
#include "xml/document.h"
#include "xml/serializer.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

namespace {

// The window's metadata element: absent until the first write asks for it.
struct MetadataHolder
{
    // Stays null until the panel first asks for somewhere to write, so a test can tell from
    // isNull() whether any write happened at all.
    xml::Document document;
    // Counts how many metadata elements were made; tests expect 1 after several clicks to show
    // that later writes reuse the first element.
    int created = 0;

    // The writer handed to the panel: the first call builds the metadata element with the
    // collection file code, and each later call returns the root of that same document.
    xml::Element forWriting()
    {
        // Without this guard every write would replace the document, losing earlier frames' values
        // and raising created above 1.
        if (document.isNull()) {
            document = xml::Document::fromElement(collection::createMetaDataElement());
            ++created;
        }
        return document.root();
    }
};

// Maps a script word to its frame by comparing against each registered elementName, so scripts use
// the lowercase element names such as "contenttype"; an unknown word gives nullopt, which makes
// runClicks fail.
std::optional<ClassificationFrame> frameByName(const QString &name)
{
    for (const ClassificationFrameInfo &info : classificationFrames()) {
        if (info.elementName == name)
            return info.frame;
    }
    return std::nullopt;
}

// "class:1+ modality:4+ type:3-": buttons set on (+) or off (-), in order.
bool runClicks(ClassificationPanel &panel, const QString &script)
{
    // SkipEmptyParts makes an empty or null script run no click and still return true, which the
    // modal verb rows rely on when they need no prior state.
    for (const QString &click : script.split(u' ', Qt::SkipEmptyParts)) {
        // For "modality:4+" the colon is at 8, so the frame word is "modality", mid(9) is "4+" and
        // chopped(1) leaves "4".
        const qsizetype colon = click.indexOf(u':');
        const std::optional<ClassificationFrame> frame = frameByName(click.left(colon));
        // The colon test is needed because left(-1) returns the whole word, and a bare frame name
        // such as "class" would otherwise be accepted.
        if (colon < 0 || !frame)
            return false;
        // The index is passed on unchecked, so "-1+" reaches the panel as -1 and range handling is
        // the panel's; a non-number would become 0. Only a trailing '+' turns the button on, and
        // any other last character turns it off.
        panel.setChecked(*frame, click.mid(colon + 1).chopped(1).toInt(), click.endsWith(u'+'));
    }
    return true;
}

// The states of a frame as "0"/"1" digits.
QString digits(const QList<bool> &states)
{
    QString s;
    for (bool checked : states)
        s += checked ? u'1' : u'0';
    return s;
}

// Reads the panel's current states for one frame, in the frame's list order.
QString digits(const ClassificationPanel &panel, ClassificationFrame frame)
{
    return digits(panel.checkStates(frame));
}

// The stored values of a classification child as "0"/"1" digits, or "keys differ" when its attributes are not
// the list's keys in order.
QString storedDigits(xml::Element metadata, ClassificationFrame frame)
{
    // Returns "missing" when the frame has no child, and otherwise concatenates the stored values,
    // which are the "0"/"1" text the panel writes, so the result compares directly with digits().
    const ClassificationFrameInfo &info = classificationFrameInfo(frame);
    const xml::Element child = metadata.firstChild(info.elementName);
    if (child.isNull())
        return u"missing"_s;
    QString s;
    const auto attributes = child.attributes();
    // The size is checked first so that entries->at(i) below stays in range; an extra or absent
    // key and a key out of list order all give "keys differ".
    if (attributes.size() != info.entries->size())
        return u"keys differ"_s;
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes.at(i).first != info.entries->at(i).key)
            return u"keys differ"_s;
        s += attributes.at(i).second;
    }
    return s;
}

// A parse failure yields a null Document, so callers can assert on isNull() instead of handling an
// empty optional.
xml::Document parse(const QString &text)
{
    std::optional<xml::Document> doc = xml::Document::parseMemory(text.toUtf8(), u"metadata"_s);
    return doc ? std::move(*doc) : xml::Document();
}

} // namespace

// Qt Test runs each private slot as a test function; a slot ending in _data supplies the rows for
// the slot of the same name.
class TestClassification : public QObject
{
    Q_OBJECT

private slots:
    // Checks the registration table: its order, labels, button counts, buttons per line and which
    // frames allow one checked button only.
    void frames()
    {
        QStringList labels;
        QStringList names;
        QList<int> perLine;
        QList<int> sizes;
        QList<bool> onlyOne;
        for (const ClassificationFrameInfo &info : classificationFrames()) {
            labels << info.label;
            names << info.elementName;
            perLine << info.maxPerLine;
            sizes << int(info.entries->size());
            onlyOne << info.onlyOneAllowed;
            // The element name is the label lowercased, e.g. "ContentType" becomes "contenttype",
            // which frameByName and the stored child tags depend on.
            QCOMPARE(info.elementName, info.label.toLower());
            // Comparing addresses shows that lookup by frame returns the registered entry itself,
            // not a copy.
            QCOMPARE(&classificationFrameInfo(info.frame), &info);
        }
        QCOMPARE(labels, (QStringList{u"Class"_s, u"Modality"_s, u"ContentType"_s, u"Type"_s, u"Function"_s}));
        // Registration order is the file's order of the children.
        QCOMPARE(names, model::classificationElementNames());
        QCOMPARE(perLine, (QList<int>{5, 5, 5, 5, 7}));
        // Button counts per frame: Class 2, Modality 5, ContentType 5, Type 6, Function 11; the
        // out-of-range rows and the digit strings below depend on these lengths.
        QCOMPARE(sizes, (QList<int>{2, 5, 5, 6, 11}));
        QCOMPARE(onlyOne, (QList<bool>{true, true, false, false, false}));
    }

    // Each row is a click script followed by the expected digits of four frames after all its
    // clicks; Function is checked separately as all off.
    void rules_data()
    {
        QTest::addColumn<QString>("clicks");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("modalities");
        QTest::addColumn<QString>("contentTypes");
        QTest::addColumn<QString>("types");

        // Class and modality follow each other.
        QTest::newRow("capability after governing: declarative, capability alone")
            << u"class:1+ modality:4+"_s << u"10"_s << u"00001"_s << u"00000"_s << u"000000"_s;
        // Capability had made the class declarative; checking requirement turns capability off,
        // since only one modality may be on, and the class goes back to governing.
        QTest::newRow("requirement while capability: governing")
            << u"modality:4+ modality:0+"_s << u"01"_s << u"10000"_s << u"00000"_s << u"000000"_s;
        QTest::newRow("recommendation checks governing")
            << u"modality:1+"_s << u"01"_s << u"01000"_s << u"00000"_s << u"000000"_s;
        QTest::newRow("permission over declarative")
            << u"modality:4+ modality:2+"_s << u"01"_s << u"00100"_s << u"00000"_s << u"000000"_s;
        QTest::newRow("possibility checks governing")
            << u"modality:3+"_s << u"01"_s << u"00010"_s << u"00000"_s << u"000000"_s;
        // Checking declarative turns off the first four modalities, so recommendation goes off
        // while the class is "10".
        QTest::newRow("declarative unchecks the first four modalities")
            << u"modality:1+ class:0+"_s << u"10"_s << u"00000"_s << u"00000"_s << u"000000"_s;
        QTest::newRow("governing unchecks capability")
            << u"modality:4+ class:1+"_s << u"01"_s << u"00000"_s << u"00000"_s << u"000000"_s;
        // In a one-only frame, checking a second button unchecks the first.
        QTest::newRow("only one class") << u"class:0+ class:1+"_s << u"01"_s << u"00000"_s << u"00000"_s << u"000000"_s;
        QTest::newRow("only one modality")
            << u"modality:0+ modality:1+ modality:2+"_s << u"01"_s << u"00100"_s << u"00000"_s << u"000000"_s;
        QTest::newRow("unchecking a modality leaves the class")
            << u"modality:2+ modality:2-"_s << u"01"_s << u"00000"_s << u"00000"_s << u"000000"_s;
        QTest::newRow("unchecking capability leaves the class")
            << u"modality:4+ modality:4-"_s << u"10"_s << u"00000"_s << u"00000"_s << u"000000"_s;
        // The cascade runs only on checking: unchecking the class leaves requirement on and no
        // class checked.
        QTest::newRow("unchecking the class leaves the modality")
            << u"modality:0+ class:1-"_s << u"00"_s << u"10000"_s << u"00000"_s << u"000000"_s;
        // Checking an already checked button leaves the states as they were.
        QTest::newRow("checking a checked modality again")
            << u"modality:0+ modality:0+"_s << u"01"_s << u"10000"_s << u"00000"_s << u"000000"_s;

        // Content types: formula and table stand alone.
        QTest::newRow("natural language and SMART combine")
            << u"contenttype:0+ contenttype:1+"_s << u"00"_s << u"00000"_s << u"11000"_s << u"000000"_s;
        // Checking table clears natural language and SMART ("00001"); the next row then shows RDF
        // clearing table in turn ("00100").
        QTest::newRow("table leaves only itself")
            << u"contenttype:0+ contenttype:1+ contenttype:4+"_s << u"00"_s << u"00000"_s << u"00001"_s << u"000000"_s;
        QTest::newRow("RDF then unchecks table") << u"contenttype:0+ contenttype:1+ contenttype:4+ contenttype:2+"_s
                                                 << u"00"_s << u"00000"_s << u"00100"_s << u"000000"_s;
        QTest::newRow("formula and table exclude each other")
            << u"contenttype:3+ contenttype:4+"_s << u"00"_s << u"00000"_s << u"00001"_s << u"000000"_s;
        QTest::newRow("unchecking a content type changes no other")
            << u"contenttype:0+ contenttype:1+ contenttype:0-"_s << u"00"_s << u"00000"_s << u"01000"_s << u"000000"_s;

        // Types: system and process types exclude each other, functional combines with both.
        QTest::newRow("functional with activity")
            << u"type:3+ type:4+"_s << u"00"_s << u"00000"_s << u"00000"_s << u"000110"_s;
        QTest::newRow("interface unchecks activity, keeps functional")
            << u"type:3+ type:4+ type:2+"_s << u"00"_s << u"00000"_s << u"00000"_s << u"001100"_s;
        // Traced: integral, constraint, interface and functional are checked in turn ("111100");
        // verification clears the three system types and keeps functional, giving "000101".
        QTest::newRow("verification unchecks the three system types")
            << u"type:0+ type:1+ type:2+ type:3+ type:5+"_s << u"00"_s << u"00000"_s << u"00000"_s << u"000101"_s;
        QTest::newRow("activity and verification combine")
            << u"type:4+ type:5+"_s << u"00"_s << u"00000"_s << u"00000"_s << u"000011"_s;
        QTest::newRow("system types combine")
            << u"type:0+ type:2+"_s << u"00"_s << u"00000"_s << u"00000"_s << u"101000"_s;
        // Type index 6 of six buttons, modality -1 and class 2 of two are all ignored, so nothing
        // is written and the document stays null.
        QTest::newRow("out of range does nothing")
            << u"type:6+ modality:-1+ class:2+"_s << u"00"_s << u"00000"_s << u"00000"_s << u"000000"_s;
    }
    // The writer lambda holds holder by reference, so holder must outlive the panel; both are
    // locals here and go out of scope together.
    void rules()
    {
        QFETCH(QString, clicks);
        QFETCH(QString, classes);
        QFETCH(QString, modalities);
        QFETCH(QString, contentTypes);
        QFETCH(QString, types);

        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        QVERIFY(runClicks(panel, clicks));
        QCOMPARE(digits(panel, ClassificationFrame::Class), classes);
        QCOMPARE(digits(panel, ClassificationFrame::Modality), modalities);
        QCOMPARE(digits(panel, ClassificationFrame::ContentType), contentTypes);
        QCOMPARE(digits(panel, ClassificationFrame::Type), types);
        // No rule in another frame reaches the Function buttons.
        QCOMPARE(digits(panel, ClassificationFrame::Function), u"00000000000"_s);

        // Every change is written at once, all five frames, by key in list order.
        if (holder.document.isNull())
            return; // only out-of-range clicks: nothing to write
        // After any write all five children exist, each with the list's keys in order and values
        // matching the buttons, so one click writes every frame, not only the one clicked.
        const xml::Element metadata = holder.document.root();
        for (const ClassificationFrameInfo &info : classificationFrames())
            QCOMPARE(storedDigits(metadata, info.frame), digits(panel, info.frame));
    }

    // Function buttons combine freely and are unaffected by a Type click; turning index 2 off
    // leaves only indices 0 and 10, giving "10000000001".
    void functionsHaveNoRule()
    {
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        QVERIFY(runClicks(panel, u"function:0+ function:2+ function:10+ type:1+ function:2-"_s));
        QCOMPARE(digits(panel, ClassificationFrame::Function), u"10000000001"_s);
        QCOMPARE(digits(panel, ClassificationFrame::Type), u"010000"_s);
        // The two stored Function values are read back by key, not by position.
        QCOMPARE(holder.document.root().firstChild(u"function"_s).attribute(u"futureproof"_s), u"0"_s);
        QCOMPARE(holder.document.root().firstChild(u"function"_s).attribute(u"sustainablility"_s), u"1"_s);
    }

    // The example of a governing provision that becomes a capability, with the stored element checked key by key.
    void capabilityIsWrittenWithItsClass()
    {
        // Class and modality are clicked in the order of the first rules row, and the stored
        // attributes are then checked one key at a time.
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        panel.setChecked(ClassificationFrame::Class, 1, true);
        panel.setChecked(ClassificationFrame::Modality, 4, true);
        const xml::Element metadata = holder.document.root();
        const xml::Element cls = metadata.firstChild(u"class"_s);
        QCOMPARE(cls.attribute(u"declarative"_s), u"1"_s);
        QCOMPARE(cls.attribute(u"governing"_s), u"0"_s);
        const xml::Element modality = metadata.firstChild(u"modality"_s);
        QCOMPARE(modality.attribute(u"capability"_s), u"1"_s);
        for (const QString &key : {u"requirement"_s, u"recommendation"_s, u"permission"_s, u"possibility"_s})
            QCOMPARE(modality.attribute(key), u"0"_s);
        // Both clicks wrote into the one element made by the first click.
        QCOMPARE(holder.created, 1);
    }

    // A new provision has no metadata element: the first click makes one, with all five classification
    // children, and later clicks write into the same element.
    void firstClickCreatesTheMetadataElement()
    {
        // Starts with no metadata element, as for a new provision.
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        QVERIFY(holder.document.isNull());
        panel.setChecked(ClassificationFrame::Type, 0, true);
        QVERIFY(!holder.document.isNull());
        const xml::Element metadata = holder.document.root();
        QStringList childTags;
        for (const xml::Element &child : metadata.children())
            childTags << child.tag();
        // The built element holds the five classification children in registration order, followed
        // by the two other children from the collection file code.
        QCOMPARE(childTags, (QStringList{u"class"_s, u"modality"_s, u"contenttype"_s, u"type"_s, u"function"_s,
                                         u"originalElement"_s, u"unstructuredElement"_s}));
        QCOMPARE(storedDigits(metadata, ClassificationFrame::Type), u"100000"_s);
        QCOMPARE(storedDigits(metadata, ClassificationFrame::Function), u"00000000000"_s);
        panel.setChecked(ClassificationFrame::Function, 1, true);
        // The second click reuses the existing element rather than creating another.
        QCOMPARE(holder.created, 1);
        QCOMPARE(storedDigits(metadata, ClassificationFrame::Function), u"01000000000"_s);
    }

    // A metadata element of an older file without classification children: the first click appends all five,
    // in registration order, with every key; a child that is there keeps its attributes' places.
    void missingChildrenAreCreatedOnWrite()
    {
        // The existing type child has only two keys, stored in an order different from the list's,
        // and one of them is set to 1.
        xml::Document metadata = parse(u"<metadata language=\"en\"><type verification=\"1\" integral=\"0\"/>"
                                       "<originalElement/></metadata>"_s);
        // This writer returns the parsed document's own root, so writes go into the older element
        // in place.
        ClassificationPanel panel([&metadata] { return metadata.root(); });
        panel.setChecked(ClassificationFrame::Class, 0, true);

        QStringList childTags;
        for (const xml::Element &child : metadata.root().children())
            childTags << child.tag();
        // The four missing children are appended after the existing ones in registration order;
        // type is not added again because it exists.
        QCOMPARE(childTags, (QStringList{u"type"_s, u"originalElement"_s, u"class"_s, u"modality"_s, u"contenttype"_s,
                                         u"function"_s}));
        QCOMPARE(storedDigits(metadata.root(), ClassificationFrame::Class), u"10"_s);
        QCOMPARE(storedDigits(metadata.root(), ClassificationFrame::Function), u"00000000000"_s);
        // Written by key: the stored order stays, the values follow the buttons (all off here).
        const auto typeAttributes = metadata.root().firstChild(u"type"_s).attributes();
        // Existing keys keep their stored positions, and verification becomes 0 because all Type
        // buttons are off; the four missing keys are added, bringing the count to 6.
        QCOMPARE(typeAttributes.at(0), std::make_pair(u"verification"_s, u"0"_s));
        QCOMPARE(typeAttributes.at(1), std::make_pair(u"integral"_s, u"0"_s));
        QCOMPARE(typeAttributes.size(), 6);
    }

    // Each row is stored metadata text and the digits expected after load for Class, Modality and
    // Type.
    void loading_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QString>("classes");
        QTest::addColumn<QString>("modalities");
        QTest::addColumn<QString>("types");

        QTest::newRow("as written") << u"<metadata><class declarative=\"0\" governing=\"1\"/>"
                                       "<modality requirement=\"1\" recommendation=\"0\" permission=\"0\" "
                                       "possibility=\"0\" capability=\"0\"/></metadata>"_s
                                    << u"01"_s << u"10000"_s << u"000000"_s;
        // By position, whatever the attributes are called.
        QTest::newRow("by position, not by key")
            << u"<metadata><modality capability=\"1\" requirement=\"0\"/></metadata>"_s << u"00"_s << u"10000"_s
            << u"000000"_s;
        // A value checks its button only when it reads as the whole number 1: " 1 " and "01" do,
        // while "x", "1.0", "" and "yes" do not, giving "000101".
        QTest::newRow("not a whole number counts as 0")
            << u"<metadata><type integral=\"x\" constraint=\"1.0\" interface=\"\" functional=\" 1 \" "
               "activity=\"yes\" verification=\"01\"/></metadata>"_s
            << u"00"_s << u"00000"_s << u"000101"_s;
        // Whole numbers other than 1, here 2 and -1, leave the buttons off.
        QTest::newRow("other whole numbers do not check")
            << u"<metadata><class declarative=\"2\" governing=\"-1\"/></metadata>"_s << u"00"_s << u"00000"_s
            << u"000000"_s;
        // Class has two buttons, so only a and b are read (0 and 1) and c is ignored.
        QTest::newRow("attributes beyond the buttons are ignored")
            << u"<metadata><class a=\"0\" b=\"1\" c=\"1\"/></metadata>"_s << u"01"_s << u"00000"_s << u"000000"_s;
        // Only the first two Modality buttons are set; the rest keep their state, all off here.
        QTest::newRow("fewer attributes than buttons")
            << u"<metadata><modality requirement=\"0\" recommendation=\"1\"/></metadata>"_s << u"00"_s << u"01000"_s
            << u"000000"_s;
        // Loading applies no rule: a stored state the rules would not allow is shown as stored.
        QTest::newRow("no rule on loading") << u"<metadata><class declarative=\"1\" governing=\"1\"/>"
                                               "<modality requirement=\"1\" recommendation=\"1\" permission=\"1\" "
                                               "possibility=\"1\" capability=\"1\"/></metadata>"_s
                                            << u"11"_s << u"11111"_s << u"000000"_s;
        // With no classification child, every frame keeps its state, all off on a fresh panel.
        QTest::newRow("no classification children") << u"<metadata/>"_s << u"00"_s << u"00000"_s << u"000000"_s;
    }
    void loading()
    {
        QFETCH(QString, metadata);
        QFETCH(QString, classes);
        QFETCH(QString, modalities);
        QFETCH(QString, types);

        // The file form is captured before loading to prove that load changes nothing in the
        // document.
        xml::Document doc = parse(metadata);
        QVERIFY(!doc.isNull());
        const QByteArray before = xml::toFileForm(doc);
        int writes = 0;
        // The writer counts calls, so any write-back during load would show up as a nonzero count.
        ClassificationPanel panel([&doc, &writes] {
            ++writes;
            return doc.root();
        });
        panel.load(doc.root());
        QCOMPARE(digits(panel, ClassificationFrame::Class), classes);
        QCOMPARE(digits(panel, ClassificationFrame::Modality), modalities);
        QCOMPARE(digits(panel, ClassificationFrame::Type), types);
        QCOMPARE(writes, 0); // nothing written back
        QCOMPARE(xml::toFileForm(doc), before);
    }

    // A frame whose child is missing keeps its buttons; so does every frame for a null metadata element.
    void loadingKeepsFramesWithoutChild()
    {
        // Functional and SMART are checked first, so there is earlier state for load to keep or
        // replace.
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        QVERIFY(runClicks(panel, u"type:3+ contenttype:1+"_s));
        xml::Document doc = parse(u"<metadata><type integral=\"1\"/></metadata>"_s);
        panel.load(doc.root());
        // One stored attribute sets the first button; the buttons it does not reach keep their state.
        QCOMPARE(digits(panel, ClassificationFrame::Type), u"100100"_s);
        QCOMPARE(digits(panel, ClassificationFrame::ContentType), u"01000"_s);
        // A null element is loaded: every frame keeps its state.
        panel.load(xml::Element());
        QCOMPARE(digits(panel, ClassificationFrame::Type), u"100100"_s);
    }

    // Clearing unchecks everything and writes nothing; the next click writes the cleared state.
    void clearingWritesNothing()
    {
        // Declarative, activity and Function index 3 are checked and written before clearing.
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        QVERIFY(runClicks(panel, u"class:0+ type:4+ function:3+"_s));
        panel.clear();
        for (const ClassificationFrameInfo &info : classificationFrames())
            QVERIFY(!panel.checkStates(info.frame).contains(true));
        const xml::Element metadata = holder.document.root();
        // Clearing does not write: the stored values still show the clicks from before the clear.
        QCOMPARE(storedDigits(metadata, ClassificationFrame::Class), u"10"_s);
        QCOMPARE(storedDigits(metadata, ClassificationFrame::Type), u"000010"_s);
        panel.setChecked(ClassificationFrame::Function, 0, true);
        // The next click writes every frame, so the cleared Class now reaches the stored element
        // as "00".
        QCOMPARE(storedDigits(metadata, ClassificationFrame::Class), u"00"_s);
        QCOMPARE(storedDigits(metadata, ClassificationFrame::Function), u"10000000000"_s);

        QVERIFY(runClicks(panel, u"type:4+ contenttype:0+"_s));
        // clearFrame clears only Type; the ContentType button checked just before stays on.
        panel.clearFrame(ClassificationFrame::Type);
        QCOMPARE(digits(panel, ClassificationFrame::Type), u"000000"_s);
        QCOMPARE(digits(panel, ClassificationFrame::ContentType), u"10000"_s);
    }

    // The view hears of every change of a button once, and of nothing else.
    void changesAreSignalled()
    {
        // The spy is attached after the first click, so it sees only the signals of the capability
        // click.
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        panel.setChecked(ClassificationFrame::Class, 1, true);
        QSignalSpy spy(&panel, &ClassificationPanel::checkStateChanged);
        panel.setChecked(ClassificationFrame::Modality, 4, true);
        QStringList changes;
        // Each signal carries frame, index and new state, turned here into text such as "1:4+".
        for (const QList<QVariant> &args : spy) {
            changes << QString::number(int(args.at(0).value<ClassificationFrame>())) + u':' +
                           QString::number(args.at(1).toInt()) + (args.at(2).toBool() ? u'+' : u'-');
        }
        // Sorting makes the check independent of the order in which the cascade emits.
        changes.sort();
        // Class is frame 0 and Modality is frame 1: capability on, declarative on, governing off,
        // and exactly one signal each.
        QCOMPARE(changes, (QStringList{u"0:0+"_s, u"0:1-"_s, u"1:4+"_s}));

        spy.clear();
        panel.setChecked(ClassificationFrame::Modality, 4, true); // the same value again: no change to show
        QCOMPARE(spy.size(), 0);
        panel.clear();
        // Clearing signals only the two buttons that were on, capability and declarative.
        QCOMPARE(spy.size(), 2);
        panel.load(parse(u"<metadata><function availability=\"1\"/></metadata>"_s).root());
        // Load signals once, for the first Function button that availability="1" turns on; every
        // other button is already off.
        QCOMPARE(spy.size(), 3);
    }

    // Columns: provision language, text of the modalverb element, clicks run beforehand, expected
    // return value, then expected Modality and Class digits.
    void modalityFromModalVerb_data()
    {
        QTest::addColumn<model::Language>("language");
        QTest::addColumn<QString>("modalVerb");
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QString>("modalities");
        QTest::addColumn<QString>("classes");

        // "shall" gives requirement, and the class follows the modality to governing.
        QTest::newRow("shall") << model::Language::English << u"shall"_s << QString() << true << u"10000"_s << u"01"_s;
        QTest::newRow("need not: permission")
            << model::Language::English << u"need not"_s << QString() << true << u"00100"_s << u"01"_s;
        QTest::newRow("German ist: requirement")
            << model::Language::German << u"ist"_s << QString() << true << u"10000"_s << u"01"_s;
        QTest::newRow("French recommendation")
            << model::Language::French << u"<recommandation>"_s << QString() << true << u"01000"_s << u"01"_s;
        // The "\m+" markers around the verb are removed before lookup, leaving "should", which
        // gives recommendation.
        QTest::newRow("swap tags removed")
            << model::Language::English << u"\\m+should\\m+"_s << QString() << true << u"01000"_s << u"01"_s;
        // Capability had made the class declarative; "can" gives possibility, which turns
        // capability off and the class back to governing.
        QTest::newRow("replaces capability")
            << model::Language::English << u"can"_s << u"modality:4+"_s << true << u"00010"_s << u"01"_s;
        // The English verb is not found for French, so false is returned and permission stays on.
        QTest::newRow("another language's verb")
            << model::Language::French << u"shall"_s << u"modality:2+"_s << false << u"00100"_s << u"01"_s;
        // "must" is not matched, so the state from before remains, including the declarative class
        // set by capability.
        QTest::newRow("not a modal verb")
            << model::Language::English << u"must"_s << u"modality:4+"_s << false << u"00001"_s << u"10"_s;
        // No trimming is done: the trailing space stops the match.
        QTest::newRow("a space too many")
            << model::Language::English << u"shall "_s << QString() << false << u"00000"_s << u"00"_s;
        // An empty verb is not applied, and the prior requirement and governing class remain.
        QTest::newRow("empty modal verb")
            << model::Language::English << QString() << u"modality:0+"_s << false << u"10000"_s << u"01"_s;
    }
    void modalityFromModalVerb()
    {
        QFETCH(model::Language, language);
        QFETCH(QString, modalVerb);
        QFETCH(QString, before);
        QFETCH(bool, applied);
        QFETCH(QString, modalities);
        QFETCH(QString, classes);

        // The verb is read from the text of provision, actionPerformances, modalverb; setText then
        // fills in each row's verb.
        xml::Document provision =
            parse(u"<provision><actionPerformances><modalverb/></actionPerformances></provision>"_s);
        provision.root().firstChild(u"actionPerformances"_s).firstChild(u"modalverb"_s).setText(modalVerb);
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        QVERIFY(runClicks(panel, before));
        // The return value says whether a modality was set; when it is false the digits below must
        // equal the state left by the before clicks.
        QCOMPARE(panel.setModalityFromModalVerb(provision.root(), language), applied);
        QCOMPARE(digits(panel, ClassificationFrame::Modality), modalities);
        QCOMPARE(digits(panel, ClassificationFrame::Class), classes);
        // An applied verb goes through the same handling as a click, so the stored Modality child
        // matches the panel.
        if (applied) // written through the same handling
            QCOMPARE(storedDigits(holder.document.root(), ClassificationFrame::Modality), modalities);
    }

    // Both a provision without a modalverb element and a null element return false, and nothing is
    // written, so the document stays null.
    void modalityWithoutModalVerbElement()
    {
        MetadataHolder holder;
        ClassificationPanel panel([&holder] { return holder.forWriting(); });
        xml::Document provision = parse(u"<provision><systems/></provision>"_s);
        QVERIFY(!panel.setModalityFromModalVerb(provision.root(), model::Language::English));
        QVERIFY(!panel.setModalityFromModalVerb(xml::Element(), model::Language::English));
        QVERIFY(holder.document.isNull());
    }
};

// Runs the tests without a GUI application object; the moc include below is needed because a
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestClassification)
#include "test_classification.moc"
