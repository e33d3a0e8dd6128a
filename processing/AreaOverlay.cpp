/*
 * Computes which source objects cover each area that arises when the border lines of two area
 * layers, or of one layer with itself, are cut against each other. `DoIt` checks the inputs,
 * `BuildAreas` turns copies of the lines into new areas, and one of the two overlay passes looks
 * up the source objects at each new area's reference point. The result is a collection of overlay
 * elements, each with the new area as geometry and its sources in `A1` and `A2`. Such an element
 * answers prefixed property names by passing them on to those sources. The source layers are
 * looked up again after the build, so they have to outlive it.
 */
#include "processing/AreaOverlay.h"

#include "kernel/PropInfo.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/PointSearchTree.h"
#include "mapmodels/TLineExtractor.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/LayerCleanup.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElementCollection.h"
#include "space/TQTree.h"
#include "space/TQTreeTools.h"

#include <cmath>

namespace {

// The element's own properties. Names with an `A1_`, `A2_`, `G1_` or `G2_` prefix are not in this
// table; `Route` resolves them at run time against whatever source the element holds.
constexpr kernel::PropInfo kOverlayElementProperties[] = {
    kernel::Property<&TOverlayGeometryElement::GetA1, &TOverlayGeometryElement::SetA1>("A1").NotStored(),
    kernel::Property<&TOverlayGeometryElement::GetA2, &TOverlayGeometryElement::SetA2>("A2").NotStored(),
    kernel::ReadOnly<&TOverlayGeometryElement::GetIsA1>("IsA1"),
    kernel::ReadOnly<&TOverlayGeometryElement::GetIsA2>("IsA2"),
    kernel::ReadOnly<&TOverlayGeometryElement::GetIsEmpty>("IsEmpty"),
    kernel::ReadOnly<&TOverlayGeometryElement::GetIsFull>("IsFull"),
    kernel::ReadOnly<&TOverlayGeometryElement::GetArea>("Area"),
};

constexpr kernel::PropInfo kCreateOverlayProperties[] = {
    kernel::Property<&TCreateOverlayAreas::GetA1_Areas, &TCreateOverlayAreas::SetA1_Areas>("A1_Areas").NotStored(),
    kernel::Property<&TCreateOverlayAreas::GetA2_Areas, &TCreateOverlayAreas::SetA2_Areas>("A2_Areas").NotStored(),
    kernel::Property<&TCreateOverlayAreas::GetA1_Lines, &TCreateOverlayAreas::SetA1_Lines>("A1_Lines").NotStored(),
    kernel::Property<&TCreateOverlayAreas::GetA2_Lines, &TCreateOverlayAreas::SetA2_Lines>("A2_Lines").NotStored(),
    kernel::Property<&TCreateOverlayAreas::GetCreateEmpty, &TCreateOverlayAreas::SetCreateEmpty>("CreateEmpty"),
    kernel::Property<&TCreateOverlayAreas::GetComment, &TCreateOverlayAreas::SetComment>("Comment"),
    kernel::Property<&TCreateOverlayAreas::GetOneLayer, &TCreateOverlayAreas::SetOneLayer>("OneLayer"),
};

constexpr const char* kMissing = "chybí nebo je prázdná!";

bool Empty(const TEntity* entity)
{
    return !entity || entity->ElementsCount() == 0;
}

// The finder is shared between lookups, so the caller has to set its input to the wanted tree
// first. Tolerance 0 asks for a hit on the point itself; null means that nothing was found there.
TElement* FindAt(TFindRectEntityInQTreeByXY& finder, double x, double y)
{
    finder.SetX(x);
    finder.SetY(y);
    finder.SetTolerance(0);
    finder.DoIt();
    return finder.GetOutput();
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TOverlayGeometryElement, TGeometryElement, kOverlayElementProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TCreateOverlayAreas, TTool, kCreateOverlayProperties);

// --- The overlay element ---

double TOverlayGeometryElement::GetArea() const
{
    // The sign is dropped, so an area of -12.5 reads as 12.5; missing geometry, or geometry that
    // is no area, reads as 0.
    auto* area = dynamic_cast<TAreaElement*>(GetGeometry());
    return area ? std::abs(area->GetArea()) : 0.0;
}

// Keeps the field and the child list in step: a held source is also a child of this element. The
// field is overwritten before the old source is judged, so the tests below see the new state. With
// A1 = A2 = X, setting A1 to Y leaves X in A2, and X stays a child; setting A2 to Y as well then
// frees X. A null source just clears the field.
void TOverlayGeometryElement::Hold(kernel::Ref<TElement>& field, TElement* source)
{
    TElement* old = field.Get();
    if (old == source)
        return;
    field = source;
    if (source)
        AddElement(source);
    // The other field, or a further overlapping object, may hold the same object: it stays a child then.
    if (old && old != m_a1.Get() && old != m_a2.Get() && IndexOf(old) >= 0)
        FreeElement(old);
}

// Splits a prefixed name into a target and the name to ask it for: "A2_Name" gives the A2 object
// and "Name". True says that the name has the prefix form, not that a target exists, so `target`
// may be null and callers have to test it. Plain "A1" and "A2" are too short to match and stay
// with the base class.
bool TOverlayGeometryElement::Route(const std::string& name, TElement*& target, std::string& inner) const
{
    if (name.size() <= 2 || (name[0] != 'A' && name[0] != 'G') || (name[1] != '1' && name[1] != '2') ||
        name[2] != '_')
        return false;
    inner = name.substr(3);
    TElement* source = name[1] == '1' ? GetA1() : GetA2();
    target = source;
    // The G prefix asks the source's geometry instead of the object: the simple geometry it
    // returns for this element's own reference point. "G1_Area" thus concerns the part of A1 lying
    // there. A source that is no geometry element gives a null target.
    if (name[0] == 'G')
    {
        auto* object = dynamic_cast<TGeometryElement*>(source);
        target = object ? object->GetSimpleGeometryByXY(GetRefX(), GetRefY(), 0) : nullptr;
    }
    return true;
}

bool TOverlayGeometryElement::HasPropertyByName(const std::string& name)
{
    TElement* target = nullptr;
    std::string inner;
    if (!Route(name, target, inner))
        return TGeometryElement::HasPropertyByName(name);
    return target && target->HasPropertyByName(inner);
}

// A prefixed name without a target gives an empty string and does not fall back to the element's
// own properties. An empty result can therefore also mean that no source lies there;
// `HasPropertyByName` tells the two apart.
std::string TOverlayGeometryElement::GetPropertyStringByName(const std::string& name)
{
    TElement* target = nullptr;
    std::string inner;
    if (!Route(name, target, inner))
        return TGeometryElement::GetPropertyStringByName(name);
    return target ? target->GetPropertyStringByName(inner) : std::string();
}

// --- The overlay of two layers, or of one with itself ---

bool TCreateOverlayAreas::InputsPresent()
{
    // Named as the overlay's dialog names the layers, not by the properties that hold them.
    const char* missing = nullptr;
    // The first gap in this order is the one named, so a single box appears even when several
    // layers are missing. With `OneLayer` the second pair is not looked at.
    if (Empty(m_a1Areas.Get()))
        missing = ": první vrstva ploch ";
    else if (Empty(m_a1Lines.Get()))
        missing = ": vrstva linií první vrstvy ";
    else if (!m_oneLayer && Empty(m_a2Areas.Get()))
        missing = ": druhá vrstva ploch ";
    else if (!m_oneLayer && Empty(m_a2Lines.Get()))
        missing = ": vrstva linií druhé vrstvy ";
    if (missing)
        platform::Notify().ShowWarning(m_comment + missing + kMissing);
    return !missing;
}

// Null tells `DoIt` to stop. `Error` becomes `kAreasNotBuilt` when the cleaner, the removal of
// invalid lines or the builder reports an error; a run stopped by the pump returns null without
// setting it.
TEntity* TCreateOverlayAreas::BuildAreas()
{
    SetProgressText("Kopírování linií");
    // Copies, so cutting the lines where the layers cross never changes the layers themselves.
    auto* work = kernel::NewElement<TPolyLineString>();
    AddElement(work);
    auto extractor = kernel::MakeElement<TLineExtractor>();
    extractor->SetNoProgress(true);
    extractor->SetCopyLines(true);
    extractor->SetOutput(work);
    extractor->SetInput(m_a1Lines.Get());
    extractor->DoIt();
    if (!m_oneLayer)
    {
        // The second run writes to the same output, so the lines of both layers lie together in
        // `work` and can be cut against each other.
        extractor->SetInput(m_a2Lines.Get());
        extractor->DoIt();
    }
    extractor.reset();
    work->ResetAndUpdate();
    SetProgressText("... a spojení linií");
    if (!processing::PumpKeepsAlive(*this, nullptr))
        return nullptr;
    auto cleaner = kernel::MakeElement<TClearLines>();
    cleaner->SetNoProgress(true);
    cleaner->SetSelfTest(true);
    cleaner->SetInput(work);
    cleaner->DoIt();
    // A cleaner that failed has said which step in its box: no areas are built from lines half cleaned.
    if (cleaner->GetError() != 0)
    {
        SetError(kAreasNotBuilt);
        return nullptr;
    }
    cleaner.reset();

    SetProgressText("... Čištění linií");
    // Runs after the cleaner, so it also judges the pieces that the cutting produced.
    auto invalid = kernel::MakeElement<TClearNoValidLines>();
    invalid->SetNoProgress(true);
    invalid->SetWithoutPrompt(true);
    invalid->SetInput(work);
    invalid->DoIt();
    if (invalid->GetError() != 0)
    {
        SetError(kAreasNotBuilt);
        return nullptr;
    }
    invalid.reset();
    work->ResetAndUpdate();
    SetProgressText("... Tvorba překryvných ploch");
    if (!processing::PumpKeepsAlive(*this, nullptr))
        return nullptr;
    auto builder = kernel::MakeElement<TAreasFromClearLines>();
    builder->SetNoProgress(true);
    builder->SetInput(work);
    builder->DoIt();
    if (builder->GetError() != 0)
    {
        SetError(kAreasNotBuilt);
        return nullptr;
    }
    // The tool takes the areas over before the local builder goes at return, since the overlay
    // passes still need them.
    auto* areas = dynamic_cast<TEntity*>(builder->GetOutput());
    if (areas)
        AddElement(areas);
    return areas;
}

void TCreateOverlayAreas::DoIt()
{
    TTool::DoIt();
    SetError(0);
    // Cleared before the checks, so a run that stops early does not leave the previous result as
    // its output.
    SetOutput(nullptr);
    if (m_comment.empty())
        m_comment = GetName();
    if (!InputsPresent())
    {
        SetError(kNoLayer);
        return;
    }
    StartProgress(m_comment, 0, 0);
    if (!processing::PumpKeepsAlive(*this, nullptr))
        return;
    TEntity* areas = BuildAreas();
    // The pump lets handlers run during the build, so the source layers are checked again before
    // the search trees are made from them.
    if (!areas || !m_a1Areas.Get() || (!m_oneLayer && !m_a2Areas.Get()))
    {
        EndProgress();
        return;
    }
    SetProgressText(m_oneLayer ? "Finalizace - hledání v překryvů ve vrstvě..."
                               : "Finalizace - hledání v překrývajících se vrstvách...");
    SetMaxProgress(areas->GetLastIndex());
    auto* overlay = kernel::NewElement<TGeometryElementCollection>();
    overlay->SetName("OVERLAY");
    AddElement(overlay);
    SetOutput(overlay);
    if (m_oneLayer)
        OverlayOneLayer(*areas, *overlay);
    else
        OverlayTwoLayers(*areas, *overlay);
    EndProgress();
}

// Each new area is tested by its reference point alone, which suffices because the lines were cut
// where the layers cross. An area found in just one layer is kept with the other field null.
void TCreateOverlayAreas::OverlayTwoLayers(TEntity& areas, TRectEntity& overlay)
{
    SetProgressText("... příprava pracovních QTree ploch A1");
    TRectEntityQTree* tree1 = mapmodels::NewPointSearchTree(*m_a1Areas.Get(), 0, "A1 QT");
    AddElement(tree1);
    SetProgressText("... příprava pracovních QTree ploch A2");
    TRectEntityQTree* tree2 = mapmodels::NewPointSearchTree(*m_a2Areas.Get(), 0, "A2 QT");
    AddElement(tree2);
    auto finder = kernel::MakeElement<TFindRectEntityInQTreeByXY>();
    finder->SetNoProgress(true);
    for (int i = 0; i < areas.ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, &areas))
                return;
        }
        auto* area = dynamic_cast<TAreaElement*>(areas.Get(i));
        if (!area)
            continue;
        finder->SetInput(tree1);
        TElement* first = FindAt(*finder, area->GetRefX(), area->GetRefY());
        finder->SetInput(tree2);
        TElement* second = FindAt(*finder, area->GetRefX(), area->GetRefY());
        // An area that neither layer covers, such as a gap enclosed by border lines, is dropped
        // unless `CreateEmpty` asks for it.
        if (!first && !second && !m_createEmpty)
            continue;
        auto* element = kernel::NewElement<TOverlayGeometryElement>();
        element->SetGeometry(area);
        element->SetA1(first);
        element->SetA2(second);
        overlay.AddAndUpdateRect(element);
    }
}

// Keeps the areas whose reference point is hit by at least two different objects of the layer;
// `CreateEmpty` has no effect here. A1 and A2 are the first two hits in the tree's walking order.
void TCreateOverlayAreas::OverlayOneLayer(TEntity& areas, TRectEntity& overlay)
{
    SetProgressText("... příprava pracovních QTree ploch A1");
    TRectEntityQTree* tree = mapmodels::NewPointSearchTree(*m_a1Areas.Get(), 0, "A1 QT");
    AddElement(tree);
    for (int i = 0; i < areas.ElementsCount(); ++i)
    {
        if (i % processing::kPumpEvery == 0)
        {
            SetProgress(i);
            if (!processing::PumpKeepsAlive(*this, &areas))
                return;
        }
        auto* area = dynamic_cast<TAreaElement*>(areas.Get(i));
        if (!area)
            continue;
        const double x = area->GetRefX(), y = area->GetRefY();
        TElement* first = nullptr;
        TOverlayGeometryElement* element = nullptr;
        // The rectangle, grown by 1.0 on each side, merely preselects: an area from 10 to 20 in x
        // is searched from 9 to 21. The exact hit test on the reference point decides.
        tree->ForEachOverRectangle(area->GetMinX() - 1.0, area->GetMinY() - 1.0, area->GetMaxX() + 1.0,
                                   area->GetMaxY() + 1.0, [&](TElement* candidate) {
                                       auto* rect = dynamic_cast<TRectEntity*>(candidate);
                                       // Skipping a repeat of `first` keeps an object from being
                                       // paired with itself.
                                       if (!rect || !rect->IsHitByXY(x, y, 0) || candidate == first)
                                           return true;
                                       if (!first)
                                           first = candidate;
                                       else if (!element)
                                       {
                                           // For the hits P, Q, Q, R, P becomes `first`, the first
                                           // Q creates the element with A1 = P and A2 = Q, the
                                           // second Q is skipped as already owned, and R is added
                                           // as a further child without a field of its own.
                                           element = kernel::NewElement<TOverlayGeometryElement>();
                                           element->SetGeometry(area);
                                           element->SetA1(first);
                                           element->SetA2(candidate);
                                       }
                                       else if (!candidate->IsMyOwner(element))
                                           element->AddElement(candidate);
                                       return true;
                                   });
        // With no hit or a single one no element was created, so the area leaves no trace in the
        // overlay.
        if (element)
            overlay.AddAndUpdateRect(element);
    }
}
