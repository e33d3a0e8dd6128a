// The shapefile export replaces its files as one unit: an exporting process killed at any step leaves the old set
// or the new one once the next export (or the recovery it starts with) has run, never a .shp that does not match
// its .shx and .dbf; and a table of an earlier export does not stay beside a set written without one.
#include "layers/ShapefileSet.h"
#include "exchange/cadastral/TExportSHPFile.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "kernel/TStringListElement.h"
#include "layers/ShpReader.h"
#include "platform/db/Table.h"
#include "space/TGeometry.h"

#include <filesystem>
#include <span>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// What a set on disk holds: records of the .shp, entries of the .shx, rows of the .dbf (−1 without one).
struct SetSeen
{
    int shp = 0;
    int shx = 0;
    int dbf = -1;
    bool cpg = false;
    bool operator==(const SetSeen&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SetSeen& seen)
{
    return out << "shp " << seen.shp << ", shx " << seen.shx << ", dbf " << seen.dbf << ", cpg " << seen.cpg;
}

SetSeen SeenAt(const std::string& stem)
{
    SetSeen seen;
    const std::string shp = testsupport::ReadBytes(stem + ".shp");
    lumaro::ShpReader reader(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(shp.data()), shp.size()));
    lumaro::ShpRecord record;
    while (reader.Next(record))
        ++seen.shp;
    seen.shx = static_cast<int>((fs::file_size(stem + ".shx") - 100) / 8);
    if (fs::exists(stem + ".dbf"))
    {
        platform::db::Table table;
        table.SetTableName(stem + ".dbf");
        table.SetReadOnly(true);
        table.Open();
        seen.dbf = 0;
        for (table.First(); !table.Eof(); table.Next())
            ++seen.dbf;
    }
    seen.cpg = fs::exists(stem + ".cpg");
    return seen;
}

class ShapefileExportSafety : public cadastraltest::CadastralFixture
{
protected:
    ShapefileExportSafety() { layer = kernel::MakeElement<TRectEntity>(); }
    ~ShapefileExportSafety() override { lumaro::ShapefileSet::StepForTests() = nullptr; }

    void Points(int count)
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
    }

    void Export(const std::string& path, bool table)
    {
        auto tool = kernel::MakeElement<TExportSHPFile>();
        tool->SetLayer(layer.get());
        tool->SetFileName(path);
        tool->SetExportDBF(table);
        if (table)
        {
            tool->SetNextFieldDef("CISLO,N,6");
            tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
        }
        tool->DoIt();
    }

    /// Runs the export in a child process that dies at `step`; true when it died there.
    bool ExportKilledAt(const std::string& path, bool table, const std::string& step)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            lumaro::ShapefileSet::StepForTests() = [step](std::string_view reached) {
                if (reached == step)
                    ::_exit(42);
            };
            Export(path, table);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 42;
    }

    kernel::ElementPtr<TRectEntity> layer;
};

TEST_F(ShapefileExportSafety, AnExportKilledAtEachStepLeavesTheOldSetOrTheNewOne)
{
    struct Case
    {
        bool newTable;
        std::vector<std::string> steps;
    };
    // The new set has 5 records, with a table or without one (the old table and code page must then go).
    const Case cases[] = {
        {true, {"zapsáno", "deník", "přesun .shp", "přesun .shx", "přesun .prj", "přesun .dbf", "přesun .cpg", "hotovo"}},
        {false, {"zapsáno", "deník", "přesun .shp", "přesun .shx", "přesun .prj", "odstranění .dbf", "odstranění .cpg",
                 "hotovo"}},
    };
    const SetSeen oldSet{3, 3, 3, true};
    for (const Case& c : cases)
    {
        const SetSeen newSet = c.newTable ? SetSeen{5, 5, 5, true} : SetSeen{5, 5, -1, false};
        for (std::size_t s = 0; s < c.steps.size(); ++s)
        {
            const std::string& step = c.steps[s];
            SCOPED_TRACE(step + (c.newTable ? " with a table" : " without a table"));
            const std::string stem = folder / ("vrstva" + std::to_string(s) + (c.newTable ? "t" : "n"));
            Points(3);
            Export(stem + ".shp", true);
            ASSERT_EQ(SeenAt(stem), oldSet);
            Points(5);
            ASSERT_TRUE(ExportKilledAt(stem + ".shp", c.newTable, step));
            // Whatever the kill left, recovery makes one whole set: the old before the journal, the new after it.
            const auto found = lumaro::ShapefileSet(stem + ".shp").FinishInterrupted();
            EXPECT_EQ(SeenAt(stem), s == 0 ? oldSet : newSet);
            // Killed after its last step, the export had nothing left to finish.
            const auto expected = s == 0                        ? lumaro::ShapefileSet::Interrupted::Undone
                                  : step == "hotovo"            ? lumaro::ShapefileSet::Interrupted::None
                                                                : lumaro::ShapefileSet::Interrupted::Finished;
            EXPECT_EQ(found, expected);
            for (const std::string& extension : lumaro::ShapefileSet::Extensions())
                EXPECT_FALSE(fs::exists(lumaro::ShapefileSet(stem).ScratchPath(extension))) << extension;
            EXPECT_FALSE(fs::exists(lumaro::ShapefileSet(stem).ScratchPath(".journal")));
        }
    }
}

TEST_F(ShapefileExportSafety, TheNextExportFinishesAHalfRenamedSetBeforeItWrites)
{
    const std::string stem = folder / "parcely";
    Points(3);
    Export(stem + ".shp", true);
    Points(5);
    ASSERT_TRUE(ExportKilledAt(stem + ".shp", true, "přesun .shp"));
    // Left as the kill left it: the new main file beside the old index and table.
    EXPECT_NE(SeenAt(stem).shp, SeenAt(stem).shx);
    Points(4);
    Export(stem + ".shp", true);
    EXPECT_EQ(SeenAt(stem), (SetSeen{4, 4, 4, true}));
    const auto protocol = mainTool->Protocol();
    EXPECT_NE(std::find_if(protocol.begin(), protocol.end(),
                           [](const std::string& line) { return line.find("byl dokončen") != std::string::npos; }),
              protocol.end());
}

TEST_F(ShapefileExportSafety, ASetWrittenWithoutATableTakesTheOldTableAway)
{
    const std::string stem = folder / "linie";
    Points(2);
    Export(stem + ".shp", true);
    ASSERT_TRUE(fs::exists(stem + ".dbf"));
    Points(6);
    Export(stem + ".shp", false);
    EXPECT_EQ(SeenAt(stem), (SetSeen{6, 6, -1, false}));
    EXPECT_TRUE(fs::exists(stem + ".prj"));
    EXPECT_TRUE(notifier->Texts().empty());
}

} // namespace
