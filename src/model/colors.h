// The colours the windows name, with the values the X11 colour table gives those names: one table for every
// colour name the program uses. Qt's named colours follow SVG instead, where "green" and "grey" are darker and
// "salmon1" or "DarkOliveGreen1" do not exist. Constants only; looking up a name outside the table gives absent.
#pragma once

#include <QAnyStringView>
#include <QtGlobal>

#include <array>
#include <optional>
#include <string_view>

namespace vorlex::model {

// An RGB colour, or the style's default button colour, which has no fixed value (each style draws its own).
struct Color
{
    enum class Kind : quint8
    {
        Rgb,
        DefaultButton,
    };
    Kind kind = Kind::Rgb;
    quint32 rgb = 0; // 0xRRGGBB; 0 for the default button colour

    static constexpr Color fromRgb(quint32 value) { return {Kind::Rgb, value}; }
    static constexpr Color defaultButton() { return {Kind::DefaultButton, 0}; }
    constexpr bool isDefaultButton() const { return kind == Kind::DefaultButton; }
    constexpr int red() const { return int((rgb >> 16) & 0xFF); }
    constexpr int green() const { return int((rgb >> 8) & 0xFF); }
    constexpr int blue() const { return int(rgb & 0xFF); }
    constexpr bool operator==(const Color &) const = default;
};

namespace colors {
inline constexpr Color white = Color::fromRgb(0xFFFFFF);
inline constexpr Color black = Color::fromRgb(0x000000);
inline constexpr Color blue = Color::fromRgb(0x0000FF);
inline constexpr Color green = Color::fromRgb(0x00FF00);
inline constexpr Color grey = Color::fromRgb(0xBEBEBE);
inline constexpr Color salmon1 = Color::fromRgb(0xFF8C69);
inline constexpr Color darkOliveGreen1 = Color::fromRgb(0xCAFF70);
inline constexpr Color peachpuff = Color::fromRgb(0xFFDAB9);
inline constexpr Color darkgreen = Color::fromRgb(0x006400);
inline constexpr Color darkred = Color::fromRgb(0x8B0000);
inline constexpr Color deepskyblue = Color::fromRgb(0x00BFFF);
inline constexpr Color skyblue = Color::fromRgb(0x87CEEB);
inline constexpr Color lightcoral = Color::fromRgb(0xF08080);
inline constexpr Color brown = Color::fromRgb(0xA52A2A);
inline constexpr Color mediumpurple = Color::fromRgb(0x9370DB);
inline constexpr Color darkslateblue = Color::fromRgb(0x483D8B);
inline constexpr Color limegreen = Color::fromRgb(0x32CD32);
inline constexpr Color forestgreen = Color::fromRgb(0x228B22);
inline constexpr Color orangered = Color::fromRgb(0xFF4500);
inline constexpr Color darkgoldenrod = Color::fromRgb(0xB8860B);
inline constexpr Color darkolivegreen = Color::fromRgb(0x556B2F);
inline constexpr Color midnightblue = Color::fromRgb(0x191970);
inline constexpr Color mediumorchid = Color::fromRgb(0xBA55D3);
inline constexpr Color dimgray = Color::fromRgb(0x696969);
inline constexpr Color darkturquoise = Color::fromRgb(0x00CED1);
inline constexpr Color firebrick = Color::fromRgb(0xB22222);
inline constexpr Color indigo = Color::fromRgb(0x4B0082);
// "SystemButtonFace": whatever the style paints an ordinary button with.
inline constexpr Color systemButtonFace = Color::defaultButton();
} // namespace colors

struct NamedColor
{
    std::string_view name; // as the program writes it; looked up ignoring case
    Color color;
};

// Every colour name the program uses: term links, field texts, the terminology window's lists, captions,
// the colour-tagged rendering and the provision list.
inline constexpr std::array<NamedColor, 28> colorTable = {{
    {"white", colors::white},
    {"black", colors::black},
    {"blue", colors::blue},
    {"green", colors::green},
    {"grey", colors::grey},
    {"salmon1", colors::salmon1},
    {"DarkOliveGreen1", colors::darkOliveGreen1},
    {"peachpuff", colors::peachpuff},
    {"darkgreen", colors::darkgreen},
    {"darkred", colors::darkred},
    {"SystemButtonFace", colors::systemButtonFace},
    {"deepskyblue", colors::deepskyblue},
    {"skyblue", colors::skyblue},
    {"lightcoral", colors::lightcoral},
    {"brown", colors::brown},
    {"mediumpurple", colors::mediumpurple},
    {"darkslateblue", colors::darkslateblue},
    {"limegreen", colors::limegreen},
    {"forestgreen", colors::forestgreen},
    {"orangered", colors::orangered},
    {"darkgoldenrod", colors::darkgoldenrod},
    {"darkolivegreen", colors::darkolivegreen},
    {"midnightblue", colors::midnightblue},
    {"mediumorchid", colors::mediumorchid},
    {"dimgray", colors::dimgray},
    {"darkturquoise", colors::darkturquoise},
    {"firebrick", colors::firebrick},
    {"indigo", colors::indigo},
}};

// The colour of a name from the table, ignoring ASCII case ("White" is "white"); absent for any other name.
std::optional<Color> colorByName(QAnyStringView name);
// The table's name of a colour (the first row holding it); empty when no row does.
std::string_view colorName(Color color);

} // namespace vorlex::model
