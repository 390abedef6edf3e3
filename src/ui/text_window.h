// The unstructured-text window: a separate, non-modal window that shows the source sentence of the current
// provision. The main window owns it (it closes with the main window) and opens and closes it through its
// check button; the window's close button asks the owner to switch the check button off.
#pragma once

#include <QTextEdit>
#include <QWidget>

namespace vorlex::ui {

class Text_Window final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Text_Window)

public:
    Text_Window(const QString &text, const QIcon &icon, QWidget *owner);

    QTextEdit *textArea() const { return m_text; }
    // Replaces the shown text.
    void updateText(const QString &text);
    // Gives the focus back to the owner and closes the window for good.
    void cancel();
    bool isOpen() const { return m_open; }

signals:
    // The window manager's close button: the owner switches its check button off, which cancels the window.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QTextEdit *m_text;
    bool m_open = true;
    bool m_cancelling = false;
};

} // namespace vorlex::ui
