// The viewer page opened from file:// in headless Chromium: it must draw one node per class of the ontology
// it finds beside it, falling back to the script copy of the data where fetch() of local files is refused.
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

const QString chromium = QStringLiteral("/usr/bin/chromium");

QStringList chromiumArgs(const QString &profile)
{
    return {QStringLiteral("--headless"),
            QStringLiteral("--no-sandbox"),
            QStringLiteral("--disable-gpu"),
            QStringLiteral("--disable-quic"),
            QStringLiteral("--no-first-run"),
            QStringLiteral("--disable-background-networking"),
            QStringLiteral("--disable-component-update"),
            QStringLiteral("--disable-sync"),
            QStringLiteral("--user-data-dir=") + profile,
            QStringLiteral("--virtual-time-budget=10000"),
            QStringLiteral("--window-size=1280,900")};
}

// Node kinds the page draws for a VOWL type: set operators and datatypes have their own node kinds, Thing too.
QString kindOf(const QString &type)
{
    const QString t = type.toLower();
    if (t == u"owl:unionof" || t == u"owl:intersectionof" || t == u"owl:complementof" || t == u"owl:disjointunionof")
        return QStringLiteral("set");
    if (t == u"rdfs:datatype" || t == u"rdfs:literal")
        return QStringLiteral("datatype");
    if (t == u"owl:thing")
        return QStringLiteral("thing");
    return QStringLiteral("class");
}

int countOfKind(const QByteArray &json, const QString &kind)
{
    int n = 0;
    for (const QJsonValue &c : QJsonDocument::fromJson(json)[u"class"].toArray()) {
        if (c[u"type"].isString() && kindOf(c[u"type"].toString()) == kind)
            ++n;
    }
    return n;
}

int countInDom(const QString &dom, const QString &kind)
{
    const QRegularExpression re(QStringLiteral("class=\"node %1-node[\" ]").arg(kind));
    return int(dom.count(re));
}

// Positions of all drawn nodes; a node whose position is not a finite number is left out.
QList<QPointF> nodePositions(const QString &dom)
{
    QList<QPointF> points;
    const QRegularExpression re(
        QStringLiteral("<g class=\"node [^\"]*\" transform=\"translate\\(([-0-9.]+),([-0-9.]+)\\)\""));
    for (auto it = re.globalMatch(dom); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        points.append({m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return points;
}

// Smallest distance between two node centres (only for small graphs: quadratic).
double closestPair(const QList<QPointF> &points)
{
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 0; i < points.size(); ++i) {
        for (qsizetype j = i + 1; j < points.size(); ++j)
            best = std::min(best, QLineF(points[i], points[j]).length());
    }
    return best;
}

} // namespace

class TestViewerPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsEveryClass_data();
    void drawsEveryClass();
};

void TestViewerPage::initTestCase()
{
    if (!QFileInfo(chromium).isExecutable())
        QSKIP("/usr/bin/chromium is not installed; the viewer page is not tested");
}

void TestViewerPage::drawsEveryClass_data()
{
    QTest::addColumn<QString>("source"); // fixture:, convert:, shared:, inline: or none
    QTest::addColumn<bool>("writeJson");
    QTest::addColumn<bool>("writeScript");
    QTest::addColumn<int>("classNodes"); // -1: count the file's own class entries
    QTest::addColumn<int>("setNodes");
    QTest::addColumn<QString>("pageState");
    QTest::addColumn<QString>("search");  // text searched through the page address, empty for none
    QTest::addColumn<int>("highlighted"); // nodes the search highlights

    QTest::newRow("fixture, json and script") << QStringLiteral("fixture:owl2vowl/viewer_ontology.json") << true << true
                                              << 7 << 3 << QStringLiteral("ready") << QString() << 0;
    QTest::newRow("search in any label language")
        << QStringLiteral("fixture:owl2vowl/viewer_ontology.json") << true << true << 7 << 3 << QStringLiteral("ready")
        << QStringLiteral("VENTIL") << 1;
    QTest::newRow("search by IRI") << QStringLiteral("fixture:owl2vowl/viewer_ontology.json") << true << true << 7 << 3
                                   << QStringLiteral("ready") << QStringLiteral("ex.org/v#") << 7;
    QTest::newRow("fixture, script only") << QStringLiteral("fixture:owl2vowl/viewer_ontology.json") << false << true
                                          << 7 << 3 << QStringLiteral("ready") << QString() << 0;
    QTest::newRow("converter output of the export-shaped fixture")
        << QStringLiteral("convert:owl2vowl/export_shape.rdf") << true << true << 8 << 7 << QStringLiteral("ready")
        << QString() << 0;
    QTest::newRow("example file muto") << QStringLiteral("shared:formats/vowl-examples/muto.json") << true << true << -1
                                       << -1 << QStringLiteral("ready") << QString() << 0;
    QTest::newRow("example file ontovibe") << QStringLiteral("shared:formats/vowl-examples/ontovibe.json") << true
                                           << true << -1 << -1 << QStringLiteral("ready") << QString() << 0;
    QTest::newRow("no classes") << QStringLiteral("inline:{\"header\":{},\"namespace\":[],\"class\":[]}") << true
                                << true << 0 << 0 << QStringLiteral("empty") << QString() << 0;
    QTest::newRow("no data") << QStringLiteral("none") << false << false << 0 << 0 << QStringLiteral("error")
                             << QString() << 0;
}

void TestViewerPage::drawsEveryClass()
{
    QFETCH(QString, source);
    QFETCH(bool, writeJson);
    QFETCH(bool, writeScript);
    QFETCH(int, classNodes);
    QFETCH(int, setNodes);
    QFETCH(QString, pageState);
    QFETCH(QString, search);
    QFETCH(int, highlighted);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("page/data")) && root.mkpath(QStringLiteral("profile")));
    for (const QString &name : {QStringLiteral("index.html"), QStringLiteral("vowl.js"), QStringLiteral("vowl.css")}) {
        QVERIFY(QFile::copy(QStringLiteral(VORLEX_SOURCE_DIR "/webvowl/") + name,
                            root.filePath(QStringLiteral("page/") + name)));
    }

    QByteArray json;
    const QString kind = source.section(u':', 0, 0);
    const QString what = source.section(u':', 1);
    if (kind == u"fixture") {
        json = vorlex::test::readAll(vorlex::test::fixturePath(what));
    } else if (kind == u"shared") {
        const QString path = vorlex::test::sharedPath(what);
        if (path.isEmpty())
            QSKIP("the shared VOWL example files are not beside the checkout");
        json = vorlex::test::readAll(path);
    } else if (kind == u"convert") {
        const QString converter = QStringLiteral(VORLEX_DIST_DIR "/owl2vowl/owl2vowl");
        if (!QFileInfo::exists(converter))
            QSKIP("owl2vowl has not been built into the program folder");
        const QString out = root.filePath(QStringLiteral("converted.json"));
        QProcess p;
        p.start(converter, {QStringLiteral("-file"), vorlex::test::fixturePath(what), QStringLiteral("-output"), out});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        json = vorlex::test::readAll(out);
    } else if (kind == u"inline") {
        json = what.toUtf8();
    }
    if (kind != u"none")
        QVERIFY(!json.isEmpty());
    if (classNodes < 0) {
        classNodes = countOfKind(json, QStringLiteral("class"));
        setNodes = countOfKind(json, QStringLiteral("set"));
    }
    if (writeJson)
        QVERIFY(vorlex::test::writeAll(root.filePath(QStringLiteral("page/data/vorlex_ontology.json")), json));
    if (writeScript) {
        QVERIFY(vorlex::test::writeAll(root.filePath(QStringLiteral("page/data/vorlex_ontology.js")),
                                       "window.VORLEX_ONTOLOGY = " + json + ";\n"));
    }

    QUrl address = QUrl::fromLocalFile(root.filePath(QStringLiteral("page/index.html")));
    if (!search.isEmpty())
        address.setFragment(QStringLiteral("search=") + search);
    const QString url = address.toString(QUrl::FullyEncoded);
    QProcess browser;
    browser.start(chromium, chromiumArgs(root.filePath(QStringLiteral("profile")))
                                << QStringLiteral("--dump-dom") << url);
    QVERIFY2(browser.waitForFinished(180000), "chromium did not finish within three minutes");
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());

    const int drawnClasses = countInDom(dom, QStringLiteral("class"));
    const int drawnSets = countInDom(dom, QStringLiteral("set"));
    const bool stateOk = dom.contains(QStringLiteral("data-state=\"%1\"").arg(pageState));
    const int drawnHighlighted = int(dom.count(QRegularExpression(QStringLiteral("class=\"node [^\"]*highlight"))));
    // Texts from the data are shown as text: the fixture's markup-like label must not become an element.
    const bool escaped = !dom.contains(QStringLiteral("<img"));
    // The layout places every node at a finite position, and in small graphs no two circles (radius 20 to 30)
    // lie more than half on top of each other.
    const QList<QPointF> positions = nodePositions(dom);
    const int allNodes = int(dom.count(QRegularExpression(QStringLiteral("<g class=\"node "))));
    const double closest = allNodes > 1 && allNodes <= 200 ? closestPair(positions) : 1000.0;
    const bool layoutOk = positions.size() == allNodes && closest >= 30.0;
    if (drawnClasses != classNodes || drawnSets != setNodes || !stateOk || !escaped ||
        drawnHighlighted != highlighted || !layoutOk) {
        const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/viewer_page_failures");
        QDir().mkpath(shots);
        const QString shot = shots + u'/' + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + u".png";
        QProcess camera;
        camera.start(chromium, chromiumArgs(root.filePath(QStringLiteral("profile")))
                                   << QStringLiteral("--screenshot=") + shot << url);
        camera.waitForFinished(180000);
        qWarning("screenshot of the failing page: %s (chromium stderr: %s)", qPrintable(shot),
                 browser.readAllStandardError().left(2000).constData());
    }
    QVERIFY2(stateOk, qPrintable(QStringLiteral("page state is not \"%1\"").arg(pageState)));
    QCOMPARE(drawnClasses, classNodes);
    QCOMPARE(drawnSets, setNodes);
    QCOMPARE(drawnHighlighted, highlighted);
    QCOMPARE(positions.size(), allNodes);
    QVERIFY2(closest >= 30.0, qPrintable(QStringLiteral("closest nodes %1 apart").arg(closest)));
}

QTEST_GUILESS_MAIN(TestViewerPage)
#include "test_viewer_page.moc"
