// The "NISOSTS parser" frame: the sentence records of a loaded NISO STS document, one shown at a time, with
// its own navigation and a tooltip of the record's source element paths. The panel owns the loaded records
// (a document it keeps until another one is loaded); reading a document fails as "no records", which the
// path label shows as "file read error". Moving selected text into the capture fields and the three "Add"
// commands belong to the capture and are not handled here.
#pragma once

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

// The sentence text area: read-only, selectable, and while it has the focus the Control+letter keys of the
// transfer (S, O, M, B, D) belong to it rather than to the menus.
class SentenceTextArea final : public QTextEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SentenceTextArea)

public:
    explicit SentenceTextArea(QWidget *parent);

signals:
    void mouseEntered(const QPoint &globalPosition);
    void mouseLeft();

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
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

    // Reads a document; the records, or an empty list when it cannot be read.
    static xml::Document readRecords(const QString &path);
    // Shows a loaded document from sentence index on (1-based). False, and "file read error" in the path
    // label, when it has no record; the records are then dropped.
    bool loadNisoSentencesToGUI(xml::Document records, const QString &path, int index);
    // The chosen sentence number changes: shows that sentence ("0" shows none).
    void setChosenNumber(const QString &number);
    const QString &chosenNumber() const { return m_chosen; }
    int sentenceCount() const { return int(m_records.size()); }
    // The record shown, or null.
    xml::Element currentRecord() const;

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
