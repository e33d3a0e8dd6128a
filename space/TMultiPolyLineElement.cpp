/*
 * Implements a line whose children are whole polylines instead of vertices. m_chain holds the
 * orientation flags and numbers the vertices over all pieces, so the vertex readers simply forward
 * to it. Child positions and flag positions must stay in step: adding puts the child in first and
 * then its flag, while removing one child drops the flag first, while the child is still listed.
 * Edits to the list or flags end in ChainChanged, which also drops the cached numbering and tells
 * the owners, and changes inside a piece arrive through PieceChanged.
 */
#include "space/TMultiPolyLineElement.h"

#include "graphics/TRectangle.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraMessage.h"
#include "platform/ComponentStream.h"

namespace {

constexpr kernel::PropInfo kMultiPolyLineProperties[] = {
    kernel::Property<&TMultiPolyLineElement::GetLinesOriginesHex, &TMultiPolyLineElement::SetLinesOriginesHex>(
        "LinesOriginesHex"),
};

// Pieces nested deeper than this are taken for a cycle.
constexpr int kPieceDepthLimit = 256;

/// `line` is `target` or holds it among its pieces at any depth: adding it would make a line its own piece.
bool HoldsPiece(const TPolyLineElement* line, const TPolyLineElement* target, int depth)
{
    // Too great a depth answers true like a real match, so the callers refuse the line instead of
    // recursing without end. At depth 0 the identity test also catches a line being added to
    // itself.
    if (line == target || depth > kPieceDepthLimit)
        return true;
    // Only lines made of pieces are searched further; the children of a plain polyline are not
    // visited.
    if (!line->Is<TMultiPolyLineElement>())
        return false;
    for (int i = 0; i < line->ElementsCount(); ++i)
        if (const TElement* child = line->Get(i); child && child->Is<TPolyLineElement>())
            if (HoldsPiece(static_cast<const TPolyLineElement*>(child), target, depth + 1))
                return true;
    return false;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TMultiPolyLineElement, TPolyLineElement, kMultiPolyLineProperties);

// --- Pieces and their flags ---

void TMultiPolyLineElement::AddPolyLine(TPolyLineElement* line, bool forward)
{
    if (!line || HoldsPiece(line, this, 0))
        return;
    AddAndUpdateRect(line);
    // The flag goes to the slot the new child has just taken: with three pieces before, the count
    // is now 4 and the flag index 3.
    SetOrigin(ElementsCount() - 1, forward);
}

void TMultiPolyLineElement::InsertPolyLine(int index, TPolyLineElement* line, bool forward)
{
    if (!line || index < 0 || index > ElementsCount() || HoldsPiece(line, this, 0))
        return;
    InsertElement(index, line);
    // Must follow InsertElement, because InsertOrigin hands ElementsCount to the chain with the
    // new piece already counted.
    InsertOrigin(index, forward);
}

bool TMultiPolyLineElement::GetOrigin(int index) const
{
    return m_chain.GetOrigin(index);
}

void TMultiPolyLineElement::SetOrigin(int index, bool forward)
{
    m_chain.SetOrigin(index, forward);
    ChainChanged();
}

void TMultiPolyLineElement::InsertOrigin(int index, bool forward)
{
    m_chain.InsertOrigin(index, forward, ElementsCount());
    ChainChanged();
}

void TMultiPolyLineElement::RemoveOrigin(int index)
{
    m_chain.RemoveOrigin(index, ElementsCount());
    ChainChanged();
}

bool TMultiPolyLineElement::HasLine(const TPolyLineElement* line, bool forward) const
{
    // The search goes on past a match with the other flag, as one line may be listed twice, once
    // in each direction. A null line is never found.
    for (int i = 0; i < ElementsCount(); ++i)
        if (line && Get(i) == line && GetOrigin(i) == forward)
            return true;
    return false;
}

std::string TMultiPolyLineElement::GetLinesOriginesHex() const
{
    return m_chain.GetHex();
}

void TMultiPolyLineElement::SetLinesOriginesHex(const std::string& text)
{
    m_chain.SetHex(text);
    ChainChanged();
}

// Calls the chain's RemoveOrigin rather than this class's own, so no change is announced while the
// child is still listed; the base removal that follows does that.
void TMultiPolyLineElement::BeforePieceLeaves(int index)
{
    if (index < 0 || index >= ElementsCount() || !m_chain.HasOrigins())
        return;
    const TElement* child = Get(index);
    if (child && child->Is<TPolyLineElement>())
        m_chain.RemoveOrigin(index, ElementsCount());
}

// --- Overrides ---

int TMultiPolyLineElement::GetCoordsCount() const
{
    // The base counts children, which here are polylines. Answering in vertices here and in the
    // two readers below lets the inherited code that walks by VertexReader work on the whole line.
    return m_chain.CoordsCount(*this);
}

T2DCoordinate* TMultiPolyLineElement::GetCoordElement(int index) const
{
    return m_chain.CoordElement(*this, index);
}

int TMultiPolyLineElement::GetCoordElements(int from, int count, T2DCoordinate** out) const
{
    return m_chain.CoordElements(*this, from, count, out);
}

double TMultiPolyLineElement::GetLength() const
{
    // Gaps between pieces that do not meet add nothing: pieces of length 3 and 4 give 7 wherever
    // they lie.
    double length = 0.0;
    for (int i = 0; i < ElementsCount(); ++i)
        if (const TElement* child = Get(i); child && child->Is<TPolyElement>())
            length += static_cast<const TPolyElement*>(child)->GetLength();
    return length;
}

void TMultiPolyLineElement::RecalculateRect()
{
    TRectangle* rect = GetRect();
    rect->Reset();
    m_chain.GrowRect(*this, *rect);
    MarkEdited();
}

bool TMultiPolyLineElement::IsHitByXY(double x, double y, double tolerance)
{
    for (int i = 0; i < ElementsCount(); ++i)
        if (TElement* child = Get(i); child && child->Is<TGeometry>())
            if (static_cast<TGeometry*>(child)->IsHitByXY(x, y, tolerance))
                return true;
    return false;
}

TGeometry* TMultiPolyLineElement::GetSimpleGeometryByXY(double x, double y, double tolerance)
{
    for (int i = 0; i < ElementsCount(); ++i)
    {
        TElement* child = Get(i);
        if (!child || !child->Is<TPolyElement>())
            continue;
        if (TGeometry* hit = static_cast<TPolyElement*>(child)->GetSimpleGeometryByXY(x, y, tolerance))
            return hit;
    }
    return nullptr;
}

void TMultiPolyLineElement::on_tm_DivideGeometry(TMevraMessage*& msg, bool&)
{
    int index = 0;
    bool forward = false;
    TPolyLineElement* piece = nullptr;
    // InsertPolyLine checks the index and the piece again, so a refused piece leaves both children
    // and flags untouched.
    if (m_chain.PlaceOfDivision(*this, msg, index, forward, piece))
        InsertPolyLine(index, piece, forward);
}

void TMultiPolyLineElement::RemoveElement(TElement* element)
{
    // The slot has to be looked up before the base call, while the element is still in the list.
    BeforePieceLeaves(IndexOf(element));
    TPolyLineElement::RemoveElement(element);
}

void TMultiPolyLineElement::RemoveElementIndex(int index)
{
    BeforePieceLeaves(index);
    TPolyLineElement::RemoveElementIndex(index);
}

void TMultiPolyLineElement::FreeElement(TElement* element)
{
    BeforePieceLeaves(IndexOf(element));
    TPolyLineElement::FreeElement(element);
}

void TMultiPolyLineElement::FreeElementIndex(int index)
{
    BeforePieceLeaves(index);
    TPolyLineElement::FreeElementIndex(index);
}

void TMultiPolyLineElement::FreeAll()
{
    TPolyLineElement::FreeAll();
    m_chain.ClearOrigins();
}

void TMultiPolyLineElement::Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements)
{
    TPolyLineElement::Load(reader, elements);
    m_chain.SetHex(reader.ReadString());
    // The base's own notice came before the flags were read, so a second one is needed to drop any
    // numbering built on the old flags.
    ChainChanged();
}

void TMultiPolyLineElement::Save(kernel::ComponentWriter& writer)
{
    TPolyLineElement::Save(writer);
    writer.WriteString(m_chain.GetHex());
}

void TMultiPolyLineElement::ChainChanged()
{
    MarkEdited();
    // Must come before the owners are notified: PieceChanged stops at a chain that is no longer
    // built, and that is what ends the recursion if the pieces form a cycle.
    m_chain.Invalidate();
    NotifyChainOwners();
}

std::uint64_t TMultiPolyLineElement::GetEditStamp() const
{
    // The line's own stamp is fetched by a qualified base call; a virtual call would come straight
    // back here.
    return space::LatestEditStamp(*this, TPolyLineElement::GetEditStamp());
}

void TMultiPolyLineElement::PieceChanged()
{
    // Already invalid means the owners heard of it when it became so (and a cycle of pieces ends here).
    if (m_chain.IsBuilt())
        ChainChanged();
}
