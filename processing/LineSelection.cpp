/*
 * Picks out, finds or moves line objects by asking which areas and map objects share their
 * geometry. The five tools work through the owner chain: a line's direct owners lead to areas, and
 * from an area the search climbs to a map object held by a given layer. Four of them go through
 * the Input or a line layer object by object, while the area finder takes one bare line and
 * answers one area. Layers are held through references that can become null, so the loops that
 * pump messages check them again before going on. Selected objects are added to an Output entity,
 * and only the transfer tool takes them out of their old layer.
 */
#include "processing/LineSelection.h"

#include "dunel/TDunelElement.h"
#include "editing/TGraphicEditor.h"
#include "kernel/PropInfo.h"
#include "kernel/StringHelpers.h"
#include "kernel/TMevraClasses.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TGeometryElementCollection.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <vector>

namespace {

// Layer references are marked as not stored, here and in the tables below; the flag, names and
// comment carry no such mark.
constexpr kernel::PropInfo kSelectAreasBordersProperties[] = {
    kernel::Property<&TSelectAreasBorders::GetLines, &TSelectAreasBorders::SetLines>("Lines").NotStored(),
    kernel::Property<&TSelectAreasBorders::GetAreas, &TSelectAreasBorders::SetAreas>("Areas").NotStored(),
    kernel::Property<&TSelectAreasBorders::GetOuter, &TSelectAreasBorders::SetOuter>("Outer"),
    kernel::Property<&TSelectAreasBorders::GetComment, &TSelectAreasBorders::SetComment>("Comment"),
};

constexpr kernel::PropInfo kLineFindAreaProperties[] = {
    kernel::Property<&TLineFindAreaForLayer::GetLayer, &TLineFindAreaForLayer::SetLayer>("Layer").NotStored(),
};

constexpr kernel::PropInfo kFindLinesForLayerNameProperties[] = {
    kernel::Property<&TFindLinesForLayerName::GetLayerName, &TFindLinesForLayerName::SetLayerName>("LayerName"),
    kernel::Property<&TFindLinesForLayerName::GetNotLayerName, &TFindLinesForLayerName::SetNotLayerName>(
        "NotLayerName"),
};

constexpr kernel::PropInfo kPseudoBordersProperties[] = {
    kernel::Property<&TFindAreaPseudoBorders::GetRefAreasLayer, &TFindAreaPseudoBorders::SetRefAreasLayer>(
        "RefAreasLayer")
        .NotStored(),
    kernel::Property<&TFindAreaPseudoBorders::GetRefAreaClassName, &TFindAreaPseudoBorders::SetRefAreaClassName>(
        "RefAreaClassName"),
};

constexpr kernel::PropInfo kSafeTransferProperties[] = {
    kernel::Property<&TSafeTransferLinesFromTo::GetSourceLayer, &TSafeTransferLinesFromTo::SetSourceLayer>(
        "SourceLayer")
        .NotStored(),
    kernel::Property<&TSafeTransferLinesFromTo::GetDestinationLayer, &TSafeTransferLinesFromTo::SetDestinationLayer>(
        "DestinationLayer")
        .NotStored(),
    kernel::Property<&TSafeTransferLinesFromTo::GetRefAreasLayer, &TSafeTransferLinesFromTo::SetRefAreasLayer>(
        "RefAreasLayer")
        .NotStored(),
    kernel::Property<&TSafeTransferLinesFromTo::GetRefAreaClassName, &TSafeTransferLinesFromTo::SetRefAreaClassName>(
        "RefAreaClassName"),
};

bool IsEmpty(const TEntity* layer)
{
    // A reference that has become null and a layer without elements get the same answer, so
    // callers need one test before they start a run.
    return !layer || layer->ElementsCount() == 0;
}

/// The areas a line borders, in owner order; a hole stands for the area that owns it.
std::vector<TAreaElement*> BorderingAreas(const TGeometry& line)
{
    std::vector<TAreaElement*> areas;
    for (TEntity* owner : kernel::OwnersOf(line))
        if (auto* area = dynamic_cast<TAreaElement*>(owner))
        {
            // A hole may have no owning area, hence the second null test before the push.
            // Duplicates stay in: a line shared by two holes of one area yields that area twice,
            // so callers must compare areas and not count entries.
            if (area->GetIsHole())
                area = area->GetHoleOwnerArea();
            if (area)
                areas.push_back(area);
        }
    return areas;
}

const kernel::ElementClass& MapObjectClass()
{
    return TGeometryElement::StaticClass();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSelectAreasBorders, TTool, kSelectAreasBordersProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TLineFindAreaForLayer, TTool, kLineFindAreaProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFindLinesForLayerName, TTool, kFindLinesForLayerNameProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TFindAreaPseudoBorders, TTool, kPseudoBordersProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSafeTransferLinesFromTo, TTool, kSafeTransferProperties);

// --- Borders of an area layer ---

void TSelectAreasBorders::SetOutput(TElement* output)
{
    // The previous output is read before the base setter replaces it. Setting the same one again
    // must return early, or the output in use would be freed. The old one is freed only while it
    // is still a child of this tool.
    TElement* previous = GetOutput();
    if (previous == output)
        return;
    TTool::SetOutput(output);
    if (previous && IndexOf(previous) >= 0)
        FreeElement(previous);
    if (output)
        AddElement(output);
}

void TSelectAreasBorders::DoIt()
{
    TTool::DoIt();
    SetError(0);
    TEntity* lines = m_lines.Get();
    TEntity* areas = m_areas.Get();
    if (IsEmpty(lines))
    {
        SetError(1);
        platform::Notify().ShowWarning(m_comment + ": Vrstva linií není nastavena nebo je prázdná!");
        return;
    }
    if (IsEmpty(areas))
    {
        SetError(1);
        platform::Notify().ShowWarning(m_comment + ": Vrstva ploch není nastavena nebo je prázdná!");
        return;
    }
    StartProgress(m_comment, 0, lines->GetLastIndex());
    int selected = 0;
    for (int i = 0; i < lines->ElementsCount(); ++i)
    {
        // The pump can let other code run, so the layers are tested again after it. The areas
        // reference is read only once the check that takes this tool has passed, because the
        // condition stops at the first failure.
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, lines) || !m_areas.Get())
                return;
        }
        auto* object = dynamic_cast<TDunelLineElement*>(lines->Get(i));
        TGeometry* line = object ? object->GetGeometry() : nullptr;
        if (!line)
            continue;
        TAreaElement* first = nullptr;
        bool select = false;
        for (TAreaElement* area : BorderingAreas(*line))
        {
            // An area whose map object lies outside the areas layer is passed over and does not
            // count as a second neighbour, so with the outer option a line between such an area
            // and one of the layer is still selected.
            if (!area->FindFirstClassWithOwnerInOwners(MapObjectClass(), areas))
                continue;
            if (!m_outer)
            {
                select = true;
                break;
            }
            // Only a different area rules the line out. Neighbours A and A keep it selected, as
            // when two holes of A share it; A and then B clear the selection and end the search.
            if (first && first != area)
            {
                select = false;
                break;
            }
            first = area;
            select = true;
        }
        if (!select)
            continue;
        // The output is made at the first selected line, so a run that selects nothing creates
        // none. SetOutput makes the new entity a child of the tool.
        auto* output = dynamic_cast<TEntity*>(GetOutput());
        if (!output)
        {
            output = kernel::NewElement<TOwnerEntity>();
            SetOutput(output);
        }
        output->AddElement(object);
        SetProgressText(std::to_string(selected) + "/" + std::to_string(lines->ElementsCount()));
        ++selected;
    }
    EndProgress();
}

// --- The area of a layer beside a line ---

std::string TLineFindAreaForLayer::NumberToPropertyName(int number)
{
    return number == 0 ? "Layer" : std::string();
}

void TLineFindAreaForLayer::DoIt()
{
    TTool::DoIt();
    // Cleared before the search, so a run that finds no area does not leave the result of an
    // earlier one.
    SetOutput(nullptr);
    auto* line = dynamic_cast<TPolyLineElement*>(GetInput());
    TEntity* layer = m_layer.Get();
    if (!line || !layer)
        return;
    for (TAreaElement* area : BorderingAreas(*line))
        if (area->FindClassWithOwnerInOwners(MapObjectClass(), layer))
        {
            SetOutput(area);
            return;
        }
}

// --- Lines shared with named layers ---

std::string TFindLinesForLayerName::NumberToPropertyName(int number)
{
    switch (number)
    {
    case 0:
        return "LayerName";
    case 1:
        return "NotLayerName";
    default:
        return {};
    }
}

void TFindLinesForLayerName::DoIt()
{
    TTool::DoIt();
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (IsEmpty(input))
        return;
    auto* output = dynamic_cast<TEntity*>(GetOutput());
    // An output that is set but is no entity ends the run; it is not replaced.
    if (GetOutput() && !output)
        return;
    if (!output)
    {
        output = kernel::NewElement<TPolyLineCollection>();
        SetOutput(output);
    }
    const std::vector<std::string> wantedNames = kernel::SplitCommaText(m_layerName);
    const std::vector<std::string> unwantedNames = kernel::SplitCommaText(m_notLayerName);
    auto heldByOneOf = [](const TElement& object, const std::vector<std::string>& names) {
        // An empty list gives false here: without wanted names nothing is selected, and without
        // unwanted names nothing is excluded.
        return std::any_of(names.begin(), names.end(),
                           [&](const std::string& name) { return object.FindOwnerName(name) != nullptr; });
    };
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        auto* q = dynamic_cast<TGeometryElement*>(input->Get(i));
        auto* line = q ? dynamic_cast<TPolyLineElement*>(q->GetGeometry()) : nullptr;
        if (!line)
            continue;
        bool wanted = false;
        bool unwanted = false;
        for (TEntity* owner : kernel::OwnersOf(*line))
        {
            // Only map objects that own the line are asked for their layers; other owners, such as
            // a collection holding the bare line, are skipped.
            if (!owner->Is<TGeometryElement>())
                continue;
            wanted = wanted || heldByOneOf(*owner, wantedNames);
            if (heldByOneOf(*owner, unwantedNames))
            {
                // One unwanted owner outweighs any number of wanted ones, so the search can stop.
                // A wanted match must go on to the remaining owners, since a later one may still
                // exclude the line.
                unwanted = true;
                break;
            }
        }
        if (wanted && !unwanted)
            output->AddElement(q);
    }
}

// --- Lines inside one reference object ---

void TFindAreaPseudoBorders::SetRefAreaClassName(const std::string& name)
{
    m_refClassName = name;
    // The class is looked up here once and must change together with the name. While it is null,
    // the run selects nothing.
    m_refClass = GetMevraClass(name);
}

void TFindAreaPseudoBorders::DoIt()
{
    TTool::DoIt();
    // Made before the input is tested, so the caller gets an empty entity even when there is no
    // input.
    auto* output = kernel::NewElement<TOwnerEntity>();
    SetOutput(output);
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input)
        return;
    StartProgress("Hledání pseudohranic ploch", 0, input->GetLastIndex());
    for (int i = 0; i < input->ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, input))
                return;
        }
        auto* object = dynamic_cast<TGeometryElement*>(input->Get(i));
        TGeometry* line = object ? object->GetGeometry() : nullptr;
        // Read anew for each object, because the layer may go away during a pump; the remaining
        // lines are then skipped.
        TEntity* refLayer = m_refAreas.Get();
        if (!line || !refLayer || !m_refClass)
            continue;
        TElement* first = nullptr;
        for (TAreaElement* area : BorderingAreas(*line))
        {
            TElement* ref = area->FindClassWithOwnerInOwners(*m_refClass, refLayer);
            if (!ref)
                continue;
            // The first reference object found is remembered, and a later area leading to the same
            // one proves the line lies inside it. With areas leading to none, R and R, the first
            // is skipped, the second sets R and the third matches. The break keeps the object from
            // being added twice.
            if (!first)
                first = ref;
            else if (ref == first)
            {
                output->AddElement(object);
                break;
            }
        }
    }
    // Ended by every run, so that no finished progress window stays on the screen.
    EndProgress();
}

// --- Moving lines between layers ---

void TSafeTransferLinesFromTo::SetRefAreaClassName(const std::string& name)
{
    m_refClassName = name;
    m_refClass = GetMevraClass(name);
}

void TSafeTransferLinesFromTo::DoIt()
{
    TTool::DoIt();
    m_notTransferred = 0;
    // Error 1 is set in advance, so the early returns below report failure without setting it
    // themselves. An input that is no entity also ends this way, but without a box.
    SetError(1);
    TElement* input = GetInput();
    TEntity* source = m_source.Get();
    TEntity* destination = m_destination.Get();
    if (!input)
    {
        platform::Notify().ShowWarning("Bohužel, Chybí vstupní entita linií");
        return;
    }
    if (!source)
    {
        platform::Notify().ShowWarning("Bohužel, zdrojová vrstva linií nebyla nalezena");
        return;
    }
    if (!destination)
    {
        platform::Notify().ShowWarning("Bohužel, cílová vrstva linií nebyla nalezena");
        return;
    }
    auto* selection = dynamic_cast<TEntity*>(input);
    if (!selection)
        return;
    SetError(0);
    const int last = selection->GetLastIndex();
    if (last >= 0)
        StartProgress("Přenos vybraných linií z " + source->GetName() + " do " + destination->GetName(), 0, last);
    TEntity* refLayer = m_refAreas.Get();
    SetProgressText(refLayer ? "Referenční plochy: " + refLayer->GetName() : std::string("Bez referenčních ploch"));
    // Without a class, map objects of any kind count as references; the pseudo-border search stops
    // selecting in that case.
    const kernel::ElementClass& refClass = m_refClass ? *m_refClass : MapObjectClass();
    // Runs backwards because moved objects are removed from the selection on the way: removing
    // index 2 of three leaves 0 and 1 in place for the next rounds.
    for (int n = last; n >= 0; --n)
    {
        if (n % processing::kPumpEvery == 0)
        {
            // Turns the falling index into rising progress: with last at 9, index 9 gives 0 and
            // index 0 gives 9.
            SetProgress(last - n);
            if (!processing::PumpKeepsAlive(*this, selection) || !m_source.Get() || !m_destination.Get())
                return;
        }
        // The selection may have become shorter during a pump, so an index past its end is skipped
        // and not counted as left behind.
        if (n >= selection->ElementsCount())
            continue;
        auto* q = dynamic_cast<TGeometryElement*>(selection->Get(n));
        TGeometry* line = q ? q->GetGeometry() : nullptr;
        // The null test comes first and guards the owner search. Without a reference layer the
        // search is not made, and only objects without geometry stay behind.
        if (!line || (refLayer && line->FindClassWithOwnerInOwners(refClass, refLayer)))
        {
            ++m_notTransferred;
            continue;
        }
        // The destination takes the object before the others let go, so it never drops to no owner at all.
        destination->AddElement(q);
        source->RemoveElement(q);
        selection->RemoveElementIndex(n);
    }
    EndProgress();
    if (m_notTransferred > 0)
        platform::Notify().ShowInformation("Nebylo přeneseno " + std::to_string(m_notTransferred) +
                                           " linií jsou patrně součástí ploch.");
    // Posted once after the loop, also when nothing was moved; a run that returns early posts
    // nothing.
    PostMsg(tm_ModelChanged);
}
