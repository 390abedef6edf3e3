// The "show unstructured text" check button and its window, as a rule: whether the current provision has
// unstructured text, and what the button and the window do after each load. Reads the metadata element only;
// never fails.
#pragma once

#include "xml/element.h"

#include <QString>

#include <optional>

namespace vorlex::capture {

// The text of metadata's unstructuredElement when it holds a character other than white space; nullopt for
// a null metadata element, a missing unstructuredElement or a blank text.
std::optional<QString> unstructuredText(xml::Element metadata);

// What follows a load for the check button and the window.
struct UnstructuredWindowStep
{
    enum class Window
    {
        Keep,       // nothing to do
        Open,       // open the window (it shows the provision's text)
        UpdateText, // the open window shows the new text
        Close,      // close the open window
    };
    bool checkButtonEnabled = false;
    Window window = Window::Keep;
    bool operator==(const UnstructuredWindowStep &) const = default;
};

// With text: the button is enabled, and when it is on the window opens or shows the new text. Without: the
// button is disabled and an open window closes; the button's value stays, so the window opens again by itself
// for the next provision with text.
UnstructuredWindowStep unstructuredWindowStep(bool provisionHasText, bool checkButtonOn, bool windowOpen);

} // namespace vorlex::capture
