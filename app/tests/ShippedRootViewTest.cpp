// The shipped root, the view tasks' tools: the coordinates, the properties, the measuring, the zoom and the pan, the
// rasters under the map.
#include "ShippedRoot.h"

#include "dunel/TDunelElement.h"
#include "editing/TRasterManipulator.h"
#include "editing/TMeasureMonitorFrame.h"
#include "editing/TMeasureTool.h"
#include "editing/TSimpleGraphicEditor.h"
#include "editing/TSluckovani.h"
#include "editing/ViewMonitors.h"
#include "editing/ViewTools.h"
#include "forest/model/TLesniCelek.h"
#include "graphics/TRectEntity.h"
#include "kernel/PictureFormat.h"
#include "kernel/TTechnology.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "outside/raster/CitCodec.h"
#include "outside/raster/TRaster.h"
#include "shell/propeditor/TObjectPropertyEditor.h"
#include "space/TGeometry.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/qt/GraphicWindowProbes.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace app_tests;

namespace fs = std::filesystem;

TEST_F(ShippedRoot, TheCoordinateToolShowsTheClickedPointInTheStatusLine)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* coordinates = TriggerAction("Editace", "Souřadnice bodu");
    ASSERT_NE(coordinates, nullptr);
    auto* tool = dynamic_cast<TSimpleGraphicEditor*>(window->GetActiveTool());
    ASSERT_NE(tool, nullptr) << "the tool stays chosen in the map window";
    EXPECT_TRUE(coordinates->isChecked());
    EXPECT_NE(tool->GetCursor(), 0) << "the cross cursor of the root's register";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const QPoint pixel(form->GetImageWidth() / 3, form->GetImageHeight() / 4);
    // The point is read off the projection the click meets: a layout still settling on a busy machine may fit the
    // view again afterwards.
    const TDoubleCoord point = window->GetProjection()->GetModelPoint(pixel.x(), pixel.y());
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    // The map holds S-JTSK negated: the line shows the point's Y and X in positive metres.
    EXPECT_EQ(window->GetText(),
              "Y = " + kernel::FormatFloat("0.00", -point.X) + " m, X = " + kernel::FormatFloat("0.00", -point.Y) + " m");
    EXPECT_GT(-point.X, 0);
    EXPECT_GT(-point.Y, 0);
    EXPECT_EQ(tool->GetMB(), 0);
}

/// The property editors the main tool runs, newest last.
std::vector<TObjectPropertyEditor*> PropertyEditors(TMainTool& tool)
{
    std::vector<TObjectPropertyEditor*> editors;
    TTools* tools = tool.GetTools();
    for (int i = 0; tools && i < tools->ElementsCount(); ++i)
        if (auto* editor = dynamic_cast<TObjectPropertyEditor*>(tools->Get(i)))
            editors.push_back(editor);
    return editors;
}

/// The first map object with an area found in the entity tree, depth first; null without one.
TGeometryElement* FirstAreaObject(TElement* element)
{
    if (auto* object = dynamic_cast<TGeometryElement*>(element))
        if (dynamic_cast<TAreaElement*>(object->GetGeometry()))
            return object;
    auto* entity = dynamic_cast<TEntity*>(element);
    for (int i = 0; entity && !dynamic_cast<TGeometry*>(entity) && i < entity->ElementsCount(); ++i)
        if (TGeometryElement* found = FirstAreaObject(entity->Get(i)))
            return found;
    return nullptr;
}

TEST_F(ShippedRoot, ThePropertiesToolOpensAStandGroupsDialogAndThePropertyEditorElsewhere)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* properties = TriggerAction("Prohlížení", "Vlastnosti");
    ASSERT_NE(properties, nullptr);
    ASSERT_NE(dynamic_cast<TSimpleGraphicEditor*>(window->GetActiveTool()), nullptr)
        << "the tool stays chosen in the map window";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // A stand group of the demo map, clicked in the middle: its own dialog, not the property editor.
    TGeometryElement* stand = FirstAreaObject(window->GetInput());
    ASSERT_NE(dynamic_cast<Tgis_PorostniSkupina*>(stand), nullptr) << "the demo map's areas are stand groups";
    TGeometry* area = stand->GetGeometry();
    const double x = (area->GetMinX() + area->GetMaxX()) / 2;
    const double y = (area->GetMinY() + area->GetMaxY()) / 2;
    ASSERT_TRUE(area->IsHitByXY(x, y, 0)) << "the demo's stands are convex";
    const TPoint pixel = window->GetProjection()->GetPagePoint(x, y);
    const std::size_t before = PropertyEditors(*tool).size();
    canceller.titles.clear();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, QPoint(pixel.X, pixel.Y));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(canceller.titles, std::vector<std::string>{"Porostní skupina"}) << "the stand attribute dialog";
    EXPECT_EQ(PropertyEditors(*tool).size(), before);

    // A click where the map holds nothing: the property editor on the data the window shows.
    auto away = kernel::MakeElement<TRectEntity>();
    away->SetByDoubleRect({x + 100000, y + 100000, x + 100100, y + 100100});
    window->SetElementForProjection(away.get());
    Pump();
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(form->GetImageWidth() / 2, form->GetImageHeight() / 2));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    const std::vector<TObjectPropertyEditor*> editors = PropertyEditors(*tool);
    ASSERT_EQ(editors.size(), before + 1) << "the click opens the property editor";
    EXPECT_EQ(editors.back()->GetInput(), window->GetInput());
}

TEST_F(ShippedRoot, TheMeasuringToolsAndTheMonitorsFollowTheMouseInTheMapWindow)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* monitors = dynamic_cast<TTechnology*>(window->GetToolByName("MONITORS"));
    ASSERT_NE(monitors, nullptr);
    auto* coordinates = dynamic_cast<TCoordMonitorFrame*>(monitors->GetToolByName("SOURADNICE"));
    auto* scale = dynamic_cast<TScaleMonitorFrame*>(monitors->GetToolByName("MERITKO"));
    auto* measure = dynamic_cast<TMeasureMonitorFrame*>(monitors->GetToolByName("MERENI"));
    ASSERT_TRUE(coordinates && scale && measure);

    TMevraAction* length = TriggerAction("Prohlížení", "Měření délky");
    ASSERT_NE(length, nullptr);
    auto* tool = dynamic_cast<TMeasureLengthTool*>(window->GetActiveTool());
    ASSERT_NE(tool, nullptr) << "the measuring tool stays chosen in the map window";

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    // The monitors sit in the window's status bar and follow the mouse.
    const QPoint first(w / 4, h / 4);
    QTest::mouseMove(form->GetImage(), first);
    Pump();
    ASSERT_NE(coordinates->GetMonitorFrame(), nullptr);
    EXPECT_NE(coordinates->GetMonitorFrame()->parentWidget(), nullptr);
    const TDoubleCoord at = window->GetProjection()->GetModelPoint(first.x(), first.y());
    EXPECT_EQ(coordinates->GetMonitorFrame()->l_X->text().toStdString(), kernel::FormatFloat("0.##", at.X));
    EXPECT_EQ(coordinates->GetMonitorFrame()->l_Y->text().toStdString(), kernel::FormatFloat("0.##", at.Y));
    const double denominator = window->GetProjection()->GetScale();
    EXPECT_EQ(scale->GetMonitorFrame()->ed_Scale->currentText().toStdString(),
              kernel::FormatFloat(denominator >= 100 ? "0" : "0.##", denominator));

    // Two clicks measure their distance; the monitor shows it, a right click writes it to the status line.
    const QPoint second(w / 2, h / 2);
    std::vector<TDoubleCoord> clicked;
    for (const QPoint& pixel : {first, second})
    {
        clicked.push_back(window->GetProjection()->GetModelPoint(pixel.x(), pixel.y()));
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    const double distance = std::hypot(clicked[1].X - clicked[0].X, clicked[1].Y - clicked[0].Y);
    EXPECT_NEAR(tool->GetLength(), distance, 1e-6);
    EXPECT_EQ(measure->GetShownText(), "Délka: " + kernel::FormatFloat("0.00", distance) + " m");
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier, second);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(window->GetText(), "Délka " + kernel::FormatFloat("0.00", distance) + " m, poslední úsek " +
                                     kernel::FormatFloat("0.00", distance) + " m")
        << "the status line writes numbers as the monitor does";
    ASSERT_NE(tool->GetPointList(), nullptr);
    EXPECT_EQ(tool->GetPointList()->GetCoordsCount(), 0) << "a new measurement starts";

    // The zoom window centres the map on a click.
    TMevraAction* zoom = ActionCaptioned(window->GetTaskTools()->Actions(), "Výřez");
    ASSERT_NE(zoom, nullptr);
    Trigger(zoom);
    ASSERT_NE(dynamic_cast<TStandardViewer*>(window->GetActiveTool()), nullptr);
    const TDoubleCoord centre = window->GetProjection()->GetModelPoint(w / 3, h / 3);
    QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, QPoint(w / 3, h / 3));
    Pump();
    EXPECT_NEAR(window->GetProjection()->GetCenter_X(), centre.X, 1e-6);
    EXPECT_NEAR(window->GetProjection()->GetCenter_Y(), centre.Y, 1e-6);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheViewToolsZoomToADraggedRectangleAndPanTheMap)
{
    using graphic_window_probes::SendMouse;
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Prohlížení"));
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    TMevraImage* image = form->GetImage();
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    const auto drag = [&](QPoint from, QPoint to) {
        SendMouse(image, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, from + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        SendMouse(image, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        Pump();
    };

    // A rectangle dragged from the lower right to the upper left becomes the view.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Výřez"));
    ASSERT_NE(dynamic_cast<TStandardViewer*>(window->GetActiveTool()), nullptr);
    const TDoubleRect before = window->GetProjection()->GetModelView();
    const QPoint corner1(w / 2, h / 2);
    const QPoint corner2(w / 4, h / 4);
    const TDoubleRect wanted =
        window->GetProjection()->GetModelRect(corner2.x(), corner2.y(), corner1.x(), corner1.y());
    drag(corner1, corner2);
    const TDoubleRect zoomed = window->GetProjection()->GetModelView();
    // Within a pixel of the new view: the fit rounds the page to whole pixels.
    const double pixel = (zoomed.MaxX - zoomed.MinX) / w;
    EXPECT_LE(zoomed.MinX, wanted.MinX + pixel);
    EXPECT_GE(zoomed.MaxX, wanted.MaxX - pixel);
    EXPECT_LE(zoomed.MinY, wanted.MinY + pixel);
    EXPECT_GE(zoomed.MaxY, wanted.MaxY - pixel);
    EXPECT_LT(zoomed.MaxX - zoomed.MinX, (before.MaxX - before.MinX) / 2);

    // The pan moves the view's centre against the drag: 40 pixels to the right is 40 pixels of map to the west.
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Posun"));
    ASSERT_NE(dynamic_cast<TShiftImage*>(window->GetActiveTool()), nullptr);
    const double centreX = window->GetProjection()->GetCenter_X();
    const double centreY = window->GetProjection()->GetCenter_Y();
    const double forty = window->GetProjection()->GetModelLength(40);
    // The first drag-over anchors the picture: the drag runs from (w / 2, h / 2) to (w / 2 + 40, h / 2).
    SendMouse(image, QEvent::MouseButtonPress, {w / 2 - 2, h / 2}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2 - 1, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2 + 20, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseMove, {w / 2 + 40, h / 2}, Qt::NoButton, Qt::LeftButton);
    SendMouse(image, QEvent::MouseButtonRelease, {w / 2 + 40, h / 2}, Qt::LeftButton, Qt::NoButton);
    Pump();
    EXPECT_NEAR(window->GetProjection()->GetCenter_X(), centreX - forty, 1e-6);
    EXPECT_NEAR(window->GetProjection()->GetCenter_Y(), centreY, 1e-6);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}

TEST_F(ShippedRoot, TheRasterToolLoadsTheDemosBackgroundFromItsFolderUnderTheMap)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    TMevraAction* rasters = TriggerActionWithIcon("Prohlížení", "Rastrový podklad");
    ASSERT_NE(rasters, nullptr);
    ASSERT_NE(dynamic_cast<TRasterManipulator*>(window->GetActiveTool()), nullptr);

    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // The map's legend strip closed: the line lies at the view's edge, which the strip's width pushes out of the
    // small window of the test.
    if (auto* legend = form->findChild<QDockWidget*>(TGraphic_Form::kLegendPanelName))
        legend->close();
    // The raster's grid line 100 m west of the forest, beside the map's filled stands, as a column of the window;
    // the demo draws black and white rasters in yellow.
    // The window may still settle to its size, which moves the map: the line is found anew at every look.
    auto yellowOnTheLine = [&] {
        const TPoint top = window->GetProjection()->GetPagePoint(-700550, -1099750);
        const TPoint bottom = window->GetProjection()->GetPagePoint(-700550, -1100250);
        const QImage& image = form->GetImage()->GetBitmap().GetImage();
        int yellow = 0;
        for (int y = std::max(0, top.Y); y < std::min(image.height(), bottom.Y); ++y)
        {
            const QRgb pixel = top.X >= 0 && top.X < image.width() ? image.pixel(top.X, y) : 0;
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80)
                ++yellow;
        }
        // A share of the line's rows: at least half of them must show the grid.
        return bottom.Y > top.Y ? 2.0 * yellow / (bottom.Y - top.Y) : 0.0;
    };
    EXPECT_EQ(yellowOnTheLine(), 0.0);

    // A right click opens the dialog of all rasters with the demo's folder; its button loads the rasters.
    canceller.Stop();
    std::string folder;
    testsupport::WhenModalOpens([&folder](QWidget* modal) {
        auto* field = modal->findChild<QLineEdit*>("ed_Directory");
        auto* load = modal->findChild<QPushButton*>("b_Load");
        ASSERT_TRUE(field && load) << "the raster dialog is the modal window";
        folder = field->text().toStdString();
        QTest::mouseClick(load, Qt::LeftButton);
    });
    auto* manipulator = dynamic_cast<TRasterManipulator*>(window->GetActiveTool());
    ASSERT_NE(manipulator, nullptr);
    ASSERT_NE(manipulator->GetDialog(), nullptr);
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier,
                      QPoint(form->GetImageWidth() / 2, form->GetImageHeight() / 2));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_EQ(folder, "Data\\Rastry") << "the root's folder of rasters";

    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Rastry"));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->ElementsCount(), 1);
    auto* raster = dynamic_cast<TRaster*>(layer->Get(0));
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(fs::path(raster->GetFileName()).filename(), "Podklad.tif");
    EXPECT_TRUE(raster->IsDrawable()) << raster->GetErrorText();
    EXPECT_EQ(raster->GetColor(), 65535);
    // The window redraws on a request it takes when its queue runs: the picture is looked at once it has come.
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowOnTheLine() > 1.0;
    });
    EXPECT_GT(yellowOnTheLine(), 1.0) << "the raster's grid is drawn over more than half of the line";
}

TEST_F(ShippedRoot, ACitLoadedWithTheFoldersRastersIsPickedAndShiftedByTwoClicksToItsNewPlace)
{
    // Beside the demo's GeoTIFF: a colour JPEG with its world file east of the forest, and a bilevel CIT, 2 m a
    // pixel, whose ink is a 20 m square inside the grid cell west of the forest.
    const std::string rasters = scene.root + "Data/Rastry/";
    QImage photo(30, 20, QImage::Format_RGB32);
    photo.fill(qRgb(0, 128, 0));
    ASSERT_TRUE(photo.save(QString::fromStdString(rasters + "Barevny.jpg"), "JPG"));
    std::ofstream(rasters + "Barevny.jgw") << raster::WorldFileText({5, 5, -698997.5, -1099502.5});
    std::vector<std::uint8_t> rows(2 * 10, 0xFF);
    for (std::size_t y = 0; y < 10; ++y)
        rows[2 * y + 1] = 0xC0;
    std::string bytes, error;
    ASSERT_TRUE(raster::EncodeCit(10, 10, rows, raster::PixelPlacement{2, 2, -700529, -1099721}, bytes, error));
    std::ofstream(rasters + "Znacka.cit", std::ios::binary) << bytes;

    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    Trigger(ActionCaptioned(window->GetTasks()->Actions(), "Prohlížení"));
    Trigger(ActionCaptioned(window->GetTaskTools()->Actions(), "Rastrový podklad"));
    auto* manipulator = dynamic_cast<TRasterManipulator*>(window->GetActiveTool());
    ASSERT_NE(manipulator, nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    // The folder's rasters that lie outside the shown region when they are loaded stay inactive, undrawn; the view a
    // start gives depends on the window's shape (on a window taller than wide the forest fills its width and the
    // square west of it lies outside). The window shows the square's surroundings, its old and its new place, before
    // the load, as a forester zooms to where he works first.
    auto showTheSquaresSurroundings = [&] {
        auto around = kernel::MakeElement<TRectEntity>();
        around->SetByDoubleRect({-700700, -1099850, -700300, -1099600});
        window->SetElementForProjection(around.get());
        Pump();
    };
    showTheSquaresSurroundings();
    canceller.Stop();
    testsupport::WhenModalOpens(
        [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Load"), Qt::LeftButton); });
    QTest::mouseClick(form->GetImage(), Qt::RightButton, Qt::NoModifier,
                      QPoint(form->GetImageWidth() / 2, form->GetImageHeight() / 2));
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    auto* layer = dynamic_cast<TEntity*>(data->FindElementName("Rastry"));
    ASSERT_NE(layer, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < layer->ElementsCount(); ++i)
        if (auto* raster = dynamic_cast<TRaster*>(layer->Get(i)); raster && raster->GetStatus() == 0)
            names.push_back(fs::path(raster->GetFileName()).filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"Barevny.jpg", "Podklad.tif", "Znacka.cit"}));

    // Whether the window shows yellow (the demo's ink for black and white rasters) over most of the 7 × 7 pixels
    // around a map point; the picked raster's hatched frame crosses some of them.
    auto yellowAt = [&](double x, double y) {
        const TPoint at = window->GetProjection()->GetPagePoint(x, y);
        const QImage& image = form->GetImage()->GetBitmap().GetImage();
        int yellow = 0;
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (image.rect().contains(at.X + dx, at.Y + dy))
                {
                    const QRgb pixel = image.pixel(at.X + dx, at.Y + dy);
                    yellow += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80;
                }
        return yellow > 49 / 2;
    };
    auto click = [&](double x, double y) {
        const TPoint at = window->GetProjection()->GetPagePoint(x, y);
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, QPoint(at.X, at.Y));
        Pump();
    };
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowAt(-700520, -1099730);
    });
    EXPECT_TRUE(yellowAt(-700520, -1099730)) << "the CIT's square";
    EXPECT_FALSE(yellowAt(-700480, -1099730));
    auto yellowInTheWindow = [&] {
        const QImage& image = form->GetImage()->GetBitmap().GetImage();
        int yellow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
            {
                const QRgb pixel = image.pixel(x, y);
                yellow += qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) < 80;
            }
        return yellow;
    };
    const int before = yellowInTheWindow();

    // A click on the square picks the CIT, the upper raster there; its dialog starts the shift, two points give
    // it 40 m east, a third click confirms.
    testsupport::WhenModalOpens(
        [](QWidget* modal) { QTest::mouseClick(modal->findChild<QPushButton*>("b_Shift"), Qt::LeftButton); });
    click(-700520, -1099730);
    ASSERT_EQ(manipulator->GetShiftStep(), 1);
    click(-700520, -1099730);
    click(-700480, -1099730);
    click(-700480, -1099730);
    EXPECT_EQ(manipulator->GetShiftStep(), 0);
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(rasters + "shcit_Znacka.cit"));
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowAt(-700480, -1099730) && !yellowAt(-700520, -1099730);
    });
    EXPECT_TRUE(yellowAt(-700480, -1099730)) << "the square at its new place";
    EXPECT_FALSE(yellowAt(-700520, -1099730)) << "and no longer at the old one";
    // The rest of the picture stays: the background's grid is drawn again with the moved square.
    EXPECT_GT(yellowInTheWindow(), before * 9 / 10);

    // Saved and loaded again, the project shows the shifted copy where it was put.
    tool->SaveProjectData();
    tool->SetReloadProjectDATA(true);
    Pump();
    EXPECT_EQ(Failures(), std::vector<std::string>{});
    data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
    ASSERT_NE(data, nullptr);
    layer = dynamic_cast<TEntity*>(data->FindElementName("Rastry"));
    ASSERT_NE(layer, nullptr);
    TRaster* reloaded = nullptr;
    for (int i = 0; i < layer->ElementsCount(); ++i)
        if (auto* raster = dynamic_cast<TRaster*>(layer->Get(i));
            raster && fs::path(raster->GetFileName()).filename() == "shcit_Znacka.cit")
            reloaded = raster;
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(reloaded->IsDrawable()) << reloaded->GetErrorText();
    EXPECT_NEAR(reloaded->GetMinX(), -700490, 1.0);
    showTheSquaresSurroundings();
    testsupport::ProcessEventsUntil([&] {
        kernel::PumpMessages();
        return yellowAt(-700480, -1099730) && !yellowAt(-700520, -1099730);
    });
    EXPECT_TRUE(yellowAt(-700480, -1099730)) << "after the reload";
    EXPECT_FALSE(yellowAt(-700520, -1099730)) << "after the reload";
}

TEST_F(ShippedRoot, TheMeasureMonitorEmptiesWhenTheMeasuringToolIsLeft)
{
    TGraphicForm* window = Window();
    ASSERT_NE(window, nullptr);
    auto* monitors = dynamic_cast<TTechnology*>(window->GetToolByName("MONITORS"));
    ASSERT_NE(monitors, nullptr);
    auto* measure = dynamic_cast<TMeasureMonitorFrame*>(monitors->GetToolByName("MERENI"));
    ASSERT_NE(measure, nullptr);
    TriggerAction("Prohlížení", "Měření délky");
    ASSERT_NE(dynamic_cast<TMeasureLengthTool*>(window->GetActiveTool()), nullptr);
    TGraphic_Form* form = window->GetGraphicForm();
    ASSERT_NE(form, nullptr);
    const int w = form->GetImageWidth();
    const int h = form->GetImageHeight();
    for (const QPoint& pixel : {QPoint(w / 4, h / 4), QPoint(w / 2, h / 2)})
    {
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, Qt::NoModifier, pixel);
        Pump();
    }
    const std::string measured = measure->GetShownText();
    EXPECT_EQ(measured.rfind("Délka: ", 0), 0u) << measured;

    TriggerAction("Editace", "Souřadnice bodu");
    EXPECT_EQ(measure->GetShownText(), "") << "the coordinate tool measures nothing";
    EXPECT_EQ(Failures(), std::vector<std::string>{});
}
