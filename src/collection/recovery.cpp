/*
 * Saves, reads, sets aside and removes the recovery file beside the configuration file, which
 * holds the unsaved metadata and provision being edited. serializeRecovery writes a versioned root
 * whose attributes name the collection file, the provision number, a base hash and the save time,
 * followed by the two trees. readRecoveryFile checks the same shape on the way back and reports
 * anything else as Unreadable, with a message naming the file. Writing goes through QSaveFile, so
 * a failed write leaves the previous file in place.
 */
#include "collection/recovery.h"

#include "xml/serializer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace vorlex::collection {

namespace {

const QString rootTag = QStringLiteral("vorlexRecovery");
const QString formatVersion = QStringLiteral("1");
// savedAt is written and read with this same format, to the second and without a time zone; a text
// that does not match gives an invalid date, and the file is refused.
const QString dateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

RecoveryReadResult unreadable(const QString &path, const QString &why)
{
    RecoveryReadResult result;
    result.status = RecoveryReadResult::Status::Unreadable;
    result.error = QStringLiteral("The recovery file %1 cannot be used: %2").arg(native(path), why);
    return result;
}

QString canonical(const QString &path)
{
    const QFileInfo info(path);
    const QString real = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so the cleaned absolute path
    // stands in and a missing file can still be compared.
    return real.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : real;
}

} // namespace

QString recoveryFilePath(const QString &configFilePath)
{
    // The recovery file sits in the same folder as the configuration file.
    return QFileInfo(configFilePath).dir().filePath(QString::fromUtf16(recoveryFileName));
}

QByteArray serializeRecovery(const RecoveryState &state)
{
    xml::Document head = xml::Document::withRoot(rootTag);
    xml::Element root = head.root();
    root.setAttribute(QStringLiteral("version"), formatVersion);
    root.setAttribute(QStringLiteral("collectionFile"), state.collectionFile);
    root.setAttribute(QStringLiteral("provisionNumber"), state.provisionNumber);
    root.setAttribute(QStringLiteral("baseHash"), state.baseHash);
    root.setAttribute(QStringLiteral("savedAt"), state.savedAt.toString(dateFormat));
    QByteArray out;
    // Output order is the declaration, the root's start tag with its attributes, each present
    // tree, then the closing tag. A null tree is simply left out, and readRecoveryFile then
    // refuses the file because it needs both.
    xml::FileFormWriter writer(out);
    writer.declaration();
    writer.open(root);
    // The two trees are written in place: no copy per write.
    if (!state.metadata.isNull())
        writer.write(state.metadata.root());
    if (!state.provision.isNull())
        writer.write(state.provision.root());
    writer.close();
    return out;
}

bool writeRecoveryFile(const QString &path, const RecoveryState &state, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("The recovery file %1 cannot be written: %2").arg(native(path), file.errorString());
        return false;
    }
    const QByteArray bytes = serializeRecovery(state);
    // A short write or a failed commit cancels the save, so the file at path keeps its previous
    // content.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("The recovery file %1 cannot be written: %2").arg(native(path), file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

RecoveryReadResult readRecoveryFile(const QString &path)
{
    // A missing file returns a default-constructed result rather than an Unreadable one.
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(path, file.errorString());
    const QByteArray bytes = file.readAll();
    xml::ParseError parseError;
    std::optional<xml::Document> doc = xml::Document::parseMemory(bytes, path, &parseError);
    if (!doc || doc->isNull() || doc->root().isNull())
        return unreadable(path, parseError.toString());
    const xml::Element root = doc->root();
    // A different root tag or version is refused before any attribute is used.
    if (root.tag() != rootTag || root.attribute(QStringLiteral("version")) != formatVersion)
        return unreadable(path, QStringLiteral("it is not a recovery file of this version of Vorlex."));
    RecoveryState state;
    state.collectionFile = root.attribute(QStringLiteral("collectionFile"));
    state.provisionNumber = root.attribute(QStringLiteral("provisionNumber"));
    state.baseHash = root.attribute(QStringLiteral("baseHash"));
    state.savedAt = QDateTime::fromString(root.attribute(QStringLiteral("savedAt")), dateFormat);
    const std::vector<xml::Element> metadata = root.children(QStringLiteral("metadata"));
    const std::vector<xml::Element> provision = root.children(QStringLiteral("provision"));
    if (state.collectionFile.isEmpty())
        return unreadable(path, QStringLiteral("it names no collection file."));
    if (!state.savedAt.isValid())
        return unreadable(path, QStringLiteral("its date is missing or invalid."));
    // The root must have exactly two children, one metadata and one provision.
    if (metadata.size() != 1 || provision.size() != 1 || root.childCount() != 2)
        return unreadable(path, QStringLiteral("it does not hold exactly one metadata and one provision element."));
    bool ok = false;
    // An empty number stands for a new provision and passes. Otherwise it must parse as an integer
    // of at least 1, so "0", "-3" and "x" are refused.
    if (!state.provisionNumber.isEmpty() && (state.provisionNumber.toInt(&ok) < 1 || !ok))
        return unreadable(path, QStringLiteral("its provision number is not valid."));
    // The two elements are copied into documents of their own, independent of the parsed file.
    state.metadata = xml::Document::fromElement(metadata.front().copy());
    state.provision = xml::Document::fromElement(provision.front().copy());
    RecoveryReadResult result;
    result.status = RecoveryReadResult::Status::Valid;
    result.state = std::move(state);
    return result;
}

bool sameCollectionFile(const QString &a, const QString &b)
{
    // An empty path never matches, not even another empty one.
    if (a.isEmpty() || b.isEmpty())
        return false;
    return canonical(a) == canonical(b);
}

std::optional<QString> setRecoveryFileAside(const QString &path, const QDateTime &now, QString *error)
{
    const QFileInfo info(path);
    const QString stem = u"recovery-" + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = info.dir().filePath(stem + u".xml.aside");
    // Names are tried as recovery-<stamp>.xml.aside, then with -2 up to -999. If all of them
    // exist, no rename is attempted and an error is returned.
    for (int n = 2; QFileInfo::exists(target) && n < 1000; ++n)
        target = info.dir().filePath(stem + u'-' + QString::number(n) + u".xml.aside");
    // QFile::rename never replaces an existing file.
    if (QFileInfo::exists(target) || !QFile::rename(path, target)) {
        if (error)
            *error =
                QStringLiteral("The recovery file %1 could not be renamed to %2.").arg(native(path), native(target));
        return std::nullopt;
    }
    return target;
}

bool removeRecoveryFile(const QString &path, QString *error)
{
    // Removing a file that is already gone counts as success.
    if (!QFileInfo::exists(path))
        return true;
    QFile file(path);
    if (file.remove())
        return true;
    if (error)
        *error = QStringLiteral("The recovery file %1 could not be removed: %2").arg(native(path), file.errorString());
    return false;
}

QString recoveryQuestion(const RecoveryState &state)
{
    // An empty provision number means the changes belong to a new provision.
    const QString which =
        state.provisionNumber.isEmpty() ? QStringLiteral("a new provision") : u"provision " + state.provisionNumber;
    return QStringLiteral("Restore the unsaved changes to %1 from %2?")
        .arg(which, state.savedAt.toString(QStringLiteral("dd.MM.yyyy, HH:mm:ss")));
}

} // namespace vorlex::collection
