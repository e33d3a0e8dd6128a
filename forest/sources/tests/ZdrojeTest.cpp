// The recently used sources of forest data and the new source made from the template.
#include "forest/sources/Zdroje.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "platform/Clock.h"
#include "testsupport/RecordingNotifier.h"
#include "testsupport/KilledAtCall.h"
#include "testsupport/SmallDisks.h"
#include "testsupport/TempFolder.h"
#include "testsupport/kernel/TRecordingMainTool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

/// A folder of a forest unit: LHC.DB with the unit's number and name.
std::string SlozkaCelku(const testsupport::TempFolder& koren, const std::string& jmeno, const std::string& kod)
{
    const fs::path slozka = fs::path(koren.Path()) / jmeno;
    fs::create_directories(slozka);
    codelists_test::WriteTable((slozka / "LHC.DB").string(), codelists_test::TextFields({"LHC_KOD", "LHC_NAZ"}),
                               {"LHC_KOD"}, {{kod, "Celek " + jmeno}});
    return slozka.string();
}

std::string Obsah(const fs::path& soubor)
{
    std::ifstream in(soubor, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Prostredi
{
    testsupport::ScopedRecordingMainTool mainTool;
    testsupport::ScopedRecordingNotifier notifier;
    testsupport::TempFolder koren;
    std::string soubor = koren.Path() + "/config/ZdrojeAdr.mev";
    Prostredi() { ForestSources_Initialize(); }
};

TEST(TZdrojeMN, ATenthFolderReplacesTheLeastRecentlyUsed)
{
    Prostredi p;
    kernel::ElementPtr<TZdrojeMN> zdroje = forest_sources::NactiZdroje(p.soubor);
    for (int i = 0; i < 9; ++i)
    {
        ASSERT_TRUE(forest_sources::PotvrdZdroj(*zdroje, SlozkaCelku(p.koren, "c" + std::to_string(i), std::to_string(i)),
                                                p.soubor));
        static_cast<TZdroje*>(zdroje->GetAktualniPrvek())->SetMDateTime(100 + i);
    }
    static_cast<TZdroje*>(zdroje->Get(4))->SetMDateTime(50); // the oldest
    ASSERT_TRUE(forest_sources::PotvrdZdroj(*zdroje, SlozkaCelku(p.koren, "novy", "77"), p.soubor));
    EXPECT_EQ(zdroje->GetPocetPrvku(), 9);
    auto* nahrazeny = static_cast<TZdroje*>(zdroje->Get(4));
    EXPECT_EQ(nahrazeny->GetLHC_KOD(), 77);
    EXPECT_EQ(nahrazeny->GetLHC_NAZ(), "Celek novy");

    // A known folder, written otherwise, is updated in place.
    const std::string treti = SlozkaCelku(p.koren, "c3", "33");
    ASSERT_TRUE(forest_sources::PotvrdZdroj(*zdroje, "  " + treti + " ", p.soubor));
    EXPECT_EQ(zdroje->GetPocetPrvku(), 9);
    EXPECT_EQ(static_cast<TZdroje*>(zdroje->Get(3))->GetLHC_KOD(), 33);

    kernel::ElementPtr<TZdrojeMN> nactene = forest_sources::NactiZdroje(p.soubor);
    ASSERT_EQ(nactene->GetPocetPrvku(), 9) << "the list reads back";
    EXPECT_EQ(static_cast<TZdroje*>(nactene->Get(4))->GetZDROJ_ADR(), (fs::path(p.koren.Path()) / "novy").string());
}

TEST(TZdrojeMN, AFolderWithoutTheUnitTableIsNotRegistered)
{
    Prostredi p;
    kernel::ElementPtr<TZdrojeMN> zdroje = forest_sources::NactiZdroje(p.soubor);
    fs::create_directories(p.koren.Path() + "/prazdna");
    EXPECT_FALSE(forest_sources::PotvrdZdroj(*zdroje, p.koren.Path() + "/prazdna", p.soubor));
    EXPECT_EQ(zdroje->GetPocetPrvku(), 0);
    EXPECT_FALSE(fs::exists(p.soubor)) << "nothing written";
}

TEST(TZdrojeMN, ABrokenListGivesOneMessageAndStays)
{
    Prostredi p;
    fs::create_directories(fs::path(p.soubor).parent_path());
    std::ofstream(p.soubor, std::ios::binary) << "toto není seznam";
    kernel::ElementPtr<TZdrojeMN> zdroje = forest_sources::NactiZdroje(p.soubor);
    EXPECT_EQ(zdroje->GetPocetPrvku(), 0);
    EXPECT_EQ(p.notifier->Texts().size(), 1u);
    EXPECT_EQ(Obsah(p.soubor), "toto není seznam");
}

TEST(TZdrojeMN, NewSourceFromTheTemplate)
{
    Prostredi p;
    const fs::path program = fs::path(p.koren.Path()) / "program";
    fs::create_directories(program / "PRAZDDATA" / "ZDROJ");
    std::ofstream(program / "PRAZDDATA" / "ZDROJ" / "ODDELENI.DB") << "sablona";
    std::ofstream(program / "PRAZDDATA" / "ZDROJ" / "LHC.DB") << "sablona";
    const fs::path phsVzor = fs::path(p.koren.Path()) / "vzorPHS";
    fs::create_directories(phsVzor);
    std::ofstream(phsVzor / "phs.ini") << "[ObecneParametry]";

    const fs::path data = fs::path(p.koren.Path()) / "data";
    const fs::path novy = data / "zdroj";
    fs::create_directories(novy);
    std::string start;
    ASSERT_TRUE(forest_sources::ZalozNovyZdroj(novy.string(), program.string(), [&](const std::string& s) {
        start = s;
        return phsVzor.string();
    }));
    EXPECT_EQ(Obsah(novy / "ODDELENI.DB"), "sablona");
    EXPECT_EQ(Obsah(data / "PHS" / "phs.ini"), "[ObecneParametry]") << "the missing PHS folder is filled";
    EXPECT_EQ(start, (program / "PRAZDDATA" / "PHS").string());

    // "Ne" to the overwrite question leaves the folder's files.
    std::ofstream(novy / "ODDELENI.DB") << "data uzivatele";
    p.notifier->ScriptAnswer(platform::Answer::No);
    EXPECT_FALSE(forest_sources::ZalozNovyZdroj(novy.string(), program.string(), nullptr));
    EXPECT_EQ(Obsah(novy / "ODDELENI.DB"), "data uzivatele");

    // A template that cannot be read makes no source and leaves no scratch folder.
    const fs::path druhy = data / "druhy";
    fs::create_directories(druhy);
    fs::remove_all(program / "PRAZDDATA" / "ZDROJ");
    EXPECT_FALSE(forest_sources::ZalozNovyZdroj(druhy.string(), program.string(), nullptr));
    EXPECT_TRUE(fs::is_empty(druhy));
    for (const fs::directory_entry& polozka : fs::directory_iterator(data))
        EXPECT_EQ(polozka.path().filename().string().find(".novy-zdroj"), std::string::npos);
    bool hlaseno = false;
    for (const std::string& text : p.notifier->Texts())
        hlaseno = hlaseno || text.find("Nový zdroj dat nelze založit") != std::string::npos;
    EXPECT_TRUE(hlaseno);
}

/// The files of a folder with their contents ("name=content;"), hidden ones and marks left out: what a user sees.
std::string Soubory(const fs::path& slozka)
{
    std::string text;
    std::error_code chyba;
    if (!fs::is_directory(slozka, chyba))
        return "chybí";
    for (const std::string& jmeno : testsupport::FolderEntries(slozka.string()))
        if (!jmeno.starts_with("."))
            text += jmeno + "=" + Obsah(slozka / jmeno) + ";";
    return text;
}

/// A program folder with the template of a new source, a PHS folder to copy and the data folder of the source.
struct NovyZdroj
{
    explicit NovyZdroj(const std::string& koren)
        : program(fs::path(koren) / "program"), phsVzor(fs::path(koren) / "vzorPHS"), data(fs::path(koren) / "data"),
          novy(data / "zdroj")
    {
        fs::create_directories(program / "PRAZDDATA" / "ZDROJ");
        for (const char* jmeno : {"LHC.DB", "ODDELENI.DB", "POROSTY.DB", "ETAZE.DB"})
            std::ofstream(program / "PRAZDDATA" / "ZDROJ" / jmeno) << "sablona " << jmeno << std::string(3000, 'x');
        fs::create_directories(phsVzor);
        std::ofstream(phsVzor / "phs.ini") << "[ObecneParametry]";
        std::ofstream(phsVzor / "OLH.DB") << std::string(5000, 'o');
    }
    bool Zaloz() const
    {
        fs::create_directories(novy); // as the folder question makes it
        return forest_sources::ZalozNovyZdroj(novy.string(), program.string(),
                                              [this](const std::string&) { return phsVzor.string(); });
    }

    fs::path program, phsVzor, data, novy;
};

// The work of the program run again and killed: makes the new source in the root of the task.
TEST(NewSourceWhole, KilledCopy)
{
    const std::string koren = testsupport::KilledChildTask();
    if (koren.empty())
        GTEST_SKIP() << "the copy runs only when a test kills it";
    Prostredi p;
    EXPECT_TRUE(NovyZdroj(koren).Zaloz());
}

// A new source killed at any step of its copy leaves its folder as it was (empty) or whole, and its PHS folder
// missing or whole; making it again then gives the whole source and leaves no scratch folder.
TEST(NewSourceWhole, AKilledCopyLeavesNothingHalfMade)
{
    testsupport::TempFolder sonda;
    NovyZdroj vzor(sonda.Path());
    if (!testsupport::CanKillAtCalls("NewSourceWhole.KilledCopy", sonda.Path()))
        GTEST_SKIP() << "strace cannot kill a program here";
    const std::string celySablona = Soubory(vzor.program / "PRAZDDATA" / "ZDROJ");
    const std::string celePHS = Soubory(vzor.phsVzor);
    ASSERT_EQ(Soubory(vzor.novy), celySablona);
    ASSERT_EQ(Soubory(vzor.data / "PHS"), celePHS);
    for (const char* volani : {"fsync,fdatasync", "rename,renameat,renameat2"})
    {
        bool dobehl = false;
        for (int kdy = 1; !dobehl && kdy < 40; ++kdy)
        {
            SCOPED_TRACE(std::string("killed at ") + volani + " " + std::to_string(kdy));
            testsupport::TempFolder koren;
            const NovyZdroj zdroj(koren.Path());
            const testsupport::KilledRun beh = testsupport::RunKilledAt("NewSourceWhole.KilledCopy", koren.Path(), volani, kdy);
            ASSERT_TRUE(beh.ran);
            dobehl = !beh.killed;
            const std::string slozka = Soubory(zdroj.novy);
            EXPECT_TRUE(slozka == "chybí" || slozka.empty() || slozka == celySablona) << slozka;
            const std::string phs = Soubory(zdroj.data / "PHS");
            EXPECT_TRUE(phs == "chybí" || phs == celePHS) << phs;
            if (dobehl)
                continue;
            Prostredi p;
            ASSERT_TRUE(zdroj.Zaloz());
            EXPECT_EQ(Soubory(zdroj.novy), celySablona);
            EXPECT_EQ(Soubory(zdroj.data / "PHS"), celePHS);
            for (const std::string& jmeno : testsupport::FolderEntries(zdroj.data.string()))
                EXPECT_FALSE(jmeno.starts_with(".")) << jmeno << " left behind";
        }
        EXPECT_TRUE(dobehl);
    }
}

// A full disk stops the copy with the system's reason; the folder stays as it was and nothing is left behind.
TEST(NewSourceWhole, AFullDiskIsSaidAndLeavesTheFolderAsItWas)
{
    Prostredi p;
    const NovyZdroj zdroj(p.koren.Path());
    testsupport::SmallDisk maly(zdroj.data.string(), 12);
    if (!maly.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    fs::create_directories(zdroj.data / "PHS");
    EXPECT_FALSE(zdroj.Zaloz());
    EXPECT_TRUE(fs::is_empty(zdroj.novy));
    EXPECT_EQ(testsupport::FolderEntries(zdroj.data.string()), (std::vector<std::string>{"PHS", "zdroj"}));
    ASSERT_EQ(p.notifier->Texts().size(), 1u);
    EXPECT_NE(p.notifier->Texts()[0].find("na disku není volné místo"), std::string::npos) << p.notifier->Texts()[0];
}

} // namespace
