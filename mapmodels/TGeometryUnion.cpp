/*
 * Merges two areas by dropping the boundary lines they share and rebuilding an area from the rest;
 * the difference and intersection tools only report that they are not supported. A union clears
 * its old result, checks the inputs, sorts the boundary lines by identity, lets
 * TAreasFromClearLines build areas from the lines met once and takes the one around the first
 * area's reference point. The common base class keeps the result as a child of the tool. A union
 * that fails ends with an error code and no output.
 */
#include "mapmodels/TGeometryUnion.h"

#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TOwnerEntity.h"
#include "mapmodels/AreasFromLines.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

namespace {

constexpr kernel::PropInfo kGeometryToolProperties[] = {
    kernel::Property<&TGeometryTool::GetGeometry1, &TGeometryTool::SetGeometry1>("Geometry1"),
    kernel::Property<&TGeometryTool::GetGeometry2, &TGeometryTool::SetGeometry2>("Geometry2"),
};

constexpr int kNotTwoAreas = 1;
constexpr int kGeometryMissing = 2;
constexpr int kDifferentClasses = 3;
constexpr int kNoCommonLine = 4;
constexpr int kNoAreaAtReferencePoint = 5;
constexpr int kNotSupported = 6;

/**
 * Sorts the boundary lines of areas by identity: a line met once stays among the single lines, one met again
 * goes to the shared lines. Only a line the current area meets again counts as common.
 */
class LineSorter
{
public:
    // Must be called between the two areas. A line the first area meets twice by itself, say on
    // its outer boundary and on a hole, would otherwise pass for a line in common with the second.
    void BeginArea() { m_common = false; }
    bool FoundCommon() const { return m_common; }
    TPolyLineString& Single() { return *m_single; }

    /// The lines of the area and then of each of its holes.
    void AddArea(TPolyLineAreaElement& area)
    {
        AddLinesOf(area);
        if (THolesEntity* holes = area.GetHoles())
            for (int i = 0; i < holes->ElementsCount(); ++i)
                if (auto* hole = dynamic_cast<TPolyLineAreaElement*>(holes->Get(i)))
                    AddLinesOf(*hole);
    }

private:
    void AddLinesOf(TPolyLineAreaElement& area)
    {
        for (int i = 0; i < area.ElementsCount(); ++i)
            if (auto* line = dynamic_cast<TPolyLineElement*>(area.Get(i)))
                Add(*line);
    }
    void Add(TPolyLineElement& line)
    {
        // With a first area of lines a, b, s and a second of s, c, d, the single list holds a, b,
        // s after the first area; meeting s again moves it to the shared list and leaves a, b, c,
        // d. A further meeting finds s among the shared lines and changes nothing, so it cannot
        // return to the single ones.
        if (!line.IsMyOwner(m_single.get()))
        {
            if (!line.IsMyOwner(m_shared.get()))
                m_single->AddElement(&line);
            return;
        }
        m_single->RemoveElement(&line);
        m_shared->AddElement(&line);
        m_common = true;
    }

    // The two lists are the memory of what has been met: a line is asked whether a list is its
    // owner, so no list is searched. A line is in one of them at a time.
    kernel::ElementPtr<TPolyLineString> m_single = kernel::MakeElement<TPolyLineString>();
    kernel::ElementPtr<TOwnerEntity> m_shared = kernel::MakeElement<TOwnerEntity>();
    bool m_common = false;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TGeometryTool, TTool, kGeometryToolProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TGeometryUnion, TGeometryTool);
QUORDA_DEFINE_ELEMENT_CLASS(TGeometryDifference, TGeometryTool);
QUORDA_DEFINE_ELEMENT_CLASS(TGeometryIntersection, TGeometryTool);

// ---------------------------------------------------------------------------------------------------------------
// TGeometryTool

void TGeometryTool::SetOutput(TElement* output)
{
    TElement* previous = GetOutput();
    // Setting the same result again has to stop here, because the code below would free the
    // element that is still the output.
    if (previous == output)
        return;
    TTool::SetOutput(output);
    if (output)
        AddElement(output);
    // Done last, when the new output is already in place. A previous output that is not a child of
    // the tool is left alone.
    if (previous && previous->IsMyOwner(this))
        FreeElement(previous);
}

std::string TGeometryTool::NumberToPropertyName(int number)
{
    if (number == 1)
        return "Geometry1";
    if (number == 2)
        return "Geometry2";
    return "";
}

bool TGeometryTool::CheckGeometries()
{
    SetError(kNotTwoAreas);
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// TGeometryUnion

bool TGeometryUnion::CheckGeometries()
{
    // Set in advance, so the plain returns for a wrong class below already carry their code.
    SetError(kNotTwoAreas);
    TGeometry* first = GetGeometry1();
    TGeometry* second = GetGeometry2();
    if (!first || !second)
    {
        SetError(kGeometryMissing);
        return false;
    }
    if (!first->Is<TAreaElement>() || !second->Is<TAreaElement>())
        return false;
    // The classes are compared exactly: an area of a further derived class passes the Is test
    // above but is refused here. Two plain TAreaElement inputs pass, and DoIt then turns them down
    // with kNotSupported.
    const kernel::ElementClass& cls = first->ClassType();
    if (&cls != &TAreaElement::StaticClass() && &cls != &TPolyLineAreaElement::StaticClass())
        return false;
    if (&second->ClassType() != &cls)
    {
        SetError(kDifferentClasses);
        return false;
    }
    SetError(0);
    return true;
}

void TGeometryUnion::DoIt()
{
    // Comes before the checks, so a failed run cannot leave the result of an earlier one as its
    // output.
    SetOutput(nullptr);
    if (!CheckGeometries())
        return;
    auto* first = dynamic_cast<TPolyLineAreaElement*>(GetGeometry1());
    auto* second = dynamic_cast<TPolyLineAreaElement*>(GetGeometry2());
    if (!first || !second)
    {
        SetError(kNotSupported);
        return;
    }
    LineSorter lines;
    lines.AddArea(*first);
    lines.BeginArea();
    lines.AddArea(*second);
    if (!lines.FoundCommon())
    {
        SetError(kNoCommonLine);
        return;
    }
    lines.Single().ResetAndUpdate();
    auto builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetInput(&lines.Single());
    builder->DoIt();
    kernel::ElementPtr<TElement> built(builder->GetOutput());
    auto* areas = dynamic_cast<TEntity*>(built.get());
    const double x = first->GetRefX();
    const double y = first->GetRefY();
    // Testing the list in the loop condition lets a builder output that is null or no entity fall
    // through to the error at the end.
    for (int i = 0; areas && i < areas->ElementsCount(); ++i)
    {
        auto* area = dynamic_cast<TPolyLineAreaElement*>(areas->Get(i));
        if (area && area->XYIsInside(x, y))
        {
            // The result leaves the built list before it goes, so only the other areas are freed with it.
            SetOutput(area);
            areas->RemoveElement(area);
            return;
        }
    }
    // Ending without a result as if it had succeeded would hide that nothing was merged.
    SetError(kNoAreaAtReferencePoint);
}

// ---------------------------------------------------------------------------------------------------------------
// TGeometryDifference, TGeometryIntersection

void TGeometryDifference::DoIt()
{
    // Clearing the output as well keeps a result set earlier from standing beside the error.
    SetError(kNotSupported);
    SetOutput(nullptr);
}

void TGeometryIntersection::DoIt()
{
    SetError(kNotSupported);
    SetOutput(nullptr);
}

namespace mapmodels {

void RegisterGeometryTools()
{
    RegisterMevraClass(TGeometryTool::StaticClass());
    RegisterMevraClass(TGeometryUnion::StaticClass());
    RegisterMevraClass(TGeometryDifference::StaticClass());
    RegisterMevraClass(TGeometryIntersection::StaticClass());
}

} // namespace mapmodels
