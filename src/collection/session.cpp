/*
 * Session links an editor to a collection file whose root holds provisionContainer elements, each
 * with a metadata and a provision child. Loading a file caches the visible containers with their
 * SHA256Hash values and selects the first one. Selecting a number copies that container into
 * m_structure (the provision) and m_metadata, and the editor shows them. Saving builds a container
 * from the editor, hashes it and, through m_store.change, either finds an identical stored
 * container, appends, or replaces the numbered one; it then reloads with showCollection. Hiding
 * only renames a container's tag, and recovery and exports start from the same editor state.
 */
#include "collection/session.h"

#include "collection/collection_file.h"
#include "collection/export_text_html.h"
#include "collection/niso_import.h"
#include "collection/reqif.h"
#include "model/builders.h"
#include "model/clock.h"
#include "model/plain_text.h"
#include "model/swap_triples.h"
#include "model/triple_list.h"
#include "sources/nisosts_parser.h"
#include "sources/source_panel.h"
#include "terminology/term_database.h"

#include <QFileInfo>

#include <cstdio>

namespace vorlex::collection {

using xml::Element;
using xml::OwnedElement;

namespace {

// Tag of every visible provision entry; showCollection lists only root children with this tag, so
// their 1-based position is the provision number.
const QString containerTag = QStringLiteral("provisionContainer");
// A hidden provision keeps its content under this tag, so the list skips it and editHidden can
// bring it back by renaming it.
const QString hiddenTag = QStringLiteral("deletedProvision");
const QString fallbackLanguage = QStringLiteral("en"); // shown for a provision stored without one

// Flushes at once so the message appears immediately even when stdout is buffered.
void printLine(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// One value per container in the same order, so entry i belongs to provision number i + 1.
QStringList attributePerContainer(const std::vector<Element> &containers, const QString &name)
{
    QStringList values;
    values.reserve(qsizetype(containers.size()));
    for (const Element &c : containers)
        values.append(c.attribute(name));
    return values;
}

// The first element of that name in the container (the container itself excluded), or null.
Element firstInContainer(Element container, const QString &tag)
{
    for (const Element &e : container.iter(tag)) {
        if (!(e == container))
            return e;
    }
    return {};
}

} // namespace

// Wraps around both ends. With length 5: current 5 plus Increment gives 6, then 1; current 1 plus
// Decrement gives 0, then 5; a jump to 9 gives 1 and a jump to 0 gives 5. With length 0, Increment
// from 0 gives 1, which loadProvisionFromFileToGUI then treats as out of range.
int navigateNumber(int current, NavigationAction action, int length)
{
    int p = current;
    if (const NavigationStep *step = std::get_if<NavigationStep>(&action))
        p += *step == NavigationStep::Increment ? 1 : -1;
    else
        p = std::get<int>(action);
    if (p <= 0)
        p = length;
    if (p > length)
        p = 1;
    return p;
}

// Starts like clearData: an empty provision with a fresh GUID and a window path for a new
// provision.
Session::Session(SessionEditor &editor, Workspace &workspace, SessionEnvironment environment)
    : m_editor(editor), m_workspace(workspace), m_env(std::move(environment)),
      m_config(Config::defaults(m_env.scriptpath))
{
    m_structure = xml::Document::fromElement(model::createEmptyProvision());
    m_provisionGuid = m_workspace.ids().newId();
    setWindowPathForNew();
}

// ---- Files ------------------------------------------------------------------------------------------------

QString Session::readConfig()
{
    const ReadConfigResult result = collection::readConfig(m_env.configFilePath, m_env.scriptpath);
    m_config = result.config;
    updateXMLFilePathLabel();
    return result.error;
}

void Session::updateXMLFilePathLabel()
{
    // m_fileName comes from the label result and, when set, takes precedence over the configured
    // path in collectionPath.
    const XmlFilePathLabel label = collection::updateXMLFilePathLabel(m_config);
    m_fileName = label.fileName;
    m_editor.showPathLabel(label.text);
}

QString Session::collectionPath() const
{
    return m_fileName ? *m_fileName : m_config.collectionPath();
}

bool Session::loadFileToGUI(const QString &path)
{
    // A path that is not a regular file leaves the store and the editor untouched.
    if (!QFileInfo(path).isFile())
        return false;
    m_store.load(path, &m_workspace.termData());
    showCollection(path, false);
    return true;
}

void Session::showCollection(const QString &path, bool keptTree)
{
    // The error is reported, but showing continues with whatever the store now holds.
    if (m_store.status() == ReadStatus::ParseError || m_store.status() == ReadStatus::ForeignRoot)
        m_editor.reportError(m_store.message() +
                             QStringLiteral("\nThe file is shown as empty and will not be overwritten."));
    // Dropping the cached copies makes exportFileElement and provisionExportRdfSet clone the newly
    // loaded collection on their next call.
    m_exportFileElement = xml::Document();
    m_vowlScope = xml::Document();
    m_workspace.setTripleList(m_store.takeTripleList());

    const Element root = m_store.collection().root();
    // Hidden containers are excluded here. A null root yields an empty list.
    const std::vector<Element> containers = root.isNull() ? std::vector<Element>() : root.children(containerTag);
    m_provisionsInFile = containers;
    // m_provisionsInFile is set before clearData because clearData calls setWindowPathForNew,
    // which numbers the new provision after these containers.
    clearData();
    m_editor.showProvisionList(insertProvisionsTextField(listTexts(containers, keptTree)));
    // Both hash lists stay parallel to m_provisionsInFile; change checks and recovery index them
    // by provision number minus one.
    m_provisionHashes = attributePerContainer(containers, QStringLiteral("SHA256Hash"));
    m_provisionHashesPlainText = attributePerContainer(containers, QStringLiteral("SHA256HashPlainText"));
    m_numberProvisions = u"of " + QString::number(containers.size());
    // With an empty collection, number 1 is out of range and the editor is left ready for a new
    // provision.
    selectProvision(1);

    const auto [folder, name] = splitAtLastSlash(path);
    // The config file is rewritten only when the folder or file name differs from the stored ones.
    if (m_config.lastPath != folder || m_config.lastXmlFile != name) {
        m_config.setCollectionPath(path);
        QString error;
        if (!writeConfigFile(m_env.configFilePath, m_config, &error))
            m_editor.reportError(error);
    }
    updateXMLFilePathLabel();
    m_workingFile = path;
}

// Texts are cached by node address in m_listTexts. The map is rebuilt on every call, so entries
// for containers that are gone are dropped.
std::vector<ProvisionListTexts> Session::listTexts(const std::vector<Element> &containers, bool keptTree)
{
    // A container the write kept has the content it had when its texts were made, apart from identifiers,
    // which the texts do not show.
    std::unordered_map<const void *, ProvisionListTexts> byNode;
    byNode.reserve(containers.size());
    std::vector<ProvisionListTexts> texts;
    texts.reserve(containers.size());
    for (const Element &c : containers) {
        const void *node = c.raw();
        // Without a kept tree, or for a container the store reports as changed, the texts are
        // rebuilt from the XML.
        auto known =
            keptTree && m_store.changedContainers().count(node) == 0 ? m_listTexts.find(node) : m_listTexts.end();
        ProvisionListTexts t = known != m_listTexts.end() ? std::move(known->second) : getMetadataFromXML(c);
        // The copy goes to the result and the original is moved into the new cache.
        texts.push_back(t);
        byNode.emplace(node, std::move(t));
    }
    m_listTexts = std::move(byNode);
    return texts;
}

const xml::Document &Session::exportFileElement() const
{
    // The clone is made lazily on first use and cleared again by showCollection.
    if (m_exportFileElement.isNull() && !m_store.collection().isNull())
        m_exportFileElement = m_store.collection().clone();
    return m_exportFileElement;
}

const xml::Document &Session::provisionExportRdfSet() const
{
    // Same lazy clone as exportFileElement, held separately so the two copies can differ.
    if (m_vowlScope.isNull() && !m_store.collection().isNull())
        m_vowlScope = m_store.collection().clone();
    return m_vowlScope;
}

bool Session::openFile(const QString &path)
{
    return loadFileToGUI(path);
}

bool Session::newFile(const QString &path)
{
    // When writing the new file fails, nothing else changes and false is returned.
    const WriteResult written = writeNewCollectionFile(path);
    if (!written.ok) {
        m_editor.reportError(written.error);
        return false;
    }
    loadFileToGUI(path);
    m_config.setCollectionPath(path);
    QString error;
    // The config is written here unconditionally, even if showCollection already stored the same
    // path.
    if (!writeConfigFile(m_env.configFilePath, m_config, &error))
        m_editor.reportError(error);
    updateXMLFilePathLabel();
    return true;
}

// Only Refused and Failed are reported; the suffix tells the user what a refusal left undone.
void Session::reportChangeFailure(const StoredCollection::ChangeResult &result, const QString &refusedSuffix)
{
    if (result.outcome == StoredCollection::Outcome::Refused)
        m_editor.reportError(result.error + refusedSuffix);
    else if (result.outcome == StoredCollection::Outcome::Failed)
        m_editor.reportError(result.error);
}

// ---- The provision in the editor --------------------------------------------------------------------------

void Session::clearData()
{
    // Resets only the editor side; the loaded containers, hashes and provision list stay as they
    // are. Each call draws a new GUID.
    m_structure = xml::Document::fromElement(model::createEmptyProvision());
    m_metadata = xml::Document();
    m_provisionGuid = m_workspace.ids().newId();
    m_languageFilledIn = false;
    m_editor.setLanguage(QString());
    m_editor.setReferenceFields({QString(), QString(), QString(), QString()});
    setNumberField(QString());
    setWindowPathForNew();
    m_editor.clearEditor();
}

void Session::rememberNisoPath(const QString &path)
{
    m_config.setNisoPath(path);
    QString error;
    if (!writeConfigFile(m_env.configFilePath, m_config, &error))
        m_editor.reportError(error);
}

// Example: with 3 containers the path is provisionContainer[4]. Before any file is loaded the path
// has no index.
void Session::setWindowPathForNew()
{
    if (!m_provisionsInFile) {
        m_windowXPath = QStringLiteral("/provisionCollection/provisionContainer/provision");
        return;
    }
    m_windowXPath =
        QStringLiteral("/provisionCollection/provisionContainer[%1]/provision").arg(m_provisionsInFile->size() + 1);
}

void Session::setNumberField(const QString &text)
{
    m_chosenNumberProvisions = text;
    m_editor.showProvisionNumber(m_chosenNumberProvisions, m_numberProvisions);
}

// Blank or non-numeric text gives nullopt. "0" and negative numbers parse, so callers still check
// the range.
std::optional<int> Session::numberFieldValue() const
{
    bool ok = false;
    const int n = m_chosenNumberProvisions.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Attribute-content text followed by element text. Save and both change checks use this same
// formula, so their hashes are comparable.
QString Session::hashOfContainer(Element container) const
{
    return model::calcSHA256FromString(model::getPlainTextFromXMLAttributesContent(container) +
                                       model::getPlainTextFromXML(container));
}

Element Session::ensureMetadataElement()
{
    if (m_metadata.isNull())
        m_metadata = xml::Document::fromElement(createMetaDataElement());
    return m_metadata.root();
}

// With a null argument, the metadata is filled from the editor: change time, language and the four
// reference fields. With a non-null argument it is used as given.
OwnedElement Session::createFullFileElementFromCurrentProvision(Element metadataElement)
{
    OwnedElement container = OwnedElement::create(containerTag);
    Element metadata = metadataElement;
    if (metadata.isNull()) {
        metadata = ensureMetadataElement();
        metadata.setAttribute(
            QStringLiteral("lastChangeDate"),
            model::isoLocalTime(m_workspace.clock().now(), model::Fraction::OmitWhenZero, model::UtcOffset::Omit));
        metadata.setAttribute(QStringLiteral("language"), containerLanguage());
        const QStringList fields = m_editor.referenceFields();
        const char16_t *names[] = {u"doc", u"chapter", u"paragraph", u"sentence"};
        // value(i) yields an empty string if the editor returns fewer than four fields.
        for (int i = 0; i < 4; ++i)
            metadata.setAttribute(QString::fromUtf16(names[i]), fields.value(i));
    }
    Element provision = m_structure.root();
    // The GUID is set on m_structure itself, not on the copy, so later saves of this provision
    // keep the same GUID.
    if (provision.attribute(QStringLiteral("GUID")).isEmpty()) {
        if (m_provisionGuid.isEmpty())
            m_provisionGuid = m_workspace.ids().newId();
        provision.setAttribute(QStringLiteral("GUID"), m_provisionGuid);
    }
    // Metadata goes first and the provision second; both loaders look these up as children of the
    // container.
    container.get().append(updateMetaDataElement(metadata));
    container.get().append(provision.copy());
    return container;
}

QString Session::containerLanguage() const
{
    const QString shown = m_editor.language();
    // A provision stored without a language shows the fallback; while the user keeps it, the provision keeps
    // its stored (empty) language, so opening it is no change and saving it leaves the attribute as it was.
    return m_languageFilledIn && shown == fallbackLanguage ? QString() : shown;
}

// Because it builds the container with createFullFileElementFromCurrentProvision, it also writes
// the editor's values into m_metadata and may give m_structure a GUID.
bool Session::currentProvisionHasBeenChanged()
{
    const OwnedElement container = createFullFileElementFromCurrentProvision();
    const QString hash = hashOfContainer(container.get());
    // With no number chosen, the provision is new and counts as changed as soon as it has any
    // text.
    if (!numberFieldValue())
        return !model::getPlainTextFromXML(container.get()).isEmpty();
    const QString path = collectionPath();
    // While the file is the one read or written last, its containers' hashes are those shown.
    if (m_store.matchesFile(path))
        return !m_provisionHashes.contains(hash);
    // For another file, the stored SHA256Hash attributes are compared directly.
    const CollectionReadResult read = getSavedProvisionsFromFile(path);
    for (const Element &c : read.collection.root().children(containerTag)) {
        if (c.attribute(QStringLiteral("SHA256Hash")) == hash)
            return false;
    }
    return true;
}

std::vector<std::pair<QString, QString>> Session::storedCompleteElements(const QStringList &logIds) const
{
    // An injected lookup in the environment takes precedence over the term database.
    if (m_env.completeElements)
        return m_env.completeElements(logIds);
    terminology::TermDatabase *database = m_workspace.termDatabase();
    if (!database)
        return {};
    // A failed read drops nothing: the identifiers stay as they are.
    return database->getTermIDsAndDBCompleteElements(logIds).value_or(std::vector<std::pair<QString, QString>>());
}

// Clears termID on each element whose text differs from the complete element stored for that id.
// Ids that have no stored entry are kept. Unique ids are collected first so a single lookup covers
// them all.
void Session::dropStaleTermIds()
{
    const QString termId = QStringLiteral("termID");
    QStringList ids;
    for (const Element &e : m_structure.root().iter()) {
        const QString id = e.attribute(termId);
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    if (ids.isEmpty())
        return;
    const std::vector<std::pair<QString, QString>> stored = storedCompleteElements(ids);
    for (Element e : m_structure.root().iter()) {
        const QString id = e.attribute(termId);
        if (id.isEmpty())
            continue;
        for (const auto &[storedId, completeElement] : stored) {
            if (storedId == id && e.text() != completeElement) {
                e.setAttribute(termId, QString());
                break;
            }
        }
    }
}

Session::SaveOutcome Session::saveProvisionXMLToFile(Element metadataElement)
{
    // Runs before the container is built, so the hash never includes a link that is dropped.
    dropStaleTermIds();
    OwnedElement container = createFullFileElementFromCurrentProvision(metadataElement);
    // The write gives the container the identifiers of its term links; they are part of what is hashed, so
    // the hash stored is taken after them (else a provision with a newly linked term is a change again at once).
    const TermReading terms(&m_workspace.termData());
    model::ContainerIdentifierRebuild(terms.resolver).rebuild(container.get());
    const QString hash = hashOfContainer(container.get());
    container.get().setAttribute(QStringLiteral("SHA256Hash"), hash);
    container.get().setAttribute(
        QStringLiteral("SHA256HashPlainText"),
        model::calcSHA256FromString(model::createReorderedTriplePlainText(container.get()).plainText));

    const QString path = collectionPath();
    const std::optional<int> number = numberFieldValue();
    qsizetype existing = -1;
    const StoredCollection::ChangeResult result =
        m_store.change(path, &m_workspace.termData(), terms, [&](CollectionChange &change) {
            const std::vector<Element> stored = change.containers();
            existing = attributePerContainer(stored, QStringLiteral("SHA256Hash")).indexOf(hash);
            if (existing >= 0)
                return false;
            // Explicit metadata, no number, or an out-of-range number appends; otherwise the
            // numbered container is replaced. With 5 stored, number 3 replaces stored[2] and
            // number 7 appends a sixth.
            const bool append = !metadataElement.isNull() || !number || *number < 1 || *number > int(stored.size());
            if (append)
                change.append(std::move(container));
            else
                change.replace(stored[std::size_t(*number - 1)], std::move(container));
            return true;
        });
    // A duplicate is not written again; the identical stored provision is selected instead.
    if (result.outcome == StoredCollection::Outcome::Unchanged && existing >= 0) {
        selectProvision(int(existing) + 1);
        printLine("Provision already exists.");
        return SaveOutcome::AlreadyExists;
    }
    if (result.outcome != StoredCollection::Outcome::Written) {
        reportChangeFailure(result, QStringLiteral("\nThe provision was not saved; the file is unchanged."));
        return SaveOutcome::Failed;
    }
    // After the reload, the saved provision is found by its hash. If it were not found, indexOf
    // gives -1 and selectProvision(0) leaves the editor ready for a new provision.
    showCollection(path, result.keptTree);
    selectProvision(int(m_provisionHashes.indexOf(hash)) + 1);
    return SaveOutcome::Saved;
}

// Returns false only when the user chose to save and that save failed.
bool Session::newProvisionButtonPressed()
{
    // A save the user asked for that failed leaves the provision in the editor: clearing it would lose it.
    if (currentProvisionHasBeenChanged() && m_editor.askSaveQuestion() &&
        saveProvisionXMLToFile() == SaveOutcome::Failed)
        return false;
    clearData();
    return true;
}

// Hides rather than deletes: the container stays in the file under hiddenTag.
void Session::deleteProvisionButtonPressed()
{
    const std::optional<int> number = numberFieldValue();
    if (!number)
        return;
    const QString path = collectionPath();
    const int n = *number;
    int storedCount = 0;
    const StoredCollection::ChangeResult result =
        m_store.change(path, &m_workspace.termData(), [&](CollectionChange &change) {
            const std::vector<Element> stored = change.containers();
            storedCount = int(stored.size());
            // The range is checked against the containers in the file at write time, not against
            // the list shown.
            if (n < 1 || n > storedCount)
                return false;
            change.setTag(stored[std::size_t(n - 1)], hiddenTag);
            return true;
        });
    if (result.outcome != StoredCollection::Outcome::Written) {
        reportChangeFailure(result, QStringLiteral("\nNothing was hidden; the file is unchanged."));
        return;
    }
    showCollection(path, result.keptTree);
    // Example: hiding 5 of 5 selects 4; hiding 2 of 5 selects 2, which was the third before.
    // Hiding the only provision selects 0, leaving the editor blank.
    selectProvision(std::min(n, storedCount - 1));
}

void Session::restoreHidden()
{
    editHidden(HiddenAction::Restore);
}

void Session::deleteHidden()
{
    editHidden(HiddenAction::Delete);
}

void Session::editHidden(HiddenAction action)
{
    // Requires m_fileName itself; the configured fallback path in collectionPath does not count
    // here.
    if (!m_fileName) {
        m_editor.reportError(QStringLiteral("No collection file is open, so there are no hidden provisions."));
        return;
    }
    const QString path = *m_fileName;
    const StoredCollection::ChangeResult result =
        m_store.change(path, &m_workspace.termData(), [action](CollectionChange &change) {
            const Element root = change.root();
            // firstChild is looked up again on each pass because remove and setTag both take the
            // current element out of the hiddenTag set, so the loop ends when none are left.
            for (Element hidden = root.firstChild(hiddenTag); !hidden.isNull(); hidden = root.firstChild(hiddenTag)) {
                if (action == HiddenAction::Delete)
                    change.remove(hidden);
                else
                    change.setTag(hidden, containerTag);
            }
            // A write is requested even when no hidden elements were found.
            return true;
        });
    if (result.outcome != StoredCollection::Outcome::Written) {
        reportChangeFailure(result, QStringLiteral("\nThe file is unchanged."));
        return;
    }
    showCollection(path, result.keptTree);
}

void Session::changeProvisionNumber(NavigationAction action)
{
    const int current = numberFieldValue().value_or(0);
    const int length = m_provisionsInFile ? int(m_provisionsInFile->size()) : 0;
    // A save is offered only while a stored provision is shown. Its outcome is not checked, and
    // navigation happens either way.
    if (length > 0 && current > 0 && currentProvisionHasBeenChanged() && m_editor.askSaveQuestion())
        saveProvisionXMLToFile();
    selectProvision(navigateNumber(current, action, length));
}

void Session::setChosenNumberProvisions(const QString &text)
{
    // Sets the text directly, without setNumberField, because loading sets the shown number
    // itself.
    m_chosenNumberProvisions = text;
    loadProvisionFromFileToGUI();
}

void Session::selectProvision(int number)
{
    setChosenNumberProvisions(QString::number(number));
}

void Session::loadProvisionFromFileToGUI()
{
    const std::optional<int> number = numberFieldValue();
    if (!number)
        setNumberField(QString());
    m_editor.refreshVowlScope();
    const int count = m_provisionsInFile ? int(m_provisionsInFile->size()) : 0;
    // Out of range: the window path and number field are reset, but the editor content is not
    // cleared.
    if (!number || *number < 1 || *number > count) {
        setWindowPathForNew();
        setNumberField(QString());
        return;
    }
    const int n = *number;
    const Element container = (*m_provisionsInFile)[std::size_t(n - 1)];
    const Element provision = container.firstChild(QStringLiteral("provision"));
    // The path is set before clearData and again after it, because clearData's setWindowPathForNew
    // overwrites it.
    m_windowXPath = provision.isNull() ? container.nodePath() + QStringLiteral("/provision") : provision.nodePath();
    clearData();
    m_windowXPath = provision.isNull() ? container.nodePath() + QStringLiteral("/provision") : provision.nodePath();

    // Older files carry the reference attributes on the container itself.
    QStringList fields{QString(), QString(), QString(), QString()};
    const char16_t *names[] = {u"doc", u"chapter", u"paragraph", u"sentence"};
    // Container attributes are read in the order doc, chapter, paragraph, sentence, and reading
    // stops at the first one missing.
    for (int i = 0; i < 4; ++i) {
        const std::optional<QString> value = container.attributeIfPresent(QString::fromUtf16(names[i]));
        if (!value)
            break;
        fields[i] = *value;
    }
    const Element metadata = container.firstChild(QStringLiteral("metadata"));
    if (!metadata.isNull()) {
        const QString language = metadata.attribute(QStringLiteral("language"));
        m_editor.setLanguage(language);
        m_workspace.switchLanguage(language);
        for (int i = 0; i < 4; ++i)
            fields[i] = metadata.attribute(QString::fromUtf16(names[i])) + fields[i];
    } else {
        printLine("Error reading new metadata element.");
    }
    // Also true when there is no metadata element, because clearData left the language empty.
    m_languageFilledIn = m_editor.language().isEmpty();
    if (m_languageFilledIn) {
        m_editor.setLanguage(fallbackLanguage);
        m_workspace.switchLanguage(fallbackLanguage);
    }
    m_editor.setReferenceFields(fields);

    m_metadata =
        xml::Document::fromElement(metadata.isNull() ? createMetaDataElement() : updateMetaDataElement(metadata));
    // Each sub-element comes from the container's first element of that name at any depth, or is
    // made fresh. It then replaces or is added to m_metadata's child, so both sub-elements always
    // exist after a load.
    for (const QString &tag : {QStringLiteral("originalElement"), QStringLiteral("unstructuredElement")}) {
        const Element own = firstInContainer(container, tag);
        const Element current = m_metadata.root().firstChild(tag);
        OwnedElement replacement = own.isNull() ? createSubMetadataElement(tag) : own.copy();
        if (current.isNull())
            m_metadata.root().append(std::move(replacement));
        else
            m_metadata.root().replace(current, std::move(replacement));
    }
    m_editor.refreshPanels(m_metadata.root());

    // A stored provision without a GUID leaves it empty; createFullFileElementFromCurrentProvision
    // assigns one when the container is next built.
    m_provisionGuid = provision.isNull() ? QString() : provision.attribute(QStringLiteral("GUID"));
    m_structure = provision.isNull() ? xml::Document::fromElement(model::createEmptyProvision())
                                     : xml::Document::fromElement(provision.copy());
    m_editor.fillFromProvision(m_structure.root());
    // Set last because clearData emptied the number field.
    setNumberField(QString::number(n));
}

// Matches against SHA256HashPlainText, which save computes from createReorderedTriplePlainText, so
// plainText has to be in that form. No match changes nothing.
void Session::loadProvisionFromString(const QString &plainText)
{
    const QString hash = model::calcSHA256FromString(plainText);
    const qsizetype index = m_provisionHashesPlainText.indexOf(hash);
    if (index >= 0)
        selectProvision(int(index) + 1);
}

// ---- Source documents -------------------------------------------------------------------------------------

xml::Document Session::readNisoDocument(const QString &path) const
{
    sources::NisoParseOptions options;
    options.clock = &m_workspace.clock();
    std::optional<xml::Document> records = sources::parseNisoFile(path, options);
    // A failed parse gives a null document.
    return records ? std::move(*records) : xml::Document();
}

xml::Document Session::openNisoDocument(const QString &path)
{
    // The path is remembered even when parsing fails, but it goes to the config only when at least
    // one record was read.
    m_nisoFileName = path;
    xml::Document records = readNisoDocument(path);
    if (!records.isNull() && records.root().childCount() > 0)
        rememberNisoPath(path);
    return records;
}

// nullopt means nothing was saved: the record is null, or starting a new provision was refused.
std::optional<Session::SaveOutcome> Session::addSelectedNisoProvision(Element record, bool onlyMetadata)
{
    if (record.isNull())
        return std::nullopt;
    if (!onlyMetadata && !newProvisionButtonPressed())
        return std::nullopt;
    // The editor fields are set before the save because the save reads the language and reference
    // fields back from the editor.
    sources::attachRecordToMetadata(ensureMetadataElement(), record);
    const sources::RecordMetadataFields fields = sources::metadataFieldsFromRecord(record);
    m_editor.setLanguage(fields.language);
    m_workspace.switchLanguage(fields.language);
    m_editor.setReferenceFields({fields.doc, fields.chapter, fields.paragraph, fields.sentence});
    return saveProvisionXMLToFile();
}

Session::AddAllOutcome Session::addAllNisoProvisionToFile(Element records, const model::ProgressHooks &progress)
{
    // The import writes the open file itself; the GUI reloads it only on success.
    if (!m_fileName)
        return AddAllOutcome::NoFileOpen;
    const QString path = *m_fileName;
    NisoImportOptions options;
    options.clock = &m_workspace.clock();
    options.ids = &m_workspace.ids();
    options.termData = &m_workspace.termData();
    options.progress = progress;
    const NisoImportResult result = collection::addAllNisoProvisionToFile(path, records, options);
    if (result.cancelled)
        return AddAllOutcome::Cancelled;
    if (!result.ok) {
        m_editor.reportError(result.error);
        return AddAllOutcome::Failed;
    }
    // The return value is ignored; the path was just written by the import.
    loadFileToGUI(path);
    return AddAllOutcome::Added;
}

// ---- Recovery ---------------------------------------------------------------------------------------------

RecoveryState Session::recoveryState(const QDateTime &savedAt) const
{
    RecoveryState state;
    state.collectionFile = QFileInfo(collectionPath()).absoluteFilePath();
    state.savedAt = savedAt;
    const std::optional<int> number = numberFieldValue();
    if (number && *number >= 1 && *number <= int(m_provisionHashes.size())) {
        state.provisionNumber = QString::number(*number);
        state.baseHash = m_provisionHashes.at(*number - 1);
    }
    state.metadata =
        xml::Document::fromElement(m_metadata.isNull() ? createMetaDataElement() : m_metadata.root().copy());
    Element metadata = state.metadata.root();
    metadata.setAttribute(QStringLiteral("language"), containerLanguage());
    const QStringList fields = m_editor.referenceFields();
    const char16_t *names[] = {u"doc", u"chapter", u"paragraph", u"sentence"};
    for (int i = 0; i < 4; ++i)
        metadata.setAttribute(QString::fromUtf16(names[i]), fields.value(i));
    state.provision = xml::Document::fromElement(m_structure.root().copy());
    return state;
}

// Repeats the change check on copies, so m_metadata and m_structure stay unchanged; the GUID goes
// only into the temporary container.
bool Session::hasUnsavedChanges() const
{
    const RecoveryState state = recoveryState(QDateTime());
    OwnedElement container = OwnedElement::create(containerTag);
    container.get().append(updateMetaDataElement(state.metadata.root()));
    Element provision = container.get().append(state.provision.root().copy());
    if (provision.attribute(QStringLiteral("GUID")).isEmpty() && !m_provisionGuid.isEmpty())
        provision.setAttribute(QStringLiteral("GUID"), m_provisionGuid);
    if (!numberFieldValue())
        return !model::getPlainTextFromXML(container.get()).isEmpty();
    const QString hash = hashOfContainer(container.get());
    const QString path = collectionPath();
    if (m_store.matchesFile(path))
        return !m_provisionHashes.contains(hash);
    const CollectionReadResult read = getSavedProvisionsFromFile(path);
    for (const Element &c : read.collection.root().children(containerTag)) {
        if (c.attribute(QStringLiteral("SHA256Hash")) == hash)
            return false;
    }
    return true;
}

void Session::restoreEditorState(xml::Element provision, xml::Element metadata)
{
    m_structure = xml::Document::fromElement(provision.copy());
    // A null metadata argument leaves m_metadata null.
    m_metadata = metadata.isNull() ? xml::Document() : xml::Document::fromElement(metadata.copy());
    m_editor.clearEditor();
    m_editor.refreshPanels(metadataElement());
    m_editor.fillFromProvision(m_structure.root());
}

void Session::restoreRecoveryState(const RecoveryState &state)
{
    bool ok = false;
    const int n = state.provisionNumber.toInt(&ok);
    const int count = m_provisionsInFile ? int(m_provisionsInFile->size()) : 0;
    // The number is reselected only if the stored provision still has the snapshot's hash.
    // Otherwise the snapshot comes back as a new, unsaved provision: with base hash H at number 3
    // and H' stored there now, clearData runs.
    if (ok && n >= 1 && n <= count && m_provisionHashes.at(n - 1) == state.baseHash)
        selectProvision(n);
    else
        clearData();

    const Element metadata = state.metadata.root();
    const QString language = metadata.attribute(QStringLiteral("language"));
    // An empty language over a stored provision without one: the fallback the load filled in stays shown.
    if (!language.isEmpty() || !m_languageFilledIn) {
        m_editor.setLanguage(language);
        m_workspace.switchLanguage(language);
    }
    QStringList fields;
    for (const char16_t *name : {u"doc", u"chapter", u"paragraph", u"sentence"})
        fields.append(metadata.attribute(QString::fromUtf16(name)));
    m_editor.setReferenceFields(fields);
    m_metadata = xml::Document::fromElement(updateMetaDataElement(metadata));
    m_structure = xml::Document::fromElement(state.provision.root().copy());
    // A snapshot without a GUID keeps the one set by selectProvision or clearData.
    const QString guid = m_structure.root().attribute(QStringLiteral("GUID"));
    if (!guid.isEmpty())
        m_provisionGuid = guid;
    m_editor.clearEditor();
    m_editor.refreshPanels(m_metadata.root());
    m_editor.fillFromProvision(m_structure.root());
}

// ---- Exports ----------------------------------------------------------------------------------------------

QString Session::exportHTML(ExportKind kind)
{
    // Unsaved changes are saved without asking; the result of that save is not checked.
    if (currentProvisionHasBeenChanged())
        saveProvisionXMLToFile();
    if (!m_fileName) {
        m_editor.reportError(QStringLiteral("No collection file is open, so there is nothing to export."));
        return {};
    }
    // Without a configured export folder, a temporary folder is used.
    const QString folder = m_env.exportFolder.isEmpty() ? exportTempFolder() : m_env.exportFolder;
    const ExportResult result = writeExport(kind, *m_fileName, m_env.xslFilePath, folder,
                                            model::toLocalTime(m_workspace.clock().now()).seconds);
    if (!result.ok) {
        m_editor.reportError(result.error);
        return {};
    }
    // A browser that fails to start is reported, but the URL is still returned.
    if (!m_workspace.openInBrowser(result.url))
        m_editor.reportError(
            QStringLiteral("The export was written to %1, but no web browser could be started.").arg(result.filePath));
    return result.url;
}

QString Session::exportReqIf()
{
    // Saving first also reloads m_provisionsInFile, so the export includes that save.
    if (currentProvisionHasBeenChanged())
        saveProvisionXMLToFile();
    if (!m_fileName || !m_provisionsInFile) {
        m_editor.reportError(QStringLiteral("No collection file is open, so there is nothing to export."));
        return {};
    }
    const QString path = *m_fileName;
    const QString proposed = reqIfProposedName(path);
    const QString fileName = m_editor.askSaveFileName(
        splitAtLastSlash(path).first, proposed + QStringLiteral(".reqif"), QStringLiteral("Export ReqIF File"),
        {QStringLiteral("ReqIF files (*.reqif)"), QStringLiteral("all files (*.*)")});
    // A blank name means the dialog was cancelled; nothing is written.
    if (fileName.trimmed().isEmpty())
        return {};
    ReqIfHeader header;
    header.title = proposed;
    header.collectionFileName = splitAtLastSlash(path).second;
    header.dates = m_workspace.reqIfRunDates();
    QString error;
    if (!writeProvisionsToReqIF(fileName, *m_provisionsInFile, header, &error)) {
        m_editor.reportError(error);
        return {};
    }
    return fileName;
}

} // namespace vorlex::collection
