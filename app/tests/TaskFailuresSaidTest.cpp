// The shipped tasks on a copy of the demo root, each made to fail as a forester meets it: the task says the failure
// in a box and in the status line, and nothing says success. Tasks that succeed say what they read, wrote or
// repaired, with counts.
#include "ProgramOnDemo.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "kernel/Ref.h"
#include "mapmodels/ThematicForestElements.h"
#include "platform/Exception.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"
#include "testsupport/RecordingProcesses.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/demo/DemoCadastre.h"
#include "testsupport/space/TUnreadableLine.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using app_tests::Answer;
using app_tests::ChooseFolder;

/// The layer choice of Katastr → Export SHP left as offered (every layer checked), OK.
Answer KeepLayers()
{
    return [](QWidget* modal) {
        ASSERT_NE(modal->findChild<QListWidget*>(), nullptr) << modal->windowTitle().toStdString();
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    };
}

/// The dialog of a check or a processing task: the layer typed into its first box, its other boxes and edits filled
/// in order, OK.
Answer Settings(std::string layer, std::vector<std::string> texts = {})
{
    return [layer, texts](QWidget* modal) {
        const QList<QComboBox*> boxes = modal->findChildren<QComboBox*>();
        ASSERT_FALSE(boxes.isEmpty()) << modal->windowTitle().toStdString();
        boxes[0]->setCurrentText(QString::fromStdString(layer));
        std::size_t next = 0;
        for (QComboBox* box : boxes.mid(1))
            if (next < texts.size())
                box->setCurrentText(QString::fromStdString(texts[next++]));
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (!qobject_cast<QComboBox*>(edit->parent()) && next < texts.size())
                edit->setText(QString::fromStdString(texts[next++]));
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    };
}

class TaskFailuresSaid : public app_tests::ProgramOnDemoCopy
{
protected:
    /// Chooses the task and triggers its tool; the dialogs it opens take the answers given before.
    void Trigger(const char* task, const char* tool)
    {
        scene.notifier->Clear();
        ASSERT_NE(app_tests::TriggerTaskTool(program->Window(), task, tool), nullptr);
        EXPECT_TRUE(program->answers.AllGiven()) << "a dialog of the task did not open";
        EXPECT_EQ(program->answers.unexpected, std::vector<std::string>{});
        program->answers.unexpected.clear();
    }

    std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const testsupport::RecordingNotifier::Shown& box : scene.notifier->GetShown())
            texts.push_back(box.text);
        return texts;
    }

    /// Some box holds `part`.
    bool BoxSays(const std::string& part)
    {
        for (const std::string& text : Boxes())
            if (text.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::string Status() const { return program->tool->GetText(); }

    /// A path below a regular file: no folder can be made there, whoever runs the test.
    std::string FolderBelowAFile()
    {
        const std::string file = scene.temp / "soubor";
        std::ofstream(file) << "ne složka";
        return file + "/vystup";
    }

    /// Katastr → Import VFK with the file chosen in the file dialog.
    void ImportCadastre(const std::string& file)
    {
        program->tool->SetOnSelectFileEvent(
            [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
                chosen = file;
                return true;
            });
        Trigger("Katastr", "Import VFK");
        program->tool->SetOnSelectFileEvent(nullptr);
    }
};

TEST_F(TaskFailuresSaid, ExportShpThatWritesNoFileCountsNone)
{
    program->answers.Then(KeepLayers());
    program->answers.Then(ChooseFolder(FolderBelowAFile()));
    Trigger("Katastr", "Export SHP");
    EXPECT_EQ(Status().rfind("Shapefily zapsané z vrstev: 0 ", 0), 0U) << Status();
    EXPECT_NE(Status().find("nezapsané vrstvy"), std::string::npos) << Status();
    EXPECT_TRUE(BoxSays("se nezapsal")) << ::testing::PrintToString(Boxes());
}

TEST_F(TaskFailuresSaid, ImportVfkSaysWhatTheParcelModelHolds)
{
    ImportCadastre(scene.root + demodata::kCadastreFile);
    EXPECT_EQ(Status().rfind("Import VFK: model parcel má parcel ", 0), 0U) << Status();
    EXPECT_EQ(Status().find("má parcel 0,"), std::string::npos) << Status();
}

TEST_F(TaskFailuresSaid, ImportVfkOfAFileThatIsNoVfkSaysSoOnce)
{
    const std::string file = scene.temp / "dopis.vfk";
    std::ofstream(file) << "Toto je dopis, ne katastr.\n";
    program->tool->SetText("před úlohou");
    ImportCadastre(file);
    EXPECT_EQ(Status().rfind("Import VFK: soubor " + file + " se nenačetl (chyba 1). Model parcel má parcel 0,", 0), 0U)
        << Status();
    int told = 0;
    for (const std::string& text : Boxes())
        told += text.find(file) != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1) << "one box names the file: " << ::testing::PrintToString(Boxes());
    EXPECT_TRUE(BoxSays("neobsahuje data výměnného formátu katastru (VFK)")) << ::testing::PrintToString(Boxes());
}

TEST_F(TaskFailuresSaid, ExportXmlBeforeTheStandMapSaysTheFileIsIncomplete)
{
    // The demo's forest unit opened, the stand map not built yet: most stands have no outline to write.
    program->answers.Then(ChooseFolder(scene.root + "Data/Rur98/LHC1"));
    program->Run("Data", "Lesní celek");
    const std::string out = scene.temp / "xml";
    fs::create_directories(out);
    program->answers.Then(ChooseFolder(out));
    program->tool->SetText("před úlohou");
    Trigger("Výstupy", "Export XML");
    EXPECT_EQ(Status().rfind("Soubor " + out + "/", 0), 0U) << Status();
    EXPECT_NE(Status().find(" je zapsán neúplný (chyba 2): "), std::string::npos) << Status();
    int told = 0;
    for (const std::string& text : Boxes())
        told += text.find("je zapsán neúplný (chyba 2)") != std::string::npos ? 1 : 0;
    EXPECT_EQ(told, 1) << ::testing::PrintToString(Boxes());
    for (const std::string& text : Boxes())
        EXPECT_EQ(text.find("Hotovo"), std::string::npos) << text;
}

TEST_F(TaskFailuresSaid, PdfPrintSaysPrintedOnlyAfterThePrintAndSaysAFailedOneOnce)
{
    // The sheet prints once its window has drawn it, after the task's script has ended.
    const auto printTo = [this](const std::string& folder) {
        program->answers.Then(ChooseFolder(folder));
        program->tool->SetText("před úlohou");
        Trigger("Výstupy", "Tisk do PDF");
        app_tests::ProgramStart::Pump();
        return folder + "/mapa.pdf";
    };

    const std::string refused = printTo(FolderBelowAFile());
    std::vector<std::string> printBoxes;
    for (const std::string& text : Boxes())
        if (text.rfind("Problémy s přípravou tisku: ", 0) == 0)
            printBoxes.push_back(text);
    ASSERT_EQ(printBoxes.size(), 1U) << "the print's box once: " << ::testing::PrintToString(Boxes());
    EXPECT_EQ(Status(), "Mapový list se nevytiskl do " + refused + " (chyba 1): " + printBoxes[0]);

    const std::string out = scene.temp / "tisk";
    fs::create_directories(out);
    const std::string printed = printTo(out);
    EXPECT_EQ(Status(), "Mapový list je vytištěn do " + printed);
    EXPECT_TRUE(fs::exists(printed));
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

TEST_F(TaskFailuresSaid, ParcelListThatCannotBeWrittenSaysSo)
{
    testsupport::ScopedRecordingProcesses processes;
    program->Run("Lesní mapa", "Porostní mapa");
    ImportCadastre(scene.root + demodata::kCadastreFile);
    program->answers.Then([](QWidget* modal) {
        ASSERT_EQ(modal->windowTitle(), "Soupis parcel");
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    program->answers.Then(ChooseFolder(FolderBelowAFile()));
    Trigger("Katastr", "Soupis parcel");
    EXPECT_NE(Status().find("se nezapsal"), std::string::npos) << Status();
    EXPECT_TRUE(BoxSays("Nepodařilo se uložit")) << ::testing::PrintToString(Boxes());

    const std::string out = scene.temp / "soupis";
    fs::create_directories(out);
    program->answers.Then([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    program->answers.Then(ChooseFolder(out));
    Trigger("Katastr", "Soupis parcel");
    EXPECT_NE(Status().find("je zapsán: " + out), std::string::npos) << Status();
}

TEST_F(TaskFailuresSaid, TheRepairsSayWhatTheyRepaired)
{
    program->Run("Lesní mapa", "Porostní mapa");
    // Each repair's settings dialog taken as offered.
    for (const char* repair : {"Nulové linie", "Blízké vrcholy", "Krátké linie"})
    {
        SCOPED_TRACE(repair);
        program->answers.Then([](QWidget* modal) {
            QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
        });
        Trigger("Kontroly", repair);
        EXPECT_EQ(Status().rfind(std::string(repair) + " (", 0), 0U) << Status();
        EXPECT_NE(Status().find("): opraveno "), std::string::npos) << Status();
        EXPECT_NE(Status().find(", po kontrole "), std::string::npos) << Status();
    }
}

TEST_F(TaskFailuresSaid, DuplicityOnALayerItsToolRefusesSaysSoInsteadOfNoneRemoved)
{
    program->Run("Lesní mapa", "Porostní mapa");
    // The stand lines' first object left without its line, as Kontroly → Nulové linie leaves the objects it empties.
    TEntity* lines = Layer("LIN_DET");
    ASSERT_NE(lines, nullptr);
    ASSERT_GT(lines->ElementsCount(), 1);
    auto* first = dynamic_cast<TGeometryElement*>(lines->Get(0));
    ASSERT_NE(first, nullptr);
    first->SetGeometry(nullptr);
    const int before = lines->ElementsCount();
    program->answers.Then(Settings("LIN_DET", {""}));
    program->tool->SetText("před úlohou");
    Trigger("Zpracování", "Duplicity");
    EXPECT_EQ(Status().rfind("Duplicity (LIN_DET) se nehledaly (chyba 1): ", 0), 0U) << Status();
    EXPECT_EQ(Boxes(), std::vector<std::string>{Status()});
    EXPECT_EQ(lines->ElementsCount(), before);
}

TEST_F(TaskFailuresSaid, ACheckThatCannotRunSaysSoInTheStatusLine)
{
    program->Run("Lesní mapa", "Porostní mapa");
    // A condition that does not compile: the check's box says why, the line that it did not run.
    program->answers.Then(Settings("Porostní skupiny", {"PLOCHA <<< (", ""}));
    program->tool->SetText("před úlohou");
    Trigger("Kontroly", "Podmínka");
    EXPECT_EQ(Status().rfind("Kontrola atributů podmínkou (Porostní skupiny) neproběhla (chyba ", 0), 0U) << Status();
    EXPECT_TRUE(BoxSays("Chyba při zpracování podmínky")) << ::testing::PrintToString(Boxes());

    // A line layer with nothing in it: the first of the line and area checks stops, and the line says so.
    auto* empty = kernel::NewElement<TPolyLineCollection>();
    empty->SetName("Prázdné linie");
    Data()->AddElement(empty);
    program->answers.Then(Settings("Porostní skupiny", {"Prázdné linie"}));
    program->tool->SetText("před úlohou");
    Trigger("Kontroly", "Linie a plochy");
    EXPECT_EQ(Status(), "Kontrola linií a ploch (Porostní skupiny) neproběhla (chyba -1, viz hlášení)");
    EXPECT_TRUE(BoxSays("vrstva Lines není definována nebo je prázdná")) << ::testing::PrintToString(Boxes());

    // An attribute the stand groups do not have: it would read 0 everywhere, and the line would say "0 chyb".
    program->answers.Then(Settings("Porostní skupiny", {"NENI_TAKOVY", "1,2"}));
    program->tool->SetText("před úlohou");
    Trigger("Kontroly", "Hodnoty");
    EXPECT_EQ(Status(), "Kontrola hodnot atributu (Porostní skupiny) neproběhla (chyba 1100, viz hlášení)");
    EXPECT_TRUE(BoxSays(" nemá atribut NENI_TAKOVY, jehož hodnoty se mají kontrolovat"))
        << ::testing::PrintToString(Boxes());
    // An attribute every stand group has is checked as before.
    program->answers.Then(Settings("Porostní skupiny", {"Barva", "1,2,3,4,5"}));
    Trigger("Kontroly", "Hodnoty");
    EXPECT_EQ(Status().find("neproběhla"), std::string::npos) << Status();
    EXPECT_EQ(Status().rfind("Kontrola hodnot atributu (Porostní skupiny): ", 0), 0U) << Status();
}

TEST_F(TaskFailuresSaid, ImportsOfAFileInAnotherFormatSayItWasNotRead)
{
    struct Case
    {
        const char* task;
        const char* tool;
        const char* file;
        /// The status line's start after the file's path, and what the reader's box says.
        const char* statusAfterFile;
        const char* boxPart;
    };
    const Case cases[] = {
        {"Katastr", "Import VGI", "dopis.vgi", " se nenačetl (chyba 1). Model parcel má parcel 0,", "dopis.vgi"},
        {"Výstupy", "Import XML", "dopis.xml", " nebyl načten", "dopis.xml"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tool);
        const std::string file = scene.temp / c.file;
        std::ofstream(file) << "Toto je dopis, ne data.\n";
        program->tool->SetOnSelectFileEvent(
            [file](const std::string&, const std::string&, std::string& chosen, const std::string&) {
                chosen = file;
                return true;
            });
        program->tool->SetText("před úlohou");
        Trigger(c.task, c.tool);
        program->tool->SetOnSelectFileEvent(nullptr);
        const std::string said = std::string(c.task) == "Katastr" ? std::string(c.tool) + ": soubor " + file
                                                                    : "Výměnný formát LHP " + file;
        EXPECT_EQ(Status().rfind(said + c.statusAfterFile, 0), 0U) << Status();
        EXPECT_TRUE(BoxSays(c.boxPart)) << ::testing::PrintToString(Boxes());
    }
}

TEST_F(TaskFailuresSaid, APointFromGpsThatIsOffSaysWhy)
{
    program->tool->SetText("před úlohou");
    Trigger("Přístroje", "Bod z GPS");
    EXPECT_EQ(Status(), "Bod z GPS nelze předat: GPS není zapnuto (Přístroje → GPS).");
    EXPECT_EQ(Boxes(), std::vector<std::string>{Status()});
}

/// A task made to fail through what the user gives it: the root prepared, the answers to its dialogs, and what the
/// status line and a box must then say.
struct FailingTask
{
    const char* name;
    const char* task;
    const char* tool;
    /// Builds the stand map first (the task needs one).
    bool standMap;
    /// Spoils the scene's root copy; answers the folder or file the task's dialog is answered with.
    std::function<std::string(const std::string& root)> prepare;
    /// The task's dialog asks for a file (else a folder).
    bool file;
    const char* statusStart;
    const char* boxPart;
};

/// The managers' table of the demo set made unreadable: every reader of the set's descriptive data fails.
std::string SpoiledRur98Set(const std::string& root)
{
    std::ofstream(root + "Data/Rur98/PHS/OLH.DB", std::ios::binary | std::ios::trunc) << "není tabulka";
    return root + "Data/Rur98/LHC1";
}

const std::vector<FailingTask>& FailingTasks()
{
    static const std::vector<FailingTask> cases = {
        {"unit whose managers cannot be read", "Data", "Lesní celek", false, SpoiledRur98Set, false,
         "Lesní celek se nepodařilo otevřít (chyba 1)", "Nelze otevřít tabulku OLH"},
        {"age classes from data that cannot be read", "Lesní mapa", "Věkové stupně", true, SpoiledRur98Set, false,
         "Věkové stupně nejsou obarveny celé: obarveno porostních skupin 0 (viz hlášení)",
         "Nelze otevřít tabulku OLH"},
        {"comparison with data that cannot be read", "Kontroly", "Grafika a TAX", true, SpoiledRur98Set, false,
         "Kontrola grafiky a TAXu nevznikla: popisná data složky ", "Nelze otevřít tabulku OLH"},
        {"drawing that is not there", "Katastr", "Import DXF", false,
         [](const std::string& root) { return root + "neni.dxf"; }, true, "Výkres ", "neexistuje"},
    };
    return cases;
}

TEST_F(TaskFailuresSaid, EachTaskWhoseToolFailsSaysSoInTheStatusLineAndABox)
{
    for (const FailingTask& c : FailingTasks())
    {
        SCOPED_TRACE(c.name);
        scene.notifier->Clear(); // the boxes of the case before
        if (c.standMap)
            program->Run("Lesní mapa", "Porostní mapa");
        const std::string answer = c.prepare(scene.root);
        if (c.file)
            program->tool->SetOnSelectFileEvent(
                [answer](const std::string&, const std::string&, std::string& chosen, const std::string&) {
                    chosen = answer;
                    return true;
                });
        else
            program->answers.Then(ChooseFolder(answer));
        program->tool->SetText("před úlohou");
        Trigger(c.task, c.tool);
        program->tool->SetOnSelectFileEvent(nullptr);
        EXPECT_EQ(Status().rfind(c.statusStart, 0), 0U) << Status();
        EXPECT_TRUE(BoxSays(c.boxPart)) << ::testing::PrintToString(Boxes());
        for (const std::string& text : Boxes())
            EXPECT_EQ(text.find("Hotovo"), std::string::npos) << text;
        // The next case starts from the demo root as shipped.
        app_tests::CopyDemoRoot(scene.root);
        Restart();
    }
}

/// A task of the second half of the task list made to fail on a spoiled copy of the demo root: what the root loses,
/// the folder its dialog is answered with (none when it asks for none), and what the status line and a box say.
struct SpoiledRootTask
{
    const char* name;
    const char* task;
    const char* tool;
    /// Spoils the root copy; answers the folder the task's dialog is answered with, or an empty text.
    std::function<std::string(const std::string& root)> spoil;
    const char* statusStart;
    const char* boxPart;
};

/// A file of the root cut to its first `bytes` bytes, as a copy broken off in the middle leaves it.
void CutShort(const std::string& file, std::uintmax_t bytes)
{
    fs::resize_file(file, bytes);
}

const std::vector<SpoiledRootTask>& SpoiledRootTasks()
{
    static const std::vector<SpoiledRootTask> cases = {
        {"stand map without its border lines", "Lesní mapa", "Porostní mapa",
         [](const std::string& root) {
             for (const char* ext : {".shp", ".shx", ".dbf"})
                 fs::remove(root + "Data/Mapa/Porosty_linie" + ext);
             return std::string();
         },
         "Porostní mapa nebyla postavena: hraniční linie se ze souboru ", "hraniční linie se ze souboru "},
        {"stand map whose label points are cut short", "Lesní mapa", "Porostní mapa",
         [](const std::string& root) {
             CutShort(root + "Data/Mapa/Porosty_body.shp", 4000);
             return std::string();
         },
         "Porostní mapa není postavena celá: popisné body ze souboru ", "Porosty_body"},
        {"stand map whose label point names its compartment in a word", "Lesní mapa", "Porostní mapa",
         [](const std::string& root) {
             // The first record's ODD (a 3-character text after the deletion flag, LHC and LS) reads "x": by its
             // digits that was compartment 0.
             std::fstream table(root + "Data/Mapa/Porosty_body.dbf", std::ios::binary | std::ios::in | std::ios::out);
             char header[12] = {};
             table.read(header, sizeof header);
             const auto byte = [&](int i) { return static_cast<int>(static_cast<unsigned char>(header[i])); };
             const int headerLength = byte(8) + 256 * byte(9);
             table.seekp(headerLength + 1 + 6 + 2);
             table.write("x  ", 3);
             return std::string();
         },
         "Porostní mapa není postavena celá: popisné body ze souboru ", "nelze nastavit na hodnotu \"x\""},
        {"print without the sheet's template", "Výstupy", "Tisk",
         [](const std::string& root) {
             fs::remove(root + "Ryx/Listy/Porostni_mapa.mst");
             return std::string();
         },
         "Mapový list nelze vytisknout: šablona mapového listu ", "šablona mapového listu "},
        {"PDF print without the sheet's template", "Výstupy", "Tisk do PDF",
         [](const std::string& root) {
             fs::remove(root + "Ryx/Listy/Porostni_mapa.mst");
             return root + "Data";
         },
         "Mapový list se nevytiskl do ", "šablona mapového listu "},
    };
    return cases;
}

TEST_F(TaskFailuresSaid, EachTaskOnASpoiledRootSaysItsFailureAndNoSuccess)
{
    for (const SpoiledRootTask& c : SpoiledRootTasks())
    {
        SCOPED_TRACE(c.name);
        scene.notifier->Clear();
        const std::string folder = c.spoil(scene.root);
        if (!folder.empty())
            program->answers.Then(ChooseFolder(folder));
        program->tool->SetText("před úlohou");
        Trigger(c.task, c.tool);
        app_tests::ProgramStart::Pump();
        EXPECT_EQ(Status().rfind(c.statusStart, 0), 0U) << Status();
        EXPECT_TRUE(BoxSays(c.boxPart)) << ::testing::PrintToString(Boxes());
        for (const std::string& text : Boxes())
            EXPECT_EQ(text.find("Hotovo"), std::string::npos) << text;
        EXPECT_EQ(Status().find(" je postavena"), std::string::npos) << Status();
        app_tests::CopyDemoRoot(scene.root);
        Restart();
    }
}

TEST_F(TaskFailuresSaid, ExportToDunelThatLosesSomethingSaysSoAndACancelWritesNothing)
{
    const std::string block = scene.temp / "Porosty.BLK";
    const auto exportTo = [this](const std::string& target, const std::string& control, bool cancel) {
        program->answers.Then(app_tests::DunelBlock(target, control, cancel));
        program->tool->SetText("před úlohou");
        Trigger("Výstupy", "Export do Dunelu");
    };
    // Before the stand map the project holds nothing the block takes.
    exportTo(block, "", false);
    EXPECT_EQ(Status(), "Export do Dunelu (blok " + block +
                            ") neproběhl: projekt nemá hranice porostů, body ani texty Dunelu; nejdříve postavte "
                            "porostní mapu (Lesní mapa → Porostní mapa).");
    EXPECT_EQ(Boxes(), std::vector<std::string>{Status()});
    EXPECT_FALSE(fs::exists(block));

    program->Run("Lesní mapa", "Porostní mapa");
    // The root's templates but the stand groups' one.
    const std::string partial = scene.temp / "sablony";
    fs::copy(scene.root + "Ryx/Etc/Dunel", partial);
    fs::remove(partial + "/P0001.CRT");
    struct Case
    {
        const char* name;
        std::string block;
        std::string control;
        bool cancel;
        std::string status;
        /// What a box says besides the task's own, or nothing.
        std::string boxPart;
        bool blockMade;
    };
    const std::string belowAFile = FolderBelowAFile();
    const Case cases[] = {
        {"cancelled", block, "", true, "Export do Dunelu byl zrušen", "", false},
        {"a control folder that is not there", block, scene.temp / "neni", false,
         "Export do Dunelu (blok " + block + ") neproběhl: složka řídících souborů " +
             std::string(scene.temp / "neni") + " neexistuje.",
         "", false},
        {"a block below a file", belowAFile, "", false,
         "Export do Dunelu (blok " + belowAFile + ") neproběhl: Cesta \"" + belowAFile +
             "\" vede přes soubor tam, kde má být složka.",
         belowAFile, false},
        {"a kind without its template", block, partial, false,
         "Export do Dunelu (blok " + block + ") neproběhl celý (chyba 1, viz hlášení; ",
         "nelze vytvořit ze šablony " + partial + "/P0001.CRT", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        exportTo(c.block, c.control, c.cancel);
        EXPECT_EQ(Status().rfind(c.status, 0), 0U) << Status();
        std::vector<std::string> boxes = Boxes();
        if (c.cancel)
            EXPECT_EQ(boxes, std::vector<std::string>{});
        else
        {
            // The task's own box says what the status line says; a writer's box said why first.
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.back(), Status());
            if (!c.boxPart.empty())
                EXPECT_TRUE(BoxSays(c.boxPart)) << ::testing::PrintToString(boxes);
        }
        EXPECT_EQ(fs::exists(c.block), c.blockMade) << c.block;
        EXPECT_EQ(Status().find("): zapsáno"), std::string::npos) << "no success: " << Status();
    }
}

TEST_F(TaskFailuresSaid, OverlayWithAnEmptyLineLayerSaysItWasNotMade)
{
    // A line layer the project holds but that holds nothing: the overlay tool refuses it in its box.
    auto* empty = kernel::NewElement<TPolyLineCollection>();
    empty->SetName("Prázdné linie");
    Data()->AddElement(empty);
    const int layers = Data()->ElementsCount();
    program->answers.Then([](QWidget* modal) {
        ASSERT_EQ(modal->windowTitle(), "Překryv vrstev");
        auto* layer = modal->findChild<QComboBox*>();
        ASSERT_NE(layer, nullptr);
        layer->setCurrentText("Porosty");
        const std::vector<QString> texts = {"Prázdné linie", "Porosty", "Prázdné linie"};
        std::size_t next = 0;
        for (QLineEdit* edit : modal->findChildren<QLineEdit*>())
            if (edit->parent() != layer && next < texts.size())
                edit->setText(texts[next++]);
        QTest::mouseClick(modal->findChild<QPushButton*>("b_OK"), Qt::LeftButton);
    });
    program->tool->SetText("před úlohou");
    Trigger("Zpracování", "Překryv vrstev");
    EXPECT_EQ(Status(), "Překryv vrstev (Porosty, Porosty) nevznikl (chyba 1)");
    EXPECT_TRUE(BoxSays("Překryv vrstev: vrstva linií první vrstvy chybí nebo je prázdná!"))
        << ::testing::PrintToString(Boxes());
    EXPECT_EQ(Layer("Překryv"), nullptr);
    EXPECT_EQ(Data()->ElementsCount(), layers);
}

TEST_F(TaskFailuresSaid, CleaningTheDrawingSaysHowManyLinesWent)
{
    // Two hand-drawn lines in the drawing layer (the project's, or a new one), as the line editor stores them.
    auto* drawing = dynamic_cast<TRectEntity*>(Layer("Kresba"));
    if (!drawing)
    {
        drawing = kernel::NewElement<TRectEntity>();
        drawing->SetName("Kresba");
        Data()->AddElement(drawing);
    }
    const int before = drawing->ElementsCount();
    for (double x : {0.0, 100.0})
    {
        auto* line = kernel::NewElement<TPolyLineElement>();
        line->AddXY(x, 0);
        line->AddXY(x + 50, 50);
        line->RecalculateRect();
        auto* object = kernel::NewElement<TDunelLineElement>();
        object->SetGeometry(line);
        drawing->AddAndUpdateRect(object);
    }
    // The question whether to delete them, answered Ano (Trigger would drop the scripted answer).
    scene.notifier->Clear();
    scene.notifier->ScriptAnswer(platform::Answer::Yes);
    ASSERT_NE(app_tests::TriggerTaskTool(program->Window(), "Editace", "Vyčistit kresbu"), nullptr);
    EXPECT_EQ(scene.notifier->PendingAnswers(), 0U) << "the task asked before deleting";
    const std::string removed = std::to_string(before + 2);
    EXPECT_EQ(Status(), "Kresba je vyčištěna: odstraněno linií " + removed);
    EXPECT_EQ(drawing->ElementsCount(), 0);
    EXPECT_TRUE(BoxSays("Bylo odstraněno celkem " + removed + " elementů")) << ::testing::PrintToString(Boxes());
}

} // namespace

namespace {

/// A layer of the project with one object of class `Object` on a square area of 100 m at (left, 0) whose ring is
/// `ring`.
template <class Object> TGeometryElementCollection* SquareLayer(TEntity& data, const char* name, double left,
                                                               TPolyLineElement* ring)
{
    for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}})
        ring->AddXY(left + x, y);
    ring->RecalculateRect();
    auto* area = kernel::NewElement<TPolyLineAreaElement>();
    area->AddPolyLine(ring, true);
    area->RecalculateRect();
    auto* object = kernel::NewElement<Object>();
    object->SetGeometry(area);
    auto* layer = kernel::NewElement<TGeometryElementCollection>();
    layer->SetName(name);
    layer->AddAndUpdateRect(object);
    data.AddElement(layer);
    return layer;
}

/// Výstupy → Tisk do PDF and Export do Dunelu into a folder whose disk is full, as a user meets it.
using PdfFullFolder = TaskFailuresSaid;

TEST_F(PdfFullFolder, APrintIntoAFullFolderIsSaidAndTheStatusLineDoesNotWait)
{
    const std::string out = scene.temp / "plny";
    const testsupport::SmallDisk disk(out, 128);
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    {
        std::ofstream filler(out + "/vypln", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
        {
        }
    }
    fs::remove(out + "/vypln2");
    program->answers.Then(ChooseFolder(out));
    program->tool->SetText("před úlohou");
    Trigger("Výstupy", "Tisk do PDF");
    app_tests::ProgramStart::Pump();
    const std::string pdf = out + "/mapa.pdf";
    EXPECT_EQ(Status(),
              "Mapový list se nevytiskl do " + pdf + ": Soubor " + pdf + " nelze zapsat: na disku není dost místa");
    EXPECT_EQ(Boxes(), std::vector<std::string>{Status()}) << "one box, with the true cause";
    EXPECT_FALSE(fs::exists(pdf));
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().filename().string().rfind("vypln", 0), 0u) << entry.path() << " left behind";
}

using DunelBlockWhole = TaskFailuresSaid;

TEST_F(DunelBlockWhole, AnExportIntoAFolderWithTooLittleRoomLeavesTheBlockAsItWas)
{
    program->Run("Lesní mapa", "Porostní mapa");
    // The size of the whole new block, from an export where there is room.
    const std::string roomy = scene.temp / "mereni.BLK";
    program->answers.Then(app_tests::DunelBlock(roomy));
    Trigger("Výstupy", "Export do Dunelu");
    std::uintmax_t needed = 0;
    for (const auto& entry : fs::directory_iterator(roomy))
        needed += entry.is_regular_file() ? entry.file_size() : 0;
    ASSERT_GT(needed, 16u * 1024) << Status();
    const std::string disk = scene.temp / "maly";
    const int kilobytes = static_cast<int>(needed / 1024) + 64;
    const testsupport::SmallDisk small(disk, kilobytes);
    if (!small.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // An earlier block there: a few files of its own, which the new one would replace.
    const std::string block = disk + "/Porosty.BLK";
    fs::create_directories(block);
    for (const char* name : {"TN.LIN", "TN.CRD", "TN.ARE", "INFO.TXT"})
        std::ofstream(block + "/" + name, std::ios::binary) << "stary blok " << name;
    const auto files = [&block] {
        std::map<std::string, std::string> found;
        for (const auto& entry : fs::directory_iterator(block))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            found[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return found;
    };
    const auto before = files();
    // Room for the first files of the new block, not for all of them.
    {
        std::ofstream filler(disk + "/vypln", std::ios::binary);
        filler << std::string(static_cast<std::size_t>(kilobytes) * 1024 - needed / 2, 'x');
    }
    program->answers.Then(app_tests::DunelBlock(block));
    program->tool->SetText("před úlohou");
    Trigger("Výstupy", "Export do Dunelu");
    EXPECT_EQ(
        Status().rfind("Export do Dunelu (blok " + block + ") neproběhl: Blok " + block + " nebyl zapsán celý (", 0),
        0u)
        << Status();
    EXPECT_NE(Status().find("zůstal, jak byl"), std::string::npos) << Status();
    EXPECT_TRUE(BoxSays(Status())) << ::testing::PrintToString(Boxes());
    fs::remove(disk + "/vypln");
    EXPECT_EQ(files(), before) << "the block is as it was, with nothing of the export beside it";
}

TEST_F(TaskFailuresSaid, MergeAndHatchingRepairOverALineThatCannotBeReadSayTheyDidNotRun)
{
    auto* bad = kernel::NewElement<TUnreadableLine>();
    SquareLayer<TGeometryElement>(*Data(), "Plochy A", 0, kernel::NewElement<TPolyLineElement>());
    SquareLayer<TGeometryElement>(*Data(), "Plochy B", 50, bad);
    const int layers = Data()->ElementsCount();
    // Armed as the dialog is answered: the map draws the layer unarmed.
    program->answers.Then([bad](QWidget* modal) {
        bad->armed = true;
        Settings("Plochy A", {"Plochy B"})(modal);
    });
    program->tool->SetText("před úlohou");
    Trigger("Zpracování", "Sloučení vrstev ploch");
    bad->armed = false;
    EXPECT_EQ(Status(), "Sloučení vrstev ploch (Plochy A, Plochy B) neproběhlo (chyba 2)");
    EXPECT_TRUE(BoxSays("Sloučení vrstev ploch: linie vrstev nelze přečíst (Vadná linie)"))
        << ::testing::PrintToString(Boxes());
    EXPECT_EQ(Layer("Sloučené plochy"), nullptr);
    EXPECT_EQ(Data()->ElementsCount(), layers);

    // A hatching layer whose area's ring cannot be read.
    auto* hatchingRing = kernel::NewElement<TUnreadableLine>();
    TEntity* hatching = SquareLayer<TSRFPlocha>(*Data(), "Šrafy", 300, hatchingRing);
    TElement* object = hatching->Get(0);
    TGeometry* area = static_cast<TGeometryElement*>(object)->GetGeometry();
    program->answers.Then([hatchingRing](QWidget* modal) {
        hatchingRing->armed = true;
        Settings("Šrafy", {"0,1"})(modal);
    });
    program->tool->SetText("před úlohou");
    Trigger("Zpracování", "Oprava šraf");
    hatchingRing->armed = false;
    EXPECT_EQ(Status(), "Oprava šraf (Šrafy) neproběhla, vrstva zůstává, jak byla (chyba 1)");
    EXPECT_TRUE(BoxSays("Oprava šraf vrstvy Šrafy neproběhla: Vadná linie. Vrstva zůstává, jak byla."))
        << ::testing::PrintToString(Boxes());
    ASSERT_EQ(hatching->ElementsCount(), 1);
    EXPECT_EQ(hatching->Get(0), object);
    EXPECT_EQ(static_cast<TGeometryElement*>(object)->GetGeometry(), area);
}

} // namespace
