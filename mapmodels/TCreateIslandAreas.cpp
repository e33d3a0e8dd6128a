#include "mapmodels/TCreateIslandAreas.h"

#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TMevraClasses.h"
#include "mapmodels/AreasFromLines.h"
#include "mapmodels/ElementKinds.h"
#include "mapmodels/TLineExtractor.h"
#include "space/TGeometry.h"
#include "space/TPolyElement.h"
#include "space/TPolyLineAreaElement.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

constexpr kernel::PropInfo kCreateIslandAreasProperties[] = {
    kernel::Property<&TCreateIslandAreas::GetRefAreaClassName, &TCreateIslandAreas::SetRefAreaClassName>(
        "RefAreaClassName"),
    kernel::Property<&TCreateIslandAreas::GetClearHoles, &TCreateIslandAreas::SetClearHoles>("ClearHoles"),
};

/// Progress is moved, and the message queue pumped, once per this many lines.
constexpr int kProgressStep = 50;

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TCreateIslandAreas, TTool, kCreateIslandAreasProperties);

void TCreateIslandAreas::SetRefAreaClassName(const std::string& name)
{
    m_refAreaClassName = name;
    m_refAreaClass = GetMevraClass(name);
}

bool TCreateIslandAreas::IsPiecedArea(const TElement* element)
{
    return element && m_piecedAreas.Of(*element, [](const TElement& e) {
        return dynamic_cast<const TPolyLineAreaElement*>(&e) != nullptr;
    });
}

bool TCreateIslandAreas::IsLine(const TElement* element)
{
    return element &&
           m_lines.Of(*element, [](const TElement& e) { return dynamic_cast<const TPolyLineElement*>(&e) != nullptr; });
}

int TCreateIslandAreas::UnitsOfClassOn(TPolyLineElement& line)
{
    int count = 0;
    for (int i = 0; i < line.GetOwnersCount() && count < 2; ++i)
    {
        TEntity* owner = line.GetOwnerEntity(i);
        if (!IsPiecedArea(owner))
            continue;
        auto* area = mapmodels::AsElement<TPolyLineAreaElement>(owner);
        TElement* side = area->GetIsHole() ? area->GetHoleOwnerArea() : area;
        if (side && side->FindClassInOwners(*m_refAreaClass))
            ++count;
    }
    return count;
}

void TCreateIslandAreas::DoIt()
{
    SetOutput(nullptr);
    // Types are only remembered within one run.
    m_lines = {};
    m_piecedAreas = {};
    auto* input = dynamic_cast<TEntity*>(GetInput());
    if (!input || input->ElementsCount() == 0 || !m_refAreaClass)
        return;

    auto* lines = kernel::NewElement<TPolyLineString>();
    lines->SetName("Lines");
    AddElement(lines);
    StartProgress("Tvorba ostrovů", 0, 0);

    SetProgressText("Extrakce linií");
    {
        auto extractor = kernel::MakeElement<TLineExtractor>();
        extractor->SetInput(input);
        extractor->SetNoDuplicates(true);
        extractor->SetOutput(lines);
        extractor->DoIt();
    }

    SetProgressText("Eliminace vnitřních linií");
    // The lines are read once before any goes: a read by position after a line has left the middle of the list
    // closes the list's gap, which moved the whole rest of a large list once per line taken out. Lines leave by
    // element instead (the extractor lists each line once), so the gaps are closed once, after the last.
    std::vector<TElement*> extracted(static_cast<std::size_t>(lines->ElementsCount()));
    for (std::size_t i = 0; i < extracted.size(); ++i)
        extracted[i] = lines->Get(static_cast<int>(i));
    for (int i = static_cast<int>(extracted.size()) - 1; i >= 0; --i)
    {
        if (i % kProgressStep == 0)
        {
            SetProgress(i);
            kernel::PumpMessages();
        }
        TElement* element = extracted[static_cast<std::size_t>(i)];
        if (IsLine(element) && UnitsOfClassOn(*mapmodels::AsElement<TPolyLineElement>(element)) == 1)
            continue;
        if (element)
            lines->FreeElement(element);
        else
            lines->RemoveElementIndex(i);
    }

    SetProgressText("Plochy...");
    lines->ResetAndUpdate();
    {
        auto builder = kernel::MakeElement<TAreasFromClearLines>();
        builder->SetInput(lines);
        builder->DoIt();
        SetOutput(builder->GetOutput());
    }
    if (auto* areas = dynamic_cast<TEntity*>(GetOutput()))
        for (int i = 0; i < areas->ElementsCount(); ++i)
            areas->Get(i)->SetName(std::to_string(i + 1));
    FreeElement(lines);
    EndProgress();
}
