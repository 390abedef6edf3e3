// The text rules of the NISO STS reader: element text, clean-up, sentence split, references, chapter string and
// paragraph number.
//
// Two rules run beside a faster form of themselves, and each pair changes together:
// - splitNisoSentences decides a period from the ASCII characters around it without the expression;
//   splitNisoSentencesByExpression, the splitting expression alone, is the reference (and still decides every
//   period with a character beyond ASCII next to it). tests/sources compares the two on generated texts.
// - getParagraphNumber scans for what the expression /p($|\[(\d+)\]|/) finds; tests/sources compares it with
//   that expression on generated paths.
#include "sources/nisosts_common_p.h"
#include "sources/nisosts_text_p.h"

#include "xml/bulk.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <string_view>

using namespace Qt::StringLiterals;

namespace vorlex::sources {

using namespace niso;

namespace {

void addReference(QStringList &list, xml::Element e)
{
    const QString text = postProcessNisoText(nisoElementText(e));
    // An empty reference would "occur" in every sentence.
    if (!text.isEmpty() && !list.contains(text))
        list.append(text);
}

// A period and one white-space character end a sentence, except after the abbreviations of German and
// English standards texts: the three characters before the period, in the expression's syntax.
constexpr std::array<std::u16string_view, 30> kAbbreviationEnds = {
    uR"(e\.V)",  uR"(\.\sV)", uR"(.\We)", uR"(U\.a)", uR"(u\.a)", uR"(\.\sa)", uR"(.\Wu)", uR"(A\.u)",
    uR"(a\.u)",  uR"(\.\su)", uR"(.\Wa)", uR"(Z\.B)", uR"(z\.B)", uR"(\.\sB)", uR"(.\Wz)", uR"(ggf)",
    uR"(Ggf)",   uR"(sog)",   uR"(zgl)",  uR"(bzw)",  uR"( ca)",  uR"( Ca)",   uR"(D\.h)", uR"(d\.h)",
    uR"(\.\sh)", uR"(.\Wd)",  uR"(etc)",  uR"(.\su)", uR"(\swt)", uR"(\sWt)",
};

const QRegularExpression &sentenceSplitter()
{
    static const QRegularExpression splitter = [] {
        QString pattern = u"(?<!("_s;
        for (const std::u16string_view branch : kAbbreviationEnds) {
            if (pattern.size() > 5)
                pattern += u'|';
            pattern += QStringView(branch);
        }
        pattern += u"))\\.\\s"_s;
        QRegularExpression re(pattern, QRegularExpression::UseUnicodePropertiesOption);
        re.optimize();
        return re;
    }();
    return splitter;
}

// The expression's classes for ASCII characters; with Unicode properties they differ only above ASCII.
bool isRegexSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isRegexWord(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Whether a branch matches the ASCII characters before a period.
bool branchMatches(std::u16string_view branch, const char16_t *before)
{
    qsizetype at = 0;
    for (size_t i = 0; i < branch.size(); ++i, ++at) {
        const char16_t c = before[at];
        if (branch[i] == u'\\') {
            const char16_t escaped = branch[++i];
            const bool matches = escaped == u's' ? isRegexSpace(c) : escaped == u'W' ? !isRegexWord(c) : c == escaped;
            if (!matches)
                return false;
        } else if (branch[i] == u'.') {
            if (c == u'\n')
                return false;
        } else if (c != branch[i]) {
            return false;
        }
    }
    return true;
}

// Where the splitter matches: a period followed by white space that no abbreviation precedes. When every
// character involved is ASCII the rule is applied here; anything else goes to the expression itself.
bool splitsAt(const QString &text, qsizetype i)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    if (i + 1 >= text.size())
        return false;
    const char16_t next = s[i + 1];
    if (next < 0x80 && !isRegexSpace(next))
        return false;
    const auto byExpression = [&] {
        return sentenceSplitter()
            .match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
            .hasMatch();
    };
    // Fewer than three characters before the period: no abbreviation can precede it.
    if (i < 3)
        return next < 0x80 || byExpression();
    if (next >= 0x80 || s[i - 3] >= 0x80 || s[i - 2] >= 0x80 || s[i - 1] >= 0x80)
        return byExpression();
    return std::none_of(kAbbreviationEnds.begin(), kAbbreviationEnds.end(),
                        [before = s + i - 3](std::u16string_view branch) { return branchMatches(branch, before); });
}

// The sentences of the pieces between the splitter's matches.
QStringList sentencesOf(const std::vector<QStringView> &pieces)
{
    QStringList sentences;
    const size_t count = pieces.size();
    for (size_t i = 0; i < count; ++i) {
        QStringView piece = pieces[i];
        if (isBlankText(piece))
            continue;
        QChar separator = (i + 1 < count) ? QChar(u'.') : QChar();
        const QChar last = piece.back();
        if (last == u'.' || last == u';' || last == u':') {
            separator = last;
            piece.chop(1);
        }
        const QStringView trimmed = piece.trimmed();
        QString sentence;
        sentence.reserve(trimmed.size() + 1);
        sentence += trimmed;
        if (!separator.isNull())
            sentence += separator;
        sentences.append(std::move(sentence).trimmed());
    }
    return sentences;
}

bool hasSurrogate(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

QString nisoElementText(xml::Element element)
{
    return element ? xml::allTextJoined(element, ' ') : QString();
}

QString postProcessNisoText(const QString &text)
{
    // Every step works in place on one buffer, [begin, end) being the text so far: this runs over every
    // paragraph and reference of large documents.
    const qsizetype n = text.size();
    const QChar *in = text.constData();
    QString out(n, Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype begin = 0;
    qsizetype end = 0;
    auto trim = [&] {
        while (begin < end && isWhitespace(o[begin]))
            ++begin;
        while (end > begin && isWhitespace(o[end - 1]))
            --end;
    };
    // 1. Runs of two or more white-space characters become one space; a single one stays as it is.
    for (qsizetype i = 0; i < n;) {
        if (isWhitespace(in[i])) {
            qsizetype j = i + 1;
            while (j < n && isWhitespace(in[j]))
                ++j;
            o[end++] = (j - i >= 2) ? QChar(u' ') : in[i];
            i = j;
        } else {
            o[end++] = in[i++];
        }
    }
    trim();
    // Each step leaves the text trimmed; a step that changes nothing keeps it so.
    // 2. One white-space character directly before ")" goes.
    qsizetype k = begin;
    for (qsizetype i = begin; i < end; ++i) {
        if (isWhitespace(o[i]) && i + 1 < end && o[i + 1] == u')')
            continue;
        o[k++] = o[i];
    }
    end = k;
    trim();
    // 3. One white-space character directly after "(" goes.
    k = begin;
    for (qsizetype i = begin; i < end; ++i) {
        o[k++] = o[i];
        if (o[i] == u'(' && i + 1 < end && isWhitespace(o[i + 1]))
            ++i;
    }
    end = k;
    trim();
    // 4. Soft hyphens go; 5. non-breaking hyphens become "-".
    end = std::remove(o + begin, o + end, QChar(0x00AD)) - o;
    trim();
    std::replace(o + begin, o + end, QChar(0x2011), QChar(u'-'));
    out.truncate(end);
    out.remove(0, begin);
    return out;
}

QStringList splitNisoSentencesByExpression(const QString &text)
{
    const QStringList split = text.split(sentenceSplitter());
    std::vector<QStringView> pieces;
    pieces.reserve(size_t(split.size()));
    for (const QString &piece : split)
        pieces.push_back(piece);
    return sentencesOf(pieces);
}

QStringList splitNisoSentences(const QString &text)
{
    // A match is a period and one white-space character, so matches never overlap and each period is decided
    // on its own. Text that is not valid UTF-16 is left to the expression, which refuses it.
    if (hasSurrogate(text))
        return splitNisoSentencesByExpression(text);
    std::vector<QStringView> pieces;
    qsizetype start = 0;
    for (qsizetype i = text.indexOf(u'.'); i >= 0; i = text.indexOf(u'.', i + 1)) {
        if (splitsAt(text, i)) {
            pieces.push_back(QStringView(text).mid(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    pieces.push_back(QStringView(text).mid(start));
    return sentencesOf(pieces);
}

QStringList getReferenceFromElement(xml::Element element, const QString &tag)
{
    QStringList list;
    if (!element)
        return list;
    const QByteArray latin1 = tag.toLatin1();
    for (const xml::Element &e : element.iter()) {
        if (isNiso(e, latin1.constData()))
            addReference(list, e);
    }
    return list;
}

// One walk over each element collects the three reference lists.
ReferenceLists collectReferences(const std::vector<xml::Element> &elements)
{
    ReferenceLists refs;
    for (const xml::Element &element : elements) {
        for (xml::Element e = element; e; e = nextInTree(e, element)) {
            if (isNiso(e, "std"))
                addReference(refs.std, e);
            else if (isNiso(e, "ext-link"))
                addReference(refs.extLink, e);
            else if (isNiso(e, "xref"))
                addReference(refs.xref, e);
        }
    }
    return refs;
}

// The references of the lists that occur in the sentence, joined with "#"; most sentences have none.
QString referencesIn(const QString &sentence, const QStringList &first, const QStringList &second)
{
    QString found;
    for (const QStringList *list : {&first, &second}) {
        for (const QString &ref : *list) {
            if (!sentence.contains(ref))
                continue;
            if (!found.isEmpty())
                found += u'#';
            found += ref;
        }
    }
    return found;
}

QString createChapterString(const QString &label, const QString &secId, const QString &type, const QString &specificUse)
{
    static const QRegularExpression number(uR"(([a-zA-Z]+\.)?\d+(\.\d+)*)"_s);
    if (!label.isEmpty())
        return label;
    const QRegularExpressionMatch match = number.match(secId);
    if (match.hasMatch()) {
        const QString captured = match.captured(0).toUpper();
        if (!captured.isEmpty())
            return captured;
    }
    if (!type.isEmpty())
        return type;
    return specificUse;
}

QString getParagraphNumber(const QString &path)
{
    // The last of the matches of /p($|\[(\d+)\]|/), found left to right without overlap as a global regular
    // expression match finds them; "$" also matches before a final line feed.
    const qsizetype n = path.size();
    bool found = false;
    QStringView digits;
    for (qsizetype i = 0; i + 1 < n;) {
        if (path[i] != u'/' || path[i + 1] != u'p') {
            ++i;
            continue;
        }
        const qsizetype j = i + 2;
        if (j == n || (j == n - 1 && path[j] == u'\n')) {
            found = true;
            digits = {};
            i = j;
        } else if (path[j] == u'[') {
            qsizetype k = j + 1;
            while (k < n && path[k] >= u'0' && path[k] <= u'9')
                ++k;
            if (k > j + 1 && k < n && path[k] == u']') {
                found = true;
                digits = QStringView(path).mid(j + 1, k - j - 1);
                i = k + 1;
            } else {
                ++i;
            }
        } else if (path[j] == u'/') {
            found = true;
            digits = {};
            i = j + 1;
        } else {
            ++i;
        }
    }
    if (!found || digits.isEmpty())
        return u"1"_s;
    return QString::number(digits.toLongLong());
}

} // namespace vorlex::sources
