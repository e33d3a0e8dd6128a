/*
 * Collects the Dunel lines that bound areas made of shared polyline pieces, or the areas that
 * border on their holes. The tools do not search by position: they go from a piece up to its
 * owners, so a line or a neighbouring area is found because it holds the same piece object. A
 * caller sets the input and, where wanted, the target collection, then calls DoIt; the output
 * stays unset when a check on the way fails. The line tools keep a set beside their collection,
 * and AddLine updates both. A separate base tool gathers property names and a delimiter for
 * exports.
 */
#include "dunel/TExportElements.h"

#include "dunel/TDunelElement.h"
#include "graphics/TRectEntity.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TStringListElement.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <vector>

namespace {

constexpr kernel::PropInfo kExportElementsProperties[] = {
    kernel::ReadOnly<&TExportElements::GetExpProps>("ExpProps"),
    kernel::WriteOnly<&TExportElements::SetNextPropName>("NextPropName"),
    kernel::WriteOnly<&TExportElements::SetDelimiter>("Delimiter"),
};

constexpr kernel::PropInfo kExtractAnyLinesProperties[] = {
    kernel::Property<&TExtractAnyLines::GetLines, &TExtractAnyLines::SetLines>("Lines"),
};

constexpr kernel::PropInfo kExtractSubAreasProperties[] = {
    kernel::Property<&TExtractSubAreasForArea::GetSubAreas, &TExtractSubAreasForArea::SetSubAreas>("SubAreas"),
    kernel::Property<&TExtractSubAreasForArea::GetAreaCollection, &TExtractSubAreasForArea::SetAreaCollection>(
        "AreaCollection"),
};

// Null covers three cases at once: no area, an area without geometry, and a geometry not built of
// shared pieces. Callers need a single test.
TPolyLineAreaElement* PieceAreaOf(const TDunelAreaElement* area)
{
    TGeometry* geometry = area ? area->GetGeometry() : nullptr;
    return geometry && geometry->Is<TPolyLineAreaElement>() ? static_cast<TPolyLineAreaElement*>(geometry) : nullptr;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportElements, TTool, kExportElementsProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractAnyLines, TTool, kExtractAnyLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractAnyLinesForArea, TExtractAnyLines);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractBoundaryLinesForArea, TExtractAnyLinesForArea);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractHolesLinesForArea, TExtractAnyLinesForArea);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractLinesForAreas, TExtractAnyLines);
QUORDA_DEFINE_ELEMENT_CLASS(TExtractSubAreasForArea, TTool, kExtractSubAreasProperties);

// A piece can have several owners, so the test against `lines` picks the line that belongs to the
// collection at hand and not a line of some other one.
TDunelLineElement* dunel::LineOfPiece(TElement* piece, const TEntity* lines)
{
    if (!piece || !lines)
        return nullptr;
    // The line that holds the piece directly is the usual case; the owner chain only for pieces held deeper.
    for (int i = 0; i < piece->GetOwnersCount(); ++i)
        if (TEntity* owner = piece->GetOwnerEntity(i);
            owner && owner->Is<TDunelLineElement>() && owner->IsMyOwner(lines))
            return static_cast<TDunelLineElement*>(owner);
    TElement* found = piece->FindClassWithOwnerInOwners(TDunelLineElement::StaticClass(), lines);
    return found ? static_cast<TDunelLineElement*>(found) : nullptr;
}

// Looks one level up only and takes the first match in owner order: a geometry held by two areas
// gives the one listed first.
TDunelAreaElement* dunel::AreaOfGeometry(const TElement* geometry)
{
    if (!geometry)
        return nullptr;
    for (int i = 0; i < geometry->GetOwnersCount(); ++i)
        if (TEntity* owner = geometry->GetOwnerEntity(i); owner && owner->Is<TDunelAreaElement>())
            return static_cast<TDunelAreaElement*>(owner);
    return nullptr;
}

// --- TExportElements ---

TPropertyList* TExportElements::GetExpProps()
{
    // The list becomes a child of the tool, so a plain pointer is enough and nothing here frees
    // it. Both setters below go through this getter, so either may come first, before the list
    // exists.
    if (!m_expProps)
    {
        m_expProps = kernel::NewElement<TPropertyList>();
        AddElement(m_expProps);
    }
    return m_expProps;
}

void TExportElements::SetNextPropName(const std::string& name)
{
    GetExpProps()->AddString(name);
}

void TExportElements::SetDelimiter(const std::string& delimiter)
{
    GetExpProps()->SetDelimiter(delimiter);
}

// --- TExtractAnyLines ---

TEntity* TExtractAnyLines::GetLines()
{
    if (!m_lines.Get())
        m_lines = kernel::NewElement<TPolyLineCollection>();
    return m_lines.Get();
}

void TExtractAnyLines::SetLines(TEntity* lines)
{
    m_lines = lines;
}

// Rebuilds the set only when Lines is another object than the one last indexed. The test compares
// addresses, so a line put into the same collection by other means after that goes unnoticed; add
// lines through AddLine.
void TExtractAnyLines::IndexLines()
{
    TEntity* lines = GetLines();
    if (m_indexed == lines)
        return;
    m_held.clear();
    for (int i = 0; i < lines->ElementsCount(); ++i)
        m_held.insert(lines->Get(i));
    m_indexed = lines;
}

bool TExtractAnyLines::HoldsLine(const TDunelLineElement* line)
{
    IndexLines();
    return m_held.contains(line);
}

void TExtractAnyLines::AddLine(TDunelLineElement* line)
{
    // HoldsLine does more than answer here: it brings m_held up to date with the present Lines.
    // After a SetLines the insert below therefore goes into the set of the new collection, not of
    // the former one.
    if (!line || HoldsLine(line))
        return;
    TEntity* lines = GetLines();
    if (lines->Is<TRectEntity>())
        static_cast<TRectEntity*>(lines)->AddAndUpdateRect(line);
    else
        lines->AddElement(line);
    m_held.insert(line);
}

TDunelAreaElement* TExtractAnyLines::GetAreaFromInput() const
{
    TElement* input = GetInput();
    return input && input->Is<TDunelAreaElement>() ? static_cast<TDunelAreaElement*>(input) : nullptr;
}

// --- TExtractBoundaryLinesForArea ---

void TExtractBoundaryLinesForArea::DoIt()
{
    TPolyLineAreaElement* ring = PieceAreaOf(GetAreaFromInput());
    if (!ring)
        return;
    TEntity* lines = GetLines();
    for (int i = 0; i < ring->ElementsCount(); ++i)
    {
        TElement* piece = ring->Get(i);
        if (!piece || !piece->Is<TPolyLineElement>())
            continue;
        // A line counts only if it already belongs to Lines, so the caller has to hand over a
        // filled collection.
        TDunelLineElement* line = dunel::LineOfPiece(piece, lines);
        if (!line)
            return;
        AddLine(line);
    }
    SetOutput(lines);
}

// --- TExtractHolesLinesForArea ---

void TExtractHolesLinesForArea::DoIt()
{
    TDunelAreaElement* area = GetAreaFromInput();
    TGeometry* geometry = area ? area->GetGeometry() : nullptr;
    if (!geometry || !geometry->Is<TAreaElement>())
        return;
    THolesEntity* holes = static_cast<TAreaElement*>(geometry)->GetHoles();
    if (!holes || holes->ElementsCount() < 1)
        return;
    // Each hole gets a fresh boundary tool, which builds its set anew from the shared Lines. A
    // hole that breaks off half way does not stop the others, and the output is set even then.
    for (int i = 0; i < holes->ElementsCount(); ++i)
    {
        TDunelAreaElement* holeArea = dunel::AreaOfGeometry(holes->Get(i));
        if (!holeArea)
            continue;
        auto boundary = kernel::MakeElement<TExtractBoundaryLinesForArea>();
        boundary->SetInput(holeArea);
        // Must come before DoIt, or the inner tool would work on a collection of its own.
        boundary->SetLines(GetLines());
        boundary->DoIt();
    }
    SetOutput(GetLines());
}

// --- TExtractLinesForAreas ---

void TExtractLinesForAreas::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TEntity>())
        return;
    auto* layer = static_cast<TEntity*>(input);
    // An area that breaks off inside ExtractLinesForArea does not stop the rest. The output thus
    // tells that the entity was walked, not that each outline was complete.
    for (int i = 0; i <= layer->GetLastIndex(); ++i)
        if (TElement* child = layer->Get(i); child && child->Is<TDunelAreaElement>())
            ExtractLinesForArea(static_cast<TDunelAreaElement*>(child));
    SetOutput(GetLines());
}

void TExtractLinesForAreas::ExtractLinesForArea(TDunelAreaElement* area)
{
    // One run over the area's pieces with this tool's own set of held lines: a layer of many areas is not
    // searched for each line.
    TPolyLineAreaElement* ring = PieceAreaOf(area);
    if (!ring)
        return;
    TEntity* lines = GetLines();
    for (int i = 0; i < ring->ElementsCount(); ++i)
    {
        TElement* piece = ring->Get(i);
        if (!piece || !piece->Is<TPolyLineElement>())
            continue;
        TDunelLineElement* line = dunel::LineOfPiece(piece, lines);
        if (!line)
            return;
        AddLine(line);
    }
}

// --- TExtractSubAreasForArea ---

TEntity* TExtractSubAreasForArea::GetSubAreas()
{
    if (!m_subAreas.Get())
        m_subAreas = kernel::NewElement<TAreaCollection>();
    return m_subAreas.Get();
}

void TExtractSubAreasForArea::SetSubAreas(TEntity* areas)
{
    m_subAreas = areas;
}

// Follows each piece of a hole to its other owners. Only areas that touch the hole's outline are
// reached; one surrounded by its neighbours inside the hole is not. With a hole of four pieces,
// two held by area A and two by area B, fitting owners are met four times and the result grows by
// two.
void TExtractSubAreasForArea::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TDunelAreaElement>())
        return;
    TGeometry* geometry = static_cast<TDunelAreaElement*>(input)->GetGeometry();
    THolesEntity* holes =
        geometry && geometry->Is<TAreaElement>() ? static_cast<TAreaElement*>(geometry)->GetHoles() : nullptr;
    if (!holes || holes->ElementsCount() < 1)
        return;
    TEntity* result = GetSubAreas();
    // Starting from what SubAreas already holds keeps a second run, or a collection filled
    // beforehand, from getting an area twice.
    std::unordered_set<const TElement*> found;
    for (int i = 0; i < result->ElementsCount(); ++i)
        found.insert(result->Get(i));
    TAreaCollection* allowed = m_areaCollection.Get();
    for (int h = 0; h < holes->ElementsCount(); ++h)
    {
        auto* hole = holes->Get(h);
        if (!hole || !hole->Is<TPolyLineAreaElement>())
            continue;
        auto* ring = static_cast<TPolyLineAreaElement*>(hole);
        for (int p = 0; p < ring->ElementsCount(); ++p)
        {
            TElement* piece = ring->Get(p);
            if (!piece)
                continue;
            for (int o = 0; o < piece->GetOwnersCount(); ++o)
            {
                TEntity* owner = piece->GetOwnerEntity(o);
                // Left out are the hole's own ring and the other rings marked as holes, so what
                // remains are outer outlines that share the piece.
                if (!owner || owner == ring || !owner->Is<TPolyLineAreaElement>() ||
                    static_cast<TAreaElement*>(owner)->GetIsHole())
                    continue;
                TDunelAreaElement* area = dunel::AreaOfGeometry(owner);
                // The input is left out in case its outer outline shares a piece with its own
                // hole. With no AreaCollection `allowed` is null and membership is not tested.
                if (!area || area == input || found.contains(area) || (allowed && !area->IsMyOwner(allowed)))
                    continue;
                found.insert(area);
                result->AddElement(area);
            }
        }
    }
    SetOutput(result);
}
