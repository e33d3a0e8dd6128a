#include "linenet/TCreateLinesAbscEntity.h"

#include "graphics/AnalyticGeometry.h"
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
#include <cstdint>
#include <exception>
#include <unordered_set>
#include <utility>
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

struct SegmentBox
{
    double x1, y1, x2, y2;
};

/**
 * The boxes of the new line's segments, read once: a rectangle no box touches has no segment over it, so most
 * look-ups of the near lines' segments end here without walking the segment tree's cells and reading each filed
 * segment's vertices from its line again. With a tree, a rectangle some box touches is still asked of the tree;
 * without one the boxes alone answer, which is the tree's answer whenever every box lies inside its root square
 * (every point of a box is then in a leaf that holds the segment).
 */
class SegmentBoxes
{
public:
    /// The boxes of the segments filed in the tree, confirmed by the tree.
    explicit SegmentBoxes(TQTreeTopLinAbsc& tree) : m_tree(&tree)
    {
        constexpr double kFar = 1e300;
        tree.ForEachOverRectangle(-kFar, -kFar, kFar, kFar, [&](TElement* element) {
            SegmentBox box{};
            if (tree.GiveElementRectangle(element, box.x1, box.y1, box.x2, box.y2))
                m_boxes.push_back(box);
            return true;
        });
    }
    /// Boxes that answer alone.
    explicit SegmentBoxes(std::vector<SegmentBox> boxes) : m_boxes(std::move(boxes)) {}

    /// Whether a segment lies over the rectangle (bounds inclusive), as the segment tree answers it.
    bool HasSegmentOver(double x1, double y1, double x2, double y2) const
    {
        for (const SegmentBox& box : m_boxes)
            if (box.x2 >= x1 && box.x1 <= x2 && box.y2 >= y1 && box.y1 <= y2)
                return !m_tree || m_tree->HasElementOverRectangle(x1, y1, x2, y2);
        return false;
    }

private:
    TQTreeTopLinAbsc* m_tree = nullptr;
    std::vector<SegmentBox> m_boxes;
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

/// The lines met once each: a short list searched in place, a set once it grows.
class MetLines
{
public:
    /// False when the line was met before.
    bool Insert(const TElement* line)
    {
        if (!m_set.empty())
            return m_set.insert(line).second;
        if (std::find(m_list.begin(), m_list.end(), line) != m_list.end())
            return false;
        m_list.push_back(line);
        if (m_list.size() > kListUpTo)
            m_set.insert(m_list.begin(), m_list.end());
        return true;
    }

private:
    static constexpr std::size_t kListUpTo = 64;
    std::vector<const TElement*> m_list;
    std::unordered_set<const TElement*> m_set;
};

/// What the near lines are gathered with: where to look in the line tree, the new line's segment boxes, the
/// tolerance and the source filter.
struct NearLinesQuery
{
    double x1, y1, x2, y2;
    double tolerance;
    bool compareOnlyDifferentSource;
    const TElement* refContainer;
};

/// Appends the segments of the lines of `lines` over the query's rectangle within the tolerance of the boxes, each
/// line once in the tree's order, skipping the lines the list already holds.
void AddSegmentsOfNearLines(TLinesAbscEntity& list, TQTreeTopLin& lines, const SegmentBoxes& boxes,
                            const NearLinesQuery& query)
{
    MetLines met;
    for (int i = 0; i < list.ElementsCount(); ++i)
        met.Insert(list.GetLine(i));
    // The lines are gathered first: filing segments must not change the tree while it is walked. The walk takes
    // the elements' addresses only; each element, its extent and the extent's corners are then fetched stage by
    // stage over all of them, so that the tests below, which read them in that order, do not wait for memory
    // three times per line, one line after another.
    std::vector<TElement*> walked;
    lines.ForEachOverRectangle(query.x1, query.y1, query.x2, query.y2, [&](TElement* element) {
        if (element && met.Insert(element))
            walked.push_back(element);
        return true;
    });
    for (const TElement* element : walked)
        __builtin_prefetch(element);
    std::vector<TPolyLineElement*> near;
    near.reserve(walked.size());
    for (TElement* element : walked)
        if (linenet::IsPolyLine(element))
        {
            auto* line = static_cast<TPolyLineElement*>(element);
            line->PrefetchEntity();
            near.push_back(line);
        }
    for (const TPolyLineElement* line : near)
        line->PrefetchExtent();
    for (const TPolyLineElement* line : near)
        line->PrefetchExtentCorners();
    int looked = 0;
    for (TPolyLineElement* line : near)
    {
        if (query.compareOnlyDifferentSource && linenet::ObjectRegisterOf(*line) == query.refContainer)
            continue;
        const int before = looked / kPumpEvery;
        looked += AddNearSegments(list, boxes, *line, query.tolerance);
        if (looked / kPumpEvery != before)
            kernel::PumpMessages();
    }
}

/// The segment list of the line as TCreateLinesAbscEntity makes it (owned by the caller).
TLinesAbscEntity* NewSegmentList(TPolyLineElement& line)
{
    auto* list = kernel::NewElement<TLinesAbscEntity>();
    for (int i = 0; i + 1 < line.GetCoordsCount(); ++i)
        list->AddElement(kernel::NewElement<TTopLinAbscissa>(&line, i));
    return list;
}

/**
 * The root square TCreateLinQTreeAbsc gives the list's segment tree, and the segments' boxes, when every box lies
 * inside that square (the boxes then answer as the tree would); false otherwise, and for a list the tree would
 * file nothing of.
 */
bool SegmentSquare(const TLinesAbscEntity& list, double& ox, double& oy, double& side, std::vector<SegmentBox>& boxes)
{
    const int count = list.ElementsCount();
    boxes.clear();
    boxes.reserve(static_cast<std::size_t>(count));
    double x1 = 1e30, y1 = 1e30, x2 = -1e30, y2 = -1e30;
    if (const TPolyLineElement* first = list.GetLine(0); first && first->GetIsValid())
    {
        x1 = first->GetMinX();
        y1 = first->GetMinY();
        x2 = first->GetMaxX();
        y2 = first->GetMaxY();
    }
    for (int i = 0; i < count; ++i)
    {
        const TTopLinAbscissa* absc = list.GetAbsc(i);
        if (!absc)
            return false;
        const auto e = absc->GetEnds();
        const SegmentBox box{std::min(e.x1, e.x2), std::min(e.y1, e.y2), std::max(e.x1, e.x2), std::max(e.y1, e.y2)};
        x1 = std::min(x1, box.x1);
        y1 = std::min(y1, box.y1);
        x2 = std::max(x2, box.x2);
        y2 = std::max(y2, box.y2);
        boxes.push_back(box);
    }
    if (!(x1 <= x2 && y1 <= y2))
        return false;
    std::int32_t qx = 0, qy = 0, qside = 0;
    try
    {
        VratNormCtverec(x1, y1, x2, y2, qx, qy, qside);
    }
    catch (const std::exception&)
    {
        return false;
    }
    ox = qx;
    oy = qy;
    side = qside;
    for (const SegmentBox& box : boxes)
        if (!(box.x1 >= ox && box.y1 >= oy && box.x2 <= ox + side && box.y2 <= oy + side))
            return false;
    return true;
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
    // The segment tree of the new line is asked only whether some segment lies over a rectangle; where the boxes
    // answer that alone, neither the tree nor the tools are made.
    if (linenet::IsPolyLine(&line))
    {
        kernel::ElementPtr<TLinesAbscEntity> list(NewSegmentList(line));
        double ox = 0, oy = 0, side = 0;
        std::vector<SegmentBox> boxes;
        if (SegmentSquare(*list, ox, oy, side, boxes))
        {
            const NearLinesQuery query{ox - tolerance,        oy - tolerance, ox + side + tolerance,
                                       oy + side + tolerance, tolerance,      compareOnlyDifferentSource,
                                       refContainer};
            AddSegmentsOfNearLines(*list, tree, SegmentBoxes(std::move(boxes)), query);
            return list;
        }
    }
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
    SetOutput(NewSegmentList(*static_cast<TPolyLineElement*>(input)));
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
    const double t = m_tolerance;
    const double side = segments->GetQWidth();
    const NearLinesQuery query{segments->GetQXMin() - t,
                               segments->GetQYMin() - t,
                               segments->GetQXMin() + side + t,
                               segments->GetQYMin() + side + t,
                               t,
                               m_compareOnlyDifferentSource,
                               m_refContainer.Get()};
    AddSegmentsOfNearLines(*list, *static_cast<TQTreeTopLin*>(input), SegmentBoxes(*segments), query);
    SetOutput(list);
}

// ---------------------------------------------------------------------------------------------------------------
// TDeleteZeroAbscInFirstLine

void TDeleteZeroAbscInFirstLine::DoIt()
{
    if (TLinesAbscEntity* list = AsList(GetInput()))
        linenet::DeleteZeroSegments(*list, m_snapDistance);
}

void linenet::DeleteZeroSegments(TLinesAbscEntity& list, double snapDistance)
{
    const TPolyLineElement* newLine = list.GetLine(0);
    int i = 0;
    while (i < list.ElementsCount() && list.GetLine(i) == newLine)
    {
        const TTopLinAbscissa* absc = list.GetAbsc(i);
        const auto [x1, y1, x2, y2] = absc->GetEnds();
        const bool zero = (x1 == x2 && y1 == y2) || (snapDistance > 0 && InTolerance(x1, y1, x2, y2, snapDistance));
        if (zero)
            list.DeleteAbsc(i);
        else
            ++i;
    }
}
