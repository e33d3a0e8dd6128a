#pragma once

#include "kernel/Ref.h"
#include "kernel/TOwnerEntity.h"
#include "kernel/TTool.h"
#include "space/TPolyElement.h"

#include <cstdint>
#include <string>
#include <unordered_set>

class TNode;
class TQuickEntity;
class TRectEntityQTree;

/**
 * The record that a moving line and a fixed line meet at a snapped node running in nearly one direction. The bridge
 * holds both lines as children (it is one more owner of each), so a line it names stays alive while it lives.
 */
class THBridge : public TOwnerEntity
{
public:
    QUORDA_ELEMENT_CLASS(THBridge)
public:
    /// The fixed line.
    TPolyLineElement* GetA1() const { return m_a1.Get(); }
    void SetA1(TPolyLineElement* line);
    /// The moving line.
    TPolyLineElement* GetA2() const { return m_a2.Get(); }
    void SetA2(TPolyLineElement* line);
    /// The line begins at the shared node.
    bool GetA1b() const { return m_a1b; }
    void SetA1b(bool value) { m_a1b = value; }
    bool GetA2b() const { return m_a2b; }
    void SetA2b(bool value) { m_a2b = value; }
    bool GetSameDirection() const { return m_sameDirection; }
    void SetSameDirection(bool value) { m_sameDirection = value; }
    bool GetDone() const { return m_done; }
    void SetDone(bool value) { m_done = value; }
    std::int32_t GetA1Index() const { return m_a1Index; }
    void SetA1Index(std::int32_t value) { m_a1Index = value; }
    std::int32_t GetA2Index() const { return m_a2Index; }
    void SetA2Index(std::int32_t value) { m_a2Index = value; }
    std::int32_t GetA1Index1() const { return m_a1Index1; }
    void SetA1Index1(std::int32_t value) { m_a1Index1 = value; }
    std::int32_t GetA2Index1() const { return m_a2Index1; }
    void SetA2Index1(std::int32_t value) { m_a2Index1 = value; }

private:
    void Hold(kernel::Ref<TPolyLineElement>& field, TPolyLineElement* line);

    kernel::Ref<TPolyLineElement> m_a1;
    kernel::Ref<TPolyLineElement> m_a2;
    bool m_a1b = false;
    bool m_a2b = false;
    bool m_sameDirection = false;
    bool m_done = false;
    std::int32_t m_a1Index = 0;
    std::int32_t m_a2Index = 0;
    std::int32_t m_a1Index1 = 0;
    std::int32_t m_a2Index1 = 0;
};

/**
 * Makes one line layer (`Lines`, for example the stand boundaries) fit another taken as correct (`FixedLines`,
 * for example the cadastral boundaries) wherever the two run within `Gravity` of each other. Both layers are cut at
 * their sharp breaks and where a node of one lies on a line of the other; the nodes of `Lines` move onto nearby
 * nodes of `FixedLines`; a moving line whose both ends met one fixed line becomes a copy of it, and one that shares
 * one end and a stretch with a fixed line takes over the fixed line's vertices for that stretch.
 *
 * The fixed layer changes only by cuts and inserted vertices. A cut hands the new piece to the line's owners at
 * once (message 64), so the layer element holding the line adds a copy of itself carrying the piece; a piece no
 * owner takes is put back into its line, so no vertex is lost. `Error`: 0 done, 1 without `Lines` (nor an entity
 * Input), 2 without `FixedLines`. With `GIndexSetting` the lines' GIndex tells what happened to them.
 *
 * The working entities ("DstNode", "SrcNode", "DestNode QT", "Solved N", "Komplement", "Solved L") stay with the
 * tool until its next run.
 */
class TSynchronizeLinesByGravity : public TTool
{
public:
    QUORDA_ELEMENT_CLASS(TSynchronizeLinesByGravity)
public:
    TEntity* GetLines() const { return m_lines.Get(); }
    void SetLines(TEntity* lines) { m_lines = lines; }
    TEntity* GetFixedLines() const { return m_fixedLines.Get(); }
    void SetFixedLines(TEntity* lines) { m_fixedLines = lines; }
    double GetGravity() const { return m_gravity; }
    void SetGravity(double value) { m_gravity = value; }
    bool GetGIndexSetting() const { return m_gIndexSetting; }
    void SetGIndexSetting(bool value) { m_gIndexSetting = value; }
    /// Kept for the scripts; the synchronization does not read it.
    bool GetTest() const { return m_test; }
    void SetTest(bool value) { m_test = value; }

    void DoIt() override;
    std::string NumberToPropertyName(int number) override;
    void Destroy() override;

    /// Cuts the line at vertex k: a new line takes vertices 0 .. k and the line keeps k .. its end. The new piece
    /// goes to the line's owners at once; answers it, or null when the line was not cut (k not inside it, or no
    /// owner took the piece, which then goes back into the line).
    static TPolyLineElement* SplitLineAt(TPolyLineElement& line, int k);

    /// The working entity of that name; null when the last run made none.
    TEntity* WorkingEntity(const std::string& name) const;

private:
    enum class NodePass
    {
        Marking,
        Moving
    };
    struct Place
    {
        int index = -1;
        bool onSegment = false;
    };

    void FreeWorkingEntities();
    TEntity* Keep(TEntity*& field, TEntity* fresh, const std::string& name);
    void MarkAll(TEntity& layer);
    void CutAtBreaks(TEntity& layer);
    TEntity* FindNodes(TEntity& layer);
    void FindDestinationNodes(TEntity& fixed, TEntity& moving);
    void CutWhereNodesLie(TEntity& nodes, TEntity& targetLayer);
    void RunNodePass(NodePass pass);
    TNode* TargetOf(TNode& node);
    void MoveNode(TNode& node, TNode& target);
    void SynchronizeWhole(THBridge& bridge);
    void SynchronizePartly(THBridge& bridge);
    bool FindPlaceNear(const TPolyLineElement& line, double px, double py, bool forward, Place& place) const;
    void AddGIndex(TPolyLineElement* line, std::int32_t delta);
    void SetGIndex(TPolyLineElement* line, std::int32_t value);
    bool IsSolvedNode(TNode* node) const { return m_solvedNodeSet.contains(node); }
    void AddSolvedNode(TNode* node);
    void AddSolvedLine(TPolyLineElement* line);

    kernel::Ref<TEntity> m_lines;
    kernel::Ref<TEntity> m_fixedLines;
    double m_gravity = 0;
    bool m_gIndexSetting = false;
    bool m_test = false;

    TEntity* m_dstNodes = nullptr;
    TEntity* m_srcNodes = nullptr;
    TEntity* m_destNodeTree = nullptr;
    TEntity* m_solvedNodes = nullptr;
    TEntity* m_bridges = nullptr;
    TEntity* m_solvedLines = nullptr;
    std::unordered_set<const TNode*> m_solvedNodeSet;
    std::unordered_set<const TPolyLineElement*> m_solvedLineSet;
};
