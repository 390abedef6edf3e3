// The undo history without widgets: a main-window capture model with its main-subject list, recorded the way the
// window's binding records it (every refresh of the result views, field writes naming the typing), and undone and
// redone by putting snapshots back through a clear and a load. The tree must come back byte for byte.
#include "capture/capture_model.h"
#include "capture/tree_group.h"
#include "capture/undo_history.h"
#include "xml/serializer.h"

#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vorlex;
using namespace vorlex::capture;

namespace {

// A main window in miniature: the model owns its provision; the main-subject list is wired as the window wires
// it, its selection handled afterwards as from the event queue (settle).
class UndoWindow
{
public:
    UndoWindow()
    {
        systems = std::make_unique<TreeGroup>(
            TreeGroupKind::MainSubjects, QList<SharedTargetPair>{model.target(0), model.target(1), model.target(2)});
        systems->setTreeSource([this] { return model.workingTree(); });
        systems->setOperatorSource([this] { return model.fieldText(3); });
        QObject::connect(
            systems.get(), &TreeGroup::fieldsFilled, systems.get(), [this](const QList<TreeFieldFill> &fills) {
                for (int i = 0; i < fills.size(); ++i)
                    model.fillFieldQuietly(i, fills[i].text, fills[i].foreground, fills[i].whiteBackground);
            });
        QObject::connect(systems.get(), &TreeGroup::structureChanged, systems.get(), [this] {
            model.recomputeOperatorGroups();
            model.updateResultFields();
        });
        QObject::connect(systems.get(), &TreeGroup::selectionChanged, systems.get(), [this] { pending = true; });
        model.attachTreeGroup(systems.get());
        QObject::connect(&model, &CaptureModel::resultViewsChanged, &model, [this] { record(); });
        for (int i = 0; i < model.fieldCount(); ++i) {
            FieldVariable *v = model.variable(i);
            QObject::connect(v, &FieldVariable::written, v, [this, i, v] {
                if (v->handlerEnabled())
                    recorder.fieldWritten(i, u"field %1"_s.arg(i));
            });
        }
        recorder.reset(snapshot());
    }
    ~UndoWindow() { model.detachTreeGroup(systems.get()); }

    CaptureSnapshot snapshot() const { return takeSnapshot(model.workingTree(), {}, {systems.get()}); }
    QByteArray bytes() const { return xml::elementToFileForm(model.workingTree()); }
    int currentMember() const
    {
        const std::optional<quint64> id = systems->currentRow();
        return id ? systems->row(*id)->member : 0;
    }

    void record()
    {
        if (restoring)
            return;
        std::optional<UndoStep> step = recorder.record(snapshot());
        if (!step)
            return;
        if (step->mergesWithPrevious && !steps.empty())
            steps.back().after = step->after;
        else
            steps.push_back(std::move(*step));
    }

    // The view's part of a selection: the group's selection is handled once the operation is over.
    void settle()
    {
        if (!pending)
            return;
        pending = false;
        QStringList texts;
        for (int field : {0, 1, 2})
            texts.append(model.fieldText(field));
        systems->selectItem(texts);
    }

    // Keystroke by keystroke, as typing reaches the change handler.
    void type(int field, const QString &text)
    {
        QString typed = model.fieldText(field);
        for (const QChar c : text) {
            typed += c;
            model.setFieldText(field, typed, RunHandler::Yes);
        }
        settle();
    }

    void operation(StepKind kind, const std::function<void()> &change)
    {
        recorder.hint(StepHint{kind, {}});
        change();
        recorder.hint(std::nullopt);
        settle();
    }

    void select(int position)
    {
        systems->setSelectedRows({systems->rows().at(position).id});
        pending = true;
        settle();
        recorder.selectionMoved(snapshot());
    }

    void restore(const CaptureSnapshot &state)
    {
        restoring = true;
        restoreOwnedWindow(model, state, {systems.get()});
        settle();
        restoring = false;
        recorder.reset(snapshot());
    }

    CaptureModel model{WindowKind::Main, u"gui"_s};
    std::unique_ptr<TreeGroup> systems;
    UndoRecorder recorder;
    std::vector<UndoStep> steps;
    bool pending = false;
    bool restoring = false;
};

} // namespace

class TestUndoHistory : public QObject
{
    Q_OBJECT

private slots:
    void stepNames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("name");
        QTest::newRow("typing") << int(StepKind::Typing) << u"Predicate"_s << u"typing in Predicate"_s;
        QTest::newRow("transfer") << int(StepKind::Transfer) << u"Object"_s << u"transfer to Object"_s;
        QTest::newRow("swap tag") << int(StepKind::SwapTag) << u"Subject"_s << u"swap-tag mark in Subject"_s;
        QTest::newRow("add") << int(StepKind::AddTriple) << QString() << u"add triple"_s;
        QTest::newRow("move") << int(StepKind::MoveTriple) << QString() << u"move triple"_s;
        QTest::newRow("classification") << int(StepKind::Classification) << QString() << u"classification"_s;
        QTest::newRow("term link") << int(StepKind::TermLink) << u"Predicate"_s
                                   << u"term link in Predicate (database rows stay)"_s;
        QTest::newRow("sub-window") << int(StepKind::SubWindow) << u"condition(s)"_s << u"condition(s)"_s;
        QTest::newRow("unnamed") << int(StepKind::Change) << QString() << u"change"_s;
    }
    void stepNames()
    {
        QFETCH(int, kind);
        QFETCH(QString, subject);
        QFETCH(QString, name);
        QCOMPARE(stepName(StepHint{StepKind(kind), subject}), name);
    }

    // Keystrokes in one field are one step; another field, a selection, a named operation or a reset in between
    // start a new one.
    void typingMergesWithinOneField()
    {
        UndoWindow w;
        w.type(1, u"valve"_s);
        QCOMPARE(w.steps.size(), std::size_t(1));
        QCOMPARE(w.steps[0].name, u"typing in field 1"_s);
        QCOMPARE(w.steps[0].before.treeBytes, xml::elementToFileForm(UndoWindow().model.workingTree()));
        QCOMPARE(w.steps[0].after.treeBytes, w.bytes());

        w.type(2, u"seat"_s);
        w.type(1, u"s"_s);
        QCOMPARE(w.steps.size(), std::size_t(3));

        w.operation(StepKind::Transfer, [&] { w.model.setFieldText(1, u"valves open"_s, RunHandler::Yes); });
        w.type(1, u"!"_s);
        QCOMPARE(w.steps.size(), std::size_t(5));
        QCOMPARE(w.steps[3].name, u"transfer"_s);

        // A row chosen between two typings in the same field.
        w.type(0, u"pump"_s);
        for (int i = 0; i < 2; ++i) { // the first records the member shown as a row, the second copies it
            w.operation(StepKind::AddTriple, [&] {
                w.systems->addItem({u"pump"_s, u"valves open!"_s, u"seat"_s}, w.systems->fieldXPaths(), true);
            });
        }
        QCOMPARE(w.systems->rowCount(), 2);
        QCOMPARE(w.steps.back().name, u"add triple"_s);
        const std::size_t before = w.steps.size();
        w.select(0);
        w.type(0, u"s"_s);
        w.select(1);
        w.type(0, u"x"_s);
        QCOMPARE(w.steps.size(), before + 2);

        // An operation that reports several changes is one step; typing after it is a new one.
        const std::size_t beforeOperation = w.steps.size();
        w.operation(StepKind::SubWindow, [&] {
            w.model.setFieldText(2, u"cover"_s, RunHandler::Yes);
            w.model.setFieldText(1, u"closes"_s, RunHandler::Yes);
        });
        QCOMPARE(w.steps.size(), beforeOperation + 1);
        QCOMPARE(w.steps.back().name, u"sub-window"_s);
        QCOMPARE(w.steps.back().after.treeBytes, w.bytes());
        w.type(1, u"!"_s);
        QCOMPARE(w.steps.size(), beforeOperation + 2);

        // Nothing changed: no step, and the hint of an operation that did nothing names nothing later.
        w.operation(StepKind::MoveTriple, [&] { w.systems->moveItem(1); });
        const std::size_t afterNoop = w.steps.size();
        w.type(2, u"y"_s);
        QCOMPARE(w.steps.size(), afterNoop + 1);
        QCOMPARE(w.steps.back().name, u"typing in field 2"_s);
    }

    // Every kind of step the model makes, undone one after the other and redone: the tree is byte for byte the
    // one before (after) each step, and the current row is the one of that moment.
    void undoRedoGivesBackTheTree()
    {
        UndoWindow w;
        std::vector<QByteArray> states{w.bytes()};
        std::vector<int> members{w.currentMember()};
        const auto done = [&] {
            states.push_back(w.bytes());
            members.push_back(w.currentMember());
        };
        w.type(0, u"pump"_s);
        w.type(1, u"has"_s);
        w.type(2, u"valve"_s);
        done();
        // The first add records the member shown as a row (no change of the tree), the second copies it.
        for (int i = 0; i < 2; ++i) {
            w.operation(StepKind::AddTriple, [&] {
                w.systems->addItem({u"pump"_s, u"has"_s, u"valve"_s}, w.systems->fieldXPaths(), true);
            });
        }
        done();
        w.model.setFieldText(3, u"and"_s, RunHandler::Yes); // the relation drop-down: separators follow
        done();
        w.type(1, u" not"_s);
        done();
        w.operation(StepKind::MoveTriple, [&] { w.systems->moveItem(-1); });
        done();
        w.operation(StepKind::ClearTriple, [&] { w.systems->clearTriple(); });
        w.type(0, u"motor"_s);
        done();
        w.select(0);
        w.operation(StepKind::RemoveTriple, [&] { w.systems->removeItem(); });
        done();

        // Three fields typed, add, relation, typing, move, clear, typing, remove.
        QCOMPARE(w.steps.size(), std::size_t(10));
        for (std::size_t i = 0; i + 1 < states.size(); ++i)
            QVERIFY2(states[i] != states[i + 1], qPrintable(u"state %1 repeats"_s.arg(i)));

        // Undo all: each recorded step's before-state is the state the test saw, the last before it.
        std::vector<QByteArray> seen{w.bytes()};
        for (std::size_t i = w.steps.size(); i-- > 0;) {
            w.restore(w.steps[i].before);
            QCOMPARE(w.bytes(), w.steps[i].before.treeBytes);
            seen.push_back(w.bytes());
        }
        QCOMPARE(w.bytes(), states.front());
        for (const QByteArray &state : states)
            QVERIFY(std::find(seen.begin(), seen.end(), state) != seen.end());
        // Redo all.
        for (const UndoStep &step : w.steps) {
            w.restore(step.after);
            QCOMPARE(w.bytes(), step.after.treeBytes);
        }
        QCOMPARE(w.bytes(), states.back());
        QCOMPARE(w.currentMember(), members.back());

        // Undo of the move gives back the order and the row that was current before it.
        const auto move = std::find_if(w.steps.begin(), w.steps.end(),
                                       [](const UndoStep &s) { return s.hint.kind == StepKind::MoveTriple; });
        QVERIFY(move != w.steps.end());
        w.restore(move->before);
        QCOMPARE(w.bytes(), states[4]);
        QCOMPARE(w.currentMember(), members[4]);
        w.restore(move->after);
        QCOMPARE(w.bytes(), states[5]);
        QCOMPARE(w.currentMember(), members[5]);
        QVERIFY(members[4] != members[5]);
    }
};

QTEST_GUILESS_MAIN(TestUndoHistory)
#include "test_undo_history.moc"
