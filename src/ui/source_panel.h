// The "NISOSTS parser" frame: the sentence records of a loaded NISO STS document, one shown at a time, with
// its own navigation and a tooltip of the record's source element paths. The panel owns the loaded records
// (a document it keeps until another one is loaded); a document without records shows "file read error" in
// the path label. The sentence area reports Control+key transfers of its selection and the buttons their
// presses; the main window carries them out (into its fields, the session and the collection file).
#pragma once

#include "capture/source_transfer.h"
#include "collection/session.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QGroupBox>
#include <QPointer>
#include <QTextEdit>

#include <vector>

class QAbstractButton;

namespace vorlex::ui {

class NavigationGroup;
class ToolTip;

// The sentence text area: read-only, selectable, focused by a click. Its own key handler turns Control+S/O
// (then S, P or O), Control+M, Control+B and Control+D into transfers of the selected text; while it has the
// focus those keys, and the key an armed handler waits for, belong to it rather than to the menus.
class SentenceTextArea final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SentenceTextArea)

public:
    explicit SentenceTextArea(QWidget *parent);

    // The selected text with line breaks as "\n"; empty when nothing is selected.
    QString selection() const;
    bool transferArmed() const { return m_keys.isArmed(); }

signals:
    void mouseEntered(const QPoint &globalPosition);
    void mouseLeft();
    // A key combination asks for the selection (as it was at the key press) to go to target.
    void transferRequested(vorlex::capture::SourceTarget target, const QString &selection);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    capture::SourceKeyMachine m_keys;
};

class SourcePanel final : public QGroupBox
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SourcePanel)

public:
    explicit SourcePanel(QWidget *parent);

    QAbstractButton *loadFileButton() const { return m_load; }
    QAbstractButton *addMetadataButton() const { return m_addMetadata; }
    QAbstractButton *addProvisionButton() const { return m_addProvision; }
    QAbstractButton *addCompleteFileButton() const { return m_addAll; }
    NavigationGroup *navigation() const { return m_navigation; }
    SentenceTextArea *sentenceText() const { return m_text; }

    // Shows a loaded document from sentence index on (1-based). False, and "file read error" in the path
    // label, when it has no record; the records are then dropped.
    bool loadNisoSentencesToGUI(xml::Document records, const QString &path, int index);
    // The chosen sentence number changes: shows that sentence ("0" shows none).
    void setChosenNumber(const QString &number);
    const QString &chosenNumber() const { return m_chosen; }
    int sentenceCount() const { return int(m_records.size()); }
    // The record shown, or null.
    xml::Element currentRecord() const;
    // The loaded records (the root of their originalElementsCollection), or null when none are loaded.
    xml::Element records() const;
    // The tooltip shown over the sentence area, or null.
    ToolTip *toolTip() const { return m_toolTip; }

signals:
    void loadFileRequested();

private:
    void loadNisoProvision();
    void step(collection::NavigationStep action);
    void showToolTip(const QPoint &globalPosition);
    void hideToolTip();

    QAbstractButton *m_load;
    QAbstractButton *m_addMetadata;
    QAbstractButton *m_addProvision;
    QAbstractButton *m_addAll;
    NavigationGroup *m_navigation;
    SentenceTextArea *m_text;
    xml::Document m_document;
    std::vector<xml::Element> m_records;
    QString m_chosen = QStringLiteral("0");
    QPointer<ToolTip> m_toolTip;
};

} // namespace vorlex::ui
