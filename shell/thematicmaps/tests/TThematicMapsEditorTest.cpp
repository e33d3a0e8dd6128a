/*
 * Tests the dialog that lists a map's layers as editable rows, using the real form widgets and a
 * small tree of maps built in memory. The fixture's constructor builds the tree and hands it to
 * the editor; a test that looks up the dialog's rows first calls FillMapList, while DoIt fills
 * them itself. From there a click goes through the row's handler to the layer, which the test
 * reads back. Colour dialogs take their answer from a value scripted before the click, and posted
 * scripts are read from the recording main tool.
 */
#include "shell/thematicmaps/TThematicMapsEditor.h"

#include "shell/thematicmaps/ThematicLayerRows.h"
#include "shell/thematicmaps/tests/ThematicMapsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>

#include <string>
#include <vector>

namespace thematic_tests {

/// A post tool (or its window) that keeps the codes it gets.
class TRedrawProbe : public TTechnology
{
public:
    QUORDA_ELEMENT_CLASS(TRedrawProbe)

    void HandleMessage(TMevraMessage*& msg, bool& handled) override
    {
        codes.push_back(msg->GetMessage());
        handled = true;
    }

    std::vector<int> codes;
};

QUORDA_DEFINE_ELEMENT_CLASS(TRedrawProbe, TTechnology);

namespace {

/**
 * The dialog on maps whose current map "Porosty" holds, in order: an area layer, a layer link of two layers, the
 * map sets' connection (type 0), a line layer, a text layer and a layer with a setup script; "Linie" holds one
 * line layer.
 */
class TThematicMapsEditor : public ThematicTest
{
protected:
    // The order of these calls fixes each child's position in "Porosty", 0 to 5, and the tests
    // look rows up by that position, such as "ThematicLayer_3" for the line layer. A child
    // inserted before the end would shift the names used below.
    TThematicMapsEditor()
    {
        porosty = AddMap(*maps, "Porosty");
        areas = AddLayer(*porosty, "ARE_Porosty", Data::Full, "ARE");
        link = AddConnection(*porosty, "LIN_Linie_CONNECT", 1);
        linked1 = AddLayer(*link, "LIN_Linie", Data::Full, "LIN");
        linked2 = AddLayer(*link, "LIN_Linie", Data::Empty, "LIN");
        // Takes position 2 without getting a row, so the row names go from ThematicLayer_1
        // straight to ThematicLayer_3.
        AddConnection(*porosty, "_CONNECT", 0);
        lines = AddLayer(*porosty, "LIN_Linie", Data::Full, "LIN");
        texts = AddLayer(*porosty, "TXT_Popisy", Data::Full, "PNT");
        texts->SetAsText(true);
        setup = AddLayer(*porosty, "RAS_Snimek", Data::Full, "RAS");
        setup->SetSetupScript("Ryx\\Setup.zarvo");
        TThematicMap* linie = AddMap(*maps, "Linie");
        AddLayer(*linie, "LIN_Hranice", Data::Full, "LIN");
        maps->SetMapName("POROSTY");
        editor->SetInput(maps.get());
        editor->SetAddCaption("(vrstvy)");
    }

    TThematicMapsEditor_Form* Form() { return editor->EditorForm(); }
    std::vector<TThematicLayerEditor_Frame*> Rows() { return Form()->Rows(); }
    // Finds a row by its object name and then casts it to the wanted row class. The result is null
    // both when no row has the name and when the row is of another class, so callers check it
    // before use.
    template <class Row> Row* RowNamed(const char* name)
    {
        return dynamic_cast<Row*>(Form()->GetLayerPanel()->findChild<TThematicLayerEditor_Frame*>(name));
    }

    // The leading :: is needed because the fixture has the same name as the class it tests. As a
    // member of the derived class, the editor is destroyed before the maps, dialogs and main tool
    // of the base fixture.
    kernel::ElementPtr<::TThematicMapsEditor> editor = kernel::MakeElement<::TThematicMapsEditor>();
    // These pointers are borrowed: the elements were added to the tree under maps, and no test
    // deletes them.
    TThematicMap* porosty = nullptr;
    TThematicLayer* areas = nullptr;
    TThematicConnection* link = nullptr;
    TThematicLayer* linked1 = nullptr;
    TThematicLayer* linked2 = nullptr;
    TThematicLayer* lines = nullptr;
    TThematicLayer* texts = nullptr;
    TThematicLayer* setup = nullptr;
};

} // namespace

TEST_F(TThematicMapsEditor, RowsFollowTheMapOrderAndSkipConnectionsOfTypeZero)
{
    editor->FillMapList();

    QListWidget* list = Form()->GetMapList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0) << "MapName is found without regard to case";
    EXPECT_EQ(editor->GetCaption(), "Porosty (vrstvy)");
    struct Expected
    {
        const char* name;
        const char* caption;
        bool connection;
        bool lines;
        bool text;
    };
    // The number in a row's name is the child's position in the map, which is why 2 is missing.
    // Layer captions show blanks for underscores, while the connection keeps its name unchanged.
    // The text row also passes the cast to the line row class, so both its flags are true.
    const Expected expected[] = {
        {"ThematicLayer_0", "ARE Porosty", false, false, false},
        {"ThematicLayer_1", "LIN_Linie_CONNECT", true, false, false},
        {"ThematicLayer_3", "LIN Linie", false, true, false},
        {"ThematicLayer_4", "TXT Popisy", false, true, true},
        {"ThematicLayer_5", "RAS Snimek", false, false, false},
    };
    const std::vector<TThematicLayerEditor_Frame*> rows = Rows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(rows[i]->objectName().toStdString(), expected[i].name);
        EXPECT_EQ(rows[i]->l_Name->text().toStdString(), expected[i].caption);
        EXPECT_EQ(rows[i]->IsConnectionMode(), expected[i].connection);
        EXPECT_EQ(dynamic_cast<TThematicLinesLayerEditor_Frame*>(rows[i]) != nullptr, expected[i].lines);
        EXPECT_EQ(dynamic_cast<TThematicLayerTextEditor_Frame*>(rows[i]) != nullptr, expected[i].text);
    }

    // Selecting a map in the list rebuilds the rows and the caption at once, without pumping
    // messages. The pointers in the vector above belong to the former map's rows and must not be
    // used from here on.
    list->setCurrentRow(1);
    ASSERT_EQ(Rows().size(), 1u) << "the rows of the former map are gone";
    EXPECT_EQ(editor->GetCaption(), "Linie (vrstvy)");

    // The caption is compared after another map is selected, since that selection composes it anew
    // from the map's name and the added text.
    editor->SetAddCaption("");
    list->setCurrentRow(0);
    EXPECT_EQ(editor->GetCaption(), "Porosty") << "no blank is left at the end when nothing is added";
}

// Values are given to the layers before the rows are filled. Each row must then show them, and the
// layers are read again because setting a check box or an edit field in code can fire the same
// handlers as a user's change.
TEST_F(TThematicMapsEditor, FillingARowShowsTheLayerAndChangesNothing)
{
    areas->SetSwitchedOff(true);
    areas->SetColor(0x0000FF);
    areas->SetUseColor(true);
    lines->SetLinePoints(true);
    lines->SetFillBackGround(true);
    // The blank after the second comma is deliberate: the list is split at commas and trimmed, so
    // the third item reads "ZAKM".
    texts->SetItemsString("CPOR,DRUH, ZAKM");
    texts->SetPropertyName("DRUH");
    texts->SetTextSize(2.5);
    editor->FillMapList();

    auto* areaRow = RowNamed<TThematicLayerEditor_Frame>("ThematicLayer_0");
    ASSERT_NE(areaRow, nullptr);
    EXPECT_FALSE(areaRow->cb_Active->isChecked());
    EXPECT_TRUE(areaRow->cb_UseColor->isChecked());
    EXPECT_EQ(areaRow->GetPanelColor(), 0x0000FF);
    // The window is never shown here, so isVisible would be false for every widget; isHidden tells
    // whether the row itself hid the button.
    EXPECT_TRUE(areaRow->b_Setup->isHidden());
    EXPECT_TRUE(areas->GetSwitchedOff()) << "the quiet handlers left the layer alone";

    auto* lineRow = RowNamed<TThematicLinesLayerEditor_Frame>("ThematicLayer_3");
    ASSERT_NE(lineRow, nullptr);
    EXPECT_TRUE(lineRow->cb_LinePoints->isChecked());
    EXPECT_FALSE(lineRow->cb_SimpleLines->isChecked());
    EXPECT_TRUE(lineRow->cb_FillBackGround->isChecked());
    EXPECT_TRUE(lines->GetLinePoints());
    EXPECT_TRUE(lines->GetFillBackGround());

    auto* textRow = RowNamed<TThematicLayerTextEditor_Frame>("ThematicLayer_4");
    ASSERT_NE(textRow, nullptr);
    EXPECT_TRUE(textRow->cb_UseColor->isHidden());
    ASSERT_EQ(textRow->c_Items->count(), 3);
    EXPECT_EQ(textRow->c_Items->itemText(2).toStdString(), "ZAKM");
    EXPECT_EQ(textRow->ed_PropertyName->text().toStdString(), "DRUH");
    // Compared with the layer's own property text, so the test does not depend on how 2.5 is
    // written.
    EXPECT_EQ(textRow->ed_TextSize->text().toStdString(), texts->GetPropertyStringByName("TextSize"));
    EXPECT_EQ(texts->GetPropertyName(), "DRUH");
    EXPECT_DOUBLE_EQ(texts->GetTextSize(), 2.5);

    auto* setupRow = RowNamed<TThematicLayerEditor_Frame>("ThematicLayer_5");
    ASSERT_NE(setupRow, nullptr);
    // A layer with a setup script trades its colour controls for the setup button, the reverse of
    // the area row above.
    EXPECT_TRUE(setupRow->COLOR->isHidden());
    EXPECT_TRUE(setupRow->cb_UseColor->isHidden());
    EXPECT_FALSE(setupRow->b_Setup->isHidden());
    EXPECT_EQ(setupRow->GetSetupScript(), "Ryx\\Setup.zarvo");
}

// The connection's row stands for two layers, one with data and one empty, and each control must
// reach both of them.
TEST_F(TThematicMapsEditor, ConnectionRowSwitchesAndColoursEveryLayerOfTheConnection)
{
    editor->FillMapList();
    auto* row = RowNamed<TThematicLayerEditor_Frame>("ThematicLayer_1");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->cb_Active->isChecked());

    row->cb_Active->click();
    EXPECT_TRUE(linked1->GetSwitchedOff());
    EXPECT_TRUE(linked2->GetSwitchedOff());
    EXPECT_FALSE(lines->GetSwitchedOff()) << "the own layer of the same name is another row's";

    // The answer has to be in place before the click, because the dialog opens and closes within
    // it.
    dialogs->ScriptColor(0x00FF00);
    row->COLOR->click();
    for (TThematicLayer* layer : {linked1, linked2})
    {
        EXPECT_EQ(layer->GetColor(), 0x00FF00);
        EXPECT_FALSE(layer->GetUseColor()) << "UseColor comes from the unchecked box";
    }
    row->cb_UseColor->click();
    EXPECT_TRUE(linked1->GetUseColor());
    EXPECT_TRUE(linked2->GetUseColor());
}

TEST_F(TThematicMapsEditor, ConnectionWithoutLayersShowsOnAndNoColour)
{
    // The row is made without a parent and outside the dialog, so the test has to delete it at the
    // end.
    auto* row = new TThematicLayerEditor_Frame();
    // Both boxes start opposite to the expected state, so the checks below pass only if
    // SetConnection really sets them.
    row->cb_UseColor->setChecked(true);
    row->cb_Active->setChecked(false);
    auto* empty = AddConnection(*porosty, "Prazdna", 1);
    row->SetConnection(empty);
    EXPECT_TRUE(row->cb_Active->isChecked());
    EXPECT_FALSE(row->cb_UseColor->isChecked());
    // There is no layer to receive these clicks; the handlers just have to get through an empty
    // connection.
    row->cb_Active->click();
    row->cb_UseColor->click();
    delete row;
}

TEST_F(TThematicMapsEditor, ColourPanelSetsColourAndUseColorOnlyWhenConfirmed)
{
    editor->FillMapList();
    auto* row = RowNamed<TThematicLayerEditor_Frame>("ThematicLayer_0");
    ASSERT_NE(row, nullptr);
    areas->SetColor(0x123456);

    // An empty answer stands for a cancelled dialog, after which the layer must keep 0x123456.
    dialogs->ScriptColor(std::nullopt);
    row->COLOR->click();
    EXPECT_EQ(areas->GetColor(), 0x123456) << "cancelled";

    // No click is needed: a change of the box made in code reaches the layer as well. The colour
    // picked next then takes UseColor from the checked box.
    row->cb_UseColor->setChecked(true);
    EXPECT_TRUE(areas->GetUseColor());
    dialogs->ScriptColor(0x0000FF);
    row->COLOR->click();
    EXPECT_EQ(areas->GetColor(), 0x0000FF);
    EXPECT_EQ(row->GetPanelColor(), 0x0000FF);
    EXPECT_TRUE(areas->GetUseColor());
    EXPECT_EQ(dialogs->UnscriptedDialogs(), 0);
}

TEST_F(TThematicMapsEditor, LineAndTextRowsPassTheirControlsToTheLayer)
{
    editor->FillMapList();
    auto* lineRow = RowNamed<TThematicLinesLayerEditor_Frame>("ThematicLayer_3");
    auto* textRow = RowNamed<TThematicLayerTextEditor_Frame>("ThematicLayer_4");
    ASSERT_NE(lineRow, nullptr);
    ASSERT_NE(textRow, nullptr);

    // The two boxes do not exclude each other: after both clicks the layer has both settings on.
    lineRow->cb_SimpleLines->click();
    lineRow->cb_LinePoints->click();
    EXPECT_TRUE(lines->GetSimpleLines());
    EXPECT_TRUE(lines->GetLinePoints());

    // Typing passes the text on at once, and a decimal comma is accepted, so "3,5" becomes 3.5.
    textRow->ed_TextSize->setText("3,5");
    EXPECT_DOUBLE_EQ(texts->GetTextSize(), 3.5) << "read as the property access reads it";
    textRow->ed_PropertyName->setText("CPOR");
    EXPECT_EQ(texts->GetPropertyName(), "CPOR");
    texts->SetItemsString("ZAKM,DRUH");
    // The item list changed after the row was filled, so the layer is set again to load the new
    // items into the combo box.
    textRow->SetLayer(texts);
    // Emitted by hand because Qt sends activated only for a user's choice, not for an index set in
    // code. Item 1 of "ZAKM,DRUH" is "DRUH", which must replace the "CPOR" typed above.
    emit textRow->c_Items->activated(1);
    EXPECT_EQ(textRow->ed_PropertyName->text().toStdString(), "DRUH");
    EXPECT_EQ(texts->GetPropertyName(), "DRUH");
}

TEST_F(TThematicMapsEditor, SetupPostsTheScriptFromTheLayerAndRunsIt)
{
    editor->FillMapList();
    auto* row = RowNamed<TThematicLayerEditor_Frame>("ThematicLayer_5");
    ASSERT_NE(row, nullptr);
    row->b_Setup->click();
    EXPECT_EQ(Scripts(), std::vector<std::string>{"Ryx\\Setup.zarvo"}) << "pumped before the click returns";
    // The sender is the layer, not the editor or the row, so the script can tell which layer it
    // was started for.
    EXPECT_EQ(ScriptSenders(), std::vector<const TElement*>{setup});
}

TEST_F(TThematicMapsEditor, ReViewAsksThePostToolsOwnersOrThePostToolItself)
{
    auto window = kernel::MakeElement<TRedrawProbe>();
    auto* postTool = kernel::NewElement<TRedrawProbe>();
    // The window becomes the post tool's owner, which makes it the receiver of the redraw request
    // while DirectPost is not set.
    window->AddElement(postTool);
    editor->SetPostTool(postTool);
    editor->FillMapList();

    Form()->GetReViewButton()->click();
    EXPECT_EQ(window->codes, std::vector<int>{34}) << "delivered before the click returns";
    EXPECT_TRUE(postTool->codes.empty());

    editor->SetPropertyStringByName("DirectPost", "True");
    // Setting the property sends the request just as the button does. With DirectPost on it goes
    // to the post tool, and the window's count stays at 1.
    editor->SetPropertyStringByName("ReView", "True");
    EXPECT_EQ(postTool->codes, std::vector<int>{34});
    EXPECT_EQ(window->codes.size(), 1u);

    // Also takes the probe away from the editor, which outlives this test's local window.
    editor->SetPostTool(nullptr);
    editor->SetReView(true);
    // Pumped so that a request posted by mistake would arrive before the count is read.
    mainTool.Pump();
    EXPECT_EQ(postTool->codes.size(), 1u) << "without a post tool nobody is asked";
}

TEST_F(TThematicMapsEditor, DoItShowsTheDialogOnlyForMaps)
{
    // A single map is not the set of maps the dialog works on, so DoIt returns without opening
    // anything and leaves the result 0.
    editor->SetInput(porosty);
    editor->DoIt();
    EXPECT_EQ(editor->GetResult(), 0) << "no maps, no dialog";

    editor->SetInput(maps.get());
    // Starts at a value no count can give, so a callback that never ran shows up as a failure.
    int rows = -1;
    // Must be registered before DoIt, which blocks while the dialog is open. The callback runs
    // inside that wait, and its click on the close button is what lets DoIt return.
    testsupport::WhenModalOpens([&](QWidget* modal) {
        rows = RowCount(modal);
        auto* reView = modal->findChild<QPushButton*>("b_ReView");
        ASSERT_NE(reView, nullptr);
        reView->click();
        EXPECT_TRUE(modal->isVisible()) << "\"Přezobrazit\" keeps the dialog open";
        modal->findChild<QPushButton*>("b_Close")->click();
    });
    editor->DoIt();
    // Six children of "Porosty" less the connection of type 0.
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(editor->GetResult(), 1);
}

} // namespace thematic_tests
