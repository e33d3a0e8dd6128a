#include "linenet/TCreateLinesAbscEntity.h"

#include "graphics/PlaneGeometry.h"
#include "kernel/MessagePump.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TProchazecObjektu.h"
#include "linenet/TQTreeTopLin.h"
#include "linenet/TTopLinAbscissa.h"
#include "space/TPolyElement.h"
#include "space/TRegister.h"
#include "space/TRegisteredGeometryElement.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace {

constexpr kernel::PropInfo kAddLinesProperties[] = {
    kernel::Property<&TAddLinesIntoLinesAbscEntity::GetLinesAbsc, &TAddLinesIntoLinesAbscEntity::SetLinesAbsc>(
        "LinesAbsc"),
    kernel::Property<&TAddLinesIntoLinesAbscEntity::GetQTreeAbsc, &TAddLinesIntoLinesAbscEntity::SetQTreeAbsc>(
        "QTreeAbsc"),
    kernel::Property<&TAddLinesIntoLinesAbscEntity::GetTolerance, &TAddLinesIntoLinesAbscEntity::SetTolerance>(
        "Tolerance"),
    kernel::Property<&TAddLinesIntoLinesAbscEntity::GetCompareOnlyDifferentSource,
                     &TAddLinesIntoLinesAbscEntity::SetCompareOnlyDifferentSource>("CompareOnlyDifferentSource"),
    kernel::Property<&TAddLinesIntoLinesAbscEntity::GetRefContainer, &TAddLinesIntoLinesAbscEntity::SetRefContainer>(
        "RefContainer"),
};

constexpr kernel::PropInfo kDeleteZeroProperties[] = {
    kernel::Property<&TDeleteZeroAbscInFirstLine::GetSnapDistance, &TDeleteZeroAbscInFirstLine::SetSnapDistance>(
        "SnapDistance"),
};

/// The queue is pumped once per so many segments looked at.
constexpr int kPumpEvery = 512;

TLinesAbscEntity* AsList(TElement* element)
{
    return element && element->Is<TLinesAbscEntity>() ? static_cast<TLinesAbscEntity*>(element) : nullptr;
}

/**
 * The boxes of the segments filed in a segment tree, read once: a rectangle no box touches has no segment over it
 * in the tree, so most look-ups of the near lines' segments end here without walking the tree's cells and reading
 * each filed segment's vertices from its line again. A rectangle some box touches is still asked of the tree.
 */
class SegmentBoxes
{
public:
    explicit SegmentBoxes(TQTreeTopLinAbsc& tree) : m_tree(tree)
    {
        constexpr double kFar = 1e300;
        tree.ForEachOverRectangle(-kFar, -kFar, kFar, kFar, [&](TElement* element) {
            Box box{};
            if (tree.GiveElementRectangle(element, box.x1, box.y1, box.x2, box.y2))
                m_boxes.push_back(box);
            return true;
        });
    }

    /// Whether a segment of the tree lies over the rectangle (bounds inclusive), as the tree answers it.
    bool HasSegmentOver(double x1, double y1, double x2, double y2) const
    {
        for (const Box& box : m_boxes)
            if (box.x2 >= x1 && box.x1 <= x2 && box.y2 >= y1 && box.y1 <= y2)
                return m_tree.HasElementOverRectangle(x1, y1, x2, y2);
        return false;
    }

private:
    struct Box
    {
        double x1, y1, x2, y2;
    };
    TQTreeTopLinAbsc& m_tree;
    std::vector<Box> m_boxes;
};

/// Appends the segments of the line within `t` of the segment tree; answers how many segments it looked at.
int AddNearSegments(TLinesAbscEntity& list, const SegmentBoxes& tree, TPolyLineElement& line, double t)
{
    // No segment of a line whose whole extent is far from the new line can be near it.
    if (line.GetIsValid() &&
        !tree.HasSegmentOver(line.GetMinX() - t, line.GetMinY() - t, line.GetMaxX() + t, line.GetMaxY() + t))
        return 1;
    const space::VertexReader vertices(line);
    const int count = vertices.Count();
    for (int k = 0; k + 1 < count; ++k)
    {
        const TDoubleCoord a = space::VertexValue(vertices.At(k));
        const TDoubleCoord b = space::VertexValue(vertices.At(k + 1));
        if (tree.HasSegmentOver(std::min(a.X, b.X) - t, std::min(a.Y, b.Y) - t, std::max(a.X, b.X) + t,
                                std::max(a.Y, b.Y) + t))
            list.AddElement(kernel::NewElement<TTopLinAbscissa>(&line, k));
    }
    return count;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateLinesAbscEntity, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateLinQTreeAbsc, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TAddLinesIntoLinesAbscEntity, TTool, kAddLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TDeleteZeroAbscInFirstLine, TProtocolTool, kDeleteZeroProperties);

namespace linenet {

TElement* ObjectRegisterOf(const TPolyLineElement& line)
{
    TEntity* owner = line.FindOwnerClass(TRegisteredGeometryElement::StaticClass());
    return owner ? static_cast<TRegisteredGeometryElement*>(owner)->GetObjectRegister() : nullptr;
}

kernel::ElementPtr<TLinesAbscEntity> NearSegmentList(TPolyLineElement& line, TQTreeTopLin& tree, double tolerance,
                                                     bool compareOnlyDifferentSource, TElement* refContainer)
{
    auto create = kernel::MakeElement<TCreateLinesAbscEntity>();
    create->SetInput(&line);
    create->DoIt();
    kernel::ElementPtr<TLinesAbscEntity> list(AsList(create->GetOutput()));
    auto makeTree = kernel::MakeElement<TCreateLinQTreeAbsc>();
    makeTree->SetInput(list.get());
    makeTree->DoIt();
    kernel::ElementPtr<TElement> segments(makeTree->GetOutput());
    auto add = kernel::MakeElement<TAddLinesIntoLinesAbscEntity>();
    add->SetInput(&tree);
    add->SetLinesAbsc(list.get());
    add->SetQTreeAbsc(static_cast<TQTreeTopLinAbsc*>(segments.get()));
    add->SetTolerance(tolerance);
    add->SetCompareOnlyDifferentSource(compareOnlyDifferentSource);
    add->SetRefContainer(refContainer);
    add->DoIt();
    return list;
}

} // namespace linenet

// ---------------------------------------------------------------------------------------------------------------
// TCreateLinesAbscEntity

void TCreateLinesAbscEntity::DoIt()
{
    TElement* input = GetInput();
    if (!linenet::IsPolyLine(input))
        return;
    auto* line = static_cast<TPolyLineElement*>(input);
    auto* list = kernel::NewElement<TLinesAbscEntity>();
    for (int i = 0; i + 1 < line->GetCoordsCount(); ++i)
        list->AddElement(kernel::NewElement<TTopLinAbscissa>(line, i));
    SetOutput(list);
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateLinQTreeAbsc

void TCreateLinQTreeAbsc::DoIt()
{
    TLinesAbscEntity* list = AsList(GetInput());
    if (!list)
        return;
    auto* tree = kernel::NewElement<TQTreeTopLinAbsc>();
    double x1 = 1e30, y1 = 1e30, x2 = -1e30, y2 = -1e30;
    if (const TPolyLineElement* first = list->GetLine(0); first && first->GetIsValid())
    {
        x1 = first->GetMinX();
        y1 = first->GetMinY();
        x2 = first->GetMaxX();
        y2 = first->GetMaxY();
    }
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (const TTopLinAbscissa* absc = list->GetAbsc(i))
        {
            x1 = std::min(x1, absc->GetXmin());
            y1 = std::min(y1, absc->GetYmin());
            x2 = std::max(x2, absc->GetXmax());
            y2 = std::max(y2, absc->GetYmax());
        }
    if (x1 <= x2 && y1 <= y2)
        tree->SetForRectangle(x1, y1, x2, y2);
    for (int i = 0; i < list->ElementsCount(); ++i)
        if (TTopLinAbscissa* absc = list->GetAbsc(i))
            tree->Add(absc);
    SetOutput(tree);
}

// ---------------------------------------------------------------------------------------------------------------
// TAddLinesIntoLinesAbscEntity

void TAddLinesIntoLinesAbscEntity::DoIt()
{
    SetOutput(nullptr);
    TLinesAbscEntity* list = m_linesAbsc.Get();
    TQTreeTopLinAbsc* segments = m_qTreeAbsc.Get();
    TElement* input = GetInput();
    if (!list || !segments || !input || !input->Is<TQTreeTopLin>())
        return;
    auto* lines = static_cast<TQTreeTopLin*>(input);
    std::unordered_set<const TElement*> met;
    for (int i = 0; i < list->ElementsCount(); ++i)
        met.insert(list->GetLine(i));
    const double t = m_tolerance;
    const double side = segments->GetQWidth();
    const double x1 = segments->GetQXMin() - t, y1 = segments->GetQYMin() - t;
    const double x2 = segments->GetQXMin() + side + t, y2 = segments->GetQYMin() + side + t;
    // The lines are gathered first: filing segments must not change the tree while it is walked.
    std::vector<TPolyLineElement*> near;
    lines->ForEachOverRectangle(x1, y1, x2, y2, [&](TElement* element) {
        if (linenet::IsPolyLine(element) && met.insert(element).second)
            near.push_back(static_cast<TPolyLineElement*>(element));
        return true;
    });
    const SegmentBoxes boxes(*segments);
    int looked = 0;
    for (TPolyLineElement* line : near)
    {
        if (m_compareOnlyDifferentSource && linenet::ObjectRegisterOf(*line) == m_refContainer.Get())
            continue;
        const int before = looked / kPumpEvery;
        looked += AddNearSegments(*list, boxes, *line, m_tolerance);
        if (looked / kPumpEvery != before)
            kernel::PumpMessages();
    }
    SetOutput(list);
}

// ---------------------------------------------------------------------------------------------------------------
// TDeleteZeroAbscInFirstLine

void TDeleteZeroAbscInFirstLine::DoIt()
{
    TLinesAbscEntity* list = AsList(GetInput());
    if (!list)
        return;
    const TPolyLineElement* newLine = list->GetLine(0);
    int i = 0;
    while (i < list->ElementsCount() && list->GetLine(i) == newLine)
    {
        const TTopLinAbscissa* absc = list->GetAbsc(i);
        const auto [x1, y1, x2, y2] = absc->GetEnds();
        const bool zero = (x1 == x2 && y1 == y2) || (m_snapDistance > 0 && InTolerance(x1, y1, x2, y2, m_snapDistance));
        if (zero)
            list->DeleteAbsc(i);
        else
            ++i;
    }
}
