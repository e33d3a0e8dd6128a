/*
 * Tests the devices that draw on a bitmap or a form: which canvas and page they take up, who frees
 * the surface, and what closing a device posts to its owners. WatchedBitmap and RecordingForm
 * report their end through a reference to a variable of the test, so that variable has to outlive
 * them. The message tests install a ScopedQueue before the device is closed, then look at what is
 * left waiting in it.
 */
#include "CanvasFixtures.h"

#include "device/Bitmap.h"
#include "device/Canvas.h"
#include "device/TBitmapDevice.h"
#include "device/TFormDevice.h"
#include "device/TPageProjection.h"
#include "device/T_Page.h"
#include "kernel/MessageDispatch.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TOwnerEntity.h"
#include "testsupport/ScopedQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

/** A bitmap that tells when it dies. */
class WatchedBitmap : public device::Bitmap
{
public:
    WatchedBitmap(int width, int height, bool& died) : device::Bitmap(width, height), m_died(died) { m_died = false; }
    // The destructor overrides a virtual one, so the flag is set even when a device deletes the
    // object as a plain device::Bitmap.
    ~WatchedBitmap() override { m_died = true; }

private:
    bool& m_died;
};

/** The codes and receivers of the element messages waiting in a queue, which are freed undelivered. */
struct Posted
{
    int code;
    TElement* sender;
    TElement* receiver;
};

// Empties the queue and returns the element messages in the order they were taken; other items are
// dropped.
std::vector<Posted> TakePosted(platform::HeadlessMessageQueue& queue)
{
    std::vector<Posted> posted;
    for (const platform::PostedMessage& item : queue.TakePending())
    {
        if (!kernel::IsElementMessage(item))
            continue;
        // An element message travels as a pointer in lParam, so the cast is valid only after the
        // check above.
        const auto* message = reinterpret_cast<const TMevraMessage*>(item.lParam);
        posted.push_back({message->GetMessage(), message->GetSender(), message->GetReceiver()});
        // This has to come last: the message is given up here, and its code, sender and receiver
        // were copied out before.
        kernel::DiscardElementMessage(item);
    }
    return posted;
}

} // namespace

// --- TBitmapDevice ---

TEST(TBitmapDevice, DrawsOnTheBitmapItIsGiven)
{
    device::Bitmap bitmap(40, 30);
    auto device = kernel::MakeElement<TBitmapDevice>();
    device->SetBitmap(&bitmap);
    EXPECT_EQ(device->GetBitmap(), &bitmap);
    EXPECT_EQ(device->GetCanvas(), &bitmap.GetCanvas());
    EXPECT_EQ(device->GetPage()->GetPageRect().Right, 40);
    EXPECT_EQ(device->GetPage()->GetPageRect().Bottom, 30);

    device->GetPage()->SetColor(0x00FF00);
    device->Reset();
    EXPECT_EQ(fixtures::CountPixels(bitmap.GetImage(), 0x00FF00), 40 * 30);
    device->MoveToDevice(0, 0);
    device->LineToDevice(10, 0);
    // A line leaves out its end point, so going from 0 to 10 sets ten pixels.
    EXPECT_EQ(fixtures::CountPixels(bitmap.GetImage(), graphics::clBlack), 10);

    // A bitmap resized by its owner is taken up again by SetBitmap or SetupPage.
    bitmap.SetSize(64, 48);
    device->SetBitmap(&bitmap);
    EXPECT_EQ(device->GetPage()->GetPageRect().Right, 64);
    // GetPixel takes model coordinates, so the last pixel of the 64 by 48 bitmap, (63, 47), is
    // converted through the projection first.
    EXPECT_EQ(device->GetPixel(device->GetProjection()->GetModelX(63), device->GetProjection()->GetModelY(47)),
              graphics::clWhite);
    // KillBitmap was not set, so this only detaches the bitmap, which stays with the test.
    device->SetBitmap(nullptr);
}

TEST(TBitmapDevice, ABitmapOfNoSizeSetsAnEmptyPage)
{
    // An image control's bitmap before the window is laid out.
    device::Bitmap empty;
    auto device = kernel::MakeElement<TBitmapDevice>();
    // Centre and scale are given while there is no page yet; the device has to keep them until the
    // bitmap gets a size.
    device->GetProjection()->ChangeProjection({10.0, 20.0}, 5000.0, nullptr);
    // The page gets resolution 0 here, and a projection cannot be derived from that without
    // dividing by zero. SetBitmap has to cope with this without throwing.
    EXPECT_NO_THROW(device->SetBitmap(&empty));
    EXPECT_EQ(device->GetPage()->GetWidth(), 0);
    EXPECT_EQ(device->GetPage()->GetHRes(), 0.0);
    device->Reset();
    // Drawing in model coordinates must pass quietly while the page is empty.
    device->MoveTo(0.0, 0.0);
    device->LineTo(100.0, 100.0);

    // Laid out, it is set up in full.
    empty.SetSize(50, 40);
    device->SetupPage(nullptr);
    EXPECT_EQ(device->GetPage()->GetWidth(), 50);
    EXPECT_GT(device->GetPage()->GetHRes(), 0.0);
    EXPECT_EQ(device->GetProjection()->GetPage(), device->GetPage());
    // The model centre 10.0 lands in the middle of the 50 pixels, so the view set before the
    // layout was kept.
    EXPECT_EQ(device->GetProjection()->GetPageX(10.0), 25);
    device->SetBitmap(nullptr);
}

TEST(TBitmapDevice, KillBitmapDecidesWhoFreesTheBitmap)
{
    bool firstDied = false;
    bool secondDied = false;
    auto first = std::make_unique<WatchedBitmap>(10, 10, firstDied);
    auto second = std::make_unique<WatchedBitmap>(10, 10, secondDied);
    {
        // The device lives in a scope of its own, so that its end can be checked while the flags
        // still exist.
        auto device = kernel::MakeElement<TBitmapDevice>();
        EXPECT_FALSE(device->GetKillBitmap());
        device->SetBitmap(first.get());
        device->SetBitmap(second.get()); // not the device's: left alone
        EXPECT_FALSE(firstDied);

        device->SetKillBitmap(true); // the device takes the second one over
        // The flag also covers the bitmap the device already holds. The unique_ptr has to give it
        // up here, or it would be freed twice.
        WatchedBitmap* held = second.release();
        device->SetBitmap(held); // the same bitmap again: kept, and still drawn on
        EXPECT_FALSE(secondDied);
        EXPECT_NE(device->GetCanvas(), nullptr);

        // Nil with KillBitmap set frees the bitmap and leaves the device without a canvas.
        device->SetBitmap(nullptr);
        EXPECT_TRUE(secondDied);
        EXPECT_EQ(device->GetCanvas(), nullptr);
        EXPECT_EQ(device->GetBitmap(), nullptr);

        // Freeing the device frees a bitmap it was given while KillBitmap is set.
        device->SetBitmap(first.release());
    }
    // The device went at the closing brace and took the first bitmap with it.
    EXPECT_TRUE(firstDied);
}

TEST(TBitmapDevice, ClearingKillBitmapHandsTheBitmapBack)
{
    bool died = false;
    auto bitmap = std::make_unique<WatchedBitmap>(10, 10, died);
    {
        auto device = kernel::MakeElement<TBitmapDevice>();
        device->SetKillBitmap(true);
        device->SetBitmap(bitmap.release());
        // Clearing the flag while the bitmap is still attached makes the device leave it alone
        // when it dies.
        device->SetKillBitmap(false);
        // The test owns the bitmap again from here. The downcast holds because the object was
        // created as a WatchedBitmap.
        bitmap.reset(static_cast<WatchedBitmap*>(device->GetBitmap()));
    }
    EXPECT_FALSE(died);
    bitmap.reset();
    EXPECT_TRUE(died);
}

// --- TImageCanvasDevice ---

TEST(TImageCanvasDevice, CloseRunsPendingMessagesThenAsksEveryOwnerToRepaint)
{
    testsupport::ScopedQueue queue;
    bool pumped = false;
    queue->SetDispatcher([&](const platform::PostedMessage&) { pumped = true; });
    // An ordinary message, waiting before Close is called; the dispatcher's flag tells whether
    // Close ran it.
    queue->Post({1, 0, 0});

    device::Bitmap bitmap(10, 10);
    auto window = kernel::MakeElement<TOwnerEntity>();
    auto frame = kernel::MakeElement<TOwnerEntity>();
    auto* device = kernel::NewElement<TImageCanvasDevice>();
    window->AddElement(device);
    // The device now has two owners, so Close has to post two messages.
    frame->AddElement(device);
    device->SetBitmap(&bitmap);
    device->Reset();
    device->Close();
    EXPECT_TRUE(pumped);

    const std::vector<Posted> posted = TakePosted(*queue);
    ASSERT_EQ(posted.size(), 2u);
    for (const Posted& message : posted)
    {
        EXPECT_EQ(message.code, tm_RefreshImage);
        EXPECT_EQ(message.sender, device);
    }
    // The receivers differ, so each owner is asked once and not one of them twice.
    EXPECT_NE(posted[0].receiver, posted[1].receiver);
    device->SetBitmap(nullptr);
}

TEST(TImageCanvasDevice, ADeviceFreedWhileMessagesRunPostsNothing)
{
    testsupport::ScopedQueue queue;
    auto window = kernel::MakeElement<TOwnerEntity>();
    auto* device = kernel::NewElement<TImageCanvasDevice>();
    window->AddElement(device);
    // The waiting message frees the device while its own Close is still running. Close must notice
    // this after running the messages and not go on to use the device.
    queue->SetDispatcher([&](const platform::PostedMessage&) { window->FreeElement(device); });
    queue->Post({1, 0, 0});
    device->Close();
    EXPECT_EQ(window->ElementsCount(), 0);
    // The queue is empty: the first message was run and no repaint request followed it.
    EXPECT_EQ(queue->PendingCount(), 0u);
}

// --- TFormDevice ---

namespace {

/** A form that records what is done to it and when it dies. */
class RecordingForm : public device::OffscreenFormSurface
{
public:
    // The counter goes up here and down in the destructor, so it shows how many forms exist at the
    // moment.
    explicit RecordingForm(int& alive) : m_alive(alive) { ++m_alive; }
    ~RecordingForm() override { --m_alive; }

private:
    int& m_alive;
};

} // namespace

TEST(TFormDevice, CreatesAFormOfItsOwnAndDrawsOnIt)
{
    auto device = kernel::MakeElement<TFormDevice>();
    ASSERT_NE(device->GetForm(), nullptr);
    EXPECT_EQ(device->GetCanvas(), &device->GetForm()->GetCanvas());
    EXPECT_EQ(device->GetPage()->GetPageRect().Right, device::OffscreenFormSurface::kDefaultWidth);
    EXPECT_EQ(device->GetPage()->GetPageRect().Bottom, device::OffscreenFormSurface::kDefaultHeight);

    EXPECT_FALSE(device->GetForm()->GetVisible());
    // The device passes visibility and caption on to its form, which starts hidden.
    device->SetVisible(true);
    EXPECT_TRUE(device->GetForm()->GetVisible());
    EXPECT_TRUE(device->GetVisible());
    device->SetCaption("Náhled");
    EXPECT_EQ(device->GetForm()->GetCaption(), "Náhled");
    device->SetVisible(false);
    EXPECT_FALSE(device->GetForm()->GetVisible());
}

TEST(TFormDevice, TakesItsFormFromTheInstalledFactoryAndFreesIt)
{
    int alive = 0;
    // Installing a factory returns the one it replaces, which is kept so that it can be put back.
    device::FormSurfaceFactory previous =
        device::InstallFormSurfaceFactory([&alive] { return std::make_unique<RecordingForm>(alive); });
    {
        auto device = kernel::MakeElement<TFormDevice>();
        EXPECT_EQ(alive, 1);
        EXPECT_NE(dynamic_cast<RecordingForm*>(device->GetForm()), nullptr);
        // The count stays at 1, so the old form was freed. The device's canvas must then be that
        // of the new form, since the old canvas went with the old form.
        device->CreateForm(); // a new form replaces the old one
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(device->GetCanvas(), &device->GetForm()->GetCanvas());
    }
    EXPECT_EQ(alive, 0);
    // The test's factory holds a reference to the local counter, so it must be replaced before
    // this function returns.
    device::InstallFormSurfaceFactory(std::move(previous));
}
