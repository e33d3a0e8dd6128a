/*
 * Repairs faults that a check has found in map lines and in the kinds of map objects. A tool reads
 * its Input, returns early when that has the wrong type, and changes or frees the geometry in
 * place. Two tools work on a single line; the third walks a collection of error elements backwards
 * and pumps messages between steps. When vertices have gone, the line's own extent is recalculated
 * before the areas pieced from it follow.
 */
#include "processing/TSolveErrors.h"

#include "dunel/TDunelElement.h"
#include "editing/TDunelDruhy.h"
#include "kernel/MessagePump.h"
#include "kernel/NumberText.h"
#include "kernel/PropInfo.h"
#include "linenet/TAreaPointPlacer.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/TErrorGeometryElement.h"
#include "space/TAreaElement.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <vector>

namespace {

constexpr kernel::PropInfo kCriticalDistancesProperties[] = {
    kernel::Property<&TSolveCriticalLinePointDistances::GetTolerance, &TSolveCriticalLinePointDistances::SetTolerance>(
        "Tolerance"),
    kernel::Property<&TSolveCriticalLinePointDistances::GetRefLines, &TSolveCriticalLinePointDistances::SetRefLines>(
        "RefLines")
        .NotStored(),
    kernel::Property<&TSolveCriticalLinePointDistances::GetKillErrorElements,
                     &TSolveCriticalLinePointDistances::SetKillErrorElements>("KillErrorElements"),
    kernel::Property<&TSolveCriticalLinePointDistances::GetShowMessages,
                     &TSolveCriticalLinePointDistances::SetShowMessages>("ShowMessages"),
};

constexpr kernel::PropInfo kZeroLineProperties[] = {
    kernel::Property<&TSolveZeroLine::GetKillErrorElements, &TSolveZeroLine::SetKillErrorElements>("KillErrorElements"),
    kernel::Property<&TSolveZeroLine::GetShowMessages, &TSolveZeroLine::SetShowMessages>("ShowMessages"),
};

constexpr kernel::PropInfo kDruhBarvaZnackaProperties[] = {
    kernel::Property<&TSolveDruhBarvaZnacka::GetDruhy, &TSolveDruhBarvaZnacka::SetDruhy>("Druhy").NotStored(),
    kernel::Property<&TSolveDruhBarvaZnacka::GetLayer, &TSolveDruhBarvaZnacka::SetLayer>("Layer").NotStored(),
    kernel::Property<&TSolveDruhBarvaZnacka::GetByDruh, &TSolveDruhBarvaZnacka::SetByDruh>("ByDruh"),
    kernel::Property<&TSolveDruhBarvaZnacka::GetKillErrorElements, &TSolveDruhBarvaZnacka::SetKillErrorElements>(
        "KillErrorElements"),
};

constexpr const char* kShortLine = "Nelze opravit ... Krátká linie !";
constexpr const char* kReferenceLine = "Nelze opravit ... je součástí ref.vrstvy: ";
constexpr const char* kOnlyZeroLines = "Rušit je možné jen linie s nulovou délkou a podobnými úchylkami!";
constexpr const char* kDruhProgress = "Oprava Druhu podle barvy a Značky...";

/// Within the tolerance on both axes and in distance.
bool Close(const TPolyElement& line, int i, int j, double tolerance)
{
    // The distance is the deciding test: with a tolerance of 0.1, offsets of 0.08 on both axes
    // pass the axis tests, but the distance is about 0.113 and the vertices count as apart. A
    // distance equal to the tolerance is still close.
    const double dx = line.GetX(j) - line.GetX(i);
    const double dy = line.GetY(j) - line.GetY(i);
    return std::abs(dx) <= tolerance && std::abs(dy) <= tolerance && std::hypot(dx, dy) <= tolerance;
}

/// Whether a Dunel line object of `layer` holds the line.
bool HeldByLineOf(const TElement& line, const TEntity& layer)
{
    // The search goes two steps up: from the line to the objects that hold it, and from such an
    // object to the layer.
    for (TEntity* owner : kernel::OwnersOf(line))
        if (owner && owner->Is<TDunelLineElement>() && owner->IsMyOwner(&layer))
            return true;
    return false;
}

int IntegerProperty(TElement& object, const std::string& name)
{
    return kernel::StrToLongInt(object.GetPropertyStringByName(name));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TSolveErrors, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TSolveCriticalLinePointDistances, TSolveErrors, kCriticalDistancesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSolveZeroLine, TSolveErrors, kZeroLineProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TSolveDruhBarvaZnacka, TSolveErrors, kDruhBarvaZnackaProperties);

// --- Shared steps ---

void processing::AreasFollowLine(TPolyLineElement& line)
{
    kernel::ElementPtr<TAreaPointPlacer> placer;
    for (TEntity* owner : kernel::OwnersOf(line))
    {
        auto* area = dynamic_cast<TAreaElement*>(owner);
        if (!area)
            continue;
        // The extent is refreshed for areas that keep their label point too, and ahead of the
        // inside test, so the test and the placer meet the area with its new extent.
        area->RecalculateRect();
        if (area->XYIsInside(area->GetRefX(), area->GetRefY()))
            continue;
        if (!placer)
            placer = kernel::MakeElement<TAreaPointPlacer>();
        placer->SetInput(area);
        placer->DoIt();
    }
}

void processing::FreeErrorElementsOn(TElement& geometry)
{
    // The list is a local copy, so the walk is not disturbed when freeing an element changes the
    // owners of the geometry.
    const std::vector<TEntity*> owners = kernel::OwnersOf(geometry);
    for (auto it = owners.rbegin(); it != owners.rend(); ++it)
        if (*it && (*it)->Is<TErrorGeometryElement>())
            kernel::Free(*it);
}

// --- Vertices too close together ---

TEntity* TSolveCriticalLinePointDistances::GetRefLines() const
{
    return m_refLines.Get();
}

void TSolveCriticalLinePointDistances::SetRefLines(TEntity* lines)
{
    m_refLines = lines;
}

void TSolveCriticalLinePointDistances::DoIt()
{
    TSolveErrors::DoIt();
    auto* line = dynamic_cast<TPolyLineElement*>(GetInput());
    // The tolerance starts as 0, so the tool does nothing until a positive one is set. This return
    // and the two below also skip the freeing of error elements.
    if (!line || m_tolerance <= 0)
        return;
    if (line->GetCoordsCount() < 3)
    {
        if (m_showMessages)
            platform::Notify().ShowWarning(kShortLine);
        return;
    }
    if (const TEntity* refLines = m_refLines.Get(); refLines && HeldByLineOf(*line, *refLines))
    {
        if (m_showMessages)
            platform::Notify().ShowWarning(kReferenceLine + refLines->GetName());
        return;
    }
    bool changed = false;
    // Going down keeps the indices still to be tested valid, and n + 1 is the nearest later vertex
    // that stayed. With x values 0, 9.8, 9.9, 10 and a tolerance of 0.15, the vertex at 9.9 goes;
    // then 9.8 is compared with 10 and stays, because 0.2 is too far.
    for (int n = line->GetCoordsCount() - 2; n >= 1; --n)
        if (Close(*line, n, n + 1, m_tolerance))
        {
            line->FreeElementIndex(n);
            changed = true;
        }
    // The loop does not compare vertex 0 with its neighbour. Here x values 0, 0.05, 10 with a
    // tolerance of 0.1 become 0, 10. With two vertices left, vertex 1 is the end of the line and
    // has to stay.
    if (line->GetCoordsCount() > 2 && Close(*line, 0, 1, m_tolerance))
    {
        line->FreeElementIndex(1);
        changed = true;
    }
    if (changed)
    {
        line->RecalculateRect();
        processing::AreasFollowLine(*line);
    }
    if (m_killErrorElements)
        processing::FreeErrorElementsOn(*line);
}

// --- Lines of zero length ---

void TSolveZeroLine::DoIt()
{
    TSolveErrors::DoIt();
    TElement* input = GetInput();
    auto* error = dynamic_cast<TErrorGeometryElement*>(input);
    auto* line = dynamic_cast<TPolyLineElement*>(error ? error->GetGeometry() : input);
    if (!line)
        return;
    // A line of fewer than two vertices is accepted without asking its length. The comparison is
    // exact, so a line of length 0.001 is refused and its error element stays.
    if (line->GetCoordsCount() >= 2 && line->GetLength() != 0.0)
    {
        if (m_showMessages)
            platform::Notify().ShowWarning(kOnlyZeroLines);
        return;
    }
    // Freeing the line takes it out of every owner: its map object is left without geometry.
    kernel::Free(line);
    if (m_killErrorElements && error)
        kernel::Free(error);
}

// --- Kinds from colour and symbol ---

TDunelDruhCollection* TSolveDruhBarvaZnacka::GetDruhy() const
{
    return m_druhy.Get();
}

void TSolveDruhBarvaZnacka::SetDruhy(TDunelDruhCollection* druhy)
{
    m_druhy = druhy;
}

TEntity* TSolveDruhBarvaZnacka::GetLayer() const
{
    return m_layer.Get();
}

void TSolveDruhBarvaZnacka::SetLayer(TEntity* layer)
{
    m_layer = layer;
}

bool TSolveDruhBarvaZnacka::Correct(TElement* child)
{
    auto* error = dynamic_cast<TErrorGeometryElement*>(child);
    TGeometry* geometry = error ? error->GetGeometry() : nullptr;
    const TEntity* layer = m_layer.Get();
    const TDunelDruhCollection* druhy = m_druhy.Get();
    if (!geometry || !layer || !druhy)
        return false;
    TEntity* object = nullptr;
    // The error element holds the geometry as well, so it is passed over; the first other owner
    // that belongs to the layer is taken.
    for (TEntity* owner : kernel::OwnersOf(*geometry))
        if (owner && owner != error && owner->IsMyOwner(layer))
        {
            object = owner;
            break;
        }
    if (!object)
        return false;
    const int barva = IntegerProperty(*object, "Barva");
    const int znacka = IntegerProperty(*object, "Znacka");
    const TDunelDruh* match = nullptr;
    // The list is read on after a match, because a second fit makes the choice ambiguous. With
    // kinds (3, 7) and (3, 8), an object of colour 3 and symbol 7 gets the first one's code;
    // another (3, 7) would leave it unchanged.
    for (int i = 0; i < druhy->ElementsCount(); ++i)
    {
        const auto* druh = dynamic_cast<const TDunelDruh*>(druhy->Get(i));
        if (!druh)
            return false;
        if (druh->GetBarva() != barva || druh->GetZnacka() != znacka)
            continue;
        if (match)
            return false; // two kinds fit: the choice is the user's
        match = druh;
    }
    if (!match)
        return false;
    object->SetPropertyStringByName("Druh", std::to_string(match->GetKOD()));
    // child points to this same element, so the caller must not use it after a true result.
    kernel::Free(error);
    return true;
}

void TSolveDruhBarvaZnacka::DoIt()
{
    TSolveErrors::DoIt();
    kernel::Ref<TEntity> input = dynamic_cast<TEntity*>(GetInput());
    if (!input.Get() || input->NoElements() || !m_druhy.Get() || !m_layer.Get())
        return;
    const int lastIndex = input->ElementsCount() - 1;
    StartProgress(kDruhProgress, 0, lastIndex);
    int corrected = 0;
    int left = 0;
    // Correct may free the element at i, which shifts just the elements behind it, so the lower
    // indices stay valid. The progress therefore runs down to 0.
    for (int i = lastIndex; i >= 0; --i)
    {
        // Handlers run while the queue is pumped: the collection may have lost elements or gone.
        TEntity* errors = input.Get();
        if (!errors)
            break;
        if (i >= errors->ElementsCount() || !errors->Get(i)->Is<TErrorGeometryElement>())
            continue;
        if (Correct(errors->Get(i)))
            ++corrected;
        else
            ++left;
        SetProgress(i);
        SetProgressText(std::to_string(corrected) + " objektů opraveno, " + std::to_string(left) +
                        " nelze opravit automaticky");
        kernel::PumpMessages();
    }
    // The break above leads here too, so the progress display is ended even when the collection
    // has gone.
    EndProgress();
}
