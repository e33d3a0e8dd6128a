#pragma once

#include "kernel/Ref.h"
#include "kernel/TTool.h"

#include <cstdint>
#include <exception>
#include <string>
#include <unordered_set>

class TAreaCollection;
class TDunelExportAreaElement;
class TPolyLineCollection;

namespace kernel {
struct ElementClass;
}

/**
 * The common part of the tools that write one layer of a forest unit into a Dunel block: the target block, the
 * folder of the attribute-table templates, and whether the attribute register is released at the end. An empty
 * BlockName, or "0", makes every export do nothing, so a cancelled block dialog stops the script's exports.
 *
 * A run that loses anything ends with Error 1: the block writers have then said why in their box (a block folder
 * that cannot be made or written, a kind table without its template), and a failure outside them is said in a box
 * of the tool's own. Written tells what the block holds of the layer after the run, so that a script can say it.
 */
class TExportLHCBasic : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TExportLHCBasic)
public:
    const std::string& GetBlockName() const { return m_blockName; }
    void SetBlockName(const std::string& name) { m_blockName = name; }
    const std::string& GetControlDIR() const { return m_controlDir; }
    /// Keeps the folder made absolute against the root directory.
    void SetControlDIR(const std::string& folder);
    const std::string& GetComment() const { return m_comment; }
    void SetComment(const std::string& comment) { m_comment = comment; }
    bool GetDBFromSource() const { return m_dbFromSource; }
    void SetDBFromSource(bool value) { m_dbFromSource = value; }
    bool GetAllInOriginal() const { return m_allInOriginal; }
    void SetAllInOriginal(bool value) { m_allInOriginal = value; }
    bool GetFreeRegisterIfPossible() const { return m_freeRegisterIfPossible; }
    void SetFreeRegisterIfPossible(bool value) { m_freeRegisterIfPossible = value; }
    /// The objects of the tool's layer (lines, areas, points or texts) the last run put into the block.
    std::int32_t GetWritten() const { return m_written; }

protected:
    /// Whether a block is named at all.
    bool HasBlock() const;
    /// A run starts with nothing written and no error.
    void BeginRun();
    void SetWritten(std::int32_t count) { m_written = count; }
    /// A writer's error becomes the tool's: the writer has said it already.
    void TakeWriterError(const TTool& writer);
    /// A failure no writer has said: a protocol line, a box, and Error 1.
    void ReportFailure(const std::string& what, const std::exception& error);
    /// With FreeRegisterIfPossible, the attribute register lets go of what no layer or model holds any more; what is
    /// still held keeps its slot and so its attribute record.
    void ReleaseRegister();

private:
    std::string m_blockName;
    std::string m_controlDir;
    std::string m_comment;
    bool m_dbFromSource = false;
    bool m_allInOriginal = false;
    bool m_freeRegisterIfPossible = false;
    std::int32_t m_written = 0;
};

/**
 * Writes the Dunel lines of LinesEntity into the block: on request first copied (with a new kind, colour and symbol),
 * joined where exactly two lines meet, thinned from their ends within GenerTolerance, and given their nodes. The
 * working copies are the tool's children; LinesEntity names them after a run.
 */
class TExportLHCLines : public TExportLHCBasic
{
public:
    QUORDA_ELEMENT_CLASS(TExportLHCLines)
public:
    void DoIt() override;

    // --- Virtual slot added ---
    /// The nodes of LinesEntity, left on the lines for the block writer; only with CreateTopology.
    virtual void CreateNodes();

    TEntity* GetLinesEntity() const { return m_lines.Get(); }
    void SetLinesEntity(TEntity* lines) { m_lines = lines; }
    bool GetCreateTopology() const { return m_createTopology; }
    void SetCreateTopology(bool value) { m_createTopology = value; }
    bool GetJoinLines() const { return m_joinLines; }
    void SetJoinLines(bool value) { m_joinLines = value; }
    bool GetCreateLinesCopy() const { return m_createLinesCopy; }
    void SetCreateLinesCopy(bool value) { m_createLinesCopy = value; }
    bool GetGeneralizeLines() const { return m_generalizeLines; }
    void SetGeneralizeLines(bool value) { m_generalizeLines = value; }
    double GetGenerTolerance() const { return m_generTolerance; }
    void SetGenerTolerance(double tolerance) { m_generTolerance = tolerance; }
    bool GetChangeLinesCopy() const { return m_changeLinesCopy; }
    void SetChangeLinesCopy(bool value) { m_changeLinesCopy = value; }
    std::int32_t GetLineCopyGroup() const { return m_lineCopyGroup; }
    void SetLineCopyGroup(std::int32_t value) { m_lineCopyGroup = static_cast<std::int16_t>(value); }
    std::int32_t GetLineCopyColor() const { return m_lineCopyColor; }
    void SetLineCopyColor(std::int32_t value) { m_lineCopyColor = static_cast<std::int16_t>(value); }
    std::int32_t GetLineCopySymbol() const { return m_lineCopySymbol; }
    void SetLineCopySymbol(std::int32_t value) { m_lineCopySymbol = static_cast<std::int16_t>(value); }
    bool GetJoin_IgnorePresnost() const { return m_joinIgnorePresnost; }
    void SetJoin_IgnorePresnost(bool value) { m_joinIgnorePresnost = value; }
    bool GetJoin_SameDirection() const { return m_joinSameDirection; }
    void SetJoin_SameDirection(bool value) { m_joinSameDirection = value; }

protected:
    /// Whether LinesEntity holds anything to export.
    bool HasLines() const;
    /// The line preparation: copy, join and thin, each when asked for.
    void PrepareLines();
    void CopyLines();
    void JoinLinesAtNodes();
    void GeneraliseLines();

private:
    kernel::Ref<TEntity> m_lines;
    bool m_createTopology = false;
    bool m_joinLines = false;
    bool m_createLinesCopy = false;
    bool m_generalizeLines = false;
    double m_generTolerance = 0.0;
    bool m_changeLinesCopy = false;
    std::int16_t m_lineCopyGroup = 0;
    std::int16_t m_lineCopyColor = 0;
    std::int16_t m_lineCopySymbol = 0;
    bool m_joinIgnorePresnost = false;
    bool m_joinSameDirection = false;
};

/**
 * Writes a layer of areas into the block as Dunel areas with their boundary lines: the lines (LinesEntity, or the
 * border lines of the source areas) are prepared as the line export does, areas are built anew from them, and each
 * built area takes the kind, colour, symbol and attributes of the source area under its label point; a built area
 * under which no source area lies (a hole or a gap of the layer) is written with HolesGroup, HolesColor and
 * HolesSymbol and no attributes. With AllInOriginal the source areas are written as they are.
 */
class TExportLHCLinesAndAreas : public TExportLHCLines
{
public:
    QUORDA_ELEMENT_CLASS(TExportLHCLinesAndAreas)
public:
    void DoIt() override;

    TEntity* GetAreasEntity() const { return m_areas; }
    /// The tool becomes one of the entity's owners and lets go of the one set before.
    void SetAreasEntity(TEntity* areas);
    bool GetFindLinesInAreas() const { return m_findLinesInAreas; }
    void SetFindLinesInAreas(bool value) { m_findLinesInAreas = value; }
    std::int32_t GetMaxLineLevel() const { return m_maxLineLevel; }
    void SetMaxLineLevel(std::int32_t value) { m_maxLineLevel = value; }
    std::int32_t GetLineGroup() const { return m_lineGroup; }
    void SetLineGroup(std::int32_t value) { m_lineGroup = static_cast<std::int16_t>(value); }
    std::int32_t GetLineColor() const { return m_lineColor; }
    void SetLineColor(std::int32_t value) { m_lineColor = static_cast<std::int16_t>(value); }
    std::int32_t GetLineSymbol() const { return m_lineSymbol; }
    void SetLineSymbol(std::int32_t value) { m_lineSymbol = static_cast<std::int16_t>(value); }
    std::int32_t GetAreaGroup() const { return m_areaGroup; }
    void SetAreaGroup(std::int32_t value) { m_areaGroup = value; }
    bool GetChangeAreaColorAndSymbol() const { return m_changeAreaColorAndSymbol; }
    void SetChangeAreaColorAndSymbol(bool value) { m_changeAreaColorAndSymbol = value; }
    std::int32_t GetAreaColor() const { return m_areaColor; }
    void SetAreaColor(std::int32_t value) { m_areaColor = static_cast<std::int16_t>(value); }
    std::int32_t GetAreaSymbol() const { return m_areaSymbol; }
    void SetAreaSymbol(std::int32_t value) { m_areaSymbol = static_cast<std::int16_t>(value); }
    const std::string& GetAreaColorPropertyName() const { return m_areaColorPropertyName; }
    void SetAreaColorPropertyName(const std::string& name) { m_areaColorPropertyName = name; }
    const std::string& GetAreaSymbolPropertyName() const { return m_areaSymbolPropertyName; }
    void SetAreaSymbolPropertyName(const std::string& name) { m_areaSymbolPropertyName = name; }
    std::int32_t GetHolesGroup() const { return m_holesGroup; }
    void SetHolesGroup(std::int32_t value) { m_holesGroup = static_cast<std::int16_t>(value); }
    std::int32_t GetHolesColor() const { return m_holesColor; }
    void SetHolesColor(std::int32_t value) { m_holesColor = static_cast<std::int16_t>(value); }
    std::int32_t GetHolesSymbol() const { return m_holesSymbol; }
    void SetHolesSymbol(std::int32_t value) { m_holesSymbol = static_cast<std::int16_t>(value); }
    bool GetAreaInHa() const { return m_areaInHa; }
    void SetAreaInHa(bool value) { m_areaInHa = value; }
    std::int32_t GetRoundArea() const { return m_roundArea; }
    void SetRoundArea(std::int32_t value) { m_roundArea = value; }
    /// The registered class's name; empty for a name no class is registered under.
    std::string GetAreaElementClassName() const;
    /// The boundary lines the last run put into the block beside its areas (Written counts the areas).
    std::int32_t GetWrittenLines() const { return m_writtenLines; }
    /**
     * The source areas of the last run that no rebuilt area took (no label point of one lies in them): their
     * attributes are not in the block. A layer whose lines do not close its areas as they are loses them.
     */
    std::int32_t GetLostAreas() const { return m_lostAreas; }
    void SetAreaElementClassName(const std::string& name);

    /// The working collections of the last run: the extracted lines and the prepared areas.
    TPolyLineCollection* ExtractedLines() const;
    TAreaCollection* PreparedAreas() const;

protected:
    void ExtractLines();
    void BuildAreas();
    void PrepareAreas();
    void ExportAreas();

private:
    /// The export element of one built area, with the source area found under its label point (or none).
    TDunelExportAreaElement* ExportAreaFor(TElement& built, TElement* source);

    TEntity* m_areas = nullptr; ///< one of its owners
    bool m_findLinesInAreas = false;
    std::int32_t m_maxLineLevel = 0;
    std::int16_t m_lineGroup = 0;
    std::int16_t m_lineColor = 0;
    std::int16_t m_lineSymbol = 0;
    std::int32_t m_areaGroup = 0;
    bool m_changeAreaColorAndSymbol = false;
    std::int16_t m_areaColor = 0;
    std::int16_t m_areaSymbol = 0;
    std::string m_areaColorPropertyName;
    std::string m_areaSymbolPropertyName;
    std::int16_t m_holesGroup = 0;
    std::int16_t m_holesColor = 0;
    std::int16_t m_holesSymbol = 0;
    bool m_areaInHa = false;
    std::int32_t m_roundArea = 0;
    const kernel::ElementClass* m_areaElementClass = nullptr;
    TElement* m_extracted = nullptr; ///< child
    TElement* m_built = nullptr;     ///< child
    TElement* m_prepared = nullptr;  ///< child
    std::int32_t m_writtenLines = 0;
    std::int32_t m_lostAreas = 0;
    std::unordered_set<const TElement*> m_takenSources; ///< the source areas the rebuilt ones took in this run
};

/** Writes the Dunel points of PointsEntity into the block. */
class TExportLHCPoints : public TExportLHCBasic
{
public:
    QUORDA_ELEMENT_CLASS(TExportLHCPoints)
public:
    void DoIt() override;

    TEntity* GetPointsEntity() const { return m_points.Get(); }
    void SetPointsEntity(TEntity* points) { m_points = points; }

private:
    kernel::Ref<TEntity> m_points;
};

/**
 * Writes the Dunel texts of the Input into the block, numbered 1, 2, … in their order, and the block's INFO.TXT
 * naming the code page they were encoded in (CodePageStr, else the symbol package's code page of new texts). An
 * element that is no text is left out with a protocol line; the others are still written.
 */
class TExportLHCTexts : public TExportLHCBasic
{
public:
    QUORDA_ELEMENT_CLASS(TExportLHCTexts)
public:
    void DoIt() override;

    const std::string& GetCodePageStr() const { return m_codePageStr; }
    void SetCodePageStr(const std::string& value) { m_codePageStr = value; }

private:
    std::string m_codePageStr;
};

namespace mapmodels {

/// The CODEPAGE value of INFO.TXT for texts written by default: "852", "867" (Kamenický), "1250", or "HOGOFOGO"
/// when the symbol package names no code page.
std::string DefaultInfoCodePage();

} // namespace mapmodels
