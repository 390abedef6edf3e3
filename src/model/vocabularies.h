// Fixed word lists per language (modal verbs with their modality, logical operators, conditional words) and
// the five classification lists of a provision. Every text is used exactly as spelled. The lists are constant;
// which language is active is the workspace's (collection/workspace.h), passed in as a Language.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlex::model {

enum class Language
{
    English,
    French,
    German,
};

// "fr" French, "de" German, every other value (also empty) English.
Language languageFromCode(const QString &code);
QString languageCode(Language language); // "en", "fr", "de"

struct ModalVerbEntry
{
    QString modalVerb;
    QString modality; // a key of provision_modality
    bool operator==(const ModalVerbEntry &) const = default;
};

// Per-language tables.
const QList<ModalVerbEntry> &bindingness(Language language);
const QStringList &modalVerbs(Language language);
const QStringList &logicalOperators(Language language);
const QStringList &conditionals(Language language);

inline const QList<ModalVerbEntry> &bindingness_en()
{
    return bindingness(Language::English);
}
inline const QList<ModalVerbEntry> &bindingness_fr()
{
    return bindingness(Language::French);
}
inline const QList<ModalVerbEntry> &bindingness_de()
{
    return bindingness(Language::German);
}
inline const QStringList &modalVerbs_en()
{
    return modalVerbs(Language::English);
}
inline const QStringList &modalVerbs_fr()
{
    return modalVerbs(Language::French);
}
inline const QStringList &modalVerbs_de()
{
    return modalVerbs(Language::German);
}
inline const QStringList &logicalOperators_en()
{
    return logicalOperators(Language::English);
}
inline const QStringList &logicalOperators_fr()
{
    return logicalOperators(Language::French);
}
inline const QStringList &logicalOperators_de()
{
    return logicalOperators(Language::German);
}
inline const QStringList &conditionals_en()
{
    return conditionals(Language::English);
}
inline const QStringList &conditionals_fr()
{
    return conditionals(Language::French);
}
inline const QStringList &conditionals_de()
{
    return conditionals(Language::German);
}

// Modality of a modal verb from the first matching row of the language's table; nullopt when the verb is not in
// the table (the drop-down accepts typed text): callers decide then.
std::optional<QString> modalityOf(const QString &modalVerb, Language language);

// A classification row: check-button label, attribute key in the file, 0-based position.
struct ClassificationEntry
{
    QString label;
    QString key;
    int position = 0;
    bool operator==(const ClassificationEntry &) const = default;
};

const QList<ClassificationEntry> &provision_classes();      // element `class`
const QList<ClassificationEntry> &provision_modality();     // element `modality`
const QList<ClassificationEntry> &provision_content_type(); // element `contenttype`
const QList<ClassificationEntry> &provision_types();        // element `type`
const QList<ClassificationEntry> &provision_functions();    // element `function`

// The list of a classification element by its tag ("class", "modality", "contenttype", "type",
// "function"); nullptr for any other name.
const QList<ClassificationEntry> *classificationList(const QString &elementName);
// The five classification element tags in file order.
const QStringList &classificationElementNames();
// Keys of the list in order.
QStringList classificationKeys(const QList<ClassificationEntry> &list);

// Grouping of provision types used by the ReqIF export.
const QStringList &designTypeKeys();   // integral, constraint, interface, functional
const QStringList &activityTypeKeys(); // activity, verification

} // namespace vorlex::model
