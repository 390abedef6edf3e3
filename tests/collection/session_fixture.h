// The session of the collection tests driven through a recording editor, on a program folder in a temporary
// directory whose config.ini names provisions.xml beside it; the folder's clock and IDs are fixed. Failures of
// the helpers show as QTest failures of the calling test.
#pragma once

#include "collection/config.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "support/test_seams.h"
#include "support/test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace vorlex::test {

using collection::Session;
using xml::Element;
using namespace Qt::StringLiterals;

// Records what the session shows and answers its questions as told.
class RecordingEditor final : public collection::SessionEditor
{
public:
    void clearEditor() override { ++clears; }
    void fillFromProvision(Element provision) override
    {
        ++fills;
        filledGuid = provision.attribute(u"GUID"_s);
    }
    bool askSaveQuestion() override
    {
        ++questions;
        return answerYes;
    }
    QString language() const override { return lang; }
    void setLanguage(const QString &language) override { lang = language; }
    QStringList referenceFields() const override { return refs; }
    void setReferenceFields(const QStringList &fields) override { refs = fields; }
    void showProvisionNumber(const QString &chosen, const QString &count) override
    {
        number = chosen;
        countText = count;
    }
    void showPathLabel(const QString &text) override { label = text; }
    void showProvisionList(const std::vector<collection::ListSegment> &segments) override { list = segments; }
    void refreshPanels(Element metadata) override { panelsFrom = metadata.isNull() ? QString() : metadata.tag(); }
    void refreshVowlScope() override { ++vowlRefreshes; }
    QString askSaveFileName(const QString &folder, const QString &proposedName, const QString &title,
                            const QStringList &filters) override
    {
        dialog = {folder, proposedName, title, filters.join(u'|')};
        return saveAnswer;
    }
    void reportError(const QString &message) override { errors.append(message); }

    int clears = 0;
    int fills = 0;
    int questions = 0;
    int vowlRefreshes = 0;
    bool answerYes = false;
    QString filledGuid;
    QString lang;
    QStringList refs{QString(), QString(), QString(), QString()};
    QString number;
    QString countText;
    QString label;
    std::vector<collection::ListSegment> list;
    QString panelsFrom;
    QStringList dialog;
    QString saveAnswer;
    QStringList errors;
};

// A program folder in a temporary directory with config.ini naming provisions.xml beside it.
struct Fixture
{
    QTemporaryDir dir;
    RecordingEditor editor;
    // One second between the readings, each 250 microseconds past the second.
    FixedClock clock{FixedClock::local(QDate(2026, 12, 1), QTime(10, 0, 1), 250), std::chrono::seconds(1)};
    SequentialIds ids;
    std::vector<QString> opened; // URLs the browser opener was given
    collection::Workspace workspace{clock, ids};
    std::unique_ptr<Session> session;
    std::vector<std::pair<QString, QString>> storedTerms;

    Fixture()
    {
        collection::Config config = collection::Config::defaults(dir.path());
        config.lastPath = dir.path();
        config.lastXmlFile = u"provisions.xml"_s;
        QString error;
        collection::writeConfigFile(configPath(), config, &error);
        collection::SessionEnvironment env;
        env.configFilePath = configPath();
        env.scriptpath = dir.path();
        env.xslFilePath = QStringLiteral(VORLEX_SOURCE_DIR "/data/Vorlex.xsl");
        env.exportFolder = dir.filePath(u"export"_s);
        workspace.setBrowserOpener([this](const QString &url) {
            opened.push_back(url);
            return true;
        });
        env.completeElements = [this](const QStringList &logIds) {
            std::vector<std::pair<QString, QString>> found;
            for (const auto &row : storedTerms) {
                if (logIds.contains(row.first))
                    found.push_back(row);
            }
            return found;
        };
        session = std::make_unique<Session>(editor, workspace, env);
    }

    QString configPath() const { return dir.filePath(u"config.ini"_s); }
    QString collectionPath() const { return dir.path() + u"/provisions.xml"_s; }
    QByteArray fileBytes() const { return readAll(collectionPath()); }

    Element at(const QString &fieldPath) const { return xml::findByFieldPath(session->xmlStructure(), fieldPath); }

    // Types a main subject, its predicate and object into the editor's provision.
    void typeSystem(const QString &subject, const QString &predicate = u"has"_s, const QString &object = u"screen"_s)
    {
        at(u"./systems/system[1]/subject/subject"_s).setText(subject);
        at(u"./systems/system[1]/predicate"_s).setText(predicate);
        at(u"./systems/system[1]/object/object"_s).setText(object);
        editor.lang = u"en"_s;
    }

    // n provisions "cable 1" ... "cable n", saved one after the other.
    void makeProvisions(int n)
    {
        session->readConfig();
        for (int i = 1; i <= n; ++i) {
            session->newProvisionButtonPressed();
            typeSystem(u"cable %1"_s.arg(i));
            QCOMPARE(session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        }
    }

    // The GUIDs of the file's visible and hidden containers, in file order (hidden ones prefixed "-").
    QStringList guidsInFile() const
    {
        QStringList guids;
        const auto doc = xml::Document::parseFile(collectionPath());
        if (!doc)
            return {u"unreadable"_s};
        for (const Element &c : doc->root().children()) {
            const QString guid = c.firstChild(u"provision"_s).attribute(u"GUID"_s);
            guids.append(c.tag() == u"deletedProvision" ? u"-"_s + guid : guid);
        }
        return guids;
    }
};

} // namespace vorlex::test
