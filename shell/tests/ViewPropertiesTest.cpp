// The three windows that draw a map (the graphic window, the small map view, the standard image window) share one
// implementation of their view properties; scripts reach it by name through each window's own property table.
#include "shell/ShellPackage.h"
#include "shell/TFormToolManager.h"
#include "shell/TGraphicForm.h"
#include "shell/TMevraGraphicFrame.h"

#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "outside/interpret/TInterpretScript.h"
#include "outside/interpret/TUniversalInterpret.h"
#include "testsupport/kernel/TRecordingMainTool.h"
#include "testsupport/qt/GraphicWindowProbes.h"
#include "testsupport/qt/ScopedQtApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(TViewProperties, EachMapWindowReadsAndWritesItsOwnViewByName)
{
    testsupport::ScopedQtApplication application;
    testsupport::ScopedRecordingMainTool mainTool;
    Shell_Initialize();
    struct Window
    {
        const char* className;
        const char* activeTool; ///< the standard image window starts with its viewer active
        const char* activeToolClass;
    };
    for (const Window& kind : {Window{"TGraphicForm", "", ""}, Window{"TMevraGraphicFrame", "", ""},
                               Window{"TFormToolManager", "Prohlížeč", "TViewer"}})
    {
        SCOPED_TRACE(kind.className);
        kernel::ElementPtr<TElement> window(CreateElementByName(kind.className));
        ASSERT_NE(window, nullptr);

        window->SetPropertyStringByName("PageColor", "65280");
        EXPECT_EQ(window->GetPropertyStringByName("PageColor"), "65280");
        EXPECT_NE(GetObjectPropByName(window.get(), "Projection"), nullptr);

        auto script = kernel::MakeElement<TInterpretScript>();
        ASSERT_TRUE(SetObjectPropByName(window.get(), "InterpretScript", script.get()));
        EXPECT_EQ(GetObjectPropByName(window.get(), "InterpretScript"), script.get());
        // The interpret holds the script now; it goes with the window.
        script.release();

        EXPECT_EQ(window->GetPropertyStringByName("ActiveToolName"), kind.activeTool);
        EXPECT_EQ(window->GetPropertyStringByName("ActiveToolClassName"), kind.activeToolClass);
        graphic_window_probes::DiscardPending(mainTool.Queue());
    }
}

} // namespace
