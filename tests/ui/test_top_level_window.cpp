// The top-level window (title, place, fixed size, icon) and the start-up of the real program: the
// configuration is written at the first start in the program folder, wherever the program is started from.
#include "support/test_support.h"
#include "ui/top_level_window.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestTopLevelWindow : public QObject
{
    Q_OBJECT

private slots:
    void window();
    void windowWithoutIcon();
    void startUpWritesConfigBesideProgram();
};

void TestTopLevelWindow::window()
{
    const QString icon = QStringLiteral(VORLEX_SOURCE_DIR) + u"/data/Vorlex_icon.ico";
    std::unique_ptr<QMainWindow> w = vorlex::ui::createTopLevelWindow(icon);
    auto *content = new QWidget;
    content->setMinimumSize(400, 300);
    w->setCentralWidget(content);
    vorlex::ui::fitToContent(w.get());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->windowTitle(), u"Vorlex - Olvane v0.9"_s);
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QVERIFY(w->width() >= 400 && w->height() >= 300);
    QCOMPARE(w->pos(), QPoint(0, 0));
    QVERIFY(!w->windowIcon().isNull());
    QVERIFY(w->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void TestTopLevelWindow::windowWithoutIcon()
{
    std::unique_ptr<QMainWindow> w = vorlex::ui::createTopLevelWindow(QString());
    QCOMPARE(w->windowTitle(), u"Vorlex - Olvane v0.9"_s);
    QVERIFY(w->windowIcon().isNull());
}

void TestTopLevelWindow::startUpWritesConfigBesideProgram()
{
    // A program folder of its own: the executable copied there, started from another working directory.
    QTemporaryDir folder;
    QTemporaryDir elsewhere;
    const QString exe = folder.filePath(u"vorlex"_s);
    QVERIFY(QFile::copy(QStringLiteral(VORLEX_DIST_DIR) + u"/vorlex", exe));
    QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner));

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(elsewhere.path());
    p.start(exe, {});
    QVERIFY(p.waitForStarted(30000));
    const QString config = folder.filePath(u"config.ini"_s);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(config) && QFileInfo(config).size() > 0, 30000);
    QCOMPARE(p.state(), QProcess::Running); // the window's event loop runs
    p.kill();
    p.waitForFinished(10000);
    const QByteArray expected = "[DEFAULT]\nlastpath = " + folder.path().toUtf8() +
                                "\nlastxmlfile = provisions.xml\nlastnisopath = \nlastnisoxmlfile = \n\n";
    QCOMPARE(vorlex::test::readAll(config), expected);
    QVERIFY(!QFile::exists(elsewhere.filePath(u"config.ini"_s)));
}

QTEST_MAIN(TestTopLevelWindow)
#include "test_top_level_window.moc"
