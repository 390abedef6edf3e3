/*
 * Turns each window kind into its constant description. Field kinds map to their widget, their
 * buttons and the length of their table row. Each window kind gets its standard targets, and a
 * WindowSpec ties field numbers to indices into those targets and to the operator-group fields.
 * The file also builds a fresh empty working tree per kind and converts between field numbers and
 * variable names in both directions. Every list is built afresh on each call.
 */
#include "capture/field_table.h"

#include "model/builders.h"

namespace vorlex::capture {

namespace {

// Every operator group built here uses internalLink as its link tag.
const QString internalLink = QStringLiteral("internalLink");

OperatorGroupRegistration group(const QString &groupXPath, const QString &memberTag, int field)
{
    // The field given is a field number, an index into spec.fields, not an index into the standard
    // targets.
    return {groupXPath, memberTag, internalLink, field};
}

} // namespace

FieldWidget widgetOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Operator:
    case FieldKind::ModalVerb:
    case FieldKind::Conditional:
        return FieldWidget::DropDown;
    default:
        return FieldWidget::Entry;
    }
}

FieldButtons buttonsOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Subject:
    case FieldKind::Object:
        return FieldButtons::TripleAndProperties;
    case FieldKind::Predicate:
    case FieldKind::MainVerb:
        return FieldButtons::TermLink;
    default:
        return FieldButtons::None;
    }
}

int rowEntryCount(FieldKind kind)
{
    // Row length follows from the buttons: 5 for "T" and "P", 4 for "ↈ", 3 for none. None breaks
    // out of the switch and reaches the final return.
    switch (buttonsOf(kind)) {
    case FieldButtons::TripleAndProperties:
        return 5;
    case FieldButtons::TermLink:
        return 4;
    case FieldButtons::None:
        break;
    }
    return 3;
}

QList<TargetPair> conditionWindowStandardTargets()
{
    QList<TargetPair> targets;
    // Three members with four targets each take indices 0–11. The internalLink pair then takes
    // index 12, which is the Condition window's Operator field.
    for (int i = 1; i <= 3; ++i) {
        const QString condition = QStringLiteral("./condition[%1]").arg(i);
        targets.append({condition + u"/externalLink", 3});
        targets.append({condition + u"/subject/subject", 3});
        targets.append({condition + u"/predicate", 3});
        targets.append({condition + u"/object/object", 3});
    }
    targets.append({QStringLiteral("./internalLink"), 3});
    return targets;
}

QList<TargetPair> nestedTripleStandardTargets()
{
    // The fourth pair is empty: field 3, the operator drop-down, has no target here, and the shape
    // test skips empty pairs.
    return {{QStringLiteral("./subject/subject"), 2},
            {QStringLiteral("./predicate"), 2},
            {QStringLiteral("./object/object"), 2},
            {}};
}

QList<TargetPair> tripleListStandardTargets()
{
    return {{QStringLiteral("./triple/subject/subject"), 3},
            {QStringLiteral("./triple/predicate"), 3},
            {QStringLiteral("./triple/object/object"), 3},
            {QStringLiteral("./internalLink"), 3}};
}

QList<TargetPair> propertyWindowStandardTargets(const QString &tagName)
{
    // Indices run particle 0, properties 1, 3 and 5, links 2 and 4, and the slot's head term 6.
    return {{QStringLiteral("./particle"), 2},
            {QStringLiteral("./property[1]"), 2},
            {QStringLiteral("./internalLink"), 2},
            {QStringLiteral("./property[2]"), 2},
            {QStringLiteral("./internalLink"), 2},
            {QStringLiteral("./property[3]"), 2},
            {u"./" + tagName, 2}};
}

WindowSpec windowSpec(WindowKind kind, const QString &tagName)
{
    using K = FieldKind;
    WindowSpec spec{kind, QString(), {}, {}, {}, 0, true};
    switch (kind) {
    case WindowKind::Main:
        spec.standardTargets = mainWindowStandardTargets();
        // In the main window field numbers equal target indices. The drop-downs 3 and 9 carry the
        // operators of the systems and actionPerformances groups.
        spec.fields = {{K::Subject, 0},  {K::Predicate, 1}, {K::Object, 2},    {K::Operator, 3}, {K::ModalVerb, 4},
                       {K::MainVerb, 5}, {K::Subject, 6},   {K::Predicate, 7}, {K::Object, 8},   {K::Operator, 9}};
        spec.operatorGroups = {group(QStringLiteral("./systems"), QStringLiteral("system"), 3),
                               group(QStringLiteral("./actionPerformances"), QStringLiteral("actionPerformance"), 9)};
        break;
    case WindowKind::Condition:
        spec.standardTargets = conditionWindowStandardTargets();
        for (int line = 0; line < 3; ++line) {
            spec.fields.push_back({K::Conditional, line * 4});
            spec.fields.push_back({K::Subject, line * 4 + 1});
            spec.fields.push_back({K::Predicate, line * 4 + 2});
            spec.fields.push_back({K::Object, line * 4 + 3});
        }
        spec.fields.push_back({K::Operator, 12});
        spec.operatorGroups = {group(QStringLiteral("."), QStringLiteral("condition"), 12)};
        // externalLink comes first in each member, so the subject sits at index 1.
        spec.subjectPositionInElement = 1;
        break;
    case WindowKind::NestedTriple:
    case WindowKind::TripleList:
        spec.tagName = tagName;
        spec.standardTargets =
            kind == WindowKind::NestedTriple ? nestedTripleStandardTargets() : tripleListStandardTargets();
        spec.fields = {{K::Subject, 0}, {K::Predicate, 1}, {K::Object, 2}, {K::Operator, 3}};
        spec.operatorGroups = {group(QStringLiteral("."), QStringLiteral("triple"), 3)};
        break;
    case WindowKind::Property:
        spec.tagName = tagName;
        spec.standardTargets = propertyWindowStandardTargets(tagName);
        // Fields in screen order over the seven targets: article, the three properties, their relation, the term.
        spec.fields = {{K::Article, 0},  {K::Property, 1}, {K::Property, 3},
                       {K::Property, 5}, {K::Operator, 2}, {K::Term, 6}};
        // Field number 4 is the Operator field, which reads target 2.
        spec.operatorGroups = {group(QStringLiteral("."), QStringLiteral("property"), 4)};
        spec.subjectPositionInElement = 6;
        spec.wiresButtons = false;
        break;
    }
    return spec;
}

xml::OwnedElement createEmptyWorkingTree(WindowKind kind, const QString &tagName)
{
    switch (kind) {
    case WindowKind::Main:
        return model::createEmptyProvision();
    case WindowKind::Condition:
        return model::createEmptyConditionXML().getXML();
    case WindowKind::NestedTriple:
    case WindowKind::TripleList: {
        // NestedTriple renames the built triple to tagName. TripleList renames it "triple" and
        // wraps it in a root named tagName, which matches the "./triple/..." targets.
        model::System triple(model::createEmptySubjectOrObjectXML(QStringLiteral("subject")),
                             model::TermElement(QString(), QString(), QStringLiteral("predicate")),
                             model::createEmptySubjectOrObjectXML(QStringLiteral("object")));
        xml::OwnedElement element = triple.getXML();
        if (kind == WindowKind::NestedTriple) {
            element.get().setTag(tagName);
            return element;
        }
        element.get().setTag(QStringLiteral("triple"));
        xml::OwnedElement root = xml::OwnedElement::create(tagName);
        root.get().append(std::move(element));
        return root;
    }
    case WindowKind::Property:
        return model::createEmptySubjectOrObjectXML(tagName).getXML();
    }
    return {};
}

QString fieldVariableName(const QString &windowName, int field)
{
    // The number is zero-padded to three digits: field 7 gives "gui_triple007" and field 12 gives
    // "gui_triple012".
    return windowName + u"_triple" + QStringLiteral("%1").arg(field, 3, 10, QLatin1Char('0'));
}

std::optional<int> fieldNumberOfVariable(const QString &name)
{
    if (name.size() < 3)
        return std::nullopt;
    bool ok = false;
    const QStringView digits = QStringView(name).right(3);
    // Each of the last three characters must be an ASCII digit, so a sign or a space is rejected
    // before toInt runs. For example, "gui_triple012" gives 12.
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int number = digits.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

ButtonOperation wiredOperation(FieldButtons buttons, const QString &targetXPathAtWiring, FieldButton button)
{
    const QString last = lastStepName(targetXPathAtWiring);
    // For example, a subject field whose target ends in "./condition[1]/subject/subject" opens the
    // triple window from "T". A target ending in another step, a second button on a "ↈ" row, or a
    // row with no buttons gives None.
    if (buttons == FieldButtons::TripleAndProperties && (last == u"subject" || last == u"object"))
        return button == FieldButton::First ? ButtonOperation::OpenTripleWindow : ButtonOperation::OpenPropertiesWindow;
    if (buttons == FieldButtons::TermLink && button == FieldButton::First &&
        (last == u"predicate" || last == u"mainverb"))
        return ButtonOperation::OpenTerminologyWindow;
    return ButtonOperation::None;
}

} // namespace vorlex::capture
