// The base of every window in which the analyst captures structure. For now it carries what all of them
// share with the main window: the dialog seam and the message boxes (program information, a general
// information box, the help on the ontology view in the browser, and the save question). The window that
// creates a capture window passes the Dialogs object, which must outlive it.
#pragma once

#include "ui/dialogs.h"

#include <QString>
#include <QWidget>

namespace vorlex::ui {

// The texts of the message boxes.
inline constexpr char16_t programTitle[] = u"Vorlex - Olvane v0.9";
QString infoText();
QString corsInfoText();
inline constexpr char16_t saveQuestionTitle[] = u"Provision has been changed";
inline constexpr char16_t saveQuestionText[] = u"Save changes in current provision before proceeding?";
inline constexpr char16_t noProvisionsInFileText[] = u"There are no provisions in the current file.";

class ContentCapture_Window : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ContentCapture_Window)

public:
    ContentCapture_Window(Dialogs &dialogs, QWidget *parent);

    Dialogs &dialogs() const { return m_dialogs; }

    // "Info": the program's name, build time, author and rights.
    void showInfo();
    // "Info" with the given text.
    void showCustomizedInfo(const QString &text);
    // "Browser view of ontology": how the ontology view shows its files.
    void showCorsInfo();
    // "Provision has been changed": true for Yes. The caller saves.
    bool askSavingProvision();
    // A failure for the user, in a warning box.
    void showWarning(const QString &text);

private:
    Dialogs &m_dialogs;
};

} // namespace vorlex::ui
