#include "mapmodels/TReplaceStandMap.h"

#include "kernel/Ref.h"
#include "kernel/TEntity.h"
#include "kernel/TMevraClasses.h"
#include "kernel/TMevraMessage.h"
#include "kernel/TWorld.h"
#include "mapmodels/LayerNames.h"
#include "mapmodels/ProjectData.h"
#include "mapmodels/StandMapState.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "outside/interpret/TInterpretLayer.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "shell/TMainTool.h"
#include "shell/TMevraProject.h"

#include <algorithm>
#include <utility>

namespace {

constexpr kernel::PropInfo kReplaceStandMapProperties[] = {
    kernel::ReadOnly<&TReplaceStandMap::GetKept>("Kept"),
};

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TReplaceStandMap, TTool, kReplaceStandMapProperties);
QUORDA_DEFINE_ELEMENT_CLASS(TRememberStandMap, TTool);

namespace {

constexpr const char* kModelName = "LHC_MAPA";
constexpr const char* kModelClass = "Tgis_ForestModel";

/// A part of the stand map: its name in DATA and the class the build makes it of.
struct StandMapPart
{
    std::string name;
    std::string className;
};

/// The layers the build fills, by name and class (the units' suffixes as the build names them).
std::vector<StandMapPart> StandMapLayers()
{
    std::vector<StandMapPart> parts{{"Porostni_skupiny", "TRectEntity"},
                                    {"Porostni_linie", "TPolyLineString"},
                                    {mapmodels::kDetailLinesLayer, "TRectEntity"}};
    for (const char* unit : {"Porosty", "Dilce", "Oddeleni", "LS"})
    {
        parts.push_back({std::string("Plochy_") + unit, "TAreaCollection"});
        parts.push_back({std::string("Hranice_") + unit, "TPolyLineCollection"});
    }
    return parts;
}

/// Whether the element is that part as the build makes it. The stand borders (LIN_DET) are also made by the
/// forest-plan import, of another class; the build's hold only the Dunel lines copied from the stand lines.
bool IsBuiltPart(const TElement& element, const StandMapPart& part)
{
    if (element.ClassName() != part.className)
        return false;
    if (part.name != mapmodels::kDetailLinesLayer)
        return true;
    const auto& layer = static_cast<const TEntity&>(element);
    for (int i = 0; i < layer.ElementsCount(); ++i)
    {
        const TElement* line = layer.Get(i);
        if (!line || line->ClassName() != "TDunelLineElement")
            return false;
    }
    return true;
}

/// A new empty element of the class, named, at `index` of DATA.
TElement* InsertEmpty(TEntity& data, int index, const std::string& className, const std::string& name)
{
    TElement* fresh = CreateElementByName(className);
    if (!fresh)
        return nullptr;
    fresh->SetName(name);
    data.InsertElement(index, fresh);
    return fresh;
}

/// The older element leaves DATA and is freed; the empty one takes its place there and in every map layer that
/// drew it (at the same place in the layer's list).
void Replace(TEntity& data, TElement& older, const std::string& className)
{
    const int index = data.IndexOf(&older);
    std::vector<std::pair<TInterpretLayer*, int>> drawnBy;
    for (TEntity* owner : kernel::OwnersOf(older))
        if (auto* layer = dynamic_cast<TInterpretLayer*>(owner))
            drawnBy.emplace_back(layer, layer->IndexOf(&older));
    const std::string name = older.GetName();
    data.RemoveElement(&older);
    // Freed whatever else holds it: its holders let go of it as it goes, so none keeps a dangling entry.
    kernel::Free(&older);
    TElement* fresh = InsertEmpty(data, std::min(index, data.ElementsCount()), className, name);
    if (!fresh)
        return;
    for (const auto& [layer, at] : drawnBy)
    {
        layer->InsertElement(std::clamp(at, 0, layer->ElementsCount()), fresh);
        layer->ResetAndUpdate();
    }
}

/// The parts of DATA an earlier build made, with the part each one is, in DATA order. Elements of those names
/// that the build did not make are passed over; `protocol` says so in the protocol for each.
std::vector<std::pair<kernel::Ref<TElement>, StandMapPart>> BuiltParts(TEntity& data, TTool* protocol)
{
    std::vector<StandMapPart> parts = StandMapLayers();
    parts.insert(parts.begin(), {kModelName, kModelClass});
    // Checked references: freeing one part lets go of what it alone held, which must not be one of the others.
    std::vector<std::pair<kernel::Ref<TElement>, StandMapPart>> built;
    for (const StandMapPart& part : parts)
    {
        TElement* element = data.FindElementName(part.name);
        if (!element)
            continue;
        if (IsBuiltPart(*element, part))
            built.emplace_back(element, part);
        else if (protocol)
            protocol->PostTextMsg(tm_Protocol, "Porostní mapa: prvek " + part.name + " třídy " +
                                                   element->ClassName() +
                                                   " nepostavila porostní mapa, zůstává beze změny");
    }
    std::sort(built.begin(), built.end(), [&data](const auto& a, const auto& b) {
        return data.IndexOf(a.first.Get()) < data.IndexOf(b.first.Get());
    });
    return built;
}

/// None when a value of the map cannot be read: such a map counts as changed.
std::optional<std::uint64_t> StateOf(const std::vector<std::pair<kernel::Ref<TElement>, StandMapPart>>& built)
{
    std::vector<TElement*> parts;
    for (const auto& [element, part] : built)
        parts.push_back(element.Get());
    return mapmodels::StandMapState(parts);
}

/// The open project, or none (a program without the main tool of the shell, or no project open).
const TMevraLHCProject* OpenProject()
{
    auto* mainTool = dynamic_cast<TMainTool*>(World ? World->GetMainTool() : nullptr);
    return mainTool ? mainTool->GetProject() : nullptr;
}

/// Whether the session changed the stand map since it was built, read or saved: what a new build would lose.
bool ChangedInTheSession(TEntity& data, const std::vector<std::pair<kernel::Ref<TElement>, StandMapPart>>& built)
{
    auto* model = dynamic_cast<Tgis_ForestModel*>(data.FindElementName(kModelName));
    if (!model)
        return false;
    const TMevraLHCProject* project = OpenProject();
    // Saved since its last change: the file holds the session's edits.
    if (project && !project->GetModified())
        return false;
    if (const std::optional<std::uint64_t>& state = model->GetBuiltState())
        return StateOf(built) != state;
    // A model that no build made (an import) is the user's data; without a project nothing tells.
    return project != nullptr;
}

} // namespace

void TReplaceStandMap::DoIt()
{
    TTool::DoIt();
    m_replaced.clear();
    m_kept = false;
    TEntity* data = mapmodels::ProjectDataEntity();
    if (!data)
        return;

    const std::vector<std::pair<kernel::Ref<TElement>, StandMapPart>> older = BuiltParts(*data, this);
    if (older.empty())
        return;
    if (ChangedInTheSession(*data, older) &&
        platform::Notify().AskYesNo("Porostní mapa projektu se od svého postavení nebo uložení změnila. Nová "
                                    "porostní mapa ji nahradí a tyto změny se ztratí.\n\nNahradit ji?",
                                    "Porostní mapa", platform::Answer::No) != platform::Answer::Yes)
    {
        m_kept = true;
        return;
    }

    // Only layers left (the model was deleted): the new model goes before them, where the build puts it.
    if (!data->FindElementName(kModelName))
        InsertEmpty(*data, data->IndexOf(older.front().first.Get()), kModelClass, kModelName);
    for (const auto& [element, part] : older)
    {
        if (TElement* alive = element.Get())
        {
            Replace(*data, *alive, part.className);
            m_replaced.push_back(part.name);
        }
    }
}

void TRememberStandMap::DoIt()
{
    TTool::DoIt();
    TEntity* data = mapmodels::ProjectDataEntity();
    auto* model = data ? dynamic_cast<Tgis_ForestModel*>(data->FindElementName(kModelName)) : nullptr;
    if (model)
        model->SetBuiltState(StateOf(BuiltParts(*data, nullptr)));
}
