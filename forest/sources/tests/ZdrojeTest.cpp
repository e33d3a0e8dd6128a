// The recently used sources of forest data and the new source made from the template.
#include "forest/sources/Zdroje.h"

#include "testsupport/forest/CodeListFixture.h"
#include "forest/sources/ForestSourcesPackage.h"
#include "platform/Clock.h"
#include "testsupport/RecordingNotifier.h"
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

} // namespace
