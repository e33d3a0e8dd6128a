/*
 * Writes the map layers of a forest-plan export, turning each fitting geometry object of a layer
 * into one element with a nested outline element. There are two ways in. WriteLayerGroup looks
 * layers up by name in m_layers, while the enterprise stages run an import script and take their
 * layers from the entity it leaves in m_workEntity. Both ways end in WriteLayer, which asks the
 * document model what may be written and passes over the rest. RunImportScript drops the previous
 * m_workEntity, so a stage must write its layers before the next script is run.
 */
#include "exchange/forestplan/TExportLHCtoXML.h"

#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "persistence/TDTDModel.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

namespace {

/// The enterprise groups the stages add, with the layer the import script prepares and what is kept of it.
constexpr std::int32_t kGroupLS = 7500;
constexpr std::int32_t kGroupREV = 7600;
constexpr std::int32_t kGroupPAR = 8210;
constexpr std::int32_t kGroupSKP = 8320;
constexpr std::int32_t kGroupCES = 2100;
constexpr std::int32_t kGroupPRU = 2200;
constexpr std::int32_t kGroupPTK = 3100;
constexpr std::int32_t kGroupRN = 3200;
constexpr std::int32_t kAnyGroup = 0;

/// Objects written between two progress texts of a layer.
constexpr int kLayerProgressStep = 50;

} // namespace

// --- Map layers and enterprise groups ---

TEntity* TExportLHCtoXML::FindLayer(TEntity* in, const std::string& name)
{
    // Looks at direct children only, and the first of several layers with the same name wins. A
    // null parent ends the loop at once, so callers may pass an entity that was never set and get
    // null back.
    for (int i = 0; in && i < in->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TEntity*>(in->Get(i)); layer && layer->GetName() == name)
            return layer;
    return nullptr;
}

// Writes the layers listed in names as elements of one group. Nothing happens when no layers are
// attached, when the parent does not allow the group, or when the list splits into no names.
void TExportLHCtoXML::WriteLayerGroup(TDTDModelElement* parent, const std::string& group, const std::string& names,
                                      GeometryKind kind)
{
    if (!m_layers || !Allows(parent, group))
        return;
    const std::vector<std::string> layerNames = forestplan::SplitNames(names);
    if (layerNames.empty())
        return;
    SetProgress(0);
    // The maximum is the last index, not the count: three layers give a maximum of 2 and positions
    // 0, 1 and 2.
    SetMaxProgress(static_cast<std::int32_t>(layerNames.size()) - 1);
    for (std::size_t i = 0; i < layerNames.size(); ++i)
    {
        SetProgress(static_cast<std::int32_t>(i));
        TEntity* layer = FindLayer(m_layers.Get(), layerNames[i]);
        if (!layer)
        {
            // A name with no layer behind it is reported and the remaining names are still
            // written.
            SetErrorText(group + " " + layerNames[i] + " not exists");
            continue;
        }
        // These layers were asked for by name, so an empty one is reported, and their objects are
        // taken whatever group number they carry.
        WriteLayer(group, *layer, kind, kAnyGroup, true);
    }
}

// Fills the group's element from each object, then writes it around the outline. With reportEmpty
// false an empty layer is left without a message, which suits imported layers that may well hold
// nothing.
void TExportLHCtoXML::WriteLayer(const std::string& group, TEntity& layer, GeometryKind kind, std::int32_t groupFilter,
                                 bool reportEmpty)
{
    TDTDModelElement* element = Element(group);
    if (!element)
        return;
    // The group's own outline element is preferred. If the model does not list it as a child, the
    // general outline for the geometry kind is taken, and that one must still be allowed.
    std::string outlineName = forestplan::OutlineOf(group);
    if (!element->HasChild(outlineName))
        outlineName = kind == GeometryKind::Point  ? "BOD_OBRAZ"
                      : kind == GeometryKind::Line ? "LIN_OBRAZ"
                      : kind == GeometryKind::Area ? "PLO_OBRAZ"
                                                   : "TXT_OBRAZ";
    if (!Allows(element, outlineName))
        return;
    TDTDModelElement* outline = Element(outlineName);
    std::string name = layer.GetName();
    // The leading '@' is dropped for m_layerName, which the failure text below uses; the message
    // about an empty layer keeps the full name.
    if (name.starts_with('@'))
        name.erase(0, 1);
    m_layerName = name;
    const int count = layer.ElementsCount();
    if (count == 0)
    {
        if (reportEmpty)
        {
            const char* prefix = kind == GeometryKind::Point  ? "P Layer "
                                 : kind == GeometryKind::Line ? "L Layer "
                                 : kind == GeometryKind::Area ? "A Layer "
                                                              : "T Layer ";
            SetErrorText(prefix + layer.GetName() + " is Empty");
        }
        return;
    }
    std::vector<std::string> changed;
    // For other groups the list stays empty, and that alone switches off the attribute replacement
    // further down.
    if (group == "KLO")
        changed = forestplan::SplitNames(m_kloChangeGroup);
    for (int i = 0; i < count; ++i)
    {
        // With 120 objects the text appears at indexes 0, 50 and 100, as "0/119", "50/119" and
        // "100/119" after the group.
        if (i % kLayerProgressStep == 0)
            SetProgressText(group + " " + std::to_string(i) + "/" + std::to_string(count - 1));
        auto* object = dynamic_cast<TGeometryElement*>(layer.Get(i));
        TGeometry* geometry = object ? object->GetGeometry() : nullptr;
        if (!geometry)
            continue;
        const bool fits = kind == GeometryKind::Point  ? geometry->Is<TPointElement>()
                          : kind == GeometryKind::Line ? geometry->Is<TPolyLineElement>()
                          : kind == GeometryKind::Area ? geometry->Is<TAreaElement>()
                                                       : geometry->Is<TTextElement>();
        // A layer may mix geometry kinds, so objects of another kind are skipped. The group number
        // is compared for lines only; points and areas are chosen by their kind alone.
        if (!fits || (kind == GeometryKind::Line && groupFilter != kAnyGroup && object->GetGroup() != groupFilter))
            continue;
        FillGraphic(element, *object);
        // Group numbers are matched as text against the configured list. The defaults must be set
        // after FillGraphic, which would otherwise overwrite them, and before the start tag, which
        // carries the attributes.
        if (!changed.empty() &&
            std::find(changed.begin(), changed.end(), std::to_string(object->GetGroup())) != changed.end())
        {
            Txs_Attributes* attributes = element->GetAttributes();
            attributes->SetAttributeValue("LIN_DRUH", m_kloDefaultDruh);
            attributes->SetAttributeValue("LIN_BARVA", m_kloDefaultBarva);
            attributes->SetAttributeValue("LIN_ZNACKA", m_kloDefaultZnacka);
        }
        WriteStartTag(element);
        WriteStartTag(outline);
        if (kind == GeometryKind::Line)
            WritePolyLine(*geometry);
        else if (kind == GeometryKind::Area)
            WriteAreaGeometry(outline, geometry);
        else
            WritePoint(outline, geometry->GetRefX(), geometry->GetRefY());
        WriteEndTag(outline);
        WriteEndTag(element);
        // The object is named by its index in the layer, counted with the skipped ones, so it can
        // be found there again.
        if (m_wgs84Failed)
            ReportWGS84Failure(group + " " + m_layerName + " " + std::to_string(i));
    }
}

// Returns true only if m_workEntity is set when the script has had its turn. It is cleared first
// so that the result of an earlier stage is not taken for this one; a stage with no script
// configured therefore returns false and is left out.
bool TExportLHCtoXML::RunImportScript(int script, const std::string& progressText)
{
    m_workEntity = nullptr;
    if (!progressText.empty())
        SetProgressText(progressText);
    if (!m_scripts[script].empty())
    {
        // The script is only posted here and gets its turn while the messages are pumped. Without
        // the pump the test below would look at m_workEntity before the script could fill it.
        PostTextMsg(tm_RunScript, m_scripts[script]);
        kernel::PumpMessages();
    }
    return static_cast<bool>(m_workEntity);
}

// Accepts null, so the result of FindLayer can be handed over directly when a script did not
// prepare one of its layers.
void TExportLHCtoXML::WriteEnterpriseGroup(const std::string& group, TEntity* layer, GeometryKind kind,
                                           std::int32_t groupFilter)
{
    if (layer)
        WriteLayer(group, *layer, kind, groupFilter, false);
}

void TExportLHCtoXML::WriteKomVodGroups()
{
    if (RunImportScript(kImportKOM, "Import KOM ..."))
        WriteEnterpriseGroup("CES", m_workEntity.Get(), GeometryKind::Line, kGroupCES);
    if (RunImportScript(kImportPRU, "Import PRU ..."))
        WriteEnterpriseGroup("PRU", m_workEntity.Get(), GeometryKind::Line, kGroupPRU);
    // This import holds two named layers, unlike the two above, where the work entity is itself
    // the layer.
    if (RunImportScript(kImportVOD, "Import VOD ..."))
    {
        WriteEnterpriseGroup("PTK", FindLayer(m_workEntity.Get(), "PTK"), GeometryKind::Line, kGroupPTK);
        WriteEnterpriseGroup("RN", FindLayer(m_workEntity.Get(), "RN"), GeometryKind::Area, kGroupRN);
    }
}

// Writes the enterprise groups inside one Trumo element, which is opened and closed even if no
// stage yields anything. The value of m_trumoEtapa widens the content: with 3 the stages tried are
// LS (areas only), PAR, SKP and ZRO; 4 adds B_LS and REV, and 5 adds LVS and PLT.
void TExportLHCtoXML::WriteTrumoGroup(TDTDModelElement* lhc)
{
    (void)lhc;
    TDTDModelElement* trumo = Element("Trumo");
    trumo->ClearAttributeValues();
    WriteStartTag(trumo);
    if (RunImportScript(kImportLS, "Import LS ..."))
    {
        if (m_trumoEtapa >= 4)
            WriteEnterpriseGroup("B_LS", FindLayer(m_workEntity.Get(), "B_LS"), GeometryKind::Point, kGroupLS);
        WriteEnterpriseGroup("P_LS", FindLayer(m_workEntity.Get(), "P_LS"), GeometryKind::Area, kGroupLS);
    }
    // The level is tested before the call, so below 4 the script is not run at all.
    if (m_trumoEtapa >= 4 && RunImportScript(kImportREV, "Import REV ..."))
        WriteEnterpriseGroup("REV", m_workEntity.Get(), GeometryKind::Area, kGroupREV);
    if (RunImportScript(kImportPAR, "Import PAR ..."))
    {
        WriteEnterpriseGroup("L_PAR", FindLayer(m_workEntity.Get(), "L_PAR"), GeometryKind::Line, kGroupPAR);
        WriteEnterpriseGroup("P_PAR", FindLayer(m_workEntity.Get(), "P_PAR"), GeometryKind::Area, kGroupPAR);
    }
    if (m_trumoEtapa >= 2)
    {
        if (RunImportScript(kImportSKP, "Import SKP ..."))
        {
            WriteEnterpriseGroup("L_SKP", FindLayer(m_workEntity.Get(), "L_SKP"), GeometryKind::Line, kGroupSKP);
            WriteEnterpriseGroup("P_SKP", FindLayer(m_workEntity.Get(), "P_SKP"), GeometryKind::Area, kGroupSKP);
        }
        if (RunImportScript(kImportZRO, "Import ZRO ..."))
            WriteEnterpriseGroup("ZRO", m_workEntity.Get(), GeometryKind::Line, kAnyGroup);
    }
    if (m_trumoEtapa >= 5)
    {
        if (RunImportScript(kImportLVS, "Import LVS ..."))
            WriteEnterpriseGroup("LVS", m_workEntity.Get(), GeometryKind::Area, kAnyGroup);
        if (RunImportScript(kImportPLT, "Import PLT ..."))
            WriteEnterpriseGroup("PLT", m_workEntity.Get(), GeometryKind::Area, kAnyGroup);
    }
    WriteEndTag(trumo);
}
