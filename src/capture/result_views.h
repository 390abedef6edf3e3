// The two result views of a capture window, computed from its working tree: the plain-text field (the
// colour-tagged sentence of a provision, the uncoloured prose of a sub-window's tree, or a provision's
// unstructured text while it has no structured text) and the pruned XML in pretty form. Renders from copies;
// the tree is never changed. Nothing fails: a null tree gives empty views.
#pragma once

#include "model/plain_text.h"
#include "xml/element.h"

#include <QString>

#include <vector>

namespace vorlex::capture {

struct CaptureResultViews
{
    // The colour-tagged rendering (provision trees only), its segments' texts concatenated are what the field
    // shows, an unstyled "." last.
    std::vector<model::ColorSegment> segments;
    // What the field shows when there are no segments: the plain text of the pruned tree, or the metadata's
    // unstructured text when the tree has no text; empty for none.
    QString plainText;
    bool fromUnstructuredText = false;
    // The field is read-only when it shows anything, and when the tree has no text at all.
    bool plainTextReadOnly = true;
    // The pruned, reordered tree in pretty form (declaration line, three spaces per level).
    QString xml;

    // What the plain-text field shows, as one string.
    QString shownText() const;
};

// updateResultFields: tree is the window's working tree; metadata the provision metadata of the main window
// (null for sub-windows), whose unstructuredElement is shown while the tree has no text.
CaptureResultViews renderCaptureResultViews(xml::Element tree, xml::Element metadata);

} // namespace vorlex::capture
