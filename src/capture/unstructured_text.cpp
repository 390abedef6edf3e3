/*
 * Reads a provision's unstructured text from its metadata and decides what happens to the
 * unstructured-text window. Missing metadata, a missing unstructuredElement or blank text all give
 * nullopt.
 */
#include "capture/unstructured_text.h"

#include "xml/spaces.h"

namespace vorlex::capture {

std::optional<QString> unstructuredText(xml::Element metadata)
{
    if (metadata.isNull())
        return std::nullopt;
    const xml::Element element = metadata.firstChild(QStringLiteral("unstructuredElement"));
    if (element.isNull())
        return std::nullopt;
    const QString text = element.text();
    if (xml::onlyWhiteSpace(text))
        return std::nullopt;
    return text;
}

UnstructuredWindowStep unstructuredWindowStep(bool provisionHasText, bool checkButtonOn, bool windowOpen)
{
    using Window = UnstructuredWindowStep::Window;
    // Text with the check button off leaves the window as it is; with it on, an open window is
    // updated, a closed one opened. No text closes an open window.
    if (provisionHasText) {
        if (!checkButtonOn)
            return {true, Window::Keep};
        return {true, windowOpen ? Window::UpdateText : Window::Open};
    }
    return {false, windowOpen ? Window::Close : Window::Keep};
}

} // namespace vorlex::capture
