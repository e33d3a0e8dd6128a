// The shipped root is only read: opening its unit, the data entry's save and a second opening on a root copied
// read-only (chmod -R a-w, which a test run as root does not feel, so md5sum over every file is the referee) leave
// every file of the root as it was, and what they change goes to the user's copy.
#include "ProgramOnDemo.h"

#include "testsupport/CommandOutput.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// md5sum's line for every file under `folder`, by path: a file changed, added or removed shows.
std::string Md5Sums(const std::string& folder)
{
    return testsupport::CommandOutput("cd '" + folder + "' && find . -type f -print0 | sort -z | xargs -0 md5sum");
}

/** A root made read-only with its md5 sums kept; writable again at the end, so that it can be removed. */
class ReadOnlyRoot
{
public:
    explicit ReadOnlyRoot(std::string root) : m_root(std::move(root)), sums(Md5Sums(m_root))
    {
        testsupport::CommandOutput("chmod -R a-w '" + m_root + "'");
    }
    ~ReadOnlyRoot() { testsupport::CommandOutput("chmod -R u+w '" + m_root + "'"); }
    ReadOnlyRoot(const ReadOnlyRoot&) = delete;
    ReadOnlyRoot& operator=(const ReadOnlyRoot&) = delete;

    /// The root's files as they are now against the sums taken at the start.
    void ExpectUnchanged() const { EXPECT_EQ(Md5Sums(m_root), sums) << "a file of the root was written"; }

private:
    std::string m_root;

public:
    const std::string sums;
};

} // namespace

TEST(ShippedRootUnchanged, TheDataEntrySavesIntoTheUsersCopyOfTheShippedSet)
{
    starttest::StartScene scene;
    app_tests::CopyDemoRoot(scene.root);
    const ReadOnlyRoot root(scene.root);
    const std::string copy = scene.DataFolder() + "Data/Rur98/LHC1";
    {
        app_tests::ProgramStart program(scene, QSize(1280, 900));
        // Data → Lesní celek on the folder offered, the root's.
        program.answers.Then(app_tests::ChooseFolder());
        program.Run("Data", "Lesní celek");
        EXPECT_NE(program.tool->GetText().find(" z kopie právě vytvořené v " + copy), std::string::npos)
            << program.tool->GetText();
        // Data → Zápis porostů → Uložit: the compartment goes into the copy, and the window says so.
        std::string said;
        program.answers.Then([&said](QWidget* modal) {
            auto* save = modal->findChild<QPushButton*>("Ulozit");
            auto* state = modal->findChild<QLabel*>("Stav");
            ASSERT_NE(save, nullptr);
            ASSERT_NE(state, nullptr);
            QTest::mouseClick(save, Qt::LeftButton);
            app_tests::PumpProgram();
            said = state->text().toStdString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        program.Run("Data", "Zápis porostů");
        EXPECT_EQ(said, "Oddělení 1 je uloženo do tabulek \"" + copy + "\".");
        // Opened again, the unit comes from the same copy, which is not made again.
        program.answers.Then(app_tests::ChooseFolder());
        program.Run("Data", "Lesní celek");
        EXPECT_NE(program.tool->GetText().find(" je otevřen z kopie v " + copy), std::string::npos)
            << program.tool->GetText();
    }
    root.ExpectUnchanged();
}

TEST(ShippedRootUnchanged, AUsersOwnSetOutsideTheRootIsOpenedAndUpgradedWhereItLies)
{
    starttest::StartScene scene;
    app_tests::CopyDemoRoot(scene.root);
    const std::string own = scene.temp / "moje/LHC1";
    fs::create_directories(own);
    fs::copy(scene.root + "Data/Rur98/LHC1", own, fs::copy_options::recursive);
    fs::copy(scene.root + "Data/Rur98/PHS", scene.temp / "moje/PHS", fs::copy_options::recursive);
    const ReadOnlyRoot root(scene.root);
    const std::string before = Md5Sums(own);
    {
        app_tests::ProgramStart program(scene, QSize(1280, 900));
        program.answers.Then(app_tests::ChooseFolder(own));
        program.Run("Data", "Lesní celek");
        EXPECT_EQ(program.tool->GetText().find("kopie"), std::string::npos) << program.tool->GetText();
        EXPECT_FALSE(fs::exists(scene.DataFolder() + "Data/Rur98")) << "no copy of a set outside the root";
    }
    EXPECT_NE(Md5Sums(own), before) << "the set's tables take the columns this edition reads";
    root.ExpectUnchanged();
}
