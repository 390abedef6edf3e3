/*
 * Turns provision element trees into text: plain text for display and comparison, colour-tagged
 * segments, and the SHA-256 hash of a text's canonical form. The hash path lower-cases fully,
 * following Unicode's final-sigma rule, which is why the cased and case-ignorable tables are here.
 * It then drops listed punctuation and white space and removes commas and full stops that stand
 * between words; all-ASCII text takes a byte-level shortcut. Colour tagging maps each element's
 * path, relative to the rendered root, onto the first matching row of stylePatterns, whose style
 * numbers index colorTagStyles. renderResultViews chains these: it reorders and prunes the tree,
 * strips tags, then derives segments and plain text.
 */
#include "model/plain_text.h"

#include "model/colors.h"
#include "model/pruning.h"
#include "model/swap_triples.h"
#include "xml/spaces.h"

#include <QChar>
#include <QCryptographicHash>
#include <QList>

#include <vector>

namespace vorlex::model {

namespace {

// Unicode 14 Other_Lowercase and Other_Uppercase: letters that are cased without being Ll or Lu (ordinal
// indicators, modifier letters, Roman numerals, circled letters). Together with Ll, Lu and Lt they make
// the Cased property that the Final_Sigma context needs.
struct CodeRange
{
    char32_t first;
    char32_t last;
};
// Must stay sorted ascending and without overlap: isCased gives up at the first range that starts
// above the code point.
constexpr CodeRange otherCasedRanges[] = {
    {0x00AA, 0x00AA},   {0x00BA, 0x00BA},   {0x02B0, 0x02B8},   {0x02C0, 0x02C1},   {0x02E0, 0x02E4},
    {0x0345, 0x0345},   {0x037A, 0x037A},   {0x1D2C, 0x1D6A},   {0x1D78, 0x1D78},   {0x1D9B, 0x1DBF},
    {0x2071, 0x2071},   {0x207F, 0x207F},   {0x2090, 0x209C},   {0x2160, 0x217F},   {0x24B6, 0x24E9},
    {0x2C7C, 0x2C7D},   {0xA69C, 0xA69D},   {0xA770, 0xA770},   {0xA7F8, 0xA7F9},   {0xAB5C, 0xAB5F},
    {0x10780, 0x10780}, {0x10783, 0x10785}, {0x10787, 0x107B0}, {0x107B2, 0x107BA}, {0x1F130, 0x1F149},
    {0x1F150, 0x1F169}, {0x1F170, 0x1F189},
};

bool isCased(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Lowercase:
    case QChar::Letter_Uppercase:
    case QChar::Letter_Titlecase:
        return true;
    default:
        break;
    }
    for (const CodeRange &r : otherCasedRanges) {
        if (c < r.first)
            return false;
        if (c <= r.last)
            return true;
    }
    return false;
}

// Case_Ignorable: Mn, Me, Cf, Lm, Sk and the word-break classes MidLetter, MidNumLet and Single_Quote.
bool isCaseIgnorable(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    switch (c) {
    case 0x0027:
    case 0x002E:
    case 0x003A:
    case 0x00B7:
    case 0x0387:
    case 0x055F:
    case 0x05F4:
    case 0x2018:
    case 0x2019:
    case 0x2024:
    case 0x2027:
    case 0xFE13:
    case 0xFE52:
    case 0xFE55:
    case 0xFF07:
    case 0xFF0E:
    case 0xFF1A:
        return true;
    default:
        return false;
    }
}

// The White_Space property (Unicode 14).
bool isUnicodeWhiteSpace(char32_t c)
{
    if (c >= 0x09 && c <= 0x0D)
        return true;
    switch (c) {
    case 0x0020:
    case 0x0085:
    case 0x00A0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// Capital sigma at index i ends a word: a cased letter precedes it (case-ignorable characters skipped)
// and no cased letter follows it (case-ignorable characters skipped).
bool isFinalSigma(const std::vector<char32_t> &s, qsizetype i)
{
    const auto size = static_cast<qsizetype>(s.size());
    // Scan left past case-ignorable characters to the nearest other one; with none, or an uncased
    // one, the sigma is not final. Example: in "aΣ" the cased "a" precedes and nothing follows, so
    // it is final; in "aΣb" the cased "b" after it makes it non-final; a lone "Σ" is not final.
    qsizetype j = i - 1;
    while (j >= 0 && isCaseIgnorable(s[j]))
        --j;
    if (j < 0 || !isCased(s[j]))
        return false;
    j = i + 1;
    while (j < size && isCaseIgnorable(s[j]))
        ++j;
    return j == size || !isCased(s[j]);
}

std::vector<char32_t> codePoints(const QString &text)
{
    std::vector<char32_t> out;
    out.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A high surrogate followed by a low one becomes one code point; an unpaired surrogate
        // passes through as its own unit value.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            out.push_back(c.unicode());
        }
    }
    return out;
}

void appendCodePoint(QString &out, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(static_cast<char16_t>(c)));
    }
}

bool isAsciiLower(char32_t c)
{
    return c >= U'a' && c <= U'z';
}

bool isDecimalDigit(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

qsizetype codePointCount(const QString &text)
{
    qsizetype n = 0;
    // A surrogate pair counts once, through its high unit, so the count is of code points rather
    // than UTF-16 units.
    for (QChar c : text) {
        if (!c.isLowSurrogate())
            ++n;
    }
    return n;
}

// Removes white space that stands directly before a comma, so that a connective "," attaches to its word.
QString attachCommas(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Each comma removes all the white space right before it, however much there is. Example:
        // "a  , b" gives "a, b".
        if (c == u',') {
            while (!out.isEmpty() && isUnicodeWhiteSpace(out.back().unicode()))
                out.chop(1);
        }
        out.append(c);
    }
    return out;
}

// Case-insensitive prefix match of a relative path against a pattern in which "[n]" stands for an optional
// position ("[" digits "]").
bool matchesPattern(QStringView path, QStringView pattern)
{
    qsizetype p = 0;
    qsizetype q = 0;
    while (q < pattern.size()) {
        // "[n]" consumes "[" digits "]" when the path has one at this point and nothing otherwise,
        // so "condition[n]" matches both "condition[2]" and "condition"; an empty "[]" or an
        // unclosed bracket is left for the following pattern characters to match.
        if (pattern.mid(q).startsWith(u"[n]")) {
            if (p < path.size() && path[p] == u'[') {
                qsizetype k = p + 1;
                while (k < path.size() && path[k].isDigit())
                    ++k;
                if (k > p + 1 && k < path.size() && path[k] == u']')
                    p = k + 1;
            }
            q += 3;
            continue;
        }
        // Characters compare case-folded, so the pattern "modalverb" also matches "modalVerb".
        if (p >= path.size() || path[p].toCaseFolded() != pattern[q].toCaseFolded())
            return false;
        ++p;
        ++q;
    }
    // The pattern is used up: any rest of the path is accepted, so a pattern covers everything
    // below the element it names.
    return true;
}

struct StylePattern
{
    int style;
    const char16_t *pattern;
};

// In the order they are tried; "[n]" is an optional position. Rows that end in a slot name list the three
// triple parts separately.
constexpr StylePattern stylePatterns[] = {
    {0, u"./conditions/condition[n]/externalLink"},
    {1, u"./conditions/condition[n]/subject"},
    {1, u"./conditions/condition[n]/predicate"},
    {1, u"./conditions/condition[n]/object"},
    {2, u"./conditions/internalLink"},
    {3, u"./systems/system"},
    {4, u"./systems/internalLink"},
    {5, u"./actionPerformances/modalverb"},
    {6, u"./actionPerformances/actionPerformance[n]/performance/modalverb"},
    {7, u"./modalverb"},
    {8, u"./actionPerformances/actionPerformance[n]/mainverb"},
    {9, u"./mainverb"},
    {10, u"./actionPerformances/actionPerformance[n]/performance/subject"},
    {11, u"./actionPerformances/actionPerformance[n]/performance/predicate"},
    {12, u"./actionPerformances/actionPerformance[n]/performance/object"},
    {13, u"./actionPerformances/actionPerformance[n]/performance/mainverb"},
    {14, u"./actionPerformances/internalLink"},
    {15, u"./actionPerformances/actionPerformance[n]/conditions/condition[n]/externalLink"},
    {16, u"./actionPerformances/actionPerformance[n]/conditions/condition[n]/subject"},
    {16, u"./actionPerformances/actionPerformance[n]/conditions/condition[n]/predicate"},
    {16, u"./actionPerformances/actionPerformance[n]/conditions/condition[n]/object"},
    {17, u"./actionPerformances/actionPerformance[n]/conditions/internalLink"},
};

} // namespace

// Row i holds style i, so a style number from stylePatterns can index this table directly.
const std::array<ColorTagStyle, colorTagStyleCount> colorTagStyles = {{
    {0, "deepskyblue", colors::deepskyblue.rgb},
    {1, "skyblue", colors::skyblue.rgb},
    {2, "deepskyblue", colors::deepskyblue.rgb},
    {3, "lightcoral", colors::lightcoral.rgb},
    {4, "brown", colors::brown.rgb},
    {5, "mediumpurple", colors::mediumpurple.rgb},
    {6, "mediumpurple", colors::mediumpurple.rgb},
    {7, "mediumpurple", colors::mediumpurple.rgb},
    {8, "darkslateblue", colors::darkslateblue.rgb},
    {9, "darkslateblue", colors::darkslateblue.rgb},
    {10, "limegreen", colors::limegreen.rgb},
    {11, "limegreen", colors::limegreen.rgb},
    {12, "limegreen", colors::limegreen.rgb},
    {13, "darkslateblue", colors::darkslateblue.rgb},
    {14, "forestgreen", colors::forestgreen.rgb},
    {15, "deepskyblue", colors::deepskyblue.rgb},
    {16, "skyblue", colors::skyblue.rgb},
    {17, "deepskyblue", colors::deepskyblue.rgb},
}};

QString fullLowerCase(const QString &text)
{
    const std::vector<char32_t> s = codePoints(text);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < static_cast<qsizetype>(s.size()); ++i) {
        const char32_t c = s[i];
        // QChar::toLower maps one code point to one, so it cannot give this case: this code point
        // lowers to two, "i" followed by a mark.
        if (c == 0x0130) {
            out.append(u'i');
            out.append(QChar(0x0307));
        } else if (c == 0x03A3) {
            out.append(QChar(isFinalSigma(s, i) ? 0x03C2 : 0x03C3));
        } else {
            // Any other code point, unpaired surrogates included, takes its one-to-one lower case.
            appendCodePoint(out, QChar::toLower(c));
        }
    }
    return out;
}

namespace {

// The comma and full-stop rule over the characters kept so far: a comma or full stop between (a-z, a digit or
// the start) and (a-z, white space or the end) goes; the scan resumes after the right neighbour, so a
// neighbour serves one match only.
template <typename Char, typename Append> void dropMarksBetweenWords(const Char *kept, qsizetype n, Append append)
{
    const auto isMark = [](char32_t c) { return c == U'.' || c == U','; };
    const auto isRight = [](char32_t c) { return isAsciiLower(c) || isUnicodeWhiteSpace(c); };
    qsizetype i = 0;
    // Example: "a.b.c" gives "ab.c". "a", "." and "b" match and the scan resumes at the second
    // ".", which is kept because its left neighbour "b" was already used. "1,5" stays as it is,
    // since a digit cannot be a right neighbour.
    while (i < n) {
        // A mark at the very start has the start as its left neighbour: ".a" gives "a", and a lone
        // "." gives nothing.
        if (i == 0 && isMark(kept[0]) && (n == 1 || isRight(kept[1]))) {
            if (n > 1)
                append(kept[1]);
            i = 2;
            continue;
        }
        const char32_t c = kept[i];
        // The right neighbour may be the end of the text: "a." gives "a".
        if ((isAsciiLower(c) || isDecimalDigit(c)) && i + 1 < n && isMark(kept[i + 1]) &&
            (i + 2 == n || isRight(kept[i + 2]))) {
            append(c);
            if (i + 2 < n)
                append(kept[i + 2]);
            i += 3;
            continue;
        }
        append(c);
        ++i;
    }
}

bool isDroppedFromHash(char32_t c)
{
    return c == U';' || c == U':' || c == 0x2014 || c == 0xF02D || c == 0x2022 || isUnicodeWhiteSpace(c);
}

// The canonical form of an all-ASCII text straight as UTF-8 bytes (ASCII lower-cases to ASCII, one unit per
// character); false for any other text.
bool asciiCanonicalForm(const QString &text, QByteArray &out)
{
    QByteArray kept;
    kept.reserve(text.size());
    for (const QChar qc : text) {
        const char16_t u = qc.unicode();
        // This returns at the first non-ASCII unit, before out is touched, so the caller falls
        // back to the general path.
        if (u >= 0x80)
            return false;
        if (isDroppedFromHash(u))
            continue;
        // Only A-Z change, which is all that full lower-casing does to ASCII.
        kept.append(char(u >= u'A' && u <= u'Z' ? u + (u'a' - u'A') : u));
    }
    out.clear();
    out.reserve(kept.size());
    dropMarksBetweenWords(reinterpret_cast<const unsigned char *>(kept.constData()), kept.size(),
                          [&out](char32_t c) { out.append(char(c)); });
    return true;
}

} // namespace

QString provisionHashCanonicalForm(const QString &text)
{
    // Lower-casing comes first, so the a-z test of the mark rule sees only lower-case letters.
    // Dropping comes before the mark rule, so removed characters can bring a mark between two
    // words. Example: "a ; .b" becomes "a.b" after dropping, then "ab".
    const std::vector<char32_t> lower = codePoints(fullLowerCase(text));

    std::vector<char32_t> kept;
    kept.reserve(lower.size());
    for (char32_t c : lower) {
        if (!isDroppedFromHash(c))
            kept.push_back(c);
    }
    QString out;
    out.reserve(static_cast<qsizetype>(kept.size()));
    dropMarksBetweenWords(kept.data(), static_cast<qsizetype>(kept.size()),
                          [&out](char32_t c) { appendCodePoint(out, c); });
    return out;
}

QString calcSHA256FromString(const QString &text)
{
    // Example: "A; b" and "ab" both become "ab" and hash alike. All-ASCII text skips the
    // code-point vectors; any other text takes the general form, encoded as UTF-8.
    QByteArray canonical;
    if (!asciiCanonicalForm(text, canonical))
        canonical = provisionHashCanonicalForm(text).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(canonical, QCryptographicHash::Sha256);
    // 64 lower-case hexadecimal digits.
    return QString::fromLatin1(digest.toHex());
}

QString getPlainTextFromXMLAttributesContent(xml::Element tree)
{
    QString out;
    if (tree.isNull())
        return out;
    // Texts and attribute values are joined in iteration order with no separator; texts that
    // xml::onlySpaces accepts are left out.
    for (const xml::Element &e : tree.iter()) {
        const QString text = e.text();
        if (!xml::onlySpaces(text))
            out += text;
        for (const auto &[name, value] : e.attributes()) {
            // Empty values, both hash attributes and lastChangeDate never enter the text.
            if (value.isEmpty() || name == u"SHA256Hash" || name == u"SHA256HashPlainText" || name == u"lastChangeDate")
                continue;
            out += value;
        }
    }
    return out;
}

QString getPlainTextFromXML(xml::Element tree)
{
    if (tree.isNull())
        return {};
    xml::Element unstructured;
    // Only direct metadata children are searched, and in each only its first unstructuredElement;
    // the first one found is used.
    for (const xml::Element &metadata : tree.children(QStringLiteral("metadata"))) {
        unstructured = metadata.firstChild(QStringLiteral("unstructuredElement"));
        if (!unstructured.isNull())
            break;
    }
    xml::Element provision;
    for (const xml::Element &e : tree.iter(QStringLiteral("provision"))) {
        // Takes the first provision below tree, never tree itself, so a provision root does not
        // count as its own nested provision.
        if (!(e == tree)) {
            provision = e;
            break;
        }
    }
    // With neither part present, the tree itself is rendered.
    if (unstructured.isNull() && provision.isNull())
        return createReorderedTriplePlainText(tree).plainText;

    // A container without a provision has nothing to render: its unstructured text (if any) stands.
    const QString rendered = provision.isNull() ? QString() : createReorderedTriplePlainText(provision).plainText;
    if (!unstructured.isNull() && unstructured.hasText()) {
        const QString u = unstructured.text();
        // The rendered text is used only when it is longer than 80% of the unstructured text,
        // counted in code points. Example: against 100 code points, 81 wins and 80 does not.
        return codePointCount(rendered) > 0.8 * static_cast<double>(codePointCount(u)) ? rendered : u;
    }
    return rendered;
}

int colorTagStyleForPath(const QString &relativePath)
{
    // Rows are tried in table order, and the first matching prefix decides the style.
    for (const StylePattern &p : stylePatterns) {
        if (matchesPattern(relativePath, QStringView(p.pattern)))
            return p.style;
    }
    return ColorSegment::noStyle;
}

std::vector<ColorSegment> colorTaggedSegments(xml::Element tree)
{
    std::vector<ColorSegment> segments;
    if (tree.isNull())
        return segments;
    // Paths are made relative by replacing the root's path prefix with ".", to fit the "./…"
    // patterns: for a root path P and an element path P + "/systems/system", the pattern sees
    // "./systems/system".
    const QString rootPath = tree.nodePath();
    bool fieldEmpty = true;
    for (const xml::Element &e : tree.iter()) {
        const QString text = e.text();
        if (text.isEmpty() || e == tree)
            continue;
        const QString path = e.nodePath();
        if (!path.startsWith(rootPath))
            continue;
        const int style = colorTagStyleForPath(u'.' + QStringView(path).mid(rootPath.size()));
        if (style == ColorSegment::noStyle)
            continue;
        // The first styled text opens the sentence with a capital letter. Later ones are joined
        // with a space, which attachCommas removes again before a leading comma: ", or" becomes "
        // , or" and then ", or", which attaches to the previous word.
        if (fieldEmpty) {
            segments.push_back({style, swap_triples::upperCaseFirstCharacter(text)});
            fieldEmpty = false;
        } else {
            segments.push_back({style, attachCommas(u' ' + text)});
        }
    }
    // The unstyled closing full stop is added only when some segment was made, so an empty result
    // stays empty.
    if (!fieldEmpty)
        segments.push_back({ColorSegment::noStyle, QStringLiteral(".")});
    return segments;
}

ResultViews renderResultViews(xml::Element workingTree)
{
    ResultViews views;
    if (workingTree.isNull())
        return views;
    views.pruned = createReorderedTriplePlainText(workingTree).tree;
    xml::Element root = views.pruned.root();
    for (xml::Element e : root.iter()) {
        // Tags are stripped before the deletions and before isBlank, so both see the stripped
        // texts.
        if (e.hasText() && !xml::onlySpaces(e.text()))
            e.setText(removeTagsFromString(e.text()));
    }
    // The kind of pruning follows workingTree's tag; property pruning applies to every tree.
    if (workingTree.hasTag("provision"))
        deleteEmptyTriples(root);
    else if (workingTree.hasTag("conditions"))
        deleteEmptyConditions(root);
    deleteEmptyProperties(root);

    views.hasText = !root.isBlank();
    if (views.hasText)
        views.segments = colorTaggedSegments(root);
    // This calls swap_triples::getPlainTextFromXML, not this file's getPlainTextFromXML, on the
    // pruned root.
    views.plainText = swap_triples::getPlainTextFromXML(root);
    return views;
}

} // namespace vorlex::model
