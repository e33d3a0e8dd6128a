/*
 * Gives a chain of vertices its coordinate access, length, area, label placement and hit tests.
 * The measures read through space::VertexReader, which fetches blocks of vertices with the virtual
 * GetCoordElements, so a subclass that numbers its vertices differently can reuse them. Changes to
 * the child list run the TGeometry operation first and then ChainChanged, which stamps the edit
 * and calls PieceChanged on the owners that are chains themselves. Label position and angle are
 * not part of that path and are computed only on request.
 */
#include "space/TPolyElement.h"

#include "graphics/AnalyticGeometry.h"
#include "graphics/PlaneGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/PropInfo.h"
#include "platform/Notifier.h"
#include "platform/Services.h"

#include <algorithm>
#include <numbers>
#include <typeinfo>
#include <vector>

namespace {

constexpr kernel::PropInfo kPolyElementProperties[] = {
    kernel::ReadOnly<&TPolyElement::GetCoordsCount>("CoordsCount"),
    kernel::ReadOnly<&TPolyElement::GetLength>("Length"),
    kernel::ReadOnly<&TPolyElement::GetLastLength>("LastLength"),
    kernel::ReadOnly<&TPolyElement::GetArea>("Area"),
    kernel::WriteOnly<&TPolyElement::SetRecalculateLabelProps>("RecalculateLabelProps"),
};

constexpr double kHalfPi = std::numbers::pi / 2; // 1.5707963267948966

T2DCoordinate* AsVertex(TElement* element)
{
    // The null test has to come first, since typeid on a dereferenced null pointer throws
    // std::bad_typeid.
    if (!element)
        return nullptr;
    // Nearly every child is a plain coordinate: its type record, read from the object without a call, settles it;
    // the class record's ancestry answers otherwise.
    if (&typeid(*element) == &typeid(T2DCoordinate) || element->Is<T2DCoordinate>())
        return static_cast<T2DCoordinate*>(element);
    return nullptr;
}

/// The vertices of `first[from]` up to `first[copied]` (exclusive) into `out` from `from` on; `copied`.
[[gnu::noinline]] int CopyVertices(std::vector<TElement*>::const_iterator first, int from, int copied,
                                   T2DCoordinate** out)
{
    // A child that is no vertex leaves null in its slot, so positions in `out` keep matching
    // positions in the list.
    for (int i = from; i < copied; ++i)
        out[i] = AsVertex(first[i]);
    return copied;
}

int FillFromChain(const void* source, int from, int count, T2DCoordinate** out)
{
    return static_cast<const TPolyElement*>(source)->GetCoordElements(from, count, out);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyElement, TGeometry, kPolyElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineElement, TPolyElement);

namespace space {

VertexReader::VertexReader(int count, Fill fill, const void* source) : m_count(count), m_fill(fill), m_source(source)
{
}

// The count is read once here and the chain is not copied, so the chain must outlive the reader
// and keep its number of vertices during the walk.
VertexReader::VertexReader(const TPolyElement& chain) : VertexReader(chain.GetCoordsCount(), &FillFromChain, &chain)
{
}

// Picks the block by walking direction. If kBlock were 8 and m_base 16, asking for 15 would load 8
// to 15, so the next seven steps back need no new read; asking for 24 would load from 24 on.
void VertexReader::Load(int index) const
{
    // Cleared before the range test, so an index outside the chain leaves an empty block and not
    // the vertices of the previous one.
    m_filled = 0;
    if (index < 0 || index >= m_count)
        return;
    // Forward walks read the block that starts at the index, backward walks the one that ends there.
    m_base = index < m_base ? std::max(0, index - kBlock + 1) : index;
    m_filled = m_fill(m_source, m_base, std::min(kBlock, m_count - m_base), m_block);
}

} // namespace space

// --- Virtual slots ---

int TPolyElement::GetCoordsCount() const
{
    // Children that are no vertices count as well; reading them yields null, which callers must
    // expect.
    return ElementsCount();
}

T2DCoordinate* TPolyElement::GetCoordElement(int index) const
{
    // The list's own slot, as Get answers it for a chain (none reads its children otherwise), without two virtual
    // calls per vertex.
    return AsVertex(const_cast<TElement*>(ListedChild(index)));
}

double TPolyElement::GetLength() const
{
    const space::VertexReader vertices(*this);
    double length = 0.0;
    TDoubleCoord previous = space::VertexValue(vertices.At(0));
    // An empty chain or a single vertex never enters the loop and has length 0. The way from the
    // last vertex back to the first is not counted, whereas GetArea does close the ring.
    for (int i = 1; i < vertices.Count(); ++i)
    {
        const TDoubleCoord current = space::VertexValue(vertices.At(i));
        length += Distance(previous.X, previous.Y, current.X, current.Y);
        previous = current;
    }
    return length;
}

double TPolyElement::GetArea()
{
    bool hasFirst = false;
    return SignedRingSum(true, hasFirst);
}

void TPolyElement::AddPolyLine(TPolyLineElement* line, bool forward)
{
    if (!line)
        return;
    // The vertices are collected first, so a chain appended to itself adds its own vertices once.
    std::vector<const T2DCoordinate*> source;
    const space::VertexReader vertices(*line);
    source.reserve(static_cast<std::size_t>(vertices.Count()));
    for (int i = 0; i < vertices.Count(); ++i)
        if (const T2DCoordinate* vertex = vertices.At(forward ? i : vertices.Count() - 1 - i))
            source.push_back(vertex);
    // Duplicates go in, not the vertices of `line`, so moving a vertex in one chain later leaves
    // the other alone. Children of `line` that are no vertices were left out above.
    for (const T2DCoordinate* vertex : source)
        AddElement(vertex->CreateDuplicate());
}

void TPolyElement::RecalculateRect()
{
    TRectangle* rect = GetRect();
    // Starting from a reset rectangle lets the extent shrink when vertices have moved inwards.
    rect->Reset();
    const space::VertexReader vertices(*this);
    for (int i = 0; i < vertices.Count(); ++i)
        rect->UpdateByCoordinate(vertices.At(i)); // a non-vertex (null) is skipped
    // Called after vertices were moved through their own coordinates: the stamp hears of them here.
    MarkEdited();
}

int TPolyElement::GetCoordElements(int from, int count, T2DCoordinate** out) const
{
    // The list read directly: a chain reads every vertex this way, and Get checks each index once more. Its
    // length is the child count (no chain counts its children otherwise), read here without a virtual call.
    const TSuperList* list = ExistingList();
    if (!list)
        return 0;
    const int children = list->Count();
    if (from < 0 || from >= children || count <= 0)
        return 0;
    // Cuts the request to what is left: with 10 children, from 8 and count 5, two slots are
    // written and 2 is returned. Subtracting also avoids the overflow that from + count could
    // cause.
    const int copied = std::min(count, children - from);
    const auto first = list->begin() + from;
    // Segments read their two ends this way millions of times: plain coordinates, told by their type record,
    // are copied without a call; anything else goes through the full test from there on.
    for (int i = 0; i < copied; ++i)
    {
        TElement* element = first[i];
        // The comparison is for the exact type, so a class derived from T2DCoordinate also leaves
        // the fast path here. Slots before i are already filled, and CopyVertices returns the
        // count for the whole range, not just for its own part.
        if (!element || &typeid(*element) != &typeid(T2DCoordinate))
            return CopyVertices(first, i, copied, out);
        out[i] = static_cast<T2DCoordinate*>(element);
    }
    return copied;
}

// --- Vertices ---

double TPolyElement::GetX(int index) const
{
    const T2DCoordinate* vertex = GetCoordElement(index);
    // A missing vertex reads as 0, which looks the same as a real coordinate of 0; callers that
    // must tell them apart need GetCoordElement.
    return vertex ? vertex->GetX() : 0.0;
}

double TPolyElement::GetY(int index) const
{
    const T2DCoordinate* vertex = GetCoordElement(index);
    return vertex ? vertex->GetY() : 0.0;
}

void TPolyElement::SetX(int index, double x)
{
    // An index without a vertex changes nothing and sends no notice.
    if (T2DCoordinate* vertex = GetCoordElement(index))
    {
        vertex->SetX(x);
        // Pieced owners keep an index of their outline's edges.
        ChainChanged();
    }
}

void TPolyElement::SetY(int index, double y)
{
    if (T2DCoordinate* vertex = GetCoordElement(index))
    {
        vertex->SetY(y);
        ChainChanged();
    }
}

T2DCoordinate* TPolyElement::GetOrientedCoordElement(int index, bool forward) const
{
    const int count = GetCoordsCount();
    if (index < 0 || index >= count)
        return nullptr;
    // Backward reading mirrors the index: with five vertices, index 1 is vertex 3. The range was
    // tested before, so the mirrored index is valid too.
    return GetCoordElement(forward ? index : count - 1 - index);
}

void TPolyElement::GetOrientedCoord(int index, bool forward, double& x, double& y) const
{
    const TDoubleCoord value = space::VertexValue(GetOrientedCoordElement(index, forward));
    x = value.X;
    y = value.Y;
}

void TPolyElement::AddXY(double x, double y)
{
    AddElement(kernel::NewElement<T2DCoordinate>(x, y));
}

void TPolyElement::InsertXY(int index, double x, double y)
{
    // An index equal to the child count appends. The test precedes the creation of the coordinate,
    // so a refused index leaves no element without an owner.
    if (index < 0 || index > ElementsCount())
        return;
    InsertElement(index, kernel::NewElement<T2DCoordinate>(x, y));
}

// --- Measures ---

double TPolyElement::GetLastLength() const
{
    const int count = GetCoordsCount();
    if (count < 2)
        return 0.0;
    const TDoubleCoord a = space::VertexValue(GetCoordElement(count - 2));
    const TDoubleCoord b = space::VertexValue(GetCoordElement(count - 1));
    return Distance(a.X, a.Y, b.X, b.Y);
}

// Signed area between the open chain and the X axis, with no closing segment. The points (0,0),
// (0,2), (3,2) give 0 + 3 * 4, halved to 6, and -6 when read backwards. Because nothing is closed,
// the values of consecutive pieces can be added to get the area of the ring they form.
double TPolyElement::GetSubAreaValue(bool forward) const
{
    const space::VertexReader vertices(*this);
    const int count = vertices.Count();
    if (count < 2)
        return 0.0;
    double sum = 0.0;
    TDoubleCoord previous = space::VertexValue(vertices.At(forward ? 0 : count - 1));
    for (int i = 1; i < count; ++i)
    {
        const TDoubleCoord current = space::VertexValue(vertices.At(forward ? i : count - 1 - i));
        sum += (current.X - previous.X) * (previous.Y + current.Y);
        previous = current;
    }
    return sum / 2;
}

// Signed area of the chain closed into a ring, summed from the trapezoids under its segments. The
// square (0,0), (0,1), (1,1), (1,0) gives 0 + 1 + 0 and a closing 0, so 1; reading it backwards
// gives -1. With Y pointing up, clockwise is positive.
double TPolyElement::SignedRingSum(bool forward, bool& hasFirst) const
{
    const space::VertexReader vertices(*this);
    const int count = vertices.Count();
    const auto vertexAt = [&](int i) { return vertices.At(forward ? i : count - 1 - i); };
    const T2DCoordinate* first = count > 0 ? vertexAt(0) : nullptr;
    // Lets the caller tell a chain without a usable first vertex from a ring whose area really is
    // 0; both return 0.
    hasFirst = first != nullptr;
    if (!first)
        return 0.0;
    const double x0 = first->GetX();
    const double y0 = first->GetY();
    double sum = 0.0;
    double previousX = x0;
    double previousY = y0;
    for (int i = 1; i < count; ++i)
    {
        const T2DCoordinate* vertex = vertexAt(i);
        if (!vertex)
        {
            // A child that is no vertex breaks the ring: the user learns of it and gets the sum so far.
            platform::Notify().ShowInformation("GetCalculatedArea Error");
            return sum;
        }
        const double x = vertex->GetX();
        const double y = vertex->GetY();
        sum += (x - previousX) * (y + previousY) / 2;
        previousX = x;
        previousY = y;
    }
    // The closing segment. If the last vertex repeats the first, the X difference is 0 and nothing
    // is added, so closed and unclosed vertex lists give the same area.
    sum += (x0 - previousX) * (y0 + previousY) / 2;
    return sum;
}

// --- Label placement ---

void TPolyElement::GivePointPropsForLength(double length, double& x, double& y, double& angle) const
{
    x = 0.0;
    y = 0.0;
    angle = 0.0;
    const space::VertexReader vertices(*this);
    const int count = vertices.Count();
    if (GetLength() < length || count == 1)
    {
        // An empty chain gets here too when `length` is above 0; it keeps the zeros set at the
        // top.
        if (count > 0)
            GetOrientedCoord(count - 1, true, x, y);
        return;
    }
    if (count == 0)
        return;
    double walked = 0.0;
    TDoubleCoord a = space::VertexValue(vertices.At(0));
    for (int i = 0; i + 1 < count; ++i)
    {
        const TDoubleCoord b = space::VertexValue(vertices.At(i + 1));
        const double d = Distance(a.X, a.Y, b.X, b.Y);
        // The strict comparison skips segments of zero length, which have no direction, and gives
        // a point exactly on an inner vertex to the segment that starts there.
        if (walked + d > length)
        {
            GiveAbscPointByLength(a.X, a.Y, b.X, b.Y, length - walked, 0.0, x, y);
            // The angle depends only on the segment, its direction plus a quarter turn, so it
            // jumps at vertices and is constant between them.
            angle = ATan2M(b.X - a.X, b.Y - a.Y) + kHalfPi;
            return;
        }
        walked += d;
        a = b;
    }
    // The whole length (a chain of zero length, for instance): the last vertex, no direction.
    GetOrientedCoord(count - 1, true, x, y);
}

void TPolyElement::GiveLabelProps(double& x, double& y, double& angle) const
{
    GivePointPropsForLength(GetLength() / 2, x, y, angle);
}

// ChainChanged does not call this, so after an edit the stored label point and angle stay as they
// were until it is run again.
void TPolyElement::CalculateLabelProps()
{
    double x = 0.0;
    double y = 0.0;
    double angle = 0.0;
    GiveLabelProps(x, y, angle);
    SetAbsRefX(x);
    SetAbsRefY(y);
    SetAngle(angle);
}

// The written value is ignored: assigning false recalculates just as true does.
void TPolyElement::SetRecalculateLabelProps(bool)
{
    CalculateLabelProps();
}

// --- Changes of the children ---

void TPolyElement::ChainChanged()
{
    MarkEdited();
    NotifyChainOwners();
}

// Does nothing for a plain chain, so a notice ends at such an owner. A subclass that caches data
// derived from its pieces overrides this to drop it and pass the notice on.
void TPolyElement::PieceChanged()
{
}

void TPolyElement::NotifyChainOwners()
{
    // A chain can have several owners, and each one that is a chain itself is told; other owners
    // are skipped by the cast.
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (auto* chain = dynamic_cast<TPolyElement*>(GetOwnerEntity(i)))
            chain->PieceChanged();
}

void TPolyElement::AddElement(TElement* element)
{
    // The base runs first here and in the overrides below, so whoever reacts to ChainChanged
    // already sees the new child list.
    TGeometry::AddElement(element);
    ChainChanged();
}

void TPolyElement::InsertElement(int index, TElement* element)
{
    TGeometry::InsertElement(index, element);
    ChainChanged();
}

void TPolyElement::RemoveElement(TElement* element)
{
    TGeometry::RemoveElement(element);
    // Sent without checking whether the element was a child, so a removal that finds nothing still
    // stamps an edit and notifies the owners.
    ChainChanged();
}

void TPolyElement::RemoveElementIndex(int index)
{
    TGeometry::RemoveElementIndex(index);
    ChainChanged();
}

void TPolyElement::FreeElement(TElement* element)
{
    TGeometry::FreeElement(element);
    ChainChanged();
}

void TPolyElement::FreeElementIndex(int index)
{
    TGeometry::FreeElementIndex(index);
    ChainChanged();
}

void TPolyElement::FreeAll()
{
    TGeometry::FreeAll();
    ChainChanged();
}

void TPolyElement::Put(int index, TElement* element)
{
    TGeometry::Put(index, element);
    ChainChanged();
}

void TPolyElement::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TGeometry::Load(reader, elements);
    ChainChanged();
}

// --- TPolyLineElement ---

double TPolyLineElement::GetAreaFromBegin(bool forward) const
{
    bool hasFirst = false;
    // Reversing the direction flips the sign. The first-vertex answer is dropped, so a chain
    // without one simply has area 0.
    return SignedRingSum(forward, hasFirst);
}

// Compares the bounding box of each segment with the region, not the segment itself, so it may
// answer true for a near miss: the segment (0,0)-(10,10) is reported for the region (8,1)-(9,2).
// Touching edges count. The region must come with x1 <= x2 and y1 <= y2.
bool TPolyLineElement::IsOverRegionEx(double x1, double y1, double x2, double y2)
{
    const space::VertexReader vertices(*this);
    const int count = vertices.Count();
    if (count < 2)
        return false;
    TDoubleCoord a = space::VertexValue(vertices.At(0));
    for (int i = 1; i < count; ++i)
    {
        const TDoubleCoord b = space::VertexValue(vertices.At(i));
        double minX = a.X;
        double maxX = b.X;
        double minY = a.Y;
        double maxY = b.Y;
        SwapInc(minX, maxX);
        SwapInc(minY, maxY);
        if (x1 <= maxX && x2 >= minX && y1 <= maxY && y2 >= minY)
            return true;
        a = b;
    }
    return false;
}

bool TPolyLineElement::IsHitByXY(double x, double y, double tolerance)
{
    const space::VertexReader vertices(*this);
    const int count = vertices.Count();
    // The vertices get a pass of their own because the segment test accepts only points whose foot
    // lies between the two ends. For a segment (0,0)-(10,0) and tolerance 1, the point (10.5,0) is
    // hit only through its end vertex. A chain of one vertex can be hit this way as well.
    for (int i = 0; i < count; ++i)
        if (const T2DCoordinate* vertex = vertices.At(i))
            if (InTolerance(x, y, vertex->GetX(), vertex->GetY(), tolerance))
                return true;
    for (int i = 0; i + 1 < count; ++i)
    {
        const T2DCoordinate* a = vertices.At(i);
        const T2DCoordinate* b = vertices.At(i + 1);
        // A child that is no vertex interrupts the line: its neighbours are not joined across it.
        if (!a || !b)
            continue;
        bool between = false;
        double footX = 0.0;
        double footY = 0.0;
        double distance = 0.0;
        DejVztahyBod_Usecka(x, y, a->GetX(), a->GetY(), b->GetX(), b->GetY(), between, footX, footY, distance);
        if (between && distance < tolerance)
            return true;
    }
    return false;
}
