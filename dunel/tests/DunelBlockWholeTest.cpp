// A Dunel block written by an export of several passes is replaced whole: a kill at any step of putting the files in
// place leaves the old block or the whole new one once the next start has looked at it, a disk that cannot take the
// new block leaves the old one, and a second export of the same block waits its turn.
#include "dunel/DunelBlockReplacement.h"
#include "dunel/DunelErrors.h"
#include "dunel/DunelFileNames.h"
#include "dunel/TDunelWriters.h"
#include "graphics/TWCS.h"
#include "platform/AtomicFile.h"
#include "space/TGeometryElementCollection.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/dunel/DunelModelBuilder.h"
#include "testsupport/dunel/DunelReaderFixture.h"
#include "testsupport/dunel/DunelTestSupport.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using dunel::test::ModelPoint;
using dunel::test::NewLine;

/// Every file of a folder by name with its bytes, hidden ones too.
std::map<std::string, std::vector<std::uint8_t>> Files(const std::string& folder)
{
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = dunel::test::ReadBytes(entry.path().string());
    return files;
}

/// An export of two passes into `block`: lines of `vertices` vertices each (TN.LIN and TN.CRD), then INFO.TXT.
void Export(const std::string& block, int lines, int vertices, const std::string& codePage)
{
    const auto jtsk = kernel::MakeElement<TJTSK>();
    auto layer = kernel::MakeElement<TPolyLineCollection>();
    dunel::BlockReplacement replacement(block);
    // As an export tool does: a writer's failure is reported and the export goes on to its end.
    try
    {
        auto writer = kernel::MakeElement<TDunelLinWriter>(block, true, jtsk.get());
        for (int i = 0; i < lines; ++i)
        {
            std::vector<ModelPoint> points;
            for (int v = 0; v < vertices; ++v)
                points.push_back({-600000.0 - v, -1100000.0 - 10 * i});
            auto* line = NewLine(points, i + 1);
            layer->AddElement(line);
            writer->WriteLin2(line);
        }
        writer->Commit();
    }
    catch (const EDunelFile&)
    {
    }
    dunel::BlockReplacement::WriteWhole(dunel::BlockFilePath(block, dunel::kInfoFile),
                                        "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=" + codePage + "\r\n");
    replacement.Commit();
}

} // namespace

DUNEL_READER_TEST(DunelBlockWhole, AKillAtAnyStepLeavesTheOldBlockOrTheWholeNewOne)
{
    const std::string old = Dir() + "/stary/Porosty.BLK";
    Export(old, 1, 3, "852");
    const auto before = Files(old);
    ASSERT_TRUE(before.count("TN.LIN") && before.count("INFO.TXT"));
    // The new block, and the steps its export goes through, from a run that ends.
    std::vector<std::string> steps;
    dunel::BlockReplacement::StepForTests() = [&steps](std::string_view step) { steps.emplace_back(step); };
    const std::string clean = Dir() + "/novy/Porosty.BLK";
    fs::create_directories(fs::path(clean).parent_path());
    fs::copy(old, clean);
    Export(clean, 2, 4, "1250");
    dunel::BlockReplacement::StepForTests() = nullptr;
    const auto after = Files(clean);
    ASSERT_NE(before, after);
    ASSERT_GE(steps.size(), 5u) << "written, journal, a move of each file, done";
    EXPECT_EQ(steps.front(), "zapsáno");
    EXPECT_EQ(steps.back(), "hotovo");

    int round = 0;
    for (const std::string& step : steps)
    {
        SCOPED_TRACE(step);
        const std::string folder = Dir() + "/beh" + std::to_string(++round);
        const std::string block = folder + "/Porosty.BLK";
        fs::create_directories(folder);
        fs::copy(old, block);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The exporting program dies at this step, as a kill meets it.
            dunel::BlockReplacement::StepForTests() = [&step](std::string_view now) {
                if (now == step)
                    ::_exit(0);
            };
            Export(block, 2, 4, "1250");
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The next start removes the temporaries of programs that are gone, then looks at the user's folders; a
        // kill after the block was whole left nothing to say.
        platform::RemoveStaleTemporariesBelow(folder);
        const auto recovered = dunel::BlockReplacement::FinishInterruptedIn(folder);
        const bool journalWritten = step != "zapsáno";
        if (step == "hotovo")
            EXPECT_TRUE(recovered.empty());
        else
        {
            ASSERT_EQ(recovered.size(), 1u);
            EXPECT_EQ(recovered[0].block, block);
            EXPECT_EQ(recovered[0].error, "");
            EXPECT_EQ(recovered[0].found, journalWritten ? platform::InterruptedReplacement::Finished
                                                         : platform::InterruptedReplacement::Undone);
        }
        EXPECT_EQ(Files(block), journalWritten ? after : before) << "nothing of the export is left but the block";
        EXPECT_TRUE(dunel::BlockReplacement::FinishInterruptedIn(folder).empty()) << "found once";
    }
}

DUNEL_READER_TEST(DunelBlockWhole, ADiskThatCannotTakeTheNewBlockLeavesTheOldOne)
{
    const std::string disk = Dir() + "/maly";
    testsupport::SmallDisk small(disk, 64);
    if (!small.Mounted())
        GTEST_SKIP() << "no small disk can be mounted here";
    const std::string block = disk + "/Porosty.BLK";
    Export(block, 1, 3, "852");
    const auto before = Files(block);
    // The lines' vertices alone need more than the disk has.
    std::string said;
    try
    {
        Export(block, 4, 2000, "1250");
    }
    catch (const EDunelFile& failure)
    {
        said = failure.what();
    }
    EXPECT_EQ(said.rfind("Blok " + block + " nebyl zapsán celý (", 0), 0u) << said;
    EXPECT_NE(said.find("zůstal, jak byl"), std::string::npos) << said;
    EXPECT_EQ(Files(block), before);
    // The room is free again: a block that fits is written.
    Export(block, 2, 4, "1250");
    EXPECT_NE(Files(block), before);
}

DUNEL_READER_TEST(DunelBlockWhole, ASecondExportOfTheSameBlockIsRefusedWhileOneRuns)
{
    const std::string block = Dir() + "/Porosty.BLK";
    Export(block, 1, 3, "852");
    const auto before = Files(block);
    {
        dunel::BlockReplacement first(block);
        std::string said;
        try
        {
            dunel::BlockReplacement second(block + "/");
        }
        catch (const EDunelFile& failure)
        {
            said = failure.what();
        }
        EXPECT_NE(said.find("už zapisuje jiný export"), std::string::npos) << said;
    }
    // Another program's export, which stops in the middle and is killed there.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0)
    {
        ::close(ready[0]);
        dunel::BlockReplacement replacement(block);
        dunel::BlockReplacement::WriteWhole(dunel::BlockFilePath(block, dunel::kInfoFile), "CODEPAGE=1250\r\n");
        const char taken = '1';
        (void)::write(ready[1], &taken, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char taken = '0';
    ASSERT_EQ(::read(ready[0], &taken, 1), 1);
    ::close(ready[0]);
    std::string said;
    try
    {
        dunel::BlockReplacement mine(block);
    }
    catch (const EDunelFile& failure)
    {
        said = failure.what();
    }
    EXPECT_EQ(said, "Do bloku " + block + " právě zapisuje jiný program; zkuste export znovu, až skončí.");
    auto recovered = dunel::BlockReplacement::FinishInterruptedIn(Dir());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].found, platform::InterruptedReplacement::InUse) << "a running export is left alone";
    ::kill(other, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    recovered = dunel::BlockReplacement::FinishInterruptedIn(Dir());
    ASSERT_EQ(recovered.size(), 1u);
    EXPECT_EQ(recovered[0].found, platform::InterruptedReplacement::Undone);
    EXPECT_EQ(Files(block), before);
}
