// A Qt input plugin for tests that run the real vorlex program: loaded by Qt itself through
// QT_QPA_GENERIC_PLUGINS=vorlextestinput:<script> (the way keyboard and touch input plugins are loaded), it
// plays a script of user input into the program's widgets: typing into a field, pressing a key combination,
// answering the message box that is open. It writes what it did and saw to <script>.log, one line per step,
// so the test can follow. The program itself has no test hook; without the plugin nothing of this exists.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QKeySequence>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <deque>

namespace {

// Script lines, fields separated by tabs:
//   type <accessible name> <accessible description> <text>   click the field, go to its end, type the text
//   tab <tab text>                                           click the tab of that text (without its "&")
//   key <key sequence>                                       press it in the window that has the focus
//   answer Yes|No                                            answer the open message box; logs its text
//   field <accessible name> <accessible description>         log the field's text
class InputDriver final : public QObject
{
public:
    explicit InputDriver(const QString &scriptPath) : m_log(scriptPath + QStringLiteral(".log"))
    {
        QFile script(scriptPath);
        if (script.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : script.readAll().split('\n')) {
                if (!line.trimmed().isEmpty())
                    m_steps.push_back(QString::fromUtf8(line).split(u'\t'));
            }
        }
        m_log.open(QIODevice::WriteOnly | QIODevice::Truncate);
        connect(&m_timer, &QTimer::timeout, this, &InputDriver::step);
        m_timer.start(100);
    }

private:
    void log(const QString &line)
    {
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }

    static QLineEdit *field(const QString &name, const QString &description)
    {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *edit = qobject_cast<QLineEdit *>(w);
            if (edit && edit->isVisible() && edit->isEnabled() && edit->accessibleName() == name &&
                edit->accessibleDescription() == description)
                return edit;
        }
        return nullptr;
    }

    // Runs the next step when what it needs is there; otherwise tries again at the next tick.
    void step()
    {
        if (m_steps.empty()) {
            m_timer.stop();
            log(QStringLiteral("done"));
            return;
        }
        const QStringList s = m_steps.front();
        QWidget *modal = QApplication::activeModalWidget();
        const QString command = s.value(0);
        if (command == u"answer") {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            QAbstractButton *button = box->button(s.value(1) == u"Yes" ? QMessageBox::Yes : QMessageBox::No);
            if (!button)
                return;
            log(QStringLiteral("question\t") + box->text());
            m_steps.pop_front();
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
        if (modal)
            return; // input waits until the message box is answered
        if (command == u"type" || command == u"field") {
            QLineEdit *edit = field(s.value(1), s.value(2));
            if (!edit)
                return;
            m_steps.pop_front();
            if (command == u"field") {
                log(QStringLiteral("field\t") + edit->text());
                return;
            }
            QTest::mouseClick(edit, Qt::LeftButton);
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, s.value(3));
            log(QStringLiteral("typed"));
            return;
        }
        if (command == u"tab") {
            for (QWidget *w : QApplication::allWidgets()) {
                auto *bar = qobject_cast<QTabBar *>(w);
                for (int i = 0; bar && bar->isVisible() && i < bar->count(); ++i) {
                    if (bar->tabText(i).remove(u'&') == s.value(1)) {
                        m_steps.pop_front();
                        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                        log(QStringLiteral("tab\t") + s.value(1));
                        return;
                    }
                }
            }
            return;
        }
        if (command == u"key") {
            // Shortcuts need an active window, as they do for a user: activate the visible top-level window
            // first (the offscreen platform activates none by itself) and press the key at the next tick.
            QWidget *active = QApplication::activeWindow();
            if (!active) {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (w->isVisible() && w->isWindow()) {
                        w->activateWindow();
                        break;
                    }
                }
                return;
            }
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : active;
            m_steps.pop_front();
            const QKeyCombination key = QKeySequence(s.value(1))[0];
            QTest::keyClick(target, key.key(), key.keyboardModifiers());
            log(QStringLiteral("key\t") + s.value(1));
            return;
        }
        m_steps.pop_front();
        log(QStringLiteral("unknown\t") + command);
    }

    std::deque<QStringList> m_steps;
    QFile m_log;
    QTimer m_timer;
};

class InputDriverPlugin final : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "input_driver.json")

public:
    QObject *create(const QString &key, const QString &specification) override
    {
        if (key.compare(QStringLiteral("vorlextestinput"), Qt::CaseInsensitive) != 0)
            return nullptr;
        return new InputDriver(specification);
    }
};

} // namespace

#include "input_driver.moc"
