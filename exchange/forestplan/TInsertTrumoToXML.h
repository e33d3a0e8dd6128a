#pragma once

#include "kernel/Ref.h"
#include "persistence/TXMLSaver.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>

class TEntity;
class TGeometry;
class TGeometryElement;
class Tgis_ForestModel;

/**
 * Completes a forest-plan XML for the state forest enterprise Trumo. The insert mode copies `SourceFileName` line
 * by line into `FileName` and puts in the outlines of the forest unit, its compartments and sub-compartments from
 * the graphic forest model (`ForestModel`) after their start lines, and the enterprise's groups (KOM, VOD, VRS and
 * the Trumo element) before the first KBO line. The repair mode (`RepairVODKOM`) writes the KOM and VOD groups of
 * such a file afresh; the preparing mode (`Preparing`) writes a new file with only the groups whose `Pre_` flag is
 * set. The layers of each group come from its import script, which leaves them in `WorkEntity`.
 *
 * A copy that stops at a fatal message, and a repair that finds no place to repair, commit nothing: the file that
 * was there stays, also when the source is the output itself.
 */
class TInsertTrumoToXML : public TXMLSaver
{
public:
    QUORDA_ELEMENT_CLASS(TInsertTrumoToXML)

    TInsertTrumoToXML();

    void DoIt() override;
    void OpenFile() override;
    void CloseFile() override;

    /// The import scripts in the order the checks name them.
    enum Script : int
    {
        kLHC,
        kKOM,
        kVOD,
        kVRS,
        kLS,
        kREV,
        kKAT,
        kPAR,
        kSKP,
        kZRO,
        kHOP,
        kScriptCount
    };

    // --- Published accessors ---
    const std::string& GetSourceFileName() const { return m_sourceFileName; }
    void SetSourceFileName(const std::string& name) { m_sourceFileName = name; }
    Tgis_ForestModel* GetForestModel() const;
    void SetForestModel(Tgis_ForestModel* model);
    template <int Index> const std::string& GetScript() const { return m_scripts[Index]; }
    template <int Index> void SetScript(const std::string& file) { m_scripts[Index] = file; }
    TEntity* GetWorkEntity() const;
    void SetWorkEntity(TEntity* entity);
    bool GetRepairVODKOM() const { return m_repair; }
    void SetRepairVODKOM(bool on) { m_repair = on; }
    bool GetPreparing() const { return m_preparing; }
    void SetPreparing(bool on) { m_preparing = on; }
    template <int Index> bool GetPre() const { return m_pre[Index]; }
    template <int Index> void SetPre(bool on) { m_pre[Index] = on; }
    const std::string& GetISLH_version() const { return m_islhVersion; }
    void SetISLH_version(const std::string& version) { m_islhVersion = version; }
    std::int32_t GetLHC_KOD() const { return m_lhcKod; }
    void SetLHC_KOD(std::int32_t code) { m_lhcKod = code; }
    const std::string& GetLHC_NAZ() const { return m_lhcNaz; }
    void SetLHC_NAZ(const std::string& name) { m_lhcNaz = name; }
    const std::string& GetLHP_OD() const { return m_lhpOd; }
    void SetLHP_OD(const std::string& value) { m_lhpOd = value; }
    const std::string& GetLHP_DO() const { return m_lhpDo; }
    void SetLHP_DO(const std::string& value) { m_lhpDo = value; }
    const std::string& GetGISDir() const { return m_gisDir; }
    void SetGISDir(const std::string& folder) { m_gisDir = folder; }
    const std::string& GetORGDir() const { return m_orgDir; }
    void SetORGDir(const std::string& folder) { m_orgDir = folder; }

    /// The class of a source line and its value (the number of LHC and ODD, the letter of DIL).
    struct LineClass
    {
        int kind = 0; ///< 1 LHC, 2 ODD, 3 DIL, 4 KBO, 5 CES, 6 VRS, 0 any other
        std::string value;
    };
    static LineClass ClassifyLine(const std::string& line);

protected:
    ~TInsertTrumoToXML() override;

private:
    enum class Kind : std::uint8_t
    {
        Point,
        Line,
        Area,
    };

    TDTDModelElement* Element(const std::string& name);
    bool ChecksPass();
    bool PrepareChecksPass();
    void RunPreparing();
    /// Copies the source with the outlines and groups; false when a fatal message stopped the copy.
    bool CopyInserting();
    /// Copies the source with KOM and VOD written afresh; false when nothing may be committed.
    bool CopyRepairing();
    /// Reads the next source line (without its line end) in the system's encoding; false at the end.
    bool NextLine(std::string& line);
    void FollowProgress();
    bool Fatal(const std::string& message);

    void WriteUnitOutline(const std::string& outlineName, TGeometryElement* unit);
    void WriteAreaParts(TGeometry& geometry);
    void WriteRing(const TGeometry& ring);

    /// Runs a group's import script; false when it left no WorkEntity.
    bool RunScript(int script, const std::string& name);
    void WriteKOM();
    void WriteVOD();
    void WriteVRS();
    void WriteTrumo(bool prepared);
    void WriteTrumoGroup(int script);
    void WriteLayer(const std::string& element, TEntity* layer, Kind kind, std::int32_t group);
    TEntity* Layer(const std::string& name);

    std::string m_sourceFileName;
    kernel::Ref<Tgis_ForestModel> m_forestModel;
    std::string m_scripts[kScriptCount];
    kernel::Ref<TEntity> m_workEntity;
    bool m_repair = false;
    bool m_preparing = false;
    bool m_pre[kScriptCount] = {};
    std::string m_islhVersion;
    std::int32_t m_lhcKod = 0;
    std::string m_lhcNaz;
    std::string m_lhpOd;
    std::string m_lhpDo;
    std::string m_gisDir;
    std::string m_orgDir;

    // Working state of one run.
    std::unordered_map<std::string, TDTDModelElement*> m_elements;
    std::unique_ptr<std::ifstream> m_source;
    platform::CodePage m_sourceCodePage = platform::CodePage::Utf8;
    bool m_firstLine = true;
    std::int32_t m_shown = 0;
};
