// A start on a project file that cannot be read (cut short, empty, zero-filled, random, bytes flipped) says which
// file and why, and offers the copy of the project file that every save keeps beside it, or an empty project of
// the file's name that reads the project's data file; declined, no project is open and nothing is written.
#include "kernel/MessagePump.h"
#include "shell/TMemoFormDevice.h"
#include "shell/tests/ProjectsFixture.h"
#include "testsupport/TempFolder.h"

#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace main_tool_tests {

namespace {

namespace fs = std::filesystem;

// One way to spoil a project file: a label for the failure trace and a function from the whole
// bytes to the damaged ones. It is a plain function pointer, so a lambda used here can't capture
// anything.
struct Damage
{
    const char* name;
    std::string (*make)(const std::string& whole);
};

// XOR with a nonzero value changes every byte it touches, for example 0x00 to 0x5A. Positions past
// the end are skipped, so a short file is left as it is there.
std::string Flipped(std::string bytes, std::initializer_list<std::size_t> at)
{
    for (std::size_t i : at)
        if (i < bytes.size())
            bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    return bytes;
}

// Later tests pick entries by index, 0 for the half file and 4 for the zero-filled one, so a new
// entry belongs at the end.
const Damage kDamages[] = {
    {"cut to half", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
    {"one byte short", [](const std::string& whole) { return whole.substr(0, whole.size() - 1); }},
    {"only the header", [](const std::string& whole) { return whole.substr(0, 20); }},
    {"empty", [](const std::string&) { return std::string(); }},
    {"zero-filled", [](const std::string& whole) { return std::string(whole.size(), '\0'); }},
    {"random",
     [](const std::string& whole) {
         // The fixed seed gives the same bytes on every run, so a failure can be repeated.
         std::mt19937 random(160);
         std::string bytes(whole.size(), '\0');
         for (char& byte : bytes)
             byte = static_cast<char>(random() & 0xFF);
         return bytes;
     }},
    {"bytes flipped", [](const std::string& whole) { return Flipped(whole, {2, 0x22, 0x23}); }},
};

class DamagedProjectStart : public TMainToolProjects
{
protected:
    /// The project "Les" with its data, its project file replaced by the damaged bytes; answers the file.
    std::string DamagedProject(const Damage& damage)
    {
        // A valid project is written first and then only its project file is overwritten. The data
        // file beside it stays readable, which the empty project depends on.
        const std::string file = WriteProject("Les", "Porosty");
        testsupport::WriteBytes(file, damage.make(testsupport::ReadBytes(file)));
        return file;
    }

    // Opens the file the way a program start does, through the arguments. The repeated passes let
    // messages posted while handling earlier ones be handled too.
    void Start(const std::string& file)
    {
        tool->SetArguments({file});
        tool->AfterStart();
        for (int pass = 0; pass < 5; ++pass)
            kernel::PumpMessages();
    }

    // Text of the first text editor in the protocol's form, or an empty string while there is no
    // protocol or no editor in it.
    std::string Protocol() const
    {
        const auto* memo = tool->GetProtocol() ? tool->GetProtocol()->GetForm()->findChild<QTextEdit*>() : nullptr;
        return memo ? memo->toPlainText().toStdString() : std::string();
    }

    // Name of the first element under DATA in the open object model, which shows whose data was
    // loaded; empty when there is none.
    std::string FirstDataChild() const
    {
        auto* data = dynamic_cast<TEntity*>(World->GetObjectModel()->FindElementName("DATA"));
        return data && data->ElementsCount() > 0 ? data->Get(0)->GetName() : std::string();
    }

    static constexpr const char* kEmptyOffer = " Přejete si místo něj otevřít prázdný projekt Les";
};

} // namespace

TEST_F(DamagedProjectStart, EachDamageIsNamedWithItsFileAndReasonAndDecliningOpensNothing)
{
    for (const Damage& damage : kDamages)
    {
        SCOPED_TRACE(damage.name);
        const std::string file = DamagedProject(damage);
        // Read after the damage was done, to be compared at the end with what the declined start
        // left on disk.
        const std::string damaged = testsupport::ReadBytes(file);
        scene.notifier->Clear();
        // The answer is queued before the start, because the question is asked while Start runs.
        scene.notifier->ScriptAnswer(platform::Answer::No);
        Start(file);
        ASSERT_EQ(scene.notifier->Texts().size(), 1u) << testing::PrintToString(scene.notifier->Texts());
        const std::string question = scene.notifier->Texts()[0];
        EXPECT_EQ(question.rfind("Projektový soubor " + file + " ", 0), 0u) << question;
        // The question is cut where the offer begins, leaving the sentence with the file and the
        // reason. That sentence must be longer than the same sentence with an empty reason, and
        // must appear in the protocol word for word.
        const std::size_t offer = question.find(kEmptyOffer);
        ASSERT_NE(offer, std::string::npos) << question;
        const std::string reason = question.substr(0, offer);
        EXPECT_GT(reason.size(), ("Projektový soubor " + file + " nelze přečíst: .").size()) << "a reason is given";
        EXPECT_NE(Protocol().find(reason), std::string::npos) << Protocol();
        EXPECT_EQ(tool->GetProject(), nullptr);
        EXPECT_EQ(testsupport::ReadBytes(file), damaged) << "nothing is written over the damaged file";
    }
}

TEST_F(DamagedProjectStart, AnEmptyProjectOfTheFilesNameReadsTheProjectsData)
{
    const std::string file = DamagedProject(kDamages[0]);
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    Start(file);
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    EXPECT_EQ(Option(TOptions::ProjectFile), file);
    EXPECT_EQ(FirstDataChild(), "Porosty") << "the data file beside it was read";
}

TEST_F(DamagedProjectStart, TheCopyASaveKeepsIsOfferedFirst)
{
    const std::string file = WriteProject("Les", "Porosty");
    tool->OpenProject(file);
    kernel::PumpMessages();
    ASSERT_NE(tool->GetProject(), nullptr);
    // The comment tells the two ways of opening apart: an empty project would also read Porosty
    // from the data file, but it would not have this comment.
    tool->GetProject()->SetComment("Poznámka k projektu");
    tool->GetProject()->SetModified(true);
    tool->SaveProject();
    const std::string backup = projects + "Les.MP_";
    ASSERT_TRUE(fs::exists(backup));
    // Another project is opened in between, so that Les has to be read from disk again.
    tool->OpenProject(WriteProject("Jiny", "Jine"));
    ASSERT_EQ(tool->GetProject()->GetName(), "Jiny");

    testsupport::WriteBytes(file, kDamages[4].make(testsupport::ReadBytes(file)));
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    tool->OpenProject(file);
    kernel::PumpMessages();
    ASSERT_EQ(scene.notifier->Texts().size(), 1u) << testing::PrintToString(scene.notifier->Texts());
    EXPECT_NE(scene.notifier->Texts()[0].find(" Přejete si otevřít projekt ze záložního souboru " + backup + "?"),
              std::string::npos)
        << scene.notifier->Texts()[0];
    ASSERT_NE(tool->GetProject(), nullptr);
    EXPECT_EQ(tool->GetProject()->GetName(), "Les");
    EXPECT_EQ(tool->GetProject()->GetComment(), "Poznámka k projektu");
    EXPECT_EQ(FirstDataChild(), "Porosty");

    // A damaged copy is said too, and the empty project is offered after it.
    tool->OpenProject(projects + "Jiny.mpr");
    // Now both the project file and its copy are unreadable. Yes accepts the copy, No declines the
    // empty project. The box between them, about the unreadable copy, takes no answer, so two
    // answers serve three boxes.
    testsupport::WriteBytes(backup, "");
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    scene.notifier->ScriptAnswer(platform::Answer::No);
    tool->OpenProject(file);
    kernel::PumpMessages();
    const std::vector<std::string> texts = scene.notifier->Texts();
    ASSERT_EQ(texts.size(), 3u) << testing::PrintToString(texts);
    EXPECT_EQ(texts[1].rfind("Ani záložní soubor " + backup + " nelze přečíst: ", 0), 0u) << texts[1];
    EXPECT_NE(texts[2].find(kEmptyOffer), std::string::npos) << texts[2];
    // Declining leaves the project that was open before in place.
    EXPECT_EQ(tool->GetProject()->GetName(), "Jiny");
}

} // namespace main_tool_tests
