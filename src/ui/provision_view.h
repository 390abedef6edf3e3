// The "View" area's two text areas: the provision list of the open file, with its named styles and its
// "Provision #" links (hand cursor over a link; a click or Return on a link line hands on that line's
// provision number), and the pretty-printed XML of the edited provision. Both are read-only and own only
// their text; nothing here fails.
#pragma once

#include "collection/provision_list.h"

#include <QPlainTextEdit>
#include <QTextEdit>

#include <vector>

namespace vorlex::ui {

class ProvisionListView final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProvisionListView)

public:
    explicit ProvisionListView(QWidget *parent);

    // Empties the list and writes the segments with their styles.
    void showSegments(const std::vector<collection::ListSegment> &segments);
    // True when the character under the viewport point belongs to a link.
    bool isLinkAt(const QPoint &viewportPoint) const;
    // The viewport point of the middle of the character at a document position (for tests and tools).
    QPoint pointOfPosition(int position) const;

signals:
    // The provision number (as text) of a clicked link's line.
    void linkActivated(const QString &number);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void activateLine(int position);
    void setHandCursor(bool hand);

    bool m_hand = false;
    bool m_pressedOnLink = false;
};

// The XML view: read-only, wrapping anywhere, in the view's font. It is refreshed on every keystroke, so a
// new text replaces only the lines that differ: the layout work stays proportional to the change and the
// reader's scroll position and selection stay where they were.
class XmlView final : public QPlainTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XmlView)

public:
    explicit XmlView(QWidget *parent);
    void showXml(const QString &text);

private:
    QString m_text;
};

} // namespace vorlex::ui
