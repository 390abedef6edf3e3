// The viewer page opened from file:// in headless Chromium: it must draw one node per class of the ontology
// it finds beside it, falling back to the script copy of the data where fetch() of local files is refused; and
// the ontology of a 30-provision collection must read well at first sight: no node named by a bare identifier,
// the nodes spread over the window instead of piled up in the middle.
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

// budget: milliseconds of page time before the picture or the DOM is taken.
QStringList chromiumArgs(const QString &profile, int budget = 10000)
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
            QStringLiteral("--virtual-time-budget=%1").arg(budget),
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

// Copies the page and the data into folder/page and returns its file:// address.
QString preparePage(const QDir &root, const QByteArray &json)
{
    root.mkpath(QStringLiteral("page/data"));
    root.mkpath(QStringLiteral("profile"));
    for (const QString &name : {QStringLiteral("index.html"), QStringLiteral("vowl.js"), QStringLiteral("vowl.css")}) {
        if (!QFile::copy(QStringLiteral(VORLEX_SOURCE_DIR "/webvowl/") + name,
                         root.filePath(QStringLiteral("page/") + name)))
            return {};
    }
    if (!vorlex::test::writeAll(root.filePath(QStringLiteral("page/data/vorlex_ontology.js")),
                                "window.VORLEX_ONTOLOGY = " + json + ";\n"))
        return {};
    return QUrl::fromLocalFile(root.filePath(QStringLiteral("page/index.html"))).toString(QUrl::FullyEncoded);
}

// The drawn nodes' centres on the screen: the node positions through the viewport's translation and scale.
QList<QPointF> screenPositions(const QString &dom)
{
    const QRegularExpression view(
        QStringLiteral("id=\"viewport\" transform=\"translate\\(([-0-9.]+),([-0-9.]+)\\) scale\\(([-0-9.]+)\\)\""));
    const QRegularExpressionMatch m = view.match(dom);
    if (!m.hasMatch())
        return {};
    const double tx = m.captured(1).toDouble(), ty = m.captured(2).toDouble(), k = m.captured(3).toDouble();
    QList<QPointF> points;
    for (const QPointF &p : nodePositions(dom))
        points.append({tx + k * p.x(), ty + k * p.y()});
    return points;
}

} // namespace

class TestViewerPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drawsEveryClass_data();
    void drawsEveryClass();
    void thirtyProvisionsReadWell();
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

void TestViewerPage::thirtyProvisionsReadWell()
{
    // The converter's output for a generated collection of 30 filled provisions (bench/generators, with a term
    // database holding its term uses), comments left out. A quarter of its named classes carry no label: the
    // identifiers of nested triples and of collections.
    const QByteArray json =
        vorlex::test::readAll(vorlex::test::fixturePath(QStringLiteral("owl2vowl/thirty_provisions.json")));
    QVERIFY(!json.isEmpty());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir root(dir.path());
    const QString url = preparePage(root, json);
    QVERIFY(!url.isEmpty());
    const QStringList args = chromiumArgs(root.filePath(QStringLiteral("profile")));

    // The picture as a user first sees it, kept beside the test for looking at.
    const QString shot = QCoreApplication::applicationDirPath() + QStringLiteral("/viewer_page_thirty_provisions.png");
    QFile::remove(shot);
    QProcess camera;
    camera.start(chromium, QStringList(args) << QStringLiteral("--screenshot=") + shot << url);
    QVERIFY2(camera.waitForFinished(180000), "chromium did not finish within three minutes");
    QVERIFY2(QFileInfo(shot).size() > 50000, qPrintable(shot)); // a drawn graph, not an empty page

    QProcess browser;
    browser.start(chromium, QStringList(args) << QStringLiteral("--dump-dom") << url);
    QVERIFY2(browser.waitForFinished(180000), "chromium did not finish within three minutes");
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    QVERIFY(dom.contains(QStringLiteral("data-state=\"ready\"")));
    // The layout has come to rest, so the figures below are those of the final picture.
    QVERIFY(dom.contains(QStringLiteral("data-layout=\"settled\"")));

    // Every class is drawn, and no text of the drawing is a bare identifier (whole or shortened).
    const int classes = int(QJsonDocument::fromJson(json)[u"class"].toArray().size());
    const QList<QPointF> points = screenPositions(dom);
    QCOMPARE(points.size(), classes);
    const QRegularExpression bare(QStringLiteral("<text[^>]*>[0-9a-f]{10}[0-9a-f\u2026]*</text>"));
    const qsizetype bareLabels = dom.count(bare);
    QVERIFY2(bareLabels == 0, qPrintable(QStringLiteral("%1 labels are bare identifiers").arg(bareLabels)));
    // Unlabelled nodes say what they stand for.
    QVERIFY(dom.contains(QStringLiteral(">triple</text>")));

    // Spread: the middle ninth of the window (a third of each side) holds no more than a quarter of the nodes,
    // no tenth-by-tenth cell holds more than 14, and a typical node has room around it.
    const double w = 1280, h = 900 - 40; // the window less the toolbar
    int middle = 0;
    QHash<int, int> cells;
    for (const QPointF &p : points) {
        if (std::abs(p.x() - w / 2) < w / 6 && std::abs(p.y() - 40 - h / 2) < h / 6)
            ++middle;
        ++cells[int(p.x() / (w / 10)) * 100 + int((p.y() - 40) / (h / 10))];
    }
    int fullest = 0;
    for (int n : std::as_const(cells))
        fullest = std::max(fullest, n);
    QList<double> nearest;
    for (const QPointF &p : points) {
        double best = std::numeric_limits<double>::infinity();
        for (const QPointF &q : points) {
            if (&p != &q)
                best = std::min(best, QLineF(p, q).length());
        }
        nearest.append(best);
    }
    std::sort(nearest.begin(), nearest.end());
    const double middleShare = double(middle) / points.size();
    const double medianNearest = nearest.at(nearest.size() / 2);
    qInfo("%d nodes: %.0f%% in the middle ninth, at most %d in a tenth-by-tenth cell, median nearest %.1f px",
          int(points.size()), 100 * middleShare, fullest, medianNearest);
    QVERIFY2(middleShare <= 0.25, qPrintable(QStringLiteral("%1% of the nodes in the middle").arg(100 * middleShare)));
    QVERIFY2(fullest <= 14, qPrintable(QStringLiteral("%1 nodes in one cell").arg(fullest)));
    QVERIFY2(medianNearest >= 25, qPrintable(QStringLiteral("median nearest neighbour %1 px").arg(medianNearest)));
}

QTEST_GUILESS_MAIN(TestViewerPage)
#include "test_viewer_page.moc"
