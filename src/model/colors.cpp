/*
 * Looks up colours by scanning colorTable in row order, from name to colour ignoring case and from
 * colour to the first row's name.
 */
#include "model/colors.h"

#include <QString>

namespace vorlex::model {

std::optional<Color> colorByName(QAnyStringView name)
{
    for (const NamedColor &row : colorTable) {
        const QLatin1StringView rowName(row.name.data(), qsizetype(row.name.size()));
        if (QAnyStringView::compare(rowName, name, Qt::CaseInsensitive) == 0)
            return row.color;
    }
    return std::nullopt;
}

std::string_view colorName(Color color)
{
    for (const NamedColor &row : colorTable) {
        // The kind is compared too, so black (0) never matches the default button colour.
        if (row.color == color)
            return row.name;
    }
    return {};
}

} // namespace vorlex::model
