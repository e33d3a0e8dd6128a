// A project whose data file cannot be read as a file (a pipe, a link that leads in a circle or nowhere, a folder) or
// is missing while its backups are there: the start says so and offers the backups instead of offering to import
// into an empty project, and no save turns away the backups while no data file holds the data.
#include "shell/TMainTool.h"

#include "kernel/TWorld.h"
#include "persistence/TStreamLoader.h"
#include "shell/ProjectFiles.h"
#include "shell/tests/MainToolFixture.h"
#include "shell/tests/ProjectsFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

/// The first child's name of the "DATA" in a data file: "?" when it cannot be read, "<není>" when nothing is there.
std::string DataMark(const std::string& file)
{
    // symlink_status looks at the link itself and does not follow it, so a link that leads nowhere
    // or in a circle still counts as present and ends as "?" rather than "<není>".
    std::error_code error;
    if (!fs::exists(fs::symlink_status(file, error)))
        return "<není>";
    // This check follows links, so only a real file or a link to one goes on to the loader. A pipe
    // has to stop here, because opening one for reading waits until a writer comes and the test
    // would hang.
    if (!fs::is_regular_file(file, error))
        return "?";
    try
    {
        auto loader = kernel::MakeElement<TLoad>();
        loader->SetFileName(file);
        loader->DoIt();
        kernel::ElementPtr<TElement> data(loader->GetOutput());
        auto* entity = dynamic_cast<TEntity*>(data.get());
        // A file that loads but whose root is no entity or has no child gives "-", which keeps it
        // apart from one that fails to load.
        return entity && entity->ElementsCount() > 0 ? entity->Get(0)->GetName() : "-";
    }
    catch (const std::exception&)
    {
        return "?";
    }
}

class UnreadableProjectData : public TMainToolProjects
{
protected:
    // Reads the mark from the open world in memory, where DataMark reads a file on disk; the tests
    // use both to tell what was loaded from what was stored.
    std::string OpenDataMark()
    {
        auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
        return data && data->ElementsCount() > 0 ? data->Get(0)->GetName() : "-";
    }

    void Save()
    {
        tool->GetProject()->SetModified(true);
        tool->SaveProject();
    }
};

struct Unreadable
{
    const char* name;
    // Puts the unreadable thing at the full path of the data file, which must still be free.
    std::function<void(const std::string& data)> make;
    // The Czech words the message must give as the reason, expected between "nelze přečíst: " and
    // the next full stop.
    const char* cause;
};

const std::vector<Unreadable>& UnreadableFiles()
{
    // The link to itself takes only the file name as its target, since a relative target is
    // resolved from the link's own folder: Les2.mev there points to Les2.mev beside it, which is
    // itself.
    static const std::vector<Unreadable> files = {
        {"a named pipe", [](const std::string& data) { ASSERT_EQ(::mkfifo(data.c_str(), 0644), 0); },
         "je to pojmenovaná roura, ne soubor"},
        {"a link to itself", [](const std::string& data) { fs::create_symlink(fs::path(data).filename(), data); },
         "je to symbolický odkaz, který vede v kruhu sám na sebe"},
        {"a link that leads nowhere", [](const std::string& data) { fs::create_symlink("nikde.mev", data); },
         "je to symbolický odkaz na soubor, který neexistuje"},
        {"a folder", [](const std::string& data) { fs::create_directory(data); }, "je to složka, ne soubor"},
    };
    return files;
}

TEST_F(UnreadableProjectData, AnUnreadableDataFileIsADamagedOneAndItsBackupIsOffered)
{
    int round = 0;
    for (const Unreadable& c : UnreadableFiles())
    {
        SCOPED_TRACE(c.name);
        // A number per case, Les1 to Les4, keeps the files of one case out of the next.
        const std::string name = "Les" + std::to_string(++round);
        const std::string file = WriteProject(name, "");
        const std::string stem = projects + name;
        c.make(stem + ".mev");
        WriteData(stem + ".ME_", "zaloha", 2, 0);
        // Messages of the previous case go, so texts[0] is the first one of this opening; the
        // answer is scripted beforehand because the question comes while OpenProject runs.
        scene.notifier->Clear();
        scene.notifier->ScriptAnswer(platform::Answer::Yes);
        tool->OpenProject(file);
        ASSERT_NE(tool->GetProject(), nullptr);
        const std::vector<std::string> texts = scene.notifier->Texts();
        ASSERT_FALSE(texts.empty());
        // rfind from position 0 tests for a prefix only, so the wording after "Při načítání dat"
        // is left open.
        EXPECT_EQ(texts[0].rfind("Datový soubor " + name + ".mev nelze přečíst: " + c.cause + ". Při načítání dat", 0),
                  0u)
            << texts[0];
        for (const std::string& text : texts)
            EXPECT_EQ(text.find("naimportovat"), std::string::npos) << "not a project without data: " << text;
        EXPECT_EQ(OpenDataMark(), "zaloha");
        EXPECT_EQ(DataMark(stem + ".mev"), "zaloha") << "the backup took the data file's place";
        // Only presence is asked, not "?": a moved link to itself still names Les2.mev, which is
        // now the restored file, so reading Les2.ME_ through it can give "zaloha".
        EXPECT_NE(DataMark(stem + ".ME_"), "<není>") << "what stood there is kept under the backup's name";
    }
}

TEST_F(UnreadableProjectData, DeclinedBackupsSurviveEverySave)
{
    for (const bool missing : {true, false})
    {
        SCOPED_TRACE(missing ? "missing" : "a named pipe");
        const std::string name = missing ? "Chybi" : "Roura";
        const std::string file = WriteProject(name, "");
        const std::string stem = projects + name;
        if (!missing)
            ASSERT_EQ(::mkfifo((stem + ".mev").c_str(), 0644), 0);
        WriteData(stem + ".ME_", "prvni", 2, 0);
        WriteData(stem + ".ME2", "druha", 2, 0);
        scene.notifier->Clear();
        scene.notifier->ScriptAnswer(platform::Answer::No);
        tool->OpenProject(file);
        ASSERT_NE(tool->GetProject(), nullptr);
        const std::vector<std::string> texts = scene.notifier->Texts();
        ASSERT_FALSE(texts.empty());
        if (missing)
            EXPECT_EQ(texts[0],
                      "Datový soubor projektu " + name + " (" + name + ".mev) chybí, jsou však jeho zálohy: " + name +
                          ".ME_, " + name +
                          ".ME2. Přejete si obnovit data ze zálohy (Ano)? Bez "
                          "obnovy zůstane projekt bez dat a jeho data se neukládají, aby zálohy zůstaly (Ne).");
        // A normal save moves the data file to .ME_ and .ME_ to .ME2, so two saves would be enough
        // to push both old backups out; three go beyond that.
        for (int save = 0; save < 3; ++save)
            Save();
        EXPECT_EQ(DataMark(stem + ".ME_"), "prvni");
        EXPECT_EQ(DataMark(stem + ".ME2"), "druha");
        // Nothing has cleared the messages since the opening, so the list is not empty here, and
        // its last entry must be the refusal to save.
        EXPECT_NE(scene.notifier->Texts().back().find("se nepodařilo načíst, proto se neukládají (zálohy zůstávají)"),
                  std::string::npos)
            << scene.notifier->Texts().back();
    }
}

TEST_F(UnreadableProjectData, AMissingDataFileIsCopiedBackFromTheBackupTheUserTakes)
{
    const std::string file = WriteProject("Les", "");
    WriteData(projects + "Les.ME_", "zaloha", 2, 0);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(OpenDataMark(), "zaloha");
    EXPECT_EQ(DataMark(projects + "Les.mev"), "zaloha");
    // The backup is copied here, not exchanged with the data file as in the unreadable case, since
    // nothing stood in the data file's place.
    EXPECT_EQ(DataMark(projects + "Les.ME_"), "zaloha") << "the backup stays a backup";
    // Saves now work as ever: the data that came back turn into the backups.
    MarkData("nova");
    tool->GetProject()->SetModified(true);
    tool->SaveProject();
    // One turn of the backups: "zaloha" goes from .ME_ to .ME2, the restored "zaloha" from .mev to
    // .ME_, and "nova" becomes .mev.
    EXPECT_EQ(DataMark(projects + "Les.mev"), "nova");
    EXPECT_EQ(DataMark(projects + "Les.ME_"), "zaloha");
    EXPECT_EQ(DataMark(projects + "Les.ME2"), "zaloha");
}

TEST_F(UnreadableProjectData, AProjectWithoutDataOrBackupsStillOffersTheImport)
{
    const std::string file = WriteProject("Novy", "");
    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->OpenProject(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    // Comparing the whole list also proves that no question about backups came before or after the
    // import offer.
    EXPECT_EQ(scene.notifier->Texts(),
              std::vector<std::string>{"Projekt neobsahuje dosud žádná data, přejete si je nyní naimportovat ?"});
}

TEST(ProjectFiles, ATurnWithoutADataFileLeavesTheBackupsAlone)
{
    testsupport::TempFolder folder;
    const std::string data = folder / "Les.mev";
    const shell::DataFiles files(data);
    for (const bool pipe : {false, true})
    {
        SCOPED_TRACE(pipe ? "a pipe" : "missing");
        if (pipe)
            ASSERT_EQ(::mkfifo(data.c_str(), 0644), 0);
        // All three are written anew in each round, because the turn uses up the fresh file.
        testsupport::WriteBytes(files.first, "prvni");
        testsupport::WriteBytes(files.second, "druha");
        testsupport::WriteBytes(files.fresh, "nova");
        shell::TurnDataBackups(files);
        // In the pipe round this also shows that the fresh file replaced the pipe and was not
        // written into it.
        EXPECT_EQ(testsupport::ReadBytes(data), "nova");
        EXPECT_EQ(testsupport::ReadBytes(files.first), "prvni");
        EXPECT_EQ(testsupport::ReadBytes(files.second), "druha");
        EXPECT_FALSE(fs::exists(files.fresh));
        // mkfifo fails on a path that is taken, so the file left by the first round has to go
        // before the pipe round.
        fs::remove(data);
    }
}

} // namespace

} // namespace main_tool_tests
