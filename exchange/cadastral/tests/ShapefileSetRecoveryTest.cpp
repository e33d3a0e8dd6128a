// A shapefile set an export left mixed is finished or rolled back whenever it is read (an import, a layer opened)
// and when the user's folders are looked over at start; a set whose .shp, .shx and .dbf come from different exports
// is refused with a Czech text instead of being read with the wrong attributes.
#include "exchange/cadastral/TExportSHPFile.h"
#include "layers/ShapefileSet.h"
#include "layers/TShapeFileImport.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "kernel/TStringListElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using lumaro::ShapefileSet;

class ShapefileSetRecovery : public cadastraltest::CadastralFixture
{
protected:
    ShapefileSetRecovery() { layer = kernel::MakeElement<TRectEntity>(); }
    ~ShapefileSetRecovery() override { ShapefileSet::StepForTests() = nullptr; }

    /// Exports `count` numbered points to `path` with a table; in a child process that dies at `killedAt` when given.
    bool Export(const std::string& path, int count, const std::string& killedAt = {})
    {
        layer->FreeAll();
        for (int i = 0; i < count; ++i)
        {
            auto* point = kernel::NewElement<TPointElement>();
            point->SetMinX(i);
            point->SetMinY(i);
            auto* dunel = kernel::NewElement<TDunelPointElement>();
            dunel->SetGeometry(point);
            dunel->SetCislo(i + 1);
            layer->AddElement(dunel);
        }
        auto run = [&] {
            auto tool = kernel::MakeElement<TExportSHPFile>();
            tool->SetLayer(layer.get());
            tool->SetFileName(path);
            tool->SetExportDBF(true);
            tool->SetNextFieldDef("CISLO,N,6");
            tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
            tool->DoIt();
        };
        if (killedAt.empty())
        {
            run();
            return true;
        }
        const pid_t child = ::fork();
        if (child == 0)
        {
            ShapefileSet::StepForTests() = [killedAt](std::string_view reached) {
                if (reached == killedAt)
                    ::_exit(42);
            };
            run();
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 42;
    }

    /// The points an import of the set reads, or −1 when it refuses the set (its text in `error`).
    int Imported(const std::string& path, std::string* error = nullptr)
    {
        auto import = kernel::MakeElement<TShapeFileImport>();
        try
        {
            import->SetFileName(path);
        }
        catch (const EShapeFileError& refused)
        {
            if (error)
                *error = refused.what();
            return -1;
        }
        kernel::ElementPtr<TPointCollection> points(import->ReadPoints());
        return points ? points->ElementsCount() : -1;
    }

    bool ProtocolHas(const std::string& words)
    {
        const auto protocol = mainTool->Protocol();
        return std::any_of(protocol.begin(), protocol.end(),
                           [&](const std::string& line) { return line.find(words) != std::string::npos; });
    }

    static bool ScratchLeft(const std::string& stem)
    {
        for (const std::string& extension : ShapefileSet::Extensions())
            if (fs::exists(ShapefileSet(stem).ScratchPath(extension)))
                return true;
        return fs::exists(ShapefileSet(stem).ScratchPath(".journal"));
    }

    kernel::ElementPtr<TRectEntity> layer;
};

TEST_F(ShapefileSetRecovery, AnImportFinishesOrUndoesAnExportKilledBetweenItsSteps)
{
    struct Row
    {
        const char* killedAt;
        int read;               ///< 3 the old set's points, 5 the new set's
        const char* protocol;   ///< what the import says it did
    };
    const Row rows[] = {{"zapsáno", 3, "byl odstraněn"},
                        {"deník", 5, "byl dokončen"},
                        {"přesun .shp", 5, "byl dokončen"},
                        {"přesun .dbf", 5, "byl dokončen"}};
    int n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.killedAt);
        const std::string stem = folder / ("parcely" + std::to_string(n++));
        ASSERT_TRUE(Export(stem + ".shp", 3));
        ASSERT_TRUE(Export(stem + ".shp", 5, row.killedAt));
        EXPECT_EQ(Imported(stem + ".shp"), row.read);
        EXPECT_TRUE(ProtocolHas(row.protocol));
        EXPECT_FALSE(ScratchLeft(stem));
        // Read again, the set is whole and nothing more is said of it.
        EXPECT_EQ(Imported(stem + ".shp"), row.read);
    }
}

TEST_F(ShapefileSetRecovery, ASetMixedOfTwoExportsIsRefused)
{
    const std::string three = folder / "tri";
    const std::string five = folder / "pet";
    ASSERT_TRUE(Export(three + ".shp", 3));
    ASSERT_TRUE(Export(five + ".shp", 5));
    struct Row
    {
        const char* name;
        std::vector<std::string> fromFive; ///< extensions of the set taken from the other export
        std::vector<std::string> words;    ///< in the refusal; none when the set is read
    };
    const Row rows[] = {
        {"whole", {}, {}},
        {"main_file_of_another_export", {".shp"}, {"k sobě nepatří", ".shx", ".shp"}},
        {"main_file_and_index_of_another", {".shp", ".shx"}, {"k sobě nepatří", "záznamů 5", "řádků 3"}},
        {"table_of_another_export", {".dbf"}, {"k sobě nepatří", "záznamů 3", "řádků 5"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string mixed = folder / (std::string("smes_") + row.name);
        for (const std::string& extension : {".shp", ".shx", ".dbf", ".cpg", ".prj"})
        {
            const bool other = std::find(row.fromFive.begin(), row.fromFive.end(), extension) != row.fromFive.end();
            fs::copy_file((other ? five : three) + extension, mixed + extension);
        }
        std::string error;
        const int read = Imported(mixed + ".shp", &error);
        if (row.words.empty())
        {
            EXPECT_EQ(read, 3) << error;
            continue;
        }
        EXPECT_EQ(read, -1);
        for (const std::string& words : row.words)
            EXPECT_NE(error.find(words), std::string::npos) << error;
    }
}

TEST_F(ShapefileSetRecovery, CompanionsAreComparedWhateverTheCaseOfTheirExtensions)
{
    const std::string three = folder / "tri";
    const std::string five = folder / "pet";
    ASSERT_TRUE(Export(three + ".shp", 3));
    ASSERT_TRUE(Export(five + ".shp", 5));
    const std::string upper = folder / "VRSTVA";
    fs::copy_file(three + ".shp", upper + ".SHP");
    fs::copy_file(three + ".shx", upper + ".SHX");
    fs::copy_file(five + ".dbf", upper + ".DBF");
    EXPECT_EQ(Imported(upper + ".SHP"), -1);
    // Without an index or a table the main file is read alone, as before.
    const std::string alone = folder / "samotny";
    fs::copy_file(five + ".shp", alone + ".shp");
    EXPECT_EQ(Imported(alone + ".shp"), 5);
}

TEST_F(ShapefileSetRecovery, TheStartLooksOverTheUsersFoldersButNotHiddenOnes)
{
    fs::create_directories(folder / "Data/Mapa");
    fs::create_directories(folder / "Data/.skryta");
    const std::string undone = folder / "Data/linie";
    const std::string finished = folder / "Data/Mapa/plochy";
    const std::string hidden = folder / "Data/.skryta/body";
    for (const std::string& stem : {undone, finished, hidden})
        ASSERT_TRUE(Export(stem + ".shp", 3));
    ASSERT_TRUE(Export(undone + ".shp", 5, "zapsáno"));
    ASSERT_TRUE(Export(finished + ".shp", 5, "přesun .shx"));
    ASSERT_TRUE(Export(hidden + ".shp", 5, "přesun .shx"));

    std::map<std::string, ShapefileSet::Interrupted> found;
    for (const auto& set : ShapefileSet::FinishInterruptedIn(folder / "Data"))
    {
        EXPECT_TRUE(set.error.empty()) << set.error;
        found[set.target] = set.found;
    }
    EXPECT_EQ(found, (std::map<std::string, ShapefileSet::Interrupted>{
                         {undone + ".shp", ShapefileSet::Interrupted::Undone},
                         {finished + ".shp", ShapefileSet::Interrupted::Finished}}));
    EXPECT_FALSE(ScratchLeft(undone));
    EXPECT_FALSE(ScratchLeft(finished));
    EXPECT_TRUE(ScratchLeft(hidden));
    // Nothing is left for a second look.
    EXPECT_TRUE(ShapefileSet::FinishInterruptedIn(folder / "Data").empty());
}

} // namespace
