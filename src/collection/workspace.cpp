#include "collection/workspace.h"

#include "collection/export_text_html.h"

namespace vorlex::collection {

// The system clock and ID source are members declared before everything that reads them, so they are made
// before the ReqIF dates are read.
Workspace::Workspace() : Workspace(m_systemClock, m_randomIds) {}

Workspace::Workspace(model::Clock &clock, model::IdSource &ids)
    : m_clock(&clock), m_ids(&ids), m_browserOpener(&openWithDesktop), m_reqIfRunDates(ReqIfRunDates::read(clock)),
      m_termData(std::make_unique<terminology::DatabaseTermDataSource>(nullptr))
{}

Workspace::~Workspace() = default;

QString Workspace::openDatabases(const QString &wordClassesPath, const QString &termPath)
{
    terminology::TerminologyDatabases databases = terminology::openTerminologyDatabases(wordClassesPath, termPath);
    const QString message = databases.message;
    setDatabases(std::move(databases));
    return message;
}

void Workspace::setDatabases(terminology::TerminologyDatabases databases)
{
    // The term data source points at the database it reads: replaced before the database it would outlive.
    m_termData = std::make_unique<terminology::DatabaseTermDataSource>(databases.terms.get());
    m_databases = std::move(databases);
    if (m_databases.terms) {
        m_databases.terms->setClock(*m_clock);
        m_databases.terms->setIdSource(*m_ids);
    }
}

bool Workspace::openInBrowser(const QString &url) const
{
    return m_browserOpener ? m_browserOpener(url) : false;
}

} // namespace vorlex::collection
