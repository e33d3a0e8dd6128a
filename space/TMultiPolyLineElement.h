#pragma once

#include "space/PieceChain.h"
#include "space/TPolyElement.h"

#include <string>

/**
 * A line of several polyline parts: its children are shared polylines (the pieces), each travelled in the
 * direction of its orientation flag (space::PieceChain: flags, the vertex numbering over the pieces and its
 * cache). Length is the sum of the pieces' lengths; a point hits the line when it hits a piece. When a piece is
 * divided (message 64) the new piece is inserted beside it so the line stays continuous.
 *
 * The extent grows as pieces are added; RecalculateRect covers every vertex of every piece.
 *
 * Component-stream record: the geometry's, then LinesOriginesHex as a string.
 */
class TMultiPolyLineElement : public TPolyLineElement
{
public:
    QUORDA_ELEMENT_CLASS(TMultiPolyLineElement)

    // --- Pieces and their flags ---
    /// Adds `line` as the last piece (growing the extent by its extent) with the given flag. Null, this line and a
    /// line that holds this one among its pieces (at any depth) are ignored.
    void AddPolyLine(TPolyLineElement* line, bool forward) override;
    /// Inserts `line` as piece `index` (0 .. ElementsCount; the extent stays) and its flag. Ignored as AddPolyLine
    /// ignores lines, and for other indices.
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

    // --- Overrides ---
    int GetCoordsCount() const override;
    T2DCoordinate* GetCoordElement(int index) const override;
    int GetCoordElements(int from, int count, T2DCoordinate** out) const override;
    /// The sum of the lengths of the children that are chains.
    double GetLength() const override;
    void RecalculateRect() override;
    /// Some child that is a geometry is hit, in child order.
    bool IsHitByXY(double x, double y, double tolerance) override;
    /// The first simple geometry hit among the children that are chains.
    TGeometry* GetSimpleGeometryByXY(double x, double y, double tolerance) override;
    /// The latest stamp of the line and its pieces.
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
