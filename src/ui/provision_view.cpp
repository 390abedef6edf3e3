/*
 * Renders the provision list and the XML text. ProvisionListView writes styled segments into a
 * rich-text document and marks link styles with a private character property. Mouse moves and
 * presses hit-test that property to switch the cursor and arm a click. A release on a link, or
 * Return, then looks for any link on that line and emits the line's provision number. XmlView
 * keeps the last text it showed and, for each new text, replaces only the differing middle span in
 * one cursor edit.
 */
#include "ui/provision_view.h"

#include "ui/tk_idioms.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace vorlex::ui {

namespace {

// A private character-format property that marks link text; isLinkAt and activateLine read it
// back, so any style with its link flag set becomes clickable.
constexpr int linkProperty = QTextFormat::UserProperty + 1;

// Starts from the list font and applies the colour, weight, italic, underline and link mark of
// each style whose name matches. An empty colour name leaves the colour unchanged. An unknown or
// empty name gives the plain font only, and later matches override earlier ones.
QTextCharFormat formatOfStyle(const QString &name)
{
    QTextCharFormat format;
    format.setFont(tk::tahomaFont(collection::provisionListFontPointSize));
    for (const collection::ProvisionListStyle &s : collection::provisionListStyles()) {
        if (name != QLatin1String(s.name))
            continue;
        if (*s.colorName != '\0')
            format.setForeground(tk::color(s.colorName));
        format.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(s.italic);
        format.setFontUnderline(s.underline);
        if (s.link)
            format.setProperty(linkProperty, true);
    }
    return format;
}

} // namespace

ProvisionListView::ProvisionListView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setMouseTracking(true);
    setTabChangesFocus(true);
    setAccessibleName(QStringLiteral("Provision list"));
}

namespace {

// Every line of the list carries the two tab stops.
QTextBlockFormat listBlockFormat()
{
    QList<QTextOption::Tab> tabs;
    for (qreal stop : tk::provisionListTabStops(QFontMetrics(tk::tahomaFont(collection::provisionListFontPointSize))))
        tabs.append(QTextOption::Tab(stop, QTextOption::LeftTab));
    QTextBlockFormat format;
    format.setTabPositions(tabs);
    return format;
}

} // namespace

void ProvisionListView::showSegments(const std::vector<collection::ListSegment> &segments)
{
    clear();
    QTextCursor cursor(document());
    // The block format is set before inserting, so the first block carries the tab stops, and
    // blocks started by newlines in the text take it from the current block.
    cursor.setBlockFormat(listBlockFormat());
    const QTextCharFormat plain = formatOfStyle(QString());
    for (const collection::ListSegment &s : segments)
        cursor.insertText(s.text, s.style.isEmpty() ? plain : formatOfStyle(s.style));
    // Moves back to the top, so the view opens on the first line instead of where the insertion
    // ended.
    moveCursor(QTextCursor::Start);
}

bool ProvisionListView::isLinkAt(const QPoint &viewportPoint) const
{
    // hitTest works in document coordinates, so the scroll offsets are added; for example,
    // viewport y 10 with the vertical bar at 200 tests document y 210.
    const QPointF documentPoint(viewportPoint.x() + horizontalScrollBar()->value(),
                                viewportPoint.y() + verticalScrollBar()->value());
    // ExactHit gives -1 for points that are not on text, so the blank space beside a link does not
    // count as a link.
    const int position = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    if (position < 0)
        return false;
    const QTextBlock block = document()->findBlock(position);
    // Walks the block's fragments to find the one holding the hit position, then reads its link
    // mark.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat().boolProperty(linkProperty);
    }
    return false;
}

QPoint ProvisionListView::pointOfPosition(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position);
    const QRect before = cursorRect(cursor);
    cursor.setPosition(position + 1);
    const QRect after = cursorRect(cursor);
    // When the next position is on the same line, the midpoint of the two cursor edges is the
    // character's centre. At a line end or a wrap the next edge lies elsewhere, so a point 2
    // pixels right of the left edge is used instead.
    const int x = after.top() == before.top() ? (before.left() + after.left()) / 2 : before.left() + 2;
    return {x, before.center().y()};
}

void ProvisionListView::setHandCursor(bool hand)
{
    // The cursor is set only when the state changes, not on every mouse move.
    if (hand == m_hand)
        return;
    m_hand = hand;
    if (hand)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
}

void ProvisionListView::mouseMoveEvent(QMouseEvent *event)
{
    setHandCursor(isLinkAt(event->position().toPoint()));
    QTextEdit::mouseMoveEvent(event);
}

void ProvisionListView::leaveEvent(QEvent *event)
{
    setHandCursor(false);
    QTextEdit::leaveEvent(event);
}

void ProvisionListView::mousePressEvent(QMouseEvent *event)
{
    // Only a left press that starts on a link arms the click, and the release must also land on a
    // link, so a drag from a link onto plain text activates nothing.
    m_pressedOnLink = event->button() == Qt::LeftButton && isLinkAt(event->position().toPoint());
    QTextEdit::mousePressEvent(event);
}

void ProvisionListView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_pressedOnLink && isLinkAt(point)) {
        m_pressedOnLink = false;
        // The activation takes the line under the release, and activateLine accepts a link
        // anywhere on that line.
        activateLine(cursorForPosition(point).position());
    }
}

void ProvisionListView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and Enter never reach QTextEdit; on a line without a link they do nothing.
        activateLine(textCursor().position());
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void ProvisionListView::activateLine(int position)
{
    const QTextBlock block = document()->findBlock(position);
    bool hasLink = false;
    // Any link fragment on the line is enough, and the loop stops at the first one.
    for (auto it = block.begin(); !it.atEnd() && !hasLink; ++it)
        hasLink = it.fragment().charFormat().boolProperty(linkProperty);
    if (!hasLink)
        return;
    const int number = collection::provisionNumberOfListLine(block.text());
    // A parsed number of zero or below emits nothing.
    if (number > 0)
        emit linkActivated(QString::number(number));
}

XmlView::XmlView(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAnywhere);
    setTabChangesFocus(true);
    // The view is rewritten on every keystroke; an undo history of those rewrites would only grow.
    setUndoRedoEnabled(false);
    setAccessibleName(QStringLiteral("Current XML tree"));
}

void XmlView::showXml(const QString &text)
{
    // An unchanged text makes no edit at all.
    if (text == m_text)
        return;
    // Only the characters between the common start and the common end are replaced, in one edit.
    const qsizetype oldSize = m_text.size();
    const qsizetype newSize = text.size();
    const qsizetype shorter = std::min(oldSize, newSize);
    qsizetype prefix = 0;
    while (prefix < shorter && m_text.at(prefix) == text.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    // The suffix is bounded by shorter - prefix, so the two never overlap. For example, old
    // "<a>x</a>" and new "<a>yz</a>" give prefix 3 and suffix 4, so old position 3 ("x") is
    // replaced by new mid(3, 2) = "yz".
    while (suffix < shorter - prefix && m_text.at(oldSize - 1 - suffix) == text.at(newSize - 1 - suffix))
        ++suffix;
    // Never split a surrogate pair.
    if (prefix > 0 && text.at(prefix - 1).isHighSurrogate())
        --prefix;
    if (suffix > 0 && m_text.at(oldSize - suffix).isLowSurrogate())
        --suffix;

    QTextCursor cursor(document());
    cursor.setPosition(int(prefix));
    cursor.setPosition(int(oldSize - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(prefix, newSize - suffix - prefix));
    // m_text is the reference for the next comparison, so it has to follow every edit.
    m_text = text;
}

} // namespace vorlex::ui
