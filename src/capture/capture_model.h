// The model a capture window owns: its field table (one row per field, each with its variable and its shared
// target pair), the registered operator groups, the attached tree groups, the field colours, the term-link
// cache, and the rules that move text between the fields and the working tree: the change handler, the
// modality from the modal verb, the result views, loading (loadDataIntoNewWindow) and clearing (clearData).
// The working tree is either the model's own (sub-windows) or read through CaptureSources on every use (the
// main window edits the session's provision tree itself), so no element handle is kept across a load, a clear
// or a save that replaces the tree. Nothing fails: a target that addresses no element is left alone.
#pragma once

#include "capture/attached_tree_group.h"
#include "capture/field_table.h"
#include "capture/field_variable.h"
#include "capture/result_views.h"
#include "capture/target_pair.h"
#include "model/colors.h"
#include "model/vocabularies.h"
#include "terminology/term_linking.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vorlex::collection {
class Session;
class Workspace;
} // namespace vorlex::collection

namespace vorlex::capture {

class ClassificationPanel;

// Where a model finds what its window does not own. Every member may be left empty.
struct CaptureSources
{
    std::function<xml::Element()> workingTree; // empty: the model owns its working tree
    std::function<xml::Element()> metadata;    // the provision metadata (main window); empty or null: none
    std::function<QString()> windowXPath;      // empty: the model's own (setWindowXPath)
    std::function<QString()> provisionGUID;    // empty: the model's own (setProvisionGUID)
    std::function<model::Language()> language; // empty: English
    std::function<terminology::TermDatabase *()> termDatabase; // empty or null: no database, no link is valid
};

// The main window's sources: the session's provision tree, metadata, window path and GUID; the workspace's
// language and term database. Both must outlive the model.
CaptureSources sessionSources(const collection::Session &session, const collection::Workspace &workspace);

// One row of the field table.
struct FieldRow
{
    int field = 0;
    FieldKind kind = FieldKind::Subject;
    int standardIndex = 0;
    FieldVariable *variable = nullptr;
    SharedTarget target;
    // configButtons: what the buttons do, decided from the target when the buttons were wired.
    ButtonOperation firstButton = ButtonOperation::None;
    ButtonOperation secondButton = ButtonOperation::None;

    FieldWidget widget() const { return widgetOf(kind); }
    FieldButtons buttons() const { return buttonsOf(kind); }
    int entryCount() const { return rowEntryCount(kind); }
};

// A pressed field button: the operation and the field's target as it is at the press.
struct FieldButtonRequest
{
    ButtonOperation operation = ButtonOperation::None;
    TargetPair target;
    QString variableName;
    int rowIndex = -1;
    QString mode; // "triple" for the terminology window, empty otherwise
};

// The two conditions buttons of the main window: "Add/edit condition(s)" (./conditions) and "Condition(s)" of
// the action-performance line (the conditions of the action performance the fields show).
enum class ConditionsButton
{
    Provision,
    ActionPerformance,
};

class CaptureModel final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaptureModel)

public:
    // windowName names the field variables ("<name>_triple000"); tagName is the slot a triple or property
    // window edits. A new model owns an empty working tree of its kind until sources give it another.
    CaptureModel(WindowKind kind, const QString &windowName, const QString &tagName = QStringLiteral("subject"),
                 QObject *parent = nullptr);
    ~CaptureModel() override;

    WindowKind kind() const { return m_kind; }
    // The nested-triple window switched between its two forms (the tree group moved the fields' pairs): the
    // kind and the standard targets (setStandardXPaths) follow. Other kinds and other switches change nothing.
    void setTripleForm(WindowKind form);
    const QString &tagName() const { return m_tagName; }
    int subjectPositionInElement() const { return m_subjectPositionInElement; }

    // ---- Working tree and what the window does not own -------------------------------------------------------
    void setSources(CaptureSources sources);
    const CaptureSources &sources() const { return m_sources; }
    // The working tree as it is now (the session's, or the model's own). Do not keep it across a load or clear.
    xml::Element workingTree() const;
    bool ownsWorkingTree() const { return !m_sources.workingTree; }
    // Replaces the model's own working tree (ignored while the tree comes from the sources).
    void setOwnWorkingTree(xml::Document tree);
    xml::Element metadata() const;
    model::Language language() const;
    QString windowXPath() const;
    void setWindowXPath(const QString &path) { m_windowXPath = path; }
    // setWindowXPath(child, workXPath): this window is a sub-window opened by opener on workXPath.
    QString setWindowXPathFromOpener(const CaptureModel &opener, const QString &workXPath);
    QString provisionGUID() const;
    void setProvisionGUID(const QString &guid) { m_provisionGuid = guid; }
    // The main window's classification frames, whose modality follows the modal verb (null: none).
    void setClassificationPanel(ClassificationPanel *panel) { m_classification = panel; }

    // ---- Field table -------------------------------------------------------------------------------------
    int fieldCount() const { return int(m_rows.size()); }
    const std::vector<FieldRow> &fieldTable() const { return m_rows; }
    const FieldRow &row(int index) const { return m_rows.at(std::size_t(index)); }
    FieldVariable *variable(int field) const { return m_rows.at(std::size_t(field)).variable; }
    std::vector<FieldVariable *> variables() const;
    const SharedTarget &target(int field) const { return m_rows.at(std::size_t(field)).target; }
    // xPathXMLStructure: the standard target pairs (values; the rows hold their own shared pairs).
    const QList<TargetPair> &standardTargets() const { return m_standardTargets; }
    // The field's text as the fields show it.
    QString fieldText(int field) const { return variable(field)->value(); }
    // Writes a field as the program does: the change handler runs when run is Yes (and it is switched on).
    void setFieldText(int field, const QString &text, RunHandler run);
    // A field filled by the program from a tree row (a selection, "clear triple"), its handler off: the text,
    // the foreground when one is given, and the background white when resetBackground, else by the one term-link
    // rule when the element at the field's (already set) target carries a termID.
    void fillFieldQuietly(int field, const QString &text, std::optional<model::Color> foreground, bool resetBackground);
    // The field button as pressed now: reads the row's target at this moment.
    FieldButtonRequest buttonRequest(int rowIndex, FieldButton button) const;

    // ---- Colours -----------------------------------------------------------------------------------------
    model::Color foreground(int field) const { return m_foreground.at(std::size_t(field)); }
    model::Color background(int field) const { return m_background.at(std::size_t(field)); }
    void setForeground(int field, model::Color color);
    void setBackground(int field, model::Color color);
    // setEntryFieldFgColor: blue or green from the field element at fieldElementXPath in structure, otherwise
    // the colour stays.
    void setEntryFieldFgColor(int field, const QString &fieldElementXPath, xml::Element structure);
    // The term-link background of one field from the working tree (white without a termID attribute).
    void updateFieldLinkBackground(int field);
    // updateTermDBLink: every entry's term-link background.
    void updateTermDBLink();
    model::Color conditionsButtonColor(ConditionsButton button) const
    {
        return m_conditionsColors.at(std::size_t(button));
    }
    // updateConditionsButton of the main window's buttons (other windows have none).
    void updateConditionsButton(ConditionsButton button);

    // ---- Term links --------------------------------------------------------------------------------------
    const terminology::TermLinkCache &termLinkCache() const { return m_cache; }
    void setTermLinkCache(terminology::TermLinkCache cache) { m_cache = std::move(cache); }
    // getTermIDsAndDBCompleteElements over the working tree; without a database the cache is empty.
    void refreshTermLinkCache();

    // ---- Operator groups and tree groups -----------------------------------------------------------------
    const std::vector<OperatorGroupRegistration> &operatorGroups() const { return m_operatorGroups; }
    void registerOperatorGroup(const OperatorGroupRegistration &group) { m_operatorGroups.push_back(group); }
    // Recomputes the separator texts of every registered group from its drop-down's value.
    void recomputeOperatorGroups();
    void attachTreeGroup(AttachedTreeGroup *group);
    void detachTreeGroup(AttachedTreeGroup *group);
    const std::vector<AttachedTreeGroup *> &treeGroups() const { return m_treeGroups; }

    // ---- Propagation, loading, clearing ------------------------------------------------------------------
    // updateEntryField: the change handler of every field variable.
    void updateEntryField(const FieldVariable &variable);
    // updateLevel3Metadata: the modality check buttons from the modal verb (main window with a panel only).
    void updateLevel3Metadata();
    // updateResultFields: recomputes the result views from the working tree.
    void updateResultFields();
    const CaptureResultViews &resultViews() const { return m_views; }
    // loadDataIntoNewWindow, called on the opener (or on the main window itself with itself as newWindow):
    // true when existingXMLStructure held data of newWindow's shape and newWindow now shows it. The given
    // structure is not changed, except when it is newWindow's own working tree (the session's provision),
    // which is then loaded in place. A conditions group of another shape is brought into shape first.
    bool loadDataIntoNewWindow(CaptureModel &newWindow, xml::Element existingXMLStructure);
    // clearData: rows, fields (handlers off, colours reset), classification, targets back to standard, an
    // empty working tree (the model's own; the session replaces its own before it clears the editor), the
    // provision conditions button, the term-link cache, the result views.
    void clearData();

signals:
    void foregroundChanged(int field, vorlex::model::Color color);
    void backgroundChanged(int field, vorlex::model::Color color);
    void conditionsButtonChanged(vorlex::capture::ConditionsButton button, vorlex::model::Color color);
    void resultViewsChanged();
    // After a load into this window (the unstructured-text check button follows it).
    void loaded(bool dataExisted);
    void cleared();

private:
    // Tree filling of a load at one row: returns how many following rows the load skips.
    int fillTreeAt(const FieldRow &row, xml::Element structure);
    AttachedTreeGroup *groupWithMember(const QString &memberXPath) const;
    int memberCount(const QString &memberXPath) const;
    void adoptLoadedTree(xml::Document tree);

    WindowKind m_kind;
    QString m_tagName;
    int m_subjectPositionInElement = 0;
    CaptureSources m_sources;
    xml::Document m_ownTree;
    QString m_windowXPath;
    QString m_provisionGuid;
    ClassificationPanel *m_classification = nullptr;

    QList<TargetPair> m_standardTargets;
    std::vector<std::unique_ptr<FieldVariable>> m_variables;
    std::vector<FieldRow> m_rows;
    std::vector<model::Color> m_foreground;
    std::vector<model::Color> m_background;
    std::array<model::Color, 2> m_conditionsColors{model::Color::defaultButton(), model::Color::defaultButton()};
    std::vector<OperatorGroupRegistration> m_operatorGroups;
    std::vector<AttachedTreeGroup *> m_treeGroups;
    terminology::TermLinkCache m_cache;
    CaptureResultViews m_views;
};

} // namespace vorlex::capture
