// The import of main files larger than the part of them the reader holds at a time: records fall across the
// places where one read of the file ends and the next begins, one record is longer than such a read, and a file
// cut after it was opened ends the reading where its bytes end.
#include "layers/TShapeFileImport.h"

#include "testsupport/layers/ShpImportFixture.h"
#include "testsupport/layers/ShpTestFiles.h"

#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

using namespace layerstest;

namespace {

using Ring = std::vector<XY>;

/// A closed clockwise ring of `corners` corners around (cx, cy), at radii that vary so no two rings are alike.
Ring RingAround(double cx, double cy, int corners)
{
    Ring ring;
    for (int v = 0; v < corners; ++v)
    {
        const double angle = -2.0 * std::numbers::pi * v / corners;
        const double radius = 10.0 + (v % 3) * 0.125;
        ring.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    ring.push_back(ring.front());
    return ring;
}

/// 3,000 polygons of 4 to 70 corners (records of about 100 to 1,200 bytes, so they end anywhere in a read) with,
/// as the 1,500th, one of 30,000 corners (480,000 bytes: more than one read of the file holds).
std::vector<Ring> Rings()
{
    std::vector<Ring> rings;
    for (int i = 0; i < 3000; ++i)
        rings.push_back(RingAround(100.0 * (i % 60), 100.0 * (i / 60), i == 1499 ? 30000 : 4 + (i * 37) % 67));
    return rings;
}

std::vector<Bytes> Records(const std::vector<Ring>& rings)
{
    std::vector<Bytes> records;
    for (std::size_t i = 0; i < rings.size(); ++i)
        records.push_back(PolygonRecord(std::int32_t(i + 1), rings[i]));
    return records;
}

/// Whether the area is the ring: its vertices in order, its extent the ring's box.
::testing::AssertionResult IsAreaOf(TGeometryElement* element, const Ring& ring)
{
    TGeometry* geometry = element ? element->GetGeometry() : nullptr;
    if (!geometry || !geometry->Is<TAreaElement>())
        return ::testing::AssertionFailure() << "no area";
    const auto& area = static_cast<const TAreaElement&>(*geometry);
    if (area.GetCoordsCount() != int(ring.size()))
        return ::testing::AssertionFailure() << area.GetCoordsCount() << " vertices, not " << ring.size();
    double minX = ring[0].x, minY = ring[0].y, maxX = ring[0].x, maxY = ring[0].y;
    for (std::size_t i = 0; i < ring.size(); ++i)
    {
        if (area.GetX(int(i)) != ring[i].x || area.GetY(int(i)) != ring[i].y)
            return ::testing::AssertionFailure() << "vertex " << i << " differs";
        minX = std::min(minX, ring[i].x), minY = std::min(minY, ring[i].y);
        maxX = std::max(maxX, ring[i].x), maxY = std::max(maxY, ring[i].y);
    }
    if (area.GetMinX() != minX || area.GetMinY() != minY || area.GetMaxX() != maxX || area.GetMaxY() != maxY)
        return ::testing::AssertionFailure() << "extent differs from the vertices' box";
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(ShapeFileLargeFiles, EveryRecordIsReadWholeWhereverItFallsInTheFile)
{
    ImportWorld world;
    const std::vector<Ring> rings = Rings();
    const std::string path = world.WriteShp("large.shp", MainFile(lumaro::shpPolygon, Records(rings)));
    world.WriteTextTable("large.dbf", "NAZEV", std::vector<std::string>(rings.size(), "p"));
    ASSERT_GT(std::filesystem::file_size(path), 1500000u);
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(path);
    // Read twice by the same import: the second reading starts again at the first record.
    for (int reading = 0; reading < 2; ++reading)
    {
        SCOPED_TRACE(reading);
        auto areas = kernel::ElementPtr<TAreaCollection>(import->ReadAreas());
        ASSERT_EQ(areas->ElementsCount(), int(rings.size()));
        for (std::size_t i = 0; i < rings.size(); ++i)
            ASSERT_TRUE(IsAreaOf(static_cast<TGeometryElement*>(areas->Get(int(i))), rings[i])) << "record " << i + 1;
    }
    EXPECT_TRUE(world.Boxes().empty());
}

TEST(ShapeFileLargeFiles, AFileCutAfterItWasOpenedEndsWhereItsBytesEnd)
{
    ImportWorld world;
    const std::vector<Ring> rings = Rings();
    const std::vector<Bytes> records = Records(rings);
    const std::string path = world.WriteShp("cut.shp", MainFile(lumaro::shpPolygon, records));
    world.WriteTextTable("cut.dbf", "NAZEV", std::vector<std::string>(rings.size(), "p"));
    auto import = kernel::MakeElement<TShapeFileImport>();
    import->SetFileName(path);
    // Cut inside record 2,000, well past what opening the file read.
    std::size_t cut = 100;
    for (std::size_t i = 0; i < 1999; ++i)
        cut += records[i].size();
    std::filesystem::resize_file(path, cut + 20);
    auto areas = kernel::ElementPtr<TAreaCollection>(import->ReadAreas());
    ASSERT_EQ(areas->ElementsCount(), 1999);
    for (std::size_t i = 0; i < 1999; ++i)
        ASSERT_TRUE(IsAreaOf(static_cast<TGeometryElement*>(areas->Get(int(i))), rings[i])) << "record " << i + 1;
    const auto boxes = world.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("záznam 2000"), std::string::npos) << boxes[0];
}
