#include "exchange/forestplan/TExportLHCtoXML.h"

#include "devices/JtskConversion.h"
#include "exchange/forestplan/ForestPlanRules.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/FileNameParts.h"
#include "kernel/MessagePump.h"
#include "kernel/PropInfo.h"
#include "kernel/PublishedProperties.h"
#include "kernel/TEntity.h"
#include "kernel/TextFileLines.h"
#include "mapmodels/ForestModelLists.h"
#include "mapmodels/Tgis_Dilec.h"
#include "mapmodels/Tgis_ForestModel.h"
#include "mapmodels/Tgis_NumberedUnits.h"
#include "mapmodels/Tgis_Porost.h"
#include "mapmodels/Tgis_PorostniSkupina.h"
#include "persistence/TDTDModel.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "shell/TFormTool.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cstdlib>
#include <variant>

namespace forestplan {

bool& RozvinoutMZD()
{
    static bool on = false;
    return on;
}

} // namespace forestplan

namespace {

using E = TExportLHCtoXML;

constexpr kernel::PropInfo kExportLHCtoXMLProperties[] = {
    kernel::Property<&E::GetSourceFileName, &E::SetSourceFileName>("SourceFileName"),
    kernel::Property<&E::GetISLH_version, &E::SetISLH_version>("ISLH_version"),
    kernel::Property<&E::GetxmlVersion, &E::SetxmlVersion>("xmlVersion"),
    kernel::Property<&E::GetLHO, &E::SetLHO>("LHO"),
    kernel::Property<&E::GetLesniCelek, &E::SetLesniCelek>("LesniCelek"),
    kernel::Property<&E::GetForestModel, &E::SetForestModel>("ForestModel"),
    kernel::Property<&E::GetRUR, &E::SetRUR>("RUR"),
    kernel::Property<&E::GetRyx, &E::SetRyx>("Ryx"),
    kernel::Property<&E::GetLayers, &E::SetLayers>("Layers"),
    kernel::Property<&E::GetKBONames, &E::SetKBONames>("KBONames"),
    kernel::Property<&E::GetKLONames, &E::SetKLONames>("KLONames"),
    kernel::Property<&E::GetKPONames, &E::SetKPONames>("KPONames"),
    kernel::Property<&E::GetKTONames, &E::SetKTONames>("KTONames"),
    kernel::Property<&E::GetKLO_ChangeGroup, &E::SetKLO_ChangeGroup>("KLO_ChangeGroup"),
    kernel::Property<&E::GetKLO_DefaultDruh, &E::SetKLO_DefaultDruh>("KLO_DefaultDruh"),
    kernel::Property<&E::GetKLO_DefaultBarva, &E::SetKLO_DefaultBarva>("KLO_DefaultBarva"),
    kernel::Property<&E::GetKLO_DefaultZnacka, &E::SetKLO_DefaultZnacka>("KLO_DefaultZnacka"),
    kernel::Property<&E::GetBZLValue, &E::SetBZLValue>("BZLValue"),
    kernel::Property<&E::GetJPValue, &E::SetJPValue>("JPValue"),
    kernel::Property<&E::GetOPValue, &E::SetOPValue>("OPValue"),
    kernel::Property<&E::GetTrumo, &E::SetTrumo>("Trumo"),
    kernel::Property<&E::GetTrumo_ETAPA, &E::SetTrumo_ETAPA>("Trumo_ETAPA"),
    kernel::Property<&E::GetLHC_KOD, &E::SetLHC_KOD>("LHC_KOD"),
    kernel::Property<&E::GetLHC_NAZ, &E::SetLHC_NAZ>("LHC_NAZ"),
    kernel::Property<&E::GetLHP_OD, &E::SetLHP_OD>("LHP_OD"),
    kernel::Property<&E::GetLHP_DO, &E::SetLHP_DO>("LHP_DO"),
    kernel::Property<&E::GetScript<E::kImportLHC>, &E::SetScript<E::kImportLHC>>("ImportLHCScript"),
    kernel::Property<&E::GetScript<E::kImportKOM>, &E::SetScript<E::kImportKOM>>("ImportKOMScript"),
    kernel::Property<&E::GetScript<E::kImportPRU>, &E::SetScript<E::kImportPRU>>("ImportPRUScript"),
    kernel::Property<&E::GetScript<E::kImportVOD>, &E::SetScript<E::kImportVOD>>("ImportVODScript"),
    kernel::Property<&E::GetScript<E::kImportLS>, &E::SetScript<E::kImportLS>>("ImportLSScript"),
    kernel::Property<&E::GetScript<E::kImportREV>, &E::SetScript<E::kImportREV>>("ImportREVScript"),
    kernel::Property<&E::GetScript<E::kImportPAR>, &E::SetScript<E::kImportPAR>>("ImportPARScript"),
    kernel::Property<&E::GetScript<E::kImportSKP>, &E::SetScript<E::kImportSKP>>("ImportSKPScript"),
    kernel::Property<&E::GetScript<E::kImportZRO>, &E::SetScript<E::kImportZRO>>("ImportZROScript"),
    kernel::Property<&E::GetScript<E::kImportPLT>, &E::SetScript<E::kImportPLT>>("ImportPLTScript"),
    kernel::Property<&E::GetScript<E::kImportLVS>, &E::SetScript<E::kImportLVS>>("ImportLVSScript"),
    kernel::Property<&E::GetScript<E::kImportVRS>, &E::SetScript<E::kImportVRS>>("ImportVRSScript"),
    kernel::Property<&E::GetScript<E::kImportKAT>, &E::SetScript<E::kImportKAT>>("ImportKATScript"),
    kernel::Property<&E::GetScript<E::kImportHOP>, &E::SetScript<E::kImportHOP>>("ImportHOPScript"),
    kernel::Property<&E::GetScript<E::kGISDir>, &E::SetScript<E::kGISDir>>("GISDir"),
    kernel::Property<&E::GetScript<E::kORGDir>, &E::SetScript<E::kORGDir>>("ORGDir"),
    kernel::Property<&E::GetScript<E::kLHCID>, &E::SetScript<E::kLHCID>>("LHCID"),
    kernel::Property<&E::GetWorkEntity, &E::SetWorkEntity>("WorkEntity"),
    kernel::Property<&E::GetWGS84, &E::SetWGS84>("WGS84"),
    kernel::Property<&E::GetInsertKLO, &E::SetInsertKLO>("InsertKLO"),
    kernel::Property<&E::GetErrorText, &E::SetErrorTextValue>("ErrorText"),
    kernel::Property<&E::GetProtocolScript, &E::SetProtocolScript>("ProtocolScript"),
    kernel::Property<&E::GetPRLString, &E::SetPRLString>("PRLString"),
};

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

/// The items of a comma-separated list, blanks around each trimmed; empty items dropped.
std::vector<std::string> SplitNames(const std::string& names)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= names.size())
    {
        std::size_t end = names.find(',', start);
        if (end == std::string::npos)
            end = names.size();
        std::string item = names.substr(start, end - start);
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        if (first != std::string::npos)
            items.push_back(item.substr(first, last - first + 1));
        start = end + 1;
    }
    return items;
}

/// The property's text form; a float with a decimal point.
std::string TextOf(TElement& object, const kernel::PropInfo* info)
{
    std::string text = FillWithData(&object, info);
    return info->kind == kernel::tkFloat ? forestplan::WithDecimalPoint(std::move(text)) : text;
}

/// A published property of the class; null when the class has none of that name.
const kernel::PropInfo* Published(TElement& object, std::string_view name)
{
    if (name.empty())
        return nullptr;
    const kernel::PropertyList& list = kernel::PropertiesOf(object.ClassType());
    return list.At(list.IndexOf(name));
}

/// The angle a property holds, as written.
std::string AngleOf(TElement& object, const kernel::PropInfo* info, const std::string& name)
{
    double radians = 0;
    if (info)
    {
        const kernel::PropValue value = kernel::ReadValue(object, *info);
        if (const auto* real = std::get_if<double>(&value))
            radians = *real;
        else if (const auto* whole = std::get_if<std::int64_t>(&value))
            radians = static_cast<double>(*whole);
    }
    else if (object.HasPropertyByName(name))
        radians = std::strtod(forestplan::WithDecimalPoint(object.GetPropertyStringByName(name)).c_str(), nullptr);
    return forestplan::AngleValue(radians);
}

std::string ValueOf(TElement& object, const kernel::PropInfo* info, const std::string& name)
{
    if (info)
        return TextOf(object, info);
    return object.HasPropertyByName(name) ? object.GetPropertyStringByName(name) : std::string();
}

/// The children of a set (or any entity) in order.
template <class Visit> void ForEachChild(TEntity* set, Visit visit)
{
    for (int i = 0; set && i < set->ElementsCount(); ++i)
        if (TElement* child = set->Get(i))
            visit(*child);
}

std::int32_t IntegerProperty(TElement& object, const char* name)
{
    return static_cast<std::int32_t>(std::strtol(GetPropStringByName(&object, name).c_str(), nullptr, 10));
}

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCtoXML, TXMLSaver, kExportLHCtoXMLProperties);

/// An attribute of a descriptive element: the property of its name with "_xml", else of its name, when the class
/// publishes one; otherwise the names are asked of each object.
struct TExportLHCtoXML::DescriptiveAttribute
{
    Txs_Attribute* attribute = nullptr;
    const kernel::PropInfo* info = nullptr;
    std::string xmlName;
    std::string name;
    bool withoutBlanks = false;
};

/// An attribute of a graphic element with its rule and the properties the rule reads, as the class publishes them.
struct TExportLHCtoXML::GraphicAttribute
{
    Txs_Attribute* attribute = nullptr;
    forestplan::GraphicSource source = forestplan::GraphicSource::Tail;
    const kernel::PropInfo* own = nullptr;     ///< the property of the attribute's own name
    const kernel::PropInfo* sourced = nullptr; ///< the property the rule reads
    std::string name;
    std::string sourceName;
};

enum class TExportLHCtoXML::GeometryKind : std::uint8_t
{
    Point,
    Line,
    Area,
    Text,
};

TExportLHCtoXML::TExportLHCtoXML() = default;
TExportLHCtoXML::~TExportLHCtoXML() = default;

TLesniCelek* TExportLHCtoXML::GetLesniCelek() const
{
    return m_lesniCelek.Get();
}

void TExportLHCtoXML::SetLesniCelek(TLesniCelek* unit)
{
    m_lesniCelek = unit;
}

Tgis_ForestModel* TExportLHCtoXML::GetForestModel() const
{
    return m_forestModel.Get();
}

void TExportLHCtoXML::SetForestModel(Tgis_ForestModel* model)
{
    m_forestModel = model;
}

TEntity* TExportLHCtoXML::GetLayers() const
{
    return m_layers.Get();
}

void TExportLHCtoXML::SetLayers(TEntity* layers)
{
    m_layers = layers;
}

TEntity* TExportLHCtoXML::GetWorkEntity() const
{
    return m_workEntity.Get();
}

void TExportLHCtoXML::SetWorkEntity(TEntity* entity)
{
    m_workEntity = entity;
}

// --- Running ---

void TExportLHCtoXML::DoIt()
{
    m_elements.clear();
    m_descriptivePlans.clear();
    m_graphicPlans.clear();
    m_incomplete = false;
    m_wgs84Failed = false;
    if (m_insertKLO)
    {
        TXMLTool::DoIt();
        SetError(0);
        if (!platform::FileExists(kernel::ResolveStoredPath(m_sourceFileName)))
        {
            platform::Notify().ShowInformation("Zdroj " + m_sourceFileName + "neexistuje!");
            return;
        }
        const std::string dtd = kernel::ChangeFileExt(m_sourceFileName, ".dtd");
        if (!platform::FileExists(kernel::ResolveStoredPath(dtd)))
        {
            platform::Notify().ShowInformation("DTD " + dtd + "neexistuje!");
            return;
        }
        OpenFile();
        bool complete = false;
        try
        {
            complete = CopyWithKLO();
        }
        catch (...)
        {
            m_source.reset();
            throw;
        }
        // A copy stopped by an error is never committed: the file that was there (maybe the source) stays.
        m_source.reset();
        if (complete)
            CloseFile();
    }
    else
        TXMLSaver::DoIt();
    if (m_incomplete && GetError() == 0)
        SetError(lhc_Incomplete);
}

void TExportLHCtoXML::OpenFile()
{
    if (m_insertKLO)
    {
        m_source = std::make_unique<std::ifstream>(kernel::ResolveStoredPath(m_sourceFileName), std::ios::binary);
        GetDTD()->SetTemplateDTDFileName(kernel::ChangeFileExt(m_sourceFileName, ".dtd"));
        if (!GetXSD())
            GetDTD()->SetDTDFileName(kernel::ChangeFileExt(kernel::ResolveStoredPath(GetFileName()), ".dtd"));
    }
    TXMLSaver::OpenFile();
}

void TExportLHCtoXML::CloseFile()
{
    m_source.reset();
    TXMLSaver::CloseFile();
}

void TExportLHCtoXML::SetErrorText(const std::string& text)
{
    m_errorText = " ! " + text + " !";
    if (m_protocolScript.empty())
        return;
    PostTextMsg(tm_RunScript, m_protocolScript);
    kernel::PumpMessages();
}

// --- Header ---

void TExportLHCtoXML::WriteHeader()
{
    TXMLSaver::WriteHeader();
    if (m_xmlVersion.empty())
        m_xmlVersion = "x";
    std::string dtdName;
    if (!GetXSD())
    {
        const std::string dtdPath = kernel::ChangeFileExt(kernel::ResolveStoredPath(GetFileName()), ".dtd");
        GetDTD()->SetDTDFileName(dtdPath);
        dtdName = kernel::ExtractFileName(dtdPath);
    }
    if (m_trumo)
    {
        TXMLSaver::WriteLine("<?ISLH " + m_islhVersion + " LHP $ ?>");
        TXMLSaver::WriteLine(GetXSD() ? "<!DOCTYPE Trumo>" : "<!DOCTYPE Trumo SYSTEM \"" + dtdName + "\">");
    }
    else
    {
        TXMLSaver::WriteLine("<?ISLH " + m_islhVersion + " " + (m_lho ? "LHO" : "LHP") + " $ ?>");
        if (!GetXSD())
            TXMLSaver::WriteLine("<!DOCTYPE DATAISLH SYSTEM \"" + dtdName + "\">");
    }
    TXMLSaver::WriteLine("<!-- Ryx xml ver." + m_xmlVersion + " -->");
}

// --- Content ---

void TExportLHCtoXML::WriteContent()
{
    TDTDModel* dtd = GetDTD();
    if (!dtd->GetRootElement())
        return;
    if (!m_lesniCelek)
        m_rur = false;
    m_ryx = static_cast<bool>(m_forestModel);
    if (!m_lesniCelek && !m_ryx)
    {
        SetErrorText("No RUR or Ryx source");
        return;
    }
    if (m_ryx)
        m_forestModel->SetActualLHC(m_forestModel->FindElementClass<Tgis_LHC>());
    else
        SetErrorText("- Ryx");
    if (!m_rur)
    {
        SetErrorText("- RUR");
        if (m_bzlValue == 0)
            m_bzlValue = 100;
        if (m_jpValue == 0)
            m_jpValue = 500;
        if (m_opValue == 0)
            m_opValue = 900;
        if (!(m_bzlValue <= m_jpValue && m_jpValue <= m_opValue))
        {
            platform::Notify().ShowInformation("chybně definovaná mez BZL " + std::to_string(m_bzlValue) + " JP " +
                                               std::to_string(m_jpValue) + " OP " + std::to_string(m_opValue));
            return;
        }
    }
    TDTDModelElement* root = dtd->GetRootElement();
    if (root->GetName() != "DATAISLH")
    {
        SetErrorText(" X Root Element is not DATAISLH!");
        return;
    }
    dtd->SetCurrentElement(root);
    if (m_rur)
        StartProgress("Export LHC do XML", 0, static_cast<std::int32_t>(m_lesniCelek->GetSeznamOddeleni().size()) - 1);
    else
        StartProgress("Export LHC do XML bez TAXu", 0, m_ryx ? m_forestModel->GetOddeleniCount() - 1 : -1);
    WriteRootStart();
    WriteLHC();
    dtd->SetCurrentElement(root);
    WriteRootEnd();
    EndProgress();
}

TDTDModelElement* TExportLHCtoXML::Element(const std::string& name)
{
    const auto found = m_elements.find(name);
    if (found != m_elements.end())
        return found->second;
    TDTDModelElement* element = GetDTD()->GetDTDElements()->FindModel(name, false);
    m_elements.emplace(name, element);
    return element;
}

bool TExportLHCtoXML::Allows(TDTDModelElement* parent, const std::string& child)
{
    return parent && parent->HasChild(child) && Element(child);
}

void TExportLHCtoXML::WriteLHC()
{
    TDTDModelElement* lhc = Element("LHC");
    if (!lhc)
        return;
    lhc->ClearAttributeValues();
    forest::Prepinace().exportXMLBezi = true;
    if (m_trumo && m_trumoEtapa >= 2)
    {
        RunImportScript(kImportLHC, {});
        if (m_rur)
            m_lesniCelek->GetLHC()->SetExportProTrumo(true);
    }
    Tgis_LHC* graphicLHC = m_ryx ? m_forestModel->GetActualLHC() : nullptr;
    if (m_rur)
        FillDescriptive(lhc, *m_lesniCelek->GetLHC());
    else if (m_trumo && m_trumoEtapa < 3)
        FillWriterHeader(lhc);
    else if (graphicLHC)
        FillGraphic(lhc, *graphicLHC);
    WriteStartTag(lhc);
    if (m_ryx)
    {
        if (Allows(lhc, "LHC_OBRAZ"))
            WriteUnitOutline("LHC_OBRAZ", graphicLHC, "No LHC geometry");
        else
            SetError(lhc_DTDLacksElement);
    }
    if (Allows(lhc, "ODD"))
    {
        if (m_rur)
            WriteCompartmentsRUR(lhc);
        else if (m_ryx)
            WriteCompartmentsGraphic(lhc);
    }
    if (m_trumo && m_trumoEtapa >= 4)
        WriteKomVodGroups();
    if (Allows(lhc, "Trumo"))
        WriteTrumoGroup(lhc);
    WriteLayerGroup(lhc, "KBO", m_kboNames, GeometryKind::Point);
    WriteLayerGroup(lhc, "KLO", m_kloNames, GeometryKind::Line);
    WriteLayerGroup(lhc, "KPO", m_kpoNames, GeometryKind::Area);
    WriteLayerGroup(lhc, "KTO", m_ktoNames, GeometryKind::Text);
    if (m_rur)
        WriteCodeSetRows(lhc);
    WriteEndTag(lhc);
}

void TExportLHCtoXML::FillWriterHeader(TDTDModelElement* element)
{
    Txs_Attributes* attributes = element->GetAttributes();
    for (int i = 0; i < attributes->ElementsCount(); ++i)
        if (Txs_Attribute* attribute = attributes->GetAttribute(i))
            if (const kernel::PropInfo* info = Published(*this, attribute->GetName()))
                attribute->SetValue(TextOf(*this, info));
}

// --- Descriptive source ---

void TExportLHCtoXML::WriteCompartmentsRUR(TDTDModelElement* lhc)
{
    (void)lhc;
    TDTDModelElement* odd = Element("ODD");
    TLHC* header = m_lesniCelek->GetLHC();
    const std::size_t listed = m_lesniCelek->GetSeznamOddeleni().size();
    const std::size_t count = std::max<std::size_t>(listed, 1);
    for (std::size_t index = 0; index < count; ++index)
    {
        TOddeleni* compartment = header->GetOddeleni();
        if (!compartment)
            break;
        SetProgress(static_cast<std::int32_t>(index));
        const std::string designation = std::to_string(compartment->GetODD());
        m_prlString = designation;
        if (m_ryx)
        {
            m_forestModel->SetActualLS(nullptr);
            SetProgressText("ODD: " + designation);
            if (!m_forestModel->FindOddeleni(compartment->GetODD()))
            {
                SetErrorText("G ODD Error: " + designation);
                m_incomplete = true;
                break;
            }
        }
        compartment->OdeberVybraneZvlSt();
        compartment->DoplnKategorii10();
        compartment->SmazPrazdnaZalesneni();
        if (forestplan::RozvinoutMZD())
            compartment->DoplnMZDHospSoub();
        odd->ClearAttributeValues();
        FillDescriptive(odd, *compartment);
        WriteStartTag(odd);
        if (m_ryx)
        {
            if (Allows(odd, "ODD_OBRAZ"))
                WriteUnitOutline("ODD_OBRAZ", m_forestModel->GetActualOddeleni(),
                                 "ODD " + designation + " No geometry");
            else
                SetError(lhc_DTDLacksElement);
        }
        WriteSubCompartmentsRUR(odd, *compartment, designation);
        WriteEndTag(odd);
        if (index + 1 >= count)
            break;
        const kernel::Ref<TOddeleni> previous(compartment);
        m_lesniCelek->NactiDalsiOddeleni(false);
        // A source without a further compartment leaves the written one current: the list is done.
        if (previous && header->GetOddeleni() == previous.Get())
            break;
    }
}

void TExportLHCtoXML::WriteSubCompartmentsRUR(TDTDModelElement* odd, TOddeleni& compartment,
                                              const std::string& designation)
{
    TDTDModelElement* dil = Element("DIL");
    if (!dil || !odd->HasChild("DIL"))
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
            if (!graphic)
            {
                SetErrorText("G DIL Error: " + dilDesignation);
                m_incomplete = true;
                WriteEndTag(dil);
                return;
            }
            if (Allows(dil, "DIL_OBRAZ"))
                WriteUnitOutline("DIL_OBRAZ", graphic, "DIL: " + dilDesignation + " No geometry");
        }
        WriteStandsRUR(dil, *subCompartment, dilDesignation);
        WriteEndTag(dil);
    }
}

void TExportLHCtoXML::WriteStandsRUR(TDTDModelElement* dil, TElement& subCompartment, const std::string& designation)
{
    TDTDModelElement* por = Element("POR");
    if (!por || !dil->HasChild("POR"))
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

void TExportLHCtoXML::WriteStandContentRUR(TDTDModelElement* por, TPorost& stand, const std::string& designation)
{
    if (TDTDModelElement* kat = Element("KAT"); kat && por->HasChild("KAT"))
        ForEachChild(stand.GetKategorie1MN(), [&](TElement& category) {
            kat->ClearAttributeValues();
            FillDescriptive(kat, category);
            WriteStartTag(kat);
            WriteEndTag(kat);
        });
    if (TDTDModelElement* psk = Element("PSK"); psk && por->HasChild("PSK"))
        ForEachChild(stand.GetPorostniSkupinaMN(),
                     [&](TElement& group) { WriteStandGroupRUR(psk, group, designation); });
    WriteLandRecordsRUR(por, stand.GetBezlesiMN(), "BZL", designation);
    WriteLandRecordsRUR(por, stand.GetJinyPozemekMN(), "JP", designation);
    WriteLandRecordsRUR(por, stand.GetOstatniMN(), "OP", designation);
}

void TExportLHCtoXML::WriteStandGroupRUR(TDTDModelElement* psk, TElement& group, const std::string& designation)
{
    const std::string name = GetPropStringByName(&group, "PSK");
    const std::string groupDesignation = designation + " " + name;
    m_prlString = groupDesignation;
    Tgis_PorostniSkupina* graphic = nullptr;
    if (m_ryx)
    {
        graphic = m_forestModel->FindSkupina(forestplan::WithoutBlanks(name));
        if (!graphic)
            SetErrorText("G PSK Error: " + groupDesignation);
    }
    FillDescriptive(psk, group);
    if (Txs_Attribute* symbol = psk->GetAttributes()->FindAttribute("PSK_ZNACKA"))
    {
        if (m_trumo)
            symbol->SetValue(forestplan::EnterpriseSymbol(graphic != nullptr, graphic ? graphic->GetBarva() : 0,
                                                          graphic ? graphic->GetZnacka() : 0));
        else
        {
            std::vector<forestplan::StoreyAge> storeys;
            ForEachChild(static_cast<TPorostniSkupina&>(group).GetEtazMN(), [&](TElement& storey) {
                storeys.push_back({IntegerProperty(storey, "VEK"), IntegerProperty(storey, "ZAKM")});
            });
            symbol->SetValue(std::to_string(forestplan::StandGroupSymbol(storeys)));
        }
    }
    WriteStartTag(psk);
    if (m_ryx && Allows(psk, "PSK_OBRAZ"))
        WriteGroupOutline("PSK_OBRAZ", graphic, groupDesignation);
    WriteStoreys(psk, group);
    WriteEndTag(psk);
}

void TExportLHCtoXML::WriteStoreys(TDTDModelElement* psk, TElement& group)
{
    TDTDModelElement* etz = Element("ETZ");
    if (!etz || !psk->HasChild("ETZ"))
        return;
    TDTDModelElement* zal = Allows(etz, "ZAL") ? Element("ZAL") : nullptr;
    TDTDModelElement* drv = Allows(etz, "DRV") ? Element("DRV") : nullptr;
    TDTDModelElement* pos = drv && Allows(drv, "POS") ? Element("POS") : nullptr;
    ForEachChild(static_cast<TPorostniSkupina&>(group).GetEtazMN(), [&](TElement& storeyElement) {
        auto* storey = dynamic_cast<TEtaz*>(&storeyElement);
        if (!storey)
            return;
        FillDescriptive(etz, *storey);
        WriteStartTag(etz);
        if (zal)
            ForEachChild(storey->GetZalesneniMN(), [&](TElement& row) {
                FillDescriptive(zal, row);
                WriteStartTag(zal);
                WriteEndTag(zal);
            });
        if (drv)
            ForEachChild(storey->GetDrevinaMN(), [&](TElement& treeElement) {
                FillDescriptive(drv, treeElement);
                WriteStartTag(drv);
                if (auto* tree = dynamic_cast<TDrevina*>(&treeElement); tree && pos)
                    ForEachChild(tree->GetPoskozeniMN(), [&](TElement& damage) {
                        FillDescriptive(pos, damage);
                        WriteStartTag(pos);
                        WriteEndTag(pos);
                    });
                WriteEndTag(drv);
            });
        WriteEndTag(etz);
    });
}

void TExportLHCtoXML::WriteLandRecordsRUR(TDTDModelElement* por, TEntity* records, const std::string& kind,
                                          const std::string& designation)
{
    TDTDModelElement* element = Element(kind);
    if (!element || !por->HasChild(kind))
        return;
    const std::string outline = kind + "_OBRAZ";
    ForEachChild(records, [&](TElement& record) {
        const std::string number = GetPropStringByName(&record, kind);
        const std::string recordDesignation = designation + " " + number;
        m_prlString = recordDesignation;
        FillDescriptive(element, record);
        WriteStartTag(element);
        if (m_ryx)
        {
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

void TExportLHCtoXML::WriteCodeSetRows(TDTDModelElement* lhc)
{
    TCiselMevra* codeSets = m_lesniCelek->GetCiselMevra();
    if (!codeSets)
        return;
    WriteRows(lhc, "HS", codeSets->GetCisHs());
    WriteRows(lhc, "OU1", codeSets->GetOrgUr1());
    WriteRows(lhc, "OU2", codeSets->GetOrgUr2());
    WriteRows(lhc, "SCHU", codeSets->GetCisSCHU());
    if (Allows(lhc, "MZD") && forestplan::RozvinoutMZD())
        codeSets->RozvinMZDHospSoub();
    WriteRows(lhc, "MZD", codeSets->GetMZDHospSoub());
}

void TExportLHCtoXML::WriteRows(TDTDModelElement* lhc, const std::string& name, TEntity* rows)
{
    if (!Allows(lhc, name))
        return;
    TDTDModelElement* element = Element(name);
    ForEachChild(rows, [&](TElement& row) {
        FillDescriptive(element, row);
        WriteStartTag(element);
        WriteEndTag(element);
    });
}

// --- Graphic source alone ---

void TExportLHCtoXML::WriteCompartmentsGraphic(TDTDModelElement* lhc)
{
    (void)lhc;
    TDTDModelElement* odd = Element("ODD");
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
        m_forestModel->SetActualLS(compartment->Get_LS());
        m_forestModel->SetActualOddeleni(compartment);
        FillGraphic(odd, *compartment);
        WriteStartTag(odd);
        WriteSubCompartmentsGraphic(odd, *compartment);
        WriteEndTag(odd);
    }
    kernel::Free(compartments);
}

void TExportLHCtoXML::WriteSubCompartmentsGraphic(TDTDModelElement* odd, Tgis_ForestUnit& compartment)
{
    TDTDModelElement* dil = Element("DIL");
    if (!dil || !odd->HasChild("DIL"))
        return;
    const std::string compartmentNumber = m_prlString;
    ForEachChild(static_cast<Tgis_ItemsForestUnit&>(compartment).GetItems(), [&](TElement& element) {
        auto* subCompartment = dynamic_cast<Tgis_Dilec*>(&element);
        if (!subCompartment)
            return;
        const std::string designation = compartmentNumber + subCompartment->GetName();
        m_prlString = designation;
        m_forestModel->SetActualDilec(subCompartment);
        FillGraphic(dil, *subCompartment);
        WriteStartTag(dil);
        if (Allows(dil, "DIL_OBRAZ"))
            WriteUnitOutline("DIL_OBRAZ", subCompartment, "DIL: " + designation + " No geometry");
        if (Allows(dil, "POR"))
            WriteStandsGraphic(dil, *subCompartment, designation);
        WriteEndTag(dil);
    });
}

void TExportLHCtoXML::WriteStandsGraphic(TDTDModelElement* dil, Tgis_ForestUnit& subCompartment,
                                         const std::string& designation)
{
    (void)dil;
    TDTDModelElement* por = Element("POR");
    ForEachChild(static_cast<Tgis_ItemsForestUnit&>(subCompartment).GetItems(), [&](TElement& element) {
        auto* stand = dynamic_cast<Tgis_Porost*>(&element);
        if (!stand)
            return;
        const std::string standDesignation = designation + stand->GetName();
        m_forestModel->SetActualPorost(stand);
        FillGraphic(por, *stand);
        WriteStartTag(por);
        ForEachChild(stand->GetItems(), [&](TElement& groupElement) {
            auto* group = dynamic_cast<Tgis_PorostniSkupina*>(&groupElement);
            std::int64_t number = 0;
            if (!group || !forestplan::FirstNumberIn(group->GetName(), number) || number >= 100000)
                return;
            const char* kind = number < m_bzlValue  ? "PSK"
                               : number < m_jpValue ? "BZL"
                               : number < m_opValue ? "JP"
                                                    : "OP";
            TDTDModelElement* element = Allows(por, kind) ? Element(kind) : nullptr;
            if (!element)
                return;
            const std::string groupDesignation = standDesignation + " " + group->GetName();
            m_prlString = groupDesignation;
            m_forestModel->SetActualSkupina(group);
            FillGraphic(element, *group);
            WriteStartTag(element);
            const std::string outline = std::string(kind) + "_OBRAZ";
            if (Allows(element, outline))
                WriteGroupOutline(outline, group, groupDesignation);
            WriteEndTag(element);
        });
        WriteEndTag(por);
    });
}

// --- Attribute values ---

const std::vector<TExportLHCtoXML::DescriptiveAttribute>& TExportLHCtoXML::DescriptivePlan(TDTDModelElement* element,
                                                                                           TElement& object)
{
    const auto key = std::make_pair(static_cast<const void*>(&object.ClassType()), static_cast<const void*>(element));
    if (const auto found = m_descriptivePlans.find(key); found != m_descriptivePlans.end())
        return found->second;
    std::vector<DescriptiveAttribute> plan;
    if (!element->GetNoAttributes())
    {
        Txs_Attributes* attributes = element->GetAttributes();
        for (int i = 0; i < attributes->ElementsCount(); ++i)
        {
            Txs_Attribute* attribute = attributes->GetAttribute(i);
            if (!attribute)
                continue;
            DescriptiveAttribute entry;
            entry.attribute = attribute;
            entry.name = attribute->GetName();
            entry.xmlName = entry.name + "_xml";
            entry.info = Published(object, entry.xmlName);
            if (!entry.info)
                entry.info = Published(object, entry.name);
            entry.withoutBlanks = entry.name == "PSK";
            plan.push_back(std::move(entry));
        }
    }
    return m_descriptivePlans.emplace(key, std::move(plan)).first->second;
}

void TExportLHCtoXML::FillDescriptive(TDTDModelElement* element, TElement& object)
{
    for (const DescriptiveAttribute& entry : DescriptivePlan(element, object))
    {
        std::string value;
        if (entry.info)
            value = TextOf(object, entry.info);
        else if (object.HasPropertyByName(entry.xmlName))
            value = object.GetPropertyStringByName(entry.xmlName);
        else if (object.HasPropertyByName(entry.name))
            value = object.GetPropertyStringByName(entry.name);
        else
            continue; // the attribute keeps the value it had
        entry.attribute->SetValue(entry.withoutBlanks ? forestplan::WithoutBlanks(value) : value);
    }
}

const std::vector<TExportLHCtoXML::GraphicAttribute>& TExportLHCtoXML::GraphicPlan(TDTDModelElement* element,
                                                                                   TElement& object)
{
    const auto key = std::make_pair(static_cast<const void*>(&object.ClassType()), static_cast<const void*>(element));
    if (const auto found = m_graphicPlans.find(key); found != m_graphicPlans.end())
        return found->second;
    std::vector<GraphicAttribute> plan;
    if (!element->GetNoAttributes())
    {
        Txs_Attributes* attributes = element->GetAttributes();
        for (int i = 0; i < attributes->ElementsCount(); ++i)
        {
            Txs_Attribute* attribute = attributes->GetAttribute(i);
            if (!attribute)
                continue;
            GraphicAttribute entry;
            entry.attribute = attribute;
            entry.name = attribute->GetName();
            entry.source = forestplan::GraphicSourceOf(element->GetName(), entry.name);
            entry.own = Published(object, entry.name);
            switch (entry.source)
            {
            case forestplan::GraphicSource::Symbol:
                entry.sourceName = "Znacka";
                break;
            case forestplan::GraphicSource::SymbolAngle:
            case forestplan::GraphicSource::TailAngle:
                entry.sourceName = "Angle";
                break;
            case forestplan::GraphicSource::Direction:
                entry.sourceName = "Direction";
                break;
            case forestplan::GraphicSource::Parvym:
                entry.sourceName = "PARVYM";
                break;
            case forestplan::GraphicSource::Kind:
                entry.sourceName = "Group";
                break;
            case forestplan::GraphicSource::Tail:
                entry.sourceName = std::string(forestplan::NameTail(entry.name));
                break;
            case forestplan::GraphicSource::LayerName:
                break;
            }
            entry.sourced = Published(object, entry.sourceName);
            plan.push_back(std::move(entry));
        }
    }
    return m_graphicPlans.emplace(key, std::move(plan)).first->second;
}

std::string TExportLHCtoXML::GraphicValue(const GraphicAttribute& entry, TElement& object)
{
    using forestplan::GraphicSource;
    if (!forestplan::IsFixedGraphicRule(entry.source))
    {
        if (entry.own)
            return TextOf(object, entry.own);
        if (object.HasPropertyByName(entry.name))
            return object.GetPropertyStringByName(entry.name);
    }
    switch (entry.source)
    {
    case GraphicSource::LayerName:
        return m_layerName;
    case GraphicSource::SymbolAngle:
    case GraphicSource::TailAngle:
    case GraphicSource::Direction:
        return AngleOf(object, entry.sourced, entry.sourceName);
    case GraphicSource::Parvym:
        return forestplan::WithDecimalPoint(ValueOf(object, entry.sourced, entry.sourceName));
    case GraphicSource::Tail:
        if (entry.sourceName.empty())
            return {};
        [[fallthrough]];
    case GraphicSource::Symbol:
    case GraphicSource::Kind:
        return ValueOf(object, entry.sourced, entry.sourceName);
    }
    return {};
}

void TExportLHCtoXML::FillGraphic(TDTDModelElement* element, TElement& object)
{
    element->ClearAttributeValues();
    for (const GraphicAttribute& entry : GraphicPlan(element, object))
        entry.attribute->SetValue(GraphicValue(entry, object));
}

// --- Outlines and geometry ---

void TExportLHCtoXML::WriteUnitOutline(const std::string& outlineName, TGeometryElement* unit,
                                       const std::string& missing)
{
    TGeometry* geometry = unit ? unit->GetGeometry() : nullptr;
    if (!geometry)
    {
        SetErrorText(missing);
        return;
    }
    TDTDModelElement* outline = Element(outlineName);
    WriteStartTag(outline);
    WriteAreaGeometry(outline, geometry);
    WriteEndTag(outline);
    if (m_wgs84Failed)
        ReportWGS84Failure(m_prlString);
}

void TExportLHCtoXML::WriteGroupOutline(const std::string& outlineName, TGeometryElement* unit,
                                        const std::string& designation)
{
    TDTDModelElement* outline = Element(outlineName);
    WriteStartTag(outline);
    TGeometry* geometry = unit ? unit->GetGeometry() : nullptr;
    if (geometry)
        WriteAreaGeometry(outline, geometry);
    else
    {
        SetErrorText(" PSK: " + designation + " No geometry");
        m_incomplete = true;
        WriteText("GERROR");
    }
    WriteEndTag(outline);
    if (m_wgs84Failed)
        ReportWGS84Failure(designation);
}

void TExportLHCtoXML::WriteAreaGeometry(TDTDModelElement* outline, TGeometry* geometry)
{
    const bool multi = outline->HasChild("MP");
    if ((multi && !Element("MP")) || !geometry->Is<TAreaElement>())
    {
        SetError(lhc_DTDLacksElement);
        return;
    }
    if (multi)
    {
        TXMLSaver::WriteLine(GetIndent() + "<MP>");
        IncLevel();
    }
    const auto writePart = [&](TAreaElement& area) {
        TXMLSaver::WriteLine(GetIndent() + "<P>");
        IncLevel();
        WriteRing(area);
        if (THolesEntity* holes = area.GetHoles())
            ForEachChild(holes, [&](TElement& hole) {
                if (hole.Is<TAreaElement>())
                    WriteRing(static_cast<TGeometry&>(hole));
            });
        DecLevel();
        TXMLSaver::WriteLine(GetIndent() + "</P>");
    };
    if (auto* parts = dynamic_cast<TMultiAreaElement*>(geometry))
    {
        for (int i = 0; i < parts->ElementsCount(); ++i)
            if (TAreaElement* part = parts->GetAreaElement(i))
                writePart(*part);
    }
    else
        writePart(*static_cast<TAreaElement*>(geometry));
    if (multi)
    {
        DecLevel();
        TXMLSaver::WriteLine(GetIndent() + "</MP>");
    }
}

namespace {

/// Appends one B line of the S value to `out`.
void AppendPoint(std::string& out, const std::string& indent, const std::string& value)
{
    out += indent;
    out += "<B S=\"";
    out += value;
    out += "\"/>";
}

} // namespace

void TExportLHCtoXML::WriteRing(const TGeometry& ring)
{
    const auto& chain = static_cast<const TPolyElement&>(ring);
    space::VertexReader vertices(chain);
    TXMLSaver::WriteLine(GetIndent() + "<L>");
    IncLevel();
    const std::string indent = GetIndent();
    std::string line;
    for (int i = 0; i <= vertices.Count() && vertices.Count() > 0; ++i)
    {
        const TDoubleCoord point = space::VertexValue(vertices.At(i == vertices.Count() ? 0 : i));
        line.clear();
        AppendPoint(line, indent, PointText(point.X, point.Y));
        TXMLSaver::WriteLine(line);
    }
    DecLevel();
    TXMLSaver::WriteLine(GetIndent() + "</L>");
}

void TExportLHCtoXML::WritePolyLine(const TGeometry& geometry)
{
    const auto& chain = static_cast<const TPolyElement&>(geometry);
    space::VertexReader vertices(chain);
    TXMLSaver::WriteLine(GetIndent() + "<L>");
    IncLevel();
    const std::string indent = GetIndent();
    std::string line;
    for (int i = 0; i < vertices.Count(); ++i)
    {
        const TDoubleCoord point = space::VertexValue(vertices.At(i));
        line.clear();
        AppendPoint(line, indent, PointText(point.X, point.Y));
        TXMLSaver::WriteLine(line);
    }
    DecLevel();
    TXMLSaver::WriteLine(GetIndent() + "</L>");
}

void TExportLHCtoXML::WritePoint(TDTDModelElement* outline, double x, double y)
{
    const std::string value = PointText(x, y);
    if (outline->HasChild("MB"))
        TXMLSaver::WriteLine(GetIndent() + "<MB> <B S=\"" + value + "\"/> </MB>");
    else
    {
        std::string line;
        AppendPoint(line, GetIndent(), value);
        TXMLSaver::WriteLine(line);
    }
}

std::string TExportLHCtoXML::PointText(double x, double y)
{
    if (!m_wgs84)
        return forestplan::PointValue(x, y);
    double latitude = 0;
    double longitude = 0;
    if (!devices::JTSKToWGS84(TDoubleCoord{-x, -y}, latitude, longitude))
        m_wgs84Failed = true;
    return forestplan::PointValue(latitude, longitude);
}

void TExportLHCtoXML::ReportWGS84Failure(const std::string& designation)
{
    m_wgs84Failed = false;
    m_incomplete = true;
    SetErrorText("WGS84 Error: " + designation);
}

// --- Map layers and enterprise groups ---

TEntity* TExportLHCtoXML::FindLayer(TEntity* in, const std::string& name)
{
    for (int i = 0; in && i < in->ElementsCount(); ++i)
        if (auto* layer = dynamic_cast<TEntity*>(in->Get(i)); layer && layer->GetName() == name)
            return layer;
    return nullptr;
}

void TExportLHCtoXML::WriteLayerGroup(TDTDModelElement* parent, const std::string& group, const std::string& names,
                                      GeometryKind kind)
{
    if (!m_layers || !Allows(parent, group))
        return;
    const std::vector<std::string> layerNames = SplitNames(names);
    if (layerNames.empty())
        return;
    StartProgress(group, 0, static_cast<std::int32_t>(layerNames.size()) - 1);
    for (std::size_t i = 0; i < layerNames.size(); ++i)
    {
        SetProgress(static_cast<std::int32_t>(i));
        TEntity* layer = FindLayer(m_layers.Get(), layerNames[i]);
        if (!layer)
        {
            SetErrorText(group + " " + layerNames[i] + " not exists");
            continue;
        }
        WriteLayer(group, *layer, kind, kAnyGroup, true);
    }
    EndProgress();
}

void TExportLHCtoXML::WriteLayer(const std::string& group, TEntity& layer, GeometryKind kind, std::int32_t groupFilter,
                                 bool reportEmpty)
{
    TDTDModelElement* element = Element(group);
    if (!element)
        return;
    std::string outlineName = group + "_OBRAZ";
    if (!element->HasChild(outlineName))
        outlineName = kind == GeometryKind::Point  ? "BOD_OBRAZ"
                      : kind == GeometryKind::Line ? "LIN_OBRAZ"
                      : kind == GeometryKind::Area ? "PLO_OBRAZ"
                                                   : "TXT_OBRAZ";
    if (!Allows(element, outlineName))
        return;
    TDTDModelElement* outline = Element(outlineName);
    std::string name = layer.GetName();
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
    if (group == "KLO")
        changed = SplitNames(m_kloChangeGroup);
    for (int i = 0; i < count; ++i)
    {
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
        if (!fits || (kind == GeometryKind::Line && groupFilter != kAnyGroup && object->GetGroup() != groupFilter))
            continue;
        FillGraphic(element, *object);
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
        if (m_wgs84Failed)
            ReportWGS84Failure(group + " " + m_layerName + " " + std::to_string(i));
    }
}

bool TExportLHCtoXML::RunImportScript(int script, const std::string& progressText)
{
    m_workEntity = nullptr;
    if (!progressText.empty())
        SetProgressText(progressText);
    if (!m_scripts[script].empty())
    {
        PostTextMsg(tm_RunScript, m_scripts[script]);
        kernel::PumpMessages();
    }
    return static_cast<bool>(m_workEntity);
}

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
    if (RunImportScript(kImportVOD, "Import VOD ..."))
    {
        WriteEnterpriseGroup("PTK", FindLayer(m_workEntity.Get(), "PTK"), GeometryKind::Line, kGroupPTK);
        WriteEnterpriseGroup("RN", FindLayer(m_workEntity.Get(), "RN"), GeometryKind::Area, kGroupRN);
    }
}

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

// --- InsertKLO ---

bool TExportLHCtoXML::CopyWithKLO()
{
    m_source->seekg(0, std::ios::end);
    const auto size = static_cast<std::int32_t>(std::min<std::streamoff>(m_source->tellg(), INT32_MAX));
    m_source->seekg(0);
    StartProgress("KLO do XML", 0, size);
    SetProgressText("hledání KLO");
    platform::CodePage codePage = platform::CodePage::Utf8;
    bool first = true;
    bool inserted = false;
    std::int32_t shown = 0;
    std::string line;
    while (std::getline(*m_source, line))
    {
        if (line.ends_with('\r'))
            line.pop_back();
        if (first)
        {
            // The copy keeps the source's prolog, so its bytes follow the source's own declaration.
            first = false;
            if (line.starts_with("<?xml"))
                codePage = persistence::XmlCodePageOf(persistence::DeclaredEncoding(line)).value_or(codePage);
        }
        if (const std::streamoff at = m_source->tellg(); at > shown)
        {
            shown = static_cast<std::int32_t>(std::min<std::streamoff>(at, INT32_MAX));
            SetProgress(shown);
        }
        if (!inserted)
        {
            const std::size_t open = line.find('<');
            if (open != std::string::npos && line.compare(open + 1, 3, "KLO") == 0)
            {
                inserted = true;
                SetProgressText("Ukládání KLO");
                SetLevel(2);
                WriteLayerGroup(Element("LHC"), "KLO", m_kloNames, GeometryKind::Line);
                SetProgressText("Kartografie...");
            }
        }
        TXMLSaver::WriteLine(codePage == platform::CodePage::Utf8 ? line : platform::ToUtf8(line, codePage));
        if (GetError() != 0)
        {
            platform::Notify().ShowInformation("Osudná chyba! Element DTD nebo co!");
            EndProgress();
            return false;
        }
    }
    EndProgress();
    return true;
}
