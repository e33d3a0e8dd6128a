#include "processing/TriangulatedNetwork.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "platform/Clock.h"
#include "processing/LayerWalk.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr kernel::PropInfo kPoint3DProperties[] = {
    kernel::Property<&TPoint3DElement::GetZ, &TPoint3DElement::SetZ>("Z"),
};

constexpr kernel::PropInfo kEdge3DProperties[] = {
    kernel::Property<&TEdge3DElement::GetLength, &TEdge3DElement::SetLength>("Length"),
    kernel::Property<&TEdge3DElement::GetSO, &TEdge3DElement::SetSO>("SO"),
};

constexpr kernel::PropInfo kCreateTinProperties[] = {
    kernel::Property<&TCreate_TIN::GetLines, &TCreate_TIN::SetLines>("Lines").NotStored(),
    kernel::Property<&TCreate_TIN::GetPoints, &TCreate_TIN::SetPoints>("Points").NotStored(),
    kernel::Property<&TCreate_TIN::GetZ_LIN, &TCreate_TIN::SetZ_LIN>("Z_LIN"),
    kernel::Property<&TCreate_TIN::GetZ_PNT, &TCreate_TIN::SetZ_PNT>("Z_PNT"),
    kernel::Property<&TCreate_TIN::GetTolerance, &TCreate_TIN::SetTolerance>("Tolerance"),
    kernel::Property<&TCreate_TIN::GetEdgeTolerance, &TCreate_TIN::SetEdgeTolerance>("EdgeTolerance"),
    kernel::Property<&TCreate_TIN::GetComment, &TCreate_TIN::SetComment>("Comment"),
    kernel::Property<&TCreate_TIN::GetFilterMinX, &TCreate_TIN::SetFilterMinX>("FilterMinX"),
    kernel::Property<&TCreate_TIN::GetFilterMinY, &TCreate_TIN::SetFilterMinY>("FilterMinY"),
    kernel::Property<&TCreate_TIN::GetFilterMaxX, &TCreate_TIN::SetFilterMaxX>("FilterMaxX"),
    kernel::Property<&TCreate_TIN::GetFilterMaxY, &TCreate_TIN::SetFilterMaxY>("FilterMaxY"),
    kernel::Property<&TCreate_TIN::GetUseRectFilter, &TCreate_TIN::SetUseRectFilter>("UseRectFilter"),
    kernel::ReadOnly<&TCreate_TIN::GetNVertexes>("NVertexes"),
    kernel::ReadOnly<&TCreate_TIN::GetNEdges>("NEdges"),
    kernel::ReadOnly<&TCreate_TIN::GetNSOEdges>("NSOEdges"),
    kernel::ReadOnly<&TCreate_TIN::GetNRealEdges>("NRealEdges"),
    kernel::ReadOnly<&TCreate_TIN::GetVertexesTime>("VertexesTime"),
    kernel::Property<&TCreate_TIN::GetMinZ, &TCreate_TIN::SetMinZ>("MinZ"),
};

constexpr const char* kVertexes = "VERTEXES";
constexpr const char* kEdges = "Edges";
constexpr const char* kSameOriginEdges = "SameOriginEdges";
constexpr const char* kRealEdges = "RealEdges";
constexpr const char* kVertexTree = "VertexesQTree";
constexpr const char* kRealEdgeTree = "RealEdgesQTree";

/// Edges are many: the message queue is served once per this many of them.
constexpr int kPumpEveryEdges = 1024;

double HeightOf(TElement& object, const std::string& property)
{
    return kernel::StrToExtended(object.GetPropertyStringByName(property));
}

TRectEntityQTree* NewTree(const std::string& name)
{
    auto* tree = kernel::NewElement<TRectEntityQTree>();
    tree->SetName(name);
    return tree;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPoint3DElement, TPointElement, kPoint3DProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TEdge3DElement, TRectEntity, kEdge3DProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSortEdges3D, TSortElements);
QUORDA_DEFINE_ELEMENT_CLASS(TCreate_TIN, TTool, kCreateTinProperties);

// --- Vertices, edges and their order ---

void TEdge3DElement::Join(TPoint3DElement* a, TPoint3DElement* b)
{
    AddAndUpdateRect(a);
    AddAndUpdateRect(b);
    m_ends[0] = a;
    m_ends[1] = b;
    m_length = std::hypot(b->GetMinX() - a->GetMinX(), b->GetMinY() - a->GetMinY());
}

TPoint3DElement* TEdge3DElement::Vertex(int index) const
{
    // The ends are kept as joined; an edge that lost a child has lost its shape.
    return index >= 0 && index < 2 && ElementsCount() == 2 ? m_ends[index] : nullptr;
}

int TSortEdges3D::CompareElements(TElement* a, TElement* b)
{
    const auto* first = dynamic_cast<const TEdge3DElement*>(a);
    const auto* second = dynamic_cast<const TEdge3DElement*>(b);
    const double x = first ? first->GetLength() : 0;
    const double y = second ? second->GetLength() : 0;
    return x < y ? -1 : (x > y ? 1 : 0);
}

// --- The network ---

TRectEntity* TCreate_TIN::RealEdges() const
{
    return dynamic_cast<TRectEntity*>(FindElementName(kRealEdges));
}

TRectEntity* TCreate_TIN::NewSet(const std::string& name)
{
    auto* set = kernel::NewElement<TRectEntity>();
    set->SetName(name);
    AddElement(set);
    return set;
}

void TCreate_TIN::PrepareWorkingSets()
{
    for (const char* name : {kRealEdgeTree, kVertexTree, kVertexes, kRealEdges, kEdges, kSameOriginEdges})
        while (TElement* previous = FindElementName(name))
            FreeElement(previous);
    m_sameOriginEdges = NewSet(kSameOriginEdges);
    m_edges = NewSet(kEdges);
    m_realEdges = NewSet(kRealEdges);
    m_vertexes = NewSet(kVertexes);
    m_vertexTree = nullptr;
    m_realEdgeTree = nullptr;
}

bool TCreate_TIN::InsideFilter(double x, double y) const
{
    return x >= m_filterMinX && x <= m_filterMaxX && y >= m_filterMinY && y <= m_filterMaxY;
}

TPoint3DElement* TCreate_TIN::NewVertex(double x, double y, double z, TElement* source, bool lineEnd)
{
    auto* vertex = kernel::NewElement<TPoint3DElement>();
    vertex->SetMinX(x);
    vertex->SetMinY(y);
    vertex->SetZ(z);
    vertex->SetSource(source);
    vertex->SetLineEnd(lineEnd);
    m_vertexes->AddElement(vertex);
    return vertex;
}

TEdge3DElement* TCreate_TIN::NewEdge(TPoint3DElement* a, TPoint3DElement* b)
{
    auto* edge = kernel::NewElement<TEdge3DElement>();
    edge->Join(a, b);
    return edge;
}

bool TCreate_TIN::TakeLineVertices(TEntity& lines)
{
    SetProgressText("* Vertexes LIN");
    SetMaxProgress(lines.GetLastIndex());
    for (int i = 0; i < lines.ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, &lines))
                return false;
        }
        auto* object = dynamic_cast<TGeometryElement*>(lines.Get(i));
        auto* line = object ? dynamic_cast<TPolyLineElement*>(object->GetGeometry()) : nullptr;
        if (!line)
            continue;
        const double z = HeightOf(*object, m_zLine);
        if (z < m_minZ)
            continue;
        const int last = line->GetCoordsCount() - 1;
        TPoint3DElement* previous = nullptr;
        TPoint3DElement* first = nullptr;
        for (int j = 0; j <= last; ++j)
        {
            const double x = line->GetX(j);
            const double y = line->GetY(j);
            if (m_useRectFilter && !InsideFilter(x, y))
            {
                // The chain breaks here: no edge joins the vertices before and after the excursion.
                previous = nullptr;
                continue;
            }
            TPoint3DElement* current = nullptr;
            if (j == last && first && first->GetMinX() == x && first->GetMinY() == y)
                current = first; // a closed contour ends where it began
            else
                current = NewVertex(x, y, z, object, j == 0 || j == last);
            if (j == 0)
                first = current;
            if (previous)
                m_realEdges->AddElement(NewEdge(previous, current));
            previous = current;
        }
    }
    return true;
}

bool TCreate_TIN::TakePointVertices(TEntity& points)
{
    SetProgressText("* Vertexes PNT");
    SetProgress(0);
    SetMaxProgress(points.GetLastIndex());
    for (int i = 0; i < points.ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, &points))
                return false;
        }
        auto* object = dynamic_cast<TGeometryElement*>(points.Get(i));
        auto* point = object ? dynamic_cast<TPointElement*>(object->GetGeometry()) : nullptr;
        if (!point)
            continue;
        const double z = HeightOf(*object, m_zPoint);
        const double x = point->GetRefX();
        const double y = point->GetRefY();
        if (z < m_minZ || (m_useRectFilter && !InsideFilter(x, y)))
            continue;
        NewVertex(x, y, z, object, false);
    }
    return true;
}

bool TCreate_TIN::Joined(TPoint3DElement& v, TPoint3DElement& w)
{
    // The vertex with fewer edges is the cheaper one to look through.
    TPoint3DElement& fewer = v.GetOwnersCount() <= w.GetOwnersCount() ? v : w;
    const TPoint3DElement& other = &fewer == &v ? w : v;
    // Owners are the vertex set, tree cells and edges; the exact class answers faster than a cast, and nothing
    // derives from the edge here.
    const kernel::ElementClass& edgeClass = TEdge3DElement::StaticClass();
    for (int i = 0; i < fewer.GetOwnersCount(); ++i)
    {
        TEntity* owner = fewer.GetOwnerEntity(i);
        if (owner && &owner->ClassType() == &edgeClass && static_cast<TEdge3DElement*>(owner)->HasVertex(&other))
            return true;
    }
    return false;
}

bool TCreate_TIN::CrossesNothing(const TPoint3DElement& v, const TPoint3DElement& w) const
{
    const double vx = v.GetMinX(), vy = v.GetMinY();
    const double wx = w.GetMinX(), wy = w.GetMinY();
    const double dx = wx - vx, dy = wy - vy;
    const double length = std::max(std::abs(dx), std::abs(dy));
    const int steps = static_cast<int>(std::trunc(length / m_edgeTolerance)) + 1;
    const double stepX = dx / steps, stepY = dy / steps;
    const double reach = length / steps + 1;
    bool blocked = false;
    for (int i = 0; i < steps && !blocked; ++i)
    {
        const double px = vx + stepX / 2 + i * stepX;
        const double py = vy + stepY / 2 + i * stepY;
        m_realEdgeTree->ForEachOverRectangle(px - reach, py - reach, px + reach, py + reach, [&](TElement* found) {
            auto* edge = static_cast<TEdge3DElement*>(found);
            if (edge->HasVertex(&v) || edge->HasVertex(&w))
                return true;
            TPoint3DElement* a = edge->Vertex(0);
            TPoint3DElement* b = edge->Vertex(1);
            if (!a || !b)
                blocked = true;
            else
                blocked = ProtnutyUsecky(vx, vy, wx, wy, a->GetMinX(), a->GetMinY(), b->GetMinX(),
                                                   b->GetMinY());
            return !blocked;
        });
    }
    return !blocked;
}

bool TCreate_TIN::BuildCandidates()
{
    const std::uint64_t start = platform::CurrentClock().TickCount();
    const int last = m_vertexes->GetLastIndex();
    SetProgressText("Vertex processing ");
    SetProgress(0);
    SetMaxProgress(last);
    std::vector<TPoint3DElement*> near; // reused for every vertex
    for (int i = 0; i <= last; ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, nullptr))
                return false;
        }
        auto* v = static_cast<TPoint3DElement*>(m_vertexes->Get(i));
        const double x = v->GetMinX(), y = v->GetMinY();
        near.clear();
        m_vertexTree->ForEachOverRectangle(x - m_tolerance, y - m_tolerance, x + m_tolerance, y + m_tolerance,
                                           [&](TElement* found) {
                                               if (found != v)
                                                   near.push_back(static_cast<TPoint3DElement*>(found));
                                               return true;
                                           });
        for (TPoint3DElement* w : near)
        {
            if (Joined(*v, *w) || !CrossesNothing(*v, *w))
                continue;
            TEdge3DElement* edge = NewEdge(v, w);
            const bool lineEnds = v->GetLineEnd() && w->GetLineEnd();
            if (v->GetZ() == w->GetZ() && !(lineEnds && edge->GetLength() < 2 * m_edgeTolerance))
            {
                edge->SetSO(true);
                m_sameOriginEdges->AddElement(edge);
            }
            else
                m_edges->AddElement(edge);
        }
    }
    m_vertexesTime = static_cast<std::int32_t>(platform::CurrentClock().TickCount() - start);
    m_nEdges = m_edges->ElementsCount();
    m_nSOEdges = m_sameOriginEdges->ElementsCount();
    return true;
}

bool TCreate_TIN::Select(TRectEntity& set, const std::string& label)
{
    SetProgressText(label + " Sorting");
    if (!processing::PumpKeepsAlive(*this, nullptr))
        return false;
    auto sort = kernel::MakeElement<TSortEdges3D>();
    sort->SetDown(true);
    sort->SetInput(&set);
    sort->DoIt();
    const int last = set.GetLastIndex();
    SetProgressText(label + " processing");
    SetProgress(0);
    SetMaxProgress(last);
    for (int i = last; i >= 0; --i)
    {
        if (i % kPumpEveryEdges == 0)
        {
            SetProgress(last - i);
            if (!processing::PumpKeepsAlive(*this, nullptr))
                return false;
        }
        auto* edge = dynamic_cast<TEdge3DElement*>(set.Get(i));
        TPoint3DElement* v = edge ? edge->Vertex(0) : nullptr;
        TPoint3DElement* w = edge ? edge->Vertex(1) : nullptr;
        if (v && w && CrossesNothing(*v, *w))
        {
            m_realEdges->AddElement(edge);
            m_realEdgeTree->Extend(edge);
            set.RemoveElementIndex(i);
        }
        else
            set.FreeElementIndex(i);
    }
    return true;
}

void TCreate_TIN::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* lines = m_lines.Get();
    TEntity* points = m_points.Get();
    if (!lines || lines->ElementsCount() == 0)
    {
        SetError(1);
        return;
    }
    if (m_zLine.empty())
    {
        SetError(2);
        return;
    }
    if (points && points->ElementsCount() > 0 && m_zPoint.empty())
    {
        SetError(3);
        return;
    }
    if (m_comment.empty())
        m_comment = GetName();
    if (m_minZ == 0)
        m_minZ = 1.0;
    if (m_tolerance < 10)
        m_tolerance = 1000;
    if (m_edgeTolerance < 1)
        m_edgeTolerance = 100;
    m_nVertexes = m_nEdges = m_nSOEdges = m_nRealEdges = 0;
    m_vertexesTime = 0;

    StartProgress(m_comment, 0, 0);
    if (!processing::PumpKeepsAlive(*this, lines))
        return;
    PrepareWorkingSets();
    const bool done = [&] {
        if (!TakeLineVertices(*lines))
            return false;
        if (TEntity* stillPoints = m_points.Get(); stillPoints && stillPoints->ElementsCount() > 0)
            if (!TakePointVertices(*stillPoints))
                return false;
        m_nVertexes = m_vertexes->ElementsCount();

        SetProgress(0);
        SetProgressText("* Vertexes QTree");
        if (!processing::PumpKeepsAlive(*this, nullptr))
            return false;
        m_vertexTree = NewTree(kVertexTree);
        AddElement(m_vertexTree);
        std::vector<TElement*> all;
        all.reserve(static_cast<std::size_t>(m_vertexes->ElementsCount()));
        for (int i = 0; i < m_vertexes->ElementsCount(); ++i)
            all.push_back(m_vertexes->Get(i));
        m_vertexTree->ExtendAll(all);
        SetProgressText("* Edges QTree");
        if (!processing::PumpKeepsAlive(*this, nullptr))
            return false;
        m_realEdgeTree = NewTree(kRealEdgeTree);
        AddElement(m_realEdgeTree);
        all.clear();
        for (int i = 0; i < m_realEdges->ElementsCount(); ++i)
            all.push_back(m_realEdges->Get(i));
        m_realEdgeTree->ExtendAll(all);

        if (!BuildCandidates())
            return false;
        SetProgressText("Vertexes free");
        if (!processing::PumpKeepsAlive(*this, nullptr))
            return false;
        // The vertices that edges hold live on as their children.
        FreeElement(m_vertexTree);
        m_vertexTree = nullptr;
        FreeElement(m_vertexes);
        m_vertexes = nullptr;

        return Select(*m_edges, "Edges") && Select(*m_sameOriginEdges, "S.O.Edges");
    }();
    if (done)
        m_nRealEdges = m_realEdges->ElementsCount();
    // Ended by every run, so that no finished progress window stays on the screen.
    EndProgress();
}
