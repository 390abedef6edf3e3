// Helpers of the widget tests: dialogs answered from a script (every question recorded), a temporary program
// folder with config.ini and real term databases made from termDB/*.sql, collection files written by the
// program's own session, and a main window started on such a folder. Failures show as empty results or false;
// the tests check them.
#pragma once

#include "collection/workspace.h"
#include "support/test_seams.h"
#include "ui/dialogs.h"
#include "ui/main_window.h"
#include "ui/program_services.h"
#include "xml/element.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

class QTreeWidget;

namespace vorlex::test {

// Answers the window's dialogs from queues. A question with no scripted answer is answered "cancel" (file
// dialogs) or "No" (questions) and counted in unexpected, so a test sees a dialog it did not expect.
class ScriptedDialogs final : public ui::Dialogs
{
public:
    struct Call
    {
        QString kind; // "open", "save", "information", "warning", "yesno"
        QString title;
        QString text; // the message, or the dialog's folder for file dialogs
        QString proposed;
        QStringList filters;
    };

    std::optional<QString> openFileName(QWidget *parent, const QString &folder, const QString &title,
                                        const QStringList &filters) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &folder, const QString &proposedName,
                                        const QString &title, const QStringList &filters) override;
    void information(QWidget *parent, const QString &title, const QString &text) override;
    void warning(QWidget *parent, const QString &title, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &text) override;
    // Recorded as "okcancel"; answered from okCancelAnswers (true: OK).
    bool askOkCancel(QWidget *parent, const QString &title, const QString &text) override;

    // The kinds of the calls so far, in order.
    QStringList kinds() const;
    // The calls of one kind.
    QList<Call> callsOf(const QString &kind) const;
    void reset();

    std::deque<QString> fileAnswers; // an empty text cancels the dialog
    std::deque<bool> yesNoAnswers;
    std::deque<bool> okCancelAnswers;
    QList<Call> calls;
    int unexpected = 0;

private:
    std::optional<QString> nextFileAnswer();
};

// What a test provision holds.
struct ProvisionSpec
{
    QString subject;
    QString predicate = QStringLiteral("has");
    QString object = QStringLiteral("screen");
    QString language = QStringLiteral("en");
    QString modalVerb;
    QString unstructured;                            // the metadata's unstructured text
    QStringList references;                          // "Doc. descr.", "Sec.", "Par.", "El. no."
    QList<std::pair<QString, QString>> sourceRecord; // attributes of the metadata's originalElement
};

// A provision with only its main subject.
ProvisionSpec provisionOf(const QString &subject);

// Writes a collection file with these provisions through the program's session (so hashes and identifiers are
// those the program writes). False when a save failed.
bool writeCollection(const QString &path, const QList<ProvisionSpec> &provisions);

// A program folder in a temporary directory.
class ProgramFolder
{
public:
    ProgramFolder();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    // termDB/term.db and termDB/word_classes.db from the SQL scripts of the source tree.
    bool createDatabases();
    // help/ with the two help pages and data/ with the HTML export's style sheet, from the source tree.
    bool copyProgramFiles();
    // config.ini naming the collection file (and the source document).
    bool writeConfig(const QString &collectionPath, const QString &nisoPath = QString());

    // A workspace for this folder: the folder's clock and IDs, its databases opened (the message kept in the
    // services), browsers that are only recorded. It must not outlive the folder.
    std::unique_ptr<collection::Workspace> workspace(ui::ProgramServices &services);
    // Services for this folder: its paths, exports into its "export" folder, no Java, recorded browsers.
    std::unique_ptr<ui::ProgramServices> services();
    // URLs the program asked a browser to open.
    QStringList openedUrls;
    // Readings advance one second from 2026-12-01 10:00:01.000250 local time; IDs count from 1.
    FixedClock clock{FixedClock::local(QDate(2026, 12, 1), QTime(10, 0, 1), 250), std::chrono::seconds(1)};
    SequentialIds ids;

private:
    QTemporaryDir m_dir;
};

// A main window in its top-level window, built on a program folder and shown.
class Window
{
public:
    explicit Window(ProgramFolder &folder);
    ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    ui::GUI &gui() { return *m_gui; }
    QMainWindow &topLevel() { return *m_top; }
    ScriptedDialogs &dialogs() { return m_dialogs; }
    ui::ProgramServices &services() { return *m_services; }
    collection::Workspace &workspace() { return *m_workspace; }
    // Builds and shows the window; false when it was not exposed.
    bool start();

private:
    ProgramFolder &m_folder;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<ui::ProgramServices> m_services;
    std::unique_ptr<collection::Workspace> m_workspace;
    std::unique_ptr<QMainWindow> m_top;
    ui::GUI *m_gui = nullptr;
};

// A program folder with databases and a collection file of these provisions, and the main window started on
// it. edit, when given, changes the first provision in the file before the window starts. A failed step is a
// test failure (QVERIFY); the test should check QTest::currentTestFailed() before going on.
struct StartedWindow
{
    explicit StartedWindow(const QList<ProvisionSpec> &provisions,
                           const std::function<void(xml::Element provision)> &edit = {});

    ui::GUI &gui() { return window->gui(); }
    xml::Element tree() { return gui().session().xmlStructure(); }
    // The provision and its metadata as they would be written (undo and redo compare them byte for byte).
    QByteArray state() const;

    ProgramFolder folder;
    QString collection;
    std::unique_ptr<Window> window;
};

// Replaces the main subject slot of provision with a nested triple of these words (an empty object stays empty).
void nestTripleInSubject(xml::Element provision, const QString &subject, const QString &predicate,
                         const QString &object = QString());

// The rows of a triple list's tree, each its columns after the first joined with "|".
QStringList rowTexts(QTreeWidget *tree);

// The name a screen reader hears for w (its accessible interface's name).
QString accessibleName(QWidget *w);
// The controls below root (buttons, entries, drop-downs, text areas, lists) that have no accessible name, each
// as "class in parent's name"; the editors inside an entry or a drop-down are skipped.
QStringList controlsWithoutAccessibleName(QWidget *root);

} // namespace vorlex::test
