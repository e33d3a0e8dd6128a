#pragma once

#include "kernel/Ref.h"
#include "processing/TCheckSpaceEntity.h"

class TAreaElement;
class TEntity;
class TGeometryElement;
class TPolyLineElement;

/**
 * The border pieces of the areas of `Areas` (taken apart by the line extractor, each shared piece once, kept as a
 * child until the next run) held against the line layer `Lines`: a piece that no map object of `Lines` holds is
 * reported (an area border without a line). The descendants keep the walk and change the test of one piece
 * (TestPiece). Each report is an error element on the piece, named by the empty message.
 *
 * A missing or empty `Lines`, or a missing `Areas`, shows a box and ends the run with `Error` −1. Run with
 * `FullCheck`, error elements of pieces that no longer fail leave `Errors`.
 */
class TCheck_ARE_LIN_LostLines : public TCheckTool
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_ARE_LIN_LostLines)

    // --- Virtual slot added after those of the check ---
    /// Whether the piece is faulty.
    virtual bool TestPiece(TPolyLineElement& piece);

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }

private:
    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_areas;
    kernel::Ref<TElement> m_pieces;
    kernel::Ref<TElement> m_working;
};

/// A border piece with the same area of `Areas` on both sides (a hole standing for its area): a line inside one
/// area.
class TCheck_ARE_LIN_SameAre : public TCheck_ARE_LIN_LostLines
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_ARE_LIN_SameAre)

    bool TestPiece(TPolyLineElement& piece) override;
};

/// A border piece shared by three or more different areas of `Areas` (holes counted as themselves).
class TCheck_ARE_LIN_TooManyAres : public TCheck_ARE_LIN_LostLines
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_ARE_LIN_TooManyAres)

    bool TestPiece(TPolyLineElement& piece) override;
};

/**
 * Rings of shared pieces that do not close: in every area of `Areas` assembled from shared polylines (each part of
 * a multi-part area), the end of each piece and the start of the next (after the last, the first), each in the
 * direction the area travels it, must be exactly equal. Each gap is reported on the area at the end of the piece
 * before it, however small it is. A missing `Areas` shows a box and ends the run with `Error` −1.
 */
class TCheck_ARE_LIN_OpenShape : public TCheckSpaceEntity
{
public:
    QUORDA_ELEMENT_CLASS(TCheck_ARE_LIN_OpenShape)

    // --- Virtual slot added after GetPositionText ---
    /// Reports every gap of the area (one part) through the working object.
    virtual void TestArea(TAreaElement& area);

    void DoIt() override;
    bool ExaminesWholeLayer() const override { return true; }

    TEntity* GetAreas() const { return m_areas.Get(); }
    void SetAreas(TEntity* areas) { m_areas = areas; }

private:
    kernel::Ref<TEntity> m_areas;
    kernel::Ref<TElement> m_working;
};
