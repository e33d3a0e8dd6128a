// What the shapefile export writes a user can join to anything: areas positive and equal to what GDAL measures of
// each record's polygon, empty names for elements without one, characters Windows-1250 lacks counted in one
// warning, a number too wide for its field stopping the export with a Czech message that names what did not fit,
// and a .prj that GDAL reads as S-JTSK (EPSG:5514).
#include "exchange/cadastral/TExportSHPFile.h"

#include "dunel/TDunelElement.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "kernel/TStringListElement.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "testsupport/CommandOutput.h"

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

using Ring = std::vector<std::pair<double, double>>;

// Rings are listed open, without repeating the first point, and go in with the direction they are
// written in; nothing here reorders them, so a test chooses the winding.
TAreaElement* AreaOf(const Ring& outer, const std::vector<Ring>& holes = {})
{
    auto* area = kernel::NewElement<TAreaElement>();
    for (const auto& [x, y] : outer)
        area->AddXY(x, y);
    for (const Ring& ring : holes)
    {
        auto* hole = kernel::NewElement<TAreaElement>();
        for (const auto& [x, y] : ring)
            hole->AddXY(x, y);
        // The rectangle is recalculated once the ring's last point is in, for each hole before it
        // joins the area and for the area itself at the end.
        hole->RecalculateRect();
        area->AddHole(hole);
    }
    area->RecalculateRect();
    return area;
}

// Tests the start of the output, so a shell's error text for a missing program counts as not
// installed and the GDAL tests are skipped.
bool HaveOgrinfo()
{
    return testsupport::CommandOutput("ogrinfo --version").rfind("GDAL", 0) == 0;
}

class ShapefileExportFields : public cadastraltest::CadastralFixture
{
protected:
    ShapefileExportFields() { layer = kernel::MakeElement<TRectEntity>(); }

    // An empty name means SetName is not called at all, which is how a test gets an unnamed
    // element.
    TDunelAreaElement* Add(TAreaElement* area, int cislo, const std::string& name = {})
    {
        auto* element = kernel::NewElement<TDunelAreaElement>();
        element->SetGeometry(area);
        element->SetCislo(cislo);
        if (!name.empty())
            element->SetName(name);
        layer->AddElement(element);
        return element;
    }

    // Each call sets up a fresh tool on the same layer and path, so a second export in one test
    // replaces the first one's files. Each value needs both a field definition and a mapping from
    // the element's property to that field. CISLO is five characters wide: 99999 fits, 123456 does
    // not.
    kernel::ElementPtr<TExportSHPFile> Exporter()
    {
        auto tool = kernel::MakeElement<TExportSHPFile>();
        tool->SetLayer(layer.get());
        tool->SetFileName(folder / "porosty.shp");
        tool->SetComment("Export SHP Porosty:");
        tool->SetExportDBF(true);
        tool->SetNextFieldDef("CISLO,N,5");
        tool->SetNextFieldDef("NAZEV,C,30");
        tool->SetNextFieldDef("PLOCHA,N,14,3");
        tool->GetTransferModel()->AddNameIsValue("Cislo=CISLO");
        tool->GetTransferModel()->AddNameIsValue("Name=NAZEV");
        tool->GetTransferModel()->AddNameIsValue("G_Area=PLOCHA");
        return tool;
    }

    // The path is single-quoted for the shell, while the arguments go in as they are and must
    // bring their own quoting.
    std::string Ogr(const std::string& arguments) const
    {
        return testsupport::CommandOutput("ogrinfo -ro " + arguments + " '" + std::string(folder / "porosty.shp") + "'");
    }

    kernel::ElementPtr<TRectEntity> layer;
};

TEST_F(ShapefileExportFields, AreasArePositiveAndEqualToGdalsAreaOfEachRecord)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    // Both ways round, with and without a hole: the field holds what the polygon in the file measures.
    Add(AreaOf({{0, 0}, {0, 100}, {100, 100}, {100, 0}}), 1, "1a1");
    // The hole runs the same way round as its outer ring, here and in the next area, so a plain
    // signed sum over the rings would give 10400 instead of 9600.
    Add(AreaOf({{200, 0}, {300, 0}, {300, 100}, {200, 100}}, {{{220, 20}, {240, 20}, {240, 40}, {220, 40}}}), 2, "1a2");
    Add(AreaOf({{400, 0}, {400, 50}, {450, 50}, {450, 0}}, {{{410, 10}, {410, 20}, {420, 20}, {420, 10}}}), 3);
    Exporter()->DoIt();
    EXPECT_TRUE(notifier->Texts().empty()) << notifier->Texts()[0];
    // OGR_GEOM_AREA is computed by GDAL from the stored polygon, independently of the PLOCHA value
    // the export wrote.
    const std::string sql = Ogr("-sql \"SELECT CISLO, NAZEV, PLOCHA, OGR_GEOM_AREA AS GEOS FROM porosty\"");
    std::istringstream lines(sql);
    std::string line;
    std::vector<double> plocha, measured;
    std::vector<std::string> names;
    // Takes the name and value from lines such as "  PLOCHA (Real) = 9600.000", with or without a
    // width after the type.
    const std::regex value(R"(^\s+(NAZEV|PLOCHA|GEOS) \(\w+(?:\([0-9.]+\))?\) = ?(.*)$)");
    std::smatch match;
    while (std::getline(lines, line))
        if (std::regex_search(line, match, value))
        {
            if (match[1] == "NAZEV")
                names.push_back(match[2]);
            else
                (match[1] == "PLOCHA" ? plocha : measured).push_back(std::stod(match[2]));
        }
    // Checked before the loop indexes both lists; GDAL prints record by record, so equal positions
    // belong to the same record.
    ASSERT_EQ(plocha.size(), 3u) << sql;
    ASSERT_EQ(measured.size(), 3u) << sql;
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_GT(plocha[i], 0) << i;
        // The field keeps three decimals, so rounding alone can shift a value by up to 0.0005.
        EXPECT_NEAR(plocha[i], measured[i], 0.001) << i;
    }
    EXPECT_NEAR(plocha[1], 10000 - 400, 0.001);
    // The unnamed element leaves its name empty (GDAL reads an empty field as null) instead of writing its class.
    EXPECT_EQ(names, (std::vector<std::string>{"1a1", "1a2", "(null)"})) << sql;
}

TEST_F(ShapefileExportFields, ThePrjNamesSJtskAsGdalReadsIt)
{
    if (!HaveOgrinfo())
        GTEST_SKIP() << "ogrinfo is not installed";
    Add(AreaOf({{-700000, -1100000}, {-700000, -1099900}, {-699900, -1099900}}), 1);
    Exporter()->DoIt();
    const std::string info = Ogr("-so -al");
    EXPECT_NE(info.find("ID[\"EPSG\",5514]"), std::string::npos) << info;
}

TEST_F(ShapefileExportFields, CharactersOutsideWindows1250AreCountedInOneWarning)
{
    Add(AreaOf({{0, 0}, {0, 1}, {1, 1}}), 1, "Smrk ☃ u potoka");
    Add(AreaOf({{2, 0}, {2, 1}, {3, 1}}), 2, "Žluťoučký ✓ kůň ✓");
    // The question mark is typed by the user and must not count: one snowman and two check marks
    // make 3.
    Add(AreaOf({{4, 0}, {4, 1}, {5, 1}}), 3, "Otázka?");
    Exporter()->DoIt();
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0].rfind("Export SHP Porosty: Znaků, které kódová stránka Windows-1250 nemá", 0), 0u)
        << notifier->Texts()[0];
    EXPECT_NE(notifier->Texts()[0].find(": 3"), std::string::npos) << notifier->Texts()[0];
}

TEST_F(ShapefileExportFields, ANumberTooWideForItsFieldStopsTheExportWithACzechMessage)
{
    layer->SetName("Porosty");
    Add(AreaOf({{0, 0}, {0, 1}, {1, 1}}), 7, "1a1");
    // This export succeeds and leaves the table that the failed one must not touch.
    Exporter()->DoIt();
    const std::string before = testsupport::ReadBytes(folder / "porosty.dbf");
    // Record 1 still fits, so the failure comes at the second record, after the export has got
    // past a good one.
    Add(AreaOf({{2, 0}, {2, 1}, {3, 1}}), 123456, "2b3");
    Exporter()->DoIt();
    ASSERT_EQ(notifier->Texts().size(), 1u);
    EXPECT_EQ(notifier->Texts()[0],
              "Export SHP Porosty: Hodnota 123456 se nevejde do pole CISLO (5 znaků) vrstvy Porosty: prvek 2b3, "
              "záznam 2. Export neproběhl, dřívější soubory zůstaly beze změny.");
    EXPECT_EQ(testsupport::ReadBytes(folder / "porosty.dbf"), before);
    // The failed export must also remove its scratch table.
    EXPECT_FALSE(std::filesystem::exists(folder / ".porosty.export.dbf"));
}

} // namespace
