// Program folder derivation, data paths, config.ini reading/writing and the path label text.
#include "collection/config.h"
#include "collection/program_paths.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorlex::collection;
using namespace Qt::StringLiterals;

// Each slot is a QTest case, and a slot ending in _data supplies the rows for the slot of the same
// name without the suffix.
class TestConfig : public QObject
{
    Q_OBJECT

private slots:
    void scriptPath_data();
    void scriptPath();
    void programFolderFallback();
    void dataPaths();
    void defaultsText();
    void firstStartWritesDefaults();
    void readFile_data();
    void readFile();
    void unreadableFileKeepsDefaultsAndFile_data();
    void unreadableFileKeepsDefaultsAndFile();
    void roundTripKeepsValuesAndOtherKeys();
    void failedWriteReportsAndKeepsOldFile();
    void splitPaths_data();
    void splitPaths();
    void labelText_data();
    void labelText();
    void labelForExistingAndMissingFile();
};

void TestConfig::scriptPath_data()
{
    QTest::addColumn<QString>("startPath");
    QTest::addColumn<QString>("scriptpath");
    QTest::addColumn<QString>("lastPath");
    // A backslash start path gives four slashes between folders and two at the end, while forward
    // slashes are doubled with nothing at the end; the last path halves every run of slashes, so
    // "////" becomes "//" and "//" becomes "/".
    QTest::newRow("windows backslashes") << u"C:\\Apps\\Tool\\tool.exe"_s << u"C:////Apps////Tool//"_s
                                         << u"C://Apps//Tool/"_s;
    QTest::newRow("windows forward slashes") << u"C:/Apps/Tool/tool.exe"_s << u"C://Apps//Tool"_s << u"C:/Apps/Tool"_s;
    QTest::newRow("absolute unix") << u"/opt/vorlex/vorlex"_s << u"//opt//vorlex"_s << u"/opt/vorlex"_s;
    QTest::newRow("relative with folder") << u"./vorlex"_s << u"."_s << u"."_s;
    QTest::newRow("relative nested") << u"build/dist/vorlex"_s << u"build//dist"_s << u"build/dist"_s;
    // A bare file name has no folder, so both values stay empty, as they do for an empty start
    // path.
    QTest::newRow("no folder") << u"vorlex"_s << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestConfig::scriptPath()
{
    QFETCH(QString, startPath);
    QFETCH(QString, scriptpath);
    QFETCH(QString, lastPath);
    QCOMPARE(deriveScriptPath(startPath), scriptpath);
    // The last path is derived from the derived script path rather than the start path, so each
    // row checks both conversions chained together.
    QCOMPARE(defaultLastPath(scriptpath), lastPath);
}

void TestConfig::programFolderFallback()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only the bin folder is created and the executable file never is, so the fallbacks depend on
    // whether the folder exists, not the file.
    const QString exe = dir.path() + u"/bin/vorlex";
    QVERIFY(QDir(dir.path()).mkpath(u"bin"_s));
    const QString exeFolder = deriveScriptPath(exe);
    // Started through PATH: no folder in the start path, so the executable's own folder is used.
    QCOMPARE(programFolder(u"vorlex"_s, exe), exeFolder);
    // A start path naming a folder that does not exist.
    QCOMPARE(programFolder(dir.path() + u"/missing/vorlex", exe), exeFolder);
    // A start path with an existing folder is used as it is, even when it differs from the executable's.
    QCOMPARE(programFolder(dir.path() + u"/vorlex", exe), deriveScriptPath(dir.path() + u"/vorlex"));
    // The doubled separators name the same folder.
    QVERIFY(QFileInfo(exeFolder).isDir());
    // Started with a path relative to the working directory: the same folder, absolute (it becomes the last
    // path of config.ini, which must still hold when the program is started from elsewhere).
    const QString before = QDir::currentPath();
    // The working directory is process-wide, so both results are captured and the old directory is
    // restored before any QCOMPARE; a failing comparison returns early and would otherwise leave
    // later tests inside a folder that is about to be deleted.
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString relative = programFolder(u"bin/vorlex"_s, exe);
    // The "." and ".." segments must resolve, so this path has to give the same folder as the
    // plain relative one.
    const QString dotted = programFolder(u"./bin/../bin/vorlex"_s, exe);
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(relative, exeFolder);
    QCOMPARE(dotted, exeFolder);
    // The last path of the relative result equals the absolute path of bin, which shows the result
    // was made absolute.
    QCOMPARE(defaultLastPath(relative), QDir(dir.path()).filePath(u"bin"_s));
}

void TestConfig::dataPaths()
{
    const ProgramPaths p = ProgramPaths::fromScriptPath(u"C:////Apps////Tool//"_s);
    // The script path already ends in "//", and each data file is joined with another "//", which
    // gives "////" before the first subfolder.
    QCOMPARE(p.wordClassesDB, u"C:////Apps////Tool////termDB//word_classes.db"_s);
    QCOMPARE(p.termDB, u"C:////Apps////Tool////termDB//term.db"_s);
    QCOMPARE(p.owl2vowlPath, u"C:////Apps////Tool////owl2vowl//owl2vowl.jar"_s);
    QCOMPARE(p.webVowlPath, u"C:////Apps////Tool////webvowl//index.html"_s);
    QCOMPARE(p.xslFilePath, u"C:////Apps////Tool////data//Vorlex.xsl"_s);
    QCOMPARE(p.configFile, u"C:////Apps////Tool////config.ini"_s);
}

void TestConfig::defaultsText()
{
    const Config c = Config::defaults(u"C:////Apps////Tool//"_s);
    QCOMPARE(c.collectionPath(), u"C://Apps//Tool//provisions.xml"_s);
    QCOMPARE(c.nisoPath(), u"/"_s);
    // Keys are written in this fixed order under DEFAULT, an empty value keeps the space after
    // "=", and the section ends with a blank line.
    QCOMPARE(configText(c), u"[DEFAULT]\nlastpath = C://Apps//Tool/\nlastxmlfile = provisions.xml\n"
                            u"lastnisopath = \nlastnisoxmlfile = \n\n"_s);
}

void TestConfig::firstStartWritesDefaults()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString scriptpath = deriveScriptPath(dir.path() + u"/vorlex");
    const ProgramPaths paths = ProgramPaths::fromScriptPath(scriptpath);
    // With no config.ini present, readConfig writes the defaults and reports this through written.
    const ReadConfigResult r = readConfig(paths.configFile, scriptpath);
    QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
    QVERIFY(r.written);
    // Halving the doubled separators turns the derived script path back into the plain folder
    // path.
    QCOMPARE(r.config.lastPath, dir.path());
    const QByteArray expected = "[DEFAULT]\nlastpath = " + dir.path().toUtf8() +
                                "\nlastxmlfile = provisions.xml\nlastnisopath = \nlastnisoxmlfile = \n\n";
    QCOMPARE(vorlex::test::readAll(dir.filePath(u"config.ini"_s)), expected);
    // A second start reads the file and writes nothing.
    const ReadConfigResult again = readConfig(paths.configFile, scriptpath);
    QVERIFY(!again.written);
    QCOMPARE(again.config, r.config);
    // No collection file there yet.
    QCOMPARE(updateXMLFilePathLabel(r.config).text, u"No file loaded"_s);
    // The collection file does not exist yet, so the label carries no file name.
    QVERIFY(!updateXMLFilePathLabel(r.config).fileName.has_value());
}

void TestConfig::readFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("expected"); // the four values
    // Config::defaults("//prog") halves the slashes into "/prog", and the two NISO values default
    // to empty.
    const QStringList defaults{u"/prog"_s, u"provisions.xml"_s, QString(), QString()};
    QTest::newRow("as written") << QByteArray("[DEFAULT]\nlastpath = /a/b\nlastxmlfile = c.xml\nlastnisopath = "
                                              "/d\nlastnisoxmlfile = e.xml\n\n")
                                << QStringList{u"/a/b"_s, u"c.xml"_s, u"/d"_s, u"e.xml"_s};
    QTest::newRow("keys in any case") << QByteArray("[DEFAULT]\nLastPath = /x\nLASTXMLFILE = y.xml\n")
                                      << QStringList{u"/x"_s, u"y.xml"_s, QString(), QString()};
    QTest::newRow("missing keys take defaults") << QByteArray("[DEFAULT]\nlastnisopath = /n\n")
                                                << QStringList{u"/prog"_s, u"provisions.xml"_s, u"/n"_s, QString()};
    QTest::newRow("empty file") << QByteArray() << defaults;
    // Values are taken verbatim: "%(x)s", "$HOME" and "~" are not expanded, and "=" or ":" after
    // the first delimiter stay in the value.
    QTest::newRow("values verbatim") << QByteArray("[DEFAULT]\nlastpath = /h/%(x)s/$HOME/~\nlastxmlfile = a=b:c.xml\n")
                                     << QStringList{u"/h/%(x)s/$HOME/~"_s, u"a=b:c.xml"_s, QString(), QString()};
    // Either ":" or "=" separates key from value, and spaces around it are optional.
    QTest::newRow("colon delimiter, no spaces") << QByteArray("[DEFAULT]\nlastpath:/p\nlastxmlfile=f.xml\n")
                                                << QStringList{u"/p"_s, u"f.xml"_s, QString(), QString()};
    // Lines starting with "#" or ";" are comments, CRLF line ends are accepted, and blank lines
    // are skipped.
    QTest::newRow("comments and CRLF") << QByteArray("# note\r\n[DEFAULT]\r\n; other\r\nlastpath = /w\r\n\r\n")
                                       << QStringList{u"/w"_s, u"provisions.xml"_s, QString(), QString()};
    QTest::newRow("utf-8 with BOM") << QByteArray("\xEF\xBB\xBF[DEFAULT]\nlastpath = /\xC3\xA4\xE2\x82\xAC\n")
                                    << QStringList{u"/\u00e4\u20ac"_s, u"provisions.xml"_s, QString(), QString()};
    // An indented line continues the previous value: its leading whitespace is dropped and it is
    // joined with a newline.
    QTest::newRow("continued value") << QByteArray("[DEFAULT]\nlastpath = /a\n\tb\nlastxmlfile = f\n")
                                     << QStringList{u"/a\nb"_s, u"f"_s, QString(), QString()};
    // A key is only read from the DEFAULT section, so lastpath under [other] leaves every value at
    // its default.
    QTest::newRow("keys of another section ignored") << QByteArray("[DEFAULT]\n[other]\nlastpath = /o\n") << defaults;
}

void TestConfig::readFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"config.ini"_s);
    QVERIFY(vorlex::test::writeAll(path, content));
    QString error;
    // The defaults fill any key the file lacks; on failure the result is empty and the reason is
    // written to error.
    const std::optional<Config> c = readConfigFile(path, Config::defaults(u"//prog"_s), &error);
    QVERIFY2(c.has_value(), qPrintable(error));
    QCOMPARE((QStringList{c->lastPath, c->lastXmlFile, c->lastNisoPath, c->lastNisoXmlFile}), expected);
}

void TestConfig::unreadableFileKeepsDefaultsAndFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("line without delimiter") << QByteArray("[DEFAULT]\nlastpath /x\n");
    QTest::newRow("key before section") << QByteArray("lastpath = /x\n[DEFAULT]\n");
    // Keys are compared without regard to case, so LastPath repeats lastpath and the file is
    // rejected.
    QTest::newRow("duplicate key") << QByteArray("[DEFAULT]\nlastpath = /x\nLastPath = /y\n");
    QTest::newRow("duplicate section") << QByteArray("[DEFAULT]\n[DEFAULT]\n");
    QTest::newRow("broken header") << QByteArray("[DEFAULT\nlastpath = /x\n");
    // These bytes are not valid UTF-8, so the whole file is rejected.
    QTest::newRow("not utf-8") << QByteArray("[DEFAULT]\nlastpath = /\xff\xfe\n");
}

void TestConfig::unreadableFileKeepsDefaultsAndFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"config.ini"_s);
    QVERIFY(vorlex::test::writeAll(path, content));
    const ReadConfigResult r = readConfig(path, u"//prog"_s);
    QVERIFY(!r.error.isEmpty());
    // The error message names the file so the user can find it.
    QVERIFY2(r.error.contains(path), qPrintable(r.error));
    QVERIFY(!r.written);
    QCOMPARE(r.config, Config::defaults(u"//prog"_s));
    // A rejected file is left byte for byte as it was and is never overwritten with defaults.
    QCOMPARE(vorlex::test::readAll(path), content);
}

void TestConfig::roundTripKeepsValuesAndOtherKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"config.ini"_s);
    QVERIFY(vorlex::test::writeAll(path, "[DEFAULT]\nlastpath = /a\ncolour = blue\n\n[window]\nwidth = 10\n"));
    QString error;
    std::optional<Config> c = readConfigFile(path, Config::defaults(u"//p"_s), &error);
    QVERIFY2(c.has_value(), qPrintable(error));
    // The path holds non-ASCII letters and a newline; the setter returns true because the value
    // changed.
    QVERIFY(c->setCollectionPath(u"/home/\u00e9l\u00e8ve/line\nbreak/f.xml"_s));
    // Setting the same path again changes nothing and returns false.
    QVERIFY(!c->setCollectionPath(u"/home/\u00e9l\u00e8ve/line\nbreak/f.xml"_s));
    // The setter splits the path at its last slash into the folder "/docs" and the file "iso.xml".
    QVERIFY(c->setNisoPath(u"/docs/iso.xml"_s));
    QVERIFY2(writeConfigFile(path, *c, &error), qPrintable(error));
    // The embedded newline is written as a continuation line starting with a tab, the four known
    // keys come first, and the unknown key and section are kept in their order, with a blank line
    // after each section.
    QCOMPARE(vorlex::test::readAll(path),
             QByteArray("[DEFAULT]\nlastpath = /home/\xC3\xA9l\xC3\xA8ve/line\n\tbreak\nlastxmlfile = f.xml\n"
                        "lastnisopath = /docs\nlastnisoxmlfile = iso.xml\ncolour = blue\n\n[window]\nwidth = 10\n\n"));
    const std::optional<Config> back = readConfigFile(path, Config::defaults(u"//p"_s), &error);
    QVERIFY2(back.has_value(), qPrintable(error));
    // Reading the file back restores the newline and gives a config equal to the one written.
    QCOMPARE(*back, *c);
    QCOMPARE(back->collectionPath(), u"/home/\u00e9l\u00e8ve/line\nbreak/f.xml"_s);
}

void TestConfig::failedWriteReportsAndKeepsOldFile()
{
    QTemporaryDir dir;
    QString error;
    // A missing parent folder is not created, so the write fails and the error names the path.
    QVERIFY(!writeConfigFile(dir.filePath(u"missing/config.ini"_s), Config::defaults(u"//p"_s), &error));
    QVERIFY2(error.contains(u"missing/config.ini"), qPrintable(error));
    // A folder in the way of the file: nothing is replaced.
    QVERIFY(QDir(dir.path()).mkdir(u"config.ini"_s));
    error.clear();
    QVERIFY(!writeConfigFile(dir.filePath(u"config.ini"_s), Config::defaults(u"//p"_s), &error));
    QVERIFY(!error.isEmpty());
    // The folder in the file's place still exists after the failed write.
    QVERIFY(QFileInfo(dir.filePath(u"config.ini"_s)).isDir());
}

void TestConfig::splitPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << u"/a/b/c.xml"_s << u"/a/b"_s << u"c.xml"_s;
    // A path at the root gives an empty folder, the same as a path with no slash at all.
    QTest::newRow("root") << u"/c.xml"_s << QString() << u"c.xml"_s;
    QTest::newRow("no slash") << u"c.xml"_s << QString() << u"c.xml"_s;
    // Only the last slash is removed, so the folder keeps one "/" of the doubled pair.
    QTest::newRow("doubled separators") << u"C://Apps//Tool//p.xml"_s << u"C://Apps//Tool/"_s << u"p.xml"_s;
}

void TestConfig::splitPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QCOMPARE(splitAtLastSlash(path), std::make_pair(folder, name));
}

void TestConfig::labelText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("label");
    // Forward slashes are shown as backslashes, and a path of at most 34 characters is shown
    // whole.
    QTest::newRow("short") << u"C:/a/p.xml"_s << u"C:\\a\\p.xml"_s;
    // 34 characters: shown whole.
    QTest::newRow("34") << u"C:/Users/analyst/work/provision.xml"_s.left(34)
                        << u"C:\\Users\\analyst\\work\\provision.xm"_s;
    // 35 characters: "..." and the last 31.
    QTest::newRow("35") << u"C:/Users/analyst/work/provision.xml"_s << u"...sers\\analyst\\work\\provision.xml"_s;
    // This path is 53 characters, so the label is "..." followed by its last 31 characters, 34 in
    // all.
    QTest::newRow("long") << u"/home/someone/Documents/standards/2021/collection.xml"_s
                          << u"...s\\standards\\2021\\collection.xml"_s;
    // Characters are counted as code points: a character outside the BMP counts once and is never split.
    QTest::newRow("astral 34") << u"/ab\U0001F600/ccccccccccccccccccccccccc.xml"_s
                               << u"\\ab\U0001F600\\ccccccccccccccccccccccccc.xml"_s;
    // Here the path is 35 code points, so the first four are dropped and the kept tail starts at
    // the emoji.
    QTest::newRow("astral 35") << u"/abc\U0001F600/ccccccccccccccccccccccccc.xml"_s
                               << u"...\U0001F600\\ccccccccccccccccccccccccc.xml"_s;
}

void TestConfig::labelText()
{
    QFETCH(QString, path);
    QFETCH(QString, label);
    QCOMPARE(xmlFilePathLabelText(path), label);
}

void TestConfig::labelForExistingAndMissingFile()
{
    QTemporaryDir dir;
    Config c = Config::defaults(deriveScriptPath(dir.path() + u"/vorlex"));
    XmlFilePathLabel l = updateXMLFilePathLabel(c);
    QCOMPARE(l.text, u"No file loaded"_s);
    // The collection path is longer than 34 characters here, so the label checks below expect the
    // shortened form.
    QVERIFY(vorlex::test::writeAll(c.collectionPath(), "<provisionCollection />"));
    l = updateXMLFilePathLabel(c);
    // Once the file exists, the label carries its full path as the file name.
    QCOMPARE(l.fileName, std::optional<QString>(c.collectionPath()));
    QCOMPARE(l.text, xmlFilePathLabelText(c.collectionPath()));
    QVERIFY(l.text.startsWith(u"..."));
    QCOMPARE(l.text.size(), 34);
    QVERIFY(l.text.endsWith(u"\\provisions.xml"));
}

// The test runs without a GUI application object, because nothing here needs one.
QTEST_GUILESS_MAIN(TestConfig)
#include "test_config.moc"
