/*
 * Checks that saving and loading an object stream switch the busy cursor on once and off once,
 * even when the load throws. A BusyCursorRecorder replaces the platform's display callback with
 * one that appends each state to a vector and puts the former callback back in its destructor, so
 * the recorder's scope decides which operation a recorded sequence belongs to.
 */
#include "StreamProbes.h"

#include "kernel/StreamErrors.h"
#include "kernel/TOwnerEntity.h"
#include "persistence/TLoader.h"
#include "platform/BusyCursor.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

/// Records what the busy-cursor display is told for one scope.
class BusyCursorRecorder
{
public:
    BusyCursorRecorder()
    {
        // The lambda captures this, so the recorder must stay in place until its destructor
        // reinstalls the previous display.
        m_previous = platform::InstallBusyCursorDisplay([this](bool busy) { shown.push_back(busy); });
    }
    ~BusyCursorRecorder() { platform::InstallBusyCursorDisplay(std::move(m_previous)); }

    std::vector<bool> shown;

private:
    platform::BusyCursorDisplay m_previous;
};

class StreamToolsBusyCursor : public ::testing::Test
{
protected:
    void SetUp() override { probes::RegisterStreamProbes(); }

    testsupport::ScopedRecordingMainTool m_rec;
    testsupport::TempFolder m_folder;
    std::string m_path = m_folder / "model.mev";
};

const std::vector<bool> kOnThenOff{true, false};

} // namespace

TEST_F(StreamToolsBusyCursor, ShownWhileTheObjectStreamIsWrittenAndRead)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    root->AddElement(kernel::NewElement<TOwnerEntity>());
    {
        // The save has a recorder of its own, closed before the load starts; one shared by both
        // would end up with four entries instead of {true, false}.
        BusyCursorRecorder recorder;
        probes::Save(root.get(), m_path);
        EXPECT_EQ(recorder.shown, kOnThenOff);
    }
    BusyCursorRecorder recorder;
    kernel::ElementPtr<TElement> loaded(probes::Load(m_path));
    EXPECT_EQ(recorder.shown, kOnThenOff);
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
}

TEST_F(StreamToolsBusyCursor, GoesBackWhenTheLoadFails)
{
    testsupport::WriteBytes(m_path, "MEV0 and then nothing a reader can use");
    BusyCursorRecorder recorder;
    EXPECT_ANY_THROW(kernel::ElementPtr<TElement>(probes::Load(m_path)));
    EXPECT_EQ(recorder.shown, kOnThenOff);
    EXPECT_EQ(platform::BusyCursorDepth(), 0);
}

TEST_F(StreamToolsBusyCursor, ShownByTheComponentStreamTools)
{
    auto root = kernel::MakeElement<TOwnerEntity>();
    {
        BusyCursorRecorder recorder;
        kernel::ElementPtr<TSaver> saver(kernel::NewElement<TSaver>());
        saver->SetInput(root.get());
        saver->SetName(m_path);
        saver->DoIt();
        EXPECT_EQ(recorder.shown, kOnThenOff);
    }
    BusyCursorRecorder recorder;
    kernel::ElementPtr<TLoader> loader(kernel::NewElement<TLoader>());
    // No such file was written, so DoIt throws, and the cursor must still have come on and gone
    // off again.
    loader->SetName(m_folder / "chybí.mev");
    EXPECT_THROW(loader->DoIt(), EBadStream);
    EXPECT_EQ(recorder.shown, kOnThenOff);
}
