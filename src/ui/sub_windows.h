// The modal sub-windows of the capture: "Capturing of condition(s)", "<Tag> - capturing of additional
// triple(s)" and "<Tag> - properties", and SubWindows, which opens them from any capture window (the main
// window or another sub-window), waits until they are closed, and splices what they return into the opener.
// Each sub-window owns its capture model and a copy of the sub-tree it edits; it is built from the same field
// widgets and bound to its model the same way as the main window. Closing a sub-window in any way (Return,
// Escape, its close button, "OK") keeps its edits. The opener's dialogs, workspace and widgets must outlive the
// windows; nothing here fails (a field that addresses no slot opens nothing).
#pragma once

#include "capture/capture_model.h"
#include "capture/sub_window.h"
#include "capture/tree_group.h"
#include "capture/undo_history.h"
#include "collection/workspace.h"
#include "ui/capture_binding.h"
#include "ui/capture_window.h"
#include "ui/field_widgets.h"
#include "ui/tree_group_view.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QEventLoop;

namespace vorlex::ui {

class SubWindows;
class TermLinking;
class UndoBinding;
class XmlView;

// The title of the warning before a nested structure is replaced by properties, and its text.
inline constexpr char16_t structureWarningTitle[] = u"Proceeding deletes triple structure!";
QString structureWarningText();

// The base of the three sub-windows: a capture model of its kind, the binding of its widgets, the XML view on
// the right, the plain text and the "OK" button.
class SubCaptureWindow : public ContentCapture_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubCaptureWindow)

public:
    ~SubCaptureWindow() override;

    capture::CaptureModel &captureModel() { return *m_model; }
    const capture::CaptureModel &captureModel() const { return *m_model; }
    // The field table: widgets, variables, shared targets and buttons in field order (as the main window's).
    const FieldRows &fieldTable() const { return m_binding->rows(); }
    tk::TextVariable *fieldVariable(int field) const { return m_binding->variable(field); }
    XmlView *xmlView() const { return m_xmlView; }
    Result_Group *plainTextGroup() const { return m_plainText; }
    QAbstractButton *okButton() const { return m_ok; }
    // The window that opened this one.
    QWidget *opener() const { return m_opener; }
    // Its term linking; null when the sub-windows link no terms.
    TermLinking *termLinking() const { return m_termLinking.get(); }

    // Shows the window modal over its opener, gives the first field the focus and returns when the window was
    // closed. Nested sub-windows stack: each blocks the window that opened it. The window's own undo history
    // starts from what it shows when it opens.
    void runModal();
    bool isRunning() const { return m_loop != nullptr; }
    // The window's undo history (its actions carry Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y in this window only); null
    // until the window runs.
    UndoBinding *undo() const { return m_undo.get(); }

protected:
    SubCaptureWindow(SubWindows &windows, capture::WindowKind kind, const QString &tagName, QWidget *opener);

    SubWindows &subWindows() const { return m_windows; }
    CaptureBinding &binding() const { return *m_binding; }
    model::Language language() const;
    // Lays the window out: content on the left, the XML view (columns x lines) on the right, "OK" below; binds
    // the widgets of rows (field order) and wires their buttons and double-clicks.
    void finishLayout(QWidget *content, int xmlColumns, int xmlLines, FieldRows rows, Result_Group *plainText);
    void closeEvent(QCloseEvent *event) override;
    // The view of the window's triple list, whose operations are undo steps (null: none).
    virtual TreeGroupView *tripleListView() const { return nullptr; }

private:
    // sub_window_undo.cpp
    void startUndo();
    capture::CaptureSnapshot undoSnapshot() const;
    void restoreUndoState(const capture::CaptureSnapshot &state);

    SubWindows &m_windows;
    QWidget *m_opener;
    std::unique_ptr<capture::CaptureModel> m_model;
    std::unique_ptr<CaptureBinding> m_binding;
    XmlView *m_xmlView = nullptr;
    // Declared after the model and the binding it uses, so it goes first.
    std::unique_ptr<TermLinking> m_termLinking;
    // After the model it records and the term linking it listens to, so it goes first.
    std::unique_ptr<UndoBinding> m_undo;
    Result_Group *m_plainText = nullptr;
    QAbstractButton *m_ok = nullptr;
    QEventLoop *m_loop = nullptr;
};

// "Capturing of condition(s)": three conditions and their logical relation.
class Condition_Window final : public SubCaptureWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Condition_Window)

public:
    Condition_Window(SubWindows &windows, QWidget *opener);
    ~Condition_Window() override;

    Conditions_Group *conditionsGroup() const { return m_group.get(); }

private:
    std::unique_ptr<Conditions_Group> m_group;
};

// "<Tag> - capturing of additional triple(s)": one nested triple or a list of them, with its tree.
class Triple_Window_Treeview final : public SubCaptureWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Triple_Window_Treeview)

public:
    Triple_Window_Treeview(SubWindows &windows, const QString &tagName, bool hasTripleList, QWidget *opener);
    ~Triple_Window_Treeview() override;

    Systems_Group *tripleGroup() const { return m_group.get(); }
    capture::TreeGroup &treeGroup() const { return *m_tree; }

protected:
    TreeGroupView *tripleListView() const override { return m_treeView.get(); }

private:
    std::unique_ptr<Systems_Group> m_group;
    std::unique_ptr<capture::TreeGroup> m_tree;
    std::unique_ptr<TreeGroupView> m_treeView;
};

// "<Tag> - properties": article, three properties with their relation, and the term.
class Property_Window final : public SubCaptureWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Property_Window)

public:
    Property_Window(SubWindows &windows, const QString &tagName, QWidget *opener);
    ~Property_Window() override;

    // "ↈ": the terminology window for the whole property group in triple mode; disabled without term linking.
    QAbstractButton *termLinkButton() const { return m_termLink; }

private:
    std::vector<std::unique_ptr<EntryFieldElement>> m_entries;
    std::unique_ptr<LogicalOperatorDropdown> m_relation;
    QAbstractButton *m_termLink = nullptr;
};

// Opens the sub-windows of one main window and keeps the stack of those open.
class SubWindows final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubWindows)

public:
    SubWindows(Dialogs &dialogs, collection::Workspace &workspace, QObject *parent = nullptr);
    ~SubWindows() override;

    Dialogs &dialogs() const { return m_dialogs; }
    collection::Workspace &workspace() const { return m_workspace; }

    // The opening operations. opener: the model of the window whose control was used; openerWindow: its window.
    // Each returns after the sub-window was closed and its tree spliced into the opener.
    void openConditions(capture::CaptureModel &opener, QWidget *openerWindow, const QString &xPath, int position);
    void openTriple(capture::CaptureModel &opener, QWidget *openerWindow, int row);
    void openProperties(capture::CaptureModel &opener, QWidget *openerWindow, int row);

    // "T" and "P" of every subject and object row call openTriple and openProperties with the row's target at
    // the press. The "ↈ" buttons are left to the terminology linking.
    void wireFieldButtons(capture::CaptureModel &model, const FieldRows &rows, QWidget *window);
    // A double-click on a subject or object entry that shows a nested structure (blue) opens the nested-triple
    // window, one that shows properties (green) the property window; other double-clicks pass on.
    void watchDoubleClicks(capture::CaptureModel &model, const FieldRows &rows, QWidget *window);
    // Whether a double-click on that row opens a sub-window (the term linking leaves those alone).
    bool opensOnDoubleClick(const capture::CaptureModel &model, int row) const;
    bool openOnDoubleClick(capture::CaptureModel &model, QWidget *window, int row);

    // Makes the term linking of each sub-window (double-clicks on its entries, its "ↈ" buttons); unset: the
    // sub-windows link no terms and their "ↈ" buttons stay disabled.
    using TermLinkingFactory =
        std::function<std::unique_ptr<TermLinking>(capture::CaptureModel &, const FieldRows &, QWidget &)>;
    void setTermLinkingFactory(TermLinkingFactory factory) { m_termLinkingFactory = std::move(factory); }
    const TermLinkingFactory &termLinkingFactory() const { return m_termLinkingFactory; }

    // The sub-windows open now, the outermost first.
    QList<SubCaptureWindow *> openWindows() const;
    SubCaptureWindow *innermost() const;

signals:
    // A sub-window was loaded and is about to wait modally; it is still open until windowClosed.
    void windowOpened(vorlex::ui::SubCaptureWindow *window);
    void windowClosed(vorlex::ui::SubCaptureWindow *window);
    // A returned tree was spliced into the opener's working tree.
    void spliced(vorlex::capture::CaptureModel *opener);

private:
    void run(SubCaptureWindow &window);
    std::pair<QString, QString> splitArticle(const QString &text) const;

    Dialogs &m_dialogs;
    collection::Workspace &m_workspace;
    QList<QPointer<SubCaptureWindow>> m_open;
    TermLinkingFactory m_termLinkingFactory;
};

} // namespace vorlex::ui
