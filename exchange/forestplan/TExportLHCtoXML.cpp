/*
 * Writes a forest unit to an ISLH XML file, taking it from the descriptive unit, the map model or
 * both, or copies an existing XML file and inserts the line layers into it. DoIt drops the state
 * of the last run, picks one of the two paths and turns the exceptions it knows into an error code
 * and a box. In an export, WriteContent settles which sources are usable and WriteLHC writes the
 * unit from its attributes down to the code sets. The DTD model steers both: an element is looked
 * up through Element, which keeps the answers for the run. Codes not found in their code list are
 * counted during the run and reported together at its end.
 */
#include "exchange/forestplan/TExportLHCtoXML.h"

#include "exchange/forestplan/ForestPlanRules.h"
#include "exchange/forestplan/ForestPlanValues.h"
#include "forest/model/BarkSwitch.h"
#include "forest/model/CategoryRecords.h"
#include "forest/model/CodeRecords.h"
#include "forest/model/ForestSets.h"
#include "forest/model/ForestSwitches.h"
#include "forest/model/PlanAttributes.h"
#include "forest/model/RuleSets.h"
#include "forest/model/TCiselMevra.h"
#include "forest/model/TEtaz.h"
#include "forest/model/TLHC.h"
#include "forest/model/TLesniCelek.h"
#include "forest/model/TOddeleni.h"
#include "forest/model/TPorost.h"
#include "kernel/ErrorSentence.h"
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
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Notifier.h"
#include "platform/Services.h"
#include "platform/TextCodec.h"
#include "platform/db/DbError.h"
#include "space/TAreaElement.h"
#include "space/TGeometry.h"
#include "space/TGeometryElement.h"
#include "space/TPolyElement.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <variant>

namespace forestplan {

// One switch for the whole program, handed out by reference, so callers both read and set it
// through the same call. It starts off, and a run of the export does not reset it.
bool& RozvinoutMZD()
{
    static bool on = false;
    return on;
}

} // namespace forestplan

namespace {

using E = TExportLHCtoXML;

/// The forest-plan DTD that the program's root holds, relative to the root.
constexpr const char* kInstalledTemplate = "ForestPlan.dtd";

// FillWriterHeader matches DTD attributes with published properties by name, so renaming an entry
// such as LHC_KOD also cuts the attribute of that name off from its value. GISDir, ORGDir and
// LHCID go through the same indexed accessor as the scripts. ErrorText is bound to
// SetErrorTextValue, not to SetErrorText, which decorates the text and posts the protocol script.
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

} // namespace

QUORDA_DEFINE_ELEMENT_CLASS(TExportLHCtoXML, TXMLSaver, kExportLHCtoXMLProperties);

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
    // What a run gathers is dropped first, so that a second run looks its elements up in the DTD
    // as it is then set and counts missing codes from zero.
    m_elements.clear();
    m_descriptivePlans.clear();
    m_graphicPlans.clear();
    m_incomplete = false;
    m_wgs84Failed = false;
    m_missingCodes.clear();
    // With InsertKLO the right side is not evaluated, so HasTemplate does not put the installed
    // template's name into the DTD model; OpenFile names the DTD beside the source instead.
    if (!m_insertKLO && !HasTemplate())
    {
        // Without the DTD the writer would put out a header and nothing else, a file that looks delivered.
        TXMLTool::DoIt();
        SetError(lhc_NoTemplate);
        platform::Notify().ShowError("Šablonu DTD \"" + GetDTD()->GetTemplateDTDFileName() +
                                     "\" nelze načíst: soubor " + GetFileName() + " se nezapíše.");
        return;
    }
    if (m_insertKLO)
    {
        // The call goes past TXMLSaver::DoIt, so this branch opens, fills and closes the file
        // itself.
        TXMLTool::DoIt();
        // CopyWithKLO stops at the first line after which an error is set; a code left from an
        // earlier run would end the copy at once.
        SetError(0);
        if (!platform::FileExists(kernel::ResolveStoredPath(m_sourceFileName)))
        {
            platform::Notify().ShowInformation("Zdroj " + m_sourceFileName + "neexistuje!");
            return;
        }
        // OpenFile takes its template from this same derived name: a source plan.xml needs a
        // plan.dtd beside it.
        const std::string dtd = kernel::ChangeFileExt(m_sourceFileName, ".dtd");
        if (!platform::FileExists(kernel::ResolveStoredPath(dtd)))
        {
            platform::Notify().ShowInformation("DTD " + dtd + "neexistuje!");
            return;
        }
        // Must come before CopyWithKLO, which reads m_source without checking that it is there.
        OpenFile();
        bool complete = false;
        try
        {
            complete = CopyWithKLO();
        }
        catch (...)
        {
            // The stream is a member and the tool can outlive the run, so the source would stay
            // open after the exception has passed.
            m_source.reset();
            throw;
        }
        // A copy stopped by an error is never committed: the file that was there (maybe the source) stays.
        m_source.reset();
        if (complete)
            CloseFile();
    }
    else
    {
        // Each handler below returns, so the incomplete mark and the report of missing codes are
        // left to runs that got to the end. An exception of another type goes on to the caller.
        try
        {
            TXMLSaver::DoIt();
        }
        catch (const Cancelled&)
        {
            // A cancelled run sets the code only: without SetErrorText the protocol script is not
            // posted and ErrorText keeps what it held.
            SetError(lhc_Cancelled);
            platform::Notify().ShowInformation("Export přerušil uživatel: soubor " + GetFileName() +
                                               " se nezapsal.");
            return;
        }
        catch (const UnitUnread& unread)
        {
            SetError(lhc_UnitUnread);
            // An empty name means that not even the first compartment came. With "12" the text
            // says that nothing more was read after compartment 12.
            const std::string where = unread.afterCompartment.empty()
                                          ? std::string("nenačetlo se žádné oddělení")
                                          : "po oddělení " + unread.afterCompartment + " se další nenačetlo";
            SetErrorText("Lesní celek nelze načíst celý: " + where);
            platform::Notify().ShowInformation("Lesní celek nelze načíst celý (" + where + "): soubor " +
                                               GetFileName() + " se nezapsal.");
            return;
        }
        catch (const platform::Exception& unread)
        {
            // A compartment the source cannot give (a server's statement failing on its rows, a file's value that is
            // no number) ends the export as a unit read only in part does: the source's message names the
            // compartment or the value, and no file is written.
            SetError(lhc_UnitUnread);
            SetErrorText(std::string("Lesní celek nelze načíst celý: ") + kernel::SayError(unread));
            platform::Notify().ShowInformation(std::string("Lesní celek nelze načíst celý (") +
                                               kernel::SayError(unread) + "): soubor " + GetFileName() +
                                               " se nezapsal.");
            return;
        }
        catch (const RulesUnexpanded& unexpanded)
        {
            SetError(lhc_RulesUnexpanded);
            SetErrorText(unexpanded.reason);
            platform::Notify().ShowInformation(unexpanded.reason + " Soubor " + GetFileName() + " se nezapsal.");
            return;
        }
        catch (const WalkMismatch& mismatch)
        {
            SetError(lhc_WalkMismatch);
            // With leftOver the list ended at the named compartment while the source still had
            // another; otherwise the source gave the named compartment a second time.
            const std::string what =
                mismatch.leftOver
                    ? "zdroj má víc oddělení, než uvádí seznam oddělení (po oddělení " + mismatch.compartment +
                          " zbylo další)"
                    : "oddělení " + mismatch.compartment + " dal zdroj dvakrát";
            SetErrorText("Lesní celek nesouhlasí se seznamem oddělení: " + what);
            platform::Notify().ShowInformation("Lesní celek nesouhlasí se seznamem oddělení (" + what + "): soubor " +
                                               GetFileName() + " se nezapsal.");
            return;
        }
    }
    // The incomplete mark gives way to an error that is already set, such as the
    // lhc_DTDLacksElement of WriteLHC, which lets the export go on to its end.
    if (m_incomplete && GetError() == 0)
        SetError(lhc_Incomplete);
    ReportMissingCodes();
}

// Joins the counts kept per attribute into one protocol message and one warning, and does nothing
// when no code was missed. Counts of 3 for A and 2 for B give a total of 5 and the list "A 3×, B
// 2×". The error code is not touched, so missing codes alone do not make a run fail.
void TExportLHCtoXML::ReportMissingCodes()
{
    if (m_missingCodes.empty())
        return;
    int total = 0;
    std::string which;
    for (const auto& [attribute, count] : m_missingCodes)
    {
        total += count;
        which += (which.empty() ? "" : ", ") + attribute + " " + std::to_string(count) + "×";
    }
    const std::string text = "V souboru " + GetFileName() + " zůstalo prázdných " + std::to_string(total) +
                             " hodnot, jejichž kód se v číselníku nenašel (" + which + ").";
    PostTextMsg(tm_Protocol, text);
    platform::Notify().ShowWarning(text);
}

// Tells whether the template gives at least one element. A name already set is kept, and the
// installed one is filled in only when there is none. The name stays in the DTD model after a
// failure, where DoIt reads it for its message.
bool TExportLHCtoXML::HasTemplate()
{
    TDTDModel* dtd = GetDTD();
    // Asking for the element list before the template is read would leave an empty list beside the one the
    // template makes: the name alone tells whether a template was given.
    if (dtd->GetTemplateDTDFileName().empty())
        dtd->SetTemplateDTDFileName(kInstalledTemplate);
    return dtd->GetDTDElements()->ElementsCount() > 0;
}

void TExportLHCtoXML::OpenFile()
{
    if (m_insertKLO)
    {
        // Binary mode keeps stream positions equal to byte counts, which CopyWithKLO uses for its
        // progress; in return it has to strip the carriage returns itself.
        m_source = std::make_unique<std::ifstream>(kernel::ResolveStoredPath(m_sourceFileName), std::ios::binary);
        GetDTD()->SetTemplateDTDFileName(kernel::ChangeFileExt(m_sourceFileName, ".dtd"));
        // With an XSD no DTD is named for the output, as in WriteHeader.
        if (!GetXSD())
            GetDTD()->SetDTDFileName(DtdBesideTheFile());
    }
    TXMLSaver::OpenFile();
}

// Gives the absolute path of the DTD that belongs to the output: out/plan.xml opened from the
// folder /work gives /work/out/plan.dtd. If the absolute path cannot be found, the error code is
// set instead of an exception, and the resolved name as it stands gets the new extension.
std::string TExportLHCtoXML::DtdBesideTheFile() const
{
    // The file is opened where its name points from the working folder; the DTD model would put a relative name
    // under the program's root, away from the file that names it.
    std::error_code error;
    const std::filesystem::path file =
        std::filesystem::absolute(std::filesystem::path(kernel::ResolveStoredPath(GetFileName())), error);
    return kernel::ChangeFileExt(error ? kernel::ResolveStoredPath(GetFileName()) : file.string(), ".dtd");
}

void TExportLHCtoXML::CloseFile()
{
    // The source is let go before the base class finishes the output, because both names may mean
    // the same file. In an ordinary export, or after DoIt has already released it, the pointer is
    // empty and this does nothing.
    m_source.reset();
    TXMLSaver::CloseFile();
}

// Stores the text between exclamation marks, so "- RUR" becomes " ! - RUR !", and has the protocol
// script run on it if there is one. It also serves for plain notes on a source that is not there,
// so a call does not mean that the export ends.
void TExportLHCtoXML::SetErrorText(const std::string& text)
{
    m_errorText = " ! " + text + " !";
    if (m_protocolScript.empty())
        return;
    PostTextMsg(tm_RunScript, m_protocolScript);
    // The script is only posted, so the queue is emptied here while ErrorText still holds this
    // text; without it a second call could replace the text before the script reads it. Other
    // waiting messages are handled at this point too.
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
        // The DTD model gets the full path but the DOCTYPE line only the file name, so the XML
        // file and its DTD can be moved together.
        const std::string dtdPath = DtdBesideTheFile();
        GetDTD()->SetDTDFileName(dtdPath);
        dtdName = kernel::ExtractFileName(dtdPath);
    }
    // A Trumo file says LHP whatever LHO is set to, and under an XSD it keeps a DOCTYPE line
    // without a DTD name. The ordinary file leaves that line out under an XSD.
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
    // RUR can only be switched off here, when there is no unit, while Ryx is overwritten by
    // whether a map model is set, whatever the caller chose. Both changes stay in the properties
    // after the run.
    if (!m_lesniCelek)
        m_rur = false;
    m_ryx = static_cast<bool>(m_forestModel);
    if (!m_lesniCelek && !m_ryx)
    {
        SetErrorText("No RUR or Ryx source");
        return;
    }
    // WriteLHC reads this element back through GetActualLHC and allows for it being null. A run
    // without a map only leaves a note and goes on with the descriptive data.
    if (m_ryx)
        m_forestModel->SetActualLHC(m_forestModel->FindElementClass<Tgis_LHC>());
    else
        SetErrorText("- Ryx");
    // Without descriptive data the three limits have to be usable: zero counts as not set and gets
    // 100, 500 or 900, and the result must not decrease from BZL over JP to OP. BZL 600 with the
    // others at zero becomes 600, 500, 900 and ends the content with a box; equal limits pass.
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
    // This holds for Trumo as well: its DTD too must have DATAISLH as the root, although the
    // DOCTYPE line names Trumo.
    if (root->GetName() != "DATAISLH")
    {
        SetErrorText(" X Root Element is not DATAISLH!");
        return;
    }
    dtd->SetCurrentElement(root);
    // The upper bound is the last index, so 12 compartments give 0 to 11. The -1 is left for a
    // unit given with RUR off and no map, where WriteLHC walks no compartments.
    if (m_rur)
        StartProgress("Export LHC do XML", 0, static_cast<std::int32_t>(m_lesniCelek->GetSeznamOddeleni().size()) - 1);
    else
        StartProgress("Export LHC do XML bez TAXu", 0, m_ryx ? m_forestModel->GetOddeleniCount() - 1 : -1);
    try
    {
        WriteRootStart();
        WriteLHC();
        // WriteLHC has written nested elements in between, so the root is made current again for
        // its end tag.
        dtd->SetCurrentElement(root);
        WriteRootEnd();
    }
    catch (...)
    {
        // An export that ends with an error closes its display too: it would stay over the box that says why.
        EndProgress();
        throw;
    }
    EndProgress();
}

// Finds an element of the DTD by name, once per run. A null answer is kept as well, so a name the
// DTD lacks is not searched for again, and callers have to check for null.
TDTDModelElement* TExportLHCtoXML::Element(const std::string& name)
{
    const auto found = m_elements.find(name);
    if (found != m_elements.end())
        return found->second;
    TDTDModelElement* element = GetDTD()->GetDTDElements()->FindModel(name, false);
    m_elements.emplace(name, element);
    return element;
}

// True when the parent exists, lists the child and the DTD also declares the child itself. The
// last test matters because a content model can name an element that is declared nowhere, and
// Element would then give null.
bool TExportLHCtoXML::Allows(TDTDModelElement* parent, const std::string& child)
{
    return parent && parent->HasChild(child) && Element(child);
}

// Writes the unit with everything in it; the calls stand in the order in which their parts appear
// in the file. Attributes are filled before the start tag, which carries them. If the DTD has no
// unit element, nothing is written here.
void TExportLHCtoXML::WriteLHC()
{
    using forest::plan::ElementKind;
    const std::string unitTag(forest::plan::XmlElement(ElementKind::Unit));
    TDTDModelElement* lhc = Element(unitTag);
    if (!lhc)
        return;
    // Attribute values are kept on the DTD element, so without this an attribute that gets no
    // value now would repeat an older one.
    lhc->ClearAttributeValues();
    // The plan states volumes under bark; the model keeps them over bark, and the scope puts the switch back
    // however the writing ends.
    const forest::PrepocetBezKuryScope underBark(true);
    forest::Prepinace().exportXMLBezi = true;
    // The script runs before the attributes are filled, so properties it sets on this writer can
    // still reach the unit's start tag through FillWriterHeader.
    if (m_trumo && m_trumoEtapa >= 2)
    {
        RunImportScript(kImportLHC, {});
        if (m_rur)
            m_lesniCelek->GetLHC()->SetExportProTrumo(true);
    }
    Tgis_LHC* graphicLHC = m_ryx ? m_forestModel->GetActualLHC() : nullptr;
    // Descriptive data come first. Without them, Trumo below stage 3 takes the writer's own
    // properties even if a map is set, and other cases take the map's unit: stage 2 uses the
    // properties, stage 3 the map. If none applies, the start tag is written with the values
    // cleared above.
    if (m_rur)
        FillDescriptive(lhc, *m_lesniCelek->GetLHC());
    else if (m_trumo && m_trumoEtapa < 3)
        FillWriterHeader(lhc);
    else if (graphicLHC)
        FillGraphic(lhc, *graphicLHC);
    WriteStartTag(lhc);
    if (m_ryx)
    {
        // A DTD without the outline element sets an error but does not stop the writing; the
        // compartments and layers still follow.
        if (const std::string outline = forestplan::OutlineOf(unitTag); Allows(lhc, outline))
            WriteUnitOutline(outline, graphicLHC, "No LHC geometry");
        else
            SetError(lhc_DTDLacksElement);
    }
    if (Allows(lhc, std::string(forest::plan::XmlElement(ElementKind::Compartment))))
    {
        // With both sources the descriptive unit leads the walk; the map leads only when there are
        // no descriptive data.
        if (m_rur)
            WriteCompartmentsRUR(lhc);
        else if (m_ryx)
            WriteCompartmentsGraphic(lhc);
    }
    // The stages add up: a run at stage 4 has also run the LHC script of stage 2.
    if (m_trumo && m_trumoEtapa >= 4)
        WriteKomVodGroups();
    if (Allows(lhc, "Trumo"))
        WriteTrumoGroup(lhc);
    WriteLayerGroup(lhc, "KBO", m_kboNames, GeometryKind::Point);
    // CopyWithKLO inserts this same group, so a change of its tag, names or geometry kind has to
    // be made there too.
    WriteLayerGroup(lhc, "KLO", m_kloNames, GeometryKind::Line);
    WriteLayerGroup(lhc, "KPO", m_kpoNames, GeometryKind::Area);
    WriteLayerGroup(lhc, "KTO", m_ktoNames, GeometryKind::Text);
    if (m_rur)
        WriteCodeSetRows(lhc);
    WriteEndTag(lhc);
}

// Fills each attribute that has a published property of the same name on this writer: LHC_KOD gets
// the text of the property LHC_KOD. Attributes without such a property keep the empty value left
// by ClearAttributeValues.
void TExportLHCtoXML::FillWriterHeader(TDTDModelElement* element)
{
    Txs_Attributes* attributes = element->GetAttributes();
    for (int i = 0; i < attributes->ElementsCount(); ++i)
        if (Txs_Attribute* attribute = attributes->GetAttribute(i))
            if (const kernel::PropInfo* info = forestplan::PublishedProperty(*this, attribute->GetName()))
                attribute->SetValue(forestplan::PropertyText(*this, info));
}

// --- InsertKLO ---

bool TExportLHCtoXML::CopyWithKLO()
{
    m_source->seekg(0, std::ios::end);
    // Progress counts in 32 bits, so a source of 3 GB gets the range 0 to 2147483647 and the
    // display stays at its end for the rest of the copy.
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
        // The binary stream leaves the carriage return of a CRLF line end in the text, where it
        // would be written in front of the output's own line end.
        if (line.ends_with('\r'))
            line.pop_back();
        if (first)
        {
            // The copy keeps the source's prolog, so its bytes follow the source's own declaration.
            first = false;
            // Only the first line is looked at. A declaration that names no known encoding keeps
            // UTF-8, and lines in another code page are converted before they are written.
            if (line.starts_with("<?xml"))
                codePage = persistence::XmlCodePageOf(persistence::DeclaredEncoding(line)).value_or(codePage);
        }
        // After a last line without a line end tellg gives -1, which this comparison passes over.
        if (const std::streamoff at = m_source->tellg(); at > shown)
        {
            shown = static_cast<std::int32_t>(std::min<std::streamoff>(at, INT32_MAX));
            SetProgress(shown);
        }
        if (!inserted)
        {
            const std::size_t open = line.find('<');
            // Only the first tag of a line counts, and it matches by its first three letters. A
            // bracket at the very end of the line is harmless, since compare accepts a start equal
            // to the length. A source without such a line is copied with nothing inserted.
            if (open != std::string::npos && line.compare(open + 1, 3, "KLO") == 0)
            {
                inserted = true;
                SetProgressText("Ukládání KLO");
                // The copied tags pass through as plain lines, so the level of the inserted group
                // has to be set by hand.
                SetLevel(2);
                WriteLayerGroup(Element(std::string(forest::plan::XmlElement(forest::plan::ElementKind::Unit))), "KLO", m_kloNames, GeometryKind::Line);
                SetProgressText("Kartografie...");
            }
        }
        // The line that was found is written after the group, so the new layers stand before the
        // source's own KLO elements, which are kept.
        TXMLSaver::WriteLine(codePage == platform::CodePage::Utf8 ? line : platform::ToUtf8(line, codePage));
        // Catches an error from the inserted group as well as from the line. Returning false keeps
        // DoIt from calling CloseFile.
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
