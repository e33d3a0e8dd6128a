#pragma once

#include "exchange/forestplan/ForestPlanRules.h"
#include "kernel/Ref.h"
#include "persistence/TXMLSaver.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TEntity;
class Txs_Attribute;
class TGeometry;
class TGeometryElement;
class TLesniCelek;
class TOddeleni;
class TPorost;
class Tgis_ForestModel;
class Tgis_ForestUnit;
namespace kernel {
struct PropInfo;
}

namespace forestplan {
/// The program-wide switch that makes the forest-plan writer rebuild the MZD rules by management set before it
/// writes them and add each compartment's missing management-set codes; off when the program starts.
bool& RozvinoutMZD();
} // namespace forestplan

/// The `Error` codes of the forest-plan writer beyond the saver's.
enum TExportLHCtoXMLError : std::int32_t
{
    lhc_DTDLacksElement = 1, ///< the DTD lacks an outline element or MP where one is needed, or a geometry is no area
    lhc_Incomplete = 2,      ///< a unit was missing in the graphic model, an outline was written as "GERROR", or
                             ///< a point could not be converted to WGS84
    lhc_NoTemplate = 3,      ///< the DTD model is empty (its template could not be read): nothing written
    lhc_Cancelled = 4,       ///< the user stopped the export: nothing written, the file that was there stays
    lhc_UnitUnread = 5,      ///< the forest unit gave fewer compartments than it lists: nothing written, the file
                             ///< that was there stays
    lhc_WalkMismatch = 6,    ///< the walk gave a compartment twice or ended before the source did: nothing written,
                             ///< the file that was there stays
    lhc_RulesUnexpanded = 7, ///< the MZD rules could not be rebuilt from the built-in table: nothing written, the file
                             ///< that was there stays
};

/**
 * Writes one forest unit as the national forest-plan XML (root DATAISLH) from the descriptive forest unit
 * (`LesniCelek`, RUR) and the graphic forest model (`ForestModel`, Ryx), either of them optional, with the map
 * layers named in `KBONames` … `KTONames` and, for the state forest enterprise (`Trumo`), the layer groups its
 * import scripts prepare. The DTD model decides which elements and attributes are written; every attribute the DTD
 * lists goes out, empty when the model has no value.
 *
 * Which published property answers an attribute is found once per class and DTD element and then reused; a name
 * that no published property answers is asked of each object by name (dynamic properties, block attribute fields).
 * Every value is escaped once, by the saver.
 *
 * With `InsertKLO` it copies `SourceFileName` line by line and writes the KLO layers before its first KLO line;
 * the output replaces a file only when it is complete, so the source may be the output itself.
 *
 * A writer given no DTD template reads the one installed in the program's root ("ForestPlan.dtd"); an empty DTD
 * model (its template missing or unreadable) is refused with a message before any file is touched (`Error`
 * lhc_NoTemplate).
 *
 * Errors set `ErrorText` (" ! " + text + " !") and run `ProtocolScript`. A unit missing in the graphic model, an
 * outline written as "GERROR" and a point WGS84 cannot take leave `Error` at 2 when the writing ends, so a partial
 * delivery never looks complete.
 */
class TExportLHCtoXML : public TXMLSaver
{
public:
    QUORDA_ELEMENT_CLASS(TExportLHCtoXML)

    TExportLHCtoXML();

    void DoIt() override;
    void OpenFile() override;
    void CloseFile() override;
    void WriteHeader() override;
    void WriteContent() override;

    /// Stores " ! " + text + " !" in ErrorText and runs ProtocolScript when one is set.
    void SetErrorText(const std::string& text);

    // --- Published accessors ---
    const std::string& GetSourceFileName() const { return m_sourceFileName; }
    void SetSourceFileName(const std::string& name) { m_sourceFileName = name; }
    const std::string& GetISLH_version() const { return m_islhVersion; }
    void SetISLH_version(const std::string& version) { m_islhVersion = version; }
    const std::string& GetxmlVersion() const { return m_xmlVersion; }
    void SetxmlVersion(const std::string& version) { m_xmlVersion = version; }
    bool GetLHO() const { return m_lho; }
    void SetLHO(bool on) { m_lho = on; }
    TLesniCelek* GetLesniCelek() const;
    void SetLesniCelek(TLesniCelek* unit);
    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    bool GetRUR() const { return m_rur; }
    void SetRUR(bool on) { m_rur = on; }
    bool GetRyx() const { return m_ryx; }
    void SetRyx(bool on) { m_ryx = on; }
    TEntity* GetLayers() const;
    void SetLayers(TEntity* layers);
    const std::string& GetKBONames() const { return m_kboNames; }
    void SetKBONames(const std::string& names) { m_kboNames = names; }
    const std::string& GetKLONames() const { return m_kloNames; }
    void SetKLONames(const std::string& names) { m_kloNames = names; }
    const std::string& GetKPONames() const { return m_kpoNames; }
    void SetKPONames(const std::string& names) { m_kpoNames = names; }
    const std::string& GetKTONames() const { return m_ktoNames; }
    void SetKTONames(const std::string& names) { m_ktoNames = names; }
    const std::string& GetKLO_ChangeGroup() const { return m_kloChangeGroup; }
    void SetKLO_ChangeGroup(const std::string& groups) { m_kloChangeGroup = groups; }
    const std::string& GetKLO_DefaultDruh() const { return m_kloDefaultDruh; }
    void SetKLO_DefaultDruh(const std::string& value) { m_kloDefaultDruh = value; }
    const std::string& GetKLO_DefaultBarva() const { return m_kloDefaultBarva; }
    void SetKLO_DefaultBarva(const std::string& value) { m_kloDefaultBarva = value; }
    const std::string& GetKLO_DefaultZnacka() const { return m_kloDefaultZnacka; }
    void SetKLO_DefaultZnacka(const std::string& value) { m_kloDefaultZnacka = value; }
    std::int32_t GetBZLValue() const { return m_bzlValue; }
    void SetBZLValue(std::int32_t value) { m_bzlValue = value; }
    std::int32_t GetJPValue() const { return m_jpValue; }
    void SetJPValue(std::int32_t value) { m_jpValue = value; }
    std::int32_t GetOPValue() const { return m_opValue; }
    void SetOPValue(std::int32_t value) { m_opValue = value; }
    bool GetTrumo() const { return m_trumo; }
    void SetTrumo(bool on) { m_trumo = on; }
    std::int32_t GetTrumo_ETAPA() const { return m_trumoEtapa; }
    void SetTrumo_ETAPA(std::int32_t stage) { m_trumoEtapa = stage; }
    std::int32_t GetLHC_KOD() const { return m_lhcKod; }
    void SetLHC_KOD(std::int32_t code) { m_lhcKod = code; }
    const std::string& GetLHC_NAZ() const { return m_lhcNaz; }
    void SetLHC_NAZ(const std::string& name) { m_lhcNaz = name; }
    const std::string& GetLHP_OD() const { return m_lhpOd; }
    void SetLHP_OD(const std::string& value) { m_lhpOd = value; }
    const std::string& GetLHP_DO() const { return m_lhpDo; }
    void SetLHP_DO(const std::string& value) { m_lhpDo = value; }
    TEntity* GetWorkEntity() const;
    void SetWorkEntity(TEntity* entity);
    bool GetWGS84() const { return m_wgs84; }
    void SetWGS84(bool on) { m_wgs84 = on; }
    bool GetInsertKLO() const { return m_insertKLO; }
    void SetInsertKLO(bool on) { m_insertKLO = on; }
    const std::string& GetErrorText() const { return m_errorText; }
    void SetErrorTextValue(const std::string& text) { m_errorText = text; }
    const std::string& GetProtocolScript() const { return m_protocolScript; }
    void SetProtocolScript(const std::string& script) { m_protocolScript = script; }
    const std::string& GetPRLString() const { return m_prlString; }
    void SetPRLString(const std::string& text) { m_prlString = text; }

    /// The import scripts by their property names (ImportLHCScript … ImportHOPScript) and the other texts that
    /// are accepted but not used (GISDir, ORGDir, LHCID).
    template <int Index> const std::string& GetScript() const { return m_scripts[Index]; }
    template <int Index> void SetScript(const std::string& file) { m_scripts[Index] = file; }

    /// The indexes of the import scripts in GetScript.
    enum ScriptIndex : int
    {
        kImportLHC,
        kImportKOM,
        kImportPRU,
        kImportVOD,
        kImportLS,
        kImportREV,
        kImportPAR,
        kImportSKP,
        kImportZRO,
        kImportPLT,
        kImportLVS,
        kImportVRS,
        kImportKAT,
        kImportHOP,
        kGISDir,
        kORGDir,
        kLHCID,
        kScriptCount
    };

protected:
    ~TExportLHCtoXML() override;

private:
    /// Says in a box and the protocol which attributes went out empty because their code was not in its list.
    void ReportMissingCodes();
    /// The DTD's full name beside the output file, wherever the file's name is taken from.
    std::string DtdBesideTheFile() const;

    /// Thrown between compartments when the user asks the export to stop; the saver then drops the unfinished file.
    struct Cancelled
    {
    };
    /// Thrown when the forest unit gives fewer compartments than it lists; the saver then drops the unfinished file.
    struct UnitUnread
    {
        std::string afterCompartment; ///< the last compartment written; empty when none was
    };
    /// Thrown when the walk and the compartment list disagree: the source gave a compartment it had given before, or
    /// still had compartments after the listed ones were written. The file would lose or double part of the unit.
    struct WalkMismatch
    {
        std::string compartment; ///< the compartment given twice, or the last one written before those left over
        bool leftOver;           ///< the source had more compartments than the list
    };
    /// Thrown when the MZD rules cannot be rebuilt before they are written: a file without some of them would pass
    /// for the whole set.
    struct RulesUnexpanded
    {
        std::string reason; ///< the rebuilding's own message, naming the management set
    };

    /// An attribute of a descriptive element: the property of its name with "_xml", else of its name, when the class
    /// publishes one; otherwise the names are asked of each object.
    struct DescriptiveAttribute
    {
        Txs_Attribute* attribute = nullptr;
        const kernel::PropInfo* info = nullptr;
        std::string xmlName;
        std::string name;
        bool withoutBlanks = false;
    };

    /// An attribute of a graphic element with its rule and the properties the rule reads, as the class publishes them.
    struct GraphicAttribute
    {
        Txs_Attribute* attribute = nullptr;
        forestplan::GraphicSource source = forestplan::GraphicSource::Tail;
        const kernel::PropInfo* own = nullptr;     ///< the property of the attribute's own name
        const kernel::PropInfo* sourced = nullptr; ///< the property the rule reads
        std::string name;
        std::string sourceName;
    };

    enum class GeometryKind : std::uint8_t
    {
        Point,
        Line,
        Area,
        Text,
    };

    // --- The DTD ---
    /// Whether the DTD model can drive the writing: the installed template is read when none was given, and the
    /// model must hold element models.
    bool HasTemplate();
    /// The element model of that name; null when the DTD has none (the DTD's current element stays).
    TDTDModelElement* Element(const std::string& name);
    bool Allows(TDTDModelElement* parent, const std::string& child);

    // --- Attribute values ---
    void FillDescriptive(TDTDModelElement* element, TElement& object);
    void FillGraphic(TDTDModelElement* element, TElement& object);
    const std::vector<DescriptiveAttribute>& DescriptivePlan(TDTDModelElement* element, TElement& object);
    const std::vector<GraphicAttribute>& GraphicPlan(TDTDModelElement* element, TElement& object);
    std::string GraphicValue(const GraphicAttribute& attribute, TElement& object);
    void FillWriterHeader(TDTDModelElement* element);

    // --- Content ---
    void WriteLHC();
    void WriteCompartmentsRUR(TDTDModelElement* lhc);
    void WriteSubCompartmentsRUR(TDTDModelElement* odd, TOddeleni& compartment, const std::string& designation);
    void WriteStandsRUR(TDTDModelElement* dil, TElement& subCompartment, const std::string& designation);
    void WriteStandContentRUR(TDTDModelElement* por, TPorost& stand, const std::string& designation);
    void WriteStandGroupRUR(TDTDModelElement* psk, TElement& group, const std::string& designation);
    void WriteStoreys(TDTDModelElement* psk, TElement& group);
    void WriteLandRecordsRUR(TDTDModelElement* por, TEntity* records, const std::string& kind,
                             const std::string& designation);
    void WriteCompartmentsGraphic(TDTDModelElement* lhc);
    void WriteSubCompartmentsGraphic(TDTDModelElement* odd, Tgis_ForestUnit& compartment);
    void WriteStandsGraphic(TDTDModelElement* dil, Tgis_ForestUnit& subCompartment, const std::string& designation);
    void WriteCodeSetRows(TDTDModelElement* lhc);
    void WriteRows(TDTDModelElement* lhc, const std::string& name, TEntity* rows);

    // --- Outlines and geometry ---
    /// The outline of LHC, ODD or DIL: nothing but the error when the unit has no geometry.
    void WriteUnitOutline(const std::string& outlineName, TGeometryElement* unit, const std::string& missing);
    /// The outline of a stand group or land record: "GERROR" before the end tag when there is no geometry.
    void WriteGroupOutline(const std::string& outlineName, TGeometryElement* unit, const std::string& designation);
    void WriteAreaGeometry(TDTDModelElement* outline, TGeometry* geometry);
    void WriteRing(const TGeometry& ring);
    void WritePolyLine(const TGeometry& line);
    void WritePoint(TDTDModelElement* outline, double x, double y);
    /// The S value of a model point, in WGS84 when asked.
    std::string PointText(double x, double y);
    void ReportWGS84Failure(const std::string& designation);

    // --- Map layers and enterprise groups ---
    void WriteLayerGroup(TDTDModelElement* parent, const std::string& group, const std::string& names,
                         GeometryKind kind);
    void WriteLayer(const std::string& group, TEntity& layer, GeometryKind kind, std::int32_t groupFilter,
                    bool reportEmpty);
    TEntity* FindLayer(TEntity* in, const std::string& name);
    /// Runs an import script for an enterprise group; false when it left WorkEntity nil.
    bool RunImportScript(int script, const std::string& progressText);
    void WriteEnterpriseGroup(const std::string& group, TEntity* layer, GeometryKind kind, std::int32_t groupFilter);
    void WriteTrumoGroup(TDTDModelElement* lhc);
    void WriteKomVodGroups();

    // --- InsertKLO ---
    /// Copies the source with the KLO layers inserted; false when an error stopped the copy.
    bool CopyWithKLO();

    std::string m_sourceFileName;
    std::string m_islhVersion;
    std::string m_xmlVersion;
    bool m_lho = false;
    kernel::Ref<TLesniCelek> m_lesniCelek;
    kernel::Ref<Tgis_ForestModel> m_forestModel;
    bool m_rur = false;
    bool m_ryx = false;
    kernel::Ref<TEntity> m_layers;
    std::string m_kboNames;
    std::string m_kloNames;
    std::string m_kpoNames;
    std::string m_ktoNames;
    std::string m_kloChangeGroup;
    std::string m_kloDefaultDruh;
    std::string m_kloDefaultBarva;
    std::string m_kloDefaultZnacka;
    std::int32_t m_bzlValue = 0;
    std::int32_t m_jpValue = 0;
    std::int32_t m_opValue = 0;
    bool m_trumo = false;
    std::int32_t m_trumoEtapa = 0;
    std::int32_t m_lhcKod = 0;
    std::string m_lhcNaz;
    std::string m_lhpOd;
    std::string m_lhpDo;
    std::string m_scripts[kScriptCount];
    kernel::Ref<TEntity> m_workEntity;
    bool m_wgs84 = false;
    bool m_insertKLO = false;
    std::string m_errorText;
    std::string m_protocolScript;
    std::string m_prlString;

    // Working state of one run.
    std::unordered_map<std::string, TDTDModelElement*> m_elements;
    std::map<std::pair<const void*, const void*>, std::vector<DescriptiveAttribute>> m_descriptivePlans;
    std::map<std::pair<const void*, const void*>, std::vector<GraphicAttribute>> m_graphicPlans;
    std::string m_layerName;
    bool m_incomplete = false; ///< a unit was missing, a "GERROR" written or a point not converted
    bool m_wgs84Failed = false;
    /// The attributes ("POR.MAJ_NAZ") written empty because their code was not in its list, with how often.
    std::map<std::string, int> m_missingCodes;
    std::unique_ptr<std::ifstream> m_source;
};
