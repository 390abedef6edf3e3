/*
 * Builds a synthetic NISO STS standard as one byte array: a fixed front matter, a body of numbered
 * clauses with up to four subclauses of up to 25 units each, and an annex of 200 paragraphs. Each
 * unit becomes a paragraph, a pair of paragraphs, a paragraph followed by a list or a definition
 * list, a table, or (in clause 3 only) a TBX term entry, chosen from the unit number. All helpers
 * append to the one std::string that generateNisoStsDocument owns, and every text is derived from
 * integers alone, so a given unit count always yields the same bytes.
 */
#include "nisosts_generator.h"

#include <algorithm>
#include <string>

namespace vorlex::bench {

namespace {

std::string num(int n)
{
    return std::to_string(n);
}

// Sentences in the style of standards texts; the number varies the wording so no two paragraphs are equal.
std::string sentence(int n)
{
    // k picks one of nine templates, and b = n % 97 + 1 stays within 1 to 97 and fills the
    // reference targets and standard numbers. For example, n = 100 gives k = 1 and b = 4.
    const int k = n % 9;
    const std::string a = num(n);
    const std::string b = num(n % 97 + 1);
    switch (k) {
    case 0:
        // Some templates carry inline markup (xref, std, ext-link) and line breaks followed by
        // deep indentation, as pretty-printed source files have, so the reader sees mixed content
        // and whitespace inside running text.
        return "The safety function " + a + " shall be verified according to <xref ref-type=\"sec\" rid=\"sec_" + b +
               "\">" + b + ".2</xref> before the machine is put into service for the first time.";
    case 1:
        // Periods also appear inside abbreviations such as "z. B.", "ggf." and "d. h.", so not
        // every period in the text ends a sentence.
        return "Die Prüfung " + a +
               " erfolgt z. B. nach Verfahren A. Danach ist ggf. der Bericht zu erstellen bzw.\n"
               "            zu ergänzen, d. h. die Ergebnisse sind u. a. zu dokumentieren.";
    case 2:
        // A nested std element with two std-id children spread over several lines sits in the
        // middle of a sentence.
        return "The requirements of <std>\n              <std-id-group>\n                <std-id "
               "std-id-link-type=\"internal-pub-id\" std-id-type=\"dated\">e" +
               b +
               "a689</std-id>\n"
               "                <std-id std-id-link-type=\"fpi\" std-id-type=\"dated\">+//ISO 9070/RA::A00007::GE::"
               "DIN German Institute for Standardization::Standards//DOCUMENT ISO " +
               b +
               "-1:2015//EN</std-id>\n"
               "              </std-id-group><std-ref>ISO " +
               b +
               "-1:2015</std-ref></std> apply to every component of\n"
               "            group " +
               a + " (see <xref ref-type=\"table\" rid=\"tab_" + b + "\">Table " + b + "</xref> ).";
    case 3:
        return "Where the response time exceeds " + a +
               " ms, the control system shall initiate a safe state within\n"
               "            the time given in <ext-link xlink:href=\"https://example.org/doc" +
               b + "\">the guideline " + b + "</ext-link>.";
    case 4:
        return "Der Wert beträgt ca. " + b + " mm, etc. und die Messung " + a +
               " ist mit einem kalibrierten\n"
               "            Gerät durchzuführen.";
    case 5:
        return "NOTE " + b + " The probability of a dangerous failure per hour of channel " + a +
               " can be estimated by the\n            simplified method given in Annex K.";
    case 6:
        // This template and the default one embed escaped multi-byte UTF-8 sequences inside words.
        return "Each sub\xC2\xADsystem (" + a +
               ") shall be designed so that a single fault does not lead to the loss of the\n"
               "            safety function, and the fault shall be detected at or before the next demand.";
    case 7:
        return "The designer shall document the rationale for the selected category " + b +
               " and the measures against common\n            cause failures of item " + a + ".";
    default:
        return "Components with a mean time to dangerous failure of " + a +
               " years are rated high\xE2\x80\x91quality when\n"
               "            the diagnostic coverage reaches " +
               b + " %.";
    }
}

// Paragraph n uses sentence numbers 7n, 7n+1 and so on, joined by a newline plus twelve spaces.
// For example, n = 2 with three sentences uses 14, 15 and 16, which are templates 5, 6 and 7.
std::string paragraphText(int n, int sentences, bool finalPeriod)
{
    std::string text;
    for (int i = 0; i < sentences; ++i) {
        if (i > 0)
            text += "\n            ";
        text += sentence(n * 7 + i);
    }
    // Only a single trailing '.' is dropped. This is used for a paragraph that leads into a list
    // or definition list, and for the first paragraph of a pair.
    if (!finalPeriod && !text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Every '.' is replaced, including those in abbreviations and inside markup: "z. B." becomes "z;
// B;" and an href such as example.org becomes example;org.
std::string withSemicolons(std::string text)
{
    std::replace(text.begin(), text.end(), '.', ';');
    return text;
}

// The id is p_ plus n. Callers pass n + 100000 for the second paragraph of a pair and 900000 + i
// in the annex, so that their ids do not collide with body units.
void paragraph(std::string &out, int n, const std::string &indent, int sentences, bool finalPeriod = true)
{
    out += indent + "<p id=\"p_" + num(n) + "\">" + paragraphText(n, sentences, finalPeriod) + "</p>\n";
}

// Four dash items, each labelled with an em dash and holding sentence n*5+i with semicolons in
// place of periods.
void list(std::string &out, int n, const std::string &indent)
{
    out += indent + "<list list-type=\"dash\">\n";
    for (int i = 0; i < 4; ++i) {
        out += indent + "  <list-item>\n" + indent + "    <label>—</label>\n" + indent + "    <p>" +
               withSemicolons(sentence(n * 5 + i)) + "</p>\n" + indent + "  </list-item>\n";
    }
    out += indent + "</list>\n";
}

// Four symbol entries S with subscripts 0 to 3, defined as "symbol n+i", so consecutive units
// repeat some numbers.
void defList(std::string &out, int n, const std::string &indent)
{
    out += indent + "<def-list list-content=\"symbols\">\n";
    for (int i = 0; i < 4; ++i) {
        out += indent + "  <def-item>\n" + indent + "    <term>S<sub>" + num(i) + "</sub></term>\n" + indent +
               "    <def>\n" + indent + "      <p>symbol " + num(n + i) + " of the safety-related part</p>\n" + indent +
               "    </def>\n" + indent + "  </def-item>\n";
    }
    out += indent + "</def-list>\n";
}

// Produces table tab_n with five rows of three centred cells. The third cell of each row cites IEC
// 60000+r and links to the table footnote fn_n; the other two cells are plain "PL … / cat. …"
// text.
void table(std::string &out, int n, const std::string &indent)
{
    out += indent + "<table-wrap id=\"tab_" + num(n) + "\" orientation=\"portrait\">\n" + indent + "  <label>Table " +
           num(n) + "</label>\n" + indent + "  <caption>\n" + indent +
           "    <title>Relationship between categories and performance level " + num(n) + "</title>\n" + indent +
           "  </caption>\n" + indent + "  <table rules=\"all\" frame=\"border\">\n" + indent +
           "    <col width=\"2.000cm\"/>\n" + indent + "    <col width=\"4.000cm\"/>\n" + indent + "    <tbody>\n";
    for (int r = 0; r < 5; ++r) {
        out += indent + "      <tr>\n";
        for (int c = 0; c < 3; ++c) {
            out += indent + "        <td align=\"center\">";
            if (c == 2)
                out += "see <std><std-ref>IEC " + num(60000 + r) +
                       "</std-ref></std> and <xref ref-type=\"table-fn\" "
                       "rid=\"fn_" +
                       num(n) + "\">a</xref>";
            else
                out += "PL " + num(r + c) + " / cat. " + num(n % 4);
            out += "</td>\n";
        }
        out += indent + "      </tr>\n";
    }
    out += indent + "    </tbody>\n" + indent + "  </table>\n" + indent + "</table-wrap>\n";
}

// The id joins the subclause number and the global unit number. For example, subclause "3.2" with
// unit 230 gives "3.2.230", which is used in sub-3.2.230 and term_3.2.230.
void termEntry(std::string &out, int n, const std::string &indent, const std::string &chapter)
{
    const std::string id = chapter + "." + num(n);
    out += indent + "<term-sec id=\"sub-" + id + "\" sec-type=\"concept\">\n" + indent + "  <label>" + id +
           "</label>\n" + indent + "  <tbx:termEntry id=\"term_" + id + "\">\n" + indent +
           "    <tbx:langSet xml:lang=\"en\">\n" + indent + "      <tbx:definition>part of a control system " + num(n) +
           " that responds to safety-related input signals and generates safety-related output "
           "signals</tbx:definition>\n" +
           indent + "      <tbx:note>NOTE 1 The combined parts start at the point where the signals are initiated. " +
           "They end at the output of the power control elements " + num(n) + ".</tbx:note>\n" + indent +
           "      <tbx:example>EXAMPLE A light curtain " + num(n) + ".</tbx:example>\n" + indent + "      <tbx:tig>\n" +
           indent + "        <tbx:term>safety-related part " + num(n) + "</tbx:term>\n" + indent +
           "        <tbx:partOfSpeech value=\"noun\"/>\n" + indent + "      </tbx:tig>\n" + indent +
           "    </tbx:langSet>\n" + indent + "  </tbx:termEntry>\n" + indent + "</term-sec>\n";
}

} // namespace

QByteArray generateNisoStsDocument(int paragraphUnits)
{
    std::string out;
    // The estimate of about 1100 bytes per unit plus 4096 bytes for the front and back matter only
    // sizes the reservation; the string still grows if the output turns out longer.
    out.reserve(size_t(paragraphUnits) * 1100 + 4096);
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE standard PUBLIC \"-//NISO//DTD NISO STS Interchange Tag Set (NISO STS) DTD with MathML 3.0 "
        "v0.2 20170331//EN\" \"NISO-STS-interchange-1-mathml3.dtd\">\n"
        "<standard xmlns:mml=\"http://www.w3.org/1998/Math/MathML\" xmlns:tbx=\"urn:iso:std:iso:30042:ed-1\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n"
        "  <front>\n    <std-meta>\n"
        "      <title-wrap xml:lang=\"en\">\n        <full>Safety of machinery — Generated test document</full>\n"
        "      </title-wrap>\n"
        "      <title-wrap xml:lang=\"de\">\n        <full>Sicherheit von Maschinen — Erzeugtes Testdokument</full>\n"
        "      </title-wrap>\n"
        "      <std-ref type=\"dated\">ISO 99999-1:2024</std-ref>\n"
        "      <std-ref type=\"undated\">ISO 99999-1</std-ref>\n"
        "      <content-language>en</content-language>\n"
        "      <release-version>IS</release-version>\n"
        "      <custom-meta-group>\n"
        "        <custom-meta><meta-name>conversion date</meta-name><meta-value>2024-03-01</meta-value></custom-meta>\n"
        "        <custom-meta><meta-name>titel_fr</meta-name><meta-value>Sécurité des "
        "machines</meta-value></custom-meta>\n"
        "      </custom-meta-group>\n"
        "    </std-meta>\n  </front>\n  <body>\n";
    // With four subclauses of 25 units, each clause takes up to 100 units. For example, 5000 units
    // make 50 clauses, and units 200 to 299 all land in clause 3.
    const int unitsPerSubsection = 25;
    int unit = 0;
    int sectionNo = 0;
    // A subclause is opened only while units remain, so the last clause may have fewer subclauses
    // and no subclause is ever empty. With paragraphUnits at 0 or below, the body stays empty.
    while (unit < paragraphUnits) {
        ++sectionNo;
        const std::string chapter = num(sectionNo);
        // Only clause 3 holds term entries. With 200 units or fewer the loop ends after clause 2,
        // so the document contains no term entries.
        const bool terms = sectionNo == 3;
        out += "    <sec id=\"sec_" + chapter + "\" sec-type=\"" + (terms ? "terms" : "clause") + "\">\n" +
               "      <label>" + chapter + "</label>\n      <title>Clause " + chapter + "</title>\n";
        for (int sub = 1; sub <= 4 && unit < paragraphUnits; ++sub) {
            const std::string subChapter = chapter + "." + num(sub);
            out += "      <sec id=\"sec_" + subChapter + "\">\n        <label>" + subChapter + "</label>\n" +
                   "        <title>Subclause " + subChapter + "</title>\n";
            const std::string indent = "        ";
            for (int i = 0; i < unitsPerSubsection && unit < paragraphUnits; ++i, ++unit) {
                if (terms) {
                    termEntry(out, unit, indent, subChapter);
                    // The continue skips the switch, but the loop increment still advances unit,
                    // so each term entry uses up one unit.
                    continue;
                }
                // The schedule repeats every 20 units. Units 3 and 11 are a paragraph plus a list,
                // 7 is two paragraphs, 13 is a paragraph plus a definition list, and 17 is a
                // table. All other units are one paragraph, of three sentences when unit % 4 == 3
                // (for example 15 and 19) and of four otherwise.
                switch (unit % 20) {
                case 3:
                case 11:
                    paragraph(out, unit, indent, 1, false);
                    list(out, unit, indent);
                    break;
                case 7:
                    paragraph(out, unit, indent, 2, false);
                    paragraph(out, unit + 100000, indent, 2);
                    break;
                case 13:
                    paragraph(out, unit, indent, 1, false);
                    defList(out, unit, indent);
                    break;
                case 17:
                    table(out, unit, indent);
                    break;
                default:
                    paragraph(out, unit, indent, unit % 4 == 3 ? 3 : 4);
                    break;
                }
            }
            out += "      </sec>\n";
        }
        out += "    </sec>\n";
    }
    out += "  </body>\n  <back>\n    <app-group>\n      <app id=\"sec_a\" content-type=\"inform-annex\">\n"
           "        <label>Annex A</label>\n";
    // The annex is always 200 four-sentence paragraphs, whatever paragraphUnits is.
    for (int i = 0; i < 200; ++i)
        paragraph(out, 900000 + i, "        ", 4);
    out += "      </app>\n    </app-group>\n  </back>\n</standard>\n";
    // The bytes of the string are copied into the returned QByteArray, and the string is released
    // when the function returns.
    return QByteArray(out.data(), qsizetype(out.size()));
}

} // namespace vorlex::bench
