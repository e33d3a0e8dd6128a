// Lesní mapa → Porostní mapa on a project whose stand map the session changed: the new build would free the older
// map with the changes, so it asks first (Ano replaces, Ne keeps the map and builds nothing). A map the session left
// as it was built, read or saved is replaced without a question.
#include "MapWindowProbe.h"
#include "ProgramOnDemo.h"

#include "device/TPageProjection.h"
#include "editing/TNodeEditor.h"
#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "linenet/TNode.h"
#include "shell/TMevraProject.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "testsupport/RecordingNotifier.h"

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::RecordingNotifier;

/// A vertex of a stand line the node editor moved: the line, which end, and where it went.
struct MovedEnd
{
    kernel::Ref<TPolyLineElement> line;
    int index = 0;
    TDoubleCoord from{};
    TDoubleCoord to{};
};

/// Whether some line of the layer has a vertex at that point (to a millimetre).
bool HasVertexAt(TEntity* lines, const TDoubleCoord& at)
{
    for (int i = 0; lines && i < lines->ElementsCount(); ++i)
    {
        auto* line = dynamic_cast<TPolyElement*>(lines->Get(i));
        if (auto* object = dynamic_cast<TGeometryElement*>(lines->Get(i)); object && !line)
            line = dynamic_cast<TPolyElement*>(object->GetGeometry());
        for (int v = 0; line && v < line->GetCoordsCount(); ++v)
            if (std::abs(line->GetX(v) - at.X) < 1e-3 && std::abs(line->GetY(v) - at.Y) < 1e-3)
                return true;
    }
    return false;
}

class StandMapRebuildAsks : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Lesní mapa → Porostní mapa with `answer` ready for a question; the questions it asked. Nothing else may be
    /// shown but the questions.
    std::vector<RecordingNotifier::Shown> Build(std::optional<platform::Answer> answer = {})
    {
        scene.notifier->Clear();
        if (answer)
            scene.notifier->ScriptAnswer(*answer);
        TGraphicForm* window = program->Window();
        TMevraAction* task = window ? ActionCaptioned(window->GetTasks()->Actions(), "Lesní mapa") : nullptr;
        EXPECT_NE(task, nullptr);
        if (!task)
            return {};
        task->trigger();
        program->Pump();
        TMevraAction* build = ActionCaptioned(window->GetTaskTools()->Actions(), "Porostní mapa");
        EXPECT_NE(build, nullptr);
        if (build)
            build->trigger();
        program->Pump();
        std::vector<RecordingNotifier::Shown> questions;
        for (const RecordingNotifier::Shown& shown : scene.notifier->GetShown())
            if (shown.kind == RecordingNotifier::Kind::YesNo || shown.kind == RecordingNotifier::Kind::YesNoCancel)
                questions.push_back(shown);
        EXPECT_EQ(program->Failures(), std::vector<std::string>{});
        EXPECT_EQ(scene.notifier->PendingAnswers(), 0u) << "the answer given was asked for";
        scene.notifier->Clear();
        return questions;
    }

    /// Editace → Editace uzlů moves a node of the stand lines where three lines meet a few pixels aside, as a
    /// forester drags it; one of the line ends that went with it.
    MovedEnd MoveANode()
    {
        program->Run("Editace", "Editace uzlů");
        TGraphicForm* window = program->Window();
        auto* editor = window ? dynamic_cast<TNodeEditor*>(window->GetActiveTool()) : nullptr;
        EXPECT_NE(editor, nullptr);
        TNode* node = editor && editor->GetNodeTree() ? app_tests::NodeWithBranches(*editor->GetNodeTree(), 3)
                                                      : nullptr;
        EXPECT_NE(node, nullptr);
        if (!node)
            return {};
        auto around = kernel::MakeElement<TRectEntity>();
        around->SetByDoubleRect({node->GetX() - 100, node->GetY() - 100, node->GetX() + 100, node->GetY() + 100});
        window->SetElementForProjection(around.get());
        program->Pump();
        const TPageProjection* projection = window->GetProjection();
        QWidget* image = window->GetGraphicForm()->GetImage();
        MovedEnd moved;
        moved.from = {node->GetX(), node->GetY()};
        const QPoint from = app_tests::PixelOfPoint(projection, node->GetX(), node->GetY());
        const QPoint to = from + QPoint(6, 4);
        QTest::mouseMove(image, from);
        program->Pump();
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, from);
        program->Pump();
        QTest::mouseMove(image, to);
        program->Pump();
        QTest::mouseClick(image, Qt::LeftButton, Qt::NoModifier, to);
        program->Pump();
        moved.to = projection->GetModelPoint(to.x(), to.y());
        for (int i = 0; i < node->ElementsCount() && !moved.line.Get(); ++i)
            if (auto* branch = dynamic_cast<TNodeBranch*>(node->Get(i)))
            {
                moved.line = branch->GetLine();
                moved.index = branch->GetLineBegin() ? 0 : branch->GetLine()->GetCoordsCount() - 1;
            }
        EXPECT_NE(moved.line.Get(), nullptr);
        EXPECT_TRUE(HasVertexAt(Layer("Porostni_linie"), moved.to)) << "the node moved in the stand lines";
        EXPECT_TRUE(program->tool->GetProject()->GetModified()) << "the move is a change of the project";
        // Back to a tool that holds nothing of the stand lines, as a forester leaves the editor for the next task.
        program->Run("Prohlížení", "Posun");
        return moved;
    }

    static void ExpectTheQuestion(const std::vector<RecordingNotifier::Shown>& questions)
    {
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0].kind, RecordingNotifier::Kind::YesNo) << "Ano or Ne";
        EXPECT_EQ(questions[0].caption, "Porostní mapa");
        EXPECT_NE(questions[0].text.find("změny se ztratí"), std::string::npos) << questions[0].text;
    }
};

TEST_F(StandMapRebuildAsks, AMovedNodeIsAskedAboutNeKeepsItAndAnoBuildsTheMapAgain)
{
    EXPECT_TRUE(Build().empty()) << "nothing to replace yet";
    const MovedEnd moved = MoveANode();
    ASSERT_NE(moved.line.Get(), nullptr);
    const kernel::Ref<TElement> lines(Layer("Porostni_linie"));
    const kernel::Ref<TElement> model(Data()->FindElementName("LHC_MAPA"));

    ExpectTheQuestion(Build(platform::Answer::No));
    ASSERT_NE(moved.line.Get(), nullptr) << "Ne keeps the stand map";
    EXPECT_NEAR(moved.line->GetX(moved.index), moved.to.X, 1e-6) << "with the moved node";
    EXPECT_NEAR(moved.line->GetY(moved.index), moved.to.Y, 1e-6);
    EXPECT_EQ(lines.Get(), Layer("Porostni_linie"));
    EXPECT_EQ(model.Get(), Data()->FindElementName("LHC_MAPA"));
    EXPECT_EQ(program->tool->GetText(),
              "Porostní mapa nebyla postavena: změněná porostní mapa projektu zůstává, jak je.");

    // Asked again, as long as the change is there; Ano builds the map from its files.
    ExpectTheQuestion(Build(platform::Answer::Yes));
    EXPECT_EQ(lines.Get(), nullptr) << "the older stand map is freed";
    TEntity* rebuilt = Layer("Porostni_linie");
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_GT(rebuilt->ElementsCount(), 0);
    EXPECT_TRUE(HasVertexAt(rebuilt, moved.from)) << "the node where the map's files have it";
    EXPECT_FALSE(HasVertexAt(rebuilt, moved.to));
    EXPECT_EQ(program->tool->GetText().rfind("Porostní mapa je postavena", 0), 0u) << program->tool->GetText();

    EXPECT_TRUE(Build().empty()) << "the new build is as it was built";
}

// The node editor chosen again after a rebuild edits the map the project holds now: the moved node is in the new
// stand lines and the move is saved with the project.
TEST_F(StandMapRebuildAsks, TheNodeEditorChosenAgainAfterARebuildMovesTheNewMap)
{
    EXPECT_TRUE(Build().empty());
    ASSERT_NE(MoveANode().line.Get(), nullptr);
    ExpectTheQuestion(Build(platform::Answer::Yes));

    const MovedEnd moved = MoveANode();
    ASSERT_NE(moved.line.Get(), nullptr);
    TEntity* lines = Layer("Porostni_linie");
    ASSERT_NE(lines, nullptr);
    bool inTheLayer = false;
    for (TEntity* owner : kernel::OwnersOf(*moved.line.Get()))
        inTheLayer = inTheLayer || owner == lines || owner->IsMyOwner(lines);
    EXPECT_TRUE(inTheLayer) << "the moved line is one of the stand lines the map holds now";

    program->tool->GetMainForm()->findChild<QAction*>("a_SaveProject")->trigger();
    program->Pump();
    EXPECT_FALSE(program->tool->GetProject()->GetModified());
    program->SaveAndQuit();
    Restart();
    EXPECT_TRUE(HasVertexAt(Layer("Porostni_linie"), moved.to)) << "the move is in the saved project";
    EXPECT_FALSE(HasVertexAt(Layer("Porostni_linie"), moved.from));
}

// What the program does on its own with the map (labels over it, drawing it at other scales, the project saved)
// is no change of it; a build then replaces it without a question.
TEST_F(StandMapRebuildAsks, AnUnchangedMapIsRebuiltWithoutAsking)
{
    EXPECT_TRUE(Build().empty());
    program->Run("Popisy", "Popisy porostů");
    program->Run("Prohlížení", "Přiblížit");
    program->Run("Prohlížení", "Celá mapa");
    const kernel::Ref<TElement> lines(Layer("Porostni_linie"));
    ASSERT_TRUE(program->tool->GetProject()->GetModified()) << "the session changed the project, not the map";

    EXPECT_TRUE(Build().empty());
    EXPECT_EQ(lines.Get(), nullptr) << "replaced";
    EXPECT_GT(Layer("Porostni_linie")->ElementsCount(), 0);
}

// A change that was saved is in the project's file: the build replaces the map without asking, in the session and
// after a new start; a change made after either is asked about again.
TEST_F(StandMapRebuildAsks, ASavedChangeIsNotAskedAboutAfterTheSaveOrARestart)
{
    const auto save = [this] {
        program->tool->GetMainForm()->findChild<QAction*>("a_SaveProject")->trigger();
        program->Pump();
        ASSERT_FALSE(program->tool->GetProject()->GetModified());
    };
    EXPECT_TRUE(Build().empty());
    MoveANode();
    save();
    EXPECT_TRUE(Build().empty()) << "saved";

    program->SaveAndQuit();
    Restart();
    const MovedEnd moved = MoveANode();
    ExpectTheQuestion(Build(platform::Answer::No));
    EXPECT_TRUE(HasVertexAt(Layer("Porostni_linie"), moved.to)) << "changed since it was read, and kept";
    save();
    EXPECT_TRUE(Build().empty()) << "saved";

    // Read again, labelled and the project changed elsewhere (as any edit of another layer marks it): the map is
    // as it was read.
    program->SaveAndQuit();
    Restart();
    program->Run("Popisy", "Popisy porostů");
    program->tool->GetProject()->SetModified(true);
    EXPECT_TRUE(Build().empty()) << "as read";
}

} // namespace
