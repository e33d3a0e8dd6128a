#include "processing/TGeometricChecks.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/NumberText.h"
#include "processing/MeasureText.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"

#include <cmath>

QUORDA_DEFINE_ELEMENT_CLASS(TCheckPolyAngle, TCheckSpaceEntitySingleValue);
QUORDA_DEFINE_ELEMENT_CLASS(TCheckPolyDistance, TCheckSpaceEntitySingleValue);
QUORDA_DEFINE_ELEMENT_CLASS(TCheckAreaPointInside, TCheckSpaceEntity);

namespace {

/// The rings of holes of an area, in hole order.
template <class Visit> bool VisitHoles(const TAreaElement& area, Visit&& visit)
{
    bool passed = true;
    const THolesEntity* holes = area.GetHoles();
    for (int i = 0; holes && i < holes->ElementsCount(); ++i)
        if (const auto* hole = dynamic_cast<const TAreaElement*>(holes->Get(i)))
            passed = visit(*hole) && passed;
    return passed;
}

/// The vertices of a ring that count: a shapefile ring (and a ring read from most outside formats) ends on a copy
/// of its first vertex, which closes it and is no vertex of its own. Walking it would meet a neighbour without
/// length at the first vertex and a closing segment the ring does not have.
int RingVertexCount(const space::VertexReader& vertices)
{
    const int n = vertices.Count();
    if (n < 2)
        return n;
    const TDoubleCoord first = space::VertexValue(vertices.At(0));
    const TDoubleCoord last = space::VertexValue(vertices.At(n - 1));
    return std::hypot(last.X - first.X, last.Y - first.Y) < 1e-10 ? n - 1 : n;
}

} // namespace

// --- Angles ---

std::int32_t TCheckPolyAngle::GetFailureCode()
{
    return chk_PolyAngle + GetState();
}

std::string TCheckPolyAngle::GetErrorMsg()
{
    if (GetError() <= 0)
        return {};
    return ValueText() + ", souřadnice " + GetPositionText();
}

std::string TCheckPolyAngle::ValueText()
{
    return "Úhel " + processing::AngleText(GetValue());
}

bool TCheckPolyAngle::Test()
{
    auto* chain = dynamic_cast<TPolyElement*>(InputGeometry());
    if (!chain)
        return true;
    auto* area = dynamic_cast<TAreaElement*>(chain);
    if (!area)
        return TestRing(*chain, false);
    const auto ringAndHoles = [this](const TAreaElement& ring) {
        const bool outer = TestRing(ring, true);
        return VisitHoles(ring, [this](const TAreaElement& hole) { return TestRing(hole, true); }) && outer;
    };
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(area))
    {
        bool passed = true;
        for (int i = 0; i < multi->ElementsCount(); ++i)
            if (const TAreaElement* part = multi->GetAreaElement(i))
                passed = ringAndHoles(*part) && passed;
        return passed;
    }
    return ringAndHoles(*area);
}

bool TCheckPolyAngle::TestRing(const TPolyElement& ring, bool closed)
{
    const space::VertexReader vertices(ring);
    const int n = closed ? RingVertexCount(vertices) : vertices.Count();
    if (n < 3)
        return true;
    const auto at = [&](int i) { return space::VertexValue(vertices.At((i + n) % n)); };
    // A line turns at its inner vertices; a ring at every vertex, vertex 0 last.
    const int end = closed ? n + 1 : n - 1;
    bool passed = true;
    for (int k = 1; k < end; ++k)
    {
        const int i = k % n;
        const TDoubleCoord vertex = at(i);
        const double angle = Uhel2Usecek(at(i - 1), vertex, at(i + 1));
        const std::int32_t state = ClassifyValue(angle);
        if (state == 0)
            continue;
        SetValue(angle);
        SetState(state);
        SetPosition(vertex.X, vertex.Y);
        SetError(chk_PolyAngle + state);
        ReportError();
        passed = false;
        if (!GetFullCheck())
            break;
    }
    return passed;
}

// --- Segment lengths ---

std::int32_t TCheckPolyDistance::GetFailureCode()
{
    return chk_PolyDistance + GetState();
}

std::string TCheckPolyDistance::GetErrorMsg()
{
    if (GetError() <= 0)
        return {};
    return ValueText() + ", souřadnice " + GetPositionText();
}

std::string TCheckPolyDistance::ValueText()
{
    return "Délka úseku " + processing::MeasureText(GetValue()) + " m";
}

bool TCheckPolyDistance::Test()
{
    auto* chain = dynamic_cast<TPolyElement*>(InputGeometry());
    if (!chain)
        return true;
    const space::VertexReader vertices(*chain);
    // An area's closing segment is not measured, also where the ring spells it out with a repeated first vertex.
    const int n = dynamic_cast<TAreaElement*>(chain) ? RingVertexCount(vertices) : vertices.Count();
    bool passed = true;
    for (int i = 0; i + 1 < n; ++i)
    {
        const TDoubleCoord a = space::VertexValue(vertices.At(i));
        const TDoubleCoord b = space::VertexValue(vertices.At(i + 1));
        const double length = std::hypot(b.X - a.X, b.Y - a.Y);
        const std::int32_t state = ClassifyValue(length);
        if (state == 0)
            continue;
        SetValue(length);
        SetState(state);
        SetPosition(a.X, a.Y);
        SetError(chk_PolyDistance + state);
        ReportError();
        passed = false;
        if (!GetFullCheck())
            break;
    }
    return passed;
}

// --- Label points ---

std::int32_t TCheckAreaPointInside::GetFailureCode()
{
    return chk_AreaPointInside + GetState();
}

std::string TCheckAreaPointInside::GetErrorMsg()
{
    if (GetError() <= 0)
        return {};
    return "Bod plochy mimo ni, souřadnice " + processing::PlaceText(GetX(), GetY());
}

bool TCheckAreaPointInside::Test()
{
    SetState(0);
    auto* area = dynamic_cast<TAreaElement*>(InputGeometry());
    if (!area)
        return true;
    const double x = area->GetRefX();
    const double y = area->GetRefY();
    SetPosition(x, y);
    bool inside = false;
    if (auto* multi = dynamic_cast<TMultiAreaElement*>(area))
    {
        // A multi-part area has no ring of its own: its label point belongs in one of its parts.
        for (int i = 0; i < multi->ElementsCount() && !inside; ++i)
            if (const TAreaElement* part = multi->GetAreaElement(i))
                inside = part->XYIsInside(x, y);
    }
    else
        inside = area->XYIsInside(x, y);
    if (inside)
        return true;
    SetState(1);
    SetError(chk_AreaPointInside + 1);
    ReportError();
    return false;
}
