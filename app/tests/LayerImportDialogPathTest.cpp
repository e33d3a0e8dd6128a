// Data → Import vrstev as a forester finds a folder: the dialog shows the path of the folder it lists (the
// project's data folder at first), a path typed there and confirmed by Enter is listed, a path that is no folder
// is said in Czech and the shown one stays, and the kinds of files and what the buttons and the rows' menu write into
// the layers' definitions are named in words.
#include "ProgramOnDemo.h"

#include "shell/TF_layimpForm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LayerImportDialogPath : public app_tests::ProgramOnDemoCopy
{
};

TEST_F(LayerImportDialogPath, ThePathIsShownAndATypedOneIsListed)
{
    const fs::path own = scene.temp / "Moje vrstvy";
    fs::create_directories(own / "lesy");
    std::ofstream(own / "cesty.shp") << "";

    std::string shownAtFirst, shownTyped, shownAfterRefusal, folderAfterRefusal;
    std::vector<std::string> folders, files, kinds, commands;
    program->answers.Then([&](QWidget* modal) {
        auto* form = dynamic_cast<TF_layimpForm*>(modal);
        ASSERT_NE(form, nullptr) << modal->windowTitle().toStdString();
        QLineEdit* path = form->InPath();
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(path->isVisible());
        EXPECT_FALSE(path->isReadOnly());
        shownAtFirst = path->text().toStdString();
        for (int i = 0; i < form->InFilter()->count(); ++i)
            kinds.push_back(form->InFilter()->itemText(i).toStdString());
        for (const QPushButton* button : form->findChildren<QPushButton*>())
            if (button->isVisible())
                commands.push_back(button->text().toStdString());
        for (const QAction* action : form->LayMenu()->actions())
            if (!action->isSeparator())
                commands.push_back(action->text().toStdString());

        // Typed as a forester types it, then Enter.
        path->setFocus();
        path->selectAll();
        QTest::keyClicks(path, QString::fromStdString(own.string()));
        QTest::keyClick(path, Qt::Key_Return);
        shownTyped = path->text().toStdString();
        for (int i = 0; i < form->InDir()->count(); ++i)
            folders.push_back(form->InDir()->item(i)->text().toStdString());
        form->InFilter()->setCurrentIndex(form->InFilter()->findText("Všechny soubory"));
        for (int i = 0; i < form->InFile()->count(); ++i)
            files.push_back(form->InFile()->item(i)->text().toStdString());

        // A path that is no folder: said, and the folder shown stays.
        path->selectAll();
        QTest::keyClicks(path, QString::fromStdString((own / "nic").string()));
        QTest::keyClick(path, Qt::Key_Return);
        shownAfterRefusal = path->text().toStdString();
        folderAfterRefusal = form->GetFolder();
        QTest::mouseClick(modal->findChild<QPushButton*>("BitBtn2"), Qt::LeftButton);
    });
    TGraphicForm* window = program->Window();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(app_tests::TriggerTaskTool(window, "Data", "Import vrstev"), nullptr);
    app_tests::ProgramStart::Pump();
    EXPECT_TRUE(program->answers.AllGiven()) << "the dialog opened";

    EXPECT_FALSE(shownAtFirst.empty());
    EXPECT_NE(shownAtFirst, "/") << "the project's folder, not the root";
    EXPECT_TRUE(fs::is_directory(shownAtFirst)) << shownAtFirst;
    EXPECT_EQ(shownTyped, own.string());
    EXPECT_EQ(folders, (std::vector<std::string>{"..", "lesy"}));
    EXPECT_EQ(files, std::vector<std::string>{"cesty.shp"});
    EXPECT_EQ(shownAfterRefusal, own.string());
    EXPECT_EQ(folderAfterRefusal, own.string());
    const std::vector<std::string> said = program->Failures();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said.front(), "Adresář " + (own / "nic").string() + " neexistuje.");

    // The kinds of files in words: no word of the program's own.
    for (const std::string& kind : kinds)
        EXPECT_EQ(kind.find("Mevra"), std::string::npos) << kind;
    // A keyword of the definitions ("@COLOR=") shows only beside the words that say what it does.
    for (const std::string& command : commands)
        EXPECT_FALSE(command.size() > 1 && command[0] == '@' && std::isupper(static_cast<unsigned char>(command[1])))
            << command;
    for (const char* words : {"Barva", "Použít barvu", "Značka", "Použít značku", "Podmínka", "Barva (@COLOR=)"})
        EXPECT_NE(std::find(commands.begin(), commands.end(), words), commands.end()) << words;
}

} // namespace
