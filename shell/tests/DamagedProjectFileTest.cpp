// A project file cut short (a disk that filled, a copy broken off): opening it names the file as damaged and says
// how much of it could be read, and the project open before stays open.
#include "kernel/MessagePump.h"
#include "shell/tests/ProjectsFixture.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace main_tool_tests {

namespace {

class DamagedProjectFile : public TMainToolProjects
{
protected:
    /// A copy of the project file `name`.mpr cut to `size` bytes; answers its path.
    std::string CutCopy(const std::string& file, const std::string& name, std::uintmax_t size)
    {
        const std::string cut = projects + name + ".mpr";
        std::filesystem::copy_file(file, cut, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::resize_file(cut, size);
        return cut;
    }
};

} // namespace

TEST_F(DamagedProjectFile, ACutProjectFileIsNamedWithWhatWasReadAndTheOpenProjectStays)
{
    const std::string open = WriteProject("Les", "a");
    tool->OpenProject(open);
    const std::string whole = WriteProject("Cely", "b");
    const std::uintmax_t size = std::filesystem::file_size(whole);
    for (const std::uintmax_t cutTo : {size / 2, size - 1, std::uintmax_t{20}})
    {
        SCOPED_TRACE(cutTo);
        const std::string cut = CutCopy(whole, "Rozbity", cutTo);
        scene.notifier->Clear();
        scene.notifier->ScriptAnswer(platform::Answer::No); // no empty project in its place
        tool->OpenProject(cut);
        ASSERT_EQ(scene.notifier->Texts().size(), 1u);
        const std::string message = scene.notifier->Texts()[0];
        EXPECT_EQ(message.rfind("Projektový soubor " + cut + " je poškozený: přečteno ", 0), 0u) << message;
        // The codec's English reason goes to the protocol, not into the box.
        EXPECT_NE(message.find(" z " + std::to_string(cutTo) + " bajtů. "), std::string::npos) << message;
        EXPECT_EQ(message.find(" in the stream"), std::string::npos) << message;
        EXPECT_EQ(tool->GetProject()->GetName(), "Les");
        EXPECT_EQ(Option(TOptions::ProjectFile), open);
    }
}

TEST_F(DamagedProjectFile, AStartOnACutProjectFileSaysSo)
{
    const std::string whole = WriteProject("Cely", "b");
    const std::string cut = CutCopy(whole, "Rozbity", std::filesystem::file_size(whole) / 2);
    tool->SetArguments({cut});
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->AfterStart();
    for (int pass = 0; pass < 5; ++pass)
        kernel::PumpMessages();
    bool named = false;
    for (const std::string& text : scene.notifier->Texts())
        named = named || text.find("Projektový soubor " + cut + " je poškozený") != std::string::npos;
    EXPECT_TRUE(named) << testing::PrintToString(scene.notifier->Texts());
    EXPECT_EQ(tool->GetProject(), nullptr);
}

} // namespace main_tool_tests
