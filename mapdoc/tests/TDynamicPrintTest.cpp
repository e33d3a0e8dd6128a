/*
 * Prints through TDynamicPrint with a probe as the interpret and checks error codes, the
 * projection in force while drawing, and who keeps the print job. The probe notes device name,
 * centre and scale whenever it draws, so the tests see what the printer was given. A print needs
 * an interpret, then that interpret's device, then a job begun with BeginDoc; the job stays open
 * across prints until EndDoc.
 */
#include "mapdoc/output/TDynamicPrint.h"

#include "testsupport/interpret/SheetFixtures.h"
#include "testsupport/mapdoc/PrintTestFixtures.h"

#include "device/TPageProjection.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapdoc/MapDocPackage.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "testsupport/device/PdfTools.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace dynamic_print_tests {

using fixtures::NewDesktop;

namespace {

// The suite has the tested class's name and hides it in this namespace, so the tested class must
// be written ::TDynamicPrint.
class TDynamicPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MapDoc_Initialize();
        probe->SetDevice(screen.device.get());
        probe->SetInput(envelope.get());
        probe->onProcess = [this](TDevice& device, TElement*) {
            if (failDrawing)
                throw std::runtime_error("kreslení selhalo");
            deviceName = device.GetName();
            center = {device.GetProjection()->GetCenter_X(), device.GetProjection()->GetCenter_Y()};
            scale = device.GetProjection()->GetScale();
        };
        tool->SetInterpret(probe.get());
    }
    void TearDown() override
    {
        // A failed assertion can end a test with the job still open; it is aborted here, while the
        // fixture's members are still alive.
        if (printer->GetPrinting())
            printer->Abort();
    }

    // Members are destroyed in reverse order: the tool goes before the probe it points to, and the
    // probe before the envelope and the screen device it was given.
    fixtures::ScopedA4Printer printer;
    testsupport::ScopedRecordingMainTool mainTool;
    fixtures::Sheet screen{2500.0, {500, 600}};
    kernel::ElementPtr<TRectEntity> envelope = kernel::MakeElement<TRectEntity>();
    kernel::ElementPtr<fixtures::TProbeInterpret> probe = kernel::MakeElement<fixtures::TProbeInterpret>();
    kernel::ElementPtr<::TDynamicPrint> tool = kernel::MakeElement<::TDynamicPrint>();
    std::string deviceName;
    TDoubleCoord center{};
    double scale = 0;
    bool failDrawing = false;
};

} // namespace

TEST_F(TDynamicPrint, ErrorsBeforeAnythingIsPrinted)
{
    auto bare = kernel::MakeElement<::TDynamicPrint>();
    bare->DoIt();
    EXPECT_EQ(bare->GetError(), dpNoInterpret);

    auto universal = kernel::MakeElement<TUniversalInterpret>();
    universal->SetInput(envelope.get());
    bare->SetInterpret(universal.get());
    bare->SetTiled(true);
    bare->DoIt();
    // No job is open in this case or the one above, yet the missing interpret and the missing
    // device are what is reported: the job is checked last.
    EXPECT_EQ(bare->GetError(), dpNoDevice);
    EXPECT_FALSE(universal->GetTile()) << "the tile mode is the print's only";

    tool->DoIt();
    EXPECT_EQ(tool->GetError(), dpNoPrintJob) << "no BeginDoc";
    EXPECT_TRUE(deviceName.empty());
}

TEST_F(TDynamicPrint, PrintsIntoTheScriptsJob)
{
    if (!testsupport::HasTool("pdfinfo"))
        GTEST_SKIP() << "poppler-utils not installed";
    const std::string path = printer.File("skript.pdf");
    printer->SetOutputFile(path);
    ASSERT_TRUE(SetPropStringByName(tool.get(), "BeginDoc", "True"));
    ASSERT_TRUE(printer->GetPrinting());

    // Without a desktop: the window's centre and scale.
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), dpPrinted);
    EXPECT_EQ(deviceName, "extPRINTER");
    EXPECT_DOUBLE_EQ(center.X, 500);
    EXPECT_DOUBLE_EQ(scale, 2500);
    EXPECT_EQ(probe->GetDevice(), screen.device.get());
    EXPECT_TRUE(printer->GetPrinting()) << "the job is the script's";

    // A desktop twice as wide as the paper, fitted to the page: scale 2 about its centre.
    envelope->AddElement(NewDesktop(0.42, 0.2));
    // One request gives one page break: three prints follow it, and the finished document still
    // has 2 pages.
    tool->SetNewPage(true);
    // A4 is 0.21 wide and 0.297 high, so the width asks for 0.42 / 0.21 = 2 and the height for
    // less than 1; the larger ratio decides.
    tool->SetFitToPage(true);
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), dpPrinted);
    EXPECT_NEAR(scale, 2.0, 1e-3);
    EXPECT_DOUBLE_EQ(center.X, 0.21);
    EXPECT_DOUBLE_EQ(center.Y, 0.1);
    // Not fitted: scale 1.
    tool->SetFitToPage(false);
    tool->DoIt();
    EXPECT_DOUBLE_EQ(scale, 1.0);

    failDrawing = true;
    tool->DoIt();
    EXPECT_EQ(tool->GetError(), dpDrawingFailed);
    EXPECT_TRUE(printer->GetPrinting());
    // DoIt turns the exception into an error code and still gives the interpret its screen device
    // back.
    EXPECT_EQ(probe->GetDevice(), screen.device.get());

    tool->SetEndDoc(true);
    EXPECT_FALSE(printer->GetPrinting());
    EXPECT_EQ(testsupport::PdfInfo(path)["Pages"], "2");
}

TEST_F(TDynamicPrint, IsRegisteredByName)
{
    EXPECT_NE(GetMevraClass("TDynamicPrint"), nullptr);
}

} // namespace dynamic_print_tests
