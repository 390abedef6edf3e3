/*
 * Implements the message boxes shared by capture windows. Each method passes a fixed title and
 * text to the Dialogs object, with the top-level window as parent, so a scripted Dialogs can
 * answer them in tests. infoText and corsInfoText build the texts of the program-information and
 * browser-view boxes.
 */
#include "ui/capture_window.h"

namespace vorlex::ui {

QString infoText()
{
    // The program title constant from the header comes first, then fixed lines.
    return QString::fromUtf16(programTitle) + u"\n\nBuild time: 2021-07-05T11:26:36.127948+02:00"
                                              u"\n\nWritten by the Vorlex developers."
                                              u"\n\nAll rights reserved. Provided as it is, without any warranty.";
}

QString corsInfoText()
{
    return QStringLiteral(
        "Vorlex - Olvane shows the ontology it creates locally in the WebVOWL viewer, in your web browser."
        "\n\nThe viewer page lies in the subfolder 'webvowl' of this program and is opened straight from there "
        "(file://). It reads the ontology from a script written beside it, so no browser setting has to be "
        "changed."
        "\n\nThe generated ontology files can be found in the subfolder 'vowl_tmp' of this program, and an RDF "
        "file can be generated in any case via Menu \u2192 Export \u2192 RDF. Both can also be uploaded and "
        "displayed on the following website:"
        "\n\nhttps://service.tib.eu/webvowl/");
}

ContentCapture_Window::ContentCapture_Window(Dialogs &dialogs, QWidget *parent) : QWidget(parent), m_dialogs(dialogs) {}

void ContentCapture_Window::showInfo()
{
    // window() parents the box to the top-level window rather than to this widget.
    m_dialogs.information(window(), QStringLiteral("Info"), infoText());
}

void ContentCapture_Window::showCustomizedInfo(const QString &text)
{
    m_dialogs.information(window(), QStringLiteral("Info"), text);
}

void ContentCapture_Window::showCorsInfo()
{
    m_dialogs.information(window(), QStringLiteral("Browser view of ontology"), corsInfoText());
}

bool ContentCapture_Window::askSavingProvision()
{
    return m_dialogs.askYesNo(window(), QString::fromUtf16(saveQuestionTitle), QString::fromUtf16(saveQuestionText));
}

void ContentCapture_Window::showWarning(const QString &text)
{
    // Warnings carry the program title as their caption.
    m_dialogs.warning(window(), QString::fromUtf16(programTitle), text);
}

} // namespace vorlex::ui
