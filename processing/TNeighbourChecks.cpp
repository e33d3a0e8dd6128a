/*
 * Compares points and lines with their neighbours through a spatial tree that each check keeps
 * between calls of Test. The overlay and point-to-point checks search the tree first and file the
 * tested object afterwards, so the order of the calls decides which of two neighbours fails. The
 * point-to-line check instead fills its tree with lines when a point first needs them, and after
 * that only searches it. A Test that finds a fault stores State, the position and the code before
 * it calls ReportError. PrepareRun drops the tree; without that call, objects from earlier tests
 * keep counting as neighbours.
 */
#include "processing/TNeighbourChecks.h"

#include "dunel/TDunelElement.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "linenet/TLinComparator.h"
#include "linenet/TLinesAbscEntity.h"
#include "linenet/TQTreeTopLin.h"
#include "outside/interpret/TInterpretLayer.h"
#include "platform/Exception.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/MeasureText.h"
#include "processing/TIntegerPropertyFilter.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"
#include "space/TQTree.h"

#include <cmath>
#include <vector>

namespace {

constexpr kernel::PropInfo kOverlayProperties[] = {
    kernel::ReadOnly<&TCheckPolyLineOverlay::GetQTree>("QTree"),
    kernel::Property<&TCheckPolyLineOverlay::GetTolerance, &TCheckPolyLineOverlay::SetTolerance>("Tolerance"),
};

constexpr kernel::PropInfo kPointPointProperties[] = {
    kernel::ReadOnly<&TCheckPointPointDistance::GetQTree>("QTree"),
    kernel::Property<&TCheckPointPointDistance::GetTolerance, &TCheckPointPointDistance::SetTolerance>("Tolerance"),
};

// PropertyName, ValuesString and Exclude have no field in the check: their accessors pass the
// values on to the filter child. Lines is not stored with the check, and while it is unset the
// lines come from the map's line layer.
constexpr kernel::PropInfo kPointLineProperties[] = {
    kernel::ReadOnly<&TCheckPointLineDistance::GetQTree>("QTree"),
    kernel::Property<&TCheckPointLineDistance::GetTolerance, &TCheckPointLineDistance::SetTolerance>("Tolerance"),
    kernel::Property<&TCheckPointLineDistance::GetInTolerance, &TCheckPointLineDistance::SetInTolerance>("InTolerance"),
    kernel::Property<&TCheckPointLineDistance::GetLines, &TCheckPointLineDistance::SetLines>("Lines").NotStored(),
    kernel::Property<&TCheckPointLineDistance::GetPropertyName, &TCheckPointLineDistance::SetPropertyName>(
        "PropertyName"),
    kernel::Property<&TCheckPointLineDistance::GetValuesString, &TCheckPointLineDistance::SetValuesString>(
        "ValuesString"),
    kernel::Property<&TCheckPointLineDistance::GetExclude, &TCheckPointLineDistance::SetExclude>("Exclude"),
};

/// A free copy of the line's vertices with its extent: what the comparator may snap and cut.
TPolyLineElement* CopyOfLine(TPolyLineElement& line)
{
    auto* copy = kernel::NewElement<TPolyLineElement>();
    const space::VertexReader vertices(line);
    for (int i = 0; i < vertices.Count(); ++i)
        if (const T2DCoordinate* vertex = vertices.At(i))
            copy->AddXY(vertex->GetX(), vertex->GetY());
    // The extent must be computed after the last vertex is added, because FileIntoTree refuses an
    // element whose extent is not valid.
    copy->RecalculateRect();
    return copy;
}

/// Files the element into the tree, growing the root; false when the tree cannot take it (its extent is not
/// valid, or the root cannot grow to it).
bool FileIntoTree(TRectEntityQTree& tree, TRectEntity& element)
{
    if (!element.GetIsValid())
        return false;
    // Only platform exceptions count as a refusal; others pass through to the caller. An element
    // that is refused is not in the tree, so later searches do not meet it. The caller keeps
    // responsibility for it, which is why the overlay check looks at the result and frees its
    // copy.
    try
    {
        tree.Extend(&element);
        return true;
    }
    catch (const platform::Exception&)
    {
        return false;
    }
}

/// The first owner of the element of class T; null when none.
template <class T> T* OwnerOfClass(const TElement& element)
{
    for (int i = 0; i < element.GetOwnersCount(); ++i)
        if (auto* owner = dynamic_cast<T*>(element.GetOwnerEntity(i)))
            return owner;
    return nullptr;
}

/// The map's line layer for a point object: the first interpret layer of type "LIN" beside the point's own layer,
/// else the last interpret layer there; null when a link of the way is missing.
TInterpretLayer* LineLayerFor(const TElement& point)
{
    // Climbs by owners from the point to its collection, from there to the interpret layer, and
    // then to the entity that holds the layers. Each step starts only if the one before it
    // succeeded.
    const auto* collection = OwnerOfClass<TGeometryElementCollection>(point);
    const auto* layer = collection ? OwnerOfClass<TInterpretLayer>(*collection) : nullptr;
    const TEntity* container = layer ? OwnerOfClass<TEntity>(*layer) : nullptr;
    if (!container)
        return nullptr;
    // The point's own layer is among the candidates too, so the fallback can be that very layer.
    // With layers of types "A", "LIN", "B" the second is returned at once; with only "A" and "B"
    // it is "B".
    TInterpretLayer* last = nullptr;
    for (int i = 0; i < container->ElementsCount(); ++i)
        if (auto* candidate = dynamic_cast<TInterpretLayer*>(container->Get(i)))
        {
            if (candidate->GetLayerType() == "LIN")
                return candidate;
            last = candidate;
        }
    return last;
}

/// The line geometries of the Dunel line objects among the children of `entity`.
void GatherDunelLines(const TEntity& entity, std::vector<TPolyLineElement*>& lines)
{
    // Looks at direct children only and appends to the list, so LinesTree can call it for several
    // collections in turn. The pointers lead to the map's own geometries, not to copies.
    for (int i = 0; i < entity.ElementsCount(); ++i)
        if (auto* object = dynamic_cast<TDunelLineElement*>(entity.Get(i)))
            if (auto* line = dynamic_cast<TPolyLineElement*>(object->GetGeometry()))
                lines.push_back(line);
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCheckPolyLineOverlay, TCheckSpaceEntitySingleValue, kOverlayProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheckPointPointDistance, TCheckSpaceEntitySingleValue, kPointPointProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCheckPointLineDistance, TCheckSpaceEntitySingleValue, kPointLineProperties);

// --- Overlapping lines ---

TCheckPolyLineOverlay::TCheckPolyLineOverlay() = default;

// The destructor is defined here, where TQTreeTopLin is a complete type; the header only declares
// that class, and deleting the tree through its owning pointer needs the full definition.
TCheckPolyLineOverlay::~TCheckPolyLineOverlay() = default;

TQTreeTopLin* TCheckPolyLineOverlay::GetQTree() const
{
    return m_tree.get();
}

void TCheckPolyLineOverlay::PrepareRun()
{
    m_tree.reset();
}

std::int32_t TCheckPolyLineOverlay::GetFailureCode()
{
    // Must give the same number as the SetError calls in Test and ComparisonFailed: State 2 gives
    // 5020 + 2 = 5022. The flag is asked first because a failed comparison leaves State at 0,
    // which would otherwise give the bare base 5020.
    return m_notCompared ? chk_PolyLineNotCompared : chk_PolyLineOverlay + GetState();
}

std::string TCheckPolyLineOverlay::ValueText()
{
    return "Překryv linií";
}

std::string TCheckPolyLineOverlay::GetErrorMsg()
{
    return GetError() > 0 ? "Překryv linií, souřadnice " + GetPositionText() : std::string();
}

bool TCheckPolyLineOverlay::ComparisonFailed(TPolyLineElement& line, const std::string& failure)
{
    // State is set back to 0 so that a kind of overlap left from an earlier line does not stay
    // with a line that was never compared.
    m_notCompared = true;
    SetState(0);
    // The comparator's text names the copy it was given, which has no number: the reason alone follows our own
    // naming of the object.
    const std::size_t reason = failure.find(": ");
    // The number comes from the checked object, not from its geometry. If it is empty, the message
    // names the line by its coordinates alone.
    const std::string number = TestInput() ? TestInput()->GetPropertyStringByName("Cislo") : std::string();
    platform::Notify().ShowError("Kontrola překryvů linií neproběhla: linii " +
                                 (number.empty() ? std::string() : "č. " + number + " ") + "na souřadnicích " +
                                 processing::PlaceText(line.GetRefX(), line.GetRefY()) +
                                 " nelze porovnat s liniemi před ní (" +
                                 (reason == std::string::npos ? failure : failure.substr(reason + 2)) + ").");
    SetError(chk_PolyLineNotCompared);
    FailRun();
    return false;
}

bool TCheckPolyLineOverlay::Test()
{
    // Both results of the previous line are cleared before the type is looked at, so an input that
    // is not a polyline passes without an old error.
    SetError(0);
    m_notCompared = false;
    auto* line = dynamic_cast<TPolyLineElement*>(InputGeometry());
    if (!line)
        return true;
    TPolyLineElement* copy = CopyOfLine(*line);
    std::int32_t state = 0;
    // No tree means that no line has been filed yet: there is nothing to compare with, and State
    // stays 0. The comparison comes before the filing below, so the line does not meet its own
    // copy in the tree.
    if (m_tree)
    {
        auto comparator = kernel::MakeElement<TLinComparator>();
        comparator->SetInput(copy);
        comparator->SetSelfTest(true);
        comparator->SetQTree(m_tree.get());
        comparator->SetSnapDistance(m_tolerance);
        comparator->DoIt();
        // Takes the result list over from the comparator: the local pointer frees it on each way
        // out of the block, and the comparator is left without a pointer to it.
        kernel::ElementPtr<TElement> output(comparator->GetOutput());
        comparator->SetOutput(nullptr);
        if (comparator->GetError() != 0)
        {
            // Without its list the line would read as swallowed by the others: a fault nobody made.
            kernel::Free(copy);
            return ComparisonFailed(*line, comparator->GetFailure());
        }
        // The order of the cases matters. An empty list is ruled out first because GetLine(0)
        // needs an entry; then a first segment from another line gives 2, and only a list that
        // still begins with this copy can give 1. The pointer comparison works because the
        // comparator was given this very copy as its Input.
        const auto* segments = dynamic_cast<const TLinesAbscEntity*>(output.get());
        if (!segments || segments->ElementsCount() == 0)
            state = 3;
        else if (segments->GetLine(0) != copy)
            state = 2;
        else if (segments->IsChanged())
            state = 1;
    }
    // The copy is filed whatever the verdict, so a line that fails is still a neighbour for the
    // lines after it.
    if (!m_tree)
        m_tree = kernel::MakeElement<TQTreeTopLin>();
    // The tree owns the copy from here; one it cannot take is freed at once.
    if (!FileIntoTree(*m_tree, *copy))
        kernel::Free(copy);
    SetState(state);
    if (state == 0)
        return true;
    SetPosition(line->GetRefX(), line->GetRefY());
    SetError(chk_PolyLineOverlay + state);
    ReportError();
    return false;
}

// --- Points close to points ---

TCheckPointPointDistance::TCheckPointPointDistance() = default;

TCheckPointPointDistance::~TCheckPointPointDistance() = default;

TRectEntityQTree* TCheckPointPointDistance::GetQTree() const
{
    return m_tree.get();
}

void TCheckPointPointDistance::PrepareRun()
{
    m_tree.reset();
}

std::int32_t TCheckPointPointDistance::GetFailureCode()
{
    return chk_PointDistance + GetState();
}

std::string TCheckPointPointDistance::ValueText()
{
    return "Vzdálenost " + processing::MeasureText(GetValue()) + " m";
}

std::string TCheckPointPointDistance::GetErrorMsg()
{
    return GetError() > 0 ? "Blízké body, souřadnice " + GetPositionText() : std::string();
}

bool TCheckPointPointDistance::Test()
{
    SetError(0);
    TGeometry* point = InputGeometry();
    // Other geometries pass and are not filed either, so they never count as neighbours of later
    // points.
    if (!point || !(point->Is<TPointElement>() || point->Is<TTextElement>()))
        return true;
    const double x = point->GetRefX();
    const double y = point->GetRefY();
    std::int32_t state = 0;
    if (m_tree)
    {
        // The square around the point is only a first choice, since its corners lie farther away
        // than the tolerance. With Tolerance 0.10, a point offset by 0.08 in both directions is
        // inside the square, but its distance is about 0.113, so it is passed over. A distance
        // equal to the tolerance passes too. Value receives the first distance found below the
        // tolerance, which need not be the smallest.
        m_tree->ForEachOverRectangle(x - m_tolerance, y - m_tolerance, x + m_tolerance, y + m_tolerance,
                                     [&](TElement* element) {
                                         const auto* other = dynamic_cast<const TRectEntity*>(element);
                                         if (!other || other == point)
                                             return true;
                                         const double distance = std::hypot(other->GetRefX() - x, other->GetRefY() - y);
                                         if (distance >= m_tolerance)
                                             return true;
                                         SetValue(distance);
                                         state = 1;
                                         return false;
                                     });
    }
    else
        m_tree = kernel::MakeElement<TRectEntityQTree>();
    // Filed after the search, and also when the point fails. The comparison with the point itself
    // in the search matters when the same point is tested again while the tree is kept.
    FileIntoTree(*m_tree, *point);
    SetState(state);
    if (state == 0)
        return true;
    SetPosition(x, y);
    SetError(chk_PointDistance + state);
    ReportError();
    return false;
}

// --- Points against lines ---

TCheckPointLineDistance::TCheckPointLineDistance() = default;

TCheckPointLineDistance::~TCheckPointLineDistance() = default;

TQTreeTopLin* TCheckPointLineDistance::GetQTree() const
{
    return m_tree.get();
}

TEntity* TCheckPointLineDistance::GetLines() const
{
    return m_lines.Get();
}

void TCheckPointLineDistance::SetLines(TEntity* lines)
{
    m_lines = lines;
}

TIntegerPropertyFilter* TCheckPointLineDistance::Filter()
{
    // The setters come through here and make the child on first use. The getters read m_filter
    // directly, so merely reading the properties adds no child.
    if (TIntegerPropertyFilter* filter = m_filter.Get())
        return filter;
    auto* filter = kernel::NewElement<TIntegerPropertyFilter>();
    AddElement(filter);
    m_filter = filter;
    return filter;
}

std::string TCheckPointLineDistance::GetPropertyName()
{
    const TIntegerPropertyFilter* filter = m_filter.Get();
    return filter ? filter->GetPropertyName() : std::string();
}

void TCheckPointLineDistance::SetPropertyName(const std::string& name)
{
    Filter()->SetPropertyName(name);
}

std::string TCheckPointLineDistance::GetValuesString()
{
    const TIntegerPropertyFilter* filter = m_filter.Get();
    return filter ? filter->GetValuesString() : std::string();
}

void TCheckPointLineDistance::SetValuesString(const std::string& values)
{
    Filter()->SetValuesString(values);
}

bool TCheckPointLineDistance::GetExclude()
{
    const TIntegerPropertyFilter* filter = m_filter.Get();
    return filter && filter->GetExclude();
}

void TCheckPointLineDistance::SetExclude(bool exclude)
{
    Filter()->SetExclude(exclude);
}

void TCheckPointLineDistance::PrepareRun()
{
    // Only the tree is dropped; the Lines reference and the filter settings stay for the next run.
    m_tree.reset();
}

std::int32_t TCheckPointLineDistance::GetFailureCode()
{
    // The base is shared with TCheckPointPointDistance, so 6021 alone does not tell which of the
    // two checks failed.
    return chk_PointDistance + GetState();
}

std::string TCheckPointLineDistance::ValueText()
{
    return "Vzdálenost od linie " + processing::MeasureText(GetValue()) + " m";
}

std::string TCheckPointLineDistance::GetErrorMsg()
{
    return GetError() > 0 ? "Bod u linie, souřadnice " + GetPositionText() : std::string();
}

TQTreeTopLin* TCheckPointLineDistance::LinesTree(TElement* point)
{
    // Once built, the tree is used for all later points until PrepareRun, even if these belong to
    // another map or Lines is set anew.
    if (m_tree)
        return m_tree.get();
    std::vector<TPolyLineElement*> lines;
    if (const TEntity* source = m_lines.Get())
        GatherDunelLines(*source, lines);
    else if (const TInterpretLayer* layer = LineLayerFor(*point))
        for (int i = 0; i < layer->ElementsCount(); ++i)
            if (const auto* collection = dynamic_cast<const TPolyLineCollection*>(layer->Get(i)))
                GatherDunelLines(*collection, lines);
    // No tree is kept when no lines are found, so the next point looks for them again.
    if (lines.empty())
        return nullptr;
    m_tree = kernel::MakeElement<TQTreeTopLin>();
    for (TPolyLineElement* line : lines)
        FileIntoTree(*m_tree, *line);
    return m_tree.get();
}

bool TCheckPointLineDistance::Test()
{
    SetError(0);
    TElement* object = TestInput();
    TGeometry* point = object && object->Is<TDunelPointElement>() ? InputGeometry() : nullptr;
    if (!point)
        return true;
    // The filter counts only with a value list; a property name or Exclude alone leaves every
    // point to be checked. It runs before LinesTree, so points it turns away do not cause the tree
    // to be built.
    if (TIntegerPropertyFilter* filter = m_filter.Get(); filter && !filter->GetValuesString().empty())
    {
        filter->SetInput(object);
        filter->DoIt();
        if (!filter->GetResult())
            return true;
    }
    TQTreeTopLin* tree = LinesTree(object);
    if (!tree)
        return true;
    const double x = point->GetRefX();
    const double y = point->GetRefY();
    bool onLine = false;
    // The tree offers lines near the point, and IsHitByXY decides. The search ends at the first
    // hit; going on would let a later miss overwrite onLine.
    tree->ForEachOverRectangle(x - m_tolerance, y - m_tolerance, x + m_tolerance, y + m_tolerance,
                               [&](TElement* element) {
                                   auto* line = dynamic_cast<TPolyLineElement*>(element);
                                   onLine = line && line->IsHitByXY(x, y, m_tolerance);
                                   return !onLine;
                               });
    // The two flags differ exactly when the point is at fault: a hit without InTolerance, or no
    // hit with it. A hit with InTolerance, or no hit without it, gives State 0.
    const std::int32_t state = onLine != m_inTolerance ? 1 : 0;
    SetState(state);
    if (state == 0)
        return true;
    SetPosition(x, y);
    SetError(chk_PointDistance + state);
    ReportError();
    return false;
}
