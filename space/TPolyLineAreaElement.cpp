/*
 * Keeps an area's outline as a sequence of polyline children plus one direction flag per child
 * slot, held in m_chain. Vertex reads go to m_chain, which numbers the vertices across the pieces
 * and caches that numbering. Changes of flags end in ChainChanged, which drops the cache and tells
 * the owning chains. Flags are matched to children by position, so code that moves one list has to
 * move the other with it.
 */
#include "space/TPolyLineAreaElement.h"

#include "graphics/AnalyticGeometry.h"
#include "graphics/TCoordinate.h"
#include "graphics/TRectangle.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "platform/ComponentStream.h"

namespace {

constexpr kernel::PropInfo kPolyLineAreaProperties[] = {
    kernel::Property<&TPolyLineAreaElement::GetLinesOriginesHex, &TPolyLineAreaElement::SetLinesOriginesHex>(
        "LinesOriginesHex"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TPolyLineAreaElement, TAreaElement, kPolyLineAreaProperties);

// --- Pieces and their flags ---

void TPolyLineAreaElement::AddPolyLine(TPolyLineElement* line, bool forward)
{
    if (!line)
        return;
    AddAndUpdateRect(line);
    // The flag is set after the append because only then is ElementsCount() − 1 the new piece:
    // with three pieces present, the fourth lands in slot 3 and so does its flag.
    SetOrigin(ElementsCount() - 1, forward);
}

void TPolyLineAreaElement::InsertPolyLine(int index, TPolyLineElement* line, bool forward)
{
    if (!line || index < 0 || index > ElementsCount())
        return;
    // The piece goes in before its flag, so the count InsertOrigin hands to m_chain already
    // includes it.
    InsertElement(index, line);
    InsertOrigin(index, forward);
}

bool TPolyLineAreaElement::GetOrigin(int index) const
{
    return m_chain.GetOrigin(index);
}

void TPolyLineAreaElement::SetOrigin(int index, bool forward)
{
    m_chain.SetOrigin(index, forward);
    // Turning a flag reverses the order in which the piece's vertices are numbered, so the cached
    // numbering no longer holds.
    ChainChanged();
}

void TPolyLineAreaElement::InsertOrigin(int index, bool forward)
{
    m_chain.InsertOrigin(index, forward, ElementsCount());
    ChainChanged();
}

void TPolyLineAreaElement::RemoveOrigin(int index)
{
    m_chain.RemoveOrigin(index, ElementsCount());
    ChainChanged();
}

bool TPolyLineAreaElement::HasLine(const TPolyLineElement* line, bool forward) const
{
    // The search goes on past a match with the other flag, since the same polyline may be a piece
    // twice, once in each direction.
    for (int i = 0; i < ElementsCount(); ++i)
        if (line && Get(i) == line && GetOrigin(i) == forward)
            return true;
    return false;
}

std::string TPolyLineAreaElement::GetLinesOriginesHex() const
{
    return m_chain.GetHex();
}

void TPolyLineAreaElement::SetLinesOriginesHex(const std::string& text)
{
    m_chain.SetHex(text);
    ChainChanged();
}

void TPolyLineAreaElement::BeforePieceLeaves(int index)
{
    // Callers pass their index on unchecked; one outside the list leaves the flags alone.
    if (index < 0 || index >= ElementsCount() || !m_chain.HasOrigins())
        return;
    const TElement* child = Get(index);
    if (child && child->Is<TPolyLineElement>())
        m_chain.RemoveOrigin(index, ElementsCount());
}

// --- Plain areas from the pieces ---

TAreaElement* TPolyLineAreaElement::CreateAreaElementNoHole() const
{
    auto* area = kernel::NewElement<TAreaElement>();
    int skip = 0;
    for (int i = 0; i < ElementsCount(); ++i)
    {
        const TElement* child = Get(i);
        if (!child || !child->Is<TPolyLineElement>())
            continue;
        const auto* line = static_cast<const TPolyLineElement*>(child);
        const bool forward = GetOrigin(i);
        const int count = line->GetCoordsCount();
        // For pieces of 4 and 3 vertices this copies 4 + 2 = 6. If the second runs backwards, j =
        // 1, 2 reads its vertices 1 and 0, leaving out vertex 2, the joint.
        for (int j = skip; j < count; ++j)
            if (const T2DCoordinate* vertex = line->GetCoordElement(forward ? j : count - 1 - j))
                area->AddElement(vertex->CreateDuplicate());
        // Every later piece starts where the previous one ended.
        skip = 1;
    }
    area->SetRect(GetRect()->CreateDuplicate());
    const T2DCoordinate* reference = GetRefCoordinate();
    area->GetRefCoordinate()->SetX(reference->GetX());
    area->GetRefCoordinate()->SetY(reference->GetY());
    return area;
}

TAreaElement* TPolyLineAreaElement::CreateAreaElement() const
{
    TAreaElement* area = CreateAreaElementNoHole();
    area->SetFixedArea(GetFixedArea());
    area->SetFixedAreaIndex(GetFixedAreaIndex());
    // Holes go one level deep: a hole's own holes are not copied.
    if (const THolesEntity* holes = GetHoles())
        for (int i = 0; i < holes->ElementsCount(); ++i)
            if (const TElement* hole = holes->Get(i); hole && hole->Is<TPolyLineAreaElement>())
                area->AddHole(static_cast<const TPolyLineAreaElement*>(hole)->CreateAreaElementNoHole());
    return area;
}

// --- Overrides ---

int TPolyLineAreaElement::GetCoordsCount() const
{
    return m_chain.CoordsCount(*this);
}

T2DCoordinate* TPolyLineAreaElement::GetCoordElement(int index) const
{
    return m_chain.CoordElement(*this, index);
}

int TPolyLineAreaElement::GetCoordElements(int from, int count, T2DCoordinate** out) const
{
    return m_chain.CoordElements(*this, from, count, out);
}

void TPolyLineAreaElement::RecalculateRect()
{
    TRectangle* rect = GetRect();
    // Without the reset the extent could only grow and would still cover pieces that have left.
    rect->Reset();
    m_chain.GrowRect(*this, *rect);
    MarkEdited();
}

bool TPolyLineAreaElement::XYIsInsideNoHoles(double x, double y) const
{
    // The same ring CreateAreaElement would copy, read where it lies.
    return m_chain.OutlineContains(*this, TDoubleCoord{x, y});
}

void TPolyLineAreaElement::on_tm_DivideGeometry(TMevraMessage*& msg, bool&)
{
    int index = 0;
    bool forward = false;
    TPolyLineElement* piece = nullptr;
    // The handled argument stays as it came; a neighbouring area holding the same polyline has its
    // own insertion to make.
    if (m_chain.PlaceOfDivision(*this, msg, index, forward, piece))
        InsertPolyLine(index, piece, forward);
}

void TPolyLineAreaElement::RemoveElement(TElement* element)
{
    // The flag goes first, because the element's index can be looked up only while it is still a
    // child.
    BeforePieceLeaves(IndexOf(element));
    TAreaElement::RemoveElement(element);
}

void TPolyLineAreaElement::RemoveElementIndex(int index)
{
    BeforePieceLeaves(index);
    TAreaElement::RemoveElementIndex(index);
}

void TPolyLineAreaElement::FreeElement(TElement* element)
{
    BeforePieceLeaves(IndexOf(element));
    TAreaElement::FreeElement(element);
}

void TPolyLineAreaElement::FreeElementIndex(int index)
{
    BeforePieceLeaves(index);
    TAreaElement::FreeElementIndex(index);
}

void TPolyLineAreaElement::FreeAll()
{
    TAreaElement::FreeAll();
    m_chain.ClearOrigins();
}

void TPolyLineAreaElement::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TAreaElement::Load(reader, elements);
    // Read in the order Save writes: the base record, then the flags. ChainChanged follows so that
    // no numbering made before the flags arrived survives.
    m_chain.SetHex(reader.ReadString());
    ChainChanged();
}

void TPolyLineAreaElement::Save(kernel::ComponentWriter& writer)
{
    TAreaElement::Save(writer);
    writer.WriteString(m_chain.GetHex());
}

void TPolyLineAreaElement::ChainChanged()
{
    MarkEdited();
    // Dropped before the owners are told, so an owner that reads this chain in response gets the
    // new numbering.
    m_chain.Invalidate();
    NotifyChainOwners();
}

std::uint64_t TPolyLineAreaElement::GetEditStamp() const
{
    // A shared piece can be edited through another area, which this area's own stamp would not
    // show.
    return space::LatestEditStamp(*this, TAreaElement::GetEditStamp());
}

void TPolyLineAreaElement::PieceChanged()
{
    // With no numbering built there is nothing stale to drop, so the change is not passed on.
    if (m_chain.IsBuilt())
        ChainChanged();
}
