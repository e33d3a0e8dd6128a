#include "processing/SpatialFilters.h"

#include "kernel/ClassMemo.h"
#include "kernel/PropInfo.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TSpatialAnalysisTool.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/LayerWalk.h"
#include "processing/RectangleGrid.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

namespace {

constexpr kernel::PropInfo kByAreasProperties[] = {
    kernel::Property<&TSelectGeometryElementsByAreas::GetAreas, &TSelectGeometryElementsByAreas::SetAreas>("Areas")
        .NotStored(),
    kernel::Property<&TSelectGeometryElementsByAreas::GetComment, &TSelectGeometryElementsByAreas::SetComment>(
        "Comment"),
    kernel::Property<&TSelectGeometryElementsByAreas::GetStrictlyInside,
                     &TSelectGeometryElementsByAreas::SetStrictlyInside>("StrictlyInside"),
};

constexpr kernel::PropInfo kByRectProperties[] = {
    kernel::Property<&TSelectGeometryElementsByRect::GetComment, &TSelectGeometryElementsByRect::SetComment>("Comment"),
    kernel::Property<&TSelectGeometryElementsByRect::GetRectElement, &TSelectGeometryElementsByRect::SetRectElement>(
        "RectElement")
        .NotStored(),
    kernel::Property<&TSelectGeometryElementsByRect::GetMinX, &TSelectGeometryElementsByRect::SetMinX>("MinX"),
    kernel::Property<&TSelectGeometryElementsByRect::GetMinY, &TSelectGeometryElementsByRect::SetMinY>("MinY"),
    kernel::Property<&TSelectGeometryElementsByRect::GetMaxX, &TSelectGeometryElementsByRect::SetMaxX>("MaxX"),
    kernel::Property<&TSelectGeometryElementsByRect::GetMaxY, &TSelectGeometryElementsByRect::SetMaxY>("MaxY"),
};

constexpr const char* kFilterTreeName = "Filter QT";

/// The element as a T when its class record says it is one. The record answers without the type-name comparisons a
/// dynamic_cast across the shared libraries makes (a tenth of a filter's time); the geometry and object classes
/// derive from TElement alone, so the record's yes is the cast's yes.
template <class T> T* AsClass(TElement* element)
{
    return element && element->Is<T>() ? static_cast<T*>(element) : nullptr;
}

/// The inside test of the filters: in the outer ring, in no hole, a point on the border not counting.
bool Inside(TAreaElement& area, const TGeometry& geometry)
{
    return area.IsHitByXY(geometry.GetRefX(), geometry.GetRefY(), 0);
}

/**
 * A quick yes of the meeting tests for a plain line or area (of those classes themselves) and a plain filter area:
 * both tests begin by comparing the extents and then ask whether the object's vertices (the first one first) lie
 * in the filter area by its own hit test, and a yes there is their answer. Asked of the first vertex alone, this
 * spares them the copies of the vertex lists where they would say yes at once; false only means "not decided".
 */
bool FirstVertexInside(TAreaElement& filter, TGeometry& geometry)
{
    if (typeid(filter) != typeid(TAreaElement) ||
        (typeid(geometry) != typeid(TAreaElement) && typeid(geometry) != typeid(TPolyLineElement)))
        return false;
    const auto& chain = static_cast<const TPolyElement&>(geometry);
    return chain.GetCoordsCount() > 0 &&
           filter.IsOverRegion(geometry.GetMinX(), geometry.GetMinY(), geometry.GetMaxX(), geometry.GetMaxY()) &&
           filter.IsHitByXY(chain.GetX(0), chain.GetY(0), 0);
}

/// Whether the object's geometry lies in or meets the filter area.
bool Matches(TSpatialAnalysisTool& analysis, TAreaElement& filter, TGeometry& geometry, bool strictlyInside)
{
    if (!strictlyInside && FirstVertexInside(filter, geometry))
        return true;
    if (auto* area = AsClass<TAreaElement>(&geometry))
    {
        if (!strictlyInside)
            return analysis.AreasIntersect(&filter, area);
        if (auto* multi = AsClass<TMultiAreaElement>(area))
        {
            for (int i = 0; i < multi->ElementsCount(); ++i)
                if (TAreaElement* part = multi->GetAreaElement(i); part && Inside(filter, *part))
                    return true;
            return false;
        }
        return Inside(filter, *area);
    }
    if (auto* line = AsClass<TPolyLineElement>(&geometry))
        return strictlyInside ? Inside(filter, *line) : analysis.LineAreaIntersect(line, &filter);
    if (geometry.Is<TPointElement>() || geometry.Is<TTextElement>())
        return Inside(filter, geometry);
    return false;
}

/// The elements the tree files, each once, with their extents as the tree gives them.
std::vector<processing::RectangleGrid::Entry> FiledRectangles(TRectEntityQTree& tree)
{
    std::vector<TElement*> filed;
    constexpr double kEverywhere = 1e300;
    tree.ForEachOverRectangle(-kEverywhere, -kEverywhere, kEverywhere, kEverywhere, [&](TElement* element) {
        filed.push_back(element);
        return true;
    });
    std::sort(filed.begin(), filed.end());
    filed.erase(std::unique(filed.begin(), filed.end()), filed.end());
    std::vector<processing::RectangleGrid::Entry> entries;
    entries.reserve(filed.size());
    for (TElement* element : filed)
    {
        processing::RectangleGrid::Entry entry{0, 0, 0, 0, element};
        if (tree.GiveElementRectangle(element, entry.x1, entry.y1, entry.x2, entry.y2))
            entries.push_back(entry);
    }
    return entries;
}

/// The given output entity, or a new one made at the first selected object.
TEntity* OutputFor(TTool& tool)
{
    if (auto* output = dynamic_cast<TEntity*>(tool.GetOutput()))
        return output;
    auto* output = kernel::NewElement<TOwnerEntity>();
    tool.SetOutput(output);
    return output;
}

/// The layer a filter cuts from: null when there is none (said in a warning, the tool answering Error 1) or it is
/// empty (said nothing).
TEntity* LayerToFilter(TTool& tool, const std::string& comment)
{
    tool.SetError(0);
    TElement* given = tool.GetInput();
    if (!given)
    {
        tool.SetError(1);
        platform::Notify().ShowWarning(comment + " Chybí Input!");
        return nullptr;
    }
    auto* input = dynamic_cast<TEntity*>(given);
    if (!input)
    {
        tool.SetError(1);
        platform::Notify().ShowWarning(comment + " Input není entita!");
        return nullptr;
    }
    return input->ElementsCount() == 0 ? nullptr : input;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSelectGeometryElementsByAreas, TTool, kByAreasProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSelectGeometryElementsByRect, TTool, kByRectProperties);

// --- By the areas of another layer ---

std::string TSelectGeometryElementsByAreas::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Areas";
    case 1:
        return "Output";
    case 2:
        return "StrictlyInside";
    default:
        return {};
    }
}

void TSelectGeometryElementsByAreas::DoIt()
{
    TTool::DoIt();
    TEntity* input = LayerToFilter(*this, m_comment);
    if (!input)
        return;
    TEntity* areas = m_areas.Get();
    if (!areas)
    {
        SetError(1);
        platform::Notify().ShowWarning(m_comment + "Chybí Plochy pro filtrování!");
        return;
    }
    if (areas->ElementsCount() == 0)
        return;
    if (m_comment.empty())
        m_comment = "Filtrování " + input->GetName() + " podle " + areas->GetName();

    StartProgress(m_comment, 0, input->GetLastIndex());
    SetProgressText("Příprava...");
    if (!processing::PumpKeepsAlive(*this, input))
        return;
    if (TElement* previous = FindElementName(kFilterTreeName))
        FreeElement(previous);
    TRectEntityQTree* tree = mapmodels::NewPointSearchTree(*areas, 0, kFilterTreeName, GetNoProgress());
    AddElement(tree);
    const kernel::Alive treeAlive(tree);
    SetProgressText("Filtrování...");
    if (!processing::PumpKeepsAlive(*this, input) || !treeAlive)
        return;

    // The many small look-ups read a grid of the filed areas' extents where one fits them (the tree stays the
    // tool's child as before). Which candidates come, not their order, decides an object: the first that matches
    // selects it.
    processing::RectangleGrid grid;
    const bool gridMade = grid.Build(FiledRectangles(*tree));

    auto analysis = kernel::MakeElement<TSpatialAnalysisTool>();
    std::vector<TElement*> candidates; // reused: a candidate filed in several leaves or cells is taken once
    const auto takeOnce = [&](TElement* candidate) {
        if (std::find(candidates.begin(), candidates.end(), candidate) == candidates.end())
            candidates.push_back(candidate);
        return true;
    };
    // Layers hold objects of one class, filter layers too: each class record is walked once.
    kernel::ClassMemo objectClass(TGeometryElement::StaticClass());
    kernel::ClassMemo filterClass(TGeometryElement::StaticClass());
    kernel::ClassMemo areaClass(TAreaElement::StaticClass());
    TEntity* output = dynamic_cast<TEntity*>(GetOutput());
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, input) || !treeAlive)
                return;
        }
        TElement* element = input->Get(i);
        auto* object = element && objectClass.Is(*element) ? static_cast<TGeometryElement*>(element) : nullptr;
        TGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        candidates.clear();
        const TRectangle* extent = geometry->GetRect();
        const double x1 = extent->GetMinX(), y1 = extent->GetMinY(), x2 = extent->GetMaxX(), y2 = extent->GetMaxY();
        if (gridMade)
            grid.ForEachOver(x1, y1, x2, y2, takeOnce);
        else
            tree->ForEachOverRectangle(x1, y1, x2, y2, takeOnce);
        for (TElement* candidate : candidates)
        {
            auto* filterObject =
                candidate && filterClass.Is(*candidate) ? static_cast<TGeometryElement*>(candidate) : nullptr;
            TGeometry* filterGeometry = filterObject ? filterObject->GetGeometry() : nullptr;
            auto* filter =
                filterGeometry && areaClass.Is(*filterGeometry) ? static_cast<TAreaElement*>(filterGeometry) : nullptr;
            if (!filter || !Matches(*analysis, *filter, *geometry, m_strictlyInside))
                continue;
            if (!output)
                output = OutputFor(*this);
            output->AddElement(object);
            break;
        }
    }
    if (auto* rect = dynamic_cast<TRectEntity*>(output))
        rect->ResetAndUpdate();
    // Ended by every run, so that no finished progress window stays on the screen.
    EndProgress();
}

// --- By a rectangle ---

std::string TSelectGeometryElementsByRect::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "RectElement";
    case 1:
        return m_rectElement.Get() ? "Output" : "MinX";
    case 2:
        return "MinY";
    case 3:
        return "MaxX";
    case 4:
        return "MaxY";
    case 5:
        return "Output";
    default:
        return {};
    }
}

void TSelectGeometryElementsByRect::DoIt()
{
    TTool::DoIt();
    TEntity* input = LayerToFilter(*this, m_comment);
    if (!input)
        return;
    if (TElement* element = m_rectElement.Get())
    {
        auto* rect = dynamic_cast<TRectEntity*>(element);
        if (!rect)
            return;
        m_minX = rect->GetMinX();
        m_minY = rect->GetMinY();
        m_maxX = rect->GetMaxX();
        m_maxY = rect->GetMaxY();
    }
    if (m_minX == 0 && m_minY == 0 && m_maxX == 0 && m_maxY == 0)
        return;
    TEntity* output = dynamic_cast<TEntity*>(GetOutput());
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        auto* child = dynamic_cast<TRectEntity*>(input->Get(i));
        if (!child || !child->IsOverRegion(m_minX, m_minY, m_maxX, m_maxY))
            continue;
        if (!output)
            output = OutputFor(*this);
        output->AddElement(child);
    }
    if (auto* rect = dynamic_cast<TRectEntity*>(output))
        rect->Update();
}
