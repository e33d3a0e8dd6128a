#include "outside/interpret/TInterpret.h"

#include "kernel/TEntity.h"
#include "kernel/TMevraMessage.h"
#include "testsupport/device/TRecordingDevice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// An interpret that lists the elements its walk draws and can ask for a redraw while it draws.
class TListingInterpret : public TInterpret
{
public:
    QUORDA_ELEMENT_CLASS(TListingInterpret)

    bool QProcessBefore(TElement*) override { return true; }
    void Process(TElement* element) override
    {
        drawn.push_back(element);
        busySeen.push_back(GetBusy());
        if (askAgain > 0)
        {
            --askAgain;
            IncludeStatus(st_BREAK_AND_DOIT);
        }
    }

    std::vector<TElement*> drawn;
    std::vector<bool> busySeen;
    int askAgain = 0;
};

QUORDA_DEFINE_ELEMENT_CLASS(TListingInterpret, TInterpret);

} // namespace

TEST(TInterpret, RedrawWalksTheInputWhileBusy)
{
    auto interpret = kernel::MakeElement<TListingInterpret>();
    auto model = kernel::MakeElement<TEntity>();
    auto* child = kernel::NewElement<TEntity>();
    model->AddElement(child);
    TMevraMessage* msg = nullptr;
    bool handled = false;
    interpret->On_tm_ReView(msg, handled);
    EXPECT_FALSE(handled) << "nothing to draw without an Input";

    interpret->SetInput(model.get());
    interpret->On_tm_ReView(msg, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(interpret->drawn, (std::vector<TElement*>{model.get(), child}));
    EXPECT_EQ(interpret->busySeen, (std::vector<bool>{true, true}));
    EXPECT_FALSE(interpret->GetBusy());
}

TEST(TInterpret, ARedrawAskedForWhileDrawingRunsOnceMore)
{
    auto interpret = kernel::MakeElement<TListingInterpret>();
    auto model = kernel::MakeElement<TEntity>();
    interpret->SetInput(model.get());
    interpret->askAgain = 1;
    TMevraMessage* msg = nullptr;
    bool handled = false;
    interpret->On_tm_ReView(msg, handled);
    EXPECT_EQ(interpret->drawn.size(), 2u);
    EXPECT_FALSE(interpret->HasStatus(st_BREAK_AND_DOIT));
}

TEST(TInterpret, RedrawByElementDrawsTheMessagesData)
{
    auto interpret = kernel::MakeElement<TListingInterpret>();
    auto element = kernel::MakeElement<TEntity>();
    kernel::ElementPtr<TMevraMessage> msg(
        kernel::NewElement<TMevraMessage>(35, nullptr, nullptr, element.get(), false));
    TMevraMessage* passed = msg.get();
    bool handled = false;
    interpret->On_tm_ReViewByElement(passed, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(interpret->drawn, std::vector<TElement*>{element.get()});
}

TEST(TInterpret, KeepsItsDeviceWithoutOwningIt)
{
    auto interpret = kernel::MakeElement<TInterpret>();
    auto* device = kernel::NewElement<TRecordingDevice>();
    interpret->SetDevice(device);
    EXPECT_EQ(interpret->GetDevice(), device);
    kernel::Free(device);
    EXPECT_EQ(interpret->GetDevice(), nullptr);
}
