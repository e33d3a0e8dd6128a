#pragma once

#include "space/PieceChain.h"
#include "space/TAreaElement.h"

#include <string>

/**
 * An area bounded by a ring of shared polylines: its children are the pieces (neighbouring areas of a stand map
 * hold the same boundary polyline), each travelled in the direction of its orientation flag
 * (space::PieceChain: flags, the vertex numbering over the pieces and its cache). Every vertex-based operation of
 * the area (GetX, GetArea, GetWholeArea, ...) works on that numbering.
 *
 * The point-in-area test reads the ring of the plain area CreateAreaElementNoHole would make, in place: the first
 * piece whole, every further piece without its first vertex. When a piece is divided (message 64) the new piece is
 * inserted beside it so the ring stays closed. The extent grows as pieces are added; RecalculateRect covers every
 * vertex of every piece.
 *
 * Component-stream record: the area's, then LinesOriginesHex as a string.
 */
class TPolyLineAreaElement : public TAreaElement
{
public:
    QUORDA_ELEMENT_CLASS(TPolyLineAreaElement)

    // --- Pieces and their flags ---
    /// Adds `line` as the last piece (growing the extent by its extent) with the given flag. Null is ignored.
    void AddPolyLine(TPolyLineElement* line, bool forward) override;
    /// Inserts `line` as piece `index` (0 .. ElementsCount; the extent stays) and its flag. Null and other
    /// indices are ignored.
    void InsertPolyLine(int index, TPolyLineElement* line, bool forward);
    /// The flag of piece `index`; false for a negative index or beyond the flags.
    bool GetOrigin(int index) const;
    void SetOrigin(int index, bool forward);
    void InsertOrigin(int index, bool forward);
    void RemoveOrigin(int index);
    /// Some piece is `line` with the given flag.
    bool HasLine(const TPolyLineElement* line, bool forward) const;
    std::string GetLinesOriginesHex() const;
    void SetLinesOriginesHex(const std::string& text);

    // --- Plain areas from the pieces ---
    /// A new, unowned plain area with copies of the outline's vertices (the first piece whole, every further
    /// piece without its first vertex, so a closed ring ends with its first vertex again), this area's extent
    /// (a copy) and relative reference point. The caller owns it.
    TAreaElement* CreateAreaElementNoHole() const;
    /// CreateAreaElementNoHole with this area's FixedArea and FixedAreaIndex, and a plain hole made the same way
    /// for every hole that is a TPolyLineAreaElement (others are not carried over). The caller owns it.
    TAreaElement* CreateAreaElement() const;

    // --- Overrides ---
    int GetCoordsCount() const override;
    T2DCoordinate* GetCoordElement(int index) const override;
    int GetCoordElements(int from, int count, T2DCoordinate** out) const override;
    void RecalculateRect() override;
    /// The even-odd test against the outline, read in place (a point on an edge is not inside).
    bool XYIsInsideNoHoles(double x, double y) const override;
    /// The latest stamp of the area, its holes and its pieces.
    std::uint64_t GetEditStamp() const override;
    /// Inserts the new piece beside the divided one (space::PieceChain::PlaceOfDivision).
    void on_tm_DivideGeometry(TMevraMessage*& msg, bool& handled) override;
    /// A piece leaving takes its flag along; the flags after it move down.
    void RemoveElement(TElement* element) override;
    void RemoveElementIndex(int index) override;
    void FreeElement(TElement* element) override;
    void FreeElementIndex(int index) override;
    /// Also clears the flags.
    void FreeAll() override;
    void Load(kernel::ComponentReader& reader, const std::vector<TElement*>& elements) override;
    void Save(kernel::ComponentWriter& writer) override;

protected:
    void ChainChanged() override;
    void PieceChanged() override;

private:
    /// Moves the flags down before the piece in slot `index` leaves.
    void BeforePieceLeaves(int index);

    space::PieceChain m_chain;
};
