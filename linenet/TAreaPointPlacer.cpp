#include "linenet/TAreaPointPlacer.h"

#include "device/TPageProjection.h"
#include "graphics/AnalyticGeometry.h"
#include "graphics/TCoordinate.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "linenet/TAnalArea.h"
#include "linenet/TAnalDevice.h"
#include "linenet/TPolygonList.h"
#include "platform/BusyCursor.h"
#include "space/FirstVertices.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <exception>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr kernel::PropInfo kMultiAreaPointPlacerProperties[] = {
    kernel::Property<&TMultiAreaPointPlacer::GetProcessAreaCount, &TMultiAreaPointPlacer::SetProcessAreaCount>(
        "ProcessAreaCount")
        .NotStored(),
};

/// Frees `held` (a child of `owner`) and makes `given` the held child.
template <class T> void Hold(TEntity& owner, T*& held, T* given)
{
    if (held == given)
        return;
    if (held)
        owner.FreeElement(held);
    held = given;
    if (given)
        owner.AddElement(given);
}

/// A ring as page pixels, appended to the list; the number of points stored.
std::int32_t AppendPolygon(TPolygonList& list, TAnalDevice& device, std::span<const TDoubleCoord> ring)
{
    std::unique_ptr<TPoint[]> buffer;
    std::size_t size = 0;
    int count = 0;
    device.FillBuffer(ring, buffer, size, count);
    auto* polygon = kernel::NewElement<TIntegerPolygon>();
    polygon->SetPoints(std::move(buffer), size, count);
    list.AddElement(polygon);
    return polygon->GetPointsCount();
}

/// The first vertex of each of the area's first pieces fetched ahead.
void FetchPieceStarts(const TPolyLineAreaElement& area)
{
    const TPolyLineElement* pieces[16];
    std::size_t found = 0;
    for (int i = 0; i < area.ElementsCount() && found < std::size(pieces); ++i)
        if (const TElement* child = area.Get(i); child && child->Is<TPolyLineElement>())
            pieces[found++] = static_cast<const TPolyLineElement*>(child);
    space::FetchFirstVertices(std::span(pieces, found));
}

} // namespace

namespace linenet {

void GatherRing(const TAreaElement& area, std::vector<TDoubleCoord>& coords)
{
    coords.clear();
    if (!area.Is<TPolyLineAreaElement>())
    {
        const space::VertexReader vertices(area);
        for (int i = 0; i < vertices.Count(); ++i)
            if (const T2DCoordinate* vertex = vertices.At(i))
                coords.push_back({vertex->GetX(), vertex->GetY()});
        return;
    }
    const auto& pieced = static_cast<const TPolyLineAreaElement&>(area);
    FetchPieceStarts(pieced);
    int skip = 0;
    for (int i = 0; i < pieced.ElementsCount(); ++i)
    {
        const TElement* child = pieced.Get(i);
        if (!child || !child->Is<TPolyLineElement>())
            continue;
        const space::VertexReader vertices(*static_cast<const TPolyLineElement*>(child));
        const bool forward = pieced.GetOrigin(i);
        const int count = vertices.Count();
        for (int j = skip; j < count; ++j)
            if (const T2DCoordinate* vertex = vertices.At(forward ? j : count - 1 - j))
                coords.push_back({vertex->GetX(), vertex->GetY()});
        // Every later piece starts where the previous one ended.
        skip = 1;
    }
}

/**
 * The rings of the area being placed as plain coordinates, gathered once per placement: the outer ring, then every
 * hole that has elements. The vectors keep their memory from one area to the next.
 */
class PlainRings
{
public:
    void Gather(const TAreaElement& area)
    {
        GatherRing(area, m_outer);
        m_holeCount = 0;
        const THolesEntity* holes = area.GetHoles();
        for (int i = 0; holes && i < holes->ElementsCount(); ++i)
        {
            const TElement* hole = holes->Get(i);
            if (!hole || !hole->Is<TAreaElement>() || static_cast<const TEntity*>(hole)->ElementsCount() == 0)
                continue;
            if (m_holes.size() <= m_holeCount)
                m_holes.emplace_back();
            GatherRing(*static_cast<const TAreaElement*>(hole), m_holes[m_holeCount++]);
        }
    }

    const std::vector<TDoubleCoord>& Outer() const { return m_outer; }
    std::span<const std::vector<TDoubleCoord>> Holes() const { return {m_holes.data(), m_holeCount}; }

private:
    std::vector<TDoubleCoord> m_outer;
    std::vector<std::vector<TDoubleCoord>> m_holes;
    std::size_t m_holeCount = 0;
};

} // namespace linenet

QUORDA_DEFINE_ELEMENT_CLASS(TAreaPointPlacer, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TMultiAreaPointPlacer, TRecursor, kMultiAreaPointPlacerProperties);

// ---------------------------------------------------------------------------------------------------------------
// TAreaPointPlacer

TAreaElement* TAreaPointPlacer::GetArea() const
{
    TElement* input = GetInput();
    return input && input->Is<TAreaElement>() ? static_cast<TAreaElement*>(input) : nullptr;
}

TAreaPointPlacer::TAreaPointPlacer() = default;
TAreaPointPlacer::~TAreaPointPlacer() = default;

linenet::PlainRings& TAreaPointPlacer::Rings()
{
    if (!m_rings)
        m_rings = std::make_unique<linenet::PlainRings>();
    return *m_rings;
}

TAnalDevice* TAreaPointPlacer::GetDevice()
{
    if (!m_device)
        SetDevice(kernel::NewElement<TAnalDevice>());
    return m_device;
}

TPolygonList* TAreaPointPlacer::GetPolygonList()
{
    if (!m_polygonList)
        SetPolygonList(kernel::NewElement<TPolygonList>());
    return m_polygonList;
}

TAnalArea* TAreaPointPlacer::GetAnalArea()
{
    if (!m_analArea)
        SetAnalArea(kernel::NewElement<TAnalArea>());
    return m_analArea;
}

void TAreaPointPlacer::SetDevice(TAnalDevice* device)
{
    Hold(*this, m_device, device);
}

void TAreaPointPlacer::SetPolygonList(TPolygonList* list)
{
    Hold(*this, m_polygonList, list);
}

void TAreaPointPlacer::SetAnalArea(TAnalArea* analArea)
{
    Hold(*this, m_analArea, analArea);
}

void TAreaPointPlacer::CreateDevice(std::int32_t size)
{
    try
    {
        TAnalDevice* device = GetDevice();
        device->Set_PageSize(size);
        device->SetupPage(nullptr);
        if (TAreaElement* area = GetArea())
            device->GetProjection()->ChangeProjectionByRectangle(area->GetRect(), device->GetPage());
    }
    catch (const std::exception&)
    {
        // The size step then works with whatever projection the device has.
    }
}

void TAreaPointPlacer::CreatePolygonList()
{
    TAreaElement* area = GetArea();
    if (!area)
        throw std::runtime_error("no area");
    if (!m_ringsGathered)
        Rings().Gather(*area);
    TPolygonList& list = *GetPolygonList();
    TAnalDevice& device = *GetDevice();
    if (AppendPolygon(list, device, Rings().Outer()) == 0)
        throw std::runtime_error("the outer ring has no points");
    for (const std::vector<TDoubleCoord>& hole : Rings().Holes())
        AppendPolygon(list, device, hole);
}

void TAreaPointPlacer::FreePolygonList()
{
    if (m_polygonList)
        m_polygonList->FreeAll();
}

void TAreaPointPlacer::SetPolygonPoint()
{
    TAreaElement* area = GetArea();
    if (!area)
        return;
    try
    {
        // The rings gathered once serve every page size and the ray.
        Rings().Gather(*area);
        m_ringsGathered = true;
        struct Forget
        {
            bool& gathered;
            ~Forget() { gathered = false; }
        } forget{m_ringsGathered};

        T2DCoordinate* relative = area->GetRefCoordinate();
        relative->SetX(0);
        relative->SetY(0.5);
        bool placed = false;
        for (const std::int32_t size : kPageSizes)
        {
            if (size != kPageSizes[0])
                FreePolygonList();
            CreateDevice(size);
            CreatePolygonList();
            TPoint p;
            GetAnalArea()->FindCentroid(*GetPolygonList(), p);
            const TPageProjection& projection = *GetDevice()->GetProjection();
            area->SetAbsRefX(projection.GetModelX(p.X));
            area->SetAbsRefY(projection.GetModelY(p.Y));
            if (area->XYIsInside(area->GetRefX(), area->GetRefY()))
            {
                placed = true;
                break;
            }
        }
        if (!placed)
            PlaceByRay(*area);
        FreePolygonList();
    }
    catch (const std::exception&)
    {
        FreePolygonList();
        area->SetAbsRefX(area->GetCenterX());
        area->SetAbsRefY(area->GetCenterY());
    }
}

void TAreaPointPlacer::PlaceByRay(TAreaElement& area)
{
    // A plain area is read in place; a pieced one through its plain ring (the gathered coordinates).
    if (area.Is<TPolyLineAreaElement>())
        PlaceByRay(area, graphics::CoordSpanRing{Rings().Outer()});
    else
        PlaceByRay(area, space::ChainRing(area));
}

template <class Ring> void TAreaPointPlacer::PlaceByRay(TAreaElement& area, const Ring& ring)
{
    T2DCoordinate* relative = area.GetRefCoordinate();
    relative->SetX(0);
    relative->SetY(0.5);
    double nearest = 0;
    double second = 0;
    int count = 0;
    Nearest2PointsRight(ring, area.GetRefX() - 1, area.GetRefY(), nearest, second, count);
    bool found = count >= 2 && count % 2 == 0;
    if (!found)
    {
        // Lower down, from far to the left, where a ring that only touched the first ray may be crossed.
        relative->SetY(0.3);
        Nearest2PointsRight(ring, area.GetRefX() - 1e10, area.GetRefY(), nearest, second, count);
        found = count > 1 && count % 2 == 0;
    }
    if (!found)
        return;
    area.SetAbsRefX((nearest + second) / 2);
    const double x = area.GetRefX();
    const double y = area.GetRefY();
    if (!area.XYIsInside(x, y))
        PostTextMsg(tm_Protocol,
                    "Chyba umístění pop.bodu u plochy \r\n" + kernel::FloatToStr(x) + " ; " + kernel::FloatToStr(y));
}

void TAreaPointPlacer::DoIt()
{
    TAreaElement* area = GetArea();
    SetOutput(area);
    if (!area)
        return;
    try
    {
        SetPolygonPoint();
    }
    catch (const std::exception&)
    {
        area->SetAbsRefX(area->GetCenterX());
        area->SetAbsRefY(area->GetCenterY());
    }
}

// ---------------------------------------------------------------------------------------------------------------
// TMultiAreaPointPlacer

TAreaPointPlacer* TMultiAreaPointPlacer::GetPointPlacer()
{
    if (!m_pointPlacer)
        SetPointPlacer(kernel::NewElement<TAreaPointPlacer>());
    return m_pointPlacer;
}

void TMultiAreaPointPlacer::SetPointPlacer(TAreaPointPlacer* placer)
{
    Hold(*this, m_pointPlacer, placer);
}

void TMultiAreaPointPlacer::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TEntity>())
        return;
    platform::BusyCursor busy;
    GetPointPlacer();
    m_processAreaCount = 0;
    try
    {
        TRecursor::DoIt();
    }
    catch (const std::exception&)
    {
        // An error outside the single areas ends the walk; the areas placed so far keep their points.
    }
    SetPointPlacer(nullptr);
}

namespace {

/// Whether the element is of exactly the class: the vertices and pieces of the areas, most of what the walk meets,
/// are answered by one look at their class instead of a walk up their class chain.
template <class T> bool IsExactly(const TElement* element)
{
    return &element->ClassType() == &T::StaticClass();
}

} // namespace

bool TMultiAreaPointPlacer::QGoInside(TElement* element)
{
    // A plain line holds only its vertices: the pieces of every area are not walked vertex by vertex.
    return element && !IsExactly<T2DCoordinate>(element) && !IsExactly<TPolyLineElement>(element) &&
           element->Is<TEntity>();
}

bool TMultiAreaPointPlacer::QProcessBefore(TElement* element)
{
    return element && !IsExactly<T2DCoordinate>(element) && !IsExactly<TPolyLineElement>(element) &&
           element->Is<TAreaElement>() && !element->Is<TMultiAreaElement>();
}

void TMultiAreaPointPlacer::Process(TElement* element)
{
    try
    {
        TAreaPointPlacer* placer = GetPointPlacer();
        placer->SetInput(element);
        placer->DoIt();
        ++m_processAreaCount;
    }
    catch (const std::exception&)
    {
    }
}
