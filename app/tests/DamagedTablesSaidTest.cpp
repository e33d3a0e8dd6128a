// Data → Lesní celek on a Rur98 set of the user's own (outside the root, opened in place) whose table is damaged,
// cut short, a loop of links or a FIFO: one error box names the file and says what is wrong with it in Czech, the
// table layer's English stays in the protocol, and the status line says the unit was not opened.
#include "ProgramOnDemo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::ChooseFolder;

/// Writes `bytes` at `offset` of the file.
void Patch(const std::string& file, std::streamoff offset, std::string_view bytes)
{
    std::fstream table(file, std::ios::binary | std::ios::in | std::ios::out);
    table.seekp(offset);
    table.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void ReplaceByFifo(const std::string& file)
{
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0) << file;
}

struct Damage
{
    const char* name;
    const char* file; ///< inside the set's folder Rur98
    std::function<void(const std::string& path)> spoil;
    const char* said; ///< what the box says of the file
};

const Damage kDamages[] = {
    // The file type byte names an index, not a data file.
    {"storeys_not_a_data_file", "LHC1/ETAZ.DB", [](const std::string& path) { Patch(path, 0x04, "\x27"); },
     "nemá očekávaný formát"},
    {"storeys_cut_after_the_header", "LHC1/ETAZ.DB", [](const std::string& path) { fs::resize_file(path, 3000); },
     "je zkrácený"},
    {"storeys_a_loop_of_links", "LHC1/ETAZ.DB",
     [](const std::string& path) {
         fs::remove(path);
         fs::create_symlink("ETAZ.DB", path);
     },
     "symbolické odkazy v kruhu"},
    {"stands_without_a_block_size", "LHC1/POROST.DB",
     [](const std::string& path) {
         Patch(path, 0x05, {"\0", 1});
     },
     "je poškozený"},
    {"compartments_a_fifo", "LHC1/ODDELENI.DB", ReplaceByFifo, "není obyčejný soubor"},
    {"cadastres_a_fifo", "PHS/KATASTRY.DB", ReplaceByFifo, "není obyčejný soubor"},
};

/// Texts of the table layer and the system in English: none may reach a box.
const char* const kEnglish[] = {"Not a valid",      "Table does not exist", "Cannot ",
                                "filesystem error", "Too many levels",      "No such file",
                                "truncated",        "block size",           "World Level Error"};

class DamagedTablesSaid : public app_tests::ProgramOnDemoCopy
{
};

TEST_F(DamagedTablesSaid, OpeningAUnitWithADamagedTableSaysTheFileAndWhyInOneBoxAndNotOpened)
{
    for (const Damage& damage : kDamages)
    {
        SCOPED_TRACE(damage.name);
        // The user's own set, opened in place.
        const std::string set = scene.temp / (std::string("sady-") + damage.name);
        fs::copy(scene.root + "Data/Rur98", set, fs::copy_options::recursive);
        const std::string damaged = set + "/" + damage.file;
        damage.spoil(damaged);
        scene.notifier->Clear();
        program->tool->SetText("před úlohou");
        program->answers.Then(ChooseFolder(set + "/LHC1"));
        ASSERT_NE(app_tests::TriggerTaskTool(program->Window(), "Data", "Lesní celek"), nullptr);
        app_tests::ProgramStart::Pump();
        EXPECT_TRUE(program->answers.AllGiven());

        std::vector<std::string> errors;
        for (const testsupport::RecordingNotifier::Shown& box : scene.notifier->GetShown())
        {
            for (const char* english : kEnglish)
                EXPECT_EQ(box.text.find(english), std::string::npos) << box.text;
            if (box.kind == testsupport::RecordingNotifier::Kind::Error)
                errors.push_back(box.text);
        }
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        EXPECT_NE(errors[0].find("\"" + damaged + "\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(damage.said), std::string::npos) << errors[0];
        const std::string status = program->tool->GetText();
        EXPECT_EQ(status.rfind("Lesní celek se nepodařilo otevřít", 0), 0u) << status;
    }
}

} // namespace
