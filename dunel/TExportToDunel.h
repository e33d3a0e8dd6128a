#pragma once

#include "dunel/TExportDunelElements.h"
#include "kernel/Ref.h"
#include "space/TQTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class TDunelAreaElement;
class TDunelLineElement;
class TDunelLinWriter;
class TMovedItemContainer;
class TPolyLineElement;

/**
 * Numbers the Dunel lines of the Input entity 1, 2, … (their IDs, other children not counted) and fills their
 * node links from the nodes at their ends: at each end the neighbouring branches of the node, the line owning
 * each and whether it begins there. An end without a node keeps its links. With NoTopology every line gets no
 * links.
 */
class TPrepareExportLinesToDunel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TPrepareExportLinesToDunel)

    bool GetNoTopology() const { return m_noTopology; }
    void SetNoTopology(bool value) { m_noTopology = value; }

    void DoIt() override;

private:
    bool m_noTopology = false;
    std::int32_t m_counter = 0;
};

/**
 * Writes the Dunel lines of the Input entity into the block BlockName, each as the record of its number with its
 * links and area numbers, and their attribute records. A line that cannot be written is left out whole and
 * reported; the block's files are replaced only when the export ends.
 */
class TExportLinesToDunel : public TExportDunelElements
{
public:
    QUORDA_ELEMENT_CLASS(TExportLinesToDunel)

    bool GetNoTopology() const { return m_noTopology; }
    void SetNoTopology(bool value) { m_noTopology = value; }

    void DoIt() override;

private:
    bool m_noTopology = false;
};

/**
 * Numbers the Dunel areas of the Input entity (Cislo and ID 1, 2, …; areas whose geometry is a hole are not
 * numbered) and names, in PATERNO, for every area inside a hole of another, the smallest area enclosing it.
 * Lines: the boundary lines when given; otherwise the Dunel lines owning the areas' pieces, collected into a new
 * collection that the tool frees unless the caller takes it (TakeCollectedLines).
 */
class TPrepareExportAreasToDunel : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TPrepareExportAreasToDunel)

    TEntity* GetLinesProperty() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    std::int32_t GetDruh() const { return m_druh; }
    void SetDruh(std::int32_t kind) { m_druh = kind; }
    /// Lines, collected from the areas when none were given.
    TEntity* GetLines();
    /// The collection GetLines made, handed to the caller, who frees it; null when the lines were given.
    TEntity* TakeCollectedLines();

    void DoIt() override;
    void DoArea(TDunelAreaElement* area);
    /// Frees a collection of lines that nobody took.
    void Destroy() override;

private:
    kernel::Ref<TEntity> m_lines;
    bool m_ownsLines = false;
    std::int32_t m_druh = 0;
    std::int32_t m_counter = 0;
};

/**
 * Writes the Dunel areas of the Input entity into the block BlockName: first their boundary lines, each with the
 * numbers of the areas on its left and right (−1 for the outside) and its node links, then the areas with their
 * first boundary line, PATERNO and HasChildren, and the attribute records of both.
 *
 * An area whose ring runs anticlockwise is written as the clockwise ring: its value positive, its lines' sides
 * seen from that ring. Hole areas are neither numbered nor written; they give the sides of the lines around them
 * to the area whose hole they are.
 */
class TExportAreasToDunel : public TExportDunelElements
{
public:
    QUORDA_ELEMENT_CLASS(TExportAreasToDunel)

    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    std::int32_t GetDruhLinii() const { return m_druhLinii; }
    void SetDruhLinii(std::int32_t kind);
    bool GetDBFLinii() const { return m_dbfLinii; }
    void SetDBFLinii(bool value) { m_dbfLinii = value; }
    std::int32_t GetDruhPloch() const { return m_druhPloch; }
    void SetDruhPloch(std::int32_t kind);
    const std::string& GetAreaExportComment() const { return m_areaExportComment; }
    void SetAreaExportComment(const std::string& text) { m_areaExportComment = text; }
    const std::string& GetLinesExportComment() const { return m_linesExportComment; }
    void SetLinesExportComment(const std::string& text) { m_linesExportComment = text; }

    void DoIt() override;
    /// The number of the exported area on the line's left (`left`) or right; −1 when there is none.
    std::int32_t GetAreaNoForLine(TDunelLineElement* line, bool left);
    /// The boundary lines the last run put into the block (GetWritten counts its areas).
    std::int32_t GetWrittenLines() const { return m_writtenLines; }

    // --- Virtual slots added, in slot order ---
    virtual void ExportLines();
    virtual void ExportAreas();

private:
    struct Sides
    {
        std::int32_t left = -1;
        std::int32_t right = -1;
    };
    /// The sides of every boundary line, from the rings of the numbered areas and of their holes.
    void CollectSides();

    kernel::Ref<TEntity> m_lines;
    std::int16_t m_druhLinii = 0;
    bool m_dbfLinii = false;
    std::int16_t m_druhPloch = 0;
    std::string m_areaExportComment;
    std::string m_linesExportComment;
    std::unordered_map<const TElement*, Sides> m_sides;
    bool m_sidesCollected = false;
    std::int32_t m_writtenLines = 0;
};

/**
 * The area export whose attribute records take their values from the areas of AreaQTree that contain each
 * exported element's reference point, through the kind's transfer script (ControlDir/P0012.TDS). Without
 * AreaQTree no attribute records are written and nothing is registered.
 */
class TExportAreasToDunelPropsFromAreaQTree : public TExportAreasToDunel
{
public:
    QUORDA_ELEMENT_CLASS(TExportAreasToDunelPropsFromAreaQTree)

    TRectEntityQTree* GetAreaQTree() const { return m_areaQTree.Get(); }
    void SetAreaQTree(TRectEntityQTree* tree) { m_areaQTree = tree; }

    void ExportObject(TElement* element) override;
    /// The kind's script, loaded when it changed; none when the kind has no script file.
    TMovedItemContainer* GetTransferScript(std::int32_t kind);
    void AddDynamicProps(std::int32_t kind, TDunelAreaElement* area);

    void Destroy() override;

private:
    kernel::Ref<TRectEntityQTree> m_areaQTree;
    TMovedItemContainer* m_script = nullptr; ///< owned
    std::string m_scriptPath;
};

/** Writes the Dunel points of the Input entity into the block, each as the record of its position + 1. */
class TExportPointsToDunel : public TExportDunelElements
{
public:
    QUORDA_ELEMENT_CLASS(TExportPointsToDunel)

    void DoIt() override;
    // --- Virtual slot added ---
    virtual void ExportPoints();
};
