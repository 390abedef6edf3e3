// The text variable behind one capture field, as the classic toolkit's variables behave: every write fires,
// also one that leaves the value as it was and one made by the program, and the window's change handler runs
// on it unless the write says otherwise or the handler is switched off. The window owns its variables; the
// widget shows every write (written) and writes what the user types with RunHandler::Yes. Nothing fails.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

namespace vorlex::capture {

// Whether a write runs the change handler (still only while the handler is switched on).
enum class RunHandler
{
    No,
    Yes,
};

class FieldVariable final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FieldVariable)

public:
    using Handler = std::function<void(const FieldVariable &)>;

    explicit FieldVariable(QString name, QObject *parent = nullptr);

    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }

    // Stores the value, emits written (always, also for the same value), then runs the change handler when
    // run is Yes and the handler is switched on.
    void set(const QString &value, RunHandler run);

    // The change handler (the window's updateEntryField); one per variable.
    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // Switching the handler off keeps it registered: writes still fire written, the handler does not run.
    void setHandlerEnabled(bool enabled) { m_handlerEnabled = enabled; }
    bool handlerEnabled() const { return m_handlerEnabled; }

signals:
    // Every write, for the widget that shows the variable.
    void written(const QString &value);

private:
    QString m_name;
    QString m_value;
    Handler m_handler;
    bool m_handlerEnabled = true;
};

// Switches the handlers of the given variables off and, when it ends, back to what they were.
class HandlersOff final
{
public:
    explicit HandlersOff(const std::vector<FieldVariable *> &variables);
    ~HandlersOff();
    HandlersOff(const HandlersOff &) = delete;
    HandlersOff &operator=(const HandlersOff &) = delete;

private:
    std::vector<std::pair<FieldVariable *, bool>> m_saved;
};

} // namespace vorlex::capture
