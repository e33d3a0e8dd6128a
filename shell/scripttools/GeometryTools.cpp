/*
 * Does plane geometry for scripts: folding angles, measuring between two points, finding and
 * reversing lines on the map, and converting positions between WGS84 and the model plane. A tool
 * works on its input element, its own number properties or both, and answers with text in `Result`
 * or an element in `Output`. The line tools reach their polyline through `LineOf`; both
 * conversions pick the coordinate to write through `TargetCoordinate` and flip signs between the
 * model and S-JTSK. Some tools change the input itself: the angle element, the given coordinate
 * and the reversed line.
 */
#include "shell/scripttools/GeometryTools.h"

#include "devices/JtskConversion.h"
#include "graphics/PlaneGeometry.h"
#include "kernel/PropInfo.h"
#include "kernel/TTypeElement.h"
#include "outside/zarvo/ScriptRun.h"
#include "shell/scripttools/ScriptToolText.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <cmath>
#include <vector>

using scripttools::NameAtNumber;

namespace {

constexpr kernel::PropInfo kAngle22PIProperties[] = {
    kernel::Property<&TAngle22PI::GetAValue, &TAngle22PI::SetAValue>("aValue"),
};

constexpr kernel::PropInfo kDistanceProperties[] = {
    kernel::Property<&TDistance::GetX1, &TDistance::SetX1>("X1"),
    kernel::Property<&TDistance::GetY1, &TDistance::SetY1>("Y1"),
    kernel::Property<&TDistance::GetX2, &TDistance::SetX2>("X2"),
    kernel::Property<&TDistance::GetY2, &TDistance::SetY2>("Y2"),
};

constexpr kernel::PropInfo kGetSimpleGeometryByXYProperties[] = {
    kernel::Property<&TGetSimpleGeometryByXY::GetX, &TGetSimpleGeometryByXY::SetX>("X"),
    kernel::Property<&TGetSimpleGeometryByXY::GetY, &TGetSimpleGeometryByXY::SetY>("Y"),
    kernel::Property<&TGetSimpleGeometryByXY::GetTolerance, &TGetSimpleGeometryByXY::SetTolerance>("Tolerance"),
};

constexpr kernel::PropInfo kLineAngleAtXYProperties[] = {
    kernel::Property<&TLineAngleAtXY::GetX, &TLineAngleAtXY::SetX>("X"),
    kernel::Property<&TLineAngleAtXY::GetY, &TLineAngleAtXY::SetY>("Y"),
    kernel::Property<&TLineAngleAtXY::GetTolerance, &TLineAngleAtXY::SetTolerance>("Tolerance"),
};

constexpr kernel::PropInfo kWGS84toJTSKProperties[] = {
    kernel::Property<&TWGS84toJTSK::GetLatitude, &TWGS84toJTSK::SetLatitude>("Latitude"),
    kernel::Property<&TWGS84toJTSK::GetLongitude, &TWGS84toJTSK::SetLongitude>("Longitude"),
    kernel::Property<&TWGS84toJTSK::GetCoord, &TWGS84toJTSK::SetCoord>("Coord").NotStored(),
};

constexpr kernel::PropInfo kJTSKtoWGS84Properties[] = {
    kernel::Property<&TJTSKtoWGS84::GetX, &TJTSKtoWGS84::SetX>("X"),
    kernel::Property<&TJTSKtoWGS84::GetY, &TJTSKtoWGS84::SetY>("Y"),
    kernel::Property<&TJTSKtoWGS84::GetCoord, &TJTSKtoWGS84::SetCoord>("Coord").NotStored(),
};

constexpr double kFullTurn = 6.283185307179586;
constexpr double kQuarterTurn = 1.5707963267948966;
// The hit test asks for a distance strictly below the tolerance, so a tolerance of 0 would find
// nothing, not even a point on the line.
constexpr double kLeastLineTolerance = 0.001;

/// The polyline the line tools work on: the input itself, or the polyline geometry of a map element input.
TPolyLineElement* LineOf(TElement* input)
{
    // A map element whose geometry is no polyline answers null, as does a null input; callers must
    // test for it.
    if (auto* element = dynamic_cast<TGeometryElement*>(input))
        return dynamic_cast<TPolyLineElement*>(element->GetGeometry());
    return dynamic_cast<TPolyLineElement*>(input);
}

/// The coordinate the conversions write: a coordinate input, else the one set, else a new one (the running
/// script's own).
T2DCoordinate* TargetCoordinate(TElement* input, kernel::Ref<T2DCoordinate>& coord)
{
    // A given coordinate is also remembered in `coord`, so a later run without one writes into it
    // again. The same holds for a coordinate made here: its values change with the next run.
    if (auto* given = dynamic_cast<T2DCoordinate*>(input))
        coord = given;
    else if (!coord.Get())
    {
        auto* made = kernel::NewElement<T2DCoordinate>();
        zarvo::AdoptIntoRunningScript(made);
        coord = made;
    }
    return coord.Get();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TAngle22PI, TResultTool, kAngle22PIProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDistance, TResultTool, kDistanceProperties);
QUORDA_DEFINE_ELEMENT_CLASS(T_Angle, TDistance);
QUORDA_DEFINE_ELEMENT_CLASS(TGetSimpleGeometryByXY, TTool, kGetSimpleGeometryByXYProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLineAngleAtXY, TResultTool, kLineAngleAtXYProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLineSwapDirection, TResultTool);
QUORDA_DEFINE_ELEMENT_CLASS(TGetAreaElement, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TWGS84toJTSK, TTool, kWGS84toJTSKProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TJTSKtoWGS84, TTool, kJTSKtoWGS84Properties);

// --- Angles and distances ---

void TAngle22PI::DoIt()
{
    TTool::DoIt();
    auto* element = dynamic_cast<TFloatElement*>(GetInput());
    // The element's value replaces the property, and the folded angle is written back to the
    // element; `aValue` keeps the value before folding.
    if (element)
        m_aValue = element->GetValue();
    // Folds the size first and mirrors negative angles after: 7 gives 0.7168, −1 gives 5.2832, and
    // −7 goes through 0.7168 to 5.5664. Both ends of the range can occur, since an angle of
    // exactly one full turn is not folded.
    double angle = std::fabs(m_aValue);
    if (angle > kFullTurn)
        angle = std::fmod(angle, kFullTurn);
    if (m_aValue < 0)
        angle = kFullTurn - angle;
    if (element)
        element->SetValue(angle);
    SetResult(scripttools::RealText(angle));
}

std::string TAngle22PI::NumberToPropertyName(int)
{
    return "aValue";
}

void TDistance::DoIt()
{
    TTool::DoIt();
    SetResult(scripttools::RealText(Distance(m_x1, m_y1, m_x2, m_y2)));
}

std::string TDistance::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"X1", "Y1", "X2", "Y2"});
}

void T_Angle::DoIt()
{
    TTool::DoIt();
    double distance = 0;
    double direction = 0;
    // Measured from point 1 to point 2, so their order matters; the distance is computed along
    // with the direction and dropped.
    XYToPolar({GetX1(), GetY1()}, {GetX2(), GetY2()}, distance, direction);
    SetResult(scripttools::RealText(direction));
}

// --- Map elements at a point ---

void TGetSimpleGeometryByXY::DoIt()
{
    TTool::DoIt();
    // Cleared first so that an unsuitable input does not leave the element found by an earlier
    // run.
    SetOutput(nullptr);
    if (auto* element = dynamic_cast<TGeometryElement*>(GetInput()))
        SetOutput(element->GetSimpleGeometryByXY(GetX(), GetY(), GetTolerance()));
}

// Takes the first segment in vertex order that lies near enough, even when a later one is closer.
// "0" stands for no line or no hit.
void TLineAngleAtXY::DoIt()
{
    TTool::DoIt();
    SetResult("0");
    TPolyLineElement* line = LineOf(GetInput());
    if (!line)
        return;
    // The raised value is stored, so `Tolerance` reads 0.001 afterwards.
    if (GetTolerance() < kLeastLineTolerance)
        SetTolerance(kLeastLineTolerance);
    const int count = line->GetCoordsCount();
    // A line with fewer than two vertices has no segment, and the loop does not run.
    for (int i = 0; i + 1 < count; ++i)
    {
        const double x1 = line->GetX(i);
        const double y1 = line->GetY(i);
        const double x2 = line->GetX(i + 1);
        const double y2 = line->GetY(i + 1);
        bool between = false;
        double footX = 0;
        double footY = 0;
        double distance = 0;
        DejVztahyBod_Usecka(GetX(), GetY(), x1, y1, x2, y2, between, footX, footY, distance);
        if (between && distance < GetTolerance())
        {
            // The direction runs from vertex i to vertex i + 1, turned by a quarter. The sum is
            // not folded to one turn; `TAngle22PI` can do that.
            SetResult(scripttools::RealText(ATan2M(x2 - x1, y2 - y1) + kQuarterTurn));
            return;
        }
    }
}

void TLineSwapDirection::DoIt()
{
    TTool::DoIt();
    SetResult("0");
    TPolyLineElement* line = LineOf(GetInput());
    if (!line)
        return;
    // The vertices leave the line without being freed (a vertex belongs to its line alone) and come back in the
    // opposite order; the line tells its pieced owners each time, so they renumber.
    std::vector<TElement*> vertices;
    vertices.reserve(static_cast<std::size_t>(line->ElementsCount()));
    // The pointers must be gathered before the removal, which takes them out of the line's reach.
    for (int i = 0; i < line->ElementsCount(); ++i)
        vertices.push_back(line->Get(i));
    // Going from the end keeps the remaining indexes valid. Vertices A, B, C then return as C, B,
    // A.
    for (int i = line->ElementsCount() - 1; i >= 0; --i)
        line->RemoveElementIndex(i);
    for (auto vertex = vertices.rbegin(); vertex != vertices.rend(); ++vertex)
        line->AddElement(*vertex);
    // The line's ends have changed places, so each area built on it has the flag of this piece
    // inverted to make up for the reversal. Other owners are passed over.
    for (int i = 0; i < line->GetOwnersCount(); ++i)
    {
        if (auto* area = dynamic_cast<TPolyLineAreaElement*>(line->GetOwnerEntity(i)))
        {
            const int piece = area->IndexOf(line);
            area->SetOrigin(piece, !area->GetOrigin(piece));
        }
    }
    // Runs once the vertices are back in place, so the label values follow the new order.
    line->CalculateLabelProps();
    SetResult("1");
}

void TGetAreaElement::DoIt()
{
    TTool::DoIt();
    SetOutput(nullptr);
    auto* area = dynamic_cast<TPolyLineAreaElement*>(GetInput());
    if (!area)
        return;
    TElement* plain = area->CreateAreaElement();
    // The running script takes over the new element, as it does with a coordinate made by
    // `TargetCoordinate`.
    zarvo::AdoptIntoRunningScript(plain);
    SetOutput(plain);
}

// --- WGS84 and the model plane ---

void TWGS84toJTSK::DoIt()
{
    TTool::DoIt();
    // The input carries latitude in X and longitude in Y and is also the coordinate written below,
    // so both are read first. After the run it holds plane values and must be refilled before it
    // is converted again.
    if (auto* given = dynamic_cast<T2DCoordinate*>(GetInput()))
    {
        m_latitude = given->GetX();
        m_longitude = given->GetY();
    }
    T2DCoordinate* coord = TargetCoordinate(GetInput(), m_coord);
    SetOutput(coord);
    TDoubleCoord point;
    devices::WGS84ToJTSK(m_latitude, m_longitude, point);
    // The model keeps S-JTSK negated; the subtraction leaves the zero pair of a refused position +0.
    coord->SetX(0.0 - point.X);
    coord->SetY(0.0 - point.Y);
}

std::string TWGS84toJTSK::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"Latitude", "Longitude", "Coord"});
}

void TJTSKtoWGS84::DoIt()
{
    TTool::DoIt();
    // Here an input coordinate only receives the result; the position to convert comes from the
    // `X` and `Y` properties.
    T2DCoordinate* coord = TargetCoordinate(GetInput(), m_coord);
    SetOutput(coord);
    double latitude = 0;
    double longitude = 0;
    // Undoes the model's negation: a model X of −740000 goes in as 740000.
    devices::JTSKToWGS84({0.0 - m_x, 0.0 - m_y}, latitude, longitude);
    // Latitude goes to X and longitude to Y, the order `TWGS84toJTSK` reads, so its input can be
    // this output.
    coord->SetX(latitude);
    coord->SetY(longitude);
}

std::string TJTSKtoWGS84::NumberToPropertyName(int number)
{
    return NameAtNumber(number, {"X", "Y", "Coord"});
}
