/*
 * Tests the window that shows a map's layers as a checkable list with an icon and a colour cell
 * per layer. The fixture builds two maps from the table of rows and leaves the input unset, so a
 * test can still change layers before SetInput fills the list. Check changes reach the layers once
 * the window has been made visible; each then switches the layer, changes its icon and runs the
 * review script, which the recording main tool keeps. Painting and icons are checked on pixels.
 */
#include "shell/thematicmaps/TThematicMaps_Editor.h"

#include "shell/thematicmaps/ThematicIcons.h"
#include "shell/thematicmaps/tests/ThematicMapsFixture.h"

#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace thematic_tests {

namespace {

using thematicmaps::kImageRole;

/// A row of the layer list: the child's name, what it holds, whether it is off, and the image it should show.
struct LayerRow
{
    const char* name;
    // Affects the image and the colour of the name, but not the check mark.
    Data data;
    bool switchedOff;
    bool asText;
    // Images 0 to 6 are the normal ones and 7 to 13 their dimmed forms, so dimmed is normal + 7.
    int image;
};

// Each row covers one rule for the image. An empty point layer gives 3 + 7 = 10, a switched-off
// raster layer 6 + 7 = 13, an unknown prefix without data 0 + 7 = 7. The lower-case "lin_" must
// count as "LIN_", and an area layer set as text gets 5 instead of 2. Tests address layers by
// their position here, so new rows belong at the end.
const LayerRow kLayerRows[] = {
    {"ARE_Porosty", Data::Full, false, false, 2}, {"lin_Linie", Data::Full, false, false, 1},
    {"SEL_Vyber", Data::Full, false, false, 1},   {"FOU_Foto", Data::Full, false, false, 1},
    {"PNT_Body", Data::Empty, false, false, 10},  {"TXT_Cisla", Data::Full, false, false, 4},
    {"ARE_Popisy", Data::Full, false, true, 5},   {"RAS_Snimek", Data::Full, true, false, 13},
    {"XYZ_Jine", Data::None, false, false, 7},    {"LIN_Hranice", Data::None, false, false, 8},
};

/// The window on maps whose current map "Porosty" holds the layers of kLayerRows; "Linie" holds one layer.
class TThematicMaps_Editor : public ThematicTest
{
protected:
    TThematicMaps_Editor()
    {
        AddMap(*maps, "Linie");
        AddLayer(*maps->GetLastMap(), "LIN_Hranice", Data::Full, "LIN");
        porosty = AddMap(*maps, "Porosty");
        for (const LayerRow& row : kLayerRows)
        {
            // The layer type is left empty, so the kind of layer can only be told from the prefix
            // of its name.
            TThematicLayer* layer = AddLayer(*porosty, row.name, row.data);
            layer->SetSwitchedOff(row.switchedOff);
            if (row.asText)
                layer->SetAsText(true);
        }
        maps->SetMapName("porosty");
        editor->SetPropertyStringByName("OnReviewScript", "Ryx\\Review.zarvo");
    }

    TTematicMap_Editor_Form* Form() { return editor->EditorForm(); }
    QTreeWidget* Layers() { return Form()->GetLayerList(); }
    QTreeWidgetItem* Item(int row) { return Layers()->topLevelItem(row); }
    // List rows and children of the map share their numbering, because each child here is a layer
    // and each has a row.
    TThematicLayer* Layer(int row) { return dynamic_cast<TThematicLayer*>(porosty->Get(row)); }
    int Image(int row) { return Item(row)->data(0, kImageRole).toInt(); }
    /// A mouse release of `button` over the "B" cell of the row.
    void ReleaseOnColour(int row, Qt::MouseButton button)
    {
        const QRect rect = Layers()->visualItemRect(Item(row));
        // Five pixels into the second column: with a first column of 125 and no scrolling, x is
        // 130, inside the 25 pixels of the "B" cell.
        const int x = Layers()->header()->sectionViewportPosition(1) + 5;
        // The form's handler is called directly, so no real mouse event or shown window is needed.
        Form()->LayerMouseRelease(QPoint(x, rect.center().y()), button);
    }

    // The leading :: picks the editor class rather than the fixture of the same name.
    kernel::ElementPtr<::TThematicMaps_Editor> editor = kernel::MakeElement<::TThematicMaps_Editor>();
    TThematicMap* porosty = nullptr;
};

} // namespace

TEST_F(TThematicMaps_Editor, LayerListShowsEachChildWithItsImageAndCheck)
{
    // A layer with a name in words is listed by it; the others by their names with blanks for underscores.
    Layer(1)->SetComment("Porostní linie");
    editor->SetInput(maps.get());

    QListWidget* mapList = Form()->GetMapList();
    ASSERT_EQ(mapList->count(), 2);
    // "Porosty" was added second and is named in lower case as the current map, so row 1 must be
    // selected.
    EXPECT_EQ(mapList->currentRow(), 1);
    EXPECT_EQ(editor->GetCaption(), "Porosty");
    EXPECT_EQ(Layers()->headerItem()->text(0).toStdString(), "Vrstva");
    EXPECT_EQ(Layers()->headerItem()->text(1).toStdString(), "B");
    EXPECT_EQ(Layers()->columnWidth(0), 125);
    EXPECT_EQ(Layers()->columnWidth(1), 25);
    ASSERT_EQ(Layers()->topLevelItemCount(), static_cast<int>(std::size(kLayerRows)));
    for (int i = 0; i < Layers()->topLevelItemCount(); ++i)
    {
        const LayerRow& row = kLayerRows[i];
        SCOPED_TRACE(row.name);
        std::string caption = i == 1 ? "Porostní linie" : row.name;
        std::replace(caption.begin(), caption.end(), '_', ' ');
        EXPECT_EQ(Item(i)->text(0).toStdString(), caption);
        EXPECT_EQ(Image(i), row.image);
        // The check follows the switch alone: a layer without data has a dimmed icon but is still
        // checked.
        EXPECT_EQ(Item(i)->checkState(0), row.switchedOff ? Qt::Unchecked : Qt::Checked);
    }
}

TEST_F(TThematicMaps_Editor, UncheckingDimsTheIconSwitchesTheLayerOffAndRunsTheReviewScript)
{
    editor->SetInput(maps.get());
    // Needed before any check change, since the window ignores changes made until it is visible.
    editor->SetVisible(true);

    Item(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(Layer(0)->GetSwitchedOff());
    EXPECT_EQ(Image(0), 2 + 7);
    EXPECT_EQ(Scripts(), std::vector<std::string>{"Ryx\\Review.zarvo"}) << "run before the change returns";
    // Here the editor itself is the sender, not the layer whose check changed.
    EXPECT_EQ(ScriptSenders(), std::vector<const TElement*>{editor.get()});

    // Checking restores the normal image whatever the data: the empty layer gets its bright icon.
    Item(4)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(Image(4), 10) << "already dimmed";
    Item(4)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Image(4), 3);
    EXPECT_FALSE(Layer(4)->GetSwitchedOff());
    // One run for each change: row 0 off, row 4 off and row 4 on again.
    EXPECT_EQ(Scripts().size(), 3u);
}

// Checks also change while the list is being filled, so a change before the window is visible must
// not switch a layer or start a script.
TEST_F(TThematicMaps_Editor, CheckChangesBeforeTheWindowShowsChangeNothing)
{
    editor->SetInput(maps.get());
    Item(0)->setCheckState(0, Qt::Unchecked);
    // Gives a script posted by mistake the chance to be recorded before the list is read.
    mainTool.Pump();
    EXPECT_FALSE(Layer(0)->GetSwitchedOff());
    EXPECT_EQ(Image(0), 2);
    EXPECT_TRUE(Scripts().empty());
}

TEST_F(TThematicMaps_Editor, ColourCellTogglesUseColorOrPicksAColour)
{
    editor->SetInput(maps.get());
    editor->SetVisible(true);
    Layer(0)->SetColor(0x112233);

    // The left button flips UseColor without a dialog; the right button asks for a colour.
    ReleaseOnColour(0, Qt::LeftButton);
    EXPECT_TRUE(Layer(0)->GetUseColor());
    EXPECT_EQ(Scripts().size(), 1u) << "a checked layer is redrawn";

    dialogs->ScriptColor(0x0000FF);
    ReleaseOnColour(0, Qt::RightButton);
    EXPECT_EQ(Layer(0)->GetColor(), 0x0000FF);
    EXPECT_TRUE(Layer(0)->GetUseColor()) << "the right button leaves UseColor alone";

    dialogs->ScriptColor(std::nullopt);
    ReleaseOnColour(0, Qt::RightButton);
    EXPECT_EQ(Layer(0)->GetColor(), 0x0000FF) << "cancelled";

    // The switched-off raster layer changes but asks for no redraw.
    const std::size_t before = Scripts().size();
    ReleaseOnColour(7, Qt::LeftButton);
    EXPECT_TRUE(Layer(7)->GetUseColor());
    EXPECT_EQ(Scripts().size(), before);

    // A release over the name column changes nothing.
    const QRect rect = Layers()->visualItemRect(Item(1));
    // x = 5 lies in the name column, and the left button is used because over the "B" cell it
    // would have flipped UseColor.
    Form()->LayerMouseRelease(QPoint(5, rect.center().y()), Qt::LeftButton);
    EXPECT_FALSE(Layer(1)->GetUseColor());
}

TEST_F(TThematicMaps_Editor, DelegateColoursTheNamesAndInsetsTheColour)
{
    editor->SetInput(maps.get());
    // The three layers differ in their data: with elements the name is black, with an empty data
    // element grey, and with no data at all red.
    EXPECT_EQ(thematicmaps::LayerTextColor(Layer(0)), QColor(0, 0, 0));
    EXPECT_EQ(thematicmaps::LayerTextColor(Layer(4)), QColor(170, 170, 170));
    EXPECT_EQ(thematicmaps::LayerTextColor(Layer(8)), QColor(255, 0, 0));

    // The "B" cell of a 25 × 25 picture: the colour reaches 2 pixels from the edge when used, 7 when not.
    Layer(0)->SetColor(0x0000FF); // red as 0x00BBGGRR
    auto paintCell = [&](bool useColor) {
        Layer(0)->SetUseColor(useColor);
        QImage image(25, 25, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 25, 25);
        // Column 1 of row 0 is the colour cell of Layer(0), the layer whose UseColor was just set.
        const QModelIndex index = Layers()->model()->index(0, 1);
        Layers()->itemDelegate()->paint(&painter, option, index);
        // The painter has to let go of the image before it is returned.
        painter.end();
        return image;
    };
    const QImage used = paintCell(true);
    // Pixel (3, 3) lies inside an inset of 2 but outside one of 7, so it tells the two sizes
    // apart; (12, 12) is the centre and is coloured in both.
    EXPECT_EQ(used.pixelColor(3, 3), QColor(255, 0, 0));
    EXPECT_EQ(used.pixelColor(12, 12), QColor(255, 0, 0));
    const QImage unused = paintCell(false);
    EXPECT_NE(unused.pixelColor(3, 3), QColor(255, 0, 0));
    // The first pixel inside the inset of 7, so a larger inset would fail here.
    EXPECT_EQ(unused.pixelColor(7, 7), QColor(255, 0, 0));
    EXPECT_EQ(unused.pixelColor(12, 12), QColor(255, 0, 0));
}

TEST_F(TThematicMaps_Editor, PanelsShowAndHideByTheirProperties)
{
    // No input is set: the panels follow their properties even without maps. The window is not
    // shown either, hence isHidden instead of isVisible.
    editor->SetPropertyStringByName("MapListVisible", "False");
    editor->SetPropertyStringByName("PropertyListVisible", "False");
    EXPECT_TRUE(Form()->GetMapPanel()->isHidden());
    EXPECT_TRUE(Form()->GetPropsPanel()->isHidden());
    editor->SetPropertyStringByName("MapListVisible", "True");
    EXPECT_FALSE(Form()->GetMapPanel()->isHidden());
}

TEST(ThematicIcons, FourteenImagesAndTheDimmedOnesDiffer)
{
    // This test has no fixture, and Qt needs an application object before pixmaps can be made.
    testsupport::ScopedQtApplication application;
    for (int i = 0; i < thematicmaps::kLayerImageCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(thematicmaps::LayerIcon(i).isNull());
    }
    // Valid indexes end at 13; the first one past them gives a null icon.
    EXPECT_TRUE(thematicmaps::LayerIcon(14).isNull());
    // Images 1 and 8 are the normal and dimmed form of the same icon. They are compared as images
    // because icons cannot be compared by content.
    const QImage normal = thematicmaps::LayerIcon(1).pixmap(16, 16).toImage();
    const QImage dimmed = thematicmaps::LayerIcon(8).pixmap(16, 16).toImage();
    EXPECT_NE(normal, dimmed);
    EXPECT_FALSE(thematicmaps::MapIcon().isNull());
}

} // namespace thematic_tests
