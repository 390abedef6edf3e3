// Tag and attribute names of the provision element tree, the positions of its three groups, and the
// field paths of the two list-edited groups. Constants only; spelled exactly as stored in files.
#pragma once

#include <QLatin1String>

namespace vorlex::model {

// Positions of the three groups among the children of `provision`.
inline constexpr int indexConditionsElement = 0;
inline constexpr int indexSystemsElement = 1;
inline constexpr int indexActionPerformancesElement = 2;

// Tags and attribute names as C strings (for xml::Element::hasTag) and as Latin-1 views (for QString use).
namespace tag {
inline constexpr char provision[] = "provision";
inline constexpr char conditions[] = "conditions";
inline constexpr char condition[] = "condition";
inline constexpr char externalLink[] = "externalLink";
inline constexpr char systems[] = "systems";
inline constexpr char system[] = "system";
inline constexpr char actionPerformances[] = "actionPerformances";
inline constexpr char modalverb[] = "modalverb";
inline constexpr char actionPerformance[] = "actionPerformance";
inline constexpr char mainverb[] = "mainverb";
inline constexpr char performance[] = "performance";
inline constexpr char predicate[] = "predicate";
inline constexpr char subject[] = "subject";
inline constexpr char object[] = "object";
inline constexpr char particle[] = "particle";
inline constexpr char property[] = "property";
inline constexpr char internalLink[] = "internalLink";
inline constexpr char triple[] = "triple";
} // namespace tag

namespace attr {
inline constexpr char termID[] = "termID";
inline constexpr char GUID[] = "GUID";
} // namespace attr

inline QLatin1String latin1(const char *s)
{
    return QLatin1String(s);
}

// Collection file names shared with the file format.
inline constexpr QLatin1String smartXmlMainElement("provisionCollection");
inline constexpr QLatin1String smartXmlProvisionContainer("provisionContainer");
inline constexpr QLatin1String smartXmlParticle("particle");

// Field paths of the members of the two groups edited in tree views.
inline constexpr QLatin1String systemXPath("./systems/system");
inline constexpr QLatin1String actionPerformanceXPath("./actionPerformances/actionPerformance");

} // namespace vorlex::model
