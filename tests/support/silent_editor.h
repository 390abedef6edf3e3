// A session editor without a window, for tests and benchmarks of the session's own work: it shows nothing,
// answers the save question as it was told, keeps the language and the four reference fields it is handed, and
// collects the errors reported to it. Header only, so that the benchmarks (built without the tests) use it too.
#pragma once

#include "collection/session.h"

#include <QStringList>

namespace vorlex::test {

class SilentEditor final : public collection::SessionEditor
{
    Q_DISABLE_COPY_MOVE(SilentEditor)

public:
    // saveAnswer: what the save question is answered ("yes" when true).
    explicit SilentEditor(bool saveAnswer = true) : m_saveAnswer(saveAnswer) {}

    void clearEditor() override {}
    void fillFromProvision(xml::Element) override {}
    bool askSaveQuestion() override { return m_saveAnswer; }
    QString language() const override { return m_language; }
    void setLanguage(const QString &language) override { m_language = language; }
    QStringList referenceFields() const override { return m_fields; }
    void setReferenceFields(const QStringList &fields) override { m_fields = fields; }
    void showProvisionNumber(const QString &, const QString &) override {}
    void showPathLabel(const QString &) override {}
    void showProvisionList(const std::vector<collection::ListSegment> &) override {}
    void refreshPanels(xml::Element) override {}
    void refreshVowlScope() override {}
    QString askSaveFileName(const QString &, const QString &, const QString &, const QStringList &) override
    {
        return {};
    }
    void reportError(const QString &message) override { errors.append(message); }

    QStringList errors;

private:
    bool m_saveAnswer;
    QString m_language;
    QStringList m_fields{QString(), QString(), QString(), QString()};
};

} // namespace vorlex::test
