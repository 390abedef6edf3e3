// Texts derived from a provision tree: the provision hash, the attribute-content text, the file-element
// plain text and the colour-tagged rendering as data (styled segments) for the capture windows.
// All functions read the tree they are given and never change it; renderings work on copies. They do not fail:
// an absent element gives an empty result.
#pragma once

#include "xml/document.h"
#include "xml/element.h"

#include <QString>

#include <array>
#include <vector>

namespace vorlex::model {

// ---- Provision hash -------------------------------------------------------------------------------------

// Unicode default full lower-casing with SpecialCasing: U+0130 becomes "i" + U+0307 and a capital sigma in the
// Final_Sigma context becomes U+03C2 (what QString::toLower leaves out).
QString fullLowerCase(const QString &text);

// The canonical form that the provision hash digests: lower-cased; spaces, ";", ":", em dashes, every
// White_Space character, U+F02D and bullets removed; then a comma or full stop between an ASCII letter, a
// decimal digit or the start and an ASCII letter, white space or the end removed (non-overlapping matches).
QString provisionHashCanonicalForm(const QString &text);
// SHA-256 of the UTF-8 canonical form, 64 lower-case hexadecimal characters.
QString calcSHA256FromString(const QString &text);

// ---- Texts of a container -------------------------------------------------------------------------------

// Every element in document order (root first): its own text when it holds a character other than a space,
// then every non-empty attribute value except SHA256Hash, SHA256HashPlainText and lastChangeDate.
QString getPlainTextFromXMLAttributesContent(xml::Element tree);

// The file-element plain text of a container (or of a bare provision): the reordered plain text of the
// provision, or the container's unstructured text when the rendering is not longer than 0.8 times it.
QString getPlainTextFromXML(xml::Element tree);
// The same function under the name the ReqIF export uses.
inline QString getPlainTextFromFileElement(xml::Element tree)
{
    return getPlainTextFromXML(tree);
}

// ---- Colour-tagged rendering ----------------------------------------------------------------------------

// One of the 18 text styles of the colour-tagged rendering: its name is its number as text.
struct ColorTagStyle
{
    int number;
    const char *colorName; // a name of the colour table (model/colors.h)
    unsigned rgb;          // 0xRRGGBB of that name in the table
};
inline constexpr int colorTagStyleCount = 18;
extern const std::array<ColorTagStyle, colorTagStyleCount> colorTagStyles;
inline constexpr const char *colorTagFontFamily = "Tahoma";
inline constexpr int colorTagFontPointSize = 10;

// A piece of the rendering: text in style 0-17, or without a style (noStyle) for the closing full stop.
struct ColorSegment
{
    static constexpr int noStyle = -1;
    int style = noStyle;
    QString text;
    bool operator==(const ColorSegment &) const = default;
};

// The colour-tagged rendering of a tree that is already reordered, stripped of marks and pruned. The
// patterns are anchored at a provision root, so a sub-window's tree gives no segments. When any segment was
// made the last one is an unstyled ".". Concatenating the texts gives what the field shows.
std::vector<ColorSegment> colorTaggedSegments(xml::Element tree);
// The style number whose pattern matches the start of a relative path such as "./systems/system[2]/subject",
// without regard to case; ColorSegment::noStyle when none does.
int colorTagStyleForPath(const QString &relativePath);

// What the result views of a capture window show for its working tree: the reordered copy with every
// remaining mark removed and empty structure pruned (a provision root by deleteEmptyTriples, a conditions root
// by deleteEmptyConditions, every root by deleteEmptyProperties), its colour segments and its plain text.
struct ResultViews
{
    xml::Document pruned;
    std::vector<ColorSegment> segments; // empty for sub-window trees and trees without text
    QString plainText;                  // plain text of the pruned copy (shown when there are no segments)
    bool hasText = false;               // the pruned copy holds a character other than a space
};
ResultViews renderResultViews(xml::Element workingTree);

} // namespace vorlex::model
