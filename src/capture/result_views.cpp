/*
 * Turns a window's working tree into the plain-text field contents and pretty XML through
 * model::renderResultViews. When the tree renders no text, it falls back to the metadata's
 * unstructured text.
 */
#include "capture/result_views.h"

#include "xml/document.h"
#include "xml/serializer.h"

namespace vorlex::capture {

QString CaptureResultViews::shownText() const
{
    // Segments, when present, take precedence over plainText, which stays empty in that case.
    if (segments.empty())
        return plainText;
    QString text;
    for (const model::ColorSegment &s : segments)
        text += s.text;
    return text;
}

CaptureResultViews renderCaptureResultViews(xml::Element tree, xml::Element metadata)
{
    CaptureResultViews views;
    if (tree.isNull())
        return views;
    model::ResultViews rendered = model::renderResultViews(tree);
    // With no text the field stays read-only, even when no unstructured text was found.
    if (!rendered.hasText) {
        const xml::Element unstructured =
            metadata.isNull() ? xml::Element() : metadata.firstChild(QStringLiteral("unstructuredElement"));
        if (!unstructured.isNull() && !unstructured.isBlank()) {
            views.plainText = unstructured.text();
            views.fromUnstructuredText = true;
        }
        views.plainTextReadOnly = true;
    } else {
        views.segments = std::move(rendered.segments);
        if (views.segments.empty())
            views.plainText = rendered.plainText;
        // The field is editable only when the tree has text but renders to neither segments nor
        // plain text.
        views.plainTextReadOnly = !views.segments.empty() || !views.plainText.isEmpty();
    }
    views.xml = QString::fromUtf8(xml::toPrettyForm(rendered.pruned));
    return views;
}

} // namespace vorlex::capture
