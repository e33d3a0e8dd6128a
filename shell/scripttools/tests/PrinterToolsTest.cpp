/*
 * Checks that TPrinterInfo reports the page size through a T2DCoordinate, either one it makes or
 * one handed to it, and leaves an output of another class alone. PrinterScene swaps the global
 * printer for the length of a test, and its base scene points the root directory at an empty
 * folder, where a stray print file would show.
 */
#include "ScriptToolScene.h"

#include "device/TPrinter.h"
#include "graphics/TCoordinate.h"
#include "kernel/PathHelpers.h"
#include "kernel/TStringElement.h"
#include "shell/scripttools/PrinterTools.h"
#include "testsupport/TempFolder.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using scripttools_test::MakeElement;

namespace {

/** A fresh package printer (a system without printers gives the page of a print to PDF) and a fresh root. */
class PrinterScene : public scripttools_test::RootFolderScene
{
public:
    PrinterScene()
    {
        testsupport::SharedGuiApplication();
        // SetPrinter hands back the printer it replaces. It is held here until the destructor
        // reinstalls it.
        m_previousPrinter = SetPrinter(std::make_unique<TPrinter>());
    }
    ~PrinterScene() { SetPrinter(std::move(m_previousPrinter)); }

private:
    std::unique_ptr<TPrinter> m_previousPrinter;
};

} // namespace

TEST(TPrinterInfo, PutsThePrintablePageInMetresIntoTheCoordinateWithoutAJob)
{
    PrinterScene scene;
    auto tool = MakeElement<TPrinterInfo>();
    tool->DoIt();
    scripttools_test::ElementPtr<TElement> made(tool->GetOutput());
    auto* page = dynamic_cast<T2DCoordinate*>(made.get());
    ASSERT_NE(page, nullptr);
    // A4 or Letter, upright, less the margins.
    EXPECT_GT(page->GetX(), 0.15);
    // A4 is 0.210 m wide and Letter 0.216 m, so both stay under 0.22; their heights of 0.297 m and
    // 0.279 m stay under 0.30.
    EXPECT_LT(page->GetX(), 0.22);
    EXPECT_GT(page->GetY(), page->GetX());
    EXPECT_LT(page->GetY(), 0.30);
    EXPECT_FALSE(Printer()->GetPrinting());
    EXPECT_TRUE(std::filesystem::is_empty(scene.folder.Path()));

    // A coordinate that is already set is filled in place instead of being replaced by a new one.
    auto given = MakeElement<T2DCoordinate>();
    tool->SetOutput(given.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), given.get());
    EXPECT_DOUBLE_EQ(given->GetX(), page->GetX());
    EXPECT_DOUBLE_EQ(given->GetY(), page->GetY());
    // `given` was declared after the tool and is destroyed before it, so the tool must let go of
    // it first.
    tool->SetOutput(nullptr);
}

TEST(TPrinterInfo, AnOutputOfAnotherClassEndsTheRun)
{
    PrinterScene scene;
    auto text = MakeElement<TStringElement>();
    auto tool = MakeElement<TPrinterInfo>();
    tool->SetOutput(text.get());
    tool->DoIt();
    EXPECT_EQ(tool->GetOutput(), text.get());
    tool->SetOutput(nullptr);
}
