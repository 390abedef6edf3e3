// Term linking of one capture window: a double-click on an entry opens the terminology window for the field's
// element (or, on a blue or green field, the nested-triple or property window through a hook), the "ↈ" buttons
// open it for the field's triple, and a closed window's link goes into every open capture window that holds the
// element. The object is attached to a window's capture model and field rows, which must outlive it; it owns
// the terminology windows it opens (as children of the capture window). A field without element, an element
// without termID attribute or a triple missing from the triple list opens nothing.
#pragma once

#include "capture/capture_model.h"
#include "capture/field_table.h"
#include "model/triple_list_appender.h"
#include "terminology/term_database.h"
#include "terminology/terminology_form.h"
#include "terminology/word_classes.h"
#include "ui/field_widgets.h"
#include "ui/terminology_window.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QAbstractButton;

namespace vorlex::collection {
class Session;
class Workspace;
} // namespace vorlex::collection

namespace vorlex::ui {

class TermLinking;

// What the terminology window needs besides the capture model. Every member may be empty (no database, no file).
struct TermLinkingContext
{
    std::function<terminology::TermDatabase *()> termDatabase;
    std::function<terminology::WordClassDatabase *()> wordClasses;
    std::function<QString()> document; // the open collection file's path, empty when none is open
    std::function<model::TripleList()> tripleList;
};

// The main window's context: the workspace's databases and triple list, the session's open file. Both must
// outlive every object that holds the context.
TermLinkingContext sessionTermLinkingContext(const collection::Session &session,
                                             const collection::Workspace &workspace);

// The open capture windows a new link reaches: the main window owns one and passes it to its sub-windows.
class TermLinkWindows final
{
public:
    TermLinkWindows() = default;
    Q_DISABLE_COPY_MOVE(TermLinkWindows)

    void join(TermLinking *linking);
    void leave(TermLinking *linking);
    const std::vector<TermLinking *> &members() const { return m_members; }

    // Every member takes the link of the element at that absolute path (where its tree holds the element) and
    // recolours from a fresh cache.
    void elementLinked(const QString &elementWindowPath, const QString &termId);

private:
    std::vector<TermLinking *> m_members;
};

class TermLinking final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TermLinking)

public:
    // rows: the window's field widgets, one per row of the model's field table, in the same order. window: the
    // capture window, parent of the terminology windows. windows may be null (the link stays in this window).
    TermLinking(capture::CaptureModel &model, FieldRows rows, QWidget &window, TermLinkingContext context,
                TermLinkWindows *windows);
    ~TermLinking() override;

    // Called instead of the terminology window for a blue field (OpenTripleWindow) or a green one
    // (OpenPropertiesWindow), with the row index. Unset: such a double-click does nothing.
    using SubWindowOpener = std::function<void(int row, capture::ButtonOperation operation)>;
    void setSubWindowOpener(SubWindowOpener opener) { m_subWindowOpener = std::move(opener); }

    // The double-click on a row's entry; true when a window opened (the terminology window, or the hook ran).
    bool openForRow(int row);
    // The "ↈ" button of a row; true when the terminology window opened in triple mode.
    bool openTripleForRow(int row);
    // The property window's own "ↈ": triple mode for the whole property group, the slot the window edits (the
    // parent of its term at the term row's standard target). True when the window opened.
    bool openTripleForGroup();
    // Enables that button and makes it call openTripleForGroup.
    void wireGroupButton(QAbstractButton *button);

    // The term-mode window while it is open (the capture window waits for it), else null.
    TerminologyWindow *termWindow() const { return m_termWindow; }
    // The triple-mode windows still open.
    QList<TerminologyWindow *> tripleWindows() const;

    // Sets the termID of the element at that absolute path when the working tree holds it; true when it did.
    bool takeLink(const QString &elementWindowPath, const QString &termId);
    // Refreshes the term-link cache from the working tree and recolours every entry and conditions button.
    void recolour();

signals:
    // The terminology window opened from this window's field (its accessible name) closed with a new link: the
    // element's termID is about to change (an undo step of its own); linkWritten once tree, views and the
    // other windows have it.
    void linkStarting(const QString &field);
    void linkWritten();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    terminology::TerminologyPlace place(xml::Element element, const QString &nestedXPath) const;
    TerminologyWindow *createWindow();
    // Opens a triple-mode window on the triple with that ID (element: the field's text element); the capture
    // window goes on meanwhile.
    bool openTripleWindow(xml::Element element, const QString &nestedXPath, const QString &tripleId);
    void termWindowClosed(int row, const QString &elementPath, const QString &elementWindowPath);

    capture::CaptureModel &m_model;
    FieldRows m_rows;
    QWidget &m_window;
    TermLinkingContext m_context;
    TermLinkWindows *m_windows;
    SubWindowOpener m_subWindowOpener;
    QPointer<TerminologyWindow> m_termWindow;
    QList<QPointer<TerminologyWindow>> m_tripleWindows;
};

} // namespace vorlex::ui
