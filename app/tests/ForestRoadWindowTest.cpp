// The forester's whole road in the window of the program started in this test on a copy of the demo root: every
// step is a task's action of the map window, each dialog it opens answered through its widgets as a forester fills
// them in, and the node editor driven by the mouse on the offscreen map. The files the road writes are read back by
// xmllint and pdfinfo; the saved project by a second start of the program on the same files.
#include "app/AllPackages.h"
#include "testsupport/shell/StartScene.h"

#include "MapWindowProbe.h"

#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "testsupport/dunel/DunelBlockBuilder.h"
#include "editing/GeometryAnnotation.h"
#include "editing/TNodeEditor.h"
#include "graphics/ColorNumbers.h"
#include "graphics/TRectEntity.h"
#include "graphics/TRectangle.h"
#include "kernel/MessageDispatch.h"
#include "kernel/MessagePump.h"
#include "kernel/TWorld.h"
#include "linenet/TNode.h"
#include "mapdoc/thematic/TThematicMaps.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "processing/TErrorGeometryElement.h"
#include "shell/TControlGroup.h"
#include "shell/TExtendedToolGroup.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMainForm.h"
#include "shell/TMainTool.h"
#include "shell/TMevraAction.h"
#include "shell/TMevraImage.h"
#include "shell/TMevraProject.h"
#include "shell/TProgressMonitor.h"
#include "shell/TSelectDirDialog.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"
#include "testsupport/demo/DemoFaults.h"
#include "testsupport/device/PdfTools.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kDemoRoot = std::string(QUORDA_SOURCE_DIR) + "/demo/";

/// An answer to one modal window: fills its widgets in and presses its button.
using Answer = std::function<void(QWidget* modal)>;

/**
 * Answers the modal windows in the order the road opens them. A window no answer is left for is cancelled and its
 * title kept, so that a dialog the road did not expect fails the step instead of hanging the test.
 */
class ModalAnswers
{
public:
    ModalAnswers()
    {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_answering)
                return;
            m_answering = modal;
            titles.push_back(modal->windowTitle().toStdString());
            if (!m_answers.empty())
            {
                const Answer answer = std::move(m_answers.front());
                m_answers.pop_front();
                answer(modal);
            }
            else
            {
                unexpected.push_back(modal->windowTitle().toStdString());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
            m_answering = nullptr;
        });
        m_timer.start();
    }

    void Then(Answer answer) { m_answers.push_back(std::move(answer)); }
    bool AllGiven() const { return m_answers.empty(); }

    std::vector<std::string> titles;
    std::vector<std::string> unexpected;

private:
    QTimer m_timer;
    std::deque<Answer> m_answers;
    QWidget* m_answering = nullptr;
};

/// Presses the button of that object name in the modal window.
void Press(QWidget* modal, const char* name)
{
    auto* button = modal->findChild<QPushButton*>(name);
    ASSERT_NE(button, nullptr) << name << " in " << modal->windowTitle().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

/// The folder dialog answered with `folder` (empty: the folder it offers) and OK.
Answer ChooseFolder(std::string folder = {})
{
    return [folder](QWidget* modal) {
        auto* form = dynamic_cast<Tf_SelectDir*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        if (!folder.empty())
            form->SetDirectory(folder);
        Press(modal, "b_OK");
    };
}

/// The dialog of a check or a repair: the layer chosen in its list, its edits filled in order, and OK.
Answer CheckSettings(std::string layer, std::vector<std::string> texts = {})
{
    return [layer, texts](QWidget* modal) {
        auto* layers = modal->findChild<QComboBox*>();
        ASSERT_NE(layers, nullptr) << modal->windowTitle().toStdString();
        layers->setCurrentText(QString::fromStdString(layer));
        const QList<QLineEdit*> edits = modal->findChildren<QLineEdit*>();
        std::size_t next = 0;
        for (QLineEdit* edit : edits)
            if (edit->parent() != layers && next < texts.size())
                edit->setText(QString::fromStdString(texts[next++]));
        Press(modal, "b_OK");
    };
}

/// The layer import form: the folder walked to through the drive and folder lists, the file type chosen, each
/// file double-clicked into the grid, and OK.
Answer ImportLayers(std::string folder, std::string type, std::vector<std::string> files)
{
    return [folder, type, files](QWidget* modal) {
        auto* drives = modal->findChild<QComboBox*>("InDrive");
        auto* folders = modal->findChild<QListWidget*>("InDir");
        auto* list = modal->findChild<QListWidget*>("InFile");
        auto* filter = modal->findChild<QComboBox*>("InFilter");
        auto* grid = modal->findChild<QTableWidget*>("OutLayers");
        ASSERT_TRUE(drives && folders && list && filter && grid);
        emit drives->textActivated("/");
        for (const fs::path& part : fs::path(folder).relative_path())
        {
            const QList<QListWidgetItem*> found = folders->findItems(QString::fromStdString(part.string()),
                                                                     Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << part << " in " << folder;
            folders->setCurrentItem(found.front());
            emit folders->itemActivated(found.front());
        }
        filter->setCurrentIndex(filter->findText(QString::fromStdString(type)));
        ASSERT_GE(filter->currentIndex(), 0) << type;
        for (const std::string& file : files)
        {
            // File names are matched as the file system's listing writes them, in either case.
            const QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(file), Qt::MatchFixedString);
            ASSERT_EQ(found.size(), 1) << file << " in " << folder;
            list->scrollToItem(found.front());
            list->setCurrentItem(found.front());
            emit list->itemDoubleClicked(found.front());
        }
        EXPECT_GE(grid->rowCount(), static_cast<int>(files.size()));
        Press(modal, "BitBtn1");
    };
}

TEntity* Data()
{
    return World && World->GetObjectModel()
               ? dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"))
               : nullptr;
}

TEntity* Layer(const char* name)
{
    TEntity* data = Data();
    return data ? dynamic_cast<TEntity*>(data->FindElementName(name)) : nullptr;
}

/// The error elements the checks left in the layer "Chyby".
std::vector<TErrorGeometryElement*> ShownErrors()
{
    std::vector<TErrorGeometryElement*> errors;
    TEntity* layer = Layer("Chyby");
    for (int i = 0; layer && i < layer->ElementsCount(); ++i)
        if (auto* collection = dynamic_cast<TEntity*>(layer->Get(i)))
            for (int j = 0; j < collection->ElementsCount(); ++j)
                if (auto* error = dynamic_cast<TErrorGeometryElement*>(collection->Get(j)))
                    errors.push_back(error);
    return errors;
}

/// The stand groups' areas under `owner`, each by the names of the units down to it (compartment,
/// sub-compartment, stand, group).
void CollectStands(TElement* owner, const std::string& path, std::map<std::string, TAreaElement*>& stands)
{
    auto* entity = dynamic_cast<TEntity*>(owner);
    for (int i = 0; entity && i < entity->ElementsCount(); ++i)
    {
        TElement* child = entity->Get(i);
        const std::string name = child->GetName().empty() ? path : path + "/" + child->GetName();
        if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(child))
        {
            if (auto* area = dynamic_cast<TAreaElement*>(group->GetGeometry()))
                stands.emplace(name, area);
            continue;
        }
        CollectStands(child, name, stands);
    }
}

/// The forest models of the project's data.
std::vector<Tgis_ForestModel*> ForestModels()
{
    std::vector<Tgis_ForestModel*> models;
    TEntity* data = Data();
    for (int i = 0; data && i < data->ElementsCount(); ++i)
        if (auto* model = dynamic_cast<Tgis_ForestModel*>(data->Get(i)))
            models.push_back(model);
    return models;
}

std::map<std::string, double> StandAreas(Tgis_ForestModel* model)
{
    std::map<std::string, TAreaElement*> stands;
    CollectStands(model, "", stands);
    std::map<std::string, double> areas;
    for (const auto& [name, area] : stands)
        areas.emplace(name, area->GetArea());
    return areas;
}

std::map<std::string, double> StandPerimeters(Tgis_ForestModel* model)
{
    std::map<std::string, TAreaElement*> stands;
    CollectStands(model, "", stands);
    std::map<std::string, double> perimeters;
    for (const auto& [name, area] : stands)
        perimeters.emplace(name, area->GetLength());
    return perimeters;
}

/// Whether some polygon of the level (an object's geometry or the level's own child) has a vertex at the point.
int ShapesWithVertexAt(TEntity* level, double x, double y)
{
    int shapes = 0;
    for (int i = 0; level && i < level->ElementsCount(); ++i)
    {
        const TPolyElement* points = dynamic_cast<TPolyElement*>(level->Get(i));
        if (auto* object = dynamic_cast<TGeometryElement*>(level->Get(i)))
            points = dynamic_cast<TPolyElement*>(object->GetGeometry());
        for (int k = 0; points && k < points->GetCoordsCount(); ++k)
            if (std::abs(points->GetX(k) - x) < 1e-6 && std::abs(points->GetY(k) - y) < 1e-6)
            {
                ++shapes;
                break;
            }
    }
    return shapes;
}

/**
 * What the program's progress window showed while it is watched: how often the window "Progress" came up and went,
 * and the name of each process window as it closed (its name is set once it is docked).
 */
class ProgressWatch : public QObject
{
public:
    ProgressWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~ProgressWatch() override { QCoreApplication::instance()->removeEventFilter(this); }

    int shown = 0;
    int hidden = 0;
    std::vector<std::string> processes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show && event->type() != QEvent::Hide)
            return false;
        if (dynamic_cast<TProgressMonitorForm*>(watched))
            ++(event->type() == QEvent::Show ? shown : hidden);
        else if (auto* process = dynamic_cast<TProcessMonitorForm*>(watched); process && event->type() == QEvent::Hide)
            processes.push_back(process->ProcessName()->text().toStdString());
        return false;
    }
};

/// The names of the process windows the progress window lists.
std::vector<std::string> ListedWork(TProgressMonitor* monitor)
{
    std::vector<std::string> listed;
    for (int i = 0; monitor && i < monitor->GetTools()->ElementsCount(); ++i)
        if (auto* process = dynamic_cast<TProcessMonitor*>(monitor->GetTools()->Get(i)))
            listed.push_back(process->GetProcessName());
    return listed;
}

/// GEOS, the independent reference for the stand map's areas: each area as GEOS's polygon of its rings.
class GeosAreas
{
public:
    using Geometry = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry*)>>;

    GeosAreas() : m_handle(GEOS_init_r()) {}
    ~GeosAreas() { GEOS_finish_r(m_handle); }
    GeosAreas(const GeosAreas&) = delete;
    GeosAreas& operator=(const GeosAreas&) = delete;

    /// The area as a polygon (outer ring and holes), a multi-area as a multipolygon of its parts.
    Geometry Polygon(const TAreaElement& area) const { return Own(Shape(area)); }
    /// The union of the areas.
    Geometry Union(const std::vector<TAreaElement*>& areas) const
    {
        std::vector<GEOSGeometry*> shapes;
        for (const TAreaElement* area : areas)
            shapes.push_back(Shape(*area));
        const Geometry all = Own(GEOSGeom_createCollection_r(m_handle, GEOS_GEOMETRYCOLLECTION, shapes.data(),
                                                             static_cast<unsigned>(shapes.size())));
        return Own(GEOSUnaryUnion_r(m_handle, all.get()));
    }
    double Area(const GEOSGeometry* geometry) const
    {
        double area = -1;
        GEOSArea_r(m_handle, geometry, &area);
        return area;
    }
    double AreaOfSymmetricDifference(const GEOSGeometry* a, const GEOSGeometry* b) const
    {
        const Geometry difference = Own(GEOSSymDifference_r(m_handle, a, b));
        return difference ? Area(difference.get()) : -1;
    }

private:
    Geometry Own(GEOSGeometry* geometry) const
    {
        GEOSContextHandle_t handle = m_handle;
        return Geometry(geometry, [handle](GEOSGeometry* g) {
            if (g)
                GEOSGeom_destroy_r(handle, g);
        });
    }
    GEOSGeometry* Ring(const TPolyElement& ring) const
    {
        const auto n = static_cast<unsigned>(ring.GetCoordsCount());
        GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(m_handle, n + 1, 2);
        for (unsigned i = 0; i <= n; ++i)
            GEOSCoordSeq_setXY_r(m_handle, sequence, i, ring.GetX(static_cast<int>(i % n)),
                                 ring.GetY(static_cast<int>(i % n)));
        return GEOSGeom_createLinearRing_r(m_handle, sequence);
    }
    GEOSGeometry* Shape(const TAreaElement& area) const
    {
        if (auto* multi = dynamic_cast<const TMultiAreaElement*>(&area))
        {
            std::vector<GEOSGeometry*> parts;
            for (int i = 0; i < multi->ElementsCount(); ++i)
                if (const TAreaElement* part = multi->GetAreaElement(i))
                    parts.push_back(Shape(*part));
            return GEOSGeom_createCollection_r(m_handle, GEOS_MULTIPOLYGON, parts.data(),
                                               static_cast<unsigned>(parts.size()));
        }
        std::vector<GEOSGeometry*> holes;
        for (int i = 0; area.GetHoles() && i < area.GetHoles()->ElementsCount(); ++i)
            if (auto* hole = dynamic_cast<const TAreaElement*>(area.GetHoles()->Get(i)))
                holes.push_back(Ring(*hole));
        return GEOSGeom_createPolygon_r(m_handle, Ring(area), holes.data(), static_cast<unsigned>(holes.size()));
    }

    GEOSContextHandle_t m_handle;
};

/// The stand groups' areas of the model.
std::vector<TAreaElement*> StandShapes(Tgis_ForestModel* model)
{
    std::map<std::string, TAreaElement*> stands;
    CollectStands(model, "", stands);
    std::vector<TAreaElement*> shapes;
    for (const auto& [name, area] : stands)
        shapes.push_back(area);
    return shapes;
}

/// Every stand's area as the program computes it agrees with GEOS's area of the same polygon.
void ExpectGeosAreas(const GeosAreas& geos, Tgis_ForestModel* model)
{
    std::map<std::string, TAreaElement*> stands;
    CollectStands(model, "", stands);
    for (const auto& [name, area] : stands)
    {
        const GeosAreas::Geometry polygon = geos.Polygon(*area);
        ASSERT_NE(polygon, nullptr) << name;
        EXPECT_NEAR(std::abs(area->GetArea()), geos.Area(polygon.get()), 1e-6) << name;
    }
}

/** The program started on a root folder, its project open and the map window on, at a window size. */
class Program
{
public:
    Program(starttest::StartScene& scene, QSize size) : m_scene(scene)
    {
        // A program quit before (in this test or the one before) leaves Qt ending each new modal loop at once
        // until the application's loop has run again.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        app::InitializeAllPackages();
        tool = TOldMainTool::CreateMainTool<TMainTool>();
        tool->SetArguments({scene.root + "Projekty/Demo/Demo.mpr", scene.root + "quorda.INI"});
        tool->DoIt();
        Pump();
        if (TMainForm* form = tool->GetMainForm())
        {
            form->resize(size);
            QCoreApplication::processEvents();
            Pump();
        }
    }

    /// The program's end as its process ends: windows closed, the world freed, undelivered messages dropped.
    ~Program()
    {
        // Closing one window may free another.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets())
            windows.emplace_back(window);
        for (const QPointer<QWidget>& window : windows)
            if (window && window->isVisible())
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (World && World->GetObjectModel())
            World->GetObjectModel()->FreeAll();
        if (World)
            kernel::Free(World);
        for (const platform::PostedMessage& posted : m_scene.application.Queue().TakePending())
            kernel::DiscardElementMessage(posted);
    }

    static void Pump()
    {
        for (int pass = 0; pass < 20; ++pass)
            kernel::PumpMessages();
    }

    TGraphicForm* Window() const
    {
        TControlGroup* editor = tool->GetEditor();
        return editor ? dynamic_cast<TGraphicForm*>(editor->GetToolByName("GW")) : nullptr;
    }

    /// Chooses the task of that caption and triggers its action of that caption.
    void Run(const char* task, const char* action)
    {
        SCOPED_TRACE(std::string(task) + " → " + action);
        TGraphicForm* window = Window();
        ASSERT_NE(window, nullptr);
        TMevraAction* chosen = Captioned(window->GetTasks()->Actions(), task);
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        Pump();
        TMevraAction* step = Captioned(window->GetTaskTools()->Actions(), action);
        ASSERT_NE(step, nullptr);
        step->trigger();
        Pump();
        EXPECT_EQ(Failures(), std::vector<std::string>{});
        EXPECT_EQ(answers.unexpected, std::vector<std::string>{});
        EXPECT_TRUE(answers.AllGiven()) << "a dialog the step should open did not open";
        answers.unexpected.clear();
        m_scene.notifier->Clear();
    }

    /// Error boxes, warnings and boxes about files the root lacks.
    std::vector<std::string> Failures() const
    {
        std::vector<std::string> failures;
        for (const testsupport::RecordingNotifier::Shown& shown : m_scene.notifier->GetShown())
            if (shown.kind == testsupport::RecordingNotifier::Kind::Error ||
                shown.kind == testsupport::RecordingNotifier::Kind::Warning ||
                shown.text.find("Nelze nalézt soubor") != std::string::npos ||
                shown.text.find("World Level Error") != std::string::npos ||
                shown.text.find("neexistuje") != std::string::npos)
                failures.push_back(shown.text);
        return failures;
    }

    static TMevraAction* Captioned(const std::vector<TMevraAction*>& actions, const char* caption)
    {
        for (TMevraAction* action : actions)
            if (action->text() == QString::fromUtf8(caption))
                return action;
        return nullptr;
    }

    ModalAnswers answers;
    TMainTool* tool = nullptr;

private:
    starttest::StartScene& m_scene;
};

/// The extent of the project's data, a little wider: where a fault of the map may be marked.
TDoubleRect MapExtent()
{
    auto* data = dynamic_cast<TRectEntity*>(Data());
    if (!data)
        return {};
    return {data->GetMinX() - 1, data->GetMinY() - 1, data->GetMaxX() + 1, data->GetMaxY() + 1};
}

bool Inside(const TDoubleRect& outer, const TDoubleRect& inner)
{
    return inner.MinX >= outer.MinX && inner.MaxX <= outer.MaxX && inner.MinY >= outer.MinY &&
           inner.MaxY <= outer.MaxY;
}

/// A Dunel block of two lines crossing the demo's stand map, as a surveyor brings it.
void WriteDunelBlock(const std::string& folder)
{
    fs::create_directories(folder);
    dunel::test::BlockBuilder block;
    block.AddLine({{700020, 1100020}, {700180, 1100140}});
    block.AddLine({{700020, 1100140}, {700180, 1100020}});
    block.Write(folder);
}

/**
 * Lesní mapa → Věkové stupně on the stand map, the demo's Rur98 folder taken as offered: every stand group takes
 * the colour of its age class, the window shows the thematic map "Věkové stupně" whose layer draws the stand
 * groups, and on the picture each stand is filled in its colour, stands of different age classes in different
 * colours. No finished work is left in the progress window.
 */
void ExpectAgeClassMap(Program& program, Tgis_ForestModel& map)
{
    program.answers.Then(ChooseFolder());
    program.Run("Lesní mapa", "Věkové stupně");
    EXPECT_EQ(program.tool->GetText().rfind("Věkové stupně: ", 0), 0u) << program.tool->GetText();
    TGraphicForm* window = program.Window();
    // The window shows its input in an envelope of its own.
    TThematicMap* ageMap = nullptr;
    auto* envelope = dynamic_cast<TEntity*>(window->GetInput());
    for (int i = 0; envelope && i < envelope->ElementsCount() && !ageMap; ++i)
        ageMap = dynamic_cast<TThematicMap*>(envelope->Get(i));
    ASSERT_NE(ageMap, nullptr) << "the window shows a thematic map";
    EXPECT_EQ(ageMap->GetName(), "Věkové stupně");
    auto* groupsLayer = dynamic_cast<TThematicLayer*>(ageMap->FindElementName("Porostni_skupiny"));
    ASSERT_NE(groupsLayer, nullptr);
    ASSERT_EQ(groupsLayer->ElementsCount(), 1);
    EXPECT_EQ(groupsLayer->Get(0), Layer("Porostni_skupiny")) << "the layer draws the stand groups";

    std::vector<Tgis_PorostniSkupina*> groups;
    std::function<void(TElement*)> collect = [&](TElement* owner) {
        auto* entity = dynamic_cast<TEntity*>(owner);
        for (int i = 0; entity && i < entity->ElementsCount(); ++i)
            if (auto* group = dynamic_cast<Tgis_PorostniSkupina*>(entity->Get(i)))
                groups.push_back(group);
            else
                collect(entity->Get(i));
    };
    collect(&map);
    ASSERT_FALSE(groups.empty());
    std::map<int, int> ageClasses;
    for (const Tgis_PorostniSkupina* group : groups)
    {
        EXPECT_GT(group->GetVEK_ST(), 0) << group->GetName() << ": every demo stand has aged storeys";
        EXPECT_EQ(group->GetZnacka(), 1) << group->GetName() << ": filled whole";
        ++ageClasses[group->GetVEK_ST()];
    }
    EXPECT_GE(ageClasses.size(), 3u) << "the demo's stands are of several ages";

    // The whole stand map in the window; each stand filled in the colour of its age class at a point a quarter
    // into its extent (its label and borders lie elsewhere).
    auto* extent = dynamic_cast<TRectEntity*>(Layer("Porostni_skupiny"));
    ASSERT_NE(extent, nullptr);
    window->SetElementForProjection(extent);
    Program::Pump();
    QCoreApplication::processEvents();
    Program::Pump();
    const QImage& image = window->GetGraphicForm()->GetImage()->GetBitmap().GetImage();
    std::map<int, QColor> seen;
    int sampled = 0, filled = 0;
    for (const Tgis_PorostniSkupina* group : groups)
    {
        const TRectangle* rect = group->GetGeometry() ? group->GetGeometry()->GetRect() : nullptr;
        if (!rect)
            continue;
        const TPoint low = window->GetProjection()->GetPagePoint(rect->GetMinX(), rect->GetMinY());
        const TPoint high = window->GetProjection()->GetPagePoint(rect->GetMaxX(), rect->GetMaxY());
        if (std::abs(high.X - low.X) < 12 || std::abs(high.Y - low.Y) < 12)
            continue;
        const QPoint at((3 * low.X + high.X) / 4, (3 * low.Y + high.Y) / 4);
        if (!image.rect().contains(at))
            continue;
        ++sampled;
        const QColor expected = device::ToQColor(DejBarvicku(group->GetBarva()));
        if (image.pixelColor(at).rgb() == expected.rgb())
        {
            ++filled;
            seen.emplace(group->GetVEK_ST(), expected);
        }
    }
    EXPECT_GT(sampled, static_cast<int>(groups.size()) / 2) << "the stand map is in view";
    EXPECT_GE(filled, sampled * 9 / 10) << "the stands are filled in the colours of their age classes";
    ASSERT_GE(seen.size(), 2u);
    EXPECT_NE(seen.begin()->second.rgb(), seen.rbegin()->second.rgb())
        << "stands of different age classes show in different colours";

    TProgressMonitor* monitor = program.tool->GetProgressMonitor();
    EXPECT_EQ(ListedWork(monitor), std::vector<std::string>{}) << "no finished work stays in the progress window";
    EXPECT_TRUE(!monitor || monitor->GetForm()->isHidden());
}

/**
 * The printed map sheet of the stand map rendered by pdftoppm: the demo's A3 sheet in landscape, read in sheet
 * metres (origin at the lower left, as the sheet's template gives its map frame, legend and margins).
 */
struct PrintedSheet
{
    static constexpr int kDpi = 50;
    static constexpr double kWidth = 0.42, kHeight = 0.297;
    /// The sheet's map frame and its legend.
    static inline const TDoubleRect kFrame{0.012, 0.012, 0.332, 0.285};
    static inline const TDoubleRect kLegend{0.341, 0.06, 0.41, 0.232};
    /// The grid's crosses are drawn in pure blue.
    static constexpr QRgb kGrid = 0xFF0000FF;

    QImage page;

    /// The pixels of a rectangle of the sheet, `inset` pixels in from its edges.
    QRect Pixels(const TDoubleRect& rect, int inset = 0) const
    {
        const double perMetre = kDpi / 0.0254;
        const QPoint topLeft(static_cast<int>(rect.MinX * perMetre),
                             static_cast<int>((kHeight - rect.MaxY) * perMetre));
        const QPoint bottomRight(static_cast<int>(rect.MaxX * perMetre),
                                 static_cast<int>((kHeight - rect.MinY) * perMetre));
        return QRect(topLeft, bottomRight).adjusted(inset, inset, -inset, -inset);
    }
    /// Pixels neither white nor the grid's within the area.
    int Ink(const QRect& area) const
    {
        int ink = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ink += page.pixel(x, y) != 0xFFFFFFFF && page.pixel(x, y) != kGrid;
        return ink;
    }
    bool Grid(int x, int y) const { return page.rect().contains(x, y) && page.pixel(x, y) == kGrid; }
    /// The centres of the grid's crosses within the area: a grid pixel with arms of grid pixels four pixels long
    /// to each side.
    std::vector<QPoint> Crosses(const QRect& area) const
    {
        std::vector<QPoint> centres;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
            {
                bool arms = Grid(x, y);
                for (int d = 1; arms && d <= 4; ++d)
                    arms = Grid(x - d, y) && Grid(x + d, y) && Grid(x, y - d) && Grid(x, y + d);
                if (arms)
                    centres.emplace_back(x, y);
            }
        return centres;
    }
    /// Grid pixels in the sheet's margin around the frame.
    int GridInMargins() const
    {
        const QRect frame = Pixels(kFrame);
        int grid = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < frame.right(); ++x)
                grid += !frame.adjusted(-1, -1, 1, 1).contains(x, y) && page.pixel(x, y) == kGrid;
        return grid;
    }
};

/** The road's run: a copy of the demo root, the program on it, and what each step left for the next. */
class ForestRoad : public ::testing::TestWithParam<QSize>
{
protected:
    void Start()
    {
        program.reset();
        program = std::make_unique<Program>(scene, GetParam());
    }

    /// A fresh copy of the demo root in the scene's root folder, and the program started on it.
    void StartOnACopy()
    {
        program.reset();
        // The program keeps its projects' data in the user's folders: a new copy starts with them empty too.
        for (const std::string& folder : {scene.root, scene.data, scene.config})
            fs::remove_all(folder);
        fs::create_directories(scene.data);
        fs::create_directories(scene.config);
        fs::copy(kDemoRoot, scene.root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Start();
    }

    void WalkTheRoad();

    starttest::StartScene scene;
    std::unique_ptr<Program> program;
};

void ForestRoad::WalkTheRoad()
{
    ASSERT_NE(program->tool->GetProject(), nullptr) << "the demo project opens at the start";
    TGraphicForm* window = program->Window();
    ASSERT_NE(window, nullptr);
    // The window takes the screen's size: nothing in it asks for more.
    EXPECT_EQ(program->tool->GetMainForm()->size(), GetParam());
    const std::string out = scene.root + "vystupy";
    fs::create_directories(out);

    // 1. Data → Lesní celek: the demo's Rur98 folder, as the dialog offers it. The reading shows in the program's
    // progress window, which closes once it is done.
    {
        ProgressWatch progress;
        program->answers.Then(ChooseFolder());
        program->Run("Data", "Lesní celek");
        EXPECT_EQ(program->tool->GetText().rfind("Lesní celek ", 0), 0u) << program->tool->GetText();
        EXPECT_GE(progress.shown, 1) << "the progress window came up";
        EXPECT_NE(std::find(progress.processes.begin(), progress.processes.end(), "Načítání lesního celku"),
                  progress.processes.end())
            << "the reading of the unit was listed in it and left it";
        EXPECT_EQ(progress.hidden, progress.shown) << "and the window went once the reading was done";
        TProgressMonitor* monitor = program->tool->GetProgressMonitor();
        EXPECT_EQ(ListedWork(monitor), std::vector<std::string>{});
        EXPECT_TRUE(!monitor || monitor->GetForm()->isHidden());
    }

    // 2. Data → Import vrstev: a shapefile of the demo's map and a Dunel block brought beside it.
    TEntity* data = Data();
    ASSERT_NE(data, nullptr);
    const int layersBefore = data->ElementsCount();
    // A Dunel block is a folder named *.BLK.
    WriteDunelBlock(scene.root + "Data/Blok.BLK");
    program->answers.Then(ImportLayers(scene.root + "Data/Mapa", "Soubory Shape (ArcView)", {"Porosty_body.shp"}));
    program->Run("Data", "Import vrstev");
    program->answers.Then(ImportLayers(scene.root + "Data/Blok.BLK", "Dunel objekty", {"tn.lin"}));
    program->Run("Data", "Import vrstev");
    EXPECT_GE(data->ElementsCount(), layersBefore + 2) << "the shapefile's and the block's layers join DATA";

    // 3. Lesní mapa → Porostní mapa.
    program->Run("Lesní mapa", "Porostní mapa");
    ASSERT_NE(Layer("Porostni_linie"), nullptr);
    ASSERT_NE(Layer("Porostni_skupiny"), nullptr);
    auto* map = dynamic_cast<Tgis_ForestModel*>(Data()->FindElementName("LHC_MAPA"));
    ASSERT_NE(map, nullptr);
    const std::map<std::string, double> built = StandAreas(map);
    ASSERT_FALSE(built.empty());
    const GeosAreas geos;
    ExpectGeosAreas(geos, map);
    const GeosAreas::Geometry builtOutline = geos.Union(StandShapes(map));
    ASSERT_NE(builtOutline, nullptr);

    // 4. Kontroly: every check of the stand map runs on the layer chosen in its dialog, and each fault it finds is
    // marked on the map.
    const auto check = [&](const char* action, const char* layer, std::vector<std::string> texts,
                           const char* report) {
        program->answers.Then(CheckSettings(layer, std::move(texts)));
        program->Run("Kontroly", action);
        // The status line names the layer as the legend does, whatever name the box was given.
        const std::string shown = std::string(layer) == "Porostni_skupiny" ? "Porostní skupiny" : "Porostní linie";
        EXPECT_EQ(program->tool->GetText().rfind(std::string(report) + " (" + shown + "): ", 0), 0u)
            << program->tool->GetText();
    };
    check("Úhly", "Porostni_linie", {"10", "180"}, "Kontrola úhlů");
    check("Délky", "Porostni_linie", {"0.5"}, "Kontrola délek úseků");
    check("Body ploch", "Porostni_skupiny", {}, "Kontrola bodů ploch");
    check("Překryvy", "Porostni_linie", {"0.01"}, "Kontrola překryvů linií");
    const TDoubleRect extent = MapExtent();
    for (const TErrorGeometryElement* error : ShownErrors())
        EXPECT_TRUE(Inside(extent, error->GetRect()->GetDoubleRect())) << error->GetName();
    // Kontroly → Přiblížení linií on top: the sliver's bent line comes within 0.3 m of the border it doubles.
    program->answers.Then(CheckSettings("Porostni_linie", {"0.5"}));
    program->Run("Kontroly", "Přiblížení linií");
    // The faults planted in the demo's stand map are among those marked, each at its place (an error's extent
    // widened by a metre holds it).
    const auto marked = [](demodata::MapPlace place) {
        const std::vector<TErrorGeometryElement*> errors = ShownErrors();
        return std::any_of(errors.begin(), errors.end(), [place](const TErrorGeometryElement* error) {
            const TDoubleRect at = error->GetRect()->GetDoubleRect();
            return place.x >= at.MinX - 1 && place.x <= at.MaxX + 1 && place.y >= at.MinY - 1 &&
                   place.y <= at.MaxY + 1;
        });
    };
    EXPECT_TRUE(marked({(demodata::kOverlapStart.x + demodata::kOverlapEnd.x) / 2,
                        (demodata::kOverlapStart.y + demodata::kOverlapEnd.y) / 2}))
        << "the overlapping line";
    EXPECT_TRUE(marked(demodata::kSliverBend)) << "the sliver";
    EXPECT_TRUE(marked(demodata::kStripBend)) << "the strip the misplaced label point lies in";

    // 5. The automatic repairs of Kontroly.
    check("Blízké vrcholy", "Porostni_linie", {"0.1"}, "Blízké vrcholy");
    program->answers.Then(CheckSettings("Porostni_linie"));
    program->Run("Kontroly", "Nulové linie");

    // Editace → Editace uzlů: a vertex put on a border with Ctrl+click, and the node at the border's end dragged
    // onto it; the release lands a pixel off the vertex and snapping puts the node on it.
    program->Run("Editace", "Editace uzlů");
    auto* editor = dynamic_cast<TNodeEditor*>(window->GetActiveTool());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetNodeTree(), nullptr);
    // A node inside the map, where four stands meet.
    TNode* node = app_tests::NodeWithBranches(*editor->GetNodeTree(), 4);
    ASSERT_NE(node, nullptr);
    TNodeBranch* branch = nullptr;
    for (int i = 0; i < node->ElementsCount() && !branch; ++i)
        branch = dynamic_cast<TNodeBranch*>(node->Get(i));
    ASSERT_NE(branch, nullptr);
    TPolyLineElement* border = branch->GetLine();
    ASSERT_EQ(border->GetCoordsCount(), 2);
    const int farEnd = branch->GetLineBegin() ? 1 : 0;
    const double nodeX = node->GetX(), nodeY = node->GetY();
    const double farX = border->GetX(farEnd), farY = border->GetY(farEnd);
    const double length = std::hypot(farX - nodeX, farY - nodeY);
    auto around = kernel::MakeElement<TRectEntity>();
    around->SetByDoubleRect({nodeX - length, nodeY - length, nodeX + length, nodeY + length});
    window->SetElementForProjection(around.get());
    Program::Pump();
    const TPageProjection* projection = window->GetProjection();
    const auto pixel = [&](double x, double y) { return app_tests::PixelOfPoint(projection, x, y); };
    TGraphic_Form* form = window->GetGraphicForm();
    // The mouse comes to rest over the place before the keys are pressed for the click, as a forester does it.
    const auto click = [&](QPoint at, Qt::KeyboardModifiers keys) {
        QTest::mouseMove(form->GetImage(), at);
        Program::Pump();
        QTest::mouseClick(form->GetImage(), Qt::LeftButton, keys, at);
        Program::Pump();
    };
    click(pixel(nodeX + 0.3 * (farX - nodeX), nodeY + 0.3 * (farY - nodeY)), Qt::ControlModifier);
    ASSERT_EQ(border->GetCoordsCount(), 3) << "Ctrl+click puts a vertex on the border";
    const TDoubleCoord vertex{border->GetX(1), border->GetY(1)};
    click(pixel(nodeX, nodeY), Qt::NoModifier);
    ASSERT_EQ(editor->GetState(), gs_SecondPhase) << "the node is picked up";
    click(pixel(vertex.X, vertex.Y) + QPoint(1, 0), Qt::NoModifier);
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});
    EXPECT_EQ(node->GetX(), vertex.X) << "the node snapped onto the vertex";
    EXPECT_EQ(node->GetY(), vertex.Y);
    EXPECT_TRUE(program->tool->GetProject()->GetModified()) << "the move is a change of the project";

    // The border now has a vertex twice: the repair of close vertices takes it out; then Zpracování →
    // Rekonstrukce ploch, and the stands on the border's sides follow the node while the map's whole area stays.
    check("Blízké vrcholy", "Porostni_linie", {"0.1"}, "Blízké vrcholy");
    EXPECT_EQ(border->GetCoordsCount(), 2);
    program->answers.Then(CheckSettings("Porostni_skupiny", {"Porostni_linie"}));
    program->Run("Zpracování", "Rekonstrukce ploch");
    const std::map<std::string, double> edited = StandAreas(map);
    const std::map<std::string, double> perimeters = StandPerimeters(map);
    ASSERT_EQ(edited.size(), built.size());
    double before = 0, after = 0;
    std::vector<std::string> moved;
    for (const auto& [name, area] : built)
    {
        before += area;
        after += edited.at(name);
        if (std::abs(edited.at(name) - area) > 1e-6)
            moved.push_back(name);
    }
    EXPECT_GE(moved.size(), 2u) << "the stands on both sides of the moved border";
    EXPECT_NEAR(after, before, 1e-6 * before);
    // GEOS agrees with the program on each stand's area, and the stands still cover the very outline they covered.
    ExpectGeosAreas(geos, map);
    const GeosAreas::Geometry editedOutline = geos.Union(StandShapes(map));
    ASSERT_NE(editedOutline, nullptr);
    EXPECT_NEAR(geos.Area(editedOutline.get()), geos.Area(builtOutline.get()), 1e-6);
    EXPECT_LT(geos.AreaOfSymmetricDifference(editedOutline.get(), builtOutline.get()), 1e-6);
    // The checks again: nothing where the repairs and the edit acted.
    check("Délky", "Porostni_linie", {"0.5"}, "Kontrola délek úseků");
    check("Překryvy", "Porostni_linie", {"0.01"}, "Kontrola překryvů linií");
    check("Body ploch", "Porostni_skupiny", {}, "Kontrola bodů ploch");
    for (const TErrorGeometryElement* error : ShownErrors())
    {
        const TDoubleRect at = error->GetRect()->GetDoubleRect();
        EXPECT_FALSE(at.MinX <= vertex.X + 1 && vertex.X - 1 <= at.MaxX && at.MinY <= vertex.Y + 1 &&
                     vertex.Y - 1 <= at.MaxY)
            << "a fault where the edit acted: " << error->GetName();
    }

    // 6. Popisy → Popisy porostů, and Lesní mapa → Věkové stupně against the demo's Rur98 tables: the stand groups
    // take the colours of their age classes and the window shows the thematic map of age classes.
    program->Run("Popisy", "Popisy porostů");
    auto* labels = dynamic_cast<TGeometryAnnotationCollection*>(Layer("Popisy"));
    ASSERT_NE(labels, nullptr);
    EXPECT_GT(labels->ElementsCount(), 0);
    ExpectAgeClassMap(*program, *map);

    // 7. Kontroly → Grafika a TAX against the demo's FST files: the consistency figure is written.
    program->answers.Then(ChooseFolder(scene.root + "Data/FST"));
    program->Run("Kontroly", "Grafika a TAX");
    EXPECT_EQ(program->tool->GetText().rfind("Soulad mapy a dat ", 0), 0u)
        << program->tool->GetText();

    // 8. Výstupy → Export XML, valid against the plan's document type.
    program->answers.Then(ChooseFolder(out));
    program->Run("Výstupy", "Export XML");
    std::string xml;
    for (const fs::directory_entry& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".xml")
            xml = entry.path().string();
    ASSERT_FALSE(xml.empty()) << program->tool->GetText();
    if (!testsupport::CommandOutput("command -v xmllint").empty())
    {
        EXPECT_EQ(testsupport::CommandOutput("xmllint --noout --dtdvalid '" + scene.root + "ForestPlan.dtd' '" + xml +
                                             "' 2>&1"),
                  "");
    }

    // 9. Výstupy → Tisk do PDF: the map sheet of the stand map on one page of the sheet's size (A3 in landscape)
    // that pdfinfo reads: the map inside the sheet's frame with the grid's crosses over it (and none in the
    // margins), the legend beside it. A page printed before the window drew would be blank.
    program->answers.Then(ChooseFolder(out));
    program->Run("Výstupy", "Tisk do PDF");
    Program::Pump();
    const std::string pdf = out + "/mapa.pdf";
    ASSERT_TRUE(fs::exists(pdf)) << program->tool->GetText();
    if (testsupport::HasTool("pdfinfo") && testsupport::HasTool("pdftoppm"))
    {
        const std::map<std::string, std::string> info = testsupport::PdfInfo(pdf);
        EXPECT_EQ(info.count("Pages") ? info.at("Pages") : "", "1");
        const std::string size = info.count("Page size") ? info.at("Page size") : "";
        EXPECT_EQ(size.rfind("1191 x 842 pts", 0), 0u) << size;
        PrintedSheet sheet{testsupport::RenderPdfPage(pdf, 1, PrintedSheet::kDpi)};
        ASSERT_FALSE(sheet.page.isNull());
        EXPECT_NEAR(sheet.page.width(), PrintedSheet::kWidth * PrintedSheet::kDpi / 0.0254, 2);
        const QRect frame = sheet.Pixels(PrintedSheet::kFrame, 2);
        EXPECT_GT(sheet.Ink(frame), frame.width() * frame.height() / 50) << "the stand map in the frame";
        EXPECT_GT(sheet.Ink(sheet.Pixels(PrintedSheet::kLegend)), 200) << "the legend's samples and captions";
        const std::vector<QPoint> crosses = sheet.Crosses(frame);
        EXPECT_GE(crosses.size(), 4u) << "the grid's crosses over the map";
        EXPECT_EQ(sheet.GridInMargins(), 0) << "the grid stays in the frame";
    }

    // 10. The project saved and the program quit through its main window.
    const TDoubleRect view = window->GetProjection()->GetModelView();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    program->tool->GetMainForm()->close();
    Program::Pump();
    QCoreApplication::processEvents();
    Program::Pump();
    EXPECT_TRUE(scene.application->Terminated());
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});

    // Started again on the same files: the project, the view and the edited stand map are back.
    Start();
    ASSERT_NE(program->tool->GetProject(), nullptr);
    ASSERT_NE(program->Window(), nullptr);
    EXPECT_EQ(program->Failures(), std::vector<std::string>{});
    ASSERT_NE(Layer("Porostni_linie"), nullptr);
    EXPECT_GE(ShapesWithVertexAt(Layer("Porostni_linie"), vertex.X, vertex.Y), 3) << "the moved node is back";
    auto* mapBack = dynamic_cast<Tgis_ForestModel*>(Data()->FindElementName("LHC_MAPA"));
    ASSERT_NE(mapBack, nullptr);
    const std::map<std::string, double> back = StandAreas(mapBack);
    ASSERT_EQ(back.size(), edited.size());
    for (const auto& [name, area] : edited)
        EXPECT_NEAR(back.at(name), area, 1e-6) << name;
    const TDoubleRect viewBack = program->Window()->GetProjection()->GetModelView();
    EXPECT_TRUE(Inside(viewBack, {view.MinX + 1, view.MinY + 1, view.MaxX - 1, view.MaxY - 1}) ||
                Inside(view, viewBack))
        << "the view comes back around where it was";

    // Výstupy → Import XML into a new project (a fresh copy of the root): the same stands, the same areas.
    const std::string kept = scene.temp / "lhc.xml";
    fs::copy_file(xml, kept, fs::copy_options::overwrite_existing);
    StartOnACopy();
    program->tool->SetOnSelectFileEvent([kept](const std::string&, const std::string&, std::string& file,
                                               const std::string&) {
        file = kept;
        return true;
    });
    const std::vector<Tgis_ForestModel*> demoModels = ForestModels();
    program->Run("Výstupy", "Import XML");
    std::map<std::string, double> imported;
    for (Tgis_ForestModel* model : ForestModels())
        if (std::find(demoModels.begin(), demoModels.end(), model) == demoModels.end())
        {
            imported.merge(StandAreas(model));
            ExpectGeosAreas(geos, model);
        }
    EXPECT_EQ(imported.size(), edited.size());
    for (const auto& [name, area] : edited)
    {
        const auto found = imported.find(name);
        if (found == imported.end())
        {
            ADD_FAILURE() << name << " did not come back from the XML";
            continue;
        }
        // The format keeps coordinates to the micrometre: the stands the moved node left off that grid may differ
        // by what rounding their vertices to it makes of the area.
        double tolerance = 1e-6;
        if (std::find(moved.begin(), moved.end(), name) != moved.end())
            tolerance += perimeters.at(name) * 1e-6;
        EXPECT_NEAR(found->second, area, tolerance) << name;
    }
}

} // namespace

TEST_P(ForestRoad, TheWholeRoadRunsInTheWindowThroughTheTasksActions)
{
    StartOnACopy();
    WalkTheRoad();
}

TEST_P(ForestRoad, TheRoadRunsTwiceInOneRunOnTwoCopiesOfTheRoot)
{
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        StartOnACopy();
        WalkTheRoad();
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Window, ForestRoad, ::testing::Values(QSize(1024, 768), QSize(1920, 1080)),
                         [](const ::testing::TestParamInfo<QSize>& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });
