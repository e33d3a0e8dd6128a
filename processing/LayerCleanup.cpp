/*
 * Cleans layers by walking their children from the last index down and freeing or detaching the
 * unwanted ones: objects without geometry, lines that bound nothing, parcels of one colour and
 * line objects no area uses. The two removers of objects without geometry run straight through,
 * while the line cleaner and the parcel tool also show progress and pump messages. A false answer
 * from the pump does not say whether the tool or the layer went, so the walk returns without
 * touching either. Parcels go before lines, because a line is judged by the areas still owning it.
 */
#include "processing/LayerCleanup.h"

#include "dunel/TDunelElement.h"
#include "kernel/ErrorSentence.h"
#include "kernel/PropInfo.h"
#include "mapmodels/Tgis_Parcela.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "processing/LayerWalk.h"
#include "space/TAreaElement.h"
#include "space/TGeometryElement.h"
#include "space/TMultiPolyLineElement.h"
#include "space/TPolyElement.h"

#include <cmath>
#include <exception>

namespace {

constexpr kernel::PropInfo kGeometryCheckProperties[] = {
    kernel::Property<&TGeometryCheckTool::GetLayer, &TGeometryCheckTool::SetLayer>("Layer").NotStored(),
};

constexpr kernel::PropInfo kClearNoValidLinesProperties[] = {
    kernel::Property<&TClearNoValidLines::GetWithoutPrompt, &TClearNoValidLines::SetWithoutPrompt>("WithoutPrompt"),
};

constexpr kernel::PropInfo kTestToolProperties[] = {
    kernel::Property<&TTestTool::GetAreasEntity, &TTestTool::SetAreasEntity>("AreasEntity").NotStored(),
    kernel::Property<&TTestTool::GetLinesEntity, &TTestTool::SetLinesEntity>("LinesEntity").NotStored(),
    kernel::Property<&TTestTool::GetAreaColor, &TTestTool::SetAreaColor>("AreaColor"),
};

/// Layers with more children than this show the line cleaner's progress.
constexpr int kProgressAbove = 100;

bool WithoutGeometry(const TElement* child)
{
    // A null child and a child of another class both fail the cast and count as having geometry to
    // keep.
    const auto* object = dynamic_cast<const TGeometryElement*>(child);
    return object && object->GetNoGeometry();
}

/// Whether the line bounds nothing: at most one vertex (or part), two vertices at one spot, or no length at all.
bool IsInvalidLine(const TPolyLineElement& line)
{
    const bool multi = line.Is<TMultiPolyLineElement>();
    // A multi-part line keeps its parts as children, so they are counted instead of vertices.
    const int count = multi ? line.ElementsCount() : line.GetCoordsCount();
    if (count <= 1)
        return true;
    // Vertices (5, 5) and (5, 5.000000001) lie 1e-9 apart in Y and make a point; a gap of 1e-6
    // keeps the line. Both axes must agree, so a short horizontal line is judged by its X
    // difference. A line of two parts skips this test and is judged by length.
    if (count == 2 && !multi)
        return std::abs(line.GetX(0) - line.GetX(1)) <= TClearNoValidLines::kCoincidence &&
               std::abs(line.GetY(0) - line.GetY(1)) <= TClearNoValidLines::kCoincidence;
    // The comparison is exact: three vertices a tiny distance apart still make a line that stays.
    return line.GetLength() == 0.0;
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TFreeNoGeometryElements, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TRemoveNoGeometryElements, TTool);
QUORDA_DEFINE_ELEMENT_CLASS(TGeometryCheckTool, TTool, kGeometryCheckProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TClearNoValidLines, TResultTool, kClearNoValidLinesProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TTestTool, TTool, kTestToolProperties);

void TFreeNoGeometryElements::DoIt()
{
    TTool::DoIt();
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return;
    for (int n = layer->GetLastIndex(); n >= 0; --n)
        if (n < layer->ElementsCount() && WithoutGeometry(layer->Get(n)))
            kernel::Free(layer->Get(n));
}

void TRemoveNoGeometryElements::DoIt()
{
    TTool::DoIt();
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return;
    for (int n = layer->GetLastIndex(); n >= 0; --n)
        if (n < layer->ElementsCount() && WithoutGeometry(layer->Get(n)))
            layer->RemoveElementIndex(n);
}

// --- Lines that bound nothing ---

std::string TClearNoValidLines::NumberToPropertyName(int number)
{
    return number == 0 ? "WithoutPrompt" : std::string();
}

void TClearNoValidLines::DoIt()
{
    TResultTool::DoIt();
    // The count is a member, so it must start from zero for a tool that is run again.
    m_removed = 0;
    auto* layer = dynamic_cast<TEntity*>(GetInput());
    if (!layer)
        return;
    // Taken once, before anything is removed, so that progress runs evenly: with 201 children
    // `last` is 200, and at n = 150 the position is 50, however many have gone.
    const int last = layer->GetLastIndex();
    if (layer->ElementsCount() > kProgressAbove)
        StartProgress(GetName(), 0, last);
    SetError(0);
    try
    {
        for (int n = last; n >= 0; --n)
        {
            if (n % processing::kPumpEvery == 0)
            {
                SetProgress(last - n);
                SetProgressText(std::to_string(last - n) + "/" + std::to_string(m_removed));
                if (!processing::PumpKeepsAlive(*this, layer))
                    return;
            }
            // The layer may have become shorter than `n`, through the removals or through a
            // handler.
            if (n >= layer->ElementsCount())
                continue;
            // The class records answer as a dynamic_cast would, without its walk of the C++ type tree per child.
            TElement* child = layer->Get(n);
            if (!child)
                continue;
            // For a bare polyline `owner` stays null and the child is itself the geometry to
            // judge.
            TGeometryElement* owner = child->Is<TGeometryElement>() ? static_cast<TGeometryElement*>(child) : nullptr;
            TElement* geometry = child;
            if (owner)
            {
                // Tested before the geometry is asked for; such an object is freed alone and
                // counts as one removal.
                if (owner->GetNoGeometry())
                {
                    kernel::Free(owner);
                    ++m_removed;
                    continue;
                }
                geometry = owner->GetGeometry();
            }
            TPolyLineElement* line =
                geometry && geometry->Is<TPolyLineElement>() ? static_cast<TPolyLineElement*>(geometry) : nullptr;
            if (!line || !IsInvalidLine(*line))
                continue;
            // Freeing the line takes it out of every object and area that shares it.
            kernel::Free(line);
            // The object would be left with no line, so it goes too; the pair adds one to the
            // count, not two.
            if (owner)
                kernel::Free(owner);
            ++m_removed;
        }
    }
    catch (const std::exception& error)
    {
        // The lines removed so far stay removed; the caller must not take the layer for clean.
        SetError(1);
        // The partial count is published before the box appears, so that a caller reading `Result`
        // gets it after a failure as well.
        SetResult(std::to_string(m_removed));
        EndProgress();
        platform::Notify().ShowError("Chybné linie vrstvy se nepodařilo odstranit všechny (odstraněno " +
                                     std::to_string(m_removed) + "): " + kernel::SayError(error));
        return;
    }
    SetResult(std::to_string(m_removed));
    EndProgress();
    if (!m_withoutPrompt)
        platform::Notify().ShowInformation("Bylo odstraněno " + std::to_string(m_removed) + " chybných liní!");
}

// --- Parcels of one colour and the lines left without an area ---

void TTestTool::DoIt()
{
    TTool::DoIt();
    TEntity* areas = m_areas.Get();
    TEntity* lines = m_lines.Get();
    if (!areas || !lines || areas->ElementsCount() == 0)
        return;
    StartProgress("Rušení parcel se špatnou barvou", 0, areas->GetLastIndex());
    // The line entity is fetched again from its reference, because messages handled during the
    // parcel walk may have freed it; the pointer taken above could be stale.
    if (RemoveParcels(*areas))
        if (TEntity* stillThere = m_lines.Get(); stillThere && stillThere->ElementsCount() > 0)
            RemoveLines(*stillThere);
    EndProgress();
}

bool TTestTool::RemoveParcels(TEntity& areas)
{
    const int last = areas.GetLastIndex();
    int removed = 0;
    for (int n = last; n >= 0; --n)
    {
        auto* parcel = n < areas.ElementsCount() ? dynamic_cast<Tgis_Parcela*>(areas.Get(n)) : nullptr;
        if (!parcel)
            continue;
        if (parcel->GetBarva() == m_areaColor)
        {
            kernel::Free(parcel);
            ++removed;
        }
        if (n % processing::kPumpEvery == 0)
        {
            SetProgress(last - n);
            SetProgressText("plochy " + std::to_string(n) + "/" + std::to_string(removed));
            if (!processing::PumpKeepsAlive(*this, &areas))
                return false;
        }
    }
    return true;
}

void TTestTool::RemoveLines(TEntity& lines)
{
    const int last = lines.GetLastIndex();
    // Both walks share one progress display, so its upper end is set anew for the number of lines.
    SetMaxProgress(last);
    int removed = 0;
    for (int n = last; n >= 0; --n)
    {
        auto* object = n < lines.ElementsCount() ? dynamic_cast<TDunelLineElement*>(lines.Get(n)) : nullptr;
        if (!object)
            continue;
        TGeometry* geometry = object->GetGeometry();
        // One remaining area is enough to keep the object; a line that never bounded an area goes
        // as well.
        if (geometry && !geometry->FindClassInOwners<TAreaElement>())
        {
            kernel::Free(object);
            ++removed;
        }
        if (n % processing::kPumpEvery == 0)
        {
            SetProgress(last - n);
            SetProgressText("linie " + std::to_string(n) + "/" + std::to_string(removed));
            if (!processing::PumpKeepsAlive(*this, &lines))
                return;
        }
    }
}
