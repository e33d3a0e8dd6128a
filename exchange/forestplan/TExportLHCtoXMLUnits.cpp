/*
 * Writes the units of a forest plan as nested elements, from compartments through sub-compartments
 * and stands down to groups, storeys and land records, and the code-set rows of the unit. One path
 * walks the descriptive source and, when m_ryx is set, finds each unit's counterpart in
 * m_forestModel to draw its outline; the other walks the graphic model alone. Both go from the
 * outside in, because the graphic model keeps a current unit at each level. One model element per
 * tag is refilled for record after record, so its start tag has to be written before the next
 * fill. m_prlString follows the designation of the record in hand.
 */
#include "exchange/forestplan/TExportLHCtoXML.h"

#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/ErrorSentence.h"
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
#include "platform/CancelRequest.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <set>
#include <utility>
#include <vector>
#include <variant>

namespace {

using forest::plan::ElementKind;

/// The element the format writes an element of the kind as (a stand as POR).
std::string Tag(ElementKind kind)
{
    return std::string(forest::plan::XmlElement(kind));
}

} // namespace

// --- Descriptive source ---

void TExportLHCtoXML::WriteCompartmentsRUR(TDTDModelElement* lhc)
{
    (void)lhc;
    TDTDModelElement* odd = Element(Tag(ElementKind::Compartment));
    // A unit walked before (an earlier export) stands on its last compartment: the file starts from the first.
    m_lesniCelek->ZpetNaPrvniOddeleni();
    // The management-set rules are gathered from the stands again and expanded after the walk; what an earlier
    // export gathered and expanded would be expanded once more and every rule written many times over.
    if (forestplan::RozvinoutMZD())
        if (TCiselMevra* codeSets = m_lesniCelek->GetCiselMevra())
            if (TMZDHospSoubMN* rules = codeSets->GetMZDHospSoub())
                rules->Vyprazdni();
    // The header hands out the compartment that is current in the walk, so it is asked again on
    // each pass.
    TLHC* header = m_lesniCelek->GetLHC();
    const std::size_t listed = m_lesniCelek->GetSeznamOddeleni().size();
    // An empty list still gives one pass: the current compartment is written if there is one, and
    // otherwise the loop ends without an error.
    const std::size_t count = std::max<std::size_t>(listed, 1);
    std::string lastWritten;
    // A compartment is its number and its row in the source (a server's variant): each is written once.
    std::set<std::pair<std::int32_t, std::int64_t>> written;
    bool walkedAll = false;
    for (std::size_t index = 0; index < count; ++index)
    {
        TOddeleni* compartment = header->GetOddeleni();
        if (!compartment)
        {
            // A listed compartment the source did not give: the file would hold part of the unit.
            if (listed > 0)
                throw UnitUnread{lastWritten};
            break;
        }
        SetProgress(static_cast<std::int32_t>(index));
        const std::string designation = std::to_string(compartment->GetODD());
        // Number 12 with row 1 and number 12 with row 2 are both written, but a second 12 with row
        // 1 means the walk has come back on itself and stops the export. The false flag marks this
        // case; true, at the end, marks a source with compartments left over.
        if (!written.insert({compartment->GetODD(), compartment->GetRId()}).second)
            throw WalkMismatch{designation, false};
        m_prlString = designation;
        if (m_ryx)
        {
            m_forestModel->SetActualLS(nullptr);
            SetProgressText("ODD: " + designation);
            if (!m_forestModel->FindOddeleni(compartment->GetODD()))
            {
                SetErrorText("G ODD Error: " + designation);
                // The loop is left before the start tag is written, so no element stays open.
                // Since walkedAll remains false, the check after the loop does not turn this
                // reported gap into a walk mismatch.
                m_incomplete = true;
                break;
            }
        }
        // The compartment's data are completed and tidied before anything is read from it, because
        // the attributes and all nested elements below are taken from the same object.
        compartment->OdeberVybraneZvlSt();
        compartment->DoplnKategorii10();
        compartment->SmazPrazdnaZalesneni();
        // Adds this compartment's share to the rules cleared above; WriteCodeSetRows expands them
        // once the whole walk is done.
        if (forestplan::RozvinoutMZD())
            compartment->DoplnMZDHospSoub();
        odd->ClearAttributeValues();
        FillDescriptive(odd, *compartment);
        WriteStartTag(odd);
        if (m_ryx)
        {
            if (const std::string outline = forestplan::OutlineOf(Tag(ElementKind::Compartment)); Allows(odd, outline))
                WriteUnitOutline(outline, m_forestModel->GetActualOddeleni(),
                                 "ODD " + designation + " No geometry");
            else
                SetError(lhc_DTDLacksElement);
        }
        WriteSubCompartmentsRUR(odd, *compartment, designation);
        WriteEndTag(odd);
        lastWritten = designation;
        // The last listed compartment is not followed by another read, so the source still stands
        // on it when the end is checked. With three listed, reads follow the first and second
        // only.
        if (index + 1 >= count)
        {
            walkedAll = true;
            break;
        }
        // The user's Escape (in the progress window, or any window while the script runs) stops before the next
        // compartment is read.
        if (platform::PollCancelRequest())
            throw Cancelled{};
        // Taken before the read so that the current compartment can be compared with the one just
        // written, by identity and not by number: two variants may share a number.
        const kernel::Ref<TOddeleni> previous(compartment);
        m_lesniCelek->NactiDalsiOddeleni(false);
        // A source that gives no further compartment before its list is done leaves the written one current: the
        // rest of the unit cannot be read, and a file of part of it must not look delivered.
        if (previous && header->GetOddeleni() == previous.Get())
            throw UnitUnread{designation};
    }
    // The list and the walk must agree to the end: a source with a compartment the list does not name would lose it.
    if (walkedAll && listed > 0 && !m_lesniCelek->JeKonecZdroje())
        throw WalkMismatch{lastWritten, true};
}

// Writes the sub-compartments with their stands. The designation grows level by level without a
// separator: compartment "12" and sub-compartment "A" give "12A", and stand "a" then gives "12Aa".
// With m_ryx set the compartment must already have been found in the graphic model, since the
// search here passes only the sub-compartment's own mark.
void TExportLHCtoXML::WriteSubCompartmentsRUR(TDTDModelElement* odd, TOddeleni& compartment,
                                              const std::string& designation)
{
    const std::string tag = Tag(ElementKind::SubCompartment);
    TDTDModelElement* dil = Element(tag);
    if (!dil || !odd->HasChild(tag))
        return;
    TEntity* subCompartments = compartment.GetDilecMN();
    for (int i = 0; subCompartments && i < subCompartments->ElementsCount(); ++i)
    {
        auto* subCompartment = dynamic_cast<TDilec*>(subCompartments->Get(i));
        if (!subCompartment)
            continue;
        dil->ClearAttributeValues();
        FillDescriptive(dil, *subCompartment);
        WriteStartTag(dil);
        const std::string dilDesignation = designation + subCompartment->GetDIL();
        m_prlString = dilDesignation;
        if (m_ryx)
        {
            Tgis_Dilec* graphic = m_forestModel->FindDilec(subCompartment->GetDIL());
            // The start tag is already out, so it is closed before leaving. The remaining
            // sub-compartments of this compartment are not written, while the caller goes on to
            // the next compartment; m_incomplete records the gap.
            if (!graphic)
            {
                SetErrorText("G DIL Error: " + dilDesignation);
                m_incomplete = true;
                WriteEndTag(dil);
                return;
            }
            if (const std::string outline = forestplan::OutlineOf(Tag(ElementKind::SubCompartment));
                Allows(dil, outline))
                WriteUnitOutline(outline, graphic, "DIL: " + dilDesignation + " No geometry");
        }
        WriteStandsRUR(dil, *subCompartment, dilDesignation);
        WriteEndTag(dil);
    }
}

// The argument must be a TDilec, as the cast below is unchecked. A stand is searched by its own
// mark alone, so the sub-compartment has to be the current one in the graphic model.
void TExportLHCtoXML::WriteStandsRUR(TDTDModelElement* dil, TElement& subCompartment, const std::string& designation)
{
    const std::string tag = Tag(ElementKind::Stand);
    TDTDModelElement* por = Element(tag);
    if (!por || !dil->HasChild(tag))
        return;
    TEntity* stands = static_cast<TDilec&>(subCompartment).GetPorostMN();
    for (int i = 0; stands && i < stands->ElementsCount(); ++i)
    {
        auto* stand = dynamic_cast<TPorost*>(stands->Get(i));
        if (!stand)
            continue;
        const std::string standDesignation = designation + stand->GetPOR();
        m_prlString = standDesignation;
        por->ClearAttributeValues();
        FillDescriptive(por, *stand);
        WriteStartTag(por);
        // As with a missing sub-compartment, the open element is closed and the rest of this
        // sub-compartment's stands are dropped, with the export marked incomplete.
        if (m_ryx && !m_forestModel->FindPorost(stand->GetPOR()))
        {
            SetErrorText("G POR Error: " + standDesignation);
            m_incomplete = true;
            WriteEndTag(por);
            return;
        }
        WriteStandContentRUR(por, *stand, standDesignation);
        WriteEndTag(por);
    }
}

// Writes the stand's children in a fixed order: categories, stand groups, then the three kinds of
// land. Each kind is left out if the model does not list it under the stand.
void TExportLHCtoXML::WriteStandContentRUR(TDTDModelElement* por, TPorost& stand, const std::string& designation)
{
    if (TDTDModelElement* kat = Element(Tag(ElementKind::Category)); kat && por->HasChild(Tag(ElementKind::Category)))
        forestplan::ForEachChild(stand.GetKategorie1MN(), [&](TElement& category) {
            kat->ClearAttributeValues();
            FillDescriptive(kat, category);
            WriteStartTag(kat);
            WriteEndTag(kat);
        });
    if (TDTDModelElement* psk = Element(Tag(ElementKind::StandGroup));
        psk && por->HasChild(Tag(ElementKind::StandGroup)))
        forestplan::ForEachChild(stand.GetPorostniSkupinaMN(),
                                 [&](TElement& group) { WriteStandGroupRUR(psk, group, designation); });
    WriteLandRecordsRUR(por, stand.GetBezlesiMN(), Tag(ElementKind::NonForest), designation);
    WriteLandRecordsRUR(por, stand.GetJinyPozemekMN(), Tag(ElementKind::OtherLand), designation);
    WriteLandRecordsRUR(por, stand.GetOstatniMN(), Tag(ElementKind::OtherArea), designation);
}

// Writes one stand group with its symbol, outline and storeys. A group missing from the map is
// reported but still written with its descriptive data, so graphic may be null from here on.
void TExportLHCtoXML::WriteStandGroupRUR(TDTDModelElement* psk, TElement& group, const std::string& designation)
{
    const std::string name = GetPropStringByName(&group, forest::plan::DesignationOf(ElementKind::StandGroup)->property);
    const std::string groupDesignation = designation + " " + name;
    m_prlString = groupDesignation;
    Tgis_PorostniSkupina* graphic = nullptr;
    if (m_ryx)
    {
        // The map is searched with the blanks removed from the name, while the designation used in
        // messages keeps the name as the source gives it.
        graphic = m_forestModel->FindSkupina(forestplan::WithoutBlanks(name));
        if (!graphic)
            SetErrorText("G PSK Error: " + groupDesignation);
    }
    FillDescriptive(psk, group);
    // The group's symbol is the format's own: no property keeps it, it is drawn from the enterprise's map or from the
    // ages and stocking of the group's storeys.
    if (Txs_Attribute* symbol = psk->GetAttributes()->FindAttribute("PSK_ZNACKA"))
    {
        // The first argument tells a group with no map object from one whose colour and symbol are
        // really 0.
        if (m_trumo)
            symbol->SetValue(forestplan::EnterpriseSymbol(graphic != nullptr, graphic ? graphic->GetBarva() : 0,
                                                          graphic ? graphic->GetZnacka() : 0));
        else
        {
            std::vector<forestplan::StoreyAge> storeys;
            forestplan::ForEachChild(static_cast<TPorostniSkupina&>(group).GetEtazMN(), [&](TElement& storey) {
                storeys.push_back(
                    {forestplan::IntegerProperty(storey, "VEK"), forestplan::IntegerProperty(storey, "ZAKM")});
            });
            symbol->SetValue(std::to_string(forestplan::StandGroupSymbol(storeys)));
        }
    }
    WriteStartTag(psk);
    if (const std::string outline = forestplan::OutlineOf(Tag(ElementKind::StandGroup)); m_ryx && Allows(psk, outline))
        WriteGroupOutline(outline, graphic, groupDesignation);
    WriteStoreys(psk, group);
    WriteEndTag(psk);
}

// Writes the storeys of a group, each with its afforestation rows first and then its species,
// whose damage records are nested inside them. The group must be a TPorostniSkupina.
void TExportLHCtoXML::WriteStoreys(TDTDModelElement* psk, TElement& group)
{
    const std::string tag = Tag(ElementKind::Storey);
    TDTDModelElement* etz = Element(tag);
    if (!etz || !psk->HasChild(tag))
        return;
    const std::string zalTag = Tag(ElementKind::Afforestation);
    const std::string drvTag = Tag(ElementKind::Species);
    const std::string posTag = Tag(ElementKind::Damage);
    // The permitted elements are looked up once for all storeys. A null pointer switches its level
    // off, and damage also falls away when species are not allowed, since it has no other parent
    // here.
    TDTDModelElement* zal = Allows(etz, zalTag) ? Element(zalTag) : nullptr;
    TDTDModelElement* drv = Allows(etz, drvTag) ? Element(drvTag) : nullptr;
    TDTDModelElement* pos = drv && Allows(drv, posTag) ? Element(posTag) : nullptr;
    forestplan::ForEachChild(static_cast<TPorostniSkupina&>(group).GetEtazMN(), [&](TElement& storeyElement) {
        auto* storey = dynamic_cast<TEtaz*>(&storeyElement);
        if (!storey)
            return;
        FillDescriptive(etz, *storey);
        WriteStartTag(etz);
        if (zal)
            forestplan::ForEachChild(storey->GetZalesneniMN(), [&](TElement& row) {
                FillDescriptive(zal, row);
                WriteStartTag(zal);
                WriteEndTag(zal);
            });
        if (drv)
            forestplan::ForEachChild(storey->GetDrevinaMN(), [&](TElement& treeElement) {
                FillDescriptive(drv, treeElement);
                WriteStartTag(drv);
                // A row that is not a TDrevina still gets its species element, only without damage
                // records.
                if (auto* tree = dynamic_cast<TDrevina*>(&treeElement); tree && pos)
                    forestplan::ForEachChild(tree->GetPoskozeniMN(), [&](TElement& damage) {
                        FillDescriptive(pos, damage);
                        WriteStartTag(pos);
                        WriteEndTag(pos);
                    });
                WriteEndTag(drv);
            });
        WriteEndTag(etz);
    });
}

// Serves the three land kinds, told apart by the element name in kind. A name that matches no
// known kind, or that the stand does not list, writes nothing.
void TExportLHCtoXML::WriteLandRecordsRUR(TDTDModelElement* por, TEntity* records, const std::string& kind,
                                          const std::string& designation)
{
    const auto landKind = forest::plan::KindOfXmlElement(kind);
    TDTDModelElement* element = Element(kind);
    if (!element || !por->HasChild(kind) || !landKind)
        return;
    const std::string outline = forestplan::OutlineOf(kind);
    // The land's number, by the name the format gives it: the models publish it under that name too.
    const std::string numberName = forest::plan::DesignationOf(*landKind)->xml;
    forestplan::ForEachChild(records, [&](TElement& record) {
        const std::string number = GetPropStringByName(&record, numberName);
        const std::string recordDesignation = designation + " " + number;
        m_prlString = recordDesignation;
        FillDescriptive(element, record);
        WriteStartTag(element);
        if (m_ryx)
        {
            // Land areas are looked up with the same search as stand groups. If none is found, the
            // record is still written without an outline and the loop continues, but the export is
            // marked incomplete.
            if (Tgis_PorostniSkupina* graphic = m_forestModel->FindSkupina(number))
            {
                if (Allows(element, outline))
                    WriteGroupOutline(outline, graphic, recordDesignation);
            }
            else
            {
                SetErrorText("G " + kind + " Error: " + recordDesignation);
                m_incomplete = true;
            }
        }
        WriteEndTag(element);
    });
}

// Writes the unit's code-set rows, management rules and managers. It has to follow the walk over
// the compartments, because the rules are gathered there; called earlier, it would expand a set
// not yet filled.
void TExportLHCtoXML::WriteCodeSetRows(TDTDModelElement* lhc)
{
    TCiselMevra* codeSets = m_lesniCelek->GetCiselMevra();
    if (!codeSets)
        return;
    WriteRows(lhc, Tag(ElementKind::ManagementSet), codeSets->GetCisHs());
    WriteRows(lhc, Tag(ElementKind::OrganisationLevel1), codeSets->GetOrgUr1());
    WriteRows(lhc, Tag(ElementKind::OrganisationLevel2), codeSets->GetOrgUr2());
    WriteRows(lhc, Tag(ElementKind::ProtectedForest), codeSets->GetCisSCHU());
    // The expansion changes the rule set itself and must come before its rows are written. It is
    // skipped when the format has no element for the rules, as the result would not be used.
    if (Allows(lhc, Tag(ElementKind::MzdRule)) && forestplan::RozvinoutMZD())
    {
        try
        {
            codeSets->RozvinMZDHospSoub();
        }
        catch (const std::exception& error)
        {
            // The failure is passed on as the exporter's own exception with a readable text,
            // before any rule row has been written.
            throw RulesUnexpanded{kernel::SayError(error)};
        }
    }
    WriteRows(lhc, Tag(ElementKind::MzdRule), codeSets->GetMZDHospSoub());
    // The stands name their managers by code; the unit's list of them holds also those no stand names. A set read
    // from a file lists them in the order its stands first name them, which says nothing: the file lists them by
    // their codes, so that a unit read from it and written again gives the same file.
    const std::string managerTag = Tag(ElementKind::Manager);
    if (!Allows(lhc, managerTag))
        return;
    const std::string code = forest::plan::DesignationOf(ElementKind::Manager)->property;
    // Only codes and pointers are sorted, so the order of the unit's own manager list is left as
    // it was.
    std::vector<std::pair<std::string, TElement*>> managers;
    forestplan::ForEachChild(codeSets->GetOLHMN(), [&](TElement& manager) {
        managers.emplace_back(GetPropStringByName(&manager, code), &manager);
    });
    // Shorter codes first: numbers in their order.
    std::stable_sort(managers.begin(), managers.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    TDTDModelElement* element = Element(managerTag);
    for (const auto& [_, manager] : managers)
    {
        FillDescriptive(element, *manager);
        WriteStartTag(element);
        WriteEndTag(element);
    }
}

// Writes a flat list of rows, one childless element for each, provided the parent allows the name.
void TExportLHCtoXML::WriteRows(TDTDModelElement* lhc, const std::string& name, TEntity* rows)
{
    if (!Allows(lhc, name))
        return;
    TDTDModelElement* element = Element(name);
    forestplan::ForEachChild(rows, [&](TElement& row) {
        FillDescriptive(element, row);
        WriteStartTag(element);
        WriteEndTag(element);
    });
}

// --- Graphic source alone ---

void TExportLHCtoXML::WriteCompartmentsGraphic(TDTDModelElement* lhc)
{
    (void)lhc;
    // Follows the map's own list of compartments, with no descriptive source to check against. The
    // units met on the way are made current by hand, which the searches do on the other path.
    TDTDModelElement* odd = Element(Tag(ElementKind::Compartment));
    TOwnerEntity* compartments = m_forestModel->GetOddeleniList();
    for (int i = 0; i < compartments->ElementsCount(); ++i)
    {
        auto* compartment = dynamic_cast<Tgis_Oddeleni*>(compartments->Get(i));
        if (!compartment)
            continue;
        SetProgress(i);
        const std::string designation = std::to_string(compartment->GetCislo());
        m_prlString = designation;
        SetProgressText("ODD: " + designation);
        // The current units are set before the attributes are filled and the children visited, so
        // that the model's state matches the compartment being written.
        m_forestModel->SetActualLS(compartment->Get_LS());
        m_forestModel->SetActualOddeleni(compartment);
        FillGraphic(odd, *compartment);
        WriteStartTag(odd);
        WriteSubCompartmentsGraphic(odd, *compartment);
        WriteEndTag(odd);
    }
    // The list was obtained for this walk and is released here once the last compartment is
    // written.
    kernel::Free(compartments);
}

void TExportLHCtoXML::WriteSubCompartmentsGraphic(TDTDModelElement* odd, Tgis_ForestUnit& compartment)
{
    const std::string tag = Tag(ElementKind::SubCompartment);
    TDTDModelElement* dil = Element(tag);
    if (!dil || !odd->HasChild(tag))
        return;
    // Copied because the loop overwrites m_prlString. Read again inside the loop, "12" followed by
    // "A" and "B" would give "12A" and then "12AB" instead of "12B".
    const std::string compartmentNumber = m_prlString;
    forestplan::ForEachChild(static_cast<Tgis_ItemsForestUnit&>(compartment).GetItems(), [&](TElement& element) {
        auto* subCompartment = dynamic_cast<Tgis_Dilec*>(&element);
        if (!subCompartment)
            return;
        const std::string designation = compartmentNumber + subCompartment->GetName();
        m_prlString = designation;
        m_forestModel->SetActualDilec(subCompartment);
        FillGraphic(dil, *subCompartment);
        WriteStartTag(dil);
        if (const std::string outline = forestplan::OutlineOf(tag); Allows(dil, outline))
            WriteUnitOutline(outline, subCompartment, "DIL: " + designation + " No geometry");
        if (Allows(dil, Tag(ElementKind::Stand)))
            WriteStandsGraphic(dil, *subCompartment, designation);
        WriteEndTag(dil);
    });
}

// Writes the stands and the areas drawn in them. The sub-compartment must be a
// Tgis_ItemsForestUnit, as the cast is unchecked, and the caller has already tested that stands
// are allowed.
void TExportLHCtoXML::WriteStandsGraphic(TDTDModelElement* dil, Tgis_ForestUnit& subCompartment,
                                         const std::string& designation)
{
    (void)dil;
    TDTDModelElement* por = Element(Tag(ElementKind::Stand));
    forestplan::ForEachChild(static_cast<Tgis_ItemsForestUnit&>(subCompartment).GetItems(), [&](TElement& element) {
        auto* stand = dynamic_cast<Tgis_Porost*>(&element);
        if (!stand)
            return;
        const std::string standDesignation = designation + stand->GetName();
        m_forestModel->SetActualPorost(stand);
        FillGraphic(por, *stand);
        WriteStartTag(por);
        forestplan::ForEachChild(stand->GetItems(), [&](TElement& groupElement) {
            auto* group = dynamic_cast<Tgis_PorostniSkupina*>(&groupElement);
            std::int64_t number = 0;
            // Areas whose name holds no number cannot be assigned a kind and are passed over, as
            // are numbers of 100000 and above.
            if (!group || !forestplan::FirstNumberIn(group->GetName(), number) || number >= 100000)
                return;
            // The map tells the kinds of areas apart by the ranges of their numbers.
            const std::string kind = Tag(number < m_bzlValue ? ElementKind::StandGroup
                                         : number < m_jpValue ? ElementKind::NonForest
                                         : number < m_opValue ? ElementKind::OtherLand
                                                              : ElementKind::OtherArea);
            // A kind the stand does not allow is left out without a message, and the remaining
            // areas are still written.
            TDTDModelElement* element = Allows(por, kind) ? Element(kind) : nullptr;
            if (!element)
                return;
            const std::string groupDesignation = standDesignation + " " + group->GetName();
            m_prlString = groupDesignation;
            // Made current before the fill, as at the outer levels, so that attributes and outline
            // are taken with this area selected.
            m_forestModel->SetActualSkupina(group);
            FillGraphic(element, *group);
            WriteStartTag(element);
            const std::string outline = forestplan::OutlineOf(kind);
            if (Allows(element, outline))
                WriteGroupOutline(outline, group, groupDesignation);
            WriteEndTag(element);
        });
        WriteEndTag(por);
    });
}
