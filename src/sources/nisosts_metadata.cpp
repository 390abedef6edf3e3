// The document metadata of a NISO STS document: reference, type, date and titles, from `std-meta` and the
// custom meta groups.
#include "sources/nisosts_common_p.h"
#include "sources/nisosts_metadata_p.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlex::sources {

using namespace niso;

namespace {

// The n-th (1-based) custom-meta-group child of std-meta, or null.
xml::Element customMetaGroup(xml::Element root, int n)
{
    int seen = 0;
    xml::Element meta = stdMeta(root);
    if (!meta)
        return {};
    // Only `custom-meta-group` children count toward n: with n = 3 the third such group is
    // returned whatever other children lie between, and an n below 1 never matches, giving null.
    for (xml::Element c = meta.firstChild(); c; c = c.nextSibling()) {
        if (isNiso(c, "custom-meta-group") && ++seen == n)
            return c;
    }
    return {};
}

} // namespace

std::optional<QString> getDocRef(xml::Element root)
{
    xml::Element first;
    const xml::Element meta = stdMeta(root);
    if (!meta)
        return std::nullopt;
    // An `std-ref` whose type is "undated" is returned at once wherever it stands; otherwise the
    // first `std-ref` is remembered, so a dated ref followed by an undated one yields the undated
    // text.
    for (xml::Element c = meta.firstChild(); c; c = c.nextSibling()) {
        if (!isNiso(c, "std-ref"))
            continue;
        if (c.attribute(u"type"_s) == u"undated")
            return c.text();
        if (!first)
            first = c;
    }
    // With no `std-ref` at all the result is absent, which readDocumentMetadata turns into an
    // empty reference.
    if (first)
        return first.text();
    return std::nullopt;
}

QString getDocType(xml::Element root)
{
    const xml::Element meta = stdMeta(root);
    const QString release = directText(nisoChild(meta, "release-version"));
    // A non-empty `release-version` text decides the type before any custom meta is read.
    if (!release.isEmpty())
        return release;
    const xml::Element group = customMetaGroup(root, 1);
    if (!group)
        return {};
    xml::Element entries[2];
    int n = 0;
    // The first two `custom-meta` children of the first group are taken by position, not by their
    // names; any later ones are ignored.
    for (xml::Element c = group.firstChild(); c && n < 2; c = c.nextSibling()) {
        if (isNiso(c, "custom-meta"))
            entries[n++] = c;
    }
    // Fewer than two entries, or one of them without `meta-value`, gives an empty type.
    if (n < 2)
        return {};
    const xml::Element draftValue = nisoChild(entries[0], "meta-value");
    const xml::Element standardValue = nisoChild(entries[1], "meta-value");
    if (!draftValue || !standardValue)
        return {};
    const QString draft = draftValue.text();
    const QString standard = standardValue.text();
    // An empty or "-" second value gives "Preliminary draft" when the first is also empty or "-",
    // else "Draft for enquiry"; for example first "x", second "-" gives "Draft for enquiry", and
    // any other second value gives "Standard".
    if (standard.isEmpty() || standard == u"-") {
        if (draft.isEmpty() || draft == u"-")
            return u"Preliminary draft"_s;
        return u"Draft for enquiry"_s;
    }
    return u"Standard"_s;
}

std::optional<QString> getMetaValue(xml::Element group, const QString &name)
{
    if (!group)
        return std::nullopt;
    for (const xml::Element &entry : group.iter()) {
        if (!isNiso(entry, "custom-meta"))
            continue;
        const xml::Element metaName = nisoChild(entry, "meta-name");
        const xml::Element metaValue = nisoChild(entry, "meta-value");
        // A match whose value text is null still yields a present empty string, so callers can
        // tell an empty value from a missing entry.
        if (metaName && metaValue && metaName.text() == name)
            return metaValue.text().isNull() ? QString(u""_s) : metaValue.text();
    }
    return std::nullopt;
}

QString getDocDate(xml::Element root)
{
    const std::optional<QString> conversion = getMetaValue(customMetaGroup(root, 1), u"conversion date"_s);
    // The conversion date of the first group wins; empty or missing, it falls back to the save
    // date in the third group, and with both empty the literal "nothing" is returned.
    if (conversion && !conversion->isEmpty())
        return *conversion;
    const std::optional<QString> saved = getMetaValue(customMetaGroup(root, 3), u"ltx_template_save_date"_s);
    if (saved && !saved->isEmpty())
        return *saved;
    return u"nothing"_s;
}

OptionalDocTitles getQuorvatNisoTitle(xml::Element root)
{
    OptionalDocTitles titles;
    const xml::Element group = customMetaGroup(root, 1);
    if (!group)
        return titles;
    for (xml::Element c = group.firstChild(); c; c = c.nextSibling()) {
        if (!isNiso(c, "custom-meta"))
            continue;
        const xml::Element metaName = nisoChild(c, "meta-name");
        const xml::Element metaValue = nisoChild(c, "meta-value");
        if (!metaName || !metaValue)
            continue;
        // Each language is set only when its entry exists, and a later entry with the same name
        // overwrites an earlier one.
        const QString name = metaName.text();
        QString value = metaValue.text();
        if (value.isNull())
            value = u""_s;
        if (name == u"titel_en")
            titles.en = value;
        else if (name == u"titel_fr")
            titles.fr = value;
        else if (name == u"titel_de")
            titles.de = value;
    }
    return titles;
}

DocTitles getDocTitle(xml::Element root)
{
    const xml::Element meta = stdMeta(root);
    auto titleFor = [&meta](const QString &code) -> QString {
        if (!meta)
            return {};
        for (xml::Element wrap = meta.firstChild(); wrap; wrap = wrap.nextSibling()) {
            if (!isNiso(wrap, "title-wrap"))
                continue;
            const auto attributes = wrap.attributes();
            // A `title-wrap` matches when any attribute has the code as its value, whatever the
            // attribute's name; a match without a `full` below it lets the search go on to later
            // wraps.
            const bool matches = std::any_of(attributes.begin(), attributes.end(),
                                             [&code](const auto &attribute) { return attribute.second == code; });
            if (!matches)
                continue;
            for (const xml::Element &e : wrap.iter()) {
                if (e != wrap && isNiso(e, "full"))
                    return e.text();
            }
        }
        return {};
    };
    const OptionalDocTitles fallback = getQuorvatNisoTitle(root);
    // An empty `full` title counts as missing, so the custom meta title is used, and with neither
    // the text is empty.
    auto pick = [](const QString &found, const std::optional<QString> &other) -> QString {
        if (!found.isEmpty())
            return found;
        return other.value_or(QString());
    };
    DocTitles titles;
    titles.en = pick(titleFor(u"en"_s), fallback.en);
    titles.fr = pick(titleFor(u"fr"_s), fallback.fr);
    titles.de = pick(titleFor(u"de"_s), fallback.de);
    return titles;
}

DocumentMetadata readDocumentMetadata(const LoadedDocument &loaded)
{
    const xml::Element root = loaded.document.root();
    DocumentMetadata meta;
    meta.docRef = getDocRef(root).value_or(QString());
    meta.language = directText(nisoChild(stdMeta(root), "content-language"));
    meta.docType = getDocType(root);
    meta.docDate = getDocDate(root);
    meta.titles = getDocTitle(root);
    // The hash was taken from the raw file bytes at load time, not from the parsed tree.
    meta.fileHash = loaded.fileHash;
    return meta;
}

} // namespace vorlex::sources
