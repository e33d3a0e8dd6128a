#include "mapmodels/AreasFromLines.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/TMevraClasses.h"
#include "linenet/TAreaPointPlacer.h"
#include "linenet/TCreateAreasForQTree.h"
#include "linenet/THledacLinii.h"
#include "linenet/TJoinLines.h"
#include "linenet/TNodeConector.h"
#include "linenet/TPutNodesIntoQTree.h"
#include "linenet/TReadLinesIntoQTree.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TQTree.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>
#include <vector>

namespace {

constexpr kernel::PropInfo kClearLinesProperties[] = {
    kernel::Property<&TClearLines::GetSnapDistance, &TClearLines::SetSnapDistance>("SnapDistance"),
    kernel::Property<&TClearLines::GetSelfTest, &TClearLines::SetSelfTest>("SelfTest"),
    kernel::Property<&TClearLines::GetFixedLines, &TClearLines::SetFixedLines>("FixedLines"),
    kernel::Property<&TClearLines::GetOnlyEnds, &TClearLines::SetOnlyEnds>("OnlyEnds"),
};

const char* const kFinderName = "Extrakce Geom. linií";
const char* const kFindFailed = "Chyba při hledání linií";
const char* const kJoinFailed = "Chyba při spojování linií";

/// Inputs of more elements than this show progress.
constexpr int kProgressAbove = 100;
/// The hole assignment moves its progress, and pumps the queue, once per so many areas.
constexpr int kHoleStep = 10;

/// The lines of the entity gathered by a line finder of that name; the finder keeps the list as its child.
kernel::ElementPtr<THledacLinii> FindLines(TEntity& lines, const std::string& name)
{
    auto finder = kernel::MakeElement<THledacLinii>();
    finder->SetName(name);
    finder->SetInput(&lines);
    finder->DoIt();
    return finder;
}

TAreaElement* AsArea(TElement* element)
{
    return element && element->Is<TAreaElement>() ? static_cast<TAreaElement*>(element) : nullptr;
}

/// The areas of the list in order, null slots and other elements left out.
std::vector<TAreaElement*> AreasOf(const TEntity& list)
{
    std::vector<TAreaElement*> areas;
    areas.reserve(static_cast<std::size_t>(list.ElementsCount()));
    for (int i = 0; i < list.ElementsCount(); ++i)
        if (TAreaElement* area = AsArea(list.Get(i)))
            areas.push_back(area);
    return areas;
}

/// |FixedArea| of an area, 0 for any other element: the key TSortAreasByAbsWholeArea compares.
double AbsWholeArea(TElement* element)
{
    const TAreaElement* area = AsArea(element);
    return area ? std::fabs(area->GetFixedArea()) : 0.0;
}

/**
 * Orders the list as TSortAreasByAbsWholeArea does (stable, ascending |FixedArea|, null slots last), with every
 * key read once instead of twice per comparison. A stable sort by a strict order has one result, so the order is
 * the tool's; a key that is not a number gives no such order, and then the tool itself sorts.
 */
void SortByAbsWholeArea(TEntity& list)
{
    const int count = list.ElementsCount();
    std::vector<std::pair<double, TElement*>> keyed;
    keyed.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        if (TElement* element = list.Get(i))
        {
            const double key = AbsWholeArea(element);
            if (std::isnan(key))
            {
                auto sort = kernel::MakeElement<TSortAreasByAbsWholeArea>();
                sort->SetInput(&list);
                sort->DoIt();
                return;
            }
            keyed.emplace_back(key, element);
        }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < count; ++i)
        list.Put(i, static_cast<std::size_t>(i) < keyed.size() ? keyed[static_cast<std::size_t>(i)].second : nullptr);
}

/**
 * The areas that may take holes, each with its place in the ascending order: a hole asks for the areas after it
 * whose extent holds its own, in that order. A layer of a few holes asks along the list itself; one of many holes
 * asks a quad tree of the areas' extents, built once, which finds the same areas (an extent that holds the hole's
 * overlaps it) and takes them in the same order.
 */
class EnclosingAreas
{
public:
    explicit EnclosingAreas(const std::vector<TAreaElement*>& sorted) : m_sorted(sorted)
    {
        m_candidate.reserve(sorted.size());
        std::size_t holes = 0;
        for (const TAreaElement* area : sorted)
        {
            m_candidate.push_back(!area->GetIsHole() && area->GetIsValid());
            holes += area->GetIsHole() ? 1 : 0;
        }
        if (holes <= kScanUpTo)
            return;
        std::vector<TElement*> candidates;
        for (std::size_t i = 0; i < sorted.size(); ++i)
        {
            m_place.emplace(sorted[i], i);
            if (m_candidate[i])
                candidates.push_back(sorted[i]);
        }
        m_tree = kernel::MakeElement<TRectEntityQTree>();
        if (!candidates.empty())
            m_tree->ExtendAll(candidates);
    }

    /// The first area after the hole (at `holePlace` in the order) that encloses it; null when none.
    TAreaElement* OwnerOf(TAreaElement& hole, std::size_t holePlace)
    {
        const double x1 = hole.GetMinX(), y1 = hole.GetMinY(), x2 = hole.GetMaxX(), y2 = hole.GetMaxY();
        const double x = hole.GetCoordsCount() > 0 ? hole.GetX(0) : 0.0;
        const double y = hole.GetCoordsCount() > 0 ? hole.GetY(0) : 0.0;
        const auto encloses = [&](TAreaElement* area) {
            return area->RegionIsInside(x1, y1, x2, y2) && area->IsIsolatedFrom(&hole) && area->XYIsInside(x, y);
        };
        if (!m_tree)
        {
            for (std::size_t place = holePlace + 1; place < m_sorted.size(); ++place)
                if (m_candidate[place] && encloses(m_sorted[place]))
                    return m_sorted[place];
            return nullptr;
        }
        m_found.clear();
        m_tree->ForEachOverRectangle(x1, y1, x2, y2, [&](TElement* element) {
            auto* area = static_cast<TAreaElement*>(element);
            if (const std::size_t place = m_place.at(area); place > holePlace && area->RegionIsInside(x1, y1, x2, y2))
                m_found.emplace_back(place, area);
            return true;
        });
        // An area filed in several leaves comes once per leaf; the order of places is the order of the list.
        std::sort(m_found.begin(), m_found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        m_found.erase(std::unique(m_found.begin(), m_found.end()), m_found.end());
        for (const auto& [place, area] : m_found)
            if (area->IsIsolatedFrom(&hole) && area->XYIsInside(x, y))
                return area;
        return nullptr;
    }

private:
    /// Up to so many holes, asking along the list costs less than building the tree over every area.
    static constexpr std::size_t kScanUpTo = 16;

    const std::vector<TAreaElement*>& m_sorted;
    /// Whether the area at each place may take holes (neither a hole itself nor invalid when the run began).
    std::vector<bool> m_candidate;
    kernel::ElementPtr<TRectEntityQTree> m_tree;
    std::unordered_map<const TElement*, std::size_t> m_place;
    std::vector<std::pair<std::size_t, TAreaElement*>> m_found;
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TClearLines, TTool, kClearLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TAreasFromClearLines, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TSubAreasLinear, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TSortAreasByAbsWholeArea, TSortElementsByFloat);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateAreasFromLinesTool, TSeqTechnology);

// ---------------------------------------------------------------------------------------------------------------
// TClearLines

void TClearLines::DoIt()
{
    TElement* input = GetInput();
    if (!input || !input->Is<TRectEntity>())
        return;
    SetOutput(nullptr);
    SetError(0);
    kernel::ElementPtr<THledacLinii> fixedFinder;
    kernel::ElementPtr<THledacLinii> workFinder;
    try
    {
        if (TEntity* fixed = m_fixedLines.Get(); fixed && fixed->ElementsCount() > 0)
            fixedFinder = FindLines(*fixed, std::string(kFinderName) + " FIX");
        workFinder = FindLines(*static_cast<TEntity*>(input), kFinderName);
    }
    catch (const std::exception&)
    {
        SetError(1);
        platform::Notify().ShowError(kFindFailed);
        return;
    }
    if (m_snapDistance <= 0)
        m_snapDistance = kDefaultSnapDistance;
    try
    {
        auto joiner = kernel::MakeElement<TJoinLines>();
        joiner->SetInput(workFinder->GetOutput());
        joiner->SetFixedLines(fixedFinder ? dynamic_cast<TEntity*>(fixedFinder->GetOutput()) : nullptr);
        joiner->SetSnapDistance(m_snapDistance);
        joiner->SetCompareOnlyDifferentSource(false);
        joiner->SetSelfTest(m_selfTest);
        joiner->SetOnlyEnds(m_onlyEnds);
        joiner->DoIt();
        // The joiner's segment tree is of no use once the lines are saved.
        kernel::ElementPtr<TElement> segments(joiner->GetOutput());
        // The joiner has said its failure; the lines are not clean, so there is no Output.
        if (joiner->GetError() != 0)
        {
            SetError(1);
            return;
        }
    }
    catch (const std::exception&)
    {
        SetError(1);
        platform::Notify().ShowError(kJoinFailed);
        return;
    }
    SetOutput(input);
}

// ---------------------------------------------------------------------------------------------------------------
// TAreasFromClearLines

bool TAreasFromClearLines::Step(TTool& tool, const char* text, TElement* input)
{
    if (text)
    {
        tool.SetName(text);
        if (GetInProgress())
            SetProgressText(text);
    }
    tool.SetInput(input);
    tool.DoIt();
    if (tool.GetError() == 0)
        return true;
    SetError(tool.GetError());
    EndProgress();
    return false;
}

void TAreasFromClearLines::Reached(std::int32_t position)
{
    if (GetInProgress())
        SetProgress(position);
}

void TAreasFromClearLines::DoIt()
{
    TElement* element = GetInput();
    if (!element || !element->Is<TRectEntity>())
        return;
    auto* input = static_cast<TRectEntity*>(element);
    SetError(0);
    SetOutput(nullptr);
    if (TElement* previous = m_linesTree.Get())
    {
        m_linesTree = nullptr;
        FreeElement(previous);
    }
    if (input->ElementsCount() > kProgressAbove)
        StartProgress("Tvorba ploch", 0, 7);

    TElement* cells = nullptr;
    {
        auto reader = kernel::MakeElement<TReadLinesIntoQTree>();
        if (!Step(*reader, "Načítání linií do QTREE", input))
            return;
        cells = reader->GetOutput();
        if (cells)
        {
            // The nodes of the lines live in the tree: it stays with this tool, not with the reader.
            AddElement(cells);
            m_linesTree = cells;
        }
    }
    Reached(1);
    if (!cells)
    {
        EndProgress();
        return;
    }
    if (!Step(*kernel::MakeElement<TPutNodesIntoQTree>(), "Vytváření uzlů v QTREE", cells))
        return;
    Reached(2);
    {
        auto connector = kernel::MakeElement<TNodesConector>();
        connector->SetJoinDifferentLines(false);
        connector->SetDeletePseudoNodes(false);
        connector->SetMaxCoordsCount(200);
        if (!Step(*connector, "Zapojování uzlů v QTree", cells))
            return;
    }
    Reached(3);
    if (!Step(*kernel::MakeElement<TRemoveSingleLinesInQTree>(), nullptr, cells) ||
        !Step(*kernel::MakeElement<TDeleteDirectRelationsToLinesInQTree>(), "Rušení QTree vazeb na linie", cells))
        return;
    Reached(4);
    kernel::ElementPtr<TElement> rawAreas;
    {
        auto maker = kernel::MakeElement<TCreateAreasForQTree>();
        // Every area gets its label point below, once its holes are in; a point placed now would only be replaced.
        maker->SetPlaceLabelPoints(false);
        const bool made = Step(*maker, "Tvorba ploch v QTree", cells);
        // The areas of a run that failed go with it: a layer missing some would be taken for whole.
        rawAreas.reset(maker->GetOutput());
        if (!made)
            return;
    }
    Reached(5);
    kernel::ElementPtr<TElement> areas;
    if (rawAreas)
    {
        auto holes = kernel::MakeElement<TSubAreasLinear>();
        const bool holed = Step(*holes, "Tvorba Enkláv v QTree", rawAreas.get());
        areas.reset(holes->GetOutput());
        if (!holed)
            return;
    }
    Reached(6);
    if (areas && m_placeLabelPoints)
        if (!Step(*kernel::MakeElement<TMultiAreaPointPlacer>(), "Tvorba popisových bodů ploch", areas.get()))
            return;
    Reached(7);
    if (GetInProgress())
        SetProgressText("OK.");
    // The raw list goes; its areas live on in the area string, and the holes in their areas.
    rawAreas.reset();
    SetOutput(areas.release());
    EndProgress();
}

// ---------------------------------------------------------------------------------------------------------------
// TSubAreasLinear

void TSubAreasLinear::DoIt()
{
    TElement* input = GetInput();
    auto* list = kernel::NewElement<TAreaString>();
    SetOutput(list);
    if (input && input->Is<TEntity>())
    {
        auto finder = kernel::MakeElement<THledacPloch>();
        finder->SetIncludeHoles(true);
        finder->SetOutput(list);
        finder->SetInput(input);
        finder->DoIt();
    }
    const int count = list->ElementsCount();
    const bool progress = count > kProgressAbove;
    if (progress)
        StartProgress("Holes", 0, count);
    if (progress)
        SetProgressText("Whole areas");
    kernel::PumpMessages();
    for (int i = 0; i < count; ++i)
    {
        if (TAreaElement* area = AsArea(list->Get(i)))
            area->SetIsDone(false);
        if (i % kHoleStep == 0 && progress)
            SetProgress(i);
    }
    kernel::PumpMessages();

    if (progress)
        SetProgressText("Sort");
    SortByAbsWholeArea(*list);

    if (progress)
        SetProgressText("Process holes");
    {
        const std::vector<TAreaElement*> sorted = AreasOf(*list);
        EnclosingAreas enclosing(sorted);
        for (std::size_t i = 0; i < sorted.size(); ++i)
        {
            if (i % kHoleStep == 0 && progress)
                SetProgress(static_cast<std::int32_t>(i));
            TAreaElement* hole = sorted[i];
            if (hole->GetIsDone() || !hole->GetIsHole())
                continue;
            hole->SetIsDone(true);
            if (TAreaElement* owner = enclosing.OwnerOf(*hole, i))
                owner->AddHole(hole);
        }
    }

    if (progress)
        SetProgressText("Remove holes");
    for (int i = list->ElementsCount() - 1; i >= 0; --i)
    {
        TAreaElement* area = AsArea(list->Get(i));
        if (!area)
            continue;
        area->SetFixedArea(0);
        if (area->GetIsHole())
            list->RemoveElementIndex(i);
    }
    if (progress)
        EndProgress();
}

// ---------------------------------------------------------------------------------------------------------------
// TSortAreasByAbsWholeArea

int TSortAreasByAbsWholeArea::CompareElements(TElement* a, TElement* b)
{
    const double x = AbsWholeArea(a);
    const double y = AbsWholeArea(b);
    if (x > y)
        return 1;
    if (x == y)
        return 0;
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// TCreateAreasFromLinesTool

void TCreateAreasFromLinesTool::Create()
{
    TSeqTechnology::Create();
    auto* clear = kernel::NewElement<TClearLines>();
    clear->SetSelfTest(true);
    AddTool(clear);
    AddTool(kernel::NewElement<TAreasFromClearLines>());
}

void mapmodels::RegisterAreasFromLines()
{
    RegisterMevraClass(TCreateAreasFromLinesTool::StaticClass());
    RegisterMevraClass(TClearLines::StaticClass());
    RegisterMevraClass(TAreasFromClearLines::StaticClass());
}
