// The terminology window: the widgets of the terminology form (src/terminology), which holds every rule. The
// window forwards the user's edits to the form and repaints every widget from the form's fields after each
// one; it owns its widgets and the form, not the databases (either may be null). Return, Escape and the
// title-bar button close it without writing; only OK writes, and a failed write leaves it open with the error
// in its status bar.
#pragma once

#include "terminology/terminology_form.h"
#include "ui/tk_idioms.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorlex::ui {

class EntryField;

class TerminologyWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminologyWindow)

public:
    TerminologyWindow(terminology::TermDatabase *terms, terminology::WordClassDatabase *wordClasses, QWidget *parent);
    ~TerminologyWindow() override;

    // Presets the window as the double-click on a term field does (term mode).
    void openForTerm(const terminology::TermOpening &opening);
    // Triple mode; false when the triple list has no entry with that ID (the window should not be shown).
    bool openForTriple(const terminology::TerminologyPlace &place, const QString &tripleId);

    const terminology::TerminologyForm &form() const { return *m_form; }
    // (dbID, the element text read at opening): what the capture window takes when the window has closed.
    terminology::TerminologyResult closingResult() const { return m_form->result(); }

    // The widgets, for tests and screenshots.
    QLineEdit *elementText() const { return m_elementText; }
    tk::DropDown *elementType() const { return m_elementType; }
    QLineEdit *extractedTerm() const;
    QLineEdit *neutralTerm() const;
    tk::DropDown *newWordClass() const { return m_newWordClass; }
    tk::DropDown *relation() const { return m_relation; }
    tk::DropDown *search() const { return m_search; }
    tk::DropDown *foundWordClass() const { return m_foundWordClass; }
    tk::DropDown *unit() const { return m_unit; }
    QCheckBox *newTermCheck() const { return m_newTerm; }
    QCheckBox *localSearchCheck() const { return m_localSearch; }
    QCheckBox *globalCheck() const { return m_refGlobal; }
    QCheckBox *localCheck() const { return m_refLocal; }
    QLabel *relationList() const { return m_relationList; }
    QPushButton *okButton() const { return m_ok; }
    QLabel *statusBar() const { return m_statusBar; }

    // Return, Escape and the title-bar button: closes without writing.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void connectEdits();
    // Paints every widget from the form's fields.
    void sync();
    void pressOk();

    std::unique_ptr<terminology::TerminologyForm> m_form;
    tk::TextVariable m_extractedVariable;
    tk::TextVariable m_neutralVariable;
    bool m_syncing = false;

    QLineEdit *m_elementText = nullptr;
    tk::DropDown *m_elementType = nullptr;
    EntryField *m_extracted = nullptr;
    EntryField *m_neutral = nullptr;
    tk::DropDown *m_newWordClass = nullptr;
    tk::DropDown *m_relation = nullptr;
    tk::DropDown *m_search = nullptr;
    tk::DropDown *m_foundWordClass = nullptr;
    tk::DropDown *m_unit = nullptr;
    QCheckBox *m_newTerm = nullptr;
    QCheckBox *m_localSearch = nullptr;
    QCheckBox *m_refGlobal = nullptr;
    QCheckBox *m_refLocal = nullptr;
    QLabel *m_relationList = nullptr;
    QPushButton *m_ok = nullptr;
    QLabel *m_statusBar = nullptr;
};

} // namespace vorlex::ui
