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
#include "space/TAreaElement.h"
#include "space/TPolyLineAreaElement.h"

#include <exception>
#include <memory>
#include <optional>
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
std::int32_t AppendPolygon(TPolygonList& list, TAnalDevice& device, TEntity& ring)
{
    std::unique_ptr<TPoint[]> buffer;
    std::size_t size = 0;
    int count = 0;
    device.FillBuffer(&ring, buffer, size, count);
    auto* polygon = kernel::NewElement<TIntegerPolygon>();
    polygon->SetPoints(std::move(buffer), size, count);
    list.AddElement(polygon);
    return polygon->GetPointsCount();
}

} // namespace

namespace linenet {

/**
 * The rings of an area as entities whose children are its vertices, which is what the device converts and the ray
 * reads: the area and its holes themselves, or for a pieced area (and pieced holes) plain copies, made once per
 * placement and freed with this object.
 */
class PlainRings
{
public:
    explicit PlainRings(TAreaElement& area)
    {
        m_outer = PlainOf(area);
        if (THolesEntity* holes = area.GetHoles(); holes && holes->ElementsCount() > 0)
            for (int i = 0; i < holes->ElementsCount(); ++i)
            {
                TElement* hole = holes->Get(i);
                if (hole && hole->Is<TAreaElement>() && static_cast<TEntity*>(hole)->ElementsCount() > 0)
                    m_holes.push_back(PlainOf(*static_cast<TAreaElement*>(hole)));
            }
    }

    TAreaElement& Outer() const { return *m_outer; }
    const std::vector<TAreaElement*>& Holes() const { return m_holes; }

private:
    TAreaElement* PlainOf(TAreaElement& area)
    {
        if (!area.Is<TPolyLineAreaElement>())
            return &area;
        m_copies.emplace_back(static_cast<TPolyLineAreaElement&>(area).CreateAreaElementNoHole());
        return m_copies.back().get();
    }

    TAreaElement* m_outer = nullptr;
    std::vector<TAreaElement*> m_holes;
    std::vector<kernel::ElementPtr<TAreaElement>> m_copies;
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
    std::optional<linenet::PlainRings> own;
    const linenet::PlainRings* rings = m_rings;
    if (!rings)
        rings = &own.emplace(*area);
    TPolygonList& list = *GetPolygonList();
    TAnalDevice& device = *GetDevice();
    if (AppendPolygon(list, device, rings->Outer()) == 0)
        throw std::runtime_error("the outer ring has no points");
    for (TAreaElement* hole : rings->Holes())
        AppendPolygon(list, device, *hole);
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
        // The pieced area's plain copy serves every page size and the ray.
        const linenet::PlainRings rings(*area);
        m_rings = &rings;
        struct Forget
        {
            const linenet::PlainRings*& rings;
            ~Forget() { rings = nullptr; }
        } forget{m_rings};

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
            PlaceByRay(*area, rings.Outer());
        FreePolygonList();
    }
    catch (const std::exception&)
    {
        FreePolygonList();
        area->SetAbsRefX(area->GetCenterX());
        area->SetAbsRefY(area->GetCenterY());
    }
}

void TAreaPointPlacer::PlaceByRay(TAreaElement& area, const TAreaElement& ring)
{
    T2DCoordinate* relative = area.GetRefCoordinate();
    relative->SetX(0);
    relative->SetY(0.5);
    const space::ChainRing chain(ring);
    double nearest = 0;
    double second = 0;
    int count = 0;
    Nearest2PointsRight(chain, area.GetRefX() - 1, area.GetRefY(), nearest, second, count);
    bool found = count >= 2 && count % 2 == 0;
    if (!found)
    {
        // Lower down, from far to the left, where a ring that only touched the first ray may be crossed.
        relative->SetY(0.3);
        Nearest2PointsRight(chain, area.GetRefX() - 1e10, area.GetRefY(), nearest, second, count);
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

bool TMultiAreaPointPlacer::QGoInside(TElement* element)
{
    return element && element->Is<TEntity>();
}

bool TMultiAreaPointPlacer::QProcessBefore(TElement* element)
{
    return element && element->Is<TAreaElement>() && !element->Is<TMultiAreaElement>();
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
