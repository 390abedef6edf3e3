/*
 * Supports the UI tests with scripted dialogs, collection files and a started main window.
 * ScriptedDialogs records each dialog call and answers from queues the test fills, counting every
 * question nobody scripted in unexpected. writeCollection drives a real session in a scratch
 * folder to write a collection file. ProgramFolder prepares the term databases, program files,
 * config and services, and records browser openings in openedUrls instead of launching anything.
 * StartedWindow runs these steps in order: databases, program files, collection, an optional edit,
 * config, then the window.
 */
#include "ui_test_support.h"

#include "capture/field_table.h"
#include "collection/collection_file.h"
#include "collection/config.h"
#include "collection/export_text_html.h"
#include "collection/session.h"
#include "support/silent_editor.h"
#include "support/test_support.h"
#include "terminology/sqlite_db.h"
#include "ui/top_level_window.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace vorlex::test {

// ---- ScriptedDialogs --------------------------------------------------------------------------------------

std::optional<QString> ScriptedDialogs::nextFileAnswer()
{
    // An empty queue means the code asked for a file the test did not script; it is counted and
    // answered as a cancel.
    if (fileAnswers.empty()) {
        ++unexpected;
        return std::nullopt;
    }
    const QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    // A queued empty string stands for the user cancelling the dialog, so a test can script a
    // cancel among real answers.
    if (answer.isEmpty())
        return std::nullopt;
    return answer;
}

std::optional<QString> ScriptedDialogs::openFileName(QWidget *, const QString &folder, const QString &title,
                                                     const QStringList &filters)
{
    // Fields are kind, title, folder, proposed name (empty for open) and filters; the message
    // kinds below put their text in the folder's slot.
    calls.append({QStringLiteral("open"), title, folder, QString(), filters});
    return nextFileAnswer();
}

std::optional<QString> ScriptedDialogs::saveFileName(QWidget *, const QString &folder, const QString &proposedName,
                                                     const QString &title, const QStringList &filters)
{
    calls.append({QStringLiteral("save"), title, folder, proposedName, filters});
    return nextFileAnswer();
}

void ScriptedDialogs::information(QWidget *, const QString &title, const QString &text)
{
    calls.append({QStringLiteral("information"), title, text, QString(), {}});
}

void ScriptedDialogs::warning(QWidget *, const QString &title, const QString &text)
{
    calls.append({QStringLiteral("warning"), title, text, QString(), {}});
}

bool ScriptedDialogs::askYesNo(QWidget *, const QString &title, const QString &text)
{
    calls.append({QStringLiteral("yesno"), title, text, QString(), {}});
    // An unscripted question counts as unexpected and is answered no, so the code under test takes
    // its negative path.
    if (yesNoAnswers.empty()) {
        ++unexpected;
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::askOkCancel(QWidget *, const QString &title, const QString &text)
{
    calls.append({QStringLiteral("okcancel"), title, text, QString(), {}});
    // An unscripted question counts as unexpected and is answered false, as if cancelled.
    if (okCancelAnswers.empty()) {
        ++unexpected;
        return false;
    }
    const bool answer = okCancelAnswers.front();
    okCancelAnswers.pop_front();
    return answer;
}

// Gives one entry per call in call order, duplicates kept, so a test can compare the whole dialog
// sequence at once.
QStringList ScriptedDialogs::kinds() const
{
    QStringList list;
    for (const Call &c : calls)
        list.append(c.kind);
    return list;
}

QList<ScriptedDialogs::Call> ScriptedDialogs::callsOf(const QString &kind) const
{
    QList<Call> list;
    for (const Call &c : calls) {
        if (c.kind == kind)
            list.append(c);
    }
    return list;
}

// Empties every record and answer queue and zeroes unexpected, so a test can check a later stretch
// on its own.
void ScriptedDialogs::reset()
{
    calls.clear();
    fileAnswers.clear();
    yesNoAnswers.clear();
    okCancelAnswers.clear();
    unexpected = 0;
}

// ---- Collections ------------------------------------------------------------------------------------------

namespace {

// A path missing from the tree is skipped silently, so a spec field with no place in the tree
// leaves the provision as the session built it.
void setText(xml::Element tree, const QString &path, const QString &text)
{
    xml::Element e = xml::findByFieldPath(tree, path);
    if (!e.isNull())
        e.setText(text);
}

} // namespace

ProvisionSpec provisionOf(const QString &subject)
{
    ProvisionSpec p;
    p.subject = subject;
    return p;
}

// A config in a scratch folder points the session at path. Each spec becomes a new provision whose
// fields are filled before it is saved. Any save that does not report Saved returns false at once.
// The result is also false when the editor collected errors.
bool writeCollection(const QString &path, const QList<ProvisionSpec> &provisions)
{
    QTemporaryDir scratch;
    collection::Config config = collection::Config::defaults(scratch.path());
    config.setCollectionPath(path);
    QString error;
    const QString configPath = scratch.filePath(QStringLiteral("config.ini"));
    if (!collection::writeConfigFile(configPath, config, &error))
        return false;
    SilentEditor editor(false); // keeps the language and reference fields
    collection::SessionEnvironment env;
    env.configFilePath = configPath;
    env.scriptpath = scratch.path();
    // IDs apart from those of a window's workspace ("5" then 31 digits).
    FixedClock clock(FixedClock::local(QDate(2026, 11, 30), QTime(9, 0)), std::chrono::seconds(1));
    SequentialIds ids(QStringLiteral("5"), 31);
    collection::Workspace workspace(clock, ids);
    collection::Session session(editor, workspace, env);
    session.readConfig();
    for (const ProvisionSpec &p : provisions) {
        session.newProvisionButtonPressed();
        const xml::Element tree = session.xmlStructure();
        setText(tree, QStringLiteral("./systems/system/subject/subject"), p.subject);
        setText(tree, QStringLiteral("./systems/system/predicate"), p.predicate);
        setText(tree, QStringLiteral("./systems/system/object/object"), p.object);
        setText(tree, QStringLiteral("./actionPerformances/modalverb"), p.modalVerb);
        // The language is set on every pass, empty included, not only when the spec gives one.
        editor.setLanguage(p.language);
        if (!p.references.isEmpty())
            editor.setReferenceFields(p.references);
        // The metadata element is created only when there is unstructured text or a source record.
        if (!p.unstructured.isEmpty() || !p.sourceRecord.isEmpty()) {
            const xml::Element metadata = session.ensureMetadataElement();
            metadata.firstChild(QStringLiteral("unstructuredElement")).setText(p.unstructured);
            xml::Element record = metadata.firstChild(QStringLiteral("originalElement"));
            // Each name/value pair of the source record becomes an attribute of originalElement.
            for (const auto &[name, value] : p.sourceRecord)
                record.setAttribute(name, value);
        }
        if (session.saveProvisionXMLToFile() != collection::Session::SaveOutcome::Saved)
            return false;
    }
    // With no provisions the session never saved anything, so an empty collection file is written
    // directly.
    if (provisions.isEmpty())
        return collection::writeNewCollectionFile(path).ok;
    return editor.errors.isEmpty();
}

// ---- ProgramFolder ----------------------------------------------------------------------------------------

ProgramFolder::ProgramFolder() = default;

// Builds termDB/term.db and termDB/word_classes.db from the SQL scripts in the source tree. An
// unreadable or empty script counts as a failure, just like a failing create.
bool ProgramFolder::createDatabases()
{
    if (!QDir(path()).mkpath(QStringLiteral("termDB")))
        return false;
    for (const char *name : {"term", "word_classes"}) {
        const QString script = QString::fromLatin1(name);
        const QString sql =
            QString::fromUtf8(readAll(QStringLiteral(VORLEX_SOURCE_DIR) + u"/termDB/" + script + u".sql"));
        QString error;
        if (sql.isEmpty() ||
            !terminology::SqliteConnection::createFromScript(filePath(u"termDB/" + script + u".db"), sql, &error)) {
            qWarning("%s", qPrintable(u"cannot create the database: " + error));
            return false;
        }
    }
    return true;
}

// Copies the help pages and the stylesheet, creating their subfolders first. It stops at the first
// failure. QFile::copy does not overwrite an existing file, so a second call returns false.
bool ProgramFolder::copyProgramFiles()
{
    const QStringList files{u"help/Vorlex_Help_en.html"_s, u"help/Vorlex_Shortcuts.html"_s, u"data/Vorlex.xsl"_s};
    for (const QString &file : files) {
        if (!QDir(path()).mkpath(QFileInfo(file).path()) ||
            !QFile::copy(QStringLiteral(VORLEX_SOURCE_DIR) + u'/' + file, filePath(file)))
            return false;
    }
    return true;
}

// Starts from the defaults for this folder; the NISO path is changed only when one is given.
bool ProgramFolder::writeConfig(const QString &collectionPath, const QString &nisoPath)
{
    collection::Config config = collection::Config::defaults(path());
    config.setCollectionPath(collectionPath);
    if (!nisoPath.isEmpty())
        config.setNisoPath(nisoPath);
    QString error;
    return collection::writeConfigFile(filePath(QStringLiteral("config.ini")), config, &error);
}

// Services point at this folder, with the export folder inside it and no Java program.
// findExecutable finds nothing and startDetached always fails. openDefault only records the URL in
// openedUrls.
std::unique_ptr<ui::ProgramServices> ProgramFolder::services()
{
    auto s = std::make_unique<ui::ProgramServices>(ui::ProgramServices::forProgram(path()));
    s->exportFolder = filePath(QStringLiteral("export"));
    s->javaProgram.clear();
    ontology::BrowserSeams browser;
    browser.findExecutable = [](const QString &) { return QString(); };
    browser.startDetached = [](const QString &, const QStringList &) { return false; };
    // Captures this, so the folder must outlive the services it hands out.
    browser.openDefault = [this](const QString &url) {
        openedUrls.append(url);
        return true;
    };
    s->browser = std::move(browser);
    return s;
}

// Shares the folder's clock and ids. It needs services from services(), whose paths name the
// databases. The open result is stored in databaseMessage.
std::unique_ptr<collection::Workspace> ProgramFolder::workspace(ui::ProgramServices &services)
{
    auto w = std::make_unique<collection::Workspace>(clock, ids);
    services.databaseMessage = w->openDatabases(services.paths.wordClassesDB, services.paths.termDB);
    w->setBrowserOpener([this](const QString &url) {
        openedUrls.append(url);
        return true;
    });
    return w;
}

// ---- Window -----------------------------------------------------------------------------------------------

Window::Window(ProgramFolder &folder) : m_folder(folder) {}

// The top-level window is destroyed first, while the workspace and services the GUI was built on
// are still held.
Window::~Window()
{
    m_top.reset();
}

// Order matters: workspace() writes databaseMessage into the services, and both must exist before
// the GUI is built on them. The result is whether the window got exposed.
bool Window::start()
{
    m_services = m_folder.services();
    m_workspace = m_folder.workspace(*m_services);
    m_top = ui::createTopLevelWindow(QString());
    m_gui = new ui::GUI(*m_top, *m_workspace, *m_services, m_dialogs);
    ui::fitToContent(m_top.get());
    m_top->show();
    return QTest::qWaitForWindowExposed(m_top.get());
}

// A failing QVERIFY returns from the constructor, so the later steps are skipped and window can
// stay empty.
StartedWindow::StartedWindow(const QList<ProvisionSpec> &provisions,
                             const std::function<void(xml::Element provision)> &edit)
{
    QVERIFY(folder.createDatabases());
    QVERIFY(folder.copyProgramFiles());
    collection = folder.filePath(QStringLiteral("provisions.xml"));
    QVERIFY(writeCollection(collection, provisions));
    // The first provision of the first provisionContainer is handed to edit. The whole document is
    // then written back in file form over the collection.
    if (edit) {
        auto doc = xml::Document::parseFile(collection);
        QVERIFY(doc);
        edit(doc->root().firstChild(QStringLiteral("provisionContainer")).firstChild(QStringLiteral("provision")));
        QFile file(collection);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(xml::writeAll(file, xml::toFileForm(*doc)));
    }
    // The config is written only after the collection and any edit are final, and it points at
    // that file.
    QVERIFY(folder.writeConfig(collection));
    window = std::make_unique<Window>(folder);
    QVERIFY(window->start());
}

// Gives the working tree's bytes followed by the metadata's bytes when present, so two states
// compare byte for byte.
QByteArray StartedWindow::state() const
{
    const xml::Element metadata = window->gui().session().metadataElement();
    QByteArray bytes = xml::elementToFileForm(window->gui().session().xmlStructure());
    if (!metadata.isNull())
        bytes += xml::elementToFileForm(metadata);
    return bytes;
}

// Builds a nested triple tree with the given subject and predicate, plus the object only when it
// is non-empty. It then replaces the first system's subject element with that tree.
void nestTripleInSubject(xml::Element provision, const QString &subject, const QString &predicate,
                         const QString &object)
{
    xml::OwnedElement nested =
        capture::createEmptyWorkingTree(capture::WindowKind::NestedTriple, QStringLiteral("subject"));
    xml::findByFieldPath(nested.get(), QStringLiteral("./subject/subject")).setText(subject);
    xml::findByFieldPath(nested.get(), QStringLiteral("./predicate")).setText(predicate);
    if (!object.isEmpty())
        xml::findByFieldPath(nested.get(), QStringLiteral("./object/object")).setText(object);
    xml::Element slot = xml::findByFieldPath(provision, QStringLiteral("./systems/system/subject"));
    slot.parent().replace(slot, std::move(nested));
}

// Column 0 is skipped and the rest are joined with '|'. For example, columns cable, has, screen
// give "cable|has|screen". Empty columns keep their separators, as in "check|||".
QStringList rowTexts(QTreeWidget *tree)
{
    QStringList rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QStringList columns;
        for (int c = 1; c < tree->columnCount(); ++c)
            columns.append(tree->topLevelItem(i)->text(c));
        rows.append(columns.join(u'|'));
    }
    return rows;
}

// Gives an empty name when the widget has no accessible interface.
QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Widgets inside a line edit or combo box are skipped, since they belong to that control. Each
// miss is reported as its class name plus the parent's accessible name.
QStringList controlsWithoutAccessibleName(QWidget *root)
{
    QStringList missing;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QTextEdit *>(w) ||
                             qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTreeWidget *>(w) ||
                             qobject_cast<QListWidget *>(w);
        if (!control || qobject_cast<QLineEdit *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
            continue;
        if (accessibleName(w).trimmed().isEmpty())
            missing.append(QString::fromLatin1(w->metaObject()->className()) + u" in " +
                           (w->parentWidget() ? w->parentWidget()->accessibleName() : QString()));
    }
    return missing;
}

} // namespace vorlex::test
