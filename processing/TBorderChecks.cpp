/*
 * Checks the borders of areas in two ways. One walk has a line extractor take the areas apart into
 * border pieces and asks the virtual TestPiece about each, so the descendants differ only in that
 * test; they judge a piece by the areas that own it or by the lines that hold it. The other walk
 * leaves the areas whole and follows each ring from piece to piece, comparing end points. Both
 * report through a working object set as Input, and remove outdated errors only after a complete
 * walk.
 */
#include "processing/TBorderChecks.h"

#include "kernel/PropInfo.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/TLineExtractor.h"
#include "processing/LayerCheckSupport.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <algorithm>
#include <vector>

namespace {

constexpr kernel::PropInfo kLostLinesProperties[] = {
    kernel::Property<&TCheck_ARE_LIN_LostLines::GetLines, &TCheck_ARE_LIN_LostLines::SetLines>("Lines").NotStored(),
    kernel::Property<&TCheck_ARE_LIN_LostLines::GetAreas, &TCheck_ARE_LIN_LostLines::SetAreas>("Areas").NotStored(),
};

constexpr kernel::PropInfo kOpenShapeProperties[] = {
    kernel::Property<&TCheck_ARE_LIN_OpenShape::GetAreas, &TCheck_ARE_LIN_OpenShape::SetAreas>("Areas").NotStored(),
};

constexpr const char* kLinesMissing = ": vrstva Lines není definována nebo je prázdná!";
constexpr const char* kAreasMissing = ": Areas není definováno!";

/// The areas among the owners of the piece that belong to map objects of `areas`; holes stand for their owning
/// area with `holeToOwner`. An area holding the piece twice is listed twice.
std::vector<const TAreaElement*> AreasOfPiece(const TPolyLineElement& piece, const TEntity& areas, bool holeToOwner)
{
    // For a piece between area A and A's own hole H, the result is A, A with holeToOwner and A, H
    // without it. Callers rely on such repeats being kept. Owners that are no areas, or belong to
    // no map object of the layer, are left out.
    std::vector<const TAreaElement*> found;
    for (int i = 0; i < piece.GetOwnersCount(); ++i)
    {
        auto* area = dynamic_cast<TAreaElement*>(piece.GetOwnerEntity(i));
        if (!area || !processing::MapObjectOfArea(area, areas, holeToOwner))
            continue;
        if (holeToOwner && area->GetIsHole() && area->GetHoleOwnerArea())
            area = area->GetHoleOwnerArea();
        found.push_back(area);
    }
    return found;
}

/// The first or last vertex of the piece as the area travels it: `end` the point where the area leaves it.
bool PieceEnd(const TPolyLineElement& piece, bool forward, bool end, double& x, double& y)
{
    const space::VertexReader vertices(piece);
    const int count = vertices.Count();
    if (count == 0)
        return false;
    // A piece of 5 vertices travelled forward is entered at vertex 0 and left at vertex 4;
    // travelled backwards, it is entered at 4 and left at 0. So the last vertex is wanted exactly
    // when end and forward agree.
    const T2DCoordinate* vertex = vertices.At(end == forward ? count - 1 : 0);
    if (!vertex)
        return false;
    x = vertex->GetX();
    y = vertex->GetY();
    return true;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheck_ARE_LIN_LostLines, TCheckTool, kLostLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheck_ARE_LIN_SameAre, TCheck_ARE_LIN_LostLines);
QUORDA_DEFINE_ELEMENT_CLASS(TCheck_ARE_LIN_TooManyAres, TCheck_ARE_LIN_LostLines);
QUORDA_DEFINE_ELEMENT_CLASS(TCheck_ARE_LIN_OpenShape, TCheckSpaceEntity, kOpenShapeProperties);

// --- Border pieces against lines ---

bool TCheck_ARE_LIN_LostLines::TestPiece(TPolyLineElement& piece)
{
    // Without a line layer no piece is faulty, rather than every one.
    const TEntity* lines = m_lines.Get();
    return lines && !processing::LayerObjectHolding(piece, *lines);
}

bool TCheck_ARE_LIN_SameAre::TestPiece(TPolyLineElement& piece)
{
    const TEntity* areas = GetAreas();
    if (!areas)
        return false;
    // Holes count as their owning area, so an area and its hole on the two sides of a piece give
    // the same pointer twice. Sorting only brings equal pointers together for adjacent_find; the
    // order itself has no meaning.
    std::vector<const TAreaElement*> owners = AreasOfPiece(piece, *areas, true);
    std::sort(owners.begin(), owners.end());
    return std::adjacent_find(owners.begin(), owners.end()) != owners.end();
}

bool TCheck_ARE_LIN_TooManyAres::TestPiece(TPolyLineElement& piece)
{
    const TEntity* areas = GetAreas();
    // Fewer than three owners can never give three areas, so most of the work is spared for such
    // pieces.
    if (piece.GetOwnersCount() < 3 || !areas)
        return false;
    // Three different areas: one area travelling the piece twice is the fault of TCheck_ARE_LIN_SameAre.
    std::vector<const TAreaElement*> owners = AreasOfPiece(piece, *areas, false);
    std::sort(owners.begin(), owners.end());
    // unique counts correctly only on the sorted list: A, A, B gives 2 and passes, A, B, C gives 3
    // and is reported.
    return std::unique(owners.begin(), owners.end()) - owners.begin() >= 3;
}

void TCheck_ARE_LIN_LostLines::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* areas = m_areas.Get();
    // The descendants inherit this run, so they too need a filled Lines layer, although their own
    // tests read only Areas.
    if (!processing::HasElements(m_lines.Get()))
    {
        processing::StopForMissingLayer(*this, GetName() + kLinesMissing);
        return;
    }
    if (!areas)
    {
        processing::StopForMissingLayer(*this, GetName() + kAreasMissing);
        return;
    }
    kernel::Alive self(this);
    BeginTest();
    TGeometryElement* working = processing::NewWorkingObject(*this, m_working);
    // The number of pieces is not known until the extractor has run, so the maximum starts at 0
    // and is set afterwards.
    StartProgress(GetName(), 0, 0);
    if (!self)
        return;
    SetProgressText("hledání hranic ploch...");

    processing::FreeWorkingChild(*this, m_pieces);
    auto* pieces = kernel::NewElement<TOwnerEntity>();
    pieces->SetName("Border pieces");
    AddElement(pieces);
    m_pieces = pieces;
    {
        auto extractor = kernel::MakeElement<TLineExtractor>();
        extractor->SetNoProgress(true);
        extractor->SetNoDuplicates(true);
        extractor->SetMaxLevel(5);
        extractor->SetInput(areas);
        extractor->SetOutput(pieces);
        extractor->DoIt();
        // The pieces outlive the extractor, as a child of this tool, so it lets go of them before
        // the scope ends.
        extractor->SetOutput(nullptr);
    }
    SetMaxProgress(pieces->GetLastIndex());
    SetProgressText("Line Checking...");
    processing::LayerWalkPacer pacer(*this);
    bool finished = true;
    for (int i = 0; i < pieces->ElementsCount(); ++i)
    {
        if (!pacer.Step(i))
            return;
        // Handlers may have removed a layer, the pieces or the working object since the last turn;
        // the raw pointers may be used only while these references hold.
        if (!m_pieces.Get() || !m_working.Get() || !m_lines.Get() || !m_areas.Get() || i >= pieces->ElementsCount())
        {
            finished = false;
            break;
        }
        auto* piece = dynamic_cast<TPolyLineElement*>(pieces->Get(i));
        if (!piece || !TestPiece(*piece))
            continue;
        working->SetGeometry(piece);
        SetInput(working);
        ReportError();
        working->SetGeometry(nullptr);
    }
    SetInput(nullptr);
    // Pieces not reached have reported nothing, so removing errors after a broken walk would drop
    // ones that still apply.
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
    EndProgress();
}

// --- Rings that do not close ---

void TCheck_ARE_LIN_OpenShape::TestArea(TAreaElement& area)
{
    // Only rings put together from polylines have joints to compare; other kinds of area pass
    // without a report.
    auto* ring = dynamic_cast<TPolyLineAreaElement*>(&area);
    if (!ring)
        return;
    const int count = ring->ElementsCount();
    for (int k = 0; k < count; ++k)
    {
        auto* piece = dynamic_cast<TPolyLineElement*>(ring->Get(k));
        // The modulo closes the ring: with 3 pieces the pairs are 0-1, 1-2 and 2-0. A single piece
        // is compared with itself, its end against its own start. An empty ring never enters the
        // loop, so there is no division by zero.
        auto* next = dynamic_cast<TPolyLineElement*>(ring->Get((k + 1) % count));
        double endX = 0, endY = 0, startX = 0, startY = 0;
        // A joint with a missing piece, or one without vertices, cannot be judged and is passed
        // over.
        if (!piece || !next || !PieceEnd(*piece, ring->GetOrigin(k), true, endX, endY) ||
            !PieceEnd(*next, ring->GetOrigin((k + 1) % count), false, startX, startY))
            continue;
        // Compared without tolerance: ends at 10 and 10.001 already count as a gap.
        if (endX == startX && endY == startY)
            continue;
        auto* working = static_cast<TGeometryElement*>(m_working.Get());
        working->SetGeometry(&area);
        SetInput(working);
        // The geometry reported is the whole area, so the place of the gap has to be given
        // separately, before ReportError.
        SetPosition(endX, endY);
        ReportError();
        working->SetGeometry(nullptr);
    }
}

void TCheck_ARE_LIN_OpenShape::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* areas = m_areas.Get();
    if (!areas)
    {
        processing::StopForMissingLayer(*this, GetName() + kAreasMissing);
        return;
    }
    kernel::Alive self(this);
    BeginTest();
    processing::NewWorkingObject(*this, m_working);
    StartProgress(GetName(), 0, areas->GetLastIndex());
    if (!self)
        return;
    SetProgressText("hledání neuzavřených hranic ploch...");
    processing::LayerWalkPacer pacer(*this);
    bool finished = true;
    for (int i = 0; i < areas->ElementsCount(); ++i)
    {
        if (!pacer.StepEvery(i))
            return;
        if (!m_areas.Get() || !m_working.Get() || i >= areas->ElementsCount())
        {
            finished = false;
            break;
        }
        auto* area = dynamic_cast<TAreaElement*>(GeometryOf(areas->Get(i)));
        if (!area)
            continue;
        // A multi-part area passes the area cast above as well, so it is recognised here first and
        // its parts are tested one by one.
        if (auto* multi = dynamic_cast<TMultiAreaElement*>(area))
        {
            for (int k = 0; k < multi->ElementsCount(); ++k)
                if (TAreaElement* part = multi->GetAreaElement(k))
                    TestArea(*part);
        }
        else
            TestArea(*area);
    }
    SetInput(nullptr);
    // An empty layer also counts as a finished walk, so a full check then removes all errors not
    // reported in this run.
    if (finished && GetFullCheck())
        RemoveErrorsNotReportedInRun();
    EndProgress();
}
