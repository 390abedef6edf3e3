/*
 * Implements writing a field variable and the scoped handler switch: set stores, emits written,
 * then may call the handler with the variable; HandlersOff saves and clears each flag, restoring
 * them when destroyed.
 */
#include "capture/field_variable.h"

namespace vorlex::capture {

FieldVariable::FieldVariable(QString name, QObject *parent) : QObject(parent), m_name(std::move(name)) {}

void FieldVariable::set(const QString &value, RunHandler run)
{
    m_value = value;
    emit written(m_value);
    if (run == RunHandler::Yes && m_handlerEnabled && m_handler)
        m_handler(*this);
}

HandlersOff::HandlersOff(const std::vector<FieldVariable *> &variables)
{
    m_saved.reserve(variables.size());
    for (FieldVariable *v : variables) {
        m_saved.emplace_back(v, v->handlerEnabled());
        v->setHandlerEnabled(false);
    }
}

HandlersOff::~HandlersOff()
{
    // Reverse order means a variable listed twice ends with its first-saved, original flag.
    for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
        it->first->setHandlerEnabled(it->second);
}

} // namespace vorlex::capture
