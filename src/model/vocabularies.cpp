/*
 * Supplies fixed word lists per language (modal verbs with their modality, logical operators,
 * conditionals) and the fixed classification lists of provisions. Each list is built once, on
 * first use, as a function-local static, and is handed out by reference, so the references stay
 * valid for the life of the program. modalVerbs and modalityOf both read the bindingness table, so
 * they always agree with it. Classification entries carry their 0-based position in declaration
 * order, and classificationList picks a list by element name.
 */
#include "model/vocabularies.h"

namespace vorlex::model {

namespace {

// Keeps the rows in the order given. Each literal is read up to its terminating null by
// QString::fromUtf16.
QList<ModalVerbEntry> table(std::initializer_list<std::pair<const char16_t *, const char16_t *>> rows)
{
    QList<ModalVerbEntry> out;
    out.reserve(qsizetype(rows.size()));
    for (const auto &[verb, modality] : rows)
        out.append({QString::fromUtf16(verb), QString::fromUtf16(modality)});
    return out;
}

QStringList words(std::initializer_list<const char16_t *> list)
{
    QStringList out;
    out.reserve(qsizetype(list.size()));
    for (const char16_t *w : list)
        out.append(QString::fromUtf16(w));
    return out;
}

// Numbers the rows from 0 in the order given. In provision_modality, for example, "requirement"
// gets 0 and "capability" gets 4, so the position follows the written order and not the key.
QList<ClassificationEntry> classification(std::initializer_list<std::pair<const char16_t *, const char16_t *>> rows)
{
    QList<ClassificationEntry> out;
    int position = 0;
    for (const auto &[label, key] : rows)
        out.append({QString::fromUtf16(label), QString::fromUtf16(key), position++});
    return out;
}

// Keeps the table's order and any repeated verbs, so index k here is row k of the bindingness
// table.
QStringList firstColumn(const QList<ModalVerbEntry> &rows)
{
    QStringList out;
    for (const ModalVerbEntry &row : rows)
        out.append(row.modalVerb);
    return out;
}

} // namespace

// The comparison is exact and case-sensitive, so any other code falls back to English, including
// "", "FR" and "de-DE".
Language languageFromCode(const QString &code)
{
    if (code == u"fr")
        return Language::French;
    if (code == u"de")
        return Language::German;
    return Language::English;
}

// English breaks out to the shared return, so a value outside the enum also yields "en". Any
// Language passed back through languageFromCode gives the same Language again.
QString languageCode(Language language)
{
    switch (language) {
    case Language::French:
        return QStringLiteral("fr");
    case Language::German:
        return QStringLiteral("de");
    case Language::English:
        break;
    }
    return QStringLiteral("en");
}

// All three tables are declared before the switch, so the first call builds every language's
// table, whichever language was asked for.
const QList<ModalVerbEntry> &bindingness(Language language)
{
    static const QList<ModalVerbEntry> en = table({
        {u"shall", u"requirement"},
        {u"shall not", u"requirement"},
        {u"should", u"recommendation"},
        {u"should not", u"recommendation"},
        {u"may", u"permission"},
        {u"may not", u"permission"},
        {u"need not", u"permission"},
        {u"do not need", u"permission"},
        {u"can", u"possibility"},
        {u"cannot", u"possibility"},
    });
    static const QList<ModalVerbEntry> fr = table({
        {u"doit", u"requirement"},
        {u"doivent", u"requirement"},
        {u"ne doit pas", u"requirement"},
        {u"ne doivent pas", u"requirement"},
        {u"<recommandation>", u"recommendation"},
        {u"<negative recommendation>", u"recommendation"},
        {u"peut", u"possibility"},
        {u"peuvent", u"possibility"},
        {u"ne peut pas", u"possibility"},
        {u"ne peuvent", u"possibility"},
    });
    // Negated and plain forms are separate rows because modalityOf only matches whole strings.
    // "darf nicht" gives requirement, while "darf" alone gives permission.
    static const QList<ModalVerbEntry> de = table({
        {u"muss", u"requirement"},
        {u"müssen", u"requirement"},
        {u"ist", u"requirement"},
        {u"sind", u"requirement"},
        {u"darf nicht", u"requirement"},
        {u"darf kein", u"requirement"},
        {u"darf keine", u"requirement"},
        {u"dürfen kein", u"requirement"},
        {u"dürfen keine", u"requirement"},
        {u"dürfen nicht", u"requirement"},
        {u"darf", u"permission"},
        {u"dürfen", u"permission"},
        {u"sollte", u"recommendation"},
        {u"sollten", u"recommendation"},
        {u"sollte nicht", u"recommendation"},
        {u"sollten nicht", u"recommendation"},
        {u"kann", u"possibility"},
        {u"können", u"possibility"},
        {u"kann nicht", u"possibility"},
        {u"können nicht", u"possibility"},
    });
    switch (language) {
    case Language::French:
        return fr;
    case Language::German:
        return de;
    case Language::English:
        break;
    }
    return en;
}

// Derived from bindingness, so the order matches: the first English verb is "shall". Building
// these statics calls bindingness, which builds all three tables.
const QStringList &modalVerbs(Language language)
{
    static const QStringList en = firstColumn(bindingness(Language::English));
    static const QStringList fr = firstColumn(bindingness(Language::French));
    static const QStringList de = firstColumn(bindingness(Language::German));
    switch (language) {
    case Language::French:
        return fr;
    case Language::German:
        return de;
    case Language::English:
        break;
    }
    return en;
}

// The three languages have the same three operators in the same order, so index k means the same
// operator in each.
const QStringList &logicalOperators(Language language)
{
    static const QStringList en = words({u"and", u"or", u"and/or"});
    static const QStringList fr = words({u"et", u"ou", u"et/ou"});
    static const QStringList de = words({u"und", u"oder", u"und/oder"});
    switch (language) {
    case Language::French:
        return fr;
    case Language::German:
        return de;
    case Language::English:
        break;
    }
    return en;
}

const QStringList &conditionals(Language language)
{
    static const QStringList en = words({u"if", u"when", u"for", u"as soon as", u"once", u"where", u"after", u"before",
                                         u"whether", u"without", u"during", u"within", u"at the time of", u"unless"});
    // "si" stands twice, as in the list the drop-down shows.
    static const QStringList fr = words({u"si", u"lorsque", u"jusque", u"tant que", u"le cas échéant", u"après",
                                         u"avant", u"si", u"sans", u"pendant", u"dans", u"au moment de", u"sauf si"});
    // The lists differ in length: 14 English, 13 French and 11 German entries. A position in one
    // language therefore does not point to the same word in another.
    static const QStringList de = words({u"wenn", u"bei", u"sobald", u"wo", u"nachdem", u"bevor", u"ob", u"ohne",
                                         u"während", u"innerhalb", u"sofern nicht"});
    switch (language) {
    case Language::French:
        return fr;
    case Language::German:
        return de;
    case Language::English:
        break;
    }
    return en;
}

// Scans the table in order and returns the first row whose verb matches exactly and
// case-sensitively. modalityOf("should not", English) gives "recommendation". "Shall", or a verb
// from another language's table, gives nullopt.
std::optional<QString> modalityOf(const QString &modalVerb, Language language)
{
    for (const ModalVerbEntry &row : bindingness(language))
        if (row.modalVerb == modalVerb)
            return row.modality;
    return std::nullopt;
}

// The label comes first and the key second; the key is what the two-entry lists below store as the
// short value.
const QList<ClassificationEntry> &provision_classes()
{
    static const QList<ClassificationEntry> list =
        classification({{u"declarative provision", u"declarative"}, {u"governing provision", u"governing"}});
    return list;
}

const QList<ClassificationEntry> &provision_modality()
{
    static const QList<ClassificationEntry> list = classification({{u"requirement", u"requirement"},
                                                                   {u"recommendation", u"recommendation"},
                                                                   {u"permission", u"permission"},
                                                                   {u"possibility", u"possibility"},
                                                                   {u"capability", u"capability"}});
    return list;
}

// Labels and keys differ here. For example, "Formula (MathML)" has the key "mml" at position 3.
const QList<ClassificationEntry> &provision_content_type()
{
    static const QList<ClassificationEntry> list = classification({{u"natural language", u"language"},
                                                                   {u"SMART structured", u"smart"},
                                                                   {u"RDF triple structured", u"rdf"},
                                                                   {u"Formula (MathML)", u"mml"},
                                                                   {u"Table (HTML)", u"table"}});
    return list;
}

const QList<ClassificationEntry> &provision_types()
{
    static const QList<ClassificationEntry> list = classification({{u"integral aspect (system)", u"integral"},
                                                                   {u"constraint (system)", u"constraint"},
                                                                   {u"interface (system)", u"interface"},
                                                                   {u"functional", u"functional"},
                                                                   {u"activity (process)", u"activity"},
                                                                   {u"verification (process)", u"verification"}});
    return list;
}

const QList<ClassificationEntry> &provision_functions()
{
    // The keys "mainatinability" and "sustainablility" are stored in files with these spellings.
    static const QList<ClassificationEntry> list = classification({{u"availability", u"availability"},
                                                                   {u"communication", u"communication"},
                                                                   {u"future proof", u"futureproof"},
                                                                   {u"health", u"health"},
                                                                   {u"interoperability", u"interoperability"},
                                                                   {u"mainatinability", u"mainatinability"},
                                                                   {u"quality", u"quality"},
                                                                   {u"relation", u"relation"},
                                                                   {u"reliability", u"reliability"},
                                                                   {u"safety", u"safety"},
                                                                   {u"sustainablility", u"sustainablility"}});
    return list;
}

// The returned pointer refers to a function-local static and never dangles. Any name outside the
// five handled here, including an empty one, gives nullptr, so callers must check it.
const QList<ClassificationEntry> *classificationList(const QString &elementName)
{
    if (elementName == u"class")
        return &provision_classes();
    if (elementName == u"modality")
        return &provision_modality();
    if (elementName == u"contenttype")
        return &provision_content_type();
    if (elementName == u"type")
        return &provision_types();
    if (elementName == u"function")
        return &provision_functions();
    return nullptr;
}

// These are the same five names, in the same order, that classificationList recognises. Each of
// them yields a non-null list there.
const QStringList &classificationElementNames()
{
    static const QStringList names = words({u"class", u"modality", u"contenttype", u"type", u"function"});
    return names;
}

// Returns the keys in position order. For provision_classes this gives "declarative" then
// "governing"; an empty list gives an empty result.
QStringList classificationKeys(const QList<ClassificationEntry> &list)
{
    QStringList out;
    out.reserve(list.size());
    for (const ClassificationEntry &e : list)
        out.append(e.key);
    return out;
}

// These are the first four keys of provision_types, the system-side types.
const QStringList &designTypeKeys()
{
    static const QStringList keys = words({u"integral", u"constraint", u"interface", u"functional"});
    return keys;
}

// These are the last two keys of provision_types. Together with designTypeKeys they cover all six
// of its keys.
const QStringList &activityTypeKeys()
{
    static const QStringList keys = words({u"activity", u"verification"});
    return keys;
}

} // namespace vorlex::model
