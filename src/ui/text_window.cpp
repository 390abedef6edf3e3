/*
 * Shows a text read-only in a top-level window that belongs to an owner widget. A close from the
 * window manager is refused and turned into closeRequested. Only cancel really closes the window:
 * it sets m_cancelling so the next closeEvent is accepted, then hides the window and schedules its
 * deletion.
 */
#include "ui/text_window.h"

#include "ui/tk_idioms.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace vorlex::ui {

Text_Window::Text_Window(const QString &text, const QIcon &icon, QWidget *owner)
    : QWidget(owner, Qt::Window), m_text(new QTextEdit(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Unstructured provision text"));
    setWindowIcon(icon);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    m_text->setFont(tk::defaultFont(14));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setLineWrapMode(QTextEdit::WidgetWidth);
    m_text->setWordWrapMode(QTextOption::WordWrap);
    m_text->document()->setDocumentMargin(5);
    m_text->setAccessibleName(QStringLiteral("Unstructured provision text"));
    tk::setTextAreaSizeInCharacters(m_text, 57, 10, true);
    m_text->setPlainText(text);
    layout->addWidget(m_text);
    // The window takes the text area's fixed size of 57 columns by 10 lines plus the margins.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Text_Window::updateText(const QString &text)
{
    m_text->setPlainText(text);
}

void Text_Window::cancel()
{
    if (QWidget *owner = parentWidget())
        owner->activateWindow();
    // isOpen turns false at once, while the object itself lives on until deleteLater runs.
    m_open = false;
    m_cancelling = true;
    // Also called from inside the close button's handling, where a second close would be ignored.
    hide();
    deleteLater();
}

void Text_Window::closeEvent(QCloseEvent *event)
{
    // Only a close started by cancel is accepted; any other close is ignored and handed to the
    // owner.
    if (m_cancelling) {
        event->accept();
        return;
    }
    event->ignore();
    emit closeRequested();
}

} // namespace vorlex::ui
