/*
 * Runs real shell commands through SystemProcessService and checks what they leave in a temporary
 * folder, then checks document opening against a recording double so that no viewer starts. In
 * these tests a false answer from Run, Start or OpenDocument means success and a true one means an
 * error, while the program's own exit code travels separately through the status argument.
 */
#include "platform/Processes.h"
#include "platform/FileSystem.h"

#include "testsupport/RecordingProcesses.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace platform;
using testsupport::ReadBytes;
using testsupport::TempFolder;

namespace {

/// A shell that writes its first argument to the file `out` (the shell is the program under test here).
std::vector<std::string> WriteArgument(const std::string& out, const std::string& argument)
{
    // The word after the script becomes $0, so the argument is $1 and the file is $2. Both are
    // quoted in the script and printf adds no newline, so the file can be compared byte for byte.
    return {"/bin/sh", "-c", "printf '%s' \"$1\" > \"$2\"", "sh", argument, out};
}

} // namespace

TEST(ProcessService, PassesEachArgumentAsTextAndWaitsWhenAsked)
{
    TempFolder folder;
    SystemProcessService processes;
    // Quotes, a semicolon and a redirection would all change the command if a shell parsed this
    // text again.
    const std::string tricky = "a \"quoted\"; echo injected > x";
    int status = -1;
    EXPECT_FALSE(processes.Run(WriteArgument(folder / "out", tricky), status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadBytes(folder / "out"), tricky);
    EXPECT_FALSE(std::filesystem::exists(folder / "x"));
    // A non-zero exit is no failure of Run: it still answers false and hands over the 7.
    EXPECT_FALSE(processes.Run({"/bin/sh", "-c", "exit 7"}, status));
    EXPECT_EQ(status, 7);
}

TEST(ProcessService, StartsWithoutWaitingAndAnswersAProgramThatCannotStart)
{
    TempFolder folder;
    SystemProcessService processes;
    EXPECT_FALSE(processes.Start(WriteArgument(folder / "out", "started")));
    // A loaded machine may start the program late: the wait only guards against one that never runs.
    for (int i = 0; i < 30000 && ReadBytes(folder / "out") != "started"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadBytes(folder / "out"), "started");
    EXPECT_TRUE(processes.Start({"quorda-no-such-program"}));
    EXPECT_TRUE(processes.Start({}));
    int status = 0;
    EXPECT_TRUE(processes.Run({folder / "missing"}, status));
}

TEST(ProcessService, OpensDocumentsByAbsolutePathAndAddressesAsGiven)
{
    testsupport::ScopedRecordingProcesses recording;
    EXPECT_FALSE(Processes().OpenDocument("https://example.org/a b"));
    // The name starts with a dash, which xdg-open could read as an option; the absolute path
    // expected below rules that out.
    EXPECT_FALSE(Processes().OpenDocument("-n.pdf"));
    EXPECT_FALSE(Processes().OpenDocument("/data/mapa.pdf"));
    // The empty name is refused before anything is started, hence three records for four calls.
    EXPECT_TRUE(Processes().OpenDocument(""));
    const auto vectors = recording->Vectors();
    ASSERT_EQ(vectors.size(), 3u);
    EXPECT_EQ(vectors[0], (std::vector<std::string>{"xdg-open", "https://example.org/a b"}));
    EXPECT_EQ(vectors[1],
              (std::vector<std::string>{"xdg-open", (std::filesystem::current_path() / "-n.pdf").string()}));
    EXPECT_EQ(vectors[2], (std::vector<std::string>{"xdg-open", "/data/mapa.pdf"}));
    EXPECT_FALSE(recording->GetStarted()[0].awaited);
}

TEST(ProcessService, IsAddressTellsSchemesFromDrives)
{
    EXPECT_TRUE(IsAddress("https://x"));
    EXPECT_TRUE(IsAddress("mailto:lesnik@example.org"));
    // One letter before the colon is a drive, not a scheme.
    EXPECT_FALSE(IsAddress("C:\\Data\\a.pdf"));
    EXPECT_FALSE(IsAddress("/home/a:b"));
    EXPECT_FALSE(IsAddress("a.pdf"));
}
