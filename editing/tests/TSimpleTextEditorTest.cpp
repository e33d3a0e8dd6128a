/*
 * Runs the map text editor in a small window, with a scripted dialog in place of the real one, and
 * checks what mouse events do to the texts of a level. A typical test fills the level, queues
 * answers in the dialog from GiveDialog, calls Activate, which measures the texts and indexes them
 * in the level tree, and then sends events in pixels. Pointing depends on that index, so after a
 * change the tests point again or count the tree's entries. The count of model changes shows which
 * actions were reported.
 */
#include "editing/TSimpleTextEditor.h"

#include "ToolWindowScene.h"

#include "dunel/TDunelTextElement.h"
#include "graphics/TCoordinate.h"
#include "kernel/ElementHandle.h"
#include "kernel/PropInfo.h"
#include "outside/symbol/TTextStyles.h"
#include "outside/zarvo/ZarvoPackage.h"
#include "shell/TMevraDialog.h"
#include "space/TGeometry.h"
#include "space/TQTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

using namespace editing_tests;

namespace {

/// The text dialog as the editor sees it: it records what it was given on each run, then answers the next of its
/// results (2, Storno, when none is left) with the text and style the operator typed.
class TScriptedTextDialog : public TMevraDialog
{
public:
    QUORDA_ELEMENT_CLASS(TScriptedTextDialog)

    void DoIt() override
    {
        // Recorded before an answer overwrites the fields, so a run holds what the editor passed
        // in and not what the operator typed.
        runs.push_back({text, style, isNew, styles});
        int result = 2;
        if (!answers.empty())
        {
            const Answer answer = answers.front();
            answers.pop_front();
            result = answer.result;
            // An empty text or a style of 0 in an answer leaves the value the editor gave. For
            // example {1, "Nový", 0} types a new text but keeps the offered style.
            if (!answer.text.empty())
                text = answer.text;
            if (answer.style)
                style = answer.style;
        }
        SetResult(result);
    }

    std::string GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
    std::int32_t GetStyl() const { return style; }
    void SetStyl(std::int32_t value) { style = value; }
    bool GetNew() const { return isNew; }
    void SetNew(bool value) { isNew = value; }
    TTextStyles* GetStyly() const { return styles; }
    void SetStyly(TTextStyles* value) { styles = value; }

    // The text is a copy, while the style list is a bare pointer that is only compared and never
    // freed here.
    struct Run
    {
        std::string text;
        std::int32_t style;
        bool isNew;
        TTextStyles* styles;
    };
    struct Answer
    {
        int result;
        std::string text;
        std::int32_t style = 0;
    };
    std::vector<Run> runs;
    std::deque<Answer> answers;
    std::string text;
    std::int32_t style = 0;
    bool isNew = false;
    TTextStyles* styles = nullptr;
};

// The class does not derive from TSimpleTextDialog, so code that knows it only as a TMevraDialog
// reaches these values by their published names. They must be spelled as in the real dialog.
constexpr kernel::PropInfo kScriptedTextDialogProperties[] = {
    kernel::Property<&TScriptedTextDialog::GetText, &TScriptedTextDialog::SetText>("Text"),
    kernel::Property<&TScriptedTextDialog::GetStyl, &TScriptedTextDialog::SetStyl>("Styl"),
    kernel::Property<&TScriptedTextDialog::GetNew, &TScriptedTextDialog::SetNew>("New"),
    kernel::Property<&TScriptedTextDialog::GetStyly, &TScriptedTextDialog::SetStyly>("Styly"),
};

QUORDA_DEFINE_ELEMENT_CLASS(TScriptedTextDialog, TMevraDialog, kScriptedTextDialogProperties);

// Each modifier is a bit of its own in the argument passed to Mouse and Click, where 0 means no
// key is held.
constexpr std::uint8_t kShift = 1;
constexpr std::uint8_t kAlt = 2;
constexpr std::uint8_t kCtrl = 4;

/// The map text editor over a level "TEXTY" in a 60 × 40 pixel window of 10 m a pixel: pixel (px, py) shows the
/// model point (10 px, 400 − 10 py).
struct TextScene : ToolWindowScene<TSimpleTextEditor, TScriptedTextDialog>
{
    TextScene() : ToolWindowScene(60, 40, TDoubleRect{0, 0, 600, 400})
    {
        // Auxiliary levels are found by a script that calls FindElementByName, as in the program.
        Zarvo_Initialize();
        level = NewLevel(*model);
        // The editor gets its level as the handle written in decimal. That points to this very
        // element, even when an auxiliary project holds another level called "TEXTY".
        editor->SetLevelName(std::to_string(kernel::HandleOf(level)));
    }

    // Each level made here has the same name, so the auxiliary script can find the level of a
    // project by searching for "TEXTY". The owner holds the level, and the returned pointer is
    // only borrowed.
    static TRectEntity* NewLevel(TEntity& owner)
    {
        auto* created = kernel::NewElement<TRectEntity>();
        created->SetName("TEXTY");
        owner.AddElement(created);
        return created;
    }

    /// A text of 50 m letters starting at (x, y), put into `into` (the scene's level by default).
    static TDunelTextElement* NewText(double x, double y, const std::string& string)
    {
        auto* geometry = kernel::NewElement<TTextElement>();
        // The extent starts as a bare point, the start point, with no width or height. Activate
        // measures the text with the font, which is why the tests call MiddleOf only after it.
        geometry->SetByDoubleRect({x, y, x, y});
        auto* text = kernel::NewElement<TDunelTextElement>();
        text->SetGeometry(geometry);
        text->SetText(string);
        text->SetDruh(7);
        text->SetHeight(50);
        // A text already in the level keeps this code page when it is edited, while a newly placed
        // one gets symbol::DefaultCodePage().
        text->SetCodePage(TCodePage::cp852);
        text->SetStartPoint(kernel::NewElement<T2DCoordinate>(x, y));
        return text;
    }

    // Without `into` the text goes to the scene's own level, the one the editor works on. The
    // level holds the text, and the returned pointer is only for looking at it.
    TDunelTextElement* AddText(double x, double y, const std::string& string = "ABCDE", TRectEntity* into = nullptr)
    {
        TDunelTextElement* text = NewText(x, y, string);
        (into ? into : level)->AddAndUpdateRect(text);
        return text;
    }

    /// The pixel of the middle of an element's extent.
    static std::pair<int, int> MiddleOf(const TRectEntity& element)
    {
        // Model y grows upwards and pixel y downwards, hence 400 − y. A centre at (225, 75) gives
        // 22.5 and 32.5, which lround takes away from zero to pixel (23, 33).
        return {static_cast<int>(std::lround(element.GetCenterX() / 10.0)),
                static_cast<int>(std::lround((400.0 - element.GetCenterY()) / 10.0))};
    }

    TRectEntity* level = nullptr;
};

// The text must have a start point, since the pointer is used without a test; NewText always sets
// one.
double StartX(TDunelTextElement& text)
{
    return text.GetStartPoint()->GetX();
}

double StartY(TDunelTextElement& text)
{
    return text.GetStartPoint()->GetY();
}

} // namespace

TEST(TSimpleTextEditor, ActivationMeasuresAndIndexesTheTextsOfTheLevelAndOfTheAuxiliaryProjects)
{
    TextScene scene;
    TDunelTextElement* own = scene.AddText(50, 50);
    // The foreign text lies three holders deep: the projects element holds one project, the
    // project holds its own "TEXTY", and that level holds the text.
    auto* projects = kernel::NewElement<TOwnerEntity>();
    scene.model->AddElement(projects);
    auto* project = kernel::NewElement<TOwnerEntity>();
    projects->AddElement(project);
    TDunelTextElement* foreign = scene.AddText(300, 300, "FGHIJ", TextScene::NewLevel(*project));
    scene.editor->SetAuxProjectsName(std::to_string(kernel::HandleOf(projects)));
    // The name of the auxiliary level is a script and not a handle, so the same string serves
    // whichever project it is run for.
    scene.editor->SetAuxLevelName("Input:FindElementByName(\"TEXTY\")");

    scene.editor->Activate();
    ASSERT_TRUE(scene.editor->GetActive());
    EXPECT_EQ(scene.editor->GetState(), gs_Pointing);
    ASSERT_NE(scene.editor->GetLevelTree(), nullptr);
    EXPECT_EQ(scene.editor->GetLevelTree()->GetName(), "LEVEL QT");
    // One text from the editor's own level and one from the project's level share a single tree.
    EXPECT_EQ(scene.editor->GetLevelTree()->GetElements_Count(), 2);
    for (TDunelTextElement* text : {own, foreign})
    {
        EXPECT_GT(text->GetWidth(), 100) << "the extent is what the font draws";
        EXPECT_NEAR(text->GetMinX(), StartX(*text), 10);
        EXPECT_NEAR(text->GetRefX(), StartX(*text), 1e-9) << "the reference point is the start point";
        EXPECT_NEAR(text->GetRefY(), StartY(*text), 1e-9);
    }

    const auto [fx, fy] = TextScene::MiddleOf(*foreign);
    EXPECT_EQ(scene.Pointed(fx, fy), foreign);
    EXPECT_EQ(scene.editor->GetCursorIndex(), TSimpleTextEditor::pc_EditText);
    // Pixel (55, 38) is the model point (550, 20), clear of both texts, so the cursor changes to
    // the one for a new text.
    EXPECT_EQ(scene.Pointed(55, 38), nullptr);
    EXPECT_EQ(scene.editor->GetCursorIndex(), TSimpleTextEditor::pc_NewText);
}

TEST(TSimpleTextEditor, WithoutALevelNothingIsIndexedAndPointingFindsNothing)
{
    TextScene scene;
    TDunelTextElement* text = scene.AddText(50, 50);
    scene.editor->SetLevelName("nil");
    scene.editor->Activate();
    EXPECT_EQ(scene.editor->GetLevelTree(), nullptr);
    const auto [x, y] = TextScene::MiddleOf(*text);
    EXPECT_EQ(scene.Pointed(x, y), nullptr);
    // A click on empty map would normally place a text. Here there is no level to take one, so the
    // count must stay at the single text added above.
    scene.Click(x, y);
    EXPECT_EQ(scene.level->ElementsCount(), 1);
}

TEST(TSimpleTextEditor, AClickOnEmptyMapPlacesTheTypedTextThereAtDirectionNought)
{
    TextScene scene;
    scene.AddText(50, 50); // its values serve the new text, as no style of the code is known
    TScriptedTextDialog* dialog = scene.GiveDialog();
    // The operator accepts (1), types the text and chooses style 3, which must arrive as the Druh
    // of the placed text.
    dialog->answers = {{1, "Porost 12", 3}};
    scene.editor->Activate();
    const int before = scene.ModelChanges();

    scene.Click(30, 10); // (300, 300)
    ASSERT_EQ(dialog->runs.size(), 1u);
    // This is the text offered for every new one; the typed text replaces it only in the answer.
    EXPECT_EQ(dialog->runs[0].text, "Nový text");
    EXPECT_TRUE(dialog->runs[0].isNew);
    EXPECT_NE(dialog->runs[0].styles, nullptr) << "the renderer's style list is offered";

    ASSERT_EQ(scene.level->ElementsCount(), 2);
    auto* placed = dynamic_cast<TDunelTextElement*>(scene.level->Get(1));
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->GetText(), "Porost 12");
    EXPECT_EQ(placed->GetDruh(), 3);
    EXPECT_DOUBLE_EQ(StartX(*placed), 300);
    EXPECT_DOUBLE_EQ(StartY(*placed), 300);
    EXPECT_DOUBLE_EQ(placed->GetDirection(), 0);
    EXPECT_EQ(symbol::TextAtribToByte(placed->GetTextAtrib()), 10);
    EXPECT_EQ(placed->GetCodePage(), symbol::DefaultCodePage());
    EXPECT_GT(placed->GetWidth(), 0);
    // Placing a text counts as one change of the model, although it adds an element, measures it
    // and indexes it.
    EXPECT_EQ(scene.ModelChanges(), before + 1);
    const auto [x, y] = TextScene::MiddleOf(*placed);
    EXPECT_EQ(scene.Pointed(x, y), placed) << "the new text is indexed";
}

TEST(TSimpleTextEditor, ANewTextInAnEmptyLevelIsStillReadable)
{
    TextScene scene;
    TScriptedTextDialog* dialog = scene.GiveDialog();
    dialog->answers = {{1, "Nový", 0}};
    scene.editor->Activate();
    scene.Click(30, 10);
    ASSERT_EQ(scene.level->ElementsCount(), 1);
    auto* placed = dynamic_cast<TDunelTextElement*>(scene.level->Get(0));
    ASSERT_NE(placed, nullptr);
    // The level has no other text to take a height from and the style is not known either, so the
    // editor must supply a height itself. With a height of 0 the text could not be read.
    EXPECT_GT(placed->GetHeight(), 0);
    EXPECT_GT(placed->GetWidth(), 0);
}

TEST(TSimpleTextEditor, AClickOnEmptyMapThatIsCancelledPlacesNothing)
{
    TextScene scene;
    TScriptedTextDialog* dialog = scene.GiveDialog();
    scene.editor->Activate();
    // No answer is queued, so the scripted dialog replies with 2, Storno. The dialog was opened,
    // yet neither the level nor the count of changes may move.
    scene.Click(30, 10);
    EXPECT_EQ(dialog->runs.size(), 1u);
    EXPECT_EQ(scene.level->ElementsCount(), 0);
    EXPECT_EQ(scene.ModelChanges(), 0);
}

TEST(TSimpleTextEditor, ALeftClickOnATextOpensNoDialogAndItsModifiersDecide)
{
    TextScene scene;
    TDunelTextElement* text = scene.AddText(100, 100);
    TScriptedTextDialog* dialog = scene.GiveDialog();
    scene.editor->Activate();
    const auto [x, y] = TextScene::MiddleOf(*text);

    // Ctrl: the feedback drawn at the press stays as it was.
    scene.Mouse(tm_MouseMove, x, y);
    scene.Mouse(tm_MouseDown, x, y, kCtrl);
    // The picture is hashed between press and release, so comparing it with the hash after the
    // release shows whether the release itself drew something.
    const QByteArray pressed = scene.ImageHash();
    scene.Mouse(tm_MouseUp, x, y, kCtrl);
    EXPECT_EQ(scene.ImageHash(), pressed) << "Ctrl redraws nothing";
    EXPECT_EQ(scene.editor->GetState(), gs_Pointing);

    // Plain: the text is drawn in black.
    scene.Mouse(tm_MouseDown, x, y);
    const QByteArray again = scene.ImageHash();
    scene.Mouse(tm_MouseUp, x, y);
    EXPECT_NE(scene.ImageHash(), again);
    EXPECT_EQ(scene.editor->GetState(), gs_Pointing);

    // Shift: turning starts, the text follows the cursor until the release.
    scene.Click(x, y, kShift);
    EXPECT_EQ(scene.editor->GetState(), gs_SecondPhase);
    // The text starts at (100, 100), which is pixel (10, 30). Moving the cursor 20 pixels up to
    // (10, 10), the model point (100, 300), puts it straight above, so the direction is π/2,
    // counted anticlockwise from the x axis.
    scene.Mouse(tm_MouseMove, static_cast<int>(StartX(*text) / 10), static_cast<int>((400 - StartY(*text)) / 10) - 20);
    EXPECT_NEAR(text->GetDirection(), std::numbers::pi / 2, 1e-9) << "straight up from the start point";
    // The release ends the turn and returns the editor to pointing; until then every move turns
    // the text.
    scene.Mouse(tm_MouseUp, x, y - 20);
    EXPECT_EQ(scene.editor->GetState(), gs_Pointing);
    EXPECT_TRUE(dialog->runs.empty());

    // Turned up, the text now stands where it did not lie before.
    EXPECT_GT(text->GetRect()->GetHeight(), text->GetRect()->GetWidth());
    // The middle is worked out afresh, because turning changed the extent and the old pixel no
    // longer stands for the text.
    const auto [tx, ty] = TextScene::MiddleOf(*text);
    EXPECT_EQ(scene.Pointed(tx, ty), text) << "found at once where it turned to";
    EXPECT_EQ(scene.Pointed(x + 8, y), nullptr) << "and no longer along its old base line";
    EXPECT_EQ(scene.level->IndexOf(text), 0);
}

TEST(TSimpleTextEditor, AltLeavesTheTextAsItsFeedbackShowsIt)
{
    TextScene scene;
    TDunelTextElement* text = scene.AddText(100, 100);
    scene.editor->Activate();
    const auto [x, y] = TextScene::MiddleOf(*text);
    scene.Mouse(tm_MouseMove, x, y);
    scene.Mouse(tm_MouseDown, x, y, kAlt);
    const QByteArray pressed = scene.ImageHash();
    scene.Mouse(tm_MouseUp, x, y, kAlt);
    EXPECT_EQ(scene.ImageHash(), pressed);
}

TEST(TSimpleTextEditor, TheDialogOfATextEditsTurnsCopiesOrDeletesIt)
{
    struct Row
    {
        const char* name;
        TScriptedTextDialog::Answer answer;
        int texts;          // in the level afterwards
        std::uint8_t state; // of the editor afterwards
        int changes;        // model changes reported
    };
    // The first number of an answer is the result of the text dialog's button: 1 OK, 2 Storno, 3
    // turn (b_Anchor), 5 copy, 6 delete (b_Remove). Turning reports no change at this point,
    // because it has only begun and the editor waits in gs_SecondPhase.
    const Row rows[] = {
        {"accept", {1, "Nové jméno", 9}, 1, gs_Pointing, 1},
        {"turn", {3, "", 0}, 1, gs_SecondPhase, 0},
        {"copy", {5, "", 0}, 2, gs_Pointing, 1},
        {"delete", {6, "", 0}, 0, gs_Pointing, 1},
        {"storno", {2, "", 0}, 1, gs_Pointing, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TextScene scene;
        TDunelTextElement* text = scene.AddText(100, 100, "Žluťoučký");
        TScriptedTextDialog* dialog = scene.GiveDialog();
        dialog->answers = {row.answer};
        scene.editor->Activate();
        const auto [x, y] = TextScene::MiddleOf(*text);
        // No modifier, and 1 as the last argument: unlike the plain left click, this one opens the
        // dialog of the text.
        scene.Click(x, y, 0, 1);
        ASSERT_EQ(dialog->runs.size(), 1u);
        EXPECT_EQ(dialog->runs[0].text, "Žluťoučký") << "the text reaches the dialog as it is, Unicode";
        EXPECT_EQ(dialog->runs[0].style, 7);
        EXPECT_FALSE(dialog->runs[0].isNew);
        EXPECT_EQ(scene.level->ElementsCount(), row.texts);
        EXPECT_EQ(scene.editor->GetState(), row.state);
        EXPECT_EQ(scene.ModelChanges(), row.changes);
        // The tree must hold as many entries as the level in every row, so a copy is added to the
        // index and a deleted text is taken out of it.
        EXPECT_EQ(scene.editor->GetLevelTree()->GetElements_Count(), row.texts);
        if (std::string(row.name) == "accept")
        {
            EXPECT_EQ(text->GetText(), "Nové jméno");
            EXPECT_EQ(text->GetDruh(), 9);
            EXPECT_EQ(text->GetCodePage(), TCodePage::cp852) << "the code page stays the text's own";
        }
        if (std::string(row.name) == "copy")
        {
            // After copying, the editor's input is the copy and no longer the source.
            auto* copy = dynamic_cast<TDunelTextElement*>(scene.editor->GetInput());
            ASSERT_NE(copy, nullptr);
            ASSERT_NE(copy, text);
            EXPECT_EQ(scene.level->IndexOf(copy), 1);
            // The copy is shifted by 10 m, one pixel here, in both directions, so it does not lie
            // exactly on its source. The extent must move with the start point, or pointing would
            // look in the wrong place.
            EXPECT_DOUBLE_EQ(StartX(*copy), StartX(*text) + 10);
            EXPECT_DOUBLE_EQ(StartY(*copy), StartY(*text) + 10);
            EXPECT_DOUBLE_EQ(copy->GetMinX(), text->GetMinX() + 10);
            EXPECT_DOUBLE_EQ(copy->GetMinY(), text->GetMinY() + 10);
            EXPECT_EQ(copy->GetText(), "Žluťoučký");
            EXPECT_EQ(copy->GetDruh(), 7);
            EXPECT_DOUBLE_EQ(copy->GetHeight(), 50);
        }
        if (std::string(row.name) == "delete")
        {
            // The editor must let go of the deleted text, both as its input and in the index, or
            // the next pointing would reach an element that is gone.
            EXPECT_EQ(scene.editor->GetInput(), nullptr);
            EXPECT_EQ(scene.Pointed(x, y), nullptr);
        }
        if (std::string(row.name) == "turn")
            scene.Mouse(tm_MouseUp, x, y); // ends the turn, so the scene closes at rest
    }
}

TEST(TSimpleTextEditor, ADraggedTextIsFoundAtItsNewPlaceAndKeepsItsOtherHolders)
{
    TextScene scene;
    TDunelTextElement* text = scene.AddText(100, 100);
    auto* selection = kernel::NewElement<TOwnerEntity>();
    scene.model->AddElement(selection);
    // The text now has two holders. If a move took it out of both and put it back only into the
    // level, this one would lose it.
    selection->AddElement(text);
    scene.editor->Activate();
    const auto [x, y] = TextScene::MiddleOf(*text);
    const double startX = StartX(*text);
    const double startY = StartY(*text);

    // A drag that starts on empty map moves nothing and blocks nothing afterwards.
    scene.Drag(55, 5, 50, 8);
    EXPECT_DOUBLE_EQ(StartX(*text), startX);

    // 20 pixels to the right add 200 m to x. Pixel y falls by 15, which is upwards on the map, so
    // y grows by 150 m.
    scene.Drag(x, y, x + 20, y - 15);
    EXPECT_DOUBLE_EQ(StartX(*text), startX + 200);
    EXPECT_DOUBLE_EQ(StartY(*text), startY + 150);
    EXPECT_EQ(scene.level->ElementsCount(), 1);
    EXPECT_EQ(scene.level->IndexOf(text), 0);
    EXPECT_GE(selection->IndexOf(text), 0) << "another holder keeps the text";
    // Only the second drag counts, as the one over empty map reports no change.
    EXPECT_EQ(scene.ModelChanges(), 1);
    EXPECT_EQ(scene.Pointed(x + 20, y - 15), text);
    EXPECT_EQ(scene.Pointed(x, y), nullptr);

    // And it moves again from there.
    scene.Drag(x + 20, y - 15, x + 10, y - 15);
    EXPECT_DOUBLE_EQ(StartX(*text), startX + 100);
}

TEST(TSimpleTextEditor, AnAuxiliaryTextStaysInItsOwnProjectsLevel)
{
    TextScene scene;
    auto* projects = kernel::NewElement<TOwnerEntity>();
    scene.model->AddElement(projects);
    auto* project = kernel::NewElement<TOwnerEntity>();
    projects->AddElement(project);
    TRectEntity* foreignLevel = TextScene::NewLevel(*project);
    TDunelTextElement* foreign = scene.AddText(300, 300, "FGHIJ", foreignLevel);
    scene.editor->SetAuxProjectsName(std::to_string(kernel::HandleOf(projects)));
    scene.editor->SetAuxLevelName("Input:FindElementByName(\"TEXTY\")");
    TScriptedTextDialog* dialog = scene.GiveDialog();
    // Result 5 asks for a copy. It is used up by the click below, since the drag opens no dialog.
    dialog->answers = {{5, "", 0}};
    scene.editor->Activate();
    const auto [x, y] = TextScene::MiddleOf(*foreign);
    scene.Drag(x, y, x - 5, y);
    EXPECT_EQ(foreignLevel->IndexOf(foreign), 0);
    // The editor's own level must stay empty: a foreign text that is dragged goes back to the
    // level it came from.
    EXPECT_EQ(scene.level->ElementsCount(), 0);
    // The text was dragged 5 pixels to the left, so the click has to follow it there.
    scene.Click(x - 5, y, 0, 1);
    EXPECT_EQ(foreignLevel->ElementsCount(), 2) << "the copy joins the level of its source";
    EXPECT_EQ(scene.level->ElementsCount(), 0);
}
