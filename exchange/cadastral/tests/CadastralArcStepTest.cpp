// Arcs of the land register and of drawings share one step: a parcel bounded by an arc of a VFK file has the area
// of the exact circular segment within half a square metre, and its chords depart from the arc no more than a
// drawing's bulges do.
#include "exchange/cadastral/CadastralArcs.h"
#include "exchange/cadastral/DxfArcs.h"
#include "exchange/cadastral/TCreateParcelModelFromISKN.h"
#include "exchange/cadastral/tests/CadastralFixture.h"
#include "mapmodels/Tgis_ParcelaCast.h"
#include "testsupport/cadastral/CadastralFiles.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using cadastraltest::VfkWriter;

/// The area between a chord of length `chord` and its arc of sagitta `sagitta`.
double SegmentArea(double chord, double sagitta)
{
    const double radius = (chord * chord / 4 + sagitta * sagitta) / (2 * sagitta);
    const double half = std::acos((radius - sagitta) / radius);
    return radius * radius * half - (radius - sagitta) * chord / 2;
}

/// How far the chords between consecutive vertices depart at most from the circle of that centre and radius.
double LargestDeparture(const std::vector<cadastral::ArcPoint>& vertices, double cx, double cy, double radius)
{
    double largest = 0;
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
    {
        const double mx = (vertices[i].x + vertices[i + 1].x) / 2;
        const double my = (vertices[i].y + vertices[i + 1].y) / 2;
        largest = std::max(largest, radius - std::hypot(mx - cx, my - cy));
    }
    return largest;
}

class CadastralArcStep : public cadastraltest::CadastralFixture
{
protected:
    /// The small area's parcel 123/4 (a square of 100 m) with its east side an arc bulging `sagitta` metres out;
    /// answers the area of its part.
    double ArcParcelArea(double sagitta)
    {
        VfkWriter file = VfkWriter::TwoParcels();
        // Side 3 of the parcel runs from point 3 (Y 200, X 0) to point 4 (Y 200, X 100): its arc passes point 7.
        file.InsertAfter(VfkWriter::Point(6, VfkWriter::kY0, VfkWriter::kX0 + 100),
                         VfkWriter::Point(7, VfkWriter::kY0 + 200 + sagitta, VfkWriter::kX0 + 50));
        file.Replace("&DSBP;;4;2;3;;;;\"1\"", "&DSBP;;7;2;3;;;;\"16\"");
        file.Replace("&DSBP;;3;1;3;;;;\"1\"", "&DSBP;;3;1;3;;;;\"16\"");
        file.InsertAfter("&DSBP;;3;1;3;;;;\"16\"", "&DSBP;;4;3;3;;;;\"16\"");
        model = kernel::MakeElement<Tgis_ParcelModel>();
        arePar->FreeAll();
        linPar->FreeAll();
        auto tool = kernel::MakeElement<TCreateParcelModelFromISKN>();
        tool->SetParcelModel(model.get());
        tool->SetARE_PAR(arePar.get());
        tool->SetLIN_PAR(linPar.get());
        tool->SetFileName(WriteFile("oblouk.vfk", file.Bytes()));
        tool->DoIt();
        mainTool.Pump();
        EXPECT_EQ(tool->GetError(), 0);
        for (int i = 0; i < arePar->ElementsCount(); ++i)
            if (auto* part = dynamic_cast<Tgis_ParcelaCast*>(arePar->Get(i)); part && part->GetaID() == "1002")
                return part->GetPlocha();
        ADD_FAILURE() << "no part of parcel 1002";
        return 0;
    }
};

TEST_F(CadastralArcStep, AVfkArcParcelHasTheExactSegmentsAreaWithinHalfASquareMetre)
{
    // A flat arc of a long radius, one as wide as the parcel, and one close to a half circle.
    for (const double sagitta : {2.0, 20.0, 45.0})
    {
        SCOPED_TRACE(sagitta);
        const double exact = 100 * 100 + SegmentArea(100, sagitta);
        EXPECT_NEAR(ArcParcelArea(sagitta), exact, 0.5);
    }
}

TEST_F(CadastralArcStep, ARegisterArcDepartsFromItsCircleNoMoreThanADrawingsBulge)
{
    const struct
    {
        const char* name;
        double radius;
    } cases[] = {{"small", 0.5}, {"parcel", 72.5}, {"long", 5000}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const double r = c.radius;
        // A quarter circle through three points, and the same quarter as a bulge of tan(π/8).
        const auto arc = cadastral::ArcThroughThreePoints({r, 0}, {r * std::sqrt(0.5), r * std::sqrt(0.5)}, {0, r},
                                                          cadastral::kArcChordDeviation, cadastral::kMaxArcStepAngle);
        std::vector<cadastral::ArcPoint> bulge{{r, 0}};
        for (const auto& vertex : cadastral::BulgeVertices({r, 0}, {0, r}, std::tan(std::numbers::pi / 8)))
            bulge.push_back(vertex);
        bulge.push_back({0, r});
        EXPECT_LE(LargestDeparture(arc, 0, 0, r), cadastral::kArcChordDeviation + 1e-9);
        EXPECT_LE(LargestDeparture(bulge, 0, 0, r), cadastral::kArcChordDeviation + 1e-9);
        // Neither is much finer than the other: their vertex counts differ by at most one.
        EXPECT_NEAR(static_cast<double>(arc.size()), static_cast<double>(bulge.size()), 1.0);
    }
}

} // namespace
