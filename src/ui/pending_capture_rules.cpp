/*
 * Implements the widget-free rules the header declares: text helpers for target paths, field
 * tidy-up and swap tags, the classification state of the five frames, the display text of
 * read-only source fields, and the field lookup used when a provision loads. ClassificationRules
 * keeps one bool list per frame, sized from the vocabulary lists, and one suspended flag per
 * frame. setChecked goes through assign, which runs changed unless that frame is suspended;
 * changed applies the one-only step and then the frame's rule while its own frame is suspended.
 * clear and loadFrame write the lists directly, so no rule runs for them.
 */
#include "ui/pending_capture_rules.h"

#include "collection/collection_file.h"
#include "model/vocabularies.h"
#include "xml/field_path.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>

namespace vorlex::ui::rules {

// ---- Target pairs -----------------------------------------------------------------------------------------

QString lastStep(const QString &xPath)
{
    // section(u'/', -1) yields the whole text when there is no slash, so "a[2]" gives "a" and
    // "./systems/system[2]/subject" gives "subject".
    QString step = xPath.section(u'/', -1);
    const qsizetype bracket = step.indexOf(u'[');
    if (bracket >= 0)
        step.truncate(bracket);
    return step;
}

// Only the last pair is examined; an empty list or any other last step yields the default pair
// with an empty XPath and level 0.
TargetPair systemsGroupOperatorTarget(const QList<TargetPair> &pairs)
{
    if (!pairs.isEmpty() && lastStep(pairs.last().xPath) == u"internalLink")
        return pairs.last();
    return {};
}

// ---- Field tidy-up ----------------------------------------------------------------------------------------

QString stripContent(const QString &text)
{
    const auto strippable = [](QChar c) { return c == u' ' || c == u'.' || c == u',' || c == u':'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // If every character is strippable, begin meets end and the result is empty.
    while (begin < end && strippable(text.at(begin)))
        ++begin;
    while (end > begin && strippable(text.at(end - 1)))
        --end;
    // Only runs of two or more are replaced, so a single tab or newline inside the text stays as
    // it is.
    static const QRegularExpression runs(QStringLiteral("\\s{2,}"));
    return text.mid(begin, end - begin).replace(runs, QStringLiteral(" "));
}

// ---- Swap tags --------------------------------------------------------------------------------------------

std::optional<SwapTagEdit> swapTagEdit(const QString &text, int selectionStart, int selectionEnd,
                                       SwapDirection direction, const QString &key, const QString &fieldXPath,
                                       int cursor)
{
    // For "plus" and "minus" the code stays empty, so the tag becomes "\+" or "\-".
    QString code;
    if (key == u"m" || key == u"s" || key == u"p" || key == u"o")
        code = key;
    else if (key != u"plus" && key != u"minus")
        return std::nullopt;

    const QString step = lastStep(fieldXPath);
    const bool termField = step == u"subject" || step == u"object";
    // The term field of a property window ("./subject" or "./object") marks a property term.
    if (code == u"p" && termField && fieldXPath.split(u'/').size() < 3)
        code = QStringLiteral("pt");
    // For example, key "s" with Plus gives the tag "\s+".
    const QString tag = u'\\' + code + (direction == SwapDirection::Plus ? u'+' : u'-');

    QString result;
    if (termField) {
        // A term field ignores the selection and wraps its whole trimmed text.
        result = tag + text.trimmed() + tag;
    } else {
        // Clamping with min and max accepts a reversed or out-of-range selection; for "open the
        // valve", selection 5..8, key "o" and Plus, this gives "open \o+the\o+ valve".
        const int start = std::clamp(std::min(selectionStart, selectionEnd), 0, int(text.size()));
        const int end = std::clamp(std::max(selectionStart, selectionEnd), 0, int(text.size()));
        result = text.left(start).trimmed() + u' ' + tag + text.mid(start, end - start).trimmed() + tag + u' ' +
                 text.mid(end).trimmed();
    }
    // When the selection starts at 0 or ends at the end, this trim removes the space added on that
    // side.
    result = result.trimmed();
    // The cursor keeps its old index and is not shifted by the inserted tags; it is only clamped
    // to the new length.
    return SwapTagEdit{result, std::clamp(cursor, 0, int(result.size()))};
}

// ---- Classification ---------------------------------------------------------------------------------------

namespace {

// The default branch serves Function and also any index outside 0..4.
const QList<model::ClassificationEntry> &frameList(int frame)
{
    switch (frame) {
    case ClassificationRules::Class:
        return model::provision_classes();
    case ClassificationRules::Modality:
        return model::provision_modality();
    case ClassificationRules::ContentType:
        return model::provision_content_type();
    case ClassificationRules::Type:
        return model::provision_types();
    default:
        return model::provision_functions();
    }
}

// Positions in the lists, from 0.
constexpr int declarative = 0;
constexpr int governing = 1;
constexpr int capability = 4;
constexpr int formula = 3;
constexpr int table = 4;
constexpr int functional = 3;
constexpr int activity = 4;
constexpr int verification = 5;

} // namespace

ClassificationRules::ClassificationRules()
{
    // These sizes bound setChecked, so each frame has exactly as many buttons as its vocabulary
    // list has entries.
    for (int f = 0; f < frameCount; ++f)
        m_checked[std::size_t(f)] = QList<bool>(frameList(f).size(), false);
}

QString ClassificationRules::elementName(int frame)
{
    return model::classificationElementNames().value(frame);
}

bool ClassificationRules::onlyOneAllowed(int frame)
{
    return frame == Class || frame == Modality;
}

int ClassificationRules::buttonCount(int frame) const
{
    return int(m_checked[std::size_t(frame)].size());
}

bool ClassificationRules::isChecked(int frame, int button) const
{
    return m_checked[std::size_t(frame)].value(button);
}

QList<bool> ClassificationRules::checkedButtons(int frame) const
{
    return m_checked[std::size_t(frame)];
}

void ClassificationRules::setChecked(int frame, int button, bool checked)
{
    // Out-of-range requests are dropped without any effect.
    if (frame < 0 || frame >= frameCount || button < 0 || button >= buttonCount(frame))
        return;
    assign(frame, button, checked);
}

void ClassificationRules::assign(int frame, int button, bool checked)
{
    // A suspended frame still records the value but runs neither its one-only step nor its rule.
    m_checked[std::size_t(frame)][button] = checked;
    if (!m_suspended[std::size_t(frame)])
        changed(frame, button);
}

void ClassificationRules::changed(int frame, int button)
{
    QList<bool> &own = m_checked[std::size_t(frame)];
    // Only checking clears the rest. Each assign here runs changed for that unchecked button,
    // which repeats this frame's rule before the frame is suspended.
    if (onlyOneAllowed(frame) && own.at(button)) {
        for (int i = 0; i < own.size(); ++i) {
            if (i != button)
                assign(frame, i, false);
        }
    }
    // The flag is restored, not cleared. For example, a Modality rule assigns to Class, and
    // Class's rule then assigns to Modality, which is still suspended, so no change bounces back.
    const bool wasSuspended = m_suspended[std::size_t(frame)];
    m_suspended[std::size_t(frame)] = true;
    applyRule(frame, button);
    m_suspended[std::size_t(frame)] = wasSuspended;
}

void ClassificationRules::applyRule(int frame, int k)
{
    const bool kChecked = isChecked(frame, k);
    switch (frame) {
    case Class:
        // Declarative clears modalities 0 to 3, governing clears only capability, and any other
        // class leaves Modality untouched.
        if (isChecked(Class, declarative)) {
            for (int m = 0; m < capability; ++m)
                assign(Modality, m, false);
        } else if (isChecked(Class, governing)) {
            assign(Modality, capability, false);
        }
        break;
    case Modality:
        if (!kChecked)
            break;
        // Any checked modality other than capability forces governing.
        if (isChecked(Modality, capability)) {
            assign(Class, declarative, true);
            assign(Class, governing, false);
        } else {
            assign(Class, governing, true);
            assign(Class, declarative, false);
        }
        break;
    case ContentType:
        if (!kChecked)
            break;
        // Formula or table clears every other content type; checking any other type clears both
        // formula and table.
        if (k == formula || k == table) {
            for (int i = 0; i < buttonCount(ContentType); ++i) {
                if (i != k)
                    assign(ContentType, i, false);
            }
        } else {
            assign(ContentType, formula, false);
            assign(ContentType, table, false);
        }
        break;
    case Type:
        if (!kChecked)
            break;
        // Type 3 (functional) matches neither branch and clears nothing.
        if (k == activity || k == verification) {
            for (int i = 0; i < functional; ++i)
                assign(Type, i, false);
        } else if (k < functional) {
            assign(Type, activity, false);
            assign(Type, verification, false);
        }
        break;
    // The Function frame has no rule beyond its own value.
    default:
        break;
    }
}

void ClassificationRules::clear()
{
    // This bypasses assign, so no rule runs and the suspended flags are untouched.
    for (QList<bool> &frame : m_checked)
        frame.fill(false);
}

void ClassificationRules::loadFrame(int frame, xml::Element metadata)
{
    if (metadata.isNull() || frame < 0 || frame >= frameCount)
        return;
    const xml::Element child = metadata.firstChild(elementName(frame));
    if (child.isNull())
        return;
    const QList<std::pair<QString, QString>> attributes = child.attributes();
    QList<bool> &buttons = m_checked[std::size_t(frame)];
    // Buttons beyond the number of attributes keep their previous state.
    for (int i = 0; i < attributes.size() && i < buttons.size(); ++i) {
        bool ok = false;
        // " 1 " is trimmed and checks the button; "2", "yes" or an empty value unchecks it.
        const int value = attributes.at(i).second.trimmed().toInt(&ok);
        buttons[i] = ok && value == 1;
    }
}

void ClassificationRules::write(xml::Element metadata) const
{
    if (metadata.isNull())
        return;
    for (int f = 0; f < frameCount; ++f) {
        const QString name = elementName(f);
        xml::Element child = metadata.firstChild(name);
        // A missing child is created and appended, then every vocabulary key is set by name, so
        // the attribute order follows the vocabulary list.
        if (child.isNull())
            child = metadata.append(collection::createSubMetadataElement(name));
        const QList<model::ClassificationEntry> &list = frameList(f);
        for (int i = 0; i < list.size(); ++i)
            child.setAttribute(list.at(i).key, isChecked(f, i) ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

// ---- Read-only metadata fields ----------------------------------------------------------------------------

std::optional<QString> isoDateDisplayText(const QString &text)
{
    // Only the date is required. Any single character may separate it from the hour, and minutes,
    // seconds, a 3- or 6-digit fraction and an offset are each optional.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"
                       "(?:.(\\d{2})(?::(\\d{2})(?::(\\d{2})(?:\\.(?:\\d{3}|\\d{6}))?)?)?"
                       "(?:Z|[+-]\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{6})?)?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Absent time parts capture as empty and convert to 0, so "2021-07-05" shows "05.07.2021,
    // 00:00:00". The offset is matched but not applied.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // "2021-02-30" fits the pattern but fails here and gives nullopt; so does hour 25.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return date.toString(QStringLiteral("dd.MM.yyyy")) + u", " + time.toString(QStringLiteral("HH:mm:ss"));
}

QString level3FieldText(const QString &attribute, const QString &value)
{
    QString text = value;
    // The path is cut to its last segment before the date check, so a file name written as an ISO
    // date would show as a date.
    if (attribute == u"filePath")
        text = text.section(u'/', -1);
    if (const std::optional<QString> date = isoDateDisplayText(text))
        return *date;
    return text;
}

// ---- Loading ----------------------------------------------------------------------------------------------

const QList<TargetPair> &mainWindowStandardTargets()
{
    // Working level 4 goes with the systems fields and 5 with the action-performance fields; the
    // list is built once and kept.
    static const QList<TargetPair> targets{
        {QStringLiteral("./systems/system/subject/subject"), 4},
        {QStringLiteral("./systems/system/predicate"), 4},
        {QStringLiteral("./systems/system/object/object"), 4},
        {QStringLiteral("./systems/internalLink"), 4},
        {QStringLiteral("./actionPerformances/modalverb"), 4},
        {QStringLiteral("./actionPerformances/actionPerformance/mainverb"), 5},
        {QStringLiteral("./actionPerformances/actionPerformance/performance/subject/subject"), 5},
        {QStringLiteral("./actionPerformances/actionPerformance/performance/predicate"), 5},
        {QStringLiteral("./actionPerformances/actionPerformance/performance/object/object"), 5},
        {QStringLiteral("./actionPerformances/internalLink"), 5},
    };
    return targets;
}

std::optional<QString> fieldTextForTarget(xml::Element tree, const QString &xPath)
{
    if (tree.isNull() || xPath.isEmpty())
        return std::nullopt;
    if (lastStep(xPath) == u"internalLink") {
        const std::vector<xml::Element> links = xml::xpathElements(tree, xPath);
        // For the matches "and", "," the backward scan skips "," and returns "and".
        for (auto it = links.rbegin(); it != links.rend(); ++it) {
            const QString text = it->text();
            if (!text.isEmpty() && text != u",")
                return text;
        }
        return std::nullopt;
    }
    // Other targets read one element by field path, and empty text counts as nothing to show.
    const xml::Element element = xml::findByFieldPath(tree, xPath);
    if (element.isNull() || element.text().isEmpty())
        return std::nullopt;
    return element.text();
}

} // namespace vorlex::ui::rules
