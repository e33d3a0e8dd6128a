#include "CheckFixtures.h"

#include "device/QtDrawing.h"
#include "device/TPageProjection.h"
#include "kernel/ElementHandle.h"
#include "kernel/MessageDispatch.h"
#include "mapdoc/MapDocPackage.h"
#include "mapdoc/interprets/TUniversalDunelScriptCreator.h"
#include "mapmodels/MapModelsPackage.h"
#include "outside/interpret/TInterpret.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/zarvo/TCommandLine.h"
#include "persistence/PersistencePackage.h"
#include "persistence/TStreamLoader.h"
#include "processing/TCheckPropsTool.h"
#include "shell/TGraphicForm.h"
#include "shell/TGraphic_Form.h"
#include "shell/TMevraImage.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace check_fixtures;

namespace {

constexpr graphics::Color kRed = 0x0000FF;

/// The script a user would write: a run over the layer it is given, with one condition check made by class name.
constexpr const char* kScript = R"(
local run = create("TCheckAndCreateErrorElements")
run.Comment = "Kontrola skupin"
local groups = create("TCheckPropsTool")
groups.Name = "Skupiny"
groups.TestCondition = "Skupina <> '2'"
groups.MsgProp = "Skupina"
run.ToolToAdd = groups
run.Input = Input
run:DoIt()
return run
)";

/// Drops what waits in the queue (the window must not get it after it went).
void Discard(platform::HeadlessMessageQueue& queue)
{
    for (const platform::PostedMessage& item : queue.TakePending())
        kernel::DiscardElementMessage(item);
}

} // namespace

TEST(TCheckAndCreateErrorElements, AScriptChecksALayerOfTheDemoProjectAndTheMapWindowShowsTheFaults)
{
    const std::filesystem::path project = std::filesystem::path(QUORDA_SOURCE_DIR) / "demo/Projekty/Demo/Demo.mev";
    ASSERT_TRUE(std::filesystem::exists(project));
    testsupport::ScopedQtApplication application;
    CheckEnvironment environment;
    MapDoc_Initialize();
    MapModels_Initialize();
    Persistence_Initialize();

    auto loader = kernel::MakeElement<TLoad>();
    loader->SetFileName(project.string());
    loader->DoIt();
    kernel::ElementPtr<TElement> data(loader->GetOutput());
    auto* dataEntity = dynamic_cast<TEntity*>(data.get());
    ASSERT_NE(dataEntity, nullptr);
    auto* layer = dynamic_cast<TRectEntity*>(dataEntity->FindElementName("Porosty"));
    ASSERT_NE(layer, nullptr);

    auto line = kernel::MakeElement<TCommandLine>();
    line->SetLine(kScript);
    line->SetInput(layer);
    line->DoIt();
    ASSERT_EQ(line->GetError(), 0) << line->GetErrorText();
    kernel::ElementPtr<TElement> run(kernel::ElementOfHandle(std::stoll(line->GetResultLine())));
    auto* technology = dynamic_cast<TCheckAndCreateErrorElements*>(run.get());
    ASSERT_NE(technology, nullptr);
    auto* check = dynamic_cast<TCheckPropsTool*>(technology->GetTool(0));
    ASSERT_NE(check, nullptr);
    const std::vector<TErrorGeometryElement*> errors = ErrorsIn(check->FindErrors());
    ASSERT_EQ(errors.size(), 6u) << "the groups named 2 of six stands";
    for (const TErrorGeometryElement* error : errors)
        EXPECT_EQ(error->GetName(), ": 2");
    EXPECT_TRUE(environment.notifier->Texts().empty());

    // The map window shows the layer and what the run found over it.
    // The map is held as a project holds its maps: the window's envelope only shares it.
    auto maps = kernel::MakeElement<TOwnerEntity>();
    auto* map = kernel::NewElement<TRectEntity>();
    maps->AddElement(map);
    map->AddAndUpdateRect(layer);
    map->AddAndUpdateRect(technology->GetOutput());
    auto* window = kernel::NewElement<TGraphicForm>();
    window->SetInterpretScript(CreateDefaultInterpretScript(false));
    TGraphic_Form* form = window->GetGraphicForm();
    form->GetImage()->setFixedSize(450, 300);
    form->show();
    form->ExitSizeMove();
    environment.mainTool.Pump();
    window->SetInput(map);
    for (int i = 0; i < 5 && environment.mainTool.Pump() > 0; ++i)
    {
    }
    const QImage& image = form->GetImage()->GetBitmap().GetImage();
    const TPageProjection& view = *window->GetProjection();
    auto redAround = [&](const TRectEntity& shape) {
        // The dotted box runs along the extent: some of its pixels along the left edge are red.
        int red = 0;
        const double x = shape.GetMinX();
        for (double y = shape.GetMinY(); y <= shape.GetMaxY(); y += (shape.GetMaxY() - shape.GetMinY()) / 40)
        {
            const TPoint p = view.GetPagePixel(x, y);
            if (image.valid(p.X, p.Y) && device::FromQRgb(image.pixel(p.X, p.Y)) == kRed)
                ++red;
        }
        return red;
    };
    int faultsShown = 0;
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        auto* group = static_cast<TGeometryElement*>(layer->Get(i));
        const std::string name = group->GetPropertyStringByName("Skupina");
        SCOPED_TRACE(name);
        if (name == "2")
        {
            faultsShown += redAround(*group) > 0;
        }
        else if (name == "1") // the left edge of a group 3 is the right edge of a faulty group 2
        {
            EXPECT_EQ(redAround(*group), 0);
        }
    }
    EXPECT_EQ(faultsShown, 6);
    Discard(environment.mainTool.Queue());
    kernel::Free(window);
    environment.mainTool.Pump();
}
