#include "processing/DuplicateRemoval.h"

#include "dunel/TDunelElement.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "mapmodels/PointSearchTree.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TQTree.h"

#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

constexpr kernel::PropInfo kLinesProperties[] = {
    kernel::Property<&TFreeDuplicateGeometryLines::GetWithoutPrompt, &TFreeDuplicateGeometryLines::SetWithoutPrompt>(
        "WithoutPrompt"),
};

constexpr kernel::PropInfo kAreasProperties[] = {
    kernel::Property<&TFreeDuplicateGeometryAreas::GetDown, &TFreeDuplicateGeometryAreas::SetDown>("down"),
    kernel::Property<&TFreeDuplicateGeometryAreas::GetWithoutPrompt, &TFreeDuplicateGeometryAreas::SetWithoutPrompt>(
        "WithoutPrompt"),
    kernel::Property<&TFreeDuplicateGeometryAreas::GetParams, &TFreeDuplicateGeometryAreas::SetParams>("Params"),
    kernel::ReadOnly<&TFreeDuplicateGeometryAreas::GetUnsolvable>("Unsolvable"),
};

constexpr kernel::PropInfo kPointsProperties[] = {
    kernel::Property<&TFreeDuplicateGeometryPoints::GetWithoutPrompt, &TFreeDuplicateGeometryPoints::SetWithoutPrompt>(
        "WithoutPrompt"),
    kernel::Property<&TFreeDuplicateGeometryPoints::GetParams, &TFreeDuplicateGeometryPoints::SetParams>("Params"),
    kernel::Property<&TFreeDuplicateGeometryPoints::GetTolerance, &TFreeDuplicateGeometryPoints::SetTolerance>(
        "Tolerance"),
    kernel::ReadOnly<&TFreeDuplicateGeometryPoints::GetUnsolvable>("Unsolvable"),
};

constexpr const char* kNoInput = "Input není nastaven nebo není entitou";

/**
 * The layer a tool removes duplicates from, with the geometry of its first object as `kindOf` sees it. Null when
 * there is nothing to do: no layer or objects of another kind (the tool answers Error 1, said in a warning unless
 * the run is silent, whose caller says it), or an empty layer (said nothing).
 */
template <class KindOf>
std::pair<TEntity*, TGeometry*> LayerToClean(TTool& tool, bool withoutPrompt, const char* otherKind, KindOf kindOf)
{
    tool.SetError(0);
    auto* layer = dynamic_cast<TEntity*>(tool.GetInput());
    if (!layer)
    {
        tool.SetError(1);
        if (!withoutPrompt)
            platform::Notify().ShowWarning(tool.GetName() + kNoInput);
        return {};
    }
    if (layer->ElementsCount() == 0)
        return {};
    TGeometry* first = kindOf(layer->Get(0));
    if (!first)
    {
        tool.SetError(1);
        if (!withoutPrompt)
            platform::Notify().ShowWarning(tool.GetName() + otherKind);
        return {};
    }
    return {layer, first};
}

/// Whether two objects read the same text in every named property (no names: any two agree).
bool Agree(TElement& a, TElement& b, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (a.GetPropertyStringByName(name) != b.GetPropertyStringByName(name))
            return false;
    return true;
}

/**
 * The objects of a run marked for removal ("ERR", in marking order) and those that duplicate another but differ
 * in the compared properties ("ERR_N"); an object is marked once at most. The marked ones are held by checked
 * handles, since a handler run while messages are pumped may free one.
 */
class Marks
{
public:
    bool Marked(const TElement* element) const { return m_marked.contains(element); }
    void MarkRemove(TElement* element)
    {
        if (m_marked.insert(element).second)
            m_remove.emplace_back(element);
    }
    void MarkUnsolvable(TElement* element)
    {
        if (m_marked.insert(element).second)
            ++m_unsolvable;
    }
    int Unsolvable() const { return m_unsolvable; }

    /// Destroys the objects marked for removal, the last marked first, with progress.
    bool FreeRemoved(TTool& tool, TElement* layer)
    {
        tool.SetProgress(0);
        tool.SetMaxProgress(static_cast<std::int32_t>(m_remove.size()) - 1);
        for (int n = static_cast<int>(m_remove.size()) - 1; n >= 0; --n)
        {
            kernel::Free(m_remove[n].Get());
            tool.SetProgress(static_cast<std::int32_t>(m_remove.size()) - 1 - n);
            if (n % processing::kPumpEvery == 0 && !processing::PumpKeepsAlive(tool, layer))
                return false;
        }
        return true;
    }

private:
    std::unordered_set<const TElement*> m_marked;
    std::vector<kernel::Ref<TElement>> m_remove;
    int m_unsolvable = 0;
};

// The layer walks below ask these for every object and every candidate in reach: the class register answers
// without the string compares a cast across the shared libraries costs (all these classes derive from TElement
// alone, so the static casts are exact).
TGeometry* GeometryOf(TElement* element)
{
    return element && element->Is<TGeometryElement>() ? static_cast<TGeometryElement*>(element)->GetGeometry()
                                                        : nullptr;
}

TAreaElement* AreaOf(TGeometry* geometry)
{
    return geometry && geometry->Is<TAreaElement>() ? static_cast<TAreaElement*>(geometry) : nullptr;
}

TMultiAreaElement* MultiAreaOf(TGeometry* geometry)
{
    return geometry && geometry->Is<TMultiAreaElement>() ? static_cast<TMultiAreaElement*>(geometry) : nullptr;
}

/// Frees the parts of a multi-part area whose label point lies inside an earlier part; answers how many parts
/// held at least one such later part.
int FreeInnerParts(TMultiAreaElement& multi)
{
    const int count = multi.ElementsCount();
    std::vector<char> inner(count, 0);
    int holding = 0;
    for (int l = 0; l + 1 < count; ++l)
    {
        TAreaElement* part = multi.GetAreaElement(l);
        if (inner[l] || !part)
            continue;
        bool holds = false;
        for (int m = l + 1; m < count; ++m)
        {
            TAreaElement* later = multi.GetAreaElement(m);
            if (!inner[m] && later && part->IsHitByXY(later->GetRefX(), later->GetRefY(), 0))
            {
                inner[m] = 1;
                holds = true;
            }
        }
        holding += holds ? 1 : 0;
    }
    for (int m = count - 1; m >= 0; --m)
        if (inner[m])
            kernel::Free(multi.Get(m));
    return holding;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFreeDuplicateGeometryLines, TTool, kLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFreeDuplicateGeometryAreas, TTool, kAreasProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFreeDuplicateGeometryPoints, TTool, kPointsProperties);

// --- Lines sharing one geometry ---

std::string TFreeDuplicateGeometryLines::NumberToPropertyName(int number)
{
    return number == 0 ? "WithoutPrompt" : std::string();
}

void TFreeDuplicateGeometryLines::DoIt()
{
    TTool::DoIt();
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer || layer->ElementsCount() == 0)
        return;
    const int last = layer->GetLastIndex();
    StartProgress("Odstranění duplicitních linií", 0, last);
    SetProgressText("žádné duplicity...");
    int duplicates = 0;
    for (int n = last; n >= 0; --n)
    {
        if (n % processing::kPumpEvery == 0)
        {
            SetProgress(n);
            if (!processing::PumpKeepsAlive(*this, layer))
                return;
        }
        auto* object = n < layer->ElementsCount() ? dynamic_cast<TDunelLineElement*>(layer->Get(n)) : nullptr;
        TGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        for (int k = 0; k < geometry->GetOwnersCount(); ++k)
            if (TEntity* owner = geometry->GetOwnerEntity(k); owner && owner != object && owner->IsMyOwner(layer))
            {
                kernel::Free(object);
                ++duplicates;
                SetProgressText("duplicity: " + std::to_string(duplicates));
                break;
            }
    }
    const int listings = ListEachOnce(*layer);
    EndProgress();
    if (!m_withoutPrompt)
        platform::Notify().ShowInformation(layer->GetName() + " Bylo odstraněno " + std::to_string(duplicates) +
                                           " duplicit, " + std::to_string(listings) + " násobných vlastnictví");
}

int TFreeDuplicateGeometryLines::ListEachOnce(TEntity& layer)
{
    std::unordered_set<const TElement*> seen;
    std::vector<int> repeats;
    for (int n = 0; n < layer.ElementsCount(); ++n)
        if (!seen.insert(layer.Get(n)).second)
            repeats.push_back(n);
    // The first listing stays, so the object is still held while its later slots are let go.
    for (auto it = repeats.rbegin(); it != repeats.rend(); ++it)
        layer.RemoveElementIndex(*it);
    return static_cast<int>(repeats.size());
}

// --- Areas lying in one another ---

std::string TFreeDuplicateGeometryAreas::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Params";
    case 1:
        return "WithoutPrompt";
    case 2:
        return "Down";
    default:
        return {};
    }
}

void TFreeDuplicateGeometryAreas::DoIt()
{
    TTool::DoIt();
    m_unsolvable = 0;
    auto areaOf = [](TElement* child) -> TGeometry* { return AreaOf(GeometryOf(child)); };
    // A plain variable, not a structured binding: the lambdas below capture the layer, and clang 14 cannot capture
    // a binding.
    TEntity* const layer = LayerToClean(*this, m_withoutPrompt, "Vrstva neobsahuje plochy", areaOf).first;
    if (!layer)
        return;
    StartProgress("Odstranění duplicitních ploch", 0, layer->GetLastIndex());
    SetProgressText("příprava ...");
    kernel::ElementPtr<TRectEntityQTree> tree(mapmodels::NewPointSearchTree(*layer, 1.0, "LEVEL QT"));
    const std::vector<std::string> names = kernel::SplitCommaText(m_params);
    Marks marks;
    int internal = 0;
    int external = 0;
    // The display and the pump follow every 50th object, so that the walk builds no text per object.
    auto progress = [&](int i) {
        if (i % processing::kPumpEvery != 0)
            return true;
        SetProgress(i);
        SetProgressText("internal: " + std::to_string(internal) + "/ external: " + std::to_string(external));
        return processing::PumpKeepsAlive(*this, layer);
    };

    SetProgressText("Odstranění interních překryvů...");
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (!progress(i))
            return;
        TElement* child = layer->Get(i);
        TMultiAreaElement* multi = marks.Marked(child) ? nullptr : MultiAreaOf(GeometryOf(child));
        if (multi && multi->ElementsCount() > 1)
            internal += FreeInnerParts(*multi);
    }

    const int step = m_down ? -1 : 1;
    for (int i = m_down ? layer->GetLastIndex() : 0; i >= 0 && i < layer->ElementsCount(); i += step)
    {
        if (!progress(i))
            return;
        TElement* child = layer->Get(i);
        TAreaElement* area = marks.Marked(child) ? nullptr : AreaOf(GeometryOf(child));
        if (!area)
            continue;
        const double x1 = area->GetMinX() - 1.0, y1 = area->GetMinY() - 1.0;
        const double x2 = area->GetMaxX() + 1.0, y2 = area->GetMaxY() + 1.0;
        // Most candidates are neighbours whose label point lies outside the area: the geometric test comes before
        // the look-up of the marks, which only a hit needs (both are plain questions, so the order is free).
        tree->ForEachOverRectangle(x1, y1, x2, y2, [&](TElement* candidate) {
            if (candidate == child)
                return true;
            TGeometry* other = GeometryOf(candidate);
            if (TMultiAreaElement* parts = MultiAreaOf(other))
            {
                int hit = 0;
                for (int p = 0; p < parts->ElementsCount(); ++p)
                    if (TAreaElement* part = parts->GetAreaElement(p);
                        part && area->IsHitByXY(part->GetRefX(), part->GetRefY(), 0))
                        ++hit;
                const bool whole = hit == parts->ElementsCount();
                if ((!whole && hit == 0) || marks.Marked(candidate))
                    return true;
                if (whole)
                    Agree(*child, *candidate, names) ? marks.MarkRemove(candidate) : marks.MarkUnsolvable(candidate);
                else
                    marks.MarkUnsolvable(candidate);
            }
            else if (other && area->IsHitByXY(other->GetRefX(), other->GetRefY(), 0) && !marks.Marked(candidate))
            {
                Agree(*child, *candidate, names) ? marks.MarkRemove(candidate) : marks.MarkUnsolvable(candidate);
                ++external;
            }
            return true;
        });
    }

    tree.reset();
    m_unsolvable = marks.Unsolvable();
    SetProgressText("Rušení duplicit: " + std::to_string(external));
    if (!marks.FreeRemoved(*this, layer))
        return;
    EndProgress();
    if (!m_withoutPrompt)
        platform::Notify().ShowInformation(layer->GetName() + " Bylo odstraněno " + std::to_string(internal) +
                                           " interních a " + std::to_string(external) + " externích překryvů. " +
                                           std::to_string(marks.Unsolvable()) + " nelze řešit automaticky.");
}

// --- Points and texts at one spot ---

std::string TFreeDuplicateGeometryPoints::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "Params";
    case 1:
        return "Tolerance";
    case 2:
        return "WithOutPrompt";
    default:
        return {};
    }
}

void TFreeDuplicateGeometryPoints::DoIt()
{
    TTool::DoIt();
    m_unsolvable = 0;
    auto pointOrText = [](TElement* child) {
        TGeometry* geometry = GeometryOf(child);
        return geometry && (geometry->Is<TPointElement>() || geometry->Is<TTextElement>()) ? geometry : nullptr;
    };
    auto [layer, first] = LayerToClean(*this, m_withoutPrompt, "Vrstva neobsahuje body nebo texty", pointOrText);
    if (!layer)
        return;
    const std::string kind = first->Is<TPointElement>() ? "bodů" : "textů";
    StartProgress("Odstranění duplicitních " + kind, 0, layer->GetLastIndex());
    SetProgressText("příprava ...");
    if (m_tolerance <= 0)
        m_tolerance = kDefaultTolerance;
    kernel::ElementPtr<TRectEntityQTree> tree(mapmodels::NewPointSearchTree(*layer, m_tolerance, "LEVEL QT"));
    const std::vector<std::string> names = kernel::SplitCommaText(m_params);
    Marks marks;
    int solvable = 0;
    SetProgressText("Odstranění interních překryvů...");
    for (int i = 0; i < layer->ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            SetProgressText("nejde: " + std::to_string(marks.Unsolvable()) + "/ jde: " + std::to_string(solvable));
            if (!processing::PumpKeepsAlive(*this, layer))
                return;
        }
        TElement* child = layer->Get(i);
        TGeometry* point = marks.Marked(child) ? nullptr : pointOrText(child);
        if (!point)
            continue;
        const double x = point->GetRefX(), y = point->GetRefY();
        tree->ForEachOverRectangle(
            x - m_tolerance, y - m_tolerance, x + m_tolerance, y + m_tolerance, [&](TElement* candidate) {
                if (candidate == child || marks.Marked(candidate))
                    return true;
                TGeometry* other = GeometryOf(candidate);
                if (!other || std::hypot(other->GetRefX() - x, other->GetRefY() - y) >= m_tolerance)
                    return true;
                if (Agree(*child, *candidate, names))
                {
                    marks.MarkRemove(candidate);
                    ++solvable;
                }
                else
                    marks.MarkUnsolvable(candidate);
                return true;
            });
    }
    tree.reset();
    m_unsolvable = marks.Unsolvable();
    SetProgressText("Rušení duplicit: " + std::to_string(solvable));
    if (!marks.FreeRemoved(*this, layer))
        return;
    EndProgress();
    if (!m_withoutPrompt)
        platform::Notify().ShowInformation(layer->GetName() + " Bylo odstraněno " + std::to_string(solvable) +
                                           " duplicit - " + std::to_string(marks.Unsolvable()) +
                                           " nelze řešit automaticky.");
}
