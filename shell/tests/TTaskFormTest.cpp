/*
 * Builds a tool palette from a model, presses its buttons and compares the active tool, the tools'
 * shared log and the messages its owner received. The fixture registers the element classes,
 * supplies a model with two tools and puts the palette under a probe that records messages. Most
 * tests reach the palette through its current action, which has to be chosen before the properties
 * starting with Actual have anything to work on. One test builds the same kind of palette from a
 * script, and the last two check the task model list and how a group passes a message to its
 * children.
 */
#include "shell/TTaskForm.h"

#include "WindowToolProbes.h"
#include "kernel/KernelPackage.h"
#include "kernel/TElementModel.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TStringListElement.h"
#include "outside/zarvo/TCommandLine.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/ShellPackage.h"
#include "shell/TExtendedFormTool.h"
#include "shell/TTaskModel.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <QImage>
#include <QToolButton>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace task_form_tests {

using window_probes::Log;
using window_probes::TRecordingTool;

namespace {

/// An owner that keeps the code and data of every message it is given.
class TOwnerProbe : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(TOwnerProbe)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        // Only the code and the data pointer are kept, so the record can be read after the message
        // itself is freed. The pointer is not owned and is good for comparing addresses while its
        // element lives.
        received.emplace_back(msg->GetMessage(), msg->GetData());
        // This overwrites what the caller passed in. With the default false the message travels
        // on, and a probe set to true ends its way.
        handled = handles;
    }

    std::vector<std::pair<int, TElement*>> received;
    bool handles = false;
};

QUORDA_DEFINE_ELEMENT_CLASS(TOwnerProbe, TOwnerEntity);

// The fixture has the same name as the class under test and hides it in this namespace, which is
// why the palette is written ::TTaskForm throughout.
class TTaskForm : public ::testing::Test
{
protected:
    TTaskForm()
    {
        // The body runs once for each test, so these calls are repeated when several tests share a
        // process. The members below are already constructed by then.
        Kernel_Initialize();
        Zarvo_Initialize();
        Shell_Initialize();
        // The class registry outlasts the fixture, so a later test in the same process finds the
        // class there and must not register it twice.
        if (!GetMevraClass("TRecordingTool"))
            RegisterMevraClass(TRecordingTool::StaticClass());
        // The log is shared by all recording tools and survives a test. Left uncleared, it would
        // spoil the exact sequences and sizes compared below.
        Log().clear();
    }

    /// A palette model with two recording tools, their aliases, comments and picture indexes.
    kernel::ElementPtr<TToolModel> PaletteModel()
    {
        kernel::ElementPtr<TToolModel> model(kernel::NewElement<TToolModel>());
        model->SetName("Paleta");
        model->SetElementClassName("TTaskForm");
        for (const char* name : {"Posun", "Lupa"})
        {
            // Naming a new tool appends it to the model, so GetLastTool has to come after this
            // call to fetch the tool being filled in.
            model->SetNewToolName(name);
            TToolModel* tool = model->GetLastTool();
            tool->SetElementClassName("TRecordingTool");
            tool->SetAlias(std::string("Alias ") + name);
            tool->SetComment(std::string("Nástroj ") + name);
            // Posun gets picture 0 and Lupa picture 1. These are positions in the palette's image
            // list, whether or not the model names any pictures.
            tool->SetImageIndex(name[0] == 'P' ? 0 : 1);
        }
        return model;
    }

    /// A palette built from PaletteModel and held by an owner probe.
    ::TTaskForm* ModelledPalette()
    {
        auto* palette = kernel::NewElement<::TTaskForm>();
        // The owner holds the palette from here on, so the tests use the returned pointer without
        // freeing it.
        owner->AddElement(palette);
        // The model has to be in place before CreateSelfByModel, which builds nothing without one.
        // release() gives up this side's ownership, so the model is not freed twice.
        palette->SetSelfModel(PaletteModel().release());
        palette->CreateSelfByModel();
        return palette;
    }

    std::vector<int> OwnerCodes() const
    {
        std::vector<int> codes;
        for (const auto& [code, data] : owner->received)
            codes.push_back(code);
        return codes;
    }

    // The order of these members matters: they are destroyed in reverse, so the owner goes first
    // with the palette's widgets, while the main tool and the Qt application are still there.
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    kernel::ElementPtr<TOwnerProbe> owner{kernel::NewElement<TOwnerProbe>()};
};

} // namespace

TEST_F(TTaskForm, TheModelGivesOneNamedCheckableButtonPerToolAndNoCurrentAction)
{
    ::TTaskForm* palette = ModelledPalette();
    ASSERT_EQ(palette->ToolsCount(), 2);
    const std::vector<TMevraAction*> actions = palette->GetActions().Actions();
    ASSERT_EQ(actions.size(), 2u);
    // The action's name is made from the tool's name, Action_ and Posun, while the caption comes
    // from the alias. The two are read separately in later tests.
    EXPECT_EQ(actions[0]->objectName(), "Action_Posun");
    EXPECT_EQ(actions[0]->text(), "Alias Posun") << "the caption is the model's alias";
    EXPECT_EQ(actions[1]->GetHint(), "Nástroj Lupa");
    EXPECT_EQ(actions[1]->GetImageIndex(), 1);
    EXPECT_TRUE(actions[0]->isCheckable());
    EXPECT_EQ(palette->GetTaskForm()->GetToolBar()->actions().size(), 2);
    EXPECT_EQ(palette->GetActualTool(), nullptr) << "no current action after the model";
    // With no current action the picture index reads -1, which cannot be mistaken for the first
    // picture, 0.
    EXPECT_EQ(palette->GetPropertyStringByName("ActualImageIndex"), "-1");
    EXPECT_TRUE(palette->GetTaskForm()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(palette->GetTaskForm()->windowFlags().testFlag(Qt::Tool));
}

TEST_F(TTaskForm, AMissingNameLeavesNoCurrentActionAndTheCaptionReadsTheName)
{
    ::TTaskForm* palette = ModelledPalette();
    // The search ignores case, so action_lupa finds Action_Lupa, and the action found becomes the
    // current one.
    palette->SetPropertyStringByName("FindActionName", "action_lupa");
    EXPECT_EQ(palette->GetActualTool(), palette->GetTool(1));
    // Writing and reading this property touch different things: the write changes the button's
    // text, the read returns the action's object name.
    palette->SetPropertyStringByName("ActualCaption", "Zvětšení");
    EXPECT_EQ(palette->GetPropertyStringByName("ActualCaption"), "Action_Lupa") << "the name, not the caption";
    EXPECT_EQ(palette->GetActions().Actions()[1]->text(), "Zvětšení");

    // A failed search clears the current action instead of keeping Lupa. The reads that follow
    // must then give neutral values and the writes must reach no button.
    palette->SetPropertyStringByName("FindActionName", "Nic");
    EXPECT_EQ(palette->GetPropertyStringByName("ActualCaption"), "");
    EXPECT_EQ(palette->GetPropertyStringByName("ActualHint"), "");
    EXPECT_EQ(palette->GetPropertyStringByName("ActualImageIndex"), "-1");
    EXPECT_EQ(palette->GetPropertyStringByName("ActualVisible"), "False");
    palette->SetPropertyStringByName("ActualHint", "nikam");
    palette->SetPropertyStringByName("ActualVisible", "False");
    // Had Lupa stayed current, it would now carry the new hint and be hidden, so every action is
    // checked for both.
    for (TMevraAction* action : palette->GetActions().Actions())
    {
        EXPECT_NE(action->GetHint(), "nikam");
        EXPECT_TRUE(action->isVisible());
    }
}

TEST_F(TTaskForm, PressingAButtonSwitchesTheActiveToolAndTellsTheOwners)
{
    ::TTaskForm* palette = ModelledPalette();
    auto* pan = palette->GetTool(0);
    auto* zoom = palette->GetTool(1);
    const std::vector<TMevraAction*> actions = palette->GetActions().Actions();

    actions[0]->trigger();
    mainTool.Pump();
    EXPECT_EQ(palette->GetActiveTool(), pan);
    EXPECT_TRUE(actions[0]->isChecked());
    ASSERT_EQ(owner->received.size(), 1u);
    // The message carries code 6 and the tool just selected. The cast gives the pair the same
    // element pointer type as the record, so the two can be compared.
    EXPECT_EQ(owner->received[0], std::make_pair(6, static_cast<TElement*>(pan)));

    actions[1]->trigger();
    mainTool.Pump();
    EXPECT_EQ(palette->GetActiveTool(), zoom);
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    // The old tool is deactivated before the new one is activated, so two tools of the palette are
    // not active at once.
    EXPECT_EQ(Log(), (std::vector<std::string>{"Posun.Activate", "Posun.Deactivate", "Lupa.Activate"}));
    EXPECT_EQ(OwnerCodes(), (std::vector<int>{6, 6}));

    // The active tool's button pressed again: still active, still checked, nothing posted.
    actions[1]->trigger();
    mainTool.Pump();
    EXPECT_EQ(palette->GetActiveTool(), zoom);
    // A checkable action standing alone flips at each trigger. This shows that a second press does
    // not uncheck the button of the active tool.
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_EQ(owner->received.size(), 2u);
    EXPECT_EQ(Log().size(), 3u);
}

TEST_F(TTaskForm, DynamicToolsBuildAndDropTheirDynamicPartOnSwitching)
{
    ::TTaskForm* palette = ModelledPalette();
    // A dynamic technology with a modelled sub-tool: its tools exist only while it is selected.
    auto* task = kernel::NewElement<TTechnology>();
    task->SetName("Uloha");
    task->SetDynamicTool(true);
    auto* model = kernel::NewElement<TToolModel>();
    model->SetNewToolName("Krok");
    model->GetLastTool()->SetElementClassName("TTechnology");
    task->SetSelfModel(model);
    palette->AddTool(task);
    // The new action is added last and becomes the current one. SetActualTool then ties the task
    // to it, which gives it the name Action_Uloha, and back() below finds it.
    palette->SetNewToolAction(true);
    palette->SetActualTool(task);
    EXPECT_EQ(palette->GetPropertyStringByName("ActualCaption"), "Action_Uloha");

    palette->GetActions().Actions().back()->trigger();
    EXPECT_EQ(task->ToolsCount(), 1) << "selecting created the dynamic part";
    palette->GetActions().Actions()[0]->trigger();
    EXPECT_EQ(task->ToolsCount(), 0) << "leaving it destroyed the dynamic part";
}

TEST_F(TTaskForm, MissingPicturesStillTakeTheirIndexes)
{
    testsupport::TempFolder folder;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // One corner pixel differs from the rest. The colour checks read pixel (5, 5), so it does not
    // affect them.
    picture.setPixel(0, 0, qRgb(255, 0, 255));
    picture.save(QString::fromStdString(folder / "lupa.png"));

    auto model = PaletteModel();
    // The missing picture comes first on purpose. If it were skipped, the green one would slide
    // from index 1 to 0 and Posun would show the picture meant for Lupa.
    model->SetNewImage(folder / "chybi.png");
    model->SetNewImage(folder / "lupa.png");
    auto* palette = kernel::NewElement<::TTaskForm>();
    owner->AddElement(palette);
    palette->SetSelfModel(model.release());
    palette->CreateSelfByModel();

    EXPECT_EQ(palette->GetTaskForm()->GetImageList()->Count(), 2);
    // Posun points at the picture that could not be loaded. Its icon is still set, only
    // transparent.
    EXPECT_FALSE(palette->GetActions().Actions()[0]->icon().isNull());
    const QImage shown = palette->GetTaskForm()->GetImageList()->Image(1).toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::darkGreen)) << "the second picture is the file's, in its place";
    EXPECT_EQ(palette->GetTaskForm()->GetImageList()->Image(0).toImage().pixelColor(5, 5).alpha(), 0)
        << "a missing file adds an empty picture";
}

TEST_F(TTaskForm, WithoutAModelNothingIsBuilt)
{
    auto* palette = kernel::NewElement<::TTaskForm>();
    owner->AddElement(palette);
    palette->CreateSelfByModel();
    EXPECT_EQ(palette->ToolsCount(), 0);
    EXPECT_TRUE(mainTool->Protocol().empty());
}

TEST_F(TTaskForm, AScriptBuildsAPaletteWithAScriptButton)
{
    testsupport::TempFolder folder;
    testsupport::WriteBytes(folder / "tisk.zarvo", "MainTool.Name = 'Vytištěno'\n");
    kernel::ElementPtr<TCommandLine> line(kernel::NewElement<TCommandLine>());
    // NewScriptAction makes the action that the Actual properties after it write to, so it must
    // come before them. ToolToAdd then hands the palette to the main tool, where it is looked up
    // below by the name Paleta.
    line->SetLine("local p = create('TaskForm')\n"
                  "p.Name = 'Paleta'\n"
                  "p.NewScriptAction = true\n"
                  "p.ActualCaption = 'Tisk'\n"
                  "p.ActualHint = 'Tisk mapy'\n"
                  "p.ActualScript = '" +
                  folder / "tisk.zarvo" +
                  "'\n"
                  "p.ButtonWidth = 40\n"
                  "p.ShowCaptions = true\n"
                  "MainTool.ToolToAdd = p\n"
                  "return p.ActualCaption .. '|' .. p.ActualScript .. '|' .. p.ButtonWidth .. '|' .. "
                  "tostring(p.ShowCaptions)\n");
    line->DoIt();
    ASSERT_EQ(line->GetError(), 0) << line->GetErrorText();
    // The first part is the action's name, TScriptAction, although the caption was set to Tisk,
    // because ActualCaption reads the name.
    EXPECT_EQ(line->GetResultLine(), "TScriptAction|" + folder / "tisk.zarvo" + "|40|true");
    auto* palette = dynamic_cast<::TTaskForm*>(mainTool->GetToolByName("Paleta"));
    ASSERT_NE(palette, nullptr);
    palette->GetActions().Actions()[0]->trigger();
    EXPECT_EQ(mainTool->GetName(), "Vytištěno");
}

TEST(TTaskModel, TasksAreOneListAndTheActualItemIsSeenAsATaskModel)
{
    Kernel_Initialize();
    Shell_Initialize();
    kernel::ElementPtr<TTaskModel> model(kernel::NewElement<TTaskModel>());
    TStringListElement* tasks = model->GetTasks();
    EXPECT_EQ(tasks->GetName(), "TASKS");
    // The list is made once and returned again. The count of 1 below confirms that the second call
    // added nothing.
    EXPECT_EQ(model->GetTasks(), tasks);
    EXPECT_EQ(model->ElementsCount(), 1);

    kernel::ElementPtr<TTaskModelEntity> tree(kernel::NewElement<TTaskModelEntity>());
    // Each new class name adds an item and makes it the actual one. The item's own class is
    // whatever was set before, so only the item added after SetItemClassName is a task model.
    tree->SetNewClassName("TEntity");
    EXPECT_EQ(tree->GetActualTaskModel(), nullptr) << "a plain item is no task model";
    tree->SetItemClassName("TTaskModel");
    tree->SetNewClassName("TElement");
    ASSERT_NE(tree->GetActualTaskModel(), nullptr);
    EXPECT_EQ(tree->GetActualTaskModel()->GetName(), "TElement");
}

TEST(TGroup, AMessageGoesToEachChildButItsSenderUntilOneHandlesIt)
{
    Kernel_Initialize();
    kernel::ElementPtr<TGroup> group(kernel::NewElement<TGroup>());
    std::vector<TOwnerProbe*> members;
    for (int i = 0; i < 4; ++i)
    {
        members.push_back(kernel::NewElement<TOwnerProbe>());
        group->AddElement(members.back());
    }
    members[2]->handles = true;
    // Member 0 is the sender and is passed over, member 1 receives the message and lets it go on,
    // member 2 handles it, and member 3 gets nothing.
    auto* msg = kernel::NewElement<TMevraMessage>(29, members[0], group.get(), nullptr, false);
    bool handled = false;
    group->HandleMessage(msg, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(members[0]->received.empty()) << "never back to the sender";
    EXPECT_EQ(members[1]->received.size(), 1u);
    EXPECT_EQ(members[2]->received.size(), 1u);
    EXPECT_TRUE(members[3]->received.empty()) << "passing stops at the handler";
    // The group does not take the message over, so the caller still has to free it.
    kernel::Free(msg);
}

} // namespace task_form_tests
