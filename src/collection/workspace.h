// The program's state that outlives one file, one window or one command: the active vocabulary, the triple
// list of the collection last read, the two term databases (with the term data they give the identifier
// rebuilds), the clock and the ID source, the browser opener and the ReqIF run dates. The application (vorlex,
// vorlex-cli) creates one at start and passes it down; nothing of this lives in globals. Tests create as many
// as they need: two workspaces share nothing. It belongs to the thread that created it. Opening the databases
// reports failures as one message; the workspace then runs on without them (an empty term data list).
#pragma once

#include "collection/reqif.h"
#include "model/clock.h"
#include "model/id_source.h"
#include "model/triple_list.h"
#include "model/vocabularies.h"
#include "terminology/terminology_databases.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace vorlex::collection {

// Opens a URL in the web browser without waiting for it; false when no browser could be started.
using BrowserOpener = std::function<bool(const QString &url)>;

class Workspace final
{
public:
    // The program's: the system clock, random version-4 UUIDs, the desktop's browser opener (openWithDesktop).
    // Reads the clock for the ReqIF run dates: create the workspace while the program starts.
    Workspace();
    // A test's: the given clock and ID source, which must outlive the workspace.
    Workspace(model::Clock &clock, model::IdSource &ids);
    ~Workspace();
    Q_DISABLE_COPY_MOVE(Workspace)

    // --- Time and identity --------------------------------------------------------------------------------
    model::Clock &clock() const { return *m_clock; }
    model::IdSource &ids() const { return *m_ids; }
    // The header's creation time and every LAST-CHANGE of the ReqIF exports of this run: two readings of the
    // clock taken when the workspace was created, so two exports in one run carry the same dates.
    const ReqIfRunDates &reqIfRunDates() const { return m_reqIfRunDates; }

    // --- The active vocabulary (French at start) -------------------------------------------------------------
    model::Language language() const { return m_language; }
    void setLanguage(model::Language language) { m_language = language; }
    // The language named by code: "fr", "de", anything else (also empty) English.
    void switchLanguage(const QString &code) { m_language = model::languageFromCode(code); }

    // --- The triple list of the collection last read (empty at start) ---------------------------------------
    const model::TripleList &tripleList() const { return m_tripleList; }
    void setTripleList(model::TripleList list) { m_tripleList = std::move(list); }

    // --- The term databases ---------------------------------------------------------------------------------
    // Opens the word-class database, then the term database (never creating either), replacing any open ones.
    // Returns the message for the user when either could not be used, else empty. The term database dates and
    // identifies its rows with this workspace's clock and ID source.
    QString openDatabases(const QString &wordClassesPath, const QString &termPath);
    // Takes databases opened elsewhere (tests, a fixture); the term database then uses this workspace's clock
    // and ID source.
    void setDatabases(terminology::TerminologyDatabases databases);
    // Null when not open.
    terminology::TermDatabase *termDatabase() const { return m_databases.terms.get(); }
    terminology::WordClassDatabase *wordClasses() const { return m_databases.wordClasses.get(); }
    // The term data of the identifier rebuilds, read afresh at every rebuild; an empty list without a term
    // database (every log ID resolves to itself).
    const model::TermDataSource &termData() const { return *m_termData; }

    // --- The browser ----------------------------------------------------------------------------------------
    bool openInBrowser(const QString &url) const;
    // Replaces the opener (the desktop program passes its own; an empty one opens nothing).
    void setBrowserOpener(BrowserOpener opener) { m_browserOpener = std::move(opener); }

private:
    model::SystemClock m_systemClock;
    model::RandomIdSource m_randomIds;
    model::Clock *m_clock;
    model::IdSource *m_ids;
    BrowserOpener m_browserOpener;
    ReqIfRunDates m_reqIfRunDates;
    model::Language m_language = model::Language::French;
    model::TripleList m_tripleList;
    terminology::TerminologyDatabases m_databases;
    std::unique_ptr<terminology::DatabaseTermDataSource> m_termData;
};

} // namespace vorlex::collection
