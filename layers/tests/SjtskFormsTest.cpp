// S-JTSK in every form a Czech user meets, with PROJ's definitions as the reference (through GDAL's gdalsrsinfo,
// ogr2ogr and PROJ's cs2cs): the East-North forms (EPSG:5514, 5221 and ESRI's 102067, 102066) are the map's own
// numbers; the positive southing-westing forms (EPSG:5513, 2065) are turned onto the map and said; JTSK03, S-JTSK/05
// and definitions whose axes or centre cannot be told are refused by name with the reason, never taken silently.
#include "testsupport/layers/LayersTestSupport.h"
#include "testsupport/layers/ShpImportFixture.h"

#include "layers/ShapefileProjection.h"
#include "layers/TShapeFileImport.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace layerstest;

namespace {

using lumaro::ShapefileSystem;

// Each definition is written out by gdalsrsinfo in three text forms and parsed from each, so nine
// codes give 27 checks. The expected system belongs to the code alone: a form that changed the
// answer would mean the same .prj content is read differently depending on the program that wrote
// it.
TEST(SjtskForms, EachDefinitionGivesTheAxesProjGivesIt)
{
    // The texts come from the program at run time, so without it there is nothing to parse and the
    // test is skipped, not failed.
    if (!HasProgram("gdalsrsinfo"))
        GTEST_SKIP() << "no gdalsrsinfo";
    struct Row
    {
        const char* code;
        ShapefileSystem system;
    };
    // Four East-North codes are the map's own system, two are the positive southing-westing forms,
    // and the last three have to end as Other with a reason.
    const Row rows[] = {{"EPSG:5514", ShapefileSystem::SJtsk},          {"ESRI:102067", ShapefileSystem::SJtsk},
                        {"EPSG:5221", ShapefileSystem::SJtsk},          {"ESRI:102066", ShapefileSystem::SJtsk},
                        {"EPSG:5513", ShapefileSystem::SJtskSouthWest}, {"EPSG:2065", ShapefileSystem::SJtskSouthWest},
                        {"EPSG:8353", ShapefileSystem::Other},          {"EPSG:5516", ShapefileSystem::Other},
                        {"EPSG:5515", ShapefileSystem::Other}};
    for (const char* form : {"wkt_esri", "wkt1", "wkt2"})
        for (const Row& row : rows)
        {
            // The checks below share their source lines across all 27 runs, so the trace is what
            // tells which form and code failed.
            SCOPED_TRACE(std::string(form) + " " + row.code);
            const auto wkt = RunProgram({"gdalsrsinfo", "-o", form, row.code});
            // Has to be an ASSERT, because the next line dereferences the optional. It ends the
            // whole test, so the remaining rows are not tried.
            ASSERT_TRUE(wkt.has_value());
            const lumaro::ShapefileProjection projection = lumaro::ParseProjection(*wkt);
            EXPECT_EQ(projection.system, row.system) << *wkt;
            // A Křovák form refused is refused with its reason, not as a system the program does not know.
            EXPECT_EQ(projection.reason.empty(), row.system != ShapefileSystem::Other) << projection.reason;
        }
}

// The definitions here are written by hand, so this test runs without the GDAL programs and can
// hold texts those programs would not produce.
TEST(SjtskForms, DefinitionsWhoseAxesOrCentreCannotBeToldAreRefused)
{
    // The name does not say East-North and there is no AXIS entry, so only the two scales of 1 and
    // the rotation of 0 tell the axes. The centre, 24.8333° from Greenwich, is 42.5° from Ferro
    // (24.8333 + 17.6667).
    const std::string esri5513 =
        "PROJCS[\"S-JTSK_Krovak\",GEOGCS[\"GCS_S_JTSK\",DATUM[\"D_S_JTSK\",SPHEROID[\"Bessel_1841\",6377397.155,"
        "299.1528128]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Krovak\"],"
        "PARAMETER[\"Longitude_Of_Center\",24.83333333333333],PARAMETER[\"X_Scale\",1.0],PARAMETER[\"Y_Scale\",1.0],"
        "PARAMETER[\"XY_Plane_Rotation\",0.0],UNIT[\"Meter\",1.0]]";
    // Gives a copy with the first occurrence changed and leaves the base text as it was. The
    // searched words must occur in it: otherwise find returns npos and replace throws
    // std::out_of_range.
    const auto replaced = [&esri5513](const std::string& from, const std::string& to) {
        std::string text = esri5513;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Row
    {
        const char* name;
        std::string wkt;
        ShapefileSystem system;
        const char* reason; ///< words of the reason; empty when read
    };
    // With X_Scale alone turned to -1, only one axis is flipped, which matches neither known form.
    // In the Ferro row the centre of 24.8333° is counted from a meridian at -17.6667°, so it falls
    // at 24.8333 - 17.6667 = 7.1667° from Greenwich, which the reason gives as "7,17°" with a
    // decimal comma. In the last row the geographic AXIS entries come first and have to be passed
    // over in favour of the SOUTH and WEST ones after PROJECTION.
    const Row rows[] = {
        {"esri_positive", esri5513, ShapefileSystem::SJtskSouthWest, ""},
        {"esri_mirrored", replaced("\"X_Scale\",1.0", "\"X_Scale\",-1.0"), ShapefileSystem::Other, "os"},
        {"ferro_meridian_greenwich_centre", replaced("\"Greenwich\",0.0", "\"Ferro\",-17.66666666666667"),
         ShapefileSystem::Other, "7,17°"},
        {"no_axes_no_scales",
         "PROJCS[\"S-JTSK / Krovak\",GEOGCS[\"S-JTSK\",DATUM[\"D_S_JTSK\"]],"
         "PROJECTION[\"Krovak\"],UNIT[\"metre\",1]]",
         ShapefileSystem::Other, "os"},
        // The name alone, as old files carry it, says East-North.
        {"east_north_by_name", "PROJCS[\"S-JTSK_Krovak_East_North\",GEOGCS[\"GCS_S_JTSK\"]]", ShapefileSystem::SJtsk,
         ""},
        {"axes_after_geographic_ones",
         "PROJCS[\"S-JTSK / Krovak\",GEOGCS[\"S-JTSK\",DATUM[\"D_S_JTSK\"],AXIS[\"Lat\",NORTH],AXIS[\"Lon\",EAST]],"
         "PROJECTION[\"Krovak\"],AXIS[\"X\",SOUTH],AXIS[\"Y\",WEST]]",
         ShapefileSystem::SJtskSouthWest, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const lumaro::ShapefileProjection projection = lumaro::ParseProjection(row.wkt);
        EXPECT_EQ(projection.system, row.system) << projection.reason;
        // Rows with an empty reason check the system only; the text of projection.reason is then
        // left unchecked.
        if (*row.reason)
            EXPECT_NE(projection.reason.find(row.reason), std::string::npos) << projection.reason;
    }
}

/// PROJ's S-JTSK East-North of a point in `code`.
std::pair<double, double> ProjInSJtsk(const std::string& code, double x, double y)
{
    // The stream's default of six significant digits would round a seven-digit coordinate: 1099801
    // would be sent as 1.0998e+06, a metre off.
    std::ostringstream input;
    input.precision(12);
    input << x << ' ' << y << '\n';
    // Four decimals are well below the 0.01 tolerance of the callers' comparisons.
    const auto out = RunProgram({"cs2cs", "-f", "%.4f", code, "EPSG:5514"}, input.str());
    // A failed run is read as empty text, which leaves both numbers at 0, far from what the caller
    // expects, so the failure still shows.
    std::istringstream read(out.value_or(""));
    double east = 0, north = 0;
    read >> east >> north;
    return {east, north};
}

// A square with a hole is written in the map's coordinates, ogr2ogr turns it into a positive form,
// and the import has to bring it back to where it started.
TEST(SjtskForms, PositiveFormsLandWhereProjPutsThemWithAWord)
{
    if (!HasProgram("ogr2ogr") || !HasProgram("cs2cs") || !HasProgram("gdalsrsinfo"))
        GTEST_SKIP() << "no GDAL or PROJ programs";
    struct Row
    {
        const char* name;
        const char* code;
        const char* form; ///< the .prj's form: GDAL's own ESRI text, or gdalsrsinfo's
    };
    // The two "esri" rows keep the .prj that ogr2ogr writes; the other two have it replaced, so
    // the same geometry is also read through WKT1 and WKT2.
    const Row rows[] = {{"krovak_5513", "EPSG:5513", "esri"},
                        {"ferro_2065", "EPSG:2065", "esri"},
                        {"krovak_5513_wkt2", "EPSG:5513", "wkt2"},
                        {"ferro_2065_wkt1", "EPSG:2065", "wkt1"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        // The square of the issue: (-697000, -1099800) in the map, 100 m a side.
        const std::string source = world.File("ctverec.geojson");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before ogr2ogr opens it. The outer ring runs counter-clockwise and the 10 m hole
        // clockwise.
        std::ofstream(source)
            << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"ID":1},)"
               R"("geometry":{"type":"Polygon","coordinates":[[[-697000,-1099800],[-696900,-1099800],)"
               R"([-696900,-1099700],[-697000,-1099700],[-697000,-1099800]],[[-696950,-1099750],[-696950,-1099740],)"
               R"([-696940,-1099740],[-696940,-1099750],[-696950,-1099750]]]}}]})";
        const std::string path = world.File(std::string(row.name) + ".shp");
        // With both -s_srs and -t_srs the coordinates are recalculated, so the .shp holds positive
        // numbers and not just another label.
        ASSERT_TRUE(
            RunProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-s_srs", "EPSG:5514", "-t_srs", row.code, path, source}));
        // Only the .prj is overwritten; the coordinates stay as ogr2ogr wrote them, because the
        // text describes the same system.
        if (std::string(row.form) != "esri")
        {
            const auto wkt = RunProgram({"gdalsrsinfo", "-o", row.form, row.code});
            ASSERT_TRUE(wkt);
            std::ofstream(world.File(std::string(row.name) + ".prj"), std::ios::trunc) << *wkt;
        }
        // The numbers in the file are PROJ's southing and westing; PROJ takes them back to the map's system.
        const auto corner = ProjInSJtsk(row.code, 1099800, 697000);
        // Checks the reference by itself before the importer runs: southing 1099800 and westing
        // 697000 become East -697000 and North -1099800, each being the other number negated.
        EXPECT_NEAR(corner.first, -697000, 0.01);
        EXPECT_NEAR(corner.second, -1099800, 0.01);

        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(path);
        kernel::ElementPtr<TAreaCollection> areas(import->ReadAreas());
        ASSERT_TRUE(areas);
        ASSERT_EQ(areas->ElementsCount(), 1);
        auto* area = dynamic_cast<TGeometryElement*>(areas->Get(0))->GetGeometry();
        // Mirrored by the turn of the axes, the rings would change roles: the hole stays a hole of one area.
        ASSERT_TRUE(area->Is<TAreaElement>() && !area->Is<TMultiAreaElement>()) << area->ClassName();
        // Turning (s, w) into (-w, -s) swaps and negates both numbers, which is a mirroring with
        // determinant -1, so each ring changes its direction. A shapefile tells outer rings from
        // holes by direction, hence the check that one hole is still there.
        ASSERT_NE(static_cast<TAreaElement*>(area)->GetHoles(), nullptr);
        EXPECT_EQ(static_cast<TAreaElement*>(area)->GetHoles()->ElementsCount(), 1);
        // All four bounds are compared, since swapped axes would put about -1099800 into X, and a
        // lost sign would make the numbers positive.
        EXPECT_NEAR(area->GetMinX(), -697000, 0.01);
        EXPECT_NEAR(area->GetMinY(), -1099800, 0.01);
        EXPECT_NEAR(area->GetMaxX(), -696900, 0.01);
        EXPECT_NEAR(area->GetMaxY(), -1099700, 0.01);
        // The conversion is reported as a note naming the file, while the error stays 0 and no box
        // is shown.
        EXPECT_NE(import->GetNotes().find("převedena z kladných souřadnic S-JTSK"), std::string::npos)
            << import->GetNotes();
        EXPECT_NE(import->GetNotes().find(path), std::string::npos) << import->GetNotes();
        EXPECT_EQ(import->GetError(), 0);
        EXPECT_TRUE(world.Boxes().empty()) << ::testing::PrintToString(world.Boxes());
    }
}

// The point is stored with ordinary EPSG:5514 numbers and only the .prj is exchanged, so the
// refusal can rest on nothing but the definition's text.
TEST(SjtskForms, OtherRealisationsAreRefusedByNameWithTheirReason)
{
    if (!HasProgram("ogr2ogr") || !HasProgram("gdalsrsinfo"))
        GTEST_SKIP() << "no GDAL programs";
    struct Row
    {
        const char* name;
        const char* code;
        const char* words;
    };
    const Row rows[] = {{"jtsk03", "EPSG:8353", "„S-JTSK_[JTSK03]“"}, {"jtsk05", "EPSG:5516", "upravené Křovákovo"}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ImportWorld world;
        const std::string source = world.File("bod.geojson");
        std::ofstream(source) << R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"ID":1},)"
                                 R"("geometry":{"type":"Point","coordinates":[-697000,-1099800]}}]})";
        const std::string path = world.File(std::string(row.name) + ".shp");
        // Unlike -t_srs above, -a_srs only assigns the system, so the coordinates are written
        // unchanged.
        ASSERT_TRUE(RunProgram({"ogr2ogr", "-f", "ESRI Shapefile", "-a_srs", "EPSG:5514", path, source}));
        const auto wkt = RunProgram({"gdalsrsinfo", "-o", "wkt_esri", row.code});
        ASSERT_TRUE(wkt);
        std::ofstream(world.File(std::string(row.name) + ".prj"), std::ios::trunc) << *wkt;
        auto import = kernel::MakeElement<TShapeFileImport>();
        import->SetFileName(path);
        kernel::ElementPtr<TPointCollection> points(import->ReadPoints());
        // Either no collection or an empty one counts as refused; what matters is that no point
        // comes through.
        EXPECT_TRUE(!points || points->ElementsCount() == 0);
        EXPECT_NE(import->GetError(), 0);
        // ASSERT, because the lines below index the first box. Exactly one is expected, so the
        // user is not told twice.
        ASSERT_EQ(world.Boxes().size(), 1u);
        EXPECT_NE(world.Boxes()[0].find(path), std::string::npos) << world.Boxes()[0];
        EXPECT_NE(world.Boxes()[0].find(row.words), std::string::npos) << world.Boxes()[0];
    }
}

} // namespace
